// The game's texts as the generator packs them and the string manager reads them back.
#include "StringAssets.h"

#include "app/LanguageConfig.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"
#include "gameplay/views/CoHoldView.h"
#include "support/KelvStrings.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

class GameTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/texts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        ASSERT_TRUE(mManager->AddCache(true, new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic(), 0));
    }
    void TearDown() override {
        mStrings.ClearTables();
        mManager->Shutdown();
        delete mManager;
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    // Registers the package with the resource manager, as the application does at start-up.
    void AddPackage(const std::string& path) {
        auto* database = Zazi::ResourceMan::DatabasePackedFile::Create();
        ASSERT_NE(database, nullptr);
        database->AddRef();
        database->Init();
        const std::u16string location(path.begin(), path.end());
        ASSERT_TRUE(database->SetLocation(location.c_str()));
        ASSERT_TRUE(database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false));
        EXPECT_TRUE(mManager->AddDatabase(true, database, 0));
        database->Release();
    }

    bool LoadLanguage(int32_t language) {
        mStrings.ClearTables();
        const kelvstl::string16 table = Zazi::RivoriApp::GetStringTableFileName(language);
        return mStrings.LoadTableFile(static_cast<uint32_t>(language), mManager, table.c_str());
    }

    std::string Text(const std::string& id) const { return TestSupport::Std(mStrings.GetString(id.c_str())); }

    void Put(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(mDir + "/src");
        std::ofstream(mDir + "/src/" + name, std::ios::binary) << text;
    }

    std::string mDir;
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::StringPackager::StringManager mStrings;
};

// Which ids the code asks for is collected from the running game: a lookup of an id without a
// text is reported as a missing asset, and the window game with every power-up fails on any.
TEST_F(GameTextsTest, EveryTextReadsBackUnderItsOwnIdInEveryShippedLanguage) {
    AssetGen::StringTable english;
    std::string messages;
    ASSERT_TRUE(AssetGen::ReadStringTable(AssetGen::StringSourceFolder() + "/StringDefines_ENG_US.txt", &english,
                                          &messages))
        << messages;
    const std::string package = mDir + "/strings.db";
    ASSERT_TRUE(AssetGen::WriteStringDatabase(AssetGen::StringSourceFolder(), package, &messages)) << messages;
    AddPackage(package);

    // Each language's texts as its table gives them: its translation where it has one, else English.
    std::vector<AssetGen::LanguageTable> shipped;
    ASSERT_TRUE(AssetGen::ShippedLanguageTables(AssetGen::StringSourceFolder(), english, &shipped, &messages)) << messages;
    int languages = 0;
    int translated = 0;
    int present = 0;
    for (int32_t language = 0; language < 64; ++language) {
        const kelvstl::string16 wide = Zazi::RivoriApp::GetStringTableFileName(language);
        if (wide.empty()) continue;
        const std::string tableFile(wide.begin(), wide.end());
        const AssetGen::LanguageTable* table = nullptr;
        for (const AssetGen::LanguageTable& candidate : shipped) {
            if (candidate.tableFile == tableFile) table = &candidate;
        }
        // A language ships exactly when its texts are present (English always): one without
        // them is not in the package, so the game cannot offer it.
        const std::string stem = tableFile.substr(0, tableFile.rfind('.'));
        const bool hasTexts = language == Zazi::RivoriApp::kLanguageEnglish ||
                              std::filesystem::exists(AssetGen::StringSourceFolder() + "/" + stem + ".txt");
        present += hasTexts ? 1 : 0;
        EXPECT_EQ(table != nullptr, hasTexts) << tableFile;
        EXPECT_EQ(LoadLanguage(language), hasTexts) << "language " << language;
        if (!table) continue;
        ++languages;
        // Every text of the table lands on its own id: none shifted to a neighbour's ("\n" in a
        // table starts a new line on screen).
        for (size_t i = 0; i < table->texts.size(); ++i) {
            std::string expected = table->texts[i].second;
            for (size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1)) expected.replace(at, 2, "\n");
            EXPECT_EQ(Text(table->texts[i].first), expected) << table->texts[i].first << " in " << tableFile;
            if (table->texts[i].second != english[i].second) ++translated;
        }
    }
    EXPECT_GT(translated, 0) << "a translation ships";
    EXPECT_EQ(languages, present);
    EXPECT_GE(languages, 2) << "English and French ship";
    ASSERT_TRUE(LoadLanguage(Zazi::RivoriApp::kLanguageEnglish));
    EXPECT_EQ(Text(Zazi::RivoriApp::CoHoldView::kLabelId), "Hold");
}

