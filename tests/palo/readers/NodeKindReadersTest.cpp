// The readers of the scene files' other node kinds, through our design converter and the scene
// loader: an armature that starts, loops or stands at its first frame over a tiny armature file,
// particle emitters found only in an asset pack, and tile-map entries, which stay plain nodes.
#include "ReaderTestFixtures.h"
#include "ParticleDefinitionWriter.h"
#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/NodeKindReaders.h"
#include "palo/readers/SceneXmlConverter.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"
#include "support/EngineFolders.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace PaloReaderTests {

namespace {

using palostudio::ArmatureNodeReader;

// Tests pass just the child elements they care about. Load puts them under a root node and takes
// them through conversion and loading, so the readers run as they do for a scene file.
class NodeKindReadersTest : public ReaderTest {
protected:
    palo2d::Node* Load(const std::string& children) {
        std::string bytes, error;
        const std::string document = R"(<Scene><ObjectData Name="Root"><Children>)" + children +
                                     R"(</Children></ObjectData></Scene>)";
        // The check is an EXPECT because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a pointer. After a failed conversion the load still runs on
        // whatever bytes there are, so callers assert on the root themselves.
        EXPECT_TRUE(palostudio::SceneXmlConverter::getInstance()->convertDocument(document.c_str(), &bytes, &error))
            << error;
        palo2d::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
        return palo2d::CSLoader::createNodeFromData(data, nullptr);
    }
};

// The name comes from a static function that needs no window or engine, so this is a plain TEST
// without the drawing fixture.
TEST(ArmatureNodeReaderNames, TheArmatureIsNamedAfterItsFile) {
    struct Row {
        const char* file;
        const char* name;
    };
    // The name is what follows the last slash or backslash, less its last extension. A dot in a
    // folder name does not count, so ui.old/hero gives hero, and hero.old.ExportJson loses one
    // extension and gives hero.old.
    const Row rows[] = {{"ui/anim/hero.ExportJson", "hero"}, {"ui\\anim\\hero", "hero"},
                        {"ui.old/hero", "hero"},             {"hero.old.ExportJson", "hero.old"},
                        {"hero", "hero"},                    {"", ""}};
    for (const Row& row : rows) EXPECT_EQ(ArmatureNodeReader::armatureNameFromFile(row.file), row.name) << row.file;
}

// One armature file serves the rows, which vary the two flags and then the path. Each row loads a
// scene of its own, and its armature is checked for position, bones, movement and play state.
TEST_F(NodeKindReadersTest, ArmaturesStartLoopOrStandAsTheirFlagsSay) {
    if (IsSkipped()) return;
    // The movement's lp is true in the file for each row that loads it, so the difference between
    // the first two rows comes from the IsLoop attribute alone.
    TestSupport::EngineFolders::Write(
        mFolder + "anims/hero.json",
        R"({"armature_data": [{"s": "", "version": 0.1, "name": "hero", "bone_data": [{"name": "arm"}]}],
            "animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "dr": 10, "lp": true,
              "mov_bone_data": [{"name": "arm", "frame_data": [{"fi": 0, "x": 0}, {"fi": 10, "x": 5}]}]}]}],
            "texture_data": []})");
    struct Row {
        const char* attributes;
        const char* file;
        bool playing;
        // Compared only in rows that play. For a standing armature the value is not looked at.
        bool loops;
    };
    // Flags count only when written exactly as True, so IsLoop with a small t plays once without
    // looping. The last two rows ask for play and loop but name a missing file and a path that
    // leaves the asset folder; both still give an armature node, without bones and not running.
    const Row rows[] = {
        {R"(IsLoop="True" IsAutoPlay="True")", "anims/hero.json", true, true},
        {R"(IsLoop="true" IsAutoPlay="True")", "anims/hero.json", true, false},
        {R"(IsLoop="True")", "anims/hero.json", false, false},
        {"", "anims/hero.json", false, false},
        {R"(IsLoop="True" IsAutoPlay="True")", "anims/absent.json", false, false},
        {R"(IsLoop="True" IsAutoPlay="True")", "../hero.json", false, false},
    };
    for (const Row& row : rows) {
        const std::string what = std::string(row.attributes) + " " + row.file;
        palo2d::Node* root = Load(std::string(R"(<N ctype="ArmatureNodeObjectData" Name="Hero" CurrentAnimationName="walk" )") +
                                  row.attributes + R"(><FileData Type="Normal" Path=")" + row.file +
                                  R"("/><Position X="7" Y="9"/></N>)");
        ASSERT_NE(root, nullptr) << what;
        auto* armature = dynamic_cast<palostudio::Armature*>(root->getChildByName("Hero"));
        ASSERT_NE(armature, nullptr) << what;
        EXPECT_EQ(armature->getPositionX(), 7.0f) << what << ": the common options come last";
        // The last two rows load nothing, so the bone lookup must find nothing there, and the
        // checks on movement and frame are left out for them.
        const bool loaded = std::string(row.file) == "anims/hero.json";
        EXPECT_EQ(armature->getBone("arm") != nullptr, loaded) << what;
        palostudio::ArmatureAnimation* animation = armature->getAnimation();
        ASSERT_NE(animation, nullptr) << what;
        // Running needs both conditions, because an armature standing at its first frame may have
        // a movement set and be paused in it. Either way of standing still counts as not running.
        const bool running = animation->isPlaying() && !animation->isPause();
        EXPECT_EQ(running, row.playing) << what;
        if (loaded) EXPECT_EQ(animation->getCurrentMovementID(), "walk") << what;
        if (row.playing) {
            // Either of the two front loop types counts as looping, so the check does not depend
            // on which of them the animation is in when it is read.
            const int32_t loop = animation->getLoopType();
            EXPECT_EQ(loop == palostudio::TO_LOOP_FRONT || loop == palostudio::LOOP_FRONT, row.loops) << what;
        }
        // The current movement is walk even without autoplay, so a standing armature has the
        // movement chosen and is held at frame 0.
        if (loaded && !row.playing) EXPECT_EQ(animation->getCurrentFrameIndex(), 0) << what;
    }
    // The armature's folder joins the search paths once, however many armatures come from it.
    const auto& paths = palo2d::FileUtils::getInstance()->getSearchPaths();
    const auto folders = std::count_if(paths.begin(), paths.end(), [](const kelvstl::string& path) {
        return path.find("anims") != kelvstl::string::npos;
    });
    // Five of the six rows name a file under anims, and the folder still appears once.
    EXPECT_EQ(folders, 1);
}

