#pragma once
// The player's language and the device's screen class as file names and codes: which language
// to start in, each shipped language's string table, applying a change of language, the
// compact language index and two-letter code the text overrides use, the languages with
// legal pages, the UI font per language and the mesh database per screen class.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

constexpr int32_t kLanguageSpanish = 0;
constexpr int32_t kLanguageEnglish = 1;
constexpr int32_t kLanguageGerman = 2;
constexpr int32_t kLanguageFrench = 3;
constexpr int32_t kLanguageItalian = 4;
constexpr int32_t kLanguageDutch = 5;
constexpr int32_t kLanguageBrazilian = 9;
constexpr int32_t kLanguageKorean = 12;
constexpr int32_t kLanguageRussian = 16;
constexpr int32_t kLanguageChinese = 20;
constexpr int32_t kLanguageJapanese = 23;
constexpr int32_t kLanguageColombian = 27;

// The device locale ("en-US", "pt", "zh-Hans", ...) as a shipped language; English for anything
// the game does not ship.
void LanguageFromLocale(const kelvstl::string& locale, int32_t& language, kelvstl::string16& stringTable);
// Whether the language's texts are in the loaded packages (English always is): the languages
// the game offers and may start in.
bool IsLanguageOffered(int32_t language);
// Empty for a language the game does not ship.
kelvstl::string16 GetStringTableFileName(const int32_t& language);
// Saves the language in the device settings, loads its string table and the string enums,
// rebuilds the text styles, and tells the social platform.
void SetGameLanguage(int32_t language);
// At start: the device's language on the first launch (null: DeviceInfo's), the saved one
// afterwards. A saved language that is missing, or names no shipped language, gives English, and
// so does a language whose texts are not in the packages.
void InitGameLanguage(const char* deviceLanguage = nullptr);
// The index (0 to 11) of the string manager's current language; -1 without one.
int32_t GetCurrentLanguageIndex();
kelvstl::string16 GetLanguageCodeForIndex(int32_t index);
bool IsLegalLanguageCode(const kelvstl::string& code);
kelvstl::string GetUiFontFileName();
kelvstl::string16 GetMeshesFileName();

} // namespace Zazi::RivoriApp
