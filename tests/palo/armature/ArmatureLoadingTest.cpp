// Loading armature files through the data manager: each path once until it is unloaded,
// unloading by file, the manager's bookkeeping per file, and damaged files refused whole.
#include "ArmatureTestFixtures.h"
#include "support/ArmatureDocuments.h"

#include <filesystem>

namespace PaloArmatureTests {
namespace {

// Builds a small document in which one name is shared by the armature, its animation and, with
// ".png" added, its texture, so a test can look for all three kinds of record from one argument.
// The bones are called b0, b1 and so on, and their number can mark which file a record came from.
std::string OneArmature(const std::string& name, int bones = 1) {
    std::string boneList;
    // The separator goes before every bone but the first, so the list has no trailing comma and no
    // bones at all still gives a valid empty list.
    for (int i = 0; i < bones; ++i) boneList += std::string(i ? ", " : "") + "{\"name\": \"b" + std::to_string(i) + "\"}";
    return R"({"armature_data": [{"s": "", "version": 0.1, "name": ")" + name + R"(", "bone_data": [)" + boneList +
           R"(]}], "animation_data": [{"name": ")" + name + R"(", "mov_data": [{"name": "m"}]}],
           "texture_data": [{"name": ")" + name + R"(.png"}]})";
}

// A missing armature counts as no bones, so a failed lookup shows up as a wrong count and not as a
// crash.
size_t BoneCount(const palostudio::ArmatureData* armature) { return armature ? armature->getBones().size() : 0; }

TEST_F(ArmatureFileTest, APathLoadsOnceUntilItIsUnloaded) {
    const std::string path = Write("once.json", OneArmature("first"));
    ASSERT_TRUE(Load(path));
    ASSERT_NE(Manager()->getArmatureData("first"), nullptr);
    EXPECT_TRUE(Manager()->isAutoLoadSpriteFile()) << "from the first file loaded on, listed sheets load too";
    // The file changes on disk, but a loaded path is not read again.
    Write("once.json", OneArmature("second"));
    EXPECT_TRUE(Load(path));
    // The file on disk now describes "second", so its absence shows that the second load, though
    // it succeeded, did not read the file.
    EXPECT_EQ(Manager()->getArmatureData("second"), nullptr);
    Unload(path);
    EXPECT_EQ(Manager()->getArmatureData("first"), nullptr);
    EXPECT_EQ(Manager()->getAnimationData("first"), nullptr);
    EXPECT_EQ(Manager()->getTextureData("first.png"), nullptr);
    EXPECT_EQ(Manager()->getConfigFileEntries(path.c_str()), nullptr);
    // Unloading has cleared the path's mark, so the same path is read again and brings in the new
    // content.
    ASSERT_TRUE(Load(path));
    EXPECT_NE(Manager()->getArmatureData("second"), nullptr);
}

TEST_F(ArmatureFileTest, UnloadingAFileRemovesTheNamesItRegistered) {
    // Both files register "hero", with one bone in the first and two in the second, so the bone
    // count tells whose record the manager holds.
    const std::string x = Write("x.json", OneArmature("hero", 1));
    const std::string y = Write("y.json", OneArmature("hero", 2));
    const std::string other = Write("other.json", OneArmature("sidekick"));
    ASSERT_TRUE(Load(x));
    ASSERT_TRUE(Load(other));
    palostudio::ArmatureData* fromX = Manager()->getArmatureData("hero");
    ASSERT_EQ(BoneCount(fromX), 1u);
    // The extra reference keeps the first record alive after it is replaced. Its count can then be
    // read: 1 means only this reference is left, and the release below gives it up.
    fromX->retain();
    ASSERT_TRUE(Load(y));
    EXPECT_EQ(BoneCount(Manager()->getArmatureData("hero")), 2u) << "the later file's record replaces the earlier";
    EXPECT_EQ(fromX->getReferenceCount(), 1u) << "the manager let go of the replaced record";
    fromX->release();
    // Replacing the record does not touch the bookkeeping of the earlier file, so both paths still
    // list the name.
    for (const std::string& path : {x, y}) {
        const palostudio::ConfigFileEntries* entries = Manager()->getConfigFileEntries(path.c_str());
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(entries->armatures.size(), 1u);
        EXPECT_EQ(entries->armatures[0], "hero");
        EXPECT_EQ(entries->animations.size(), 1u);
        EXPECT_EQ(entries->textures.size(), 1u);
    }
    // Unloading the first file removes the name, whichever file's record it holds.
    Unload(x);
    EXPECT_EQ(Manager()->getArmatureData("hero"), nullptr);
    EXPECT_NE(Manager()->getArmatureData("sidekick"), nullptr);
    // A path never loaded unloads nothing.
    Unload(mFolders.Root() + "/never.json");
    EXPECT_NE(Manager()->getArmatureData("sidekick"), nullptr);
}

