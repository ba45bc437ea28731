#include "data/strings/FontInfo.h"

namespace Zazi::StringPackager {

namespace {

// Most languages share the Latin font; Korean, Russian (and the language that borrows its
// font), the two Chinese ids and Japanese need their own glyph sets.
constexpr const char16_t* kLatinFile = u"TradeGothicNextLTPro-Rg.ttf";
constexpr const char16_t* kLatinFamily = u"Trade Gothic Next LT Pro";
constexpr const char16_t* kKoreanFile = u"HangulGothicMT_C.ttf";
constexpr const char16_t* kKoreanFamily = u"HangulGothicMTC-Medium";
constexpr const char16_t* kCyrillicFile = u"HandsetCond.ttf";
constexpr const char16_t* kCyrillicFamily = u"Handset Condensed";
constexpr const char16_t* kChineseFile = u"MYingHeiBold18030C.ttf";
constexpr const char16_t* kChineseFamily = u"MYingHeiGB18030C-Bold";
constexpr const char16_t* kJapaneseFile = u"HeiseiKakuGothW5_213_C.ttf";
constexpr const char16_t* kJapaneseFamily = u"HeiseiKakuGothW5_JIS0213C";

FontInfo MakeEntry(uint32_t id) {
    switch (id) {
    case 12:
        return FontInfo{id, kKoreanFile, kKoreanFamily};
    case 16:
    case 28:
        return FontInfo{id, kCyrillicFile, kCyrillicFamily};
    case 20:
    case 21:
        return FontInfo{id, kChineseFile, kChineseFamily};
    case 23:
        return FontInfo{id, kJapaneseFile, kJapaneseFamily};
    default:
        return FontInfo{id, kLatinFile, kLatinFamily};
    }
}

// Built during static initialisation, destroyed at exit in reverse order.
FontInfo sFontTable[kLanguageCount] = {
    MakeEntry(0),  MakeEntry(1),  MakeEntry(2),  MakeEntry(3),  MakeEntry(4),  MakeEntry(5),  MakeEntry(6),
    MakeEntry(7),  MakeEntry(8),  MakeEntry(9),  MakeEntry(10), MakeEntry(11), MakeEntry(12), MakeEntry(13),
    MakeEntry(14), MakeEntry(15), MakeEntry(16), MakeEntry(17), MakeEntry(18), MakeEntry(19), MakeEntry(20),
    MakeEntry(21), MakeEntry(22), MakeEntry(23), MakeEntry(24), MakeEntry(25), MakeEntry(26), MakeEntry(27),
    MakeEntry(28), MakeEntry(29), MakeEntry(30),
};

} // namespace

const FontInfo& GetFontTableEntry(uint32_t languageId) { return sFontTable[languageId]; }

} // namespace Zazi::StringPackager
