/*
 * Interprets a short list of opcode words to turn one glyph into a coloured image. Draw and brush
 * instructions add coverage to the 8-bit layer, curve and blur reshape it, and composite lays it
 * over the ARGB image in the current colour. Words are appended first; Run then resets the drawing
 * state, executes them and lets Finish derive bounds and metrics. The first successful glyph load
 * of a run sizes and clears the layers, and instructions that need them do nothing before that.
 * The layers are shared, so the result of GetImage must be used before the lock is released or
 * another glyph is run.
 */
#include "text/fonts/EffectsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/Trace.h"
#include "text/fonts/EffectBuffers.h"
#include "text/fonts/FontServer.h"
#include "text/service/TextService.h"

namespace Zazi::Text {

namespace {

// Words that follow each opcode; opcodes outside the table take none.
constexpr int kArgumentWords[19] = {0, 2, 1, 1, 2, 2, 2, 1, 4, 1, 1, 0, 0, 0, 0, 2, 3, 0, 1};
// Cannot clash with a real stamp: a brush is at most 13 wide, so its offsets stay within -6 to 6.
constexpr int8_t kStampEnd = 127;
// Programs come from fonts' descriptions: their numbers are kept to sizes a glyph can use.
constexpr int32_t kMaxMargin = 1024;
constexpr int32_t kMaxOffset = 65536;
// Also keeps the box area in Blur inside an int: (2 * 1024 + 1) squared is 4198401.
constexpr int32_t kMaxBlurRadius = 1024;
// Each pass walks the whole layer twice, so this bounds the time one instruction can take.
constexpr int32_t kMaxBlurPasses = 64;

// Output coverage at inputs 0, 16, 32 and so on up to 256. The 17th entry serves only as the upper
// end of the last segment, which ApplyCurve needs for inputs 240 to 255.
constexpr uint8_t kCurves[3][17] = {
    {0, 3, 6, 12, 24, 44, 72, 100, 128, 158, 184, 214, 230, 242, 248, 252, 255},
    {0, 20, 40, 62, 80, 102, 120, 144, 162, 180, 200, 218, 230, 242, 248, 252, 255},
    {0, 3, 6, 12, 24, 38, 56, 76, 94, 112, 136, 154, 176, 194, 216, 235, 255},
};

// p * q / 255 rounded down, without a division, for p and q up to 255. Mul255(255, q) gives
// exactly q, so full coverage or full alpha loses nothing.
inline uint32_t Mul255(uint32_t p, uint32_t q) {
    const uint32_t t = p * q + 1;
    return (t + t / 256) / 256;
}

// Joins two coverages so that overlaps build up without passing 255: 128 over 128 leaves 63
// uncovered and gives 192. Screening onto 0 gives a itself.
inline uint8_t Screen(uint32_t d, uint32_t a) { return uint8_t(255 - Mul255(255 - d, 255 - a)); }

// Program words are plain 32-bit integers; float arguments travel as their bit patterns, written
// by BitsOf and read back here.
inline float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Truncation toward zero of a value from a description, kept inside int32.
inline int32_t ToInt(float f) {
    if (!std::isfinite(f))
        return 0;
    // 2^30 is exact as a float. The largest int32 is not: it would round up to 2^31, which the
    // cast cannot hold.
    return int32_t(std::clamp(f, -1073741824.0f, 1073741824.0f));
}

// x = 10 reads bit 5 of the row's second byte. The pitch is signed, so the row offset is computed
// in int64 and may be negative.
inline bool SourceBit(const EffectGlyphImage& g, uint32_t x, uint32_t y) {
    const uint8_t* row = g.mBuffer + int64_t(y) * g.mPitch;
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

inline uint8_t SourceByte(const EffectGlyphImage& g, uint32_t x, uint32_t y) {
    return g.mBuffer[int64_t(y) * g.mPitch + x];
}

}  // namespace

EffectsProcessor::EffectsProcessor(EffectGlyphSource* source, const Font* font,
                                   Allocator::ICoreAllocator* allocator, EffectBuffers& buffers)
    : mSource(source), mFont(font), mAllocator(allocator), mBuffers(buffers) {
    mBuffers.AddProcessor();
    // An end mark in the first entry means that no brush has been built; MakeBrush tests for it.
    mBrushTable[0].mDx = kStampEnd;
}

EffectsProcessor::~EffectsProcessor() { mBuffers.RemoveProcessor(); }

bool EffectsProcessor::AppendWords(const uint32_t* words, int count) {
    for (int i = 0; i < count; ++i) {
        if (mProgramSize >= kMaxProgramWords)
            return false;
        // Words that fitted stay in the program when a later one does not. If that cuts an
        // instruction short, Run stops before it.
        mProgram[mProgramSize++] = words[i];
    }
    return true;
}

// Adds to the program without clearing it, so a second call chains another effect after the first.
void EffectsProcessor::BuildEffectProgram(const FontDescription& d) {
    const uint32_t body = d.mBodyColor;
    const uint32_t outline = d.mOutlineColor;
    if (d.mEffect == 1) {
        // The outline is the glyph stamped with a brush, composited, and then covered by the body
        // drawn on a cleared layer. An mEffectX of 1 gives a brush 3 pixels wide, which reaches
        // one pixel to each side.
        const uint32_t words[] = {kOpColor, outline,
                                  kOpBrush, 0, uint32_t(ToInt(d.mEffectX) * 2 + 1), BitsOf(0.5f), BitsOf(1.0f),
                                  kOpApplyBrush, kOpComposite, kOpClear,
                                  kOpColor, body, kOpDrawGlyph, kOpComposite,
                                  kOpPadHorizontal, 1, 0};
        AppendWords(words, int(sizeof words / sizeof words[0]));
    } else if (d.mEffect == 2) {
        // The shadow comes first so that the body lands on top of it. The offset persists between
        // instructions, so it has to be put back to 0, 0 before the body is drawn.
        const uint32_t words[] = {kOpColor, outline,
                                  kOpOffset, uint32_t(ToInt(d.mEffectX)), uint32_t(ToInt(d.mEffectY)),
                                  kOpDrawGlyph, kOpBlur, BitsOf(2.0f), BitsOf(1.1f), 2,
                                  kOpComposite, kOpClear,
                                  kOpColor, body, kOpOffset, 0, 0, kOpDrawGlyph, kOpComposite,
                                  kOpPadHorizontal, 1, 0};
        AppendWords(words, int(sizeof words / sizeof words[0]));
    } else if (d.mEffect != 3 && d.mEffect != 4) {
        // Effects 3 and 4 add no words. When no server or no program is found the list also stays
        // as it was; an empty one runs without loading a glyph, and GetImage then returns null.
        const uint32_t* words = nullptr;
        int count = 0;
        FontServer* server = GetFontServer(false);
        if (server && server->GetEffectProgram(d.mEffect, words, count))
            AppendWords(words, count);
    }
}

// Puts the settings back to the defaults in the class, so that one glyph's instructions cannot
// leak into the next. The program itself and mRan are kept, since AdjustMetrics relies on them
// between runs.
void EffectsProcessor::Reset() {
    mMinStampAlpha = 2;
    mColor = 0xFF000000u;
    mOffsetX = mOffsetY = 0;
    mPadLeft = mPadRight = mPadTop = mPadBottom = 0;
    mMaxBlurGrowth = 12;
    mGreyCoverage = 1;
    mBrushShape = 0;
    mBrushSize = 3;
    mBrushHardness = 0.5f;
    mBrushOpacity = 1.0f;
    mLayerSelect = 1;
    mReserved10 = 3;
    mBrushTable[0].mDx = kStampEnd;
    mMargin = 12;
    mLayerEmpty = mImageEmpty = true;
    mBegun = false;
    mPenX = mPenY = 0;
    mBoundsSet = false;
    mX0 = mY0 = mX1 = mY1 = 0;
    mBlurGrowth = 0;
    mOutMetrics = GlyphMetrics();
    mLoadedKind = EffectGlyphSource::kKindNone;
    mLoadFailed = false;
    // Drops the previous glyph's pixel pointer and advance; Finish reads the advance even when
    // this run loads nothing.
    mImage = EffectGlyphImage();
}

bool EffectsProcessor::Run(GlyphId glyph) {
    Reset();
    mGlyph = glyph;
    int pc = 0;
    while (pc < mProgramSize) {
        const uint32_t op = mProgram[pc++];
        const int need = op < 19 ? kArgumentWords[op] : 0;
        if (op == 0 || op >= 19)
            continue;  // not an instruction: skipped word by word
        // Keeps the argument reads inside the words appended: a kOpBrush with only two words after
        // it needs four, so the run ends there.
        if (pc + need > mProgramSize)
            break;  // a cut instruction ends the program
        const uint32_t* w = mProgram + pc;
        pc += need;
        switch (op) {
            case kOpMargin:
                // The margin is read when the first glyph load sizes the layers, so this must come
                // before the first draw or brush instruction. The growth limit is read in Finish
                // and works from any place in the program.
                mMargin = std::clamp(int32_t(w[0]), 0, kMaxMargin);
                mMaxBlurGrowth = int32_t(w[1]);
                break;
            case kOpMinStampAlpha: mMinStampAlpha = w[0]; break;
            // A colour with zero alpha counts as opaque: 0x00FF8000 becomes 0xFFFF8000.
            case kOpColor: mColor = w[0] < 0x01000000u ? (w[0] | 0xFF000000u) : w[0]; break;
            case kOpOffset:
                mOffsetX = std::clamp(int32_t(w[0]), -kMaxOffset, kMaxOffset);
                mOffsetY = std::clamp(int32_t(w[1]), -kMaxOffset, kMaxOffset);
                break;
            case kOpPadHorizontal:
                // Padding moves no pixels; it only changes the metrics, so the last values set
                // before the end count for the whole glyph.
                mPadLeft = int32_t(w[0]);
                mPadRight = int32_t(w[1]);
                break;
            case kOpPadVertical:
                mPadTop = int32_t(w[0]);
                mPadBottom = int32_t(w[1]);
                break;
            case kOpGreyCoverage: mGreyCoverage = int32_t(w[0]); break;
            case kOpBrush:
                mBrushShape = int32_t(w[0]);
                mBrushSize = int32_t(w[1]);
                mBrushHardness = FloatOf(w[2]);
                mBrushOpacity = FloatOf(w[3]);
                // Throws away stamps built from the old settings; without this MakeBrush would
                // keep using them.
                mBrushTable[0].mDx = kStampEnd;
                break;
            case kOpLayerSelect: mLayerSelect = int32_t(w[0]); break;
            case kOpReserved10: mReserved10 = int32_t(w[0]); break;
            case kOpApplyBrush:
            case kOpApplyBrushToo: ApplyBrush(); break;
            case kOpDrawGlyph: DrawGlyph(); break;
            case kOpClear: ClearSelected(); break;
            case kOpCurve:
                if (mLayerSelect == 1)
                    ApplyCurve(w[0]);
                break;
            case kOpBlur: Blur(FloatOf(w[0]), FloatOf(w[1]), int32_t(w[2])); break;
            case kOpComposite: Composite(); break;
            case kOpHook: break;  // no hook is installed
            default: break;
        }
    }
    // Runs even when the program was cut short, so bounds and metrics are set for whatever was
    // drawn.
    Finish();
    // From here on AdjustMetrics uses the padding this run left behind instead of scanning the
    // program.
    mRan = true;
    // A program that drew nothing because the glyph would not load has no image to give.
    return !(mLoadFailed && !mBegun);
}

uint32_t EffectsProcessor::GlyphSideLimit() const { return MaxGlyphSide(mFont ? mFont->GetSize() : 0.0f); }

bool EffectsProcessor::LoadGlyph(int kind) {
    // Several instructions can share one load. A failed load is remembered too, so the same kind
    // is not tried again in this run.
    if (mLoadedKind == kind)
        return !mLoadFailed && mBegun;
    mLoadedKind = kind;
    mLoadFailed = !mSource || !mSource->LoadEffectGlyph(mGlyph, kind, mImage);
    // Checked before BeginGlyph, so an image over the limit neither sizes the layers nor gets
    // drawn.
    if (!mLoadFailed && (mImage.mWidth > GlyphSideLimit() || mImage.mRows > GlyphSideLimit())) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "ZaziText", 0, "EffectsProcessor: glyph %u of %u x %u pixels refused",
                   unsigned(mGlyph), unsigned(mImage.mWidth), unsigned(mImage.mRows));
        mLoadFailed = true;
    }
    if (mLoadFailed)
        return false;
    // Only the first load sets the layers and the pen. Switching between grey and mono later loads
    // another image but keeps drawing into the same layers.
    if (!mBegun)
        BeginGlyph(mImage);
    return mBegun;
}

