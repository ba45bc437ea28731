// The localization manager: the files the asset pipeline writes per shipped language read back
// key by key, the rules of a load (later entries win, empty keys skipped, a failed load keeps
// what was loaded), and an unknown key given back unchanged and reported once.
#include "StringAssets.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/runtime/FileUtils.h"
#include "support/EngineFolders.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using palostudio::BinLocalizationManager;

class LocalizationManagerTest : public ::testing::Test {
protected:
    // Encodes the table with the asset pipeline's own encoder, stores it under the test's root
    // folder and returns the full path, so a test can pass the result straight to a load.
    std::string Write(const std::string& name, const AssetGen::StringTable& table) {
        const std::string path = mFolders.Root() + "/" + name;
        TestSupport::EngineFolders::Write(path, AssetGen::LocalizationFileBytes(table));
        return path;
    }
    // Matches the plain function pointer the manager takes as its reporter, which is why it is
    // static and gets its target through the context pointer. The context must be a vector of
    // std::string that outlives the lookups.
    static void Count(const kelvstl::string& key, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(key.c_str()); }

    TestSupport::EngineFolders mFolders;
};

// This manager is shared by the whole process, unlike the local ones in the other tests. The
// lookup gives the key back only as long as nothing in the process has loaded a text for MENU_PLAY
// into it.
TEST_F(LocalizationManagerTest, TheCurrentManagerIsMadeOnceAndStartsEmpty) {
    palostudio::ILocalizationManager* first = palostudio::currentLocalizationManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(palostudio::currentLocalizationManager(), first);
    EXPECT_EQ(first->lookUpText("MENU_PLAY"), "MENU_PLAY");
    EXPECT_EQ(first->lookUpText(""), "");
}

TEST_F(LocalizationManagerTest, EveryShippedLanguagesFileReadsBackItsTexts) {
    std::string messages;
    const std::string folder = mFolders.Root() + "/Localization";
    ASSERT_TRUE(AssetGen::WriteLocalizationFiles(AssetGen::StringSourceFolder(), folder, &messages)) << messages;
    AssetGen::StringTable english;
    // The English table is read first because collecting the shipped languages takes it as an
    // input.
    ASSERT_TRUE(AssetGen::ReadStringTable(AssetGen::StringSourceFolder() + "/StringDefines_ENG_US.txt", &english, &messages));
    ASSERT_FALSE(english.empty());
    std::vector<AssetGen::LanguageTable> languages;
    ASSERT_TRUE(AssetGen::ShippedLanguageTables(AssetGen::StringSourceFolder(), english, &languages, &messages));
    ASSERT_FALSE(languages.empty());
    for (const AssetGen::LanguageTable& language : languages) {
        BinLocalizationManager manager;
        const std::string file = folder + "/" + AssetGen::LocalizationFileName(language.stem);
        ASSERT_TRUE(manager.loadLanguageFile(file.c_str())) << file;
        // The size check is needed beside the lookups. An unknown key comes back as itself, so a
        // lost entry whose text equals its id would pass the lookup, and a surplus entry would
        // never be looked up.
        EXPECT_EQ(manager.size(), language.texts.size()) << file;
        for (const auto& [id, text] : language.texts) EXPECT_EQ(manager.lookUpText(id.c_str()), text.c_str()) << file << " " << id;
    }
    EXPECT_EQ(AssetGen::LocalizationFileName("StringDefines_ENG_US"), "Localization_ENG_US.bin");
}

TEST_F(LocalizationManagerTest, ALoadFollowsTheEntriesInOrder) {
    BinLocalizationManager manager;
    // Four entries go in and two keys remain: the second K replaces the first, the entry with the
    // empty key is dropped, and E stays although its text is empty.
    ASSERT_TRUE(manager.loadLanguageFile(Write("twice.bin", {{"K", "first"}, {"K", "second"}, {"", "lost"}, {"E", ""}}).c_str()));
    EXPECT_EQ(manager.lookUpText("K"), "second");
    // A key with an empty text counts as known, so the lookup gives the empty text and not the key
    // E.
    EXPECT_EQ(manager.lookUpText("E"), "");
    EXPECT_EQ(manager.size(), 2u);
    BinLocalizationManager onlyEmpty;
    // A file whose one entry is skipped still loads successfully with nothing in it. That differs
    // from a file with no entries at all, which the next test expects to fail.
    EXPECT_TRUE(onlyEmpty.loadLanguageFile(Write("empty-key.bin", {{"", "x"}}).c_str()));
    EXPECT_EQ(onlyEmpty.size(), 0u);
}

TEST_F(LocalizationManagerTest, AFailedLoadKeepsTheTextsLoadedBefore) {
    BinLocalizationManager manager;
    ASSERT_TRUE(manager.loadLanguageFile(Write("good.bin", {{"HELLO", "Hello"}}).c_str()));
    const std::string damaged = mFolders.Root() + "/damaged.bin";
    // The length is passed because the text holds zero bytes, and a string made from the bare
    // literal would end at the first of them. Four bytes and the seven letters make 11.
    TestSupport::EngineFolders::Write(damaged, std::string("\x40\x00\x00\x00garbage", 11));
    struct Row {
        const char* what;
        std::string file;
    };
    const Row rows[] = {
        {"a missing file", mFolders.Root() + "/none.bin"},
        {"a damaged file", damaged},
        {"a file without entries", Write("no-entries.bin", {})},
    };
    // One manager goes through the rows in turn, so each failed load has to leave the texts intact
    // for the next row as well.
    for (const Row& row : rows) {
        EXPECT_FALSE(manager.loadLanguageFile(row.file.c_str())) << row.what;
        EXPECT_EQ(manager.lookUpText("HELLO"), "Hello") << row.what;
    }
}

TEST_F(LocalizationManagerTest, AnUnknownKeyComesBackUnchangedAndIsReportedOnce) {
    BinLocalizationManager manager;
    std::vector<std::string> reported;
    // The reporter is set before the first lookup, so the silence that follows comes from having
    // no language loaded and not from having no reporter.
    manager.setMissingKeyReporter(&Count, &reported);
    EXPECT_EQ(manager.lookUpText("NOPE"), "NOPE");
    EXPECT_TRUE(reported.empty()) << "a manager without a language reports nothing";
    ASSERT_TRUE(manager.loadLanguageFile(Write("one.bin", {{"YES", "Yes"}}).c_str()));
    EXPECT_EQ(manager.lookUpText("NOPE"), "NOPE");
    EXPECT_EQ(manager.lookUpText("NOPE"), "NOPE");
    EXPECT_EQ(manager.lookUpText("OTHER"), "OTHER");
    EXPECT_EQ(manager.lookUpText("YES"), "Yes");
    // NOPE was looked up three times. The lookup before the load neither reported it nor used up
    // its one report, the first lookup after the load reported it, and the repeat stayed silent.
    // YES has a text and is not listed.
    EXPECT_EQ(reported, (std::vector<std::string>{"NOPE", "OTHER"}));
}

} // namespace
