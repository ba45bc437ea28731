/*
 * Checks how the game picks, loads and overrides its texts, and how the kill switches and the
 * screen history react to game messages. The fixture packs a few one-line string tables into a
 * temporary database, mounts it in a resource manager of its own and feeds settings to the JSON
 * store. A test then calls the language functions or sends a message, and reads the outcome from
 * the string manager, the store or a singleton. Much of this state is shared by the whole process,
 * so it is set up and taken down in a fixed order, and loops over cases drop the settings store
 * between rounds. The navigation tests build on the same fixture and add a subscription.
 */
#include "app/FontManager.h"
#include "app/KillSwitches.h"
#include "app/LanguageConfig.h"
#include "app/LocStringManager.h"
#include "app/NavigationManager.h"
#include "app/RuntimeFeatureSet.h"
#include "app/DeviceInfo.h"

#include "data/io/IStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/PackTool.h"
#include "data/strings/StringManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "services/social/OrbixIpspInterface.h"
#include "support/RecordingHandler.h"
#include "support/TestFiles.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::StringPackager::StringManager;

namespace {

using TestSupport::Std;

using TestSupport::Wide;


TEST(LanguageConfigTest, LocalesPickTheShippedLanguage) {
    struct Case {
        const char* locale;
        int32_t language;
    };
    // 1 is both English and the fallback, so "EN" and "english" would give it either way. The
    // telling cases are "frx" and "zhx": two matching letters are not enough when a third one
    // follows directly. A region or script after a hyphen is accepted.
    const Case cases[] = {
        {"en-US", 1}, {"en", 1},     {"es-MX", 0}, {"es", 0},      {"pt-BR", 9}, {"zh-Hant", 20}, {"zh-Hans", 20},
        {"zh-s", 20}, {"zh", 20},    {"de", 2},    {"fr-CA", 3},   {"it", 4},    {"ru", 16},      {"nl-BE", 5},
        {"ja", 23},   {"ko-KR", 12}, {"", 1},      {"d", 1},       {"sv", 1},    {"EN", 1},       {"english", 1},
        {"frx", 1},   {"zhx", 1},
    };
    for (const Case& c : cases) {
        // -5 is no language, so a call that left its output untouched would fail the check.
        int32_t language = -5;
        kelvstl::string16 table;
        LanguageFromLocale(c.locale, language, table);
        EXPECT_EQ(language, c.language) << c.locale;
        EXPECT_EQ(Std(table), Std(GetStringTableFileName(c.language))) << c.locale;
    }
}

TEST(LanguageConfigTest, TablesCodesAndFontsOfEachLanguage) {
    EXPECT_EQ(Std(GetStringTableFileName(1)), "StringDefines_ENG_US.str");
    EXPECT_EQ(Std(GetStringTableFileName(20)), "StringDefines_Simplified Chinese.str");
    EXPECT_EQ(Std(GetStringTableFileName(27)), "StringDefines_Colombian Spanish.str");
    // A number without a table, inside the range or below it, gives an empty name and not the
    // English one.
    EXPECT_EQ(Std(GetStringTableFileName(6)), "");
    EXPECT_EQ(Std(GetStringTableFileName(-1)), "");
    // Positions in this list are not language numbers, and "es" appears twice, at 2 and at 8, so a
    // code cannot be turned back into one index.
    const char* codes[] = {"en", "fr", "es", "it", "de", "ru", "pt", "nl", "es", "ja", "ko", "zh"};
    for (int32_t index = 0; index < 12; ++index) EXPECT_EQ(Std(GetLanguageCodeForIndex(index)), codes[index]);
    EXPECT_EQ(Std(GetLanguageCodeForIndex(12)), "");
    EXPECT_EQ(Std(GetLanguageCodeForIndex(-1)), "");
}

TEST(LanguageConfigTest, LegalPagesExistForTheseCodesOnly) {
    // The whole code has to match, including case: "en" has a page and "en-US" has none. Chinese
    // is known as "zh-s" and "zh-Hans" but not as plain "zh".
    for (const char* code : {"en", "fr", "es", "it", "de", "ru", "pt", "nl", "ja", "ko", "zh-s", "zh-Hans"})
        EXPECT_TRUE(IsLegalLanguageCode(code)) << code;
    for (const char* code : {"zh", "zh-Hant", "EN", "sv", "", "e", "en-US"})
        EXPECT_FALSE(IsLegalLanguageCode(code)) << code;
}

TEST(LanguageConfigTest, MeshDatabaseFollowsTheScreenClass) {
    struct Case {
        uint32_t width, height;
        const char* database;
    };
    const Case cases[] = {{320, 480, "meshesSize100.db"}, {480, 720, "meshesSize150.db"},
                          {640, 1136, "meshesSize200.db"}, {1242, 2208, "meshesSize425.db"}};
    for (const Case& c : cases) {
        // Dropped for each size, so that nothing worked out for the previous screen can answer for
        // this one.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(c.width, c.height);
        EXPECT_EQ(Std(GetMeshesFileName()), c.database) << c.width;
    }
    RuntimeFeatureSet::DestroyInstance();
    // The display size is process-wide, so the default is put back for the tests that follow.
    DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
}

// Records the language it is told, as the game's font manager rebuilds its styles.
class LanguageFontManager : public FontManager {
public:
    // Keeping a list and not just the last value lets a test see how often the fonts were told.
    void SetLanguage(const int32_t& language) override { mLanguages.push_back(language); }
    void ApplyLanguage(const int32_t&) override {}
    void BuildStyles() override {}
    void LoadFonts() override {}
    void InitStyles() override {}
    std::vector<int32_t> mLanguages;
};

// The language half of the screens link as the application registers it: its string tables
// and its font manager.
class ApplicationLanguageLink : public Zazi::RivoriApp::IPlayerScreens {
public:
    void ShowNoInternetPopup() override {}
    void ShowErrorPopup(const char*, const char*) override {}
    int32_t FindBattleTierIndex(const kelvstl::string&) override { return -1; }
    kelvstl::string16 GetStringTableFileName(int32_t language) override {
        // The qualification is needed: the bare name would find this method itself and recurse
        // without end.
        return Zazi::RivoriApp::GetStringTableFileName(language);
    }
    void OnLanguageChanged(int32_t language) override {
        // The font manager may be null while this link is still registered, as happens partway
        // through TearDown.
        if (FontManager* fonts = FontManager::GetApplicationFontManager()) fonts->SetLanguage(language);
    }
};

// A game with English, French and Spanish string tables packed as "strings.db", a device
// settings container, a game message server and the player record's screens link.
class LanguageGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // mkdtemp writes the real name over the six X characters, so the pattern must be a
        // writable string. An empty TMPDIR is treated like an unset one.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/language-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        ASSERT_TRUE(mManager->AddCache(true, new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic(), 0));
        // Lookups through the global manager now reach this test's package. The earlier manager is
        // remembered so that TearDown can put it back.
        mPrevious = Zazi::ResourceMan::SetManager(mManager);
        PackStrings();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        FontManager::SetApplicationFontManager(&mFonts);
        JsonSettingsStore::DestroyInstance();
        // The link points at a fixture member, so TearDown has to clear it before the fixture is
        // destroyed.
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = &mScreens;
    }
    void TearDown() override {
        // The singletons that react to game messages go first, while the game server still exists.
        LocStringManager::DestroyInstance();
        NavigationManager::DestroyInstance();
        KillSwitches::DestroyInstance();
        Zazi::IPSP::OrbixIpspInterface::DestroyInstance();
        FontManager::SetApplicationFontManager(nullptr);
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = nullptr;
        JsonSettingsStore::DestroyInstance();
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        // The string tables are let go before the manager they were loaded through shuts down. The
        // global pointer is switched back before the delete, so it never refers to a destroyed
        // manager.
        mStrings.ClearTables();
        Zazi::ResourceMan::SetManager(mPrevious);
        mManager->Shutdown();
        delete mManager;
        // With an error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    void PackStrings() {
        const std::string source = mDir + "/strings";
        std::filesystem::create_directories(source);
        auto put = [&](const std::u16string& name, const std::string& text) {
            std::ofstream(source + "/" + Std(kelvstl::string16(name.c_str())), std::ios::binary) << text;
        };
        // The enum gives STRID_HELLO the value 0, which selects the first and only line of each
        // table below.
        put(u"StringEnums.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project name=\"Strings\">\n <Enum name=\"StringId\">\n"
            "  <Entry name=\"STRID_HELLO\" value=\"0\"/>\n </Enum>\n</Project>\n");
        // The set of tables written here matters to later tests: Italian, Japanese and Colombian
        // Spanish are left out on purpose of the offered-languages test.
        put(GetStringTableFileName(kLanguageEnglish).c_str(), "Hello\n");
        put(GetStringTableFileName(kLanguageFrench).c_str(), "Bonjour\n");
        put(GetStringTableFileName(kLanguageSpanish).c_str(), "Hola\n");
        put(GetStringTableFileName(kLanguageBrazilian).c_str(), "Olá\n");
        put(GetStringTableFileName(kLanguageGerman).c_str(), "Hallo\n");
        put(GetStringTableFileName(kLanguageChinese).c_str(), "你好\n");
        Zazi::ResourceMan::PackTool::BuildOptions options;
        options.mDefaultGroup = Zazi::StringPackager::kStringGroup;
        // The packer finds a file's resource type by its extension, so the tables must end in
        // "str" and the enum in "xml".
        options.mTypeNames.push_back({Zazi::StringPackager::kStringTableType, kelvstl::string16(u"str")});
        options.mTypeNames.push_back({Zazi::StringPackager::kStringEnumType, kelvstl::string16(u"xml")});
        const std::string package = mDir + "/strings.db";
        kelvstl::string messages;
        ASSERT_TRUE(Zazi::ResourceMan::PackTool::BuildPackage(source.c_str(), package.c_str(), options, &messages))
            << Std(messages);
        auto* database = Zazi::ResourceMan::DatabasePackedFile::Create();
        // This function holds its own reference while the database is opened and handed to the
        // manager, and gives it back with Release at the end.
        database->AddRef();
        database->Init();
        const std::u16string location = Wide(package);
        ASSERT_TRUE(database->SetLocation(location.c_str()));
        ASSERT_TRUE(database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false));
        EXPECT_TRUE(mManager->AddDatabase(true, database, 0));
        database->Release();
    }

    // Adds a container from JSON text.
    static void AddJson(const char16_t* name, const std::u16string& json) {
        // The constructor takes the text first and the name second, the reverse of this helper,
        // and both are char16_t pointers, so a swap would compile. The container is handed over to
        // the store and not deleted here. Its name becomes the first part of a path, as in
        // "DeviceSettings.Language". Adding a name again makes the new content the one that is
        // read.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(json.c_str(), name));
    }
    static Zazi::Messaging::Server* GameServer() { return Zazi::GameFoundation::GameMessaging::GetServer(); }

    std::string mDir;
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::ResourceMan::Manager* mPrevious = nullptr;
    StringManager mStrings;
    LanguageFontManager mFonts;
    ApplicationLanguageLink mScreens;
    bool mCreatedServer = false;
};