void EffectsProcessor::BeginGlyph(const EffectGlyphImage& g) {
    const int32_t w = int32_t(std::min<uint32_t>(g.mWidth, 1u << 16));
    const int32_t r = int32_t(std::min<uint32_t>(g.mRows, 1u << 16));
    const int32_t width = w + 2 * mMargin;
    const int32_t rows = r + 2 * mMargin;
    // Must come before Size: Take may free all the buffers, and what Size allocates has to come
    // from the adopted allocator.
    mBuffers.Take(mAllocator);
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    EffectBuffers::Buffer& image = mBuffers.GetImage();
    if (!mBuffers.Size(layer, uint32_t(width), uint32_t(rows), 1) ||
        !mBuffers.Size(image, uint32_t(width), uint32_t(rows), 4)) {
        mLoadFailed = true;
        return;
    }
    // A reused buffer still holds an earlier glyph. Only the part this glyph spans is cleared,
    // which matches the size just set.
    std::memset(layer.mData, 0, size_t(width) * rows);
    std::memset(image.mData, 0, size_t(width) * rows * 4);
    mLayerEmpty = mImageEmpty = true;
    mBoundsSet = false;
    // Places the pen so that the glyph's box, bearings included, ends up centred. With a 20 pixel
    // wide glyph, margin 12 and left bearing 2, the layer is 44 wide, the pen is at 22 - 10 - 2 =
    // 10 and drawing starts at column 12.
    mPenX = width / 2 - w / 2 - g.mLeft;
    mPenY = g.mTop + rows / 2 - r / 2;
    mBegun = true;
}