TEST_F(ArmatureFileTest, RecordsAddedByHandAreListedUnderTheirPath) {
    auto* armature = new palostudio::ArmatureData();
    Manager()->addArmatureData("by-hand", armature);
    // The manager holds its own reference by now, so the creator's can go. The pointer stays
    // usable for the comparison below only until the record is removed.
    armature->release();
    const palostudio::ConfigFileEntries* entries = Manager()->getConfigFileEntries("");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->armatures.back(), "by-hand");
    EXPECT_EQ(Manager()->getArmatureData("by-hand"), armature);
    Manager()->removeArmatureData("by-hand");
    EXPECT_EQ(Manager()->getArmatureData("by-hand"), nullptr);
    Manager()->removeArmatureData("by-hand"); // Absent: nothing happens.
}

// The content is a valid JSON document, so the missing record shows that the reader is chosen by
// extension and not by looking at the bytes.
TEST_F(ArmatureFileTest, OtherExtensionsAreListedAndAddNothing) {
    for (const char* name : {"hero.txt", "hero"}) {
        const std::string path = Write(name, OneArmature("unread"));
        EXPECT_TRUE(Load(path)) << name;
        EXPECT_EQ(Manager()->getArmatureData("unread"), nullptr) << name;
    }
}

std::string DamagedBinary(const std::string& json) { return TestSupport::ArmatureBinaryOf(json, false); }

TEST_F(ArmatureFileTest, ADamagedFileIsRefusedWholeAndStaysLoadable) {
    const std::string json = OneArmature("hurt");
    const std::string binary = DamagedBinary(json);
    // A complete armature member without the outer braces, so that a case can put it ahead of its
    // damaged part. A reader that registered records as it went would leave "hurt" behind when it
    // reached the damage.
    const std::string sound = R"("armature_data": [{"s": "", "version": 0.1, "name": "hurt", "bone_data": []}])";
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut.json", json.substr(0, json.size() / 2)},
        {"list.json", "[" + json + "]"},
        {"empty.json", ""},
        {"open.xml", "<skeleton><armatures><armature name=\"hurt\"><b name=\"a\"></armature>"},
        {"prose.xml", "hurt, not markup"},
        {"cut.csb", binary.substr(0, binary.size() - 9)},
        {"garbage.csb", std::string(200, '\x5A')},
        // An armature of the binary form lacks its bones' place.
        {"short.csb", DamagedBinary("{" + sound + R"(, "texture_data": [], "x": {"armature_data": []},
             "armature_data": [{"version": 0.1, "name": "x", "bone_data": []}]})")},
        {"vertex.csb", DamagedBinary("{" + sound + R"(, "texture_data": [{"name": "t", "contour_data":
             [{"vertex": [{"x": 1, "y": 2}, {"x": 3}]}]}]})")},
        // Names that climb out of the file's folder.
        {"particle.json", R"({"armature_data": [{"name": "hurt"}, {"name": "p", "bone_data": [{"name": "b",
             "display_data": [{"displayType": 2, "plist": "../../secret.plist"}]}]}]})"},
        {"particle.csb", DamagedBinary("{" + sound + R"(, "armature_data": [{"s": "", "version": 0.1, "name": "p",
             "bone_data": [{"name": "b", "display_data": [{"s": "", "displayType": 2, "plist": "/etc/fx.plist"}]}]}]})")},
        {"sheet.csb", DamagedBinary("{" + sound + R"(, "config_file_path": ["../sheets/rivori.png"]})")},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.file, c.bytes);
        EXPECT_FALSE(Load(path)) << c.file;
        EXPECT_EQ(Manager()->getArmatureData("hurt"), nullptr) << c.file << ": nothing of the file registered";
        // Repaired, the same path loads: a refused file was not counted as loaded.
        const std::string extension = std::filesystem::path(c.file).extension().string();
        // The repaired bytes have to suit the extension, since that picks the reader. Each of the
        // three registers "hurt", so one check serves all cases.
        Write(c.file, extension == ".xml" ? "<skeleton><armatures><armature name=\"hurt\"/></armatures></skeleton>"
                                          : (extension == ".csb" ? binary : json));
        EXPECT_TRUE(Load(path)) << c.file;
        EXPECT_NE(Manager()->getArmatureData("hurt"), nullptr) << c.file;
        // Without this, "hurt" would still be registered when the next case checks that its
        // refused file left nothing behind.
        Unload(path);
    }
    EXPECT_FALSE(Load(mFolders.Root() + "/armatures/missing.json")) << "a file that cannot be read";
}

} // namespace
} // namespace PaloArmatureTests
