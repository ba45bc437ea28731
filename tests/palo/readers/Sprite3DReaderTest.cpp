// The 3D sprite reader: the design attributes by their exact words, the light mask, culling and
// animation applied to a 3D sprite, and scenes naming 3D sprites, which are made with their model,
// light mask and animation; a model that is missing or outside the roots leaves the sprite empty.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/NodeReader.h"
#include "palo/readers/SceneXmlConverter.h"
#include "palo/readers/Sprite3DReader.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/Node.h"
#include "palo/scene3d/Sprite3DMaterial.h"
#include "palo/scene3d/Sprite3D.h"
#include "support/EngineFolders.h"
#include "support/ModelBundleWriter.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palostudio::Sprite3DReader;
using namespace palostudio::scenefile;

// A 3D sprite as far as the reader can see one: it keeps what it is told.
class RecordedSprite3D : public palo2d::Node, public palostudio::Sprite3DProtocol {
public:
    // The class derives from both the node and the protocol, so the node behind the protocol is
    // the object itself.
    palo2d::Node* asNode() override { return this; }
    // Success is reported without opening anything, so a path to a file that is no real model is
    // enough for the tests that use this class.
    bool initWithFile(const kelvstl::string& path) override {
        model = path;
        return true;
    }
    // The path stays empty unless this is called, which is how the rows that must not animate are
    // told from those that must.
    bool runModelAnimationForever(const kelvstl::string& path) override {
        animated = path;
        return true;
    }
    void setCullFaceEnabled(bool enabled) override { culling = enabled; }
    void setCullFace(uint32_t face) override { culledFace = face; }
    void setLightMask(unsigned mask) override { lightMask = mask; }

    kelvstl::string model;
    kelvstl::string animated;
    bool culling = false;
    uint32_t culledFace = 0;
    // No row expects a mask of 0, so every expected value proves that the reader set one, even
    // when the table holds no light.
    unsigned lightMask = 0;
};

using Sprite3DReaderTest = ReaderTest;

// The word LIGHT followed by a number n gives the bit 1 shifted left by n: LIGHT3 is 8 and LIGHT12
// is 4096. LIGHT12 is the highest that counts; LIGHT13, a leading zero and lower case all give 0.
TEST_F(Sprite3DReaderTest, DesignAttributesCountOnlyInTheirExactWords) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        int lightFlag;
        bool flipped;
        bool runAction;
        int type;
    };
    // The last three rows follow the file type. Normal gives 1 and Default gives 0, while an
    // unknown word such as Other changes nothing, so the 1 from the earlier FileData element
    // remains.
    const Row rows[] = {
        {"<M/>", 0, false, false, 0},
        {R"(<M LightFlag="LIGHT0"/>)", 1, false, false, 0},
        {R"(<M LightFlag="LIGHT3"/>)", 8, false, false, 0},
        {R"(<M LightFlag="LIGHT12"/>)", 4096, false, false, 0},
        {R"(<M LightFlag="LIGHT13"/>)", 0, false, false, 0},
        {R"(<M LightFlag="LIGHT03"/>)", 0, false, false, 0},
        {R"(<M LightFlag="light3"/>)", 0, false, false, 0},
        {R"(<M IsFlipped="True" RunAction3D="True"/>)", 0, true, true, 0},
        {R"(<M IsFlipped="true" RunAction3D="TRUE"/>)", 0, false, false, 0},
        {R"(<M><FileData Type="Normal" Path="m.c3b" Plist="p.plist"/></M>)", 0, false, false, 1},
        {R"(<M><FileData Type="Default" Path="m.c3b"/></M>)", 0, false, false, 0},
        {R"(<M><FileData Type="Normal" Path="m.c3b"/><FileData Type="Other" Path="m.c3b"/></M>)", 0, false, false, 1},
    };
    for (const Row& row : rows) {
        DesignTable table(Sprite3DReader::getInstance(), row.element);
        const auto* options = table.As<Sprite3DOptionsTable>();
        EXPECT_EQ(options->lightFlag(), row.lightFlag) << row.element;
        EXPECT_EQ(options->isFlipped(), row.flipped) << row.element;
        EXPECT_EQ(options->runAction(), row.runAction) << row.element;
        // The file table is written even for an element without FileData, so the reads below need
        // no case for a missing one.
        ASSERT_NE(options->fileData(), nullptr) << row.element;
        EXPECT_EQ(options->fileData()->resourceType(), row.type) << row.element;
        // The model's sheet name is dropped: the row that gives p.plist still ends with an empty
        // plist and lists no sheet.
        EXPECT_TRUE(options->fileData()->plistFile()->str().empty()) << row.element;
        EXPECT_TRUE(table.Sheets().empty()) << row.element;
    }
}