void EffectsProcessor::GrowBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The first rectangle is taken as it is; merging it with the zeroed fields would stretch the
    // bounds to the layer's corner. The right and bottom edges are exclusive, and Finish clips to
    // the layer.
    if (!mBoundsSet) {
        mX0 = x0, mY0 = y0, mX1 = x1, mY1 = y1;
        mBoundsSet = true;
        return;
    }
    mX0 = std::min(mX0, x0);
    mY0 = std::min(mY0, y0);
    mX1 = std::max(mX1, x1);
    mY1 = std::max(mY1, y1);
}

void EffectsProcessor::DrawGlyph() {
    if (!LoadGlyph(mGreyCoverage ? EffectGlyphSource::kKindGrey : EffectGlyphSource::kKindMono))
        return;
    const EffectGlyphImage& g = mImage;
    // A blank glyph such as a space still records an empty rectangle at the pen, so that Finish
    // measures its bearings from there and not from the layer's corner.
    if (g.mWidth == 0) {
        if (!mBoundsSet)
            GrowBounds(mPenX, mPenY, mPenX, mPenY);
        return;
    }
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    const int32_t W = int32_t(layer.mWidth), R = int32_t(layer.mRows);
    const int32_t x = mPenX + g.mLeft + mOffsetX;
    // The top bearing counts upwards while layer rows count downwards, hence the subtraction.
    const int32_t y = mOffsetY + mPenY - g.mTop;
    // Only the right and bottom edges are clipped below. A copy that starts left of or above the
    // layer is dropped whole, so negative offsets have to stay within the margin.
    if (x < 0 || y < 0 || x >= W || y >= R)
        return;
    auto* pixels = static_cast<uint8_t*>(layer.mData);
    const uint32_t cols = std::min<uint32_t>(g.mWidth, uint32_t(W - x));
    const uint32_t rows = std::min<uint32_t>(g.mRows, uint32_t(R - y));
    for (uint32_t j = 0; j < rows; ++j) {
        uint8_t* dst = pixels + size_t(y + int32_t(j)) * layer.mStride + x;
        // A mono pixel is either fully covered or untouched, so there is nothing to blend.
        if (g.mMono) {
            for (uint32_t i = 0; i < cols; ++i)
                if (SourceBit(g, i, j))
                    dst[i] = 255;
        } else if (mLayerEmpty) {
            // On an all-zero layer a plain copy gives the same result as screening. mLayerEmpty
            // changes only after the loop, so all rows of this glyph take this path.
            std::memcpy(dst, g.mBuffer + int64_t(j) * g.mPitch, cols);
        } else {
            for (uint32_t i = 0; i < cols; ++i) {
                const uint8_t v = SourceByte(g, i, j);
                if (v)
                    dst[i] = v == 255 ? 255 : Screen(dst[i], v);
            }
        }
    }
    GrowBounds(x, y, x + int32_t(g.mWidth), y + int32_t(g.mRows));
    mLayerEmpty = false;
}

