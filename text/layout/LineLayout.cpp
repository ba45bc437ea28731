/*
 * Keeps the result of laying out text as arrays that run in step, one set indexed by character and
 * one by glyph, with two index maps joining them. Append merges another layout into this one and
 * shifts its map entries to their new positions, Offset moves a range of placed glyphs, and
 * GetSize and GetHeight turn pen positions and font extents into sizes. The visible width is
 * worked out on request and cached in the layout, which is why GetSize is not const.
 */
#include "text/layout/LineLayout.h"

#include <algorithm>
#include <cmath>

#include "text/service/TextLibrary.h"

namespace Zazi::Text {

// mAllocator is declared ahead of mFontSet, so the font set already gets the resolved allocator.
// The arrays are built with a name alone and receive theirs from SetAllocator.
LineLayout::LineLayout(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : GetLibraryAllocator()), mFontSet(mAllocator) {
    SetAllocator(mAllocator);
}

LineLayout::~LineLayout() {
    mGlyphToChar.Free();
    mCharToGlyph.Free();
    mGlyphLayout.Free();
    mGlyphInfo.Free();
    mGlyphIds.Free();
    mFontSet.Clear();
    mAnalysis.Free();
    mText.Free();
}

void LineLayout::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator ? allocator : GetLibraryAllocator();
    mText.SetAllocator(mAllocator);
    mAnalysis.SetAllocator(mAllocator);
    mFontSet.SetAllocator(mAllocator);
    mGlyphIds.SetAllocator(mAllocator);
    mGlyphInfo.SetAllocator(mAllocator);
    mGlyphLayout.SetAllocator(mAllocator);
    mCharToGlyph.SetAllocator(mAllocator);
    mGlyphToChar.SetAllocator(mAllocator);
}

void LineLayout::Clear() {
    mText.Clear();
    mAnalysis.Clear();
    mFontSet.Clear();
    mGlyphIds.Clear();
    mGlyphInfo.Clear();
    mGlyphLayout.Clear();
    mCharToGlyph.Clear();
    mGlyphToChar.Clear();
    mLineCount = mCharCount = mTrimmedCharCount = 0;
    mWidth = mVisibleWidth = mAscent = mDescent = 0.0f;
    mLineProduced = mLineStart = 0;
}

void LineLayout::Append(const LineLayout& other, uint32_t flags) {
    // Both bases are read before anything is appended. With 10 glyphs here, an entry 3 in the
    // other layout's mCharToGlyph becomes 13.
    const int32_t glyphBase = mGlyphIds.Size();
    const int32_t charBase = int32_t(mCharCount);
    mCharCount += other.mCharCount;
    mTrimmedCharCount = 0;
    mWidth = std::max(mWidth, other.mWidth);
    mVisibleWidth = std::max(mVisibleWidth, other.mVisibleWidth);
    mAscent = std::max(mAscent, other.mAscent);
    // Descent is negative below the baseline, so the deeper line has the smaller value.
    mDescent = std::min(mDescent, other.mDescent);
    mFontSet.Merge(other.mFontSet);
    if (flags & kAppendText)
        mText.Append(other.mText.Data(), other.mText.Size());
    if (flags & kAppendAnalysis)
        mAnalysis.Append(other.mAnalysis.Data(), other.mAnalysis.Size());
    if (flags & kAppendGlyphIds)
        mGlyphIds.Append(other.mGlyphIds.Data(), other.mGlyphIds.Size());
    if (flags & kAppendGlyphInfo)
        mGlyphInfo.Append(other.mGlyphInfo.Data(), other.mGlyphInfo.Size());
    if (flags & kAppendGlyphLayout)
        mGlyphLayout.Append(other.mGlyphLayout.Data(), other.mGlyphLayout.Size());
    // The index maps are taken over only together with text and glyph ids; otherwise their shifted
    // entries would point at characters or glyphs that were not copied.
    const uint32_t indexFlags = kAppendText | kAppendGlyphIds;
    if ((flags & (kAppendCharToGlyph | indexFlags)) == (kAppendCharToGlyph | indexFlags)) {
        for (int32_t g : other.mCharToGlyph)
            mCharToGlyph.PushBack(g + glyphBase);
    }
    if ((flags & (kAppendGlyphToChar | indexFlags)) == (kAppendGlyphToChar | indexFlags)) {
        for (int32_t c : other.mGlyphToChar)
            mGlyphToChar.PushBack(c + charBase);
    }
}

void LineLayout::Offset(float dx, float dy, int32_t firstGlyph, int32_t endGlyph) {
    // A shift of at most 0.1 on both axes is dropped; with dx 0.05 and dy 2 both are applied.
    if (std::fabs(dx) <= 0.1f && std::fabs(dy) <= 0.1f)
        return;
    endGlyph = std::min(endGlyph, mGlyphLayout.Size());
    for (int32_t i = std::max(firstGlyph, 0); i < endGlyph; ++i) {
        GlyphLayout& g = mGlyphLayout[i];
        g.mPenX += dx;
        g.mPenY += dy;
        g.mX1 += dx;
        g.mX2 += dx;
        g.mY1 += dy;
        g.mY2 += dy;
    }
}

// Rounds both extents outward: ascent 11.2 and descent -3.4 give 12 + 4 = 16.
float LineLayout::GetHeight() const { return std::ceil(mAscent) - std::floor(mDescent); }

void LineLayout::GetSize(int mode, float* width, float* height) {
    const int32_t glyphs = mGlyphLayout.Size();
    if (mode == kSizeVisible) {
        // Two zeros mean not measured yet, so a later call reuses the cached width until Clear
        // sets both back.
        if (mTrimmedCharCount == 0 && mVisibleWidth == 0.0f) {
            int32_t n = mText.Size();
            while (n > 0 && (mText[n - 1] == 0x0020 || mText[n - 1] == 0x3000 || mText[n - 1] == 0x00A0))
                --n;
            mTrimmedCharCount = uint32_t(n);
            // Character n is the first trimmed one, so its glyph index is an exclusive end; with
            // nothing trimmed the lookup falls back to the glyph count.
            const int32_t end = std::min(GetGlyphIndexForChar(n), glyphs);
            if (end > 0) {
                const GlyphLayout& last = mGlyphLayout[end - 1];
                const float right = last.mAdvance > 0.0f ? last.mPenX + last.mAdvance : last.mPenX;
                mVisibleWidth = right - mGlyphLayout[0].mPenX;
            }
        }
        if (width)
            *width = mVisibleWidth;
    } else if (width) {
        *width = mWidth;
    }
    // The distance from first to last baseline plus one rounded line height: baselines 20 apart
    // with ascent 11.2 and descent -3.4 give 36.
    if (height) {
        *height = glyphs == 0 ? 0.0f
                              : std::fabs(mGlyphLayout[0].mPenY - mGlyphLayout[glyphs - 1].mPenY) +
                                    std::ceil(mAscent) - std::floor(mDescent);
    }
}

// An index out of range gives the character count, one past the last, which can serve as an
// exclusive end.
int32_t LineLayout::GetCharIndexForGlyph(int32_t glyph) const {
    return glyph >= 0 && glyph < mGlyphToChar.Size() ? mGlyphToChar[glyph] : int32_t(mCharCount);
}

int32_t LineLayout::GetGlyphIndexForChar(int32_t character) const {
    return character >= 0 && character < mCharToGlyph.Size() ? mCharToGlyph[character] : mGlyphIds.Size();
}

}  // namespace Zazi::Text
