/*
 * Fills the family slots of a style and compares styles by content, which lets the style manager
 * find equal ones.
 */
#include "text/layout/TextStyle.h"

namespace Zazi::Text {

namespace {

// Units behind the first terminator do not count; a name that fills all 32 units without one is
// compared in full.
bool NamesEqual(const char16_t* a, const char16_t* b) {
    for (int i = 0; i < kStyleNameCapacity; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

}  // namespace

void TextStyle::SetFamily(int index, const char16_t* family) {
    if (index < 0 || index >= kStyleFamilyCount)
        return;
    char16_t* dst = mFamilies[index];
    int i = 0;
    // A null family ends the loop at once, which leaves the slot empty.
    for (; family && family[i] && i < kStyleNameCapacity - 1; ++i)
        dst[i] = family[i];
    // Clears the rest of the slot, which also terminates a name cut at 31 units.
    for (; i < kStyleNameCapacity; ++i)
        dst[i] = 0;
}

bool TextStyle::operator==(const TextStyle& o) const {
    for (int f = 0; f < kStyleFamilyCount; ++f)
        if (!NamesEqual(mFamilies[f], o.mFamilies[f]))
            return false;
    if (!NamesEqual(mLanguageKey, o.mLanguageKey))
        return false;
    for (int i = 0; i < kApplicationValueCount; ++i)
        if (mApplicationValues[i] != o.mApplicationValues[i])
            return false;
    // Floats are compared exactly, so sizes 12.0 and 12.01 make different styles.
    return mSize == o.mSize && mStyle == o.mStyle && mWeight == o.mWeight &&
           mVariant == o.mVariant && mPitch == o.mPitch && mSmooth == o.mSmooth &&
           mEffect == o.mEffect && mEffectX == o.mEffectX && mEffectY == o.mEffectY &&
           mColor == o.mColor && mOutlineColor == o.mOutlineColor &&
           mSpareEffectColor == o.mSpareEffectColor && mHAlign == o.mHAlign && mVAlign == o.mVAlign &&
           mWrapMode == o.mWrapMode && mPasswordMode == o.mPasswordMode &&
           mStretch == o.mStretch && mLetterSpacing == o.mLetterSpacing &&
           mApplicationNumber == o.mApplicationNumber && mLineHeight == o.mLineHeight;
}

}  // namespace Zazi::Text