// Builds the stamp table on first use after a reset or a kOpBrush. A size of zero or less leaves
// only the end mark, and the brush then draws nothing.
void EffectsProcessor::MakeBrush() {
    if (mBrushTable[0].mDx != kStampEnd)
        return;
    // The table has room for 13 x 13 stamps and the end mark.
    const int32_t n = std::min(mBrushSize, kMaxBrush);
    const bool round = mBrushShape == 0;
    // A round brush already uses the hardness in its corner or falloff alpha below, so only the
    // opacity is left to apply; other shapes take both here.
    const float factor = round ? mBrushOpacity : mBrushHardness * mBrushOpacity;
    const float radius = float(n) / 2.0f;
    int count = 0;
    for (int32_t row = 0; row < n; ++row) {
        for (int32_t col = 0; col < n; ++col) {
            // Odd sizes are centred, so 3 gives -1 to 1. Even sizes lean up and left, so 4 gives
            // -2 to 1.
            const int32_t dx = col - n / 2;
            const int32_t dy = row - n / 2;
            const bool corner = (row == 0 || row == n - 1) && (col == 0 || col == n - 1);
            // Round brushes soften by size: 3 gives its corners the hardness, 4 drops them, and 5
            // or more fade with squared distance. With size 5 and hardness 0.5 the centre gets
            // 127, its direct neighbour 0.5 * (1 - 1 / 6.25) * 255 = 107, and the corners 0.
            int32_t alpha = 255;
            if (round && n == 3 && corner)
                alpha = ToInt(mBrushHardness * 255.0f);
            else if (round && n == 4 && corner)
                alpha = 0;
            else if (round && n >= 5)
                alpha = std::max(0, ToInt(mBrushHardness * (1.0f - float(dx * dx + dy * dy) / (radius * radius)) * 255.0f));
            if (factor != 1.0f)
                alpha = ToInt(float(alpha) * factor);
            // Clamped because hardness and opacity come from the program and may lie outside 0 to
            // 1; a bare cast to a byte would wrap.
            mBrushTable[count++] = {int8_t(dx), int8_t(dy), uint8_t(std::clamp(alpha, 0, 255))};
        }
    }
    mBrushTable[count].mDx = kStampEnd;
}

