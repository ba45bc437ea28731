/*
 * Maps a language id to its files and codes through one constant table, and picks the id to start
 * in. InitGameLanguage takes the id from the device locale or from the saved setting, replaces it
 * by English when its texts are not loaded, and hands it to SetGameLanguage. The queries for index
 * and font keep no state here: they ask the string manager for its current language each time, so
 * they follow a change at once. The resource manager and its string packages must be up before
 * InitGameLanguage, or every start ends in English.
 */
#include "app/LanguageConfig.h"

#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "services/social/OrbixIpspInterface.h"

#include <cstring>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kDefaultUiFont = "TradeGothicNextLTPro-Rg.ttf";

// One row per language. mId is the sparse id used by the settings and the string manager, while
// mIndex is a dense number from 0 to 11 that must stay unique, because GetLanguageCodeForIndex
// returns the first row that has it. Russian, for example, has id 16, index 5 and code "ru". Codes
// may repeat: Spanish and Colombian share "es".
struct ShippedLanguage {
    int32_t mId;
    const char16_t* mStringTable;
    const char16_t* mCode;
    int32_t mIndex;
    const char* mUiFont;
};

constexpr ShippedLanguage kShippedLanguages[] = {
    {kLanguageSpanish, u"StringDefines_SPA_ES.str", u"es", 2, kDefaultUiFont},
    {kLanguageEnglish, u"StringDefines_ENG_US.str", u"en", 0, kDefaultUiFont},
    {kLanguageGerman, u"StringDefines_GER_DE.str", u"de", 4, kDefaultUiFont},
    {kLanguageFrench, u"StringDefines_FRE_FR.str", u"fr", 1, kDefaultUiFont},
    {kLanguageItalian, u"StringDefines_ITA_IT.str", u"it", 3, kDefaultUiFont},
    {kLanguageDutch, u"StringDefines_Dutch.str", u"nl", 7, kDefaultUiFont},
    {kLanguageBrazilian, u"StringDefines_Brazilian.str", u"pt", 6, kDefaultUiFont},
    {kLanguageKorean, u"StringDefines_Korean.str", u"ko", 10, "HangulGothicMT_C.ttf"},
    {kLanguageRussian, u"StringDefines_Russian.str", u"ru", 5, "HandsetCond.ttf"},
    {kLanguageChinese, u"StringDefines_Simplified Chinese.str", u"zh", 11, "MYingHeiBold18030C.ttf"},
    {kLanguageJapanese, u"StringDefines_Japanese.str", u"ja", 9, "HeiseiKakuGothW5_213_C.ttf"},
    {kLanguageColombian, u"StringDefines_Colombian Spanish.str", u"es", 8, kDefaultUiFont},
};

// Chinese is missing from the rules because LanguageFromLocale and IsLegalLanguageCode each accept
// a different set of its spellings. No rule leads to Colombian either: "es-CO" gives Spanish.
struct LocaleRule {
    const char* mCode;
    int32_t mLanguage;
};

// In the order they are tried; also the codes that have legal pages.
constexpr LocaleRule kLocaleRules[] = {
    {"en", kLanguageEnglish}, {"fr", kLanguageFrench},    {"es", kLanguageSpanish},  {"it", kLanguageItalian},
    {"de", kLanguageGerman},  {"ru", kLanguageRussian},   {"pt", kLanguageBrazilian}, {"nl", kLanguageDutch},
    {"ja", kLanguageJapanese}, {"ko", kLanguageKorean},
};

// Indexed by the screen class, so the order matters.
constexpr const char16_t* kMeshDatabases[] = {u"meshesSize100.db", u"meshesSize150.db", u"meshesSize170.db",
                                              u"meshesSize200.db", u"meshesSize425.db"};

constexpr const char16_t* kFirstLaunchKey = u"DeviceSettings.IsFirstLaunch";
constexpr const char16_t* kLanguageKey = u"DeviceSettings.Language";

// Null for an id without a row; callers rely on this to reject -1 and foreign ids.
const ShippedLanguage* FindShipped(int32_t language) {
    for (const ShippedLanguage& entry : kShippedLanguages) {
        if (entry.mId == language) return &entry;
    }
    return nullptr;
}

// The locale is the code itself or the code followed by "-" and a region or script.
bool NamesCode(const kelvstl::string& locale, const char* code) {
    // The character after the code must be the hyphen, so "pt-BR" matches "pt" but "est" does not
    // match "es". The size test comes first and keeps the index within the string.
    const size_t length = std::strlen(code);
    if (locale.compare(0, kelvstl::string::npos, code) == 0) return true;
    return locale.size() > length && locale.compare(0, length, code) == 0 && locale[length] == '-';
}

int32_t CurrentLanguageId() {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    // The missing language is -1 and not 0, since 0 is Spanish.
    if (!strings) return -1;
    const uint32_t id = strings->GetLanguage();
    return id == StringPackager::kNoLanguage ? -1 : static_cast<int32_t>(id);
}

// A language whose texts did not ship would show English throughout, so the game never starts
// in one.
int32_t OfferedOrEnglish(int32_t language) { return IsLanguageOffered(language) ? language : kLanguageEnglish; }

} // namespace