TEST_F(Sprite3DReaderTest, TablesGiveTheLightMaskCullingAnimationAndColour) {
    if (IsSkipped()) return;
    // The content is no real model. Only the file's existence matters here, because the recording
    // sprite never parses it.
    TestSupport::EngineFolders::Write(mFolder + "walker.c3b", "model");
    struct Row {
        const char* what;
        const char* path;
        bool runAction;
        bool flipped;
        int lightFlag;
        const char* animated;
        unsigned lightMask;
    };
    // Any flag that is not positive becomes mask 1, so both 0 and -4 light the sprite with light
    // 0. The last two rows ask for an animation like the fourth does, but their paths do not
    // resolve to a model inside the roots, so the recorded path stays empty.
    const Row rows[] = {
        {"no light is light 0", "walker.c3b", false, false, 0, "", 1},
        {"a negative flag is light 0 too", "walker.c3b", false, false, -4, "", 1},
        {"light 3", "walker.c3b", false, true, 8, "", 8},
        {"an existing model animates", "walker.c3b", true, false, 0, "walker.c3b", 1},
        {"a missing model does not", "absent.c3b", true, false, 0, "", 1},
        {"a model outside the roots does not", "../walker.c3b", true, false, 0, "", 1},
    };
    for (const Row& row : rows) {
        flatbuffers::FlatBufferBuilder builder;
        tinyxml2::XMLDocument xml;
        xml.Parse(R"(<M Name="Walker"><CColor A="255" R="10" G="20" B="30"/></M>)");
        // The name and colour go into ordinary node options, which the 3D node table then wraps.
        // The order runs from the inside out, since a flatbuffer table can refer only to what has
        // already been written.
        const uint32_t common = palostudio::NodeReader::buildNodeOptions(xml.RootElement(), &builder, false);
        Node3DOptionsTableBuilder node3D(builder);
        node3D.add_commonOptions(flatbuffers::Offset<NodeOptionsTable>(common));
        // The 3D node table has to be finished before the file table below starts, because the
        // builder allows one open table at a time.
        const uint32_t node3DOffset = node3D.Finish().o;
        const uint32_t file = Resource(&builder, row.path);
        // The create function returns a bare offset number, so it is wrapped as a generic table to
        // become the buffer's root.
        builder.Finish(flatbuffers::Offset<flatbuffers::Table>(
            palostudio::createSprite3DOptions(&builder, node3DOffset, file, row.runAction, row.flipped, row.lightFlag)));
        flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        // The table is verified before it is applied, and a failure ends the test, so no unchecked
        // offset is followed below.
        ASSERT_TRUE(Sprite3DReader::getInstance()->verifyOptions(verifier, table)) << row.what;

        // A new sprite for each row keeps the values recorded in one row from satisfying the next.
        RecordedSprite3D sprite;
        Sprite3DReader::getInstance()->applyOptions(&sprite, table);
        EXPECT_EQ(sprite.lightMask, row.lightMask) << row.what;
        EXPECT_EQ(sprite.culling, row.flipped) << row.what;
        // The culled face is set only together with culling, so a sprite that is not flipped keeps
        // the recorder's starting 0.
        EXPECT_EQ(sprite.culledFace, row.flipped ? 1028u : 0u) << row.what;
        EXPECT_EQ(sprite.animated, row.animated) << row.what;
        EXPECT_EQ(sprite.getColor(), palo2d::Color3B(10, 20, 30)) << row.what;
        EXPECT_EQ(sprite.getName(), "Walker") << row.what << ": the common options apply without the 3D node reader";
    }
}

