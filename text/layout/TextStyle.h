#pragma once
// Everything the typesetter needs to lay out a run of text; copied whole, compared field by field.
#include <cstdint>

namespace Zazi::Text {

constexpr int kStyleFamilyCount = 4;
constexpr int kStyleNameCapacity = 32;

struct TextStyle {
    char16_t mFamilies[kStyleFamilyCount][kStyleNameCapacity] = {};
    float mSize = 12.0f;
    int32_t mStyle = 0;  // 0 normal, 1 oblique, 2 italic
    float mWeight = 400.0f;
    int32_t mVariant = 0;
    int32_t mPitch = 0;
    int32_t mSmooth = 0;
    int32_t mEffect = 0;
    float mEffectX = 1.0f;
    float mEffectY = 1.0f;
    char16_t mLanguageKey[kStyleNameCapacity] = {};
    // The application's text colour (ARGB), which the glyph meshes take.
    uint32_t mColor = 0xFFFFFFFFu;
    // The glyph effect's colours (see FontDescription).
    uint32_t mBodyColor = 0xFFFFFFFFu;
    uint32_t mOutlineColor = 0xFFFFFFFFu;
    uint32_t mSpareEffectColor = 0;
    int32_t mHAlign = 0;  // 0 line start, 1 centre, 2 line end, 3 justify, 4 as 0
    int32_t mVAlign = 0;  // 0 top, 1 centre, 2 bottom
    int32_t mWrapMode = 4;
    int32_t mPasswordMode = 0;
    float mStretch = 1.0f;
    float mLetterSpacing = 0.0f;
    float mLineHeight = 0.0f;  // 0 or less: ascent minus descent of the line
    // Values an application may keep with a style: the library copies and compares them and
    // reads none of them.
    static constexpr int kApplicationValueCount = 10;
    int32_t mApplicationValues[kApplicationValueCount] = {};
    float mApplicationNumber = 0.0f;

    // Copies at most 31 units of family into slot index (0-3) and terminates it.
    void SetFamily(int index, const char16_t* family);
    // The body colour is left out: it does not change the layout.
    bool operator==(const TextStyle& other) const;
    bool operator!=(const TextStyle& other) const { return !(*this == other); }
};

}  // namespace Zazi::Text