// Thickens the glyph by screening one copy of it into the layer for each stamp, moved by the
// stamp's offset and weakened by its alpha. Unlike DrawGlyph, it clips pixel by pixel on all four
// sides.
void EffectsProcessor::ApplyBrush() {
    if (!LoadGlyph(mGreyCoverage ? EffectGlyphSource::kKindGrey : EffectGlyphSource::kKindMono))
        return;
    MakeBrush();
    const EffectGlyphImage& g = mImage;
    if (g.mWidth == 0) {
        if (!mBoundsSet)
            GrowBounds(mPenX, mPenY, mPenX, mPenY);
        return;
    }
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    auto* pixels = static_cast<uint8_t*>(layer.mData);
    const int32_t W = int32_t(layer.mWidth), R = int32_t(layer.mRows);
    const int32_t x = mPenX + g.mLeft + mOffsetX;
    const int32_t y = mOffsetY + mPenY - g.mTop;
    for (const Stamp* s = mBrushTable; s->mDx != kStampEnd; ++s) {
        const uint32_t alpha = s->mAlpha;
        // Stamps too faint to matter are skipped before their full pass over the glyph. The
        // default limit of 2 drops alphas 0 and 1.
        if (alpha < mMinStampAlpha)
            continue;
        for (uint32_t j = 0; j < g.mRows; ++j) {
            const int32_t py = y + s->mDy + int32_t(j);
            if (py < 0 || py >= R)
                continue;
            uint8_t* dst = pixels + size_t(py) * layer.mStride;
            for (uint32_t i = 0; i < g.mWidth; ++i) {
                const int32_t px = x + s->mDx + int32_t(i);
                if (px < 0 || px >= W)
                    continue;
                uint32_t c = 0;
                if (g.mMono) {
                    c = SourceBit(g, i, j) ? alpha : 0;
                } else {
                    const uint32_t v = SourceByte(g, i, j);
                    // Same result as Mul255(v, alpha): coverage 128 under a stamp of 127 gives 63.
                    c = v == 255 ? alpha : (v * alpha + ((v * alpha + 1) >> 8) + 1) >> 8;
                }
                if (c)
                    dst[px] = Screen(dst[px], c);
            }
        }
    }
    // With size 3, a 10 pixel wide glyph at column 12 gets bounds from 11 up to 24.
    const int32_t half = mBrushSize / 2;
    GrowBounds(x - half, y - half, x - half + int32_t(g.mWidth) + mBrushSize,
               y - half + int32_t(g.mRows) + mBrushSize);
    mLayerEmpty = false;
}