// The scene of three nodes with a 3D sprite of the model path in the middle, loaded; the
// misses the loader tells go to the list.
palo2d::Node* LoadModelScene(const char* modelPath, std::vector<std::string>* misses) {
    std::string bytes, error;
    // The path is put into the XML as it stands, so it must hold no quotes or other characters
    // that XML treats specially.
    const std::string design = std::string(R"(<Scene><ObjectData Name="Root"><Children>
        <N ctype="NodeObjectData" Name="Before"/>
        <N ctype="Sprite3DObjectData" Name="Model" LightFlag="LIGHT2" RunAction3D="True"><FileData Type="Normal" Path=")") +
                               modelPath + R"("/></N>
        <N ctype="NodeObjectData" Name="After"/></Children></ObjectData></Scene>)";
    // This has to be an EXPECT: a fatal assertion returns without a value and so does not compile
    // in a function that returns a node.
    EXPECT_TRUE(palostudio::SceneXmlConverter::getInstance()->convertDocument(design.c_str(), &bytes, &error)) << error;
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    // The lambda captures nothing, so the list travels as the untyped second argument and is cast
    // back inside.
    palo2d::CSLoader::setMissReporter(
        [](const char* what, const char* name, void* heard) {
            static_cast<std::vector<std::string>*>(heard)->push_back(std::string(what) + " " + name);
        },
        misses);
    palo2d::Node* root = palo2d::CSLoader::createNodeFromData(data, nullptr);
    // The list belongs to the caller and dies with its loop turn, so the reporter is taken away
    // before returning; a later miss would otherwise write through a dangling pointer.
    palo2d::CSLoader::setMissReporter(nullptr, nullptr);
    return root;
}

TEST_F(Sprite3DReaderTest, ASceneMakesThe3DSpriteWithItsModelLightMaskAndAnimation) {
    if (IsSkipped()) return;
    // Here a real Sprite3D loads the file, so it has to be a proper model text, a cube that makes
    // one mesh.
    TestSupport::EngineFolders::Write(mFolder + "walker.c3t", TestSupport::CubeBundleText("0.6"));
    struct Row {
        const char* path;
        size_t meshes;
        bool animated;
    };
    for (const Row& row : {Row{"walker.c3t", 1, true}, Row{"absent.c3t", 0, false}, Row{"../walker.c3t", 0, false}}) {
        std::vector<std::string> misses;
        palo2d::Node* root = LoadModelScene(row.path, &misses);
        ASSERT_NE(root, nullptr) << row.path;
        // A model that cannot be found is not told as a miss; the mesh count below is what shows
        // it.
        EXPECT_TRUE(misses.empty()) << row.path;
        auto* model = dynamic_cast<palo2d::Sprite3D*>(root->getChildByName("Model"));
        ASSERT_NE(model, nullptr) << row.path << ": a missing model leaves the sprite empty";
        EXPECT_EQ(model->getMeshCount(), row.meshes) << row.path;
        // LIGHT2 is 1 shifted left by 2, so 4, and it applies to the empty sprites as well.
        EXPECT_EQ(model->getLightMask(), 4u) << row.path;
        EXPECT_EQ(model->getActionManager()->getNumberOfRunningActionsInTarget(model) > 0, row.animated) << row.path;
        // The node after the model shows that loading goes on past a sprite without its model.
        EXPECT_NE(root->getChildByName("After"), nullptr) << row.path;
        // As a scene's exit does: the running animation lets the sprite go.
        root->cleanup();
    }
    // The model cache and the built-in material are shared by all 3D sprites and outlive the
    // scenes, so they are released once, after the last row.
    palo2d::Sprite3DCache::destroyInstance();
    palo2d::Sprite3DMaterial::releaseBuiltInMaterial();
}

} // namespace

} // namespace PaloReaderTests
