#pragma once
// The five font files and families the game names are commercial faces we do not ship. Each is
// reached through this table instead: a free face from a Debian package that covers the same
// scripts, which the asset generator copies into the asset folder with its licence. A style
// names the game's family first and the free family after it, then the other free family, so
// the face a text gets never depends on the font server's best-match guess.
// Plain data without includes: the generator uses it as well as the game.

namespace Zazi::RivoriApp::GameFontAliases {

struct FreeFont {
    // As copied into "Fonts/" of the asset root.
    const char* mFileName;
    const char16_t* mFamily;
    // Where the Debian package puts the face and its licence.
    const char* mPackagePath;
    const char* mPackageLicencePath;
    // The licence's name beside the copied face.
    const char* mLicenceFileName;
};

// Latin, Greek and Cyrillic.
inline constexpr FreeFont kSans = {
    "DejaVuSans.ttf", u"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/doc/fonts-dejavu-core/copyright", "DejaVuSans.LICENSE"};
// Chinese, Japanese and Korean (with Latin of its own). WenQuanYi Micro Hei, named as the text
// library names a face: by its first Microsoft family record, here the traditional-Chinese one.
inline constexpr FreeFont kCjkSans = {
    "wqy-microhei.ttc", u"\u6587\u6CC9\u9A5B\u5FAE\u7C73\u9ED1", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/doc/fonts-wqy-microhei/copyright", "wqy-microhei.LICENSE"};

inline constexpr const FreeFont* kFreeFonts[] = {&kSans, &kCjkSans};
inline constexpr int kFreeFontCount = 2;

struct GameFont {
    const char* mGameFileName;
    const char16_t* mGameFamily;
    const FreeFont* mFace;
    // Tried for characters the face lacks.
    const FreeFont* mFallback;
};

// In the game's registration order.
inline constexpr GameFont kGameFonts[] = {
    {"TradeGothicNextLTPro-Rg.ttf", u"Trade Gothic Next LT Pro", &kSans, &kCjkSans},
    {"MYingHeiBold18030C.ttf", u"MYingHeiGB18030C-Bold", &kCjkSans, &kSans},
    {"HeiseiKakuGothW5_213_C.ttf", u"HeiseiKakuGothW5_JIS0213C", &kCjkSans, &kSans},
    {"HandsetCond.ttf", u"Handset Condensed", &kSans, &kCjkSans},
    {"HangulGothicMT_C.ttf", u"HangulGothicMTC-Medium", &kCjkSans, &kSans},
};
inline constexpr int kGameFontCount = 5;

// The entry of a game family (compared exactly); null for a family the game does not name.
constexpr const GameFont* FindGameFamily(const char16_t* family) {
    if (!family) return nullptr;
    for (const GameFont& font : kGameFonts) {
        const char16_t* a = font.mGameFamily;
        const char16_t* b = family;
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) return &font;
    }
    return nullptr;
}

} // namespace Zazi::RivoriApp::GameFontAliases
