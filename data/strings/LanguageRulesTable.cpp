// Made by tools/language-rules/generate.cpp from the installed ICU data (72.1); do not edit.
#include "data/strings/LanguageRules.h"

namespace Zazi::StringPackager {

const LanguageRules kLanguageRules[] = {
    // SPA_ES (es)
    {0, "es",
     "many: e  in 0..0 and i  not in 0..0 and i mod 1000000 in 0..0 and v  in 0..0 or e  not in 0..5; one: n  in 1..1; other: ",
     "other: ",
     {{nullptr, "%dd", nullptr, nullptr, "%dd", "%dd"},
      {nullptr, "%dh", nullptr, nullptr, "%dh", "%dh"},
      {nullptr, "%dmin", nullptr, nullptr, "%dmin", "%dmin"},
      {nullptr, "%ds", nullptr, nullptr, "%ds", "%ds"}},
     " "},
    // ENG_US (en)
    {1, "en",
     "one: i  in 1..1 and v  in 0..0; other: ",
     "few: n mod 10 in 3..3 and n mod 100 not in 13..13; one: n mod 10 in 1..1 and n mod 100 not in 11..11; two: n mod 10 in 2..2 and n mod 100 not in 12..12; other: ",
     {{nullptr, "%dd", nullptr, nullptr, nullptr, "%dd"},
      {nullptr, "%dh", nullptr, nullptr, nullptr, "%dh"},
      {nullptr, "%dm", nullptr, nullptr, nullptr, "%dm"},
      {nullptr, "%ds", nullptr, nullptr, nullptr, "%ds"}},
     " "},
    // GER_DE (de)
    {2, "de",
     "one: i  in 1..1 and v  in 0..0; other: ",
     "other: ",
     {{nullptr, "%d T", nullptr, nullptr, nullptr, "%d T"},
      {nullptr, "%d Std.", nullptr, nullptr, nullptr, "%d Std."},
      {nullptr, "%d Min.", nullptr, nullptr, nullptr, "%d Min."},
      {nullptr, "%d Sek.", nullptr, nullptr, nullptr, "%d Sek."}},
     ", "},
    // FRE_FR (fr)
    {3, "fr",
     "many: e  in 0..0 and i  not in 0..0 and i mod 1000000 in 0..0 and v  in 0..0 or e  not in 0..5; one: i  in 0..0, 1..1; other: ",
     "one: n  in 1..1; other: ",
     {{nullptr, "%dj", nullptr, nullptr, "%dj", "%dj"},
      {nullptr, "%dh", nullptr, nullptr, "%dh", "%dh"},
      {nullptr, "%dmin", nullptr, nullptr, "%dmin", "%dmin"},
      {nullptr, "%ds", nullptr, nullptr, "%ds", "%ds"}},
     " "},
    // ITA_IT (it)
    {4, "it",
     "many: e  in 0..0 and i  not in 0..0 and i mod 1000000 in 0..0 and v  in 0..0 or e  not in 0..5; one: i  in 1..1 and v  in 0..0; other: ",
     "many: n  in 11..11, 8..8, 80..80, 800..800; other: ",
     {{nullptr, "%dg", nullptr, nullptr, "%dgg", "%dgg"},
      {nullptr, "%dh", nullptr, nullptr, "%dh", "%dh"},
      {nullptr, "%dmin", nullptr, nullptr, "%dmin", "%dmin"},
      {nullptr, "%ds", nullptr, nullptr, "%ds", "%ds"}},
     " "},
    // Dutch (nl)
    {5, "nl",
     "one: i  in 1..1 and v  in 0..0; other: ",
     "other: ",
     {{nullptr, "%d d", nullptr, nullptr, nullptr, "%d d"},
      {nullptr, "%d u", nullptr, nullptr, nullptr, "%d u"},
      {nullptr, "%d m", nullptr, nullptr, nullptr, "%d m"},
      {nullptr, "%d s", nullptr, nullptr, nullptr, "%d s"}},
     ", "},
    // Brazilian (pt_BR)
    {9, "pt_BR",
     "many: e  in 0..0 and i  not in 0..0 and i mod 1000000 in 0..0 and v  in 0..0 or e  not in 0..5; one: i  in 0..1; other: ",
     "other: ",
     {{nullptr, "%d dia", nullptr, nullptr, "%d dias", "%d dias"},
      {nullptr, "%d h", nullptr, nullptr, "%d h", "%d h"},
      {nullptr, "%d min", nullptr, nullptr, "%d min", "%d min"},
      {nullptr, "%d s", nullptr, nullptr, "%d s", "%d s"}},
     " "},
    // Korean (ko)
    {12, "ko",
     "other: ",
     "other: ",
     {{nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xEC\x9D\xBC"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xEC\x8B\x9C\xEA\xB0\x84"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xEB\xB6\x84"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xEC\xB4\x88"}},
     " "},
    // Russian (ru)
    {16, "ru",
     "few: v  in 0..0 and i mod 10 in 2..4 and i mod 100 not in 12..14; many: v  in 0..0 and i mod 10 in 0..0 or v  in 0..0 and i mod 10 in 5..9 or v  in 0..0 and i mod 100 in 11..14; one: v  in 0..0 and i mod 10 in 1..1 and i mod 100 not in 11..11; other: ",
     "other: ",
     {{nullptr, "%d \xD0\xB4.", nullptr, "%d \xD0\xB4.", "%d \xD0\xB4.", nullptr},
      {nullptr, "%d \xD1\x87", nullptr, "%d \xD1\x87", "%d \xD1\x87", nullptr},
      {nullptr, "%d \xD0\xBC\xD0\xB8\xD0\xBD", nullptr, "%d \xD0\xBC\xD0\xB8\xD0\xBD", "%d \xD0\xBC\xD0\xB8\xD0\xBD", nullptr},
      {nullptr, "%d \xD1\x81", nullptr, "%d \xD1\x81", "%d \xD1\x81", nullptr}},
     " "},
    // Simplified Chinese (zh_Hans)
    {20, "zh_Hans",
     "other: ",
     "other: ",
     {{nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xE5\xA4\xA9"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xE5\xB0\x8F\xE6\x97\xB6"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xE5\x88\x86\xE9\x92\x9F"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d\xE7\xA7\x92"}},
     ""},
    // Japanese (ja)
    {23, "ja",
     "other: ",
     "other: ",
     {{nullptr, nullptr, nullptr, nullptr, nullptr, "%d \xE6\x97\xA5"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d \xE6\x99\x82\xE9\x96\x93"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d \xE5\x88\x86"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "%d \xE7\xA7\x92"}},
     " "},
};

const size_t kLanguageRulesCount = sizeof(kLanguageRules) / sizeof(kLanguageRules[0]);

} // namespace Zazi::StringPackager
