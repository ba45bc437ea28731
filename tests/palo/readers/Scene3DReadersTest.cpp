// The readers of 3D scenes: the 3D node's design defaults and what its table sets, and a 3D scene
// written by our design converter and loaded through the scene loader: a root with a sky box,
// cameras that take or keep a brush, lights of all four kinds with their flags and angles.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/Node3DReader.h"
#include "palo/readers/Scene3DReaders.h"
#include "palo/readers/SceneXmlConverter.h"
#include "palo/scene/Camera.h"
#include "palo/scene3d/Light.h"
#include "palo/scene3d/Sprite3D.h"

#include <cmath>
#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using namespace palostudio::scenefile;
using palostudio::GameNode3DReader;
using palostudio::Node3DReader;

using Scene3DReadersTest = ReaderTest;

// Each element is checked twice, first as the table the reader writes and then as the node built
// from that table, so a wrong value can be traced to one of the two steps. A table with no fields
// at all follows.
TEST_F(Scene3DReadersTest, Node3DDesignElementsGiveTheirTableWithSoundDefaults) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        int cameraMask;
        // The three parts are stored in two places: x and y in the common options' position, z in
        // the table's position3D.
        float position[3];
        float scale[3];
        uint8_t alpha;
        uint8_t red, green;
        bool visible;
    };
    // An absent Scale3D gives ones, but once the element is there its missing parts are 0, so X 2
    // with a small y gives 2, 0, 0. Colour parts left out stay at 255, and alpha and colours are
    // held to 0 to 255: 300 becomes 255 and -4 becomes 0. VisibleForFrame shows the node when
    // absent or exactly True, and true in small letters hides it.
    const Row rows[] = {
        // Without a scale the node keeps its size, and without a mask the default camera draws it.
        {"<N/>", 1, {0, 0, 0}, {1, 1, 1}, 255, 255, 255, true},
        {R"(<N CameraFlagMode="4"/>)", 4, {0, 0, 0}, {1, 1, 1}, 255, 255, 255, true},
        {R"(<N CameraFlagMode="0"/>)", 0, {0, 0, 0}, {1, 1, 1}, 255, 255, 255, true},
        {R"(<N><Position3D X="1" Y="2" Z="3"/><Scale3D X="2" y="7"/></N>)", 1, {1, 2, 3}, {2, 0, 0}, 255, 255, 255, true},
        {R"(<N><Position3D/></N>)", 1, {0, 0, 0}, {1, 1, 1}, 255, 255, 255, true},
        {R"(<N Alpha="300" VisibleForFrame="true"><CColor R="0"/></N>)", 1, {0, 0, 0}, {1, 1, 1}, 255, 0, 255, false},
        {R"(<N VisibleForFrame="True"><CColor R="300" G="-4"/></N>)", 1, {0, 0, 0}, {1, 1, 1}, 255, 255, 0, true},
    };
    for (const Row& row : rows) {
        DesignTable table(Node3DReader::getInstance(), row.element);
        const auto* options = table.As<Node3DOptionsTable>();
        EXPECT_EQ(options->cameraMask(), row.cameraMask) << row.element;
        // The position is written even for an element without a Position3D, so the table gives a
        // vector here for each row and never null.
        ASSERT_NE(options->position3D(), nullptr) << row.element;
        EXPECT_EQ(options->position3D()->z(), row.position[2]) << row.element;
        EXPECT_EQ(options->scale3D()->x(), row.scale[0]) << row.element;
        EXPECT_EQ(options->scale3D()->y(), row.scale[1]) << row.element;
        const NodeOptionsTable* common = options->commonOptions();
        ASSERT_NE(common, nullptr) << row.element;
        EXPECT_EQ(common->position()->x(), row.position[0]) << row.element;
        EXPECT_EQ(common->position()->y(), row.position[1]) << row.element;
        EXPECT_EQ(common->alpha(), row.alpha) << row.element;
        EXPECT_EQ(common->color()->r(), row.red) << row.element;
        EXPECT_EQ(common->color()->g(), row.green) << row.element;
        EXPECT_EQ(common->visible(), row.visible) << row.element;

        palo2d::Node* node = Node3DReader::getInstance()->createNodeFromOptions(table.Table());
        ASSERT_NE(node, nullptr) << row.element;
        // A mask of 0 is a written value and must reach the node as 0, not be replaced by the
        // default of 1.
        EXPECT_EQ(node->getCameraMask(), row.cameraMask) << row.element;
        EXPECT_EQ(node->getPosition3D().z, row.position[2]) << row.element;
        EXPECT_EQ(node->getScaleX(), row.scale[0]) << row.element;
        EXPECT_EQ(node->isVisible(), row.visible) << row.element;
    }

    // A table without a mask field, as other writers may leave it: the default camera's mask.
    flatbuffers::FlatBufferBuilder builder;
    // The table has no common options, position or scale either, so the reader has to get by with
    // each of them null and leave the node at scale 1.
    Node3DOptionsTableBuilder bare(builder);
    builder.Finish(bare.Finish());
    palo2d::Node* node = Node3DReader::getInstance()->createNodeFromOptions(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCameraMask(), 1);
    EXPECT_EQ(node->getScaleZ(), 1.0f);
}