void EffectsProcessor::ApplyCurve(uint32_t curve) {
    if (!mBegun)
        return;
    // Curve 1 takes the first row, 2 the second, and any other number the third.
    const uint8_t* p = kCurves[curve == 1 ? 0 : curve == 2 ? 1 : 2];
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    auto* pixels = static_cast<uint8_t*>(layer.mData);
    for (size_t i = 0, n = size_t(layer.mWidth) * layer.mRows; i < n; ++i) {
        const uint32_t v = pixels[i];
        // Interpolates between the two nearest entries: on the first row, 100 lies 4 steps past
        // entry 6, giving 72 + 4 * 28 / 16 = 79. Zero maps to zero in all three rows, so empty
        // pixels are skipped.
        if (v)
            pixels[i] = uint8_t(p[v / 16] + (v % 16) * (p[v / 16 + 1] - p[v / 16]) / 16);
    }
}

void EffectsProcessor::Blur(float radius, float strength, int32_t passes) {
    // Leaving early also adds no blur growth, so a blank glyph keeps its empty bounds.
    if (mLayerSelect != 1 || mLayerEmpty || !mBegun || !std::isfinite(radius) || !std::isfinite(strength))
        return;
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    EffectBuffers::Buffer& table = mBuffers.GetSummedArea();
    const uint32_t W = layer.mWidth, R = layer.mRows;
    if (!mBuffers.Size(table, W, R, 4))
        return;
    auto* sat = static_cast<uint32_t*>(table.mData);
    auto* pixels = static_cast<uint8_t*>(layer.mData);
    std::memset(sat, 0, size_t(W) * R * 4);
    const int32_t k = std::clamp(ToInt(radius), 0, kMaxBlurRadius);
    // Turns a box sum into an average times the strength: radius 2 covers 25 pixels, so strength
    // 1.1 gives 0.044 for each.
    const float scale = strength / float((2 * k + 1) * (2 * k + 1));
    auto S = [&](uint32_t x, uint32_t y) -> int64_t { return sat[size_t(y) * W + x]; };
    for (int32_t pass = 0; pass < std::min(passes, kMaxBlurPasses); ++pass) {
        for (uint32_t y = 0; y < R; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                // Each cell becomes the sum of all pixels above and to the left of it, itself
                // included. The left and upper sums both contain the diagonal one, so that is
                // taken off once.
                int64_t v = pixels[size_t(y) * W + x];
                if (x)
                    v += S(x - 1, y);
                if (y)
                    v += S(x, y - 1);
                if (x && y)
                    v -= S(x - 1, y - 1);
                sat[size_t(y) * W + x] = uint32_t(v);
            }
        // Starts only when the table is complete, because the results overwrite the pixels the
        // table was built from. The next pass then blurs this output.
        for (uint32_t y = 0; y < R; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const uint32_t right = std::min<int64_t>(int64_t(x) + k, W - 1);
                const uint32_t bottom = std::min<int64_t>(int64_t(y) + k, R - 1);
                const uint32_t left = uint32_t(std::max<int64_t>(int64_t(x) - k - 1, 0));
                const uint32_t top = uint32_t(std::max<int64_t>(int64_t(y) - k - 1, 0));
                // Four lookups give the box sum whatever the radius. With x = 10 and k = 2,
                // columns 8 to 12 are the totals at 12 minus those at 7.
                const int64_t box = S(right, bottom) - S(left, bottom) - S(right, top) + S(left, top);
                const int32_t v = ToInt(scale * float(box));
                // A strength above 1 can pass the byte range: a solid area at 1.1 comes to about
                // 280 and is held at 255.
                pixels[size_t(y) * W + x] = uint8_t(std::clamp(v, 0, 255));
            }
    }
    // Estimates how far the blur spreads the bounds, adding up over several blurs. Two passes of
    // radius 2 at strength 1.1 add 2 pixels a side; Finish applies the limit.
    mBlurGrowth += ToInt(float(passes) * radius * strength * 0.5f);
}

