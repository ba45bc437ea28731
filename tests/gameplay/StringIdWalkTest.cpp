// Every text id the game can ask for, gathered from where it is named (the product's code, the
// scene files and the data the generator writes), has a text in English and in every translation
// that ships. The ids are read from the sources, never from the string table, so an id the code
// names and the table forgot is caught before a player meets an empty label.
#include "StringAssets.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the source tree that never reach the player.
const std::set<std::string> kWalkSkippedFolders = {"build", "tests", "fuzz", "bench", "scripts", "docs", ".git"};

// Ids the code composes from a stem and a number: the stem is named in the code, the ids are the
// stem followed by each number written as the code writes it.
struct ComposedIds {
    const char* mStem;
    const char* mNumberFormat;
    int mFirst;
    int mLast;
};
constexpr ComposedIds kWalkComposedIds[] = {
    {"STRID_CORE_DAILYCHALLENGE_WRAPSCREEN_TIP", "%d", 1, 5},
};

std::string WalkSourceRoot() { return TestSupport::SourceDir(); }
std::string WalkTableFolder() { return WalkSourceRoot() + "/tools/assetgen/strings"; }

bool IsIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Every "STRID_..." token of the product's files, with one file that names it.
std::map<std::string, std::string> NamedIds(const std::string& root) {
    std::map<std::string, std::string> named;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // The tables themselves are what the walk checks, not a place that names ids.
        if (it->is_directory() && (kWalkSkippedFolders.count(it->path().filename().string()) || it->path() == fs::path(WalkTableFolder()))) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string extension = it->path().extension().string();
        if (extension != ".cpp" && extension != ".h" && extension != ".xml" && extension != ".json" && extension != ".csd") continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        // The leftmost longest "STRID_[A-Z0-9_]*" from each place on, as a regular expression
        // search would find them: a scan by hand, as the expression's matcher took nine tenths of
        // the walk (ten seconds of the program under the sanitizers).
        for (size_t start = text.find("STRID_"); start != std::string::npos; start = text.find("STRID_", start)) {
            size_t end = start + 6;
            while (end < text.size() && IsIdCharacter(text[end])) ++end;
            const std::string id = text.substr(start, end - start);
            start = end;
            // "STRID_" alone, or a stem ending in "_", is how code tests or cuts an id, not an id.
            if (id.back() == '_') continue;
            named.emplace(id, fs::relative(it->path(), root).string());
        }
    }
    return named;
}

std::set<std::string> IdsOf(const AssetGen::StringTable& table) {
    std::set<std::string> ids;
    for (const auto& [id, text] : table) ids.insert(id);
    return ids;
}

// The conversions a text hands to its filler ("%d", "%s", ...), in order; "%%" is a plain "%".
std::string ConversionsOf(const std::string& text) {
    std::string conversions;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] != '%') conversions += text[i + 1];
        ++i;
    }
    return conversions;
}

// The translations present beside the English table.
std::vector<std::string> TranslationFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(WalkTableFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("StringDefines_", 0) == 0 && entry.path().extension() == ".txt" && name != "StringDefines_ENG_US.txt")
            files.push_back(entry.path().string());
    }
    return files;
}

class StringIdWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string messages;
        ASSERT_TRUE(AssetGen::ReadStringTable(WalkTableFolder() + "/StringDefines_ENG_US.txt", &mEnglish, &messages))
            << messages;
        mEnglishIds = IdsOf(mEnglish);
    }
    AssetGen::StringTable mEnglish;
    std::set<std::string> mEnglishIds;
};

TEST_F(StringIdWalkTest, EveryIdTheProductNamesHasAnEnglishText) {
    const std::map<std::string, std::string> named = NamedIds(WalkSourceRoot());
    // The walk reached the code, the scene files and the generator's data.
    ASSERT_GT(named.size(), 500u);
    std::set<std::string> stems;
    for (const ComposedIds& composed : kWalkComposedIds) {
        stems.insert(composed.mStem);
        EXPECT_TRUE(named.count(composed.mStem)) << composed.mStem << " is no longer named: drop it from the composed ids";
        for (int number = composed.mFirst; number <= composed.mLast; ++number) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, composed.mNumberFormat, number);
            const std::string id = std::string(composed.mStem) + suffix;
            EXPECT_TRUE(mEnglishIds.count(id)) << id << " has no English text";
        }
    }
    for (const auto& [id, file] : named) {
        if (stems.count(id)) continue;
        EXPECT_TRUE(mEnglishIds.count(id)) << id << " (named in " << file << ") has no English text";
    }
}

TEST_F(StringIdWalkTest, EveryShippedTranslationHasEveryIdWithTheSameConversions) {
    for (const std::string& file : TranslationFiles()) {
        AssetGen::StringTable translation;
        std::string messages;
        ASSERT_TRUE(AssetGen::ReadStringTable(file, &translation, &messages)) << messages;
        std::map<std::string, std::string> texts(translation.begin(), translation.end());
        size_t missing = 0;
        for (const auto& [id, english] : mEnglish) {
            const auto found = texts.find(id);
            if (found == texts.end()) {
                ADD_FAILURE() << fs::path(file).filename().string() << " has no text for " << id << " (English: " << english << ")";
                if (++missing > 20) break;
                continue;
            }
            // The filler takes the target only where the English text takes it, in the same kind.
            EXPECT_EQ(ConversionsOf(found->second), ConversionsOf(english)) << id << " in " << fs::path(file).filename().string();
            // A language is named in its own language, whatever the language shown.
            if (id.rfind("STRID_CORE_LANGUAGE_", 0) == 0 && id.size() > 3 && id.compare(id.size() - 3, 3, "BTN") == 0)
                EXPECT_EQ(found->second, english) << id << " in " << fs::path(file).filename().string();
        }
        for (const auto& [id, text] : translation)
            EXPECT_TRUE(mEnglishIds.count(id)) << fs::path(file).filename().string() << " names " << id << ", which English does not";
    }
}

} // namespace
