// The sprite sheets an armature file lists are loaded with it and unloaded with it: the JSON
// form loads a sheet only when its description and image are there and the description is no
// particle system's; the binary form takes every entry.
#include "../scene/SpriteTestFixtures.h"
#include "palo/armature/ArmatureDataManager.h"
#include "palo/scene/SpriteFrameCache.h"
#include "support/ArmatureDocuments.h"

#include <string>
#include <vector>

namespace {

// Loads armature files from the folder of the sprite fixture and remembers each path, so that
// TearDown can unload them before the base fixture is taken down.
class ArmatureSheetTest : public PaloSceneTests::SpriteRecordingTest {
protected:
    void TearDown() override {
        for (const std::string& path : mLoaded) palostudio::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path.c_str());
        SpriteRecordingTest::TearDown();
    }
    bool Load(const std::string& name, const std::string& bytes) {
        const std::string path = mFolder + name;
        TestSupport::EngineFolders::Write(path, bytes);
        // The path is noted before loading, so a file whose load fails is unloaded too.
        mLoaded.push_back(path);
        return palostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo(path.c_str());
    }
    // Answers the description files recorded for a loaded file, in their recorded order. A file
    // without an entry gives an empty list, the same as one without sheets.
    std::vector<std::string> Sheets(const std::string& name) {
        const palostudio::ConfigFileEntries* entries =
            palostudio::ArmatureDataManager::getInstance()->getConfigFileEntries((mFolder + name).c_str());
        std::vector<std::string> sheets;
        if (entries) {
            for (const auto& sheet : entries->plistFiles) sheets.push_back(sheet.c_str());
        }
        return sheets;
    }
    // Sets up one case per entry of the list: "rivori" is a complete sheet, "fx" has an image but
    // describes a particle system, "lone" has only an image, and "missing" is not written at all.
    void WriteFiles() {
        AssetGen::SheetOptions options;
        WriteSheet("rivori", {PaloSceneTests::Picture(PaloSceneTests::SheetBlock("rivori-body.png", 4, 4, 0xFF2040A0))},
                   options);
        TestSupport::EngineFolders::Write(mFolder + "fx.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>particleLifespan</key><real>1</real></dict></plist>)");
        TestSupport::EngineFolders::Write(mFolder + "fx.png", AssetGen::WritePng(PaloSceneTests::SheetBlock("fx", 2, 2, 0xFFFFFFFF)));
        // An image without its description.
        TestSupport::EngineFolders::Write(mFolder + "lone.png", AssetGen::WritePng(PaloSceneTests::SheetBlock("lone", 2, 2, 0xFFFFFFFF)));
    }

    std::vector<std::string> mLoaded;
};

// The list names images; the description is looked for under the same name with the ending .plist.
const char kSheetList[] = R"({"armature_data": [{"s": "", "version": 0.1, "name": "sheets", "bone_data": []}],
    "config_file_path": ["rivori.png", "missing.png", "fx.png", "lone.png"]})";

TEST_F(ArmatureSheetTest, TheJsonFormLoadsTheSheetsThatAreThereAndUnloadsThemWithTheFile) {
    WriteFiles();
    ASSERT_TRUE(Load("sheets.json", kSheetList));
    EXPECT_EQ(Sheets("sheets.json"), std::vector<std::string>{mFolder + "rivori.plist"});
    EXPECT_NE(Frames()->getSpriteFrameByName("rivori-body.png"), nullptr);
    // TearDown will remove this path a second time, so removing a file that is already gone has to
    // be harmless.
    palostudio::ArmatureDataManager::getInstance()->removeArmatureFileInfo((mFolder + "sheets.json").c_str());
    EXPECT_EQ(Frames()->getSpriteFrameByName("rivori-body.png"), nullptr) << "the sheet left with its file";
}

// The same list in binary form records all four descriptions in list order, even the one for a
// file that does not exist. The load still succeeds, and the complete sheet's frame is available.
TEST_F(ArmatureSheetTest, TheBinaryFormTakesEveryListedSheet) {
    WriteFiles();
    ASSERT_TRUE(Load("sheets.csb", TestSupport::ArmatureBinaryOf(kSheetList, true)));
    EXPECT_EQ(Sheets("sheets.csb"), (std::vector<std::string>{mFolder + "rivori.plist", mFolder + "missing.plist",
                                                               mFolder + "fx.plist", mFolder + "lone.plist"}));
    EXPECT_NE(Frames()->getSpriteFrameByName("rivori-body.png"), nullptr);
}

} // namespace
