/*
 * Turns the current language into a set of text styles: the language picks the font family through
 * the string manager and a size column through ColumnOf, and each style is then registered under
 * its fixed name. Each language change passes through ApplyLanguage, which stores the language
 * before BuildStyles reads it. LoadFonts is separate and only opens the font files.
 */
#include "board/FervoFontManager.h"

#include "app/AppUtilities.h"
#include "app/RuntimeFeatureSet.h"
#include "board/GameFontAliases.h"
#include "data/strings/FontInfo.h"
#include "data/strings/StringManager.h"
#include "runtime/ConvertToUtf8.h"
#include "text/layout/TextStyle.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

namespace Aliases = GameFontAliases;

// The values index mSizes, so their order must match the three numbers of each row below.
enum SizeColumn { kEastAsian = 0, kRussianColumn = 1, kOtherLanguages = 2 };

struct StandardStyle {
    const char16_t* mName;
    float mSizes[3];
};

constexpr StandardStyle kStandardStyles[FervoFontManager::kStandardStyleCount] = {
    {u"styleDebug", {6.0f, 6.0f, 6.0f}},
    {u"style1_SemiBold53", {18.0f, 20.0f, 20.0f}},
    {u"style2_SemiBold31", {10.0f, 10.0f, 11.5f}},
    {u"style3_Bold38", {10.0f, 14.3f, 14.3f}},
    {u"style4_SemiBold27", {8.25f, 9.25f, 10.0f}},
    {u"style5_SemiBold22", {8.25f, 8.25f, 8.25f}},
    {u"style6_SemiBold45", {17.0f, 17.0f, 17.0f}},
    {u"style7_SemiBold19", {6.25f, 7.25f, 7.25f}},
};

SizeColumn ColumnOf(int32_t language) {
    switch (language) {
    case FervoFontManager::kKorean:
    case FervoFontManager::kSimplifiedChinese:
    case FervoFontManager::kJapanese: return kEastAsian;
    case FervoFontManager::kRussian: return kRussianColumn;
    default: return kOtherLanguages;
    }
}

// Cuts a long name to leave room for the terminator and zeroes the rest of the field. A null name
// gives an empty one.
void CopyName(char16_t (&out)[Text::kStyleNameCapacity], const char16_t* name) {
    int i = 0;
    for (; name && name[i] && i < Text::kStyleNameCapacity - 1; ++i) out[i] = name[i];
    for (; i < Text::kStyleNameCapacity; ++i) out[i] = 0;
}

} // namespace

void FervoFontManager::SetLanguage(const int32_t& language) {
    mLanguage = language;
    ApplyLanguage(language);
}

void FervoFontManager::ApplyLanguage(const int32_t& language) {
    mLanguage = language;
    BuildStyles();
}

void FervoFontManager::BuildStyles() {
    // The old styles go first, so that a language change replaces them instead of adding eight
    // more.
    RemoveCustomStyles();
    for (int32_t i = 0; i < kStandardStyleCount; ++i) CreateStyle(i);
}

// Overwrites the stored language with English, so a language chosen earlier has to be set again
// afterwards.
void FervoFontManager::InitStyles() { ApplyLanguage(kEnglish); }

void FervoFontManager::LoadFonts() {
    kelvstl::string root;
    StdC::ConvertToUtf8(root, GetAssetRootPath().c_str());
    const Aliases::FreeFont* registered[Aliases::kGameFontCount] = {};
    int32_t registeredCount = 0;
    for (const Aliases::GameFont& font : Aliases::kGameFonts) {
        bool seen = false;
        // Several game families can share one free face; comparing the face pointers opens its
        // file once.
        for (int32_t i = 0; i < registeredCount; ++i) seen |= registered[i] == font.mFace;
        if (seen) continue;
        registered[registeredCount++] = font.mFace;
        kelvstl::string path = root;
        // Nothing is put between the root and the folder, so the root path must end with a
        // separator.
        path += "Fonts/";
        path += font.mFace->mFileName;
        GetTextService().OpenAssetStream(path.c_str());
    }
}

void FervoFontManager::CreateStyle(int32_t index) {
    if (index < 0 || index >= kStandardStyleCount) return;
    const StringPackager::FontInfo* info =
        StringPackager::StringManager::GetFontInfo(static_cast<uint32_t>(mLanguage < 0 ? 0 : mLanguage));
    const StandardStyle& standard = kStandardStyles[index];
    // For example, index 2 is 10 units in Japanese and 11.5 in English, before the UI scale. The
    // colour -1 becomes 0xFFFFFFFF, with every bit set.
    AddNamedStyle(info->mFontFamilyName, kelvstl::string16(standard.mName), standard.mSizes[ColumnOf(mLanguage)], -1);
}

uint32_t FervoFontManager::AddNamedStyle(const kelvstl::string16& family, const kelvstl::string16& name, float size,
                                         int32_t colour) {
    Text::TextStyle style;
    style.SetFamily(0, family.c_str());
    // The game's faces are not shipped: the free face that stands for the family comes next,
    // then the other free face for the characters it lacks.
    if (const Aliases::GameFont* alias = Aliases::FindGameFamily(family.c_str())) {
        // Slot 0 keeps the game's own family in front; a family without an alias has no further
        // slots filled here.
        style.SetFamily(1, alias->mFace->mFamily);
        style.SetFamily(2, alias->mFallback->mFamily);
    }
    // The style's own name rides in its one 16-bit name field besides the families.
    CopyName(style.mLanguageKey, name.c_str());
    // The scale is read once, here, so a later change of it reaches only styles built afterwards.
    style.mSize = size * RuntimeFeatureSet::GetInstance()->mUiScale;
    style.mColor = static_cast<uint32_t>(colour);
    style.mSmooth = 1;
    return AddStyle(style);
}

} // namespace Zazi::RivoriApp