// The names of the shipped power-ups and finishers are ids of the string tables: in every
// shipped language each reads as that language's table gives it, translated where the table has
// its own text, and never as the id. A name that is no id (as a server's definitions may carry)
// reads as it stands.
TEST_F(GameTextsTest, EveryShippedHelperNameReadsInEveryShippedLanguage) {
    std::string messages;
    const std::string package = mDir + "/strings.db";
    ASSERT_TRUE(AssetGen::WriteStringDatabase(AssetGen::StringSourceFolder(), package, &messages)) << messages;
    AddPackage(package);
    std::ifstream helpers(TestSupport::SourceDir() + "/assets/Assets/Coefficients/helper.json");
    ASSERT_TRUE(helpers) << "the shipped definitions";
    const std::string json((std::istreambuf_iterator<char>(helpers)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    const std::regex nameMember("\"name\":\"([^\"]*)\"");
    for (auto match = std::sregex_iterator(json.begin(), json.end(), nameMember); match != std::sregex_iterator(); ++match) {
        names.insert((*match)[1].str());
    }
    ASSERT_GT(names.size(), 40u) << "the definitions' names are read";
    // Each language's own texts, as its file gives them.
    auto ownTexts = [](const std::string& file) {
        std::map<std::string, std::string> texts;
        std::ifstream table(AssetGen::StringSourceFolder() + "/" + file);
        for (std::string line; std::getline(table, line);) {
            const size_t equals = line.find(" = ");
            if (line.rfind("STRID_", 0) == 0 && equals != std::string::npos) texts[line.substr(0, equals)] = line.substr(equals + 3);
        }
        return texts;
    };
    const std::map<std::string, std::string> english = ownTexts("StringDefines_ENG_US.txt");
    int languages = 0;
    for (int32_t language = 0; language < 64; ++language) {
        const kelvstl::string16 wide = Zazi::RivoriApp::GetStringTableFileName(language);
        if (wide.empty()) continue;
        const std::string tableFile(wide.begin(), wide.end());
        const std::string stem = tableFile.substr(0, tableFile.rfind('.'));
        if (!std::filesystem::exists(AssetGen::StringSourceFolder() + "/" + stem + ".txt")) continue;
        SCOPED_TRACE(stem);
        ASSERT_TRUE(LoadLanguage(language));
        ++languages;
        const std::map<std::string, std::string> own = ownTexts(stem + ".txt");
        int translated = 0;
        for (const std::string& name : names) {
            EXPECT_TRUE(mStrings.HasString(name.c_str())) << name << " is no text of the tables";
            const auto text = own.find(name);
            if (text == own.end()) continue;
            EXPECT_EQ(Text(name), text->second) << name;
            const auto inEnglish = english.find(name);
            if (inEnglish != english.end() && text->second != inEnglish->second) ++translated;
        }
        // Most names are words of the language; a few are names that every language keeps.
        if (language != Zazi::RivoriApp::kLanguageEnglish) {
            EXPECT_GT(translated, static_cast<int>(names.size()) * 3 / 4) << "names translated";
        }
        EXPECT_EQ(Text("Flying Saucer"), "Flying Saucer") << "a name that is no id reads as it stands";
    }
    EXPECT_EQ(languages, 11);
}

TEST_F(GameTextsTest, ATranslationReplacesItsTextsAndLeavesTheOthersEnglish) {
    Put("StringDefines_ENG_US.txt", "# texts\nSTRID_A = Hold\n\nSTRID_B = Two\\nlines\nSTRID_C = Last one\n");
    Put("StringDefines_FRE_FR.txt", "STRID_B = Deux\n");
    const std::string package = mDir + "/out/strings.db";
    std::string messages;
    ASSERT_TRUE(AssetGen::WriteStringDatabase(mDir + "/src", package, &messages)) << messages;
    AddPackage(package);

    ASSERT_TRUE(LoadLanguage(Zazi::RivoriApp::kLanguageFrench));
    EXPECT_EQ(Text("STRID_A"), "Hold");
    EXPECT_EQ(Text("STRID_B"), "Deux");
    EXPECT_EQ(Text("STRID_C"), "Last one");
    ASSERT_TRUE(LoadLanguage(Zazi::RivoriApp::kLanguageEnglish));
    EXPECT_EQ(Text("STRID_B"), "Two\nlines");
    // A language without its file is not packed: the game does not offer it.
    EXPECT_FALSE(LoadLanguage(Zazi::RivoriApp::kLanguageGerman));
    // Nothing of the work folder is left beside the package.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir + "/out"), std::filesystem::directory_iterator()), 1);
}

TEST_F(GameTextsTest, MalformedTablesAreRefusedWithTheirFileLineAndIdAndNoPackage) {
    using namespace std::string_literals;
    // Each table goes in as English or as the French translation beside a sound English one;
    // a CR or a zero byte inside a text would shift every later text on the game's side.
    const struct {
        std::string file;
        std::string table;
        std::string message;
    } cases[] = {
        {"StringDefines_ENG_US.txt", "STRID_A = One\nSTRID_B = \n", "StringDefines_ENG_US.txt:2: an empty text (STRID_B)"},
        {"StringDefines_ENG_US.txt", "STRID_A = One\nSTRID_A = Again\n", "StringDefines_ENG_US.txt:2: an id given twice (STRID_A)"},
        {"StringDefines_ENG_US.txt", "STRID_A=One\n", ":1: no \"ID = text\""},
        {"StringDefines_ENG_US.txt", "strid a = One\n", ":1: no \"ID = text\""},
        {"StringDefines_ENG_US.txt", "STRID_A = One\nSTRID_B = Tw\ro\nSTRID_C = Three\n",
         "StringDefines_ENG_US.txt:2: a carriage return inside the text (STRID_B)"},
        {"StringDefines_ENG_US.txt", "STRID_A = One\r\nSTRID_B = Two\r\r\n", "StringDefines_ENG_US.txt:2: a carriage return inside the text (STRID_B)"},
        {"StringDefines_ENG_US.txt", "STRID_A = One\nSTRID_B = Tw\0o\nSTRID_C = Three\n"s,
         "StringDefines_ENG_US.txt:2: a zero byte inside the text (STRID_B)"},
        {"StringDefines_FRE_FR.txt", "STRID_A = Un\nSTRID_B = De\rux\n", "StringDefines_FRE_FR.txt:2: a carriage return inside the text (STRID_B)"},
        {"StringDefines_FRE_FR.txt", "STRID_B = De\0ux\n"s, "StringDefines_FRE_FR.txt:1: a zero byte inside the text (STRID_B)"},
        {"StringDefines_FRE_FR.txt", "STRID_A = Un\nSTRID_A = Deux\n", "StringDefines_FRE_FR.txt:2: an id given twice (STRID_A)"},
        {"StringDefines_FRE_FR.txt", "STRID_C = \n", "StringDefines_FRE_FR.txt:1: an empty text (STRID_C)"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(mDir + "/src");
        if (c.file != "StringDefines_ENG_US.txt") Put("StringDefines_ENG_US.txt", "STRID_A = One\nSTRID_B = Two\nSTRID_C = Three\n");
        Put(c.file, c.table);
        const std::string package = mDir + "/strings.db";
        std::string messages;
        EXPECT_FALSE(AssetGen::WriteStringDatabase(mDir + "/src", package, &messages)) << c.message;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_FALSE(std::filesystem::exists(package)) << c.message;
    }
    // Line ends written as CR LF are line ends, not part of the text.
    std::filesystem::remove_all(mDir + "/src");
    Put("StringDefines_ENG_US.txt", "STRID_A = One\r\nSTRID_B = Two\r\n");
    const std::string package = mDir + "/out/strings.db";
    std::string messages;
    ASSERT_TRUE(AssetGen::WriteStringDatabase(mDir + "/src", package, &messages)) << messages;
    AddPackage(package);
    ASSERT_TRUE(LoadLanguage(Zazi::RivoriApp::kLanguageEnglish));
    EXPECT_EQ(Text("STRID_B"), "Two");
}

} // namespace
