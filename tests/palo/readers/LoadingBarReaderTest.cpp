// The loading bar reader over the four forms: percent and direction with the defaults each form
// has, the bar image only from cached frames in binary tables, and the legacy forms' nine-slice
// insets and size.
#include "ReaderTestFixtures.h"
#include "palo/readers/LoadingBarReader.h"
#include "palo/widgets/LoadingBar.h"

namespace PaloReaderTests {

namespace {

using palo2d::Rect;
using palo2d::Size;
using palo2d::ui::LoadingBar;
using palostudio::LoadingBarReader;
using namespace palostudio::scenefile;
using BarDirection = LoadingBar::Direction;

using LoadingBarReaderTest = ReaderTest;

// Each row goes from design element to binary table to bar, and both the table's percent field and
// the finished bar are checked. The second half builds its tables directly, so that only the image
// path changes from one bar to the next.
TEST_F(LoadingBarReaderTest, PercentAndDirectionFromTablesAndDesignElements) {
    if (IsSkipped()) return;
    AddFrame("bar.png", 100, 10);
    struct Row {
        const char* element;
        bool percentWritten;
        float percent;
        BarDirection direction;
    };
    // A missing ProgressType leaves the bar at LEFT. Once the attribute is there, the exact text
    // Left_To_Right gives LEFT and the other texts tried give RIGHT, the empty one and the
    // lower-case spelling included. ProgressInfo ends as a whole number in range: 45.7 gives 45,
    // abc gives 0, and 250 after a leading space gives 100.
    const Row rows[] = {
        {"<B/>", false, 80, BarDirection::LEFT},
        {R"(<B ProgressType="Left_To_Right" ProgressInfo="45.7"/>)", true, 45, BarDirection::LEFT},
        {R"(<B ProgressType="Right_To_Left" ProgressInfo="abc"/>)", true, 0, BarDirection::RIGHT},
        {R"(<B ProgressType=""/>)", false, 80, BarDirection::RIGHT},
        {R"(<B ProgressType="left_to_right" ProgressInfo=" 250"/>)", true, 100, BarDirection::RIGHT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        DesignTable table(LoadingBarReader::getInstance(), row.element);
        // The field is present whenever the attribute was written, even for abc, whose value is 0.
        // Without the field the bar gets 80.
        EXPECT_EQ(table.Table()->CheckField(LoadingBarOptionsTable::VT_PERCENT), row.percentWritten);
        auto* bar = dynamic_cast<LoadingBar*>(LoadingBarReader::getInstance()->createNodeFromOptions(table.Table()));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), row.percent);
        EXPECT_EQ(bar->getDirection(), row.direction);
    }
    struct Image {
        const char* path;
        Size size;
    };
    // sheet.png exists as a file, because the fixture's SetUp writes it, but no cached frame has
    // that name, so its bar stays 0 x 0. bar.png is a cached 100 x 10 frame cut from that same
    // picture.
    for (const Image& image : {Image{"bar.png", Size(100, 10)}, Image{"sheet.png", Size(0, 0)}}) {
        SCOPED_TRACE(image.path);
        flatbuffers::FlatBufferBuilder builder;
        auto* bar = FromBuilt<LoadingBar>(LoadingBarReader::getInstance(), builder,
                                          palostudio::createLoadingBarOptions(&builder, CommonOptions(&builder), Resource(&builder, image.path), 80, 0));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Show(bar->getVirtualRendererSize()), Show(image.size)) << "only a cached frame loads";
    }
}

TEST_F(LoadingBarReaderTest, TheLegacyFormsApplyTheirPercentDefaultsAndInsets) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        float percent;
        BarDirection direction;
        bool scale9;
        Rect insets;
    };
    // The two legacy forms differ when keys are missing. Plain JSON falls back to 100 percent and
    // to insets of 0, 0, 1, 1, while binary JSON keeps the bar's own percent and takes 0 for each
    // inset not given, so capInsetsX 2 alone gives 2, 0, 0, 0.
    const Row rows[] = {
        {"JSON without keys: full, no size", false, "{}", 100, BarDirection::LEFT, false, Rect()},
        {"JSON keys", false, R"({"percent": 30, "direction": 1, "scale9Enable": true, "textureData": {"resourceType": 0, "path": "sheet.png"}})",
         30, BarDirection::RIGHT, true, Rect(0, 0, 1, 1)},
        {"binary JSON without percent keeps the bar's, truncated", true, R"({"name": "b"})", 33, BarDirection::LEFT, false, Rect()},
        {"binary JSON keys", true,
         R"({"percent": 60, "direction": 1, "scale9Enable": 1, "capInsetsX": 2,
             "textureData": {"path": "sheet.png", "plistFile": "", "resourceType": 0}})",
         60, BarDirection::RIGHT, true, Rect(2, 0, 0, 0)},
        {"binary JSON insets of the bar before never reach this one", true, R"({"scale9Enable": 1, "percent": 10})", 10,
         BarDirection::LEFT, true, Rect(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadingBar* bar = LoadingBar::create();
        // The starting percent has a fraction so that the binary row without a percent can show
        // both effects at once: the value is kept, and 33.7 becomes 33.
        bar->setPercent(33.7f);
        // A size other than zero is needed here, or the check that plain JSON resets it to 0 x 0
        // would pass without the reader doing anything.
        bar->setContentSize(Size(50, 50));
        if (row.binary) FromBinaryJson(LoadingBarReader::getInstance(), bar, row.json);
        else FromJson(LoadingBarReader::getInstance(), bar, row.json);
        EXPECT_FLOAT_EQ(bar->getPercent(), row.percent);
        EXPECT_EQ(bar->getDirection(), row.direction);
        EXPECT_EQ(bar->isScale9Enabled(), row.scale9);
        if (row.scale9) EXPECT_EQ(Show(bar->getCapInsets()), Show(row.insets));
        if (!row.binary) EXPECT_EQ(Show(bar->getContentSize()), Show(Size(0, 0))) << "JSON always sets the size";
    }
}

} // namespace

} // namespace PaloReaderTests