TEST_F(LanguageGameTest, SettingALanguageSavesItLoadsItsTablesAndTellsFontsAndSocial) {
    AddJson(u"DeviceSettings", u"{\"IsFirstLaunch\":false}");
    SetGameLanguage(kLanguageFrench);
    EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating("DeviceSettings.Language"), kLanguageFrench);
    EXPECT_EQ(mStrings.GetLanguage(), static_cast<uint32_t>(kLanguageFrench));
    EXPECT_EQ(Std(mStrings.GetString("STRID_HELLO")), "Bonjour");
    // A single entry shows that the change reached the fonts through the screens link exactly
    // once.
    EXPECT_EQ(mFonts.mLanguages, std::vector<int32_t>{kLanguageFrench});
    EXPECT_STREQ(Zazi::IPSP::OrbixIpspInterface::GetInstance()->GetLanguageCode(), "fr");
    // French is language 3 but stands at index 1 in the list of codes.
    EXPECT_EQ(GetCurrentLanguageIndex(), 1);
    EXPECT_EQ(Std(GetUiFontFileName()), "TradeGothicNextLTPro-Rg.ttf");
}

TEST_F(LanguageGameTest, FirstLaunchTakesTheDeviceLanguageAndLaterLaunchesTheSavedOne) {
    AddJson(u"DeviceSettings", u"{\"Language\":3}");
    // A missing IsFirstLaunch counts as a first launch, so the saved 3 is passed over and "es-MX"
    // selects Spanish.
    InitGameLanguage("es-MX");
    EXPECT_EQ(mStrings.GetLanguage(), static_cast<uint32_t>(kLanguageSpanish));
    // Starts as true, so the check below can succeed only if the stored false was really read.
    bool first = true;
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->TryGetBool("DeviceSettings.IsFirstLaunch", first));
    EXPECT_FALSE(first);
    SetGameLanguage(kLanguageFrench);
    // The flag is false by now, so the same device locale no longer matters and the saved French
    // is used.
    InitGameLanguage("es-MX");
    EXPECT_EQ(mStrings.GetLanguage(), static_cast<uint32_t>(kLanguageFrench));
}