// The definition is written into a temporary pack, the scene is loaded while the pack is open, and
// the nodes are examined after the pack is gone. The three entries are an emitter with a blend
// function, one without, and one whose definition is nowhere.
TEST_F(NodeKindReadersTest, ParticlesComeFromThePacksOrStandAsPlainNodes) {
    if (IsSkipped()) return;
    const std::string definition = AssetGen::ParticleDefinitionPlist(AssetGen::GravityFountain());
    const std::string pack = (std::filesystem::temp_directory_path() / "vududa-particles-pack.zip").string();
    ASSERT_TRUE(Zazi::RivoriApp::WriteAssetPack(
        pack.c_str(), {{"fx/spark.plist", std::vector<uint8_t>(definition.begin(), definition.end())}}));
    // The pack has to be open before the scene loads, since the emitters read their definition
    // during the load.
    Zazi::RivoriApp::ZipManager::GetInstance()->OpenPack(pack.c_str());
    // This rules out a copy on disk. Without it, the emitters could come from a plain file and the
    // test would say nothing about packs.
    ASSERT_FALSE(palo2d::FileUtils::getInstance()->isFileExist("fx/spark.plist")) << "in the pack only";

    palo2d::Node* root = Load(R"(
        <N ctype="ParticleObjectData" Name="Spark"><FileData Type="Normal" Path="fx/spark.plist"/><BlendFunc Src="770"/></N>
        <N ctype="ParticleObjectData" Name="Plain"><FileData Type="Normal" Path="fx/spark.plist"/></N>
        <N ctype="ParticleObjectData" Name="Lost"><FileData Type="Normal" Path="fx/lost.plist"/><Position X="3" Y="4"/></N>)");
    // Closing comes before removing because some platforms refuse to delete an open file. Both are
    // done before the asserts below, which return early on failure and would otherwise leave the
    // pack open for later tests.
    Zazi::RivoriApp::ZipManager::GetInstance()->ClosePack(pack.c_str());
    std::filesystem::remove(pack);
    ASSERT_NE(root, nullptr);
    auto* spark = dynamic_cast<palo2d::ParticleSystemQuad*>(root->getChildByName("Spark"));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getBlendFunc().src, 770u);
    EXPECT_EQ(spark->getBlendFunc().dst, 771u) << "a blend function without Dst keeps one minus source alpha";
    EXPECT_EQ(spark->getPositionType(), palo2d::ParticleSystem::PositionType::GROUPED);
    auto* plain = dynamic_cast<palo2d::ParticleSystemQuad*>(root->getChildByName("Plain"));
    ASSERT_NE(plain, nullptr);
    // Without a BlendFunc element the source factor is 1, which shows that the 770 of the first
    // emitter came from its Src attribute.
    EXPECT_EQ(plain->getBlendFunc().src, 1u);
    EXPECT_EQ(plain->getBlendFunc().dst, 771u);
    palo2d::Node* lost = root->getChildByName("Lost");
    ASSERT_NE(lost, nullptr) << "a missing definition leaves a plain node";
    // The cast is to the base class, so no kind of emitter would pass. The position below shows
    // that the common options reach the node even when its definition is missing.
    EXPECT_EQ(dynamic_cast<palo2d::ParticleSystem*>(lost), nullptr);
    EXPECT_EQ(lost->getPositionX(), 3.0f);
}

// The entry names a map file that does not exist. The node is made all the same and gets its name
// and position from the common options.
TEST_F(NodeKindReadersTest, TileMapEntriesStayPlainNodes) {
    if (IsSkipped()) return;
    palo2d::Node* root = Load(R"(
        <N ctype="GameMapObjectData" Name="Map"><FileData Type="Normal" Path="maps/absent.tmx"/><Position X="5" Y="6"/></N>)");
    ASSERT_NE(root, nullptr);
    palo2d::Node* map = root->getChildByName("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getPositionY(), 6.0f);
}

} // namespace

} // namespace PaloReaderTests
