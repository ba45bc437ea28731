#pragma once
// One or more laid-out lines: the characters, what was found out about them, and the
// positioned glyphs they became.
#include <cstdint>

#include "text/layout/CharAnalysis.h"
#include "text/layout/FontSet.h"
#include "text/layout/LayoutArray.h"

namespace Zazi::Text {

using GlyphId = uint16_t;

// Five bytes per glyph. The 24-bit word, from the least significant bit: 5 reserved bits,
// object glyph (1), index within the cluster (3), glyphs in the cluster (3), ligature (1),
// characters in the cluster (3), right-to-left (1), 7 reserved bits. Then the feature
// exclusion set and the glyph class of the font's glyph definition table.
struct GlyphInfo {
    uint8_t mBits[3] = {};
    uint8_t mFeatureExclusions = 0;
    uint8_t mGlyphClass = 0;

    uint32_t Word() const { return uint32_t(mBits[0]) | uint32_t(mBits[1]) << 8 | uint32_t(mBits[2]) << 16; }
    void SetWord(uint32_t w) {
        mBits[0] = uint8_t(w);
        mBits[1] = uint8_t(w >> 8);
        mBits[2] = uint8_t(w >> 16);
    }
    uint32_t Field(int shift, int bits) const { return (Word() >> shift) & ((1u << bits) - 1u); }
    void SetField(int shift, int bits, uint32_t v) {
        const uint32_t mask = ((1u << bits) - 1u) << shift;
        SetWord((Word() & ~mask) | ((v << shift) & mask));
    }

    bool IsObject() const { return Field(5, 1); }
    void SetObject(bool b) { SetField(5, 1, b); }
    int GetIndexInCluster() const { return int(Field(6, 3)); }
    void SetIndexInCluster(int v) { SetField(6, 3, uint32_t(v)); }
    int GetGlyphsInCluster() const { return int(Field(9, 3)); }
    void SetGlyphsInCluster(int v) { SetField(9, 3, uint32_t(v)); }
    bool IsLigature() const { return Field(12, 1); }
    void SetLigature(bool b) { SetField(12, 1, b); }
    int GetCharsInCluster() const { return int(Field(13, 3)); }
    void SetCharsInCluster(int v) { SetField(13, 3, uint32_t(v)); }
    bool IsRightToLeft() const { return Field(16, 1); }
    void SetRightToLeft(bool b) { SetField(16, 1, b); }
};
static_assert(sizeof(GlyphInfo) == 5);

// x1/y1 one corner of the glyph box, x2/y2 the opposite one.
struct GlyphLayout {
    Font* mFont = nullptr;
    float mPenX = 0.0f;
    float mPenY = 0.0f;
    float mAdvance = 0.0f;
    float mX1 = 0.0f;
    float mY1 = 0.0f;
    float mX2 = 0.0f;
    float mY2 = 0.0f;
};

class LineLayout {
public:
    // Flag bits of Append.
    enum AppendFlags : uint32_t {
        kAppendText = 1,
        kAppendAnalysis = 2,
        kAppendGlyphIds = 4,
        kAppendGlyphInfo = 8,
        kAppendGlyphLayout = 16,
        kAppendCharToGlyph = 32,
        kAppendGlyphToChar = 64,
        kAppendAll = 127,
    };
    // Modes of GetSize.
    static constexpr int kSizeVisible = 1;

    explicit LineLayout(Allocator::ICoreAllocator* allocator = nullptr);
    ~LineLayout();
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    // Empties every array (keeping its memory), the font set and the counters.
    void Clear();
    void Append(const LineLayout& other, uint32_t flags);
    void Offset(float dx, float dy, int32_t firstGlyph, int32_t endGlyph);
    float GetHeight() const;
    void GetSize(int mode, float* width, float* height);
    int32_t GetCharIndexForGlyph(int32_t glyph) const;
    int32_t GetGlyphIndexForChar(int32_t character) const;

    int32_t GetGlyphCount() const { return mGlyphIds.Size(); }
    int32_t GetTextLength() const { return mText.Size(); }

    Allocator::ICoreAllocator* mAllocator;
    LayoutArray<char16_t> mText{"ZaziText/LineLayout/Text"};
    LayoutArray<CharAnalysis> mAnalysis{"ZaziText/LineLayout/Analysis"};
    FontSet mFontSet;
    LayoutArray<GlyphId> mGlyphIds{"ZaziText/LineLayout/GlyphIds"};
    LayoutArray<GlyphInfo> mGlyphInfo{"ZaziText/LineLayout/GlyphInfo"};
    LayoutArray<GlyphLayout> mGlyphLayout{"ZaziText/LineLayout/GlyphLayout"};
    LayoutArray<int32_t> mCharToGlyph{"ZaziText/LineLayout/CharToGlyph"};
    LayoutArray<int32_t> mGlyphToChar{"ZaziText/LineLayout/GlyphToChar"};
    uint32_t mLineCount = 0;
    uint32_t mCharCount = 0;
    uint32_t mTrimmedCharCount = 0;
    float mWidth = 0.0f;
    float mVisibleWidth = 0.0f;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
    uint32_t mLineProduced = 0;
    uint32_t mLineStart = 0;
    uint32_t mReserved = 0;
};

}  // namespace Zazi::Text