// Adds to the reader fixture the six pictures a sky box needs, along with helpers that write the
// face elements and load a whole scene document.
class Scene3DFileTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (IsSkipped()) return;
        // The pictures share one square size because the faces of a cube map must be square and
        // equal.
        for (const char* face : {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"}) {
            WriteFlat(face, 4, 4, AssetGen::Paint::Palette::kGreen);
        }
    }
    void TearDown() override {
        // The sky box slot is static and outlasts the scene that filled it. It is emptied before
        // the base class takes the engine down, so that no brush is held past that point or
        // carried into the next test.
        GameNode3DReader::clearSceneSkyBoxBrush();
        ReaderTest::TearDown();
    }

    // Writes the six face elements of a sky box. When the argument is one of the file names, that
    // face points to gone.png, which the fixture does not write; the default empty text matches no
    // file and leaves the set complete.
    static std::string Faces(const char* missing = "") {
        std::string xml;
        const char* elements[6] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};
        const char* files[6] = {"px.png", "nx.png", "py.png", "ny.png", "pz.png", "nz.png"};
        // Elements and files are paired by index, so px.png stands for LeftImage and nz.png for
        // BackImage.
        for (int i = 0; i < 6; ++i) {
            xml += std::string("<") + elements[i] + " Type=\"Normal\" Path=\"" +
                   (std::string(files[i]) == missing ? "gone.png" : files[i]) + "\"/>";
        }
        return xml;
    }

    // The design document converted by our converter and loaded by the scene loader.
    palo2d::Node* Load(const std::string& document) {
        std::string bytes, error;
        // A function that returns a pointer cannot use a gtest ASSERT, so a failed conversion is
        // recorded here and the callers check the returned root.
        EXPECT_TRUE(palostudio::SceneXmlConverter::getInstance()->convertDocument(document.c_str(), &bytes, &error))
            << error;
        palo2d::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
        return palo2d::CSLoader::createNodeFromData(data, nullptr);
    }
};

