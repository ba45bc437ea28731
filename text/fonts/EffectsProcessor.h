#pragma once
// Runs a glyph effect (outline, shadow) as a small instruction program that draws the glyph and
// copies of it into the shared layers and composes them into one ARGB image.
#include <cstdint>

#include "text/fonts/Font.h"

namespace Zazi::Text {

class EffectBuffers;

// A glyph image as the rasteriser leaves it.
struct EffectGlyphImage {
    uint32_t mWidth = 0;
    uint32_t mRows = 0;
    int32_t mPitch = 0;  // bytes between rows
    const uint8_t* mBuffer = nullptr;
    bool mMono = false;  // one bit per pixel, most significant first; else one byte
    int32_t mLeft = 0;   // left bearing
    int32_t mTop = 0;    // top bearing, y up
    int32_t mAdvance = 0;  // 26.6 pixels
};

// Where the processor gets its glyphs from: the outline font, through FreeType.
class EffectGlyphSource {
public:
    enum Kind : int { kKindNone = 0, kKindMono = 1, kKindGrey = 2 };
    virtual ~EffectGlyphSource() = default;
    // Loads and renders the glyph; the image stays valid until the next load.
    virtual bool LoadEffectGlyph(GlyphId glyph, int kind, EffectGlyphImage& out) = 0;
    // 1 for a fixed-pitch font.
    virtual int32_t GetEffectPitch() const = 0;
};

class EffectsProcessor {
public:
    static constexpr int kMaxProgramWords = 40;
    static constexpr int kMaxBrush = 13;

    enum Op : uint32_t {
        kOpMargin = 1,
        kOpMinStampAlpha = 2,
        kOpColor = 3,
        kOpOffset = 4,
        kOpPadHorizontal = 5,
        kOpPadVertical = 6,
        kOpGreyCoverage = 7,
        kOpBrush = 8,
        kOpLayerSelect = 9,
        kOpReserved10 = 10,
        kOpApplyBrush = 11,
        kOpApplyBrushToo = 12,
        kOpDrawGlyph = 13,
        kOpClear = 14,
        kOpCurve = 15,
        kOpBlur = 16,
        kOpComposite = 17,
        kOpHook = 18,
    };

    struct Stamp {
        int8_t mDx;  // 127 ends the table
        int8_t mDy;
        uint8_t mAlpha;
    };

    EffectsProcessor(EffectGlyphSource* source, const Font* font,
                     Allocator::ICoreAllocator* allocator, EffectBuffers& buffers);
    ~EffectsProcessor();
    EffectsProcessor(const EffectsProcessor&) = delete;
    EffectsProcessor& operator=(const EffectsProcessor&) = delete;

    // Appends the words of a built-in effect (1 outline, 2 shadow), or of the program the
    // current font server has registered for another number.
    void BuildEffectProgram(const FontDescription& description);
    // Appends words while the program has room; false when some did not fit.
    bool AppendWords(const uint32_t* words, int count);
    // Executes the program for one glyph; the caller holds the buffers' lock and FreeType's.
    bool Run(GlyphId glyph);
    // Adds the program's padding to font metrics.
    void AdjustMetrics(FontMetrics& metrics) const;

    const GlyphMetrics& GetMetrics() const { return mOutMetrics; }
    // The drawn part of the ARGB image after a run: first pixel, row bytes and size.
    const void* GetImage(uint32_t& stride, uint32_t& width, uint32_t& height) const;
    const Stamp* GetBrushTable() const { return mBrushTable; }
    int GetProgramSize() const { return mProgramSize; }

private:
    void Reset();
    bool LoadGlyph(int kind);
    // The widest and tallest glyph image the processor draws, in pixels (MaxGlyphSide of the
    // font's size): every brush stamp copies the whole image.
    uint32_t GlyphSideLimit() const;
    void BeginGlyph(const EffectGlyphImage& image);
    void DrawGlyph();
    void MakeBrush();
    void ApplyBrush();
    void ApplyCurve(uint32_t curve);
    void Blur(float radius, float strength, int32_t passes);
    void Composite();
    void ClearSelected();
    void GrowBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void Finish();

    EffectGlyphSource* mSource;
    const Font* mFont;
    Allocator::ICoreAllocator* mAllocator;
    EffectBuffers& mBuffers;

    uint32_t mMinStampAlpha = 2;
    uint32_t mColor = 0xFF000000u;
    int32_t mOffsetX = 0, mOffsetY = 0;
    int32_t mPadLeft = 0, mPadRight = 0, mPadTop = 0, mPadBottom = 0;
    int32_t mMaxBlurGrowth = 12;
    int32_t mGreyCoverage = 1;
    int32_t mBrushShape = 0;
    int32_t mBrushSize = 3;
    float mBrushHardness = 0.5f;
    float mBrushOpacity = 1.0f;
    int32_t mLayerSelect = 1;
    int32_t mReserved10 = 3;
    uint32_t mProgram[kMaxProgramWords] = {};
    int mProgramSize = 0;
    GlyphId mGlyph = 0;
    Stamp mBrushTable[kMaxBrush * kMaxBrush + 1] = {};
    int32_t mMargin = 12;
    bool mLayerEmpty = true;
    bool mImageEmpty = true;
    bool mBegun = false;  // the first load of the run sized the layers
    int32_t mPenX = 0, mPenY = 0;
    bool mBoundsSet = false;
    int32_t mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
    int32_t mBlurGrowth = 0;
    GlyphMetrics mOutMetrics;
    int mLoadedKind = 0;
    bool mLoadFailed = false;
    bool mRan = false;
    EffectGlyphImage mImage;
};

}  // namespace Zazi::Text