// Sets the locale variables for one case and puts the old ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // Tells a variable that was unset from one that held an empty string, so that each
            // goes back to exactly what it was.
            mHad[i] = old != nullptr;
            // The text is copied, because the pointer from getenv need not stay valid once the
            // variable is changed.
            if (old) mOld[i] = old;
        }
        Set(0, all);
        Set(1, messages);
        Set(2, lang);
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Set(i, mHad[i] ? mOld[i].c_str() : nullptr);
    }

private:
    // Null removes the variable, while an empty string sets it to empty; the cases below use both.
    static void Set(int i, const char* value) {
        if (value)
            setenv(kNames[i], value, 1);
        else
            unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool mHad[3] = {};
    std::string mOld[3];
};

TEST_F(LanguageGameTest, FirstLaunchReadsTheLanguageFromTheLocaleVariables) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int32_t language;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value is skipped like an
    // unset one. The part after the underscore does not matter to the result here: "zh_TW.UTF-8"
    // gives Chinese. "C", an unsupported language and no variable at all end in English.
    const Case cases[] = {
        {"pt_BR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", kLanguageBrazilian},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", kLanguageFrench},
        {nullptr, nullptr, "de_DE.UTF-8", kLanguageGerman},
        {nullptr, nullptr, "zh_TW.UTF-8", kLanguageChinese},
        {nullptr, nullptr, "C", kLanguageEnglish},
        {nullptr, nullptr, "sv_SE.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, nullptr, kLanguageEnglish},
    };
    for (const Case& c : cases) {
        LocaleEnvironment environment(c.all, c.messages, c.lang);
        // Without a new store, IsFirstLaunch would be false from the second case on and the saved
        // language would win over the variables.
        JsonSettingsStore::DestroyInstance();
        AddJson(u"DeviceSettings", u"{}");
        InitGameLanguage();
        EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating("DeviceSettings.Language"), c.language)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// The package holds English, French, Spanish, Brazilian, German and Chinese texts: those are
// offered, and a language whose texts are not there is never started in.
TEST_F(LanguageGameTest, OnlyTheLanguagesWhoseTextsArePackedAreOfferedOrStartedIn) {
    for (const auto& [language, offered] : std::vector<std::pair<int32_t, bool>>{
             {kLanguageEnglish, true}, {kLanguageFrench, true}, {kLanguageSpanish, true}, {kLanguageGerman, true},
             {kLanguageChinese, true}, {kLanguageItalian, false}, {kLanguageJapanese, false}, {kLanguageColombian, false},
             {99, false}}) {
        EXPECT_EQ(IsLanguageOffered(language), offered) << language;
    }
    struct Case {
        const char* settings;
        const char* device;
        int32_t language;
    };
    // Italian is language 4 and is not in the package. As a device language it gives English, and
    // as a saved language it also gives English, even though the device's French is packed. In the
    // last case the saved French wins over the device.
    const Case cases[] = {
        {"{}", "it-IT", kLanguageEnglish},
        {"{}", "ja", kLanguageEnglish},
        {"{}", "de-AT", kLanguageGerman},
        {"{\"IsFirstLaunch\":false,\"Language\":4}", "fr", kLanguageEnglish},
        {"{\"IsFirstLaunch\":false,\"Language\":3}", "it", kLanguageFrench},
    };
    for (const Case& c : cases) {
        JsonSettingsStore::DestroyInstance();
        // Clears what the previous case loaded, so that the language read below comes from this
        // case alone.
        mStrings.ClearTables();
        const std::string settings(c.settings);
        // Copying byte by byte into char16_t is correct only because these settings are plain
        // ASCII.
        AddJson(u"DeviceSettings", std::u16string(settings.begin(), settings.end()));
        InitGameLanguage(c.device);
        EXPECT_EQ(mStrings.GetLanguage(), static_cast<uint32_t>(c.language)) << c.settings << " " << c.device;
    }
}

TEST_F(LanguageGameTest, MissingOrForeignSavedLanguageFallsBackToEnglish) {
    // In turn: no saved language, a number without a table, one that is too large and one that is
    // negative.
    const std::u16string settings[] = {u"{\"IsFirstLaunch\":false}", u"{\"IsFirstLaunch\":false,\"Language\":6}",
                                       u"{\"IsFirstLaunch\":false,\"Language\":99}",
                                       u"{\"IsFirstLaunch\":false,\"Language\":-1}"};
    for (const std::u16string& json : settings) {
        JsonSettingsStore::DestroyInstance();
        mStrings.ClearTables();
        AddJson(u"DeviceSettings", json);
        // French is packed and would load, so English here proves that a bad saved value does not
        // lead back to the device language.
        InitGameLanguage("fr");
        EXPECT_EQ(mStrings.GetLanguage(), static_cast<uint32_t>(kLanguageEnglish)) << Std(kelvstl::string16(json.c_str()));
        EXPECT_EQ(Std(mStrings.GetString("STRID_HELLO")), "Hello");
    }
}

// Two elements are usable; those with an empty key, no text or no key are skipped. The four
// backslashes before n are two in the JSON and one in the parsed text, so the manager receives a
// backslash and an n and has to turn them into a line break itself.
constexpr char16_t kOverrides[] =
    u"{\"strings\":["
    u"{\"key\":\"STRID_HELLO\",\"text\":{\"en\":\"A\\\\nB\"}},"
    u"{\"key\":\"STRID_BOTH\",\"text\":{\"en\":\"Both\",\"fr\":\"Les deux\"}},"
    u"{\"key\":\"\",\"text\":{\"en\":\"no key\"}},"
    u"{\"key\":\"STRID_NO_TEXT\"},"
    u"{\"text\":{\"en\":\"keyless\"}}"
    u"]}";

TEST_F(LanguageGameTest, OverridesReplaceTextsInTheCurrentLanguage) {
    AddJson(u"DeviceSettings", u"{}");
    AddJson(u"LocStringsOverride", kOverrides);
    SetGameLanguage(kLanguageEnglish);
    LocStringManager* overrides = LocStringManager::GetInstance();
    overrides->Init();
    EXPECT_EQ(Std(overrides->GetString("STRID_HELLO")), "A\nB");
    EXPECT_EQ(Std(overrides->GetString("STRID_BOTH")), "Both");
    EXPECT_EQ(overrides->GetOverrideCount(), 2u);
    // Keys that no element names come from the string tables (an unknown id stands for itself).
    EXPECT_EQ(Std(overrides->GetString("STRID_NO_TEXT")), "STRID_NO_TEXT");

    // A change of language reloads: French lacks STRID_HELLO, which becomes empty.
    SetGameLanguage(kLanguageFrench);
    // The manager reloads its overrides when this message arrives, now reading the "fr" texts.
    GameServer()->MessageSend(LocStringManager::kMsgLanguageChanged);
    // Empty, and not the table's "Bonjour": the key still counts as overridden although its
    // element has no French text.
    EXPECT_EQ(Std(overrides->GetString("STRID_HELLO")), "");
    EXPECT_EQ(Std(overrides->GetString("STRID_BOTH")), "Les deux");
    // Shutdown drops the overrides, so the same key is answered by the string table again.
    overrides->Shutdown();
    EXPECT_EQ(Std(overrides->GetString("STRID_HELLO")), "Bonjour");
}

TEST_F(LanguageGameTest, OnlyTheOverrideFileItselfReloadsAndKeysAreNeverDropped) {
    AddJson(u"DeviceSettings", u"{}");
    AddJson(u"LocStringsOverride", u"{\"strings\":[{\"key\":\"K1\",\"text\":{\"en\":\"one\"}}]}");
    SetGameLanguage(kLanguageEnglish);
    LocStringManager* overrides = LocStringManager::GetInstance();
    overrides->Init();
    // The store has the new content now, but the manager keeps what it loaded until it is told of
    // the replacement.
    AddJson(u"LocStringsOverride", u"{\"strings\":[{\"key\":\"K2\",\"text\":{\"en\":\"two\"}}]}");
    // One letter too many, one too few, a different case and empty: the name has to match in full.
    for (const char* name : {"LocStringsOverrides", "LocStringsOverrid", "locstringsoverride", ""}) {
        GameServer()->MessageSend(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>(name));
        EXPECT_EQ(Std(overrides->GetString("K2")), "K2") << name;
    }
    // A message without a name has to be survived.
    GameServer()->MessageSend(JsonSettingsStore::kMessageContainerReplaced, nullptr);
    GameServer()->MessageSend(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>("LocStringsOverride"));
    EXPECT_EQ(Std(overrides->GetString("K2")), "two");
    // A reload adds to what is there: K1 is no longer in the file but keeps its text.
    EXPECT_EQ(Std(overrides->GetString("K1")), "one");
}

// Loads from any array key; a backslash not followed by n stays, and keys that share a bucket of
// the table each keep their own text.
TEST_F(LanguageGameTest, OverridesLoadFromTheNamedArrayAndKeepLoneBackslashes) {
    AddJson(u"DeviceSettings", u"{}");
    // After C++ and JSON unescaping, K is a, backslash, b, backslash, so even a backslash at the
    // very end must be kept. L has two backslashes before its last n: the first is not followed by
    // n and stays, and the second forms a line break with it. The null and the 7 are passed over.
    AddJson(u"Extra", u"{\"list\":[{\"key\":\"K\",\"text\":{\"en\":\"a\\\\b\\\\\"}},null,7,"
                     u"{\"key\":\"L\",\"text\":{\"en\":\"x\\\\n\\\\\\\\n\"}}]}");
    SetGameLanguage(kLanguageEnglish);
    LocStringManager* overrides = LocStringManager::GetInstance();
    overrides->LoadOverrides("Extra.list");
    EXPECT_EQ(Std(overrides->GetString("K")), "a\\b\\");
    EXPECT_EQ(Std(overrides->GetString("L")), "x\n\\\n");
    // A path that leads nowhere and a null path neither add entries nor drop the two already
    // loaded.
    overrides->LoadOverrides("Extra.missing");
    overrides->LoadOverrides(nullptr);
    EXPECT_EQ(overrides->GetOverrideCount(), 2u);

    kelvstl::string16 many = u"{\"list\":[";
    // Each text repeats the number of its key, so an entry mixed up with another would show the
    // wrong number.
    for (int i = 0; i < 300; ++i) {
        const std::string entry = std::string(i ? "," : "") + "{\"key\":\"S" + std::to_string(i) + "\",\"text\":{\"en\":\"t" +
                                  std::to_string(i) + "\"}}";
        for (char c : entry) many += static_cast<char16_t>(c);
    }
    many += u"]}";
    AddJson(u"Many", many.c_str());
    overrides->LoadOverrides("Many.list");
    for (int i = 0; i < 300; ++i) {
        const std::string key = "S" + std::to_string(i);
        EXPECT_EQ(Std(overrides->GetString(key.c_str())), "t" + std::to_string(i));
    }
    overrides->Shutdown();
}

TEST(LocStringManagerTest, KeysHashWithFnv1) {
    const LocStringManager::KeyHash hash;
    // With no characters to process, the result is the starting value of the hash.
    EXPECT_EQ(hash(""), 2166136261u);
    // FNV-1 (multiply, then xor) of "a".
    EXPECT_EQ(hash("a"), 0x050C5D7Eu);
}

TEST_F(LanguageGameTest, KillSwitchAnswersTurnMaintenanceOnAndOffOnce) {
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler tournaments('T', &log);
    TestSupport::RecordingHandler battles('B', &log);
    GameServer()->AddHandler(&tournaments, KillSwitches::kMsgTournamentMaintenanceChanged);
    GameServer()->AddHandler(&battles, KillSwitches::kMsgBattleMaintenanceChanged);
    // The instance has to exist before the first answer is sent, since it learns of answers
    // through the message server.
    KillSwitches* switches = KillSwitches::GetInstance();
    // Replaces the stored answer and sends its root node as the payload, as the handler expects a
    // parsed object and not text.
    auto answer = [&](const std::u16string& json) {
        AddJson(u"Answer", json);
        GameServer()->MessageSend(KillSwitches::kMsgKillSwitchDetails, JsonSettingsStore::GetInstance()->GetRoot(u"Answer"));
    };
    answer(u"{\"tournamentMaintenanceMode\":true}");
    EXPECT_TRUE(switches->IsMaintenanceMode(KillSwitches::kFeatureTournaments));
    EXPECT_FALSE(switches->IsMaintenanceMode(KillSwitches::kFeatureBattles));
    EXPECT_EQ(TestSupport::RecordingHandler::Names(log), "T");
    // The same answer again changes nothing, so no message goes out.
    answer(u"{\"tournamentMaintenanceMode\":true}");
    EXPECT_EQ(TestSupport::RecordingHandler::Names(log), "T");
    answer(u"{\"tournamentMaintenanceMode\":true,\"battleMaintenanceMode\":true}");
    EXPECT_EQ(TestSupport::RecordingHandler::Names(log), "TB");
    // Numbers that stand for no feature are reported as not under maintenance.
    for (int32_t feature : {0, 3, -1}) EXPECT_FALSE(switches->IsMaintenanceMode(feature)) << feature;
    answer(u"{\"tournamentMaintenanceMode\":false,\"battleMaintenanceMode\":false}");
    EXPECT_EQ(TestSupport::RecordingHandler::Names(log), "TBTB");
    answer(u"{\"battleMaintenanceMode\":true}");
    // An answer without a member turns that feature back on.
    answer(u"{}");
    // Four letters from before, then one B for switching battles on and one for the empty answer
    // that switches them off.
    EXPECT_EQ(TestSupport::RecordingHandler::Names(log), "TBTBBB");
    EXPECT_FALSE(switches->IsMaintenanceMode(KillSwitches::kFeatureBattles));
    // Both handlers are locals, so they must leave the server before they go out of scope.
    GameServer()->RemoveHandlerFromAll(&tournaments);
    GameServer()->RemoveHandlerFromAll(&battles);
}

TEST_F(LanguageGameTest, TestSwitchesAreOnlyEverAddedToTheStoredMask) {
    AddJson(u"DeviceSettings", u"{\"ABTestingKillswitches\":{\"FTUE_3_5\":16}}");
    AddJson(u"Killswitches",
            u"{\"ABTestingKillswitches\":{\"FTUE_3_5\":{\"DisableSandbox1\":true,\"DisableLaserTutorial\":false}}}");
    EXPECT_EQ(KillSwitches::GetFtueFlags(), 0x10);
    KillSwitches::UpdateFtueFlags();
    // The stored 16 is bit 4, and DisableSandbox1 adds bit 1: 16 + 2 = 18, or 0x12. A switch that
    // is false adds nothing.
    EXPECT_EQ(KillSwitches::GetFtueFlags(), 0x12);
    EXPECT_TRUE(KillSwitches::IsFtueFlagSet(1));
    EXPECT_FALSE(KillSwitches::IsFtueFlagSet(6));
    // The configuration drops the switch later: the device keeps it.
    AddJson(u"Killswitches", u"{\"ABTestingKillswitches\":{\"FTUE_3_5\":{\"ShowHowToPlayOnCoverFlow\":true}}}");
    KillSwitches::UpdateFtueFlags();
    // Bit 8 is added to the stored mask: 0x12 + 0x100 = 0x112, which is 274 in decimal. Bit 1
    // stays although the configuration no longer names it.
    EXPECT_EQ(KillSwitches::GetFtueFlags(), 0x112);
    EXPECT_TRUE(KillSwitches::IsFtueFlagSet(8));
    EXPECT_EQ(Std(KillSwitches::FormatFtueFlags()), "274");
    EXPECT_TRUE(KillSwitches::AnyFtueFlagSet());
    // 32 and -1 are not bit positions of a 32-bit mask and must answer false.
    EXPECT_FALSE(KillSwitches::IsFtueFlagSet(32));
    EXPECT_FALSE(KillSwitches::IsFtueFlagSet(-1));
    EXPECT_EQ(Std(KillSwitches::GetFtueFlagName(0)), "HideSkipButtonOnWelcomeScreen");
    EXPECT_EQ(Std(KillSwitches::GetFtueFlagName(8)), "ShowHowToPlayOnCoverFlow");
    EXPECT_EQ(Std(KillSwitches::GetFtueFlagName(9)), "");
}

TEST_F(LanguageGameTest, TestSwitchesNeedTheDeviceSettingToBeStored) {
    AddJson(u"DeviceSettings", u"{}");
    AddJson(u"Killswitches", u"{\"ABTestingKillswitches\":{\"FTUE_3_5\":{\"DisableSandbox2\":true}}}");
    KillSwitches::UpdateFtueFlags();
    // The device settings have no entry for the mask, so the switch that is on in the
    // configuration is not stored and the mask reads as 0.
    EXPECT_EQ(KillSwitches::GetFtueFlags(), 0);
    EXPECT_FALSE(KillSwitches::AnyFtueFlagSet());
    EXPECT_EQ(Std(KillSwitches::FormatFtueFlags()), "0");
    // Without the configuration the stored mask stays as it is.
    JsonSettingsStore::DestroyInstance();
    AddJson(u"DeviceSettings", u"{\"ABTestingKillswitches\":{\"FTUE_3_5\":256}}");
    KillSwitches::UpdateFtueFlags();
    EXPECT_EQ(KillSwitches::GetFtueFlags(), 256);
    EXPECT_EQ(Std(KillSwitches::FormatFtueFlags()), "256");
}

// Sends the navigation ids and checks the history and current screen.
class NavigationTest : public LanguageGameTest {
protected:
    // A screen is requested by sending its number as the message id, with no payload.
    void Go(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) GameServer()->MessageSend(static_cast<uint32_t>(id));
    }
    // Oldest entry first. The current screen is not part of the history.
    std::vector<int32_t> History() const {
        const auto& history = mNavigation->GetHistory();
        return std::vector<int32_t>(history.begin(), history.end());
    }
    NavigationManager* mNavigation = nullptr;
    void SetUp() override {
        // The base SetUp creates the game server, which must be there before the manager
        // subscribes to it.
        LanguageGameTest::SetUp();
        mNavigation = NavigationManager::GetInstance();
        mNavigation->Subscribe();
    }
    void TearDown() override {
        // Has to come before the base TearDown, which destroys both the manager and the server.
        mNavigation->Unsubscribe();
        LanguageGameTest::TearDown();
    }
};