// The first scene has a root with a full sky box, four cameras and five lights, and a second scene
// then shows what happens to the shared slot. The root has to fill the slot before its cameras are
// built, since they take their brush from it.
TEST_F(Scene3DFileTest, ASceneRootLeavesItsSkyBoxForItsCamerasAndLightsComeOfEveryKind) {
    if (IsSkipped()) return;
    const std::string document =
        R"(<Scene><ObjectData Name="Root" ctype="GameNode3DObjectData" SkyBoxEnabled="True" UserData="sky">)" +
        Faces() + R"(<Children>
        <N ctype="UserCameraObjectData" Name="Plain" UserCameraFlagMode="USER3" Fov="45"><ClipPlane X="0.5" Y="300"/>
          <Position3D X="0" Y="0" Z="10"/></N>
        <N ctype="UserCameraObjectData" Name="Broken" SkyBoxEnabled="True" CameraFlagData="2" UserCameraFlagMode="USER3">)" +
        Faces("nz.png") + R"(</N>
        <N ctype="UserCameraObjectData" Name="Unflagged" UserCameraFlagMode="user1"/>
        <N ctype="UserCameraObjectData" Name="Bare"/>
        <N ctype="Light3DObjectData" Name="Sun"/>
        <N ctype="Light3DObjectData" Name="Bulb" Type="POINT" Flag="LIGHT2" Range="8" Intensity="0.5"/>
        <N ctype="Light3DObjectData" Name="Torch" Type="SPOT" Flag="LIGHT12" OuterAngle="60" CameraFlagMode="2"/>
        <N ctype="Light3DObjectData" Name="Glow" Type="AMBIENT" Flag="LIGHT13" Enable="true"/>
        <N ctype="Light3DObjectData" Name="Lower" Type="spot"/>
        <N ctype="Node3DObjectData" Name="Empty"/>
        </Children></ObjectData></Scene>)";
    palo2d::Node* root = Load(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Root");
    // The pointer is kept to compare with each camera's brush below, which proves that the cameras
    // share this very brush and not an equal one.
    palo2d::CameraBackgroundSkyBoxBrush* sky = GameNode3DReader::getSceneSkyBoxBrush();
    ASSERT_NE(sky, nullptr) << "six faces that exist make the scene's sky box";

    struct CameraRow {
        const char* name;
        uint16_t flag;
        bool takesSky;
    };
    // The flag is a bit: USER3 is 1 shifted left by 3, which is 8. Broken names USER3 too but also
    // gives CameraFlagData 2, and ends with 2. Names are matched with their case, so user1 in
    // small letters gives 0, not the default of 1 that Bare gets from saying nothing.
    const CameraRow cameras[] = {
        {"Plain", 8, true},      // no sky box of its own: the scene's
        {"Broken", 2, true},     // its own misses a face: the scene's; the flag number wins
        {"Unflagged", 0, true},  // a flag name outside the list gives no flag
        {"Bare", 1, true},       // nothing said: the default camera's flag
    };
    for (const CameraRow& row : cameras) {
        auto* camera = dynamic_cast<palo2d::Camera*>(root->getChildByName(row.name));
        ASSERT_NE(camera, nullptr) << row.name;
        EXPECT_EQ(camera->getCameraFlag(), row.flag) << row.name;
        EXPECT_EQ(camera->getBackgroundBrush() == sky, row.takesSky) << row.name;
    }
    // A static cast is enough here, because the loop above has asserted that each of these names
    // is a camera and would have ended the test otherwise.
    auto* plain = static_cast<palo2d::Camera*>(root->getChildByName("Plain"));
    EXPECT_FLOAT_EQ(plain->getFOV(), 45.0f);
    // ClipPlane carries the near distance in X and the far distance in Y. The camera named Bare
    // shows the values used without it, 1 and 1000, and a field of view of 60.
    EXPECT_FLOAT_EQ(plain->getNearPlane(), 0.5f);
    EXPECT_FLOAT_EQ(plain->getFarPlane(), 300.0f);
    EXPECT_FLOAT_EQ(plain->getPosition3D().z, 10.0f);
    auto* bare = static_cast<palo2d::Camera*>(root->getChildByName("Bare"));
    EXPECT_FLOAT_EQ(bare->getFOV(), 60.0f);
    EXPECT_FLOAT_EQ(bare->getNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(bare->getFarPlane(), 1000.0f);

    struct LightRow {
        const char* name;
        palo2d::LightType type;
        uint32_t flag;
        bool enabled;
        float intensity;
    };
    // LIGHT2 gives bit 2, which is 4, and LIGHT12 gives 4096, but LIGHT13 gives no flag. A missing
    // Type and the small-letter spot both end as a directional light. Enable works like the other
    // design flags: absent means on, and true in small letters turns Glow off.
    const LightRow lights[] = {
        {"Sun", palo2d::LightType::Directional, 0, true, 1.0f},
        {"Bulb", palo2d::LightType::Point, 4, true, 0.5f},
        {"Torch", palo2d::LightType::Spot, 4096, true, 1.0f},
        {"Glow", palo2d::LightType::Ambient, 0, false, 1.0f},
        {"Lower", palo2d::LightType::Directional, 0, true, 1.0f},
    };
    for (const LightRow& row : lights) {
        // The named node is a holder and the light is its one child, so the lookup by name finds
        // the holder and the light is taken from its children.
        palo2d::Node* holder = root->getChildByName(row.name);
        ASSERT_NE(holder, nullptr) << row.name;
        ASSERT_EQ(holder->getChildrenCount(), 1) << row.name;
        auto* light = dynamic_cast<palo2d::BaseLight*>(holder->getChildren()[0]);
        ASSERT_NE(light, nullptr) << row.name;
        EXPECT_EQ(light->getLightType(), row.type) << row.name;
        EXPECT_EQ(light->getLightFlag(), row.flag) << row.name;
        EXPECT_EQ(light->isEnabled(), row.enabled) << row.name;
        EXPECT_FLOAT_EQ(light->getIntensity(), row.intensity) << row.name;
        // For Torch this is the mask 2 from CameraFlagMode, which is set on the holder's element
        // and must be passed down.
        EXPECT_EQ(light->getCameraMask(), holder->getCameraMask()) << row.name << ": the holder's mask reaches the light";
    }
    auto* bulb = static_cast<palo2d::PointLight*>(root->getChildByName("Bulb")->getChildren()[0]);
    EXPECT_FLOAT_EQ(bulb->getRange(), 8.0f);
    auto* torch = static_cast<palo2d::SpotLight*>(root->getChildByName("Torch")->getChildren()[0]);
    // The design angle is the full cone in degrees: 60 halves to 30, and 30 degrees is about
    // 0.5236 radians.
    EXPECT_NEAR(torch->getOuterAngle(), 0.52359876f, 1e-6f) << "half the cone, in radians";
    // Torch has no Range attribute, so 5 is the default, whereas Bulb above takes its 8 from the
    // document.
    EXPECT_FLOAT_EQ(torch->getRange(), 5.0f);
    EXPECT_EQ(torch->getCameraMask(), 2);

    palo2d::Node* empty = root->getChildByName("Empty");
    ASSERT_NE(empty, nullptr);
    // The defaults of a bare 3D node are checked again here, this time after the whole way through
    // converter and loader and not just through its reader.
    EXPECT_EQ(empty->getCameraMask(), 1);
    EXPECT_EQ(empty->getScaleX(), 1.0f);
    EXPECT_EQ(empty->getScaleZ(), 1.0f);

    // The next scene's root has no sky box: it clears the slot, and its camera keeps its depth
    // brush even though it asks for a sky box whose face is missing.
    palo2d::Node* next = Load(R"(<Scene><ObjectData Name="Next" ctype="GameNode3DObjectData"><Children>
        <N ctype="UserCameraObjectData" Name="Own" SkyBoxEnabled="True">)" +
                              Faces("px.png") + R"(</N></Children></ObjectData></Scene>)");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GameNode3DReader::getSceneSkyBoxBrush(), nullptr);
    auto* own = dynamic_cast<palo2d::Camera*>(next->getChildByName("Own"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->getBackgroundBrush(), nullptr);
    // The camera named Broken above also missed a face but had the scene's brush to fall back on.
    // Here the slot is empty, so the depth brush is what remains.
    EXPECT_EQ(own->getBackgroundBrush()->getBrushType(), palo2d::CameraBackgroundBrush::BrushType::DEPTH);
}

// One face path is changed to climb out of the asset folder. The scene itself must still load, but
// without a sky box.
TEST_F(Scene3DFileTest, SkyBoxFacesOutsideTheAssetRootsAreNotRead) {
    if (IsSkipped()) return;
    std::string faces = Faces();
    const size_t at = faces.find("px.png");
    // The 6 is the length of px.png, so the whole name is replaced. It belongs to LeftImage, and
    // the other five faces stay valid, which shows that a single refused face is enough to leave
    // the slot empty.
    faces.replace(at, 6, "../px.png");
    palo2d::Node* root = Load(R"(<Scene><ObjectData Name="Root" ctype="GameNode3DObjectData" SkyBoxEnabled="True">)" +
                              faces + R"(</ObjectData></Scene>)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GameNode3DReader::getSceneSkyBoxBrush(), nullptr);
}

} // namespace

} // namespace PaloReaderTests
