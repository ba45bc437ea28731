// The audio entries of scene files: the design attributes in their exact words, and a loaded
// entry as a plain node carrying the audio component under the name the game looks it up by.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/ComAudioReader.h"
#include "palo/readers/SceneXmlConverter.h"
#include "support/RecordingComAudio.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palostudio::ComAudioReader;
using namespace palostudio::scenefile;

using ComAudioReaderTest = ReaderTest;

// Each element is converted and the table is read back field by field. Only the word "True"
// switches the loop on; "true", "TRUE" and "1" all leave it off.
TEST_F(ComAudioReaderTest, DesignAttributesCountOnlyInTheirExactWords) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        bool loop;
        // Volume becomes a whole number by dropping the fraction toward zero: 1.7 gives 1, 0.5
        // gives 0 and -2.9 gives -2.
        int volume;
        const char* name;
        const char* file;
    };
    const Row rows[] = {
        {"<A/>", false, 0, "", ""},
        {R"(<A Loop="True" Volume="1.7" Name="rain"><FileData Type="Normal" Path="rain.ogg"/></A>)", true, 1, "rain", "rain.ogg"},
        {R"(<A Loop="true" Volume="0.5"/>)", false, 0, "", ""},
        {R"(<A Loop="TRUE" Volume="-2.9"/>)", false, -2, "", ""},
        {R"(<A Loop="1"/>)", false, 0, "", ""},
    };
    for (const Row& row : rows) {
        DesignTable table(ComAudioReader::getInstance(), row.element);
        const auto* options = table.As<ComAudioOptionsTable>();
        EXPECT_EQ(options->loop(), row.loop) << row.element;
        EXPECT_EQ(options->volume(), row.volume) << row.element;
        // An element without a Name still gets an empty string in its table; the check stands
        // before str(), which would read through a null pointer.
        ASSERT_NE(options->name(), nullptr) << row.element;
        EXPECT_EQ(options->name()->str(), row.name) << row.element;
        ASSERT_NE(options->fileNameData(), nullptr) << row.element;
        EXPECT_EQ(options->fileNameData()->path()->str(), row.file) << row.element;
        // The reader makes no node of its own from an audio table. The node that carries the
        // component comes from the loader, as the next test shows.
        EXPECT_EQ(ComAudioReader::getInstance()->createNodeFromOptions(table.Table()), nullptr) << row.element;
    }
}

TEST_F(ComAudioReaderTest, AnAudioEntryIsANodeCarryingItsComponent) {
    if (IsSkipped()) return;
    // Has to come before the load, because the cast further down succeeds only if the loader
    // creates this recording class.
    TestSupport::RecordingComAudio::Register();
    std::string bytes, error;
    ASSERT_TRUE(palostudio::SceneXmlConverter::getInstance()->convertDocument(
        R"(<Scene><ObjectData Name="Root"><Children>
        <N ctype="SimpleAudioObjectData" Name="Rain" Loop="True"><Position X="4" Y="5"/></N>
        <N ctype="SimpleAudioObjectData" Name="Thunder"/></Children></ObjectData></Scene>)",
        &bytes, &error))
        << error;
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    std::vector<std::string> misses;
    // The reporter is a plain function pointer and the lambda can capture nothing, so the list
    // travels through the context pointer.
    palo2d::CSLoader::setMissReporter(
        [](const char* what, const char* name, void* heard) {
            static_cast<std::vector<std::string>*>(heard)->push_back(std::string(what) + " " + name);
        },
        &misses);
    palo2d::Node* root = palo2d::CSLoader::createNodeFromData(data, nullptr);
    // Taken off before the first assertion can leave the test, since misses is a local and the
    // reporter would keep a pointer to it.
    palo2d::CSLoader::setMissReporter(nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(misses.empty());
    struct Row {
        const char* node;
        bool loop;
        float x;
    };
    // Rain gives both a position and Loop; Thunder gives neither and so shows the defaults, x at 0
    // and no looping.
    for (const Row& row : {Row{"Rain", true, 4.0f}, Row{"Thunder", false, 0.0f}}) {
        palo2d::Node* node = root->getChildByName(row.node);
        ASSERT_NE(node, nullptr) << row.node << ": the common options name the carrying node";
        EXPECT_EQ(node->getPositionX(), row.x) << row.node;
        // The component is found under this fixed name for both entries; the entry's own name goes
        // to the node.
        auto* audio = dynamic_cast<TestSupport::RecordingComAudio*>(node->getComponent("playable_extension"));
        ASSERT_NE(audio, nullptr) << row.node;
        EXPECT_EQ(audio->IsLooping(), row.loop) << row.node;
    }
}

} // namespace

} // namespace PaloReaderTests