TEST_F(NavigationTest, BackSendsThePreviousScreenAgain) {
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler screens('S', &log);
    GameServer()->AddHandler(&screens, 29);
    Go({21, 29, 72});
    EXPECT_EQ(History(), (std::vector<int32_t>{21, 29}));
    EXPECT_EQ(mNavigation->GetCurrent(), 72);
    // The first visit to 29 was recorded too, so the log is emptied to leave just what Back sends.
    log.clear();
    Go({NavigationManager::kMsgBack});
    EXPECT_EQ(mNavigation->GetCurrent(), 29);
    // 29 was taken off the history and became current. Sending it again did not add an entry.
    EXPECT_EQ(History(), (std::vector<int32_t>{21}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mId, 29u);
    GameServer()->RemoveHandlerFromAll(&screens);
}

TEST_F(NavigationTest, VisitingAnEarlierScreenCutsTheHistoryBeforeIt) {
    // Before the last id the current screen is 73 and the history is 21, 29, 72. Returning to 29
    // removes that entry and everything after it, and 73 is not added.
    Go({21, 29, 72, 73, 29});
    EXPECT_EQ(mNavigation->GetCurrent(), 29);
    EXPECT_EQ(History(), (std::vector<int32_t>{21}));
    Go({72, 29});  // the last entry is popped
    EXPECT_EQ(History(), (std::vector<int32_t>{21}));
    Go({29, 30, 12});  // the same screen again, and ids that are not remembered
    EXPECT_EQ(mNavigation->GetCurrent(), 29);
    EXPECT_EQ(History(), (std::vector<int32_t>{21}));
}

TEST_F(NavigationTest, GameScreensIgnoreNavigationUntilAReset) {
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler menu('M', &log);
    GameServer()->AddHandler(&menu, 21);
    // Message 11 makes the current screen 91, which is not the id that was sent, and empties the
    // history.
    Go({21, 29, 11});
    EXPECT_EQ(mNavigation->GetCurrent(), 91);
    EXPECT_TRUE(History().empty());
    Go({29, 72});
    EXPECT_EQ(mNavigation->GetCurrent(), 91);
    EXPECT_TRUE(History().empty());
    log.clear();
    Go({NavigationManager::kMsgBack});  // an empty history answers with the main menu
    EXPECT_EQ(mNavigation->GetCurrent(), 21);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mId, 21u);
    // 196 blocks navigation in the same way but is current under its own number, so the 72 after
    // it is ignored.
    Go({29, 196, 72});
    EXPECT_EQ(mNavigation->GetCurrent(), 196);
    // 353 gets through even from such a screen and leads to 91, as 11 does.
    Go({353});
    EXPECT_EQ(mNavigation->GetCurrent(), 91);
    GameServer()->RemoveHandlerFromAll(&menu);
}

TEST(TelemetryReasonTest, ReasonCodesHaveTheirEnglishNames) {
    struct Case {
        int32_t code;
        const char* name;
    };
    // The codes have gaps: 32 and 37 are empty although 31, 33 and 36 have names, so a name must
    // not be looked up by counting through the known ones.
    const Case cases[] = {{0, "Purchase Item"},   {6, "Purchasing with real money"}, {17, "Customer Service Message"},
                          {19, "Daily Challenge Reward"}, {31, "Skill"},        {32, ""},
                          {33, "Sink by Tournament Entry"}, {36, "Debugger"},    {37, ""},
                          {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(Std(GetTelemetryReasonName(c.code)), c.name) << c.code;
    // Code 18 is checked apart from the table, with the stats instance dropped first so that
    // nothing an earlier test left in it affects the answer.
    StatsManager::DestroyInstance();
    EXPECT_EQ(Std(GetTelemetryReasonName(18)), "NULL TOURNAMENT STATUS");
}

} // namespace