void EffectsProcessor::Composite() {
    if (!mBegun)
        return;
    EffectBuffers::Buffer& layer = mBuffers.GetLayer();
    EffectBuffers::Buffer& image = mBuffers.GetImage();
    const auto* cover = static_cast<const uint8_t*>(layer.mData);
    auto* argb = static_cast<uint32_t*>(image.mData);
    const uint32_t A = mColor >> 24;
    // One index serves both buffers, since BeginGlyph gave them the same width and rows without
    // row padding.
    for (size_t i = 0, n = size_t(layer.mWidth) * layer.mRows; i < n; ++i) {
        const uint32_t v = cover[i];
        // The colour's own alpha weakens the coverage: alpha 128 over full coverage gives 128.
        const uint32_t a = A == 255 ? v : Mul255(A, v);
        if (a == 0)
            continue;
        if (a == 255) {
            argb[i] = mColor | 0xFF000000u;
        } else if (argb[i] == 0) {
            argb[i] = (mColor & 0x00FFFFFFu) | (a << 24);
        } else {
            const uint32_t old = argb[i];
            // Lays the colour over what is there: at a = 128 on an opaque pixel the alpha stays
            // 128 + 127 = 255, and a channel going from 0 towards 200 becomes 100.
            uint32_t out = (a + Mul255(255 - a, old >> 24)) << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t c = Mul255(255 - a, (old >> shift) & 0xFF) + Mul255(a, (mColor >> shift) & 0xFF);
                out |= std::min<uint32_t>(c, 255) << shift;
            }
            argb[i] = out;
        }
    }
    mImageEmpty = mLayerEmpty;
}

void EffectsProcessor::ClearSelected() {
    if (!mBegun)
        return;
    if (mLayerSelect == 1) {
        EffectBuffers::Buffer& layer = mBuffers.GetLayer();
        std::memset(layer.mData, 0, size_t(layer.mWidth) * layer.mRows);
        // Lets the next grey draw copy its rows. The bounds are left alone, because what was
        // already composited must still count.
        mLayerEmpty = true;
    } else {
        EffectBuffers::Buffer& image = mBuffers.GetImage();
        std::memset(image.mData, 0, size_t(image.mWidth) * image.mRows * 4);
        mImageEmpty = true;
    }
}