bool IsLanguageOffered(int32_t language) {
    // English names every id: it is what every other language falls back to.
    if (language == kLanguageEnglish) return true;
    const ShippedLanguage* shipped = FindShipped(language);
    // The table counts as present when its name parses to a resource key and some loaded database
    // holds that key. Without a manager nothing can be looked up, so only English is offered.
    ResourceMan::Manager* manager = ResourceMan::GetManager();
    if (!shipped || !manager) return false;
    ResourceMan::ResourceKey key;
    return manager->ParseKey(&key, shipped->mStringTable, StringPackager::kStringTableType, StringPackager::kStringGroup) &&
           manager->FindDatabase(key) != nullptr;
}

void LanguageFromLocale(const kelvstl::string& locale, int32_t& language, kelvstl::string16& stringTable) {
    // Set first, so that a locale that is too short or matches nothing still leaves a valid
    // language.
    language = kLanguageEnglish;
    if (locale.size() >= 2) {
        bool matched = false;
        for (const LocaleRule& rule : kLocaleRules) {
            if (NamesCode(locale, rule.mCode)) {
                language = rule.mLanguage;
                matched = true;
                break;
            }
        }
        // Any "zh-" locale counts as Chinese, so "zh-TW" gets the same table as "zh-Hans".
        if (!matched && (locale == "zh" || locale == "zh-s" || locale == "zh-Hans" || locale.compare(0, 3, "zh-") == 0))
            language = kLanguageChinese;
    }
    stringTable = GetStringTableFileName(language);
}

kelvstl::string16 GetStringTableFileName(const int32_t& language) {
    const ShippedLanguage* shipped = FindShipped(language);
    return shipped ? kelvstl::string16(shipped->mStringTable) : kelvstl::string16();
}

// Does not check the id. Callers pass one whose texts are loaded, as InitGameLanguage does through
// OfferedOrEnglish.
void SetGameLanguage(int32_t language) {
    // The player record stores the language, loads its string tables and calls the
    // application's language hook, which gives the font manager the language.
    UserProfile::GetInstance()->SetLanguage(&language);
    IPSP::OrbixIpspInterface::GetInstance()->SetLanguage(language);
}

void InitGameLanguage(const char* deviceLanguage) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Starts as true, so that settings without the flag count as a first launch.
    bool firstLaunch = true;
    store->TryGetBool(kFirstLaunchKey, firstLaunch);
    int32_t language = kLanguageEnglish;
    if (firstLaunch) {
        // Cleared at once, so that the next start takes the saved language and a later change of
        // the device locale no longer matters.
        store->SetBool(kFirstLaunchKey, false);
        kelvstl::string16 table;
        if (!deviceLanguage) deviceLanguage = DeviceInfo::GetDeviceLanguage();
        // A device language that is still null becomes an empty locale, which gives English. The
        // table name is not needed here, because the player record loads the tables itself.
        LanguageFromLocale(kelvstl::string(deviceLanguage ? deviceLanguage : ""), language, table);
        language = OfferedOrEnglish(language);
    } else {
        int32_t saved = kLanguageEnglish;
        // A lost or foreign setting must not land on language 0 (Spanish) or on a language
        // without a string table.
        if (store->ReadField(kLanguageKey, INT32_MIN, INT32_MAX, saved) && FindShipped(saved)) language = OfferedOrEnglish(saved);
    }
    SetGameLanguage(language);
}

int32_t GetCurrentLanguageIndex() {
    const ShippedLanguage* shipped = FindShipped(CurrentLanguageId());
    return shipped ? shipped->mIndex : -1;
}

// Index 2 and index 8 both give "es", so the two Spanish variants share their override texts. An
// unknown index, such as the -1 of GetCurrentLanguageIndex, gives an empty code.
kelvstl::string16 GetLanguageCodeForIndex(int32_t index) {
    for (const ShippedLanguage& entry : kShippedLanguages) {
        if (entry.mIndex == index) return entry.mCode;
    }
    return kelvstl::string16();
}

// Compares whole codes: "en" is accepted, "en-US" is not, and neither is a bare "zh".
bool IsLegalLanguageCode(const kelvstl::string& code) {
    if (code == "zh-s" || code == "zh-Hans") return true;
    for (const LocaleRule& rule : kLocaleRules) {
        if (code == rule.mCode) return true;
    }
    return false;
}

kelvstl::string GetUiFontFileName() {
    // With no current language the default font is used, so the result is never empty.
    const ShippedLanguage* shipped = FindShipped(CurrentLanguageId());
    return shipped ? shipped->mUiFont : kDefaultUiFont;
}

kelvstl::string16 GetMeshesFileName() {
    const int32_t screenClass = RuntimeFeatureSet::GetInstance()->mScreenClass;
    // Classes 0 to 4 have a database, class 3 for example meshesSize200.db; a class outside that
    // range gets the first one.
    if (screenClass < 0 || screenClass >= static_cast<int32_t>(std::size(kMeshDatabases))) return kMeshDatabases[0];
    return kMeshDatabases[screenClass];
}

} // namespace Zazi::RivoriApp