void EffectsProcessor::Finish() {
    mBlurGrowth = std::min(mBlurGrowth, mMaxBlurGrowth);
    if (mBoundsSet && mBegun) {
        const int32_t W = int32_t(mBuffers.GetLayer().mWidth), R = int32_t(mBuffers.GetLayer().mRows);
        // Holding the rectangle inside the layer is what keeps the pointer and size from GetImage
        // within the buffer.
        mX0 = std::clamp(mX0 - mBlurGrowth, 0, W);
        mY0 = std::clamp(mY0 - mBlurGrowth, 0, R);
        mX1 = std::clamp(mX1 + mBlurGrowth, 0, W);
        mY1 = std::clamp(mY1 + mBlurGrowth, 0, R);
        mX1 = std::max(mX1, mX0);
        mY1 = std::max(mY1, mY0);
    } else {
        mX0 = mY0 = mX1 = mY1 = 0;
    }
    GlyphMetrics& m = mOutMetrics;
    m.mWidth = float(mX1 - mX0);
    m.mHeight = float(mY1 - mY0);
    m.mBearingX = float(mX0 - mPenX);
    m.mBearingY = float(mPenY - mY0);
    // The advance comes in 64ths of a pixel: 640 means 10.
    m.mAdvance = float(mImage.mAdvance) / 64.0f;
    // Glyphs without an advance get no padding. Blank ones get it only in a fixed-pitch font,
    // where a space must stay as wide as the other glyphs.
    if (m.mAdvance != 0.0f && (mX0 != mX1 || (mSource && mSource->GetEffectPitch() == 1))) {
        m.mBearingX += float(mPadLeft);
        m.mAdvance += float(mPadLeft + mPadRight);
    }
    // The loaded pixels last only until the source's next load, so they must not be taken for a
    // cached glyph afterwards.
    mLoadedKind = EffectGlyphSource::kKindNone;
}

const void* EffectsProcessor::GetImage(uint32_t& stride, uint32_t& width, uint32_t& height) const {
    const EffectBuffers::Buffer& image = mBuffers.GetImage();
    // The stride spans the whole layer and not just the drawn part, so callers must step by it and
    // not by width * 4.
    stride = image.mStride;
    width = uint32_t(mX1 - mX0);
    height = uint32_t(mY1 - mY0);
    if (!mBegun || !image.mData)
        return nullptr;
    // With bounds starting at 11, 11 in a layer 44 wide, the first pixel is 11 * 176 + 44 = 1980
    // bytes in.
    return static_cast<const uint8_t*>(image.mData) + size_t(mY0) * image.mStride + size_t(mX0) * 4;
}

void EffectsProcessor::AdjustMetrics(FontMetrics& metrics) const {
    int32_t left = mPadLeft, right = mPadRight, top = mPadTop, bottom = mPadBottom;
    if (!mRan) {
        // Not run yet: the program's own last padding instructions say it.
        left = right = top = bottom = 0;
        // Has to step through the words exactly as Run does; otherwise an argument that happens to
        // equal 5 or 6 would be read as a padding opcode.
        for (int pc = 0; pc < mProgramSize;) {
            const uint32_t op = mProgram[pc++];
            const int need = op < 19 ? kArgumentWords[op] : 0;
            if (op == 0 || op >= 19)
                continue;
            if (pc + need > mProgramSize)
                break;
            if (op == kOpPadHorizontal) {
                left = int32_t(mProgram[pc]);
                right = int32_t(mProgram[pc + 1]);
            } else if (op == kOpPadVertical) {
                top = int32_t(mProgram[pc]);
                bottom = int32_t(mProgram[pc + 1]);
            }
            pc += need;
        }
    }
    metrics.mHAdvanceXMax += float(left + right);
    metrics.mAscent += float(top);
    metrics.mBaseline += float(top);
    metrics.mXHeight += float(top);
    metrics.mCapsHeight += float(top);
    metrics.mOverlinePosition += float(top);
    metrics.mDescent -= float(bottom);
    metrics.mUnderlinePosition -= float(bottom);
    // Rebuilt from the padded values: baseline 20 and descent -5 with 1 on top and 2 below become
    // 21 and -7, so the line height is 28.
    metrics.mLineHeight = metrics.mBaseline - metrics.mDescent;
}

}  // namespace Zazi::Text
