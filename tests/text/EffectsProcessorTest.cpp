#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/io/FileStream.h"
#include "support/CountingAllocator.h"
#include "text/fonts/EffectBuffers.h"
#include "text/fonts/EffectsProcessor.h"
#include "text/fonts/OutlineFont.h"
#include "text/service/FreeTypeLibrary.h"

using namespace Zazi::Text;
using TestSupport::CountingAllocator;

namespace {

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// A glyph drawn by hand: grey bytes (or mono bits), its bearings and advance.
class HandGlyphs : public EffectGlyphSource {
public:
    std::vector<uint8_t> mPixels = {255};
    uint32_t mWidth = 1, mRows = 1;
    int32_t mLeft = 0, mTop = 1;
    int32_t mAdvance = 2 * 64;
    int32_t mPitchFlag = 0;
    bool mFail = false;
    std::vector<int> mKinds;

    bool LoadEffectGlyph(GlyphId, int kind, EffectGlyphImage& out) override {
        mKinds.push_back(kind);
        if (mFail)
            return false;
        out.mWidth = mWidth;
        out.mRows = mRows;
        out.mPitch = int32_t(mWidth);
        out.mBuffer = mPixels.data();
        out.mMono = false;
        out.mLeft = mLeft;
        out.mTop = mTop;
        out.mAdvance = mAdvance;
        return true;
    }
    int32_t GetEffectPitch() const override { return mPitchFlag; }
};

class EffectsTest : public ::testing::Test {
protected:
    void TearDown() override { EffectBuffers::Get().Free(); }

    FontDescription Effect(int effect, float x, float y) {
        FontDescription d;
        d.mEffect = effect;
        d.mEffectX = x;
        d.mEffectY = y;
        d.mBodyColor = 0xFFFFFFFFu;  // body white
        d.mOutlineColor = 0xFF000000u;  // outline or shadow black
        return d;
    }
    // The drawn image, row by row.
    std::vector<std::vector<uint32_t>> Image(const EffectsProcessor& p) {
        uint32_t stride = 0, w = 0, h = 0;
        const auto* data = static_cast<const uint8_t*>(p.GetImage(stride, w, h));
        std::vector<std::vector<uint32_t>> rows(h, std::vector<uint32_t>(w));
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(rows[y].data(), data + y * stride, w * 4);
        return rows;
    }
    // The 8-bit layer's bytes of a rectangle.
    std::vector<uint8_t> Layer(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        EffectBuffers::Buffer& layer = EffectBuffers::Get().GetLayer();
        std::vector<uint8_t> out;
        for (uint32_t j = 0; j < h; ++j)
            for (uint32_t i = 0; i < w; ++i)
                out.push_back(static_cast<const uint8_t*>(layer.mData)[(y + j) * layer.mStride + x + i]);
        return out;
    }

    CountingAllocator mAllocator;
    HandGlyphs mGlyphs;
};

}  // namespace

// A one-pixel glyph with the outline effect (effect x 1: a round 3 x 3 brush whose corners
// carry alpha 127) in black under a white body. The glyph sits at (12, 12) of a 25 x 25 layer;
// the brush grows the bounds to (11, 11)-(15, 15).
TEST_F(EffectsTest, OutlineGolden) {
    EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
    p.BuildEffectProgram(Effect(1, 1.0f, 1.0f));
    ASSERT_TRUE(p.Run(5));
    const uint32_t B = 0xFF000000u, H = 0x7F000000u, W = 0xFFFFFFFFu;
    const std::vector<std::vector<uint32_t>> golden = {
        {H, B, H, 0},
        {B, W, B, 0},
        {H, B, H, 0},
        {0, 0, 0, 0},
    };
    EXPECT_EQ(Image(p), golden);
    const GlyphMetrics& m = p.GetMetrics();
    EXPECT_EQ(m.mWidth, 4.0f);
    EXPECT_EQ(m.mHeight, 4.0f);
    EXPECT_EQ(m.mBearingX, 0.0f);  // -1, plus the left padding of 1
    EXPECT_EQ(m.mBearingY, 2.0f);
    EXPECT_EQ(m.mAdvance, 3.0f);   // 2, plus both paddings
}

// The shadow effect (offset 1, 1): the offset copy blurred twice with radius 2 and strength
// 1.1, under the white body at the pen. After the first pass every pixel within 2 of the seed
// holds int(1.1 / 25 x 255) = 11; after the second, int(1.1 / 25 x 11 x n) for the n such
// pixels in its 5 x 5 window. The bounds grow by int(2 x 2 x 1.1 x 0.5) = 2 on every side.
TEST_F(EffectsTest, ShadowGolden) {
    EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
    p.BuildEffectProgram(Effect(2, 1.0f, 1.0f));
    ASSERT_TRUE(p.Run(5));
    auto S = [](uint32_t a) { return a << 24; };
    const uint32_t W = 0xFFFFFFFFu;
    const std::vector<std::vector<uint32_t>> golden = {
        {S(1), S(2), S(3), S(4), S(3), S(2)},
        {S(2), S(4), S(5), S(7), S(5), S(4)},
        {S(3), S(5), W, S(9), S(7), S(5)},
        {S(4), S(7), S(9), S(12), S(9), S(7)},
        {S(3), S(5), S(7), S(9), S(7), S(5)},
        {S(2), S(4), S(5), S(7), S(5), S(4)},
    };
    EXPECT_EQ(Image(p), golden);
    const GlyphMetrics& m = p.GetMetrics();
    EXPECT_EQ(m.mWidth, 6.0f);
    EXPECT_EQ(m.mHeight, 6.0f);
    EXPECT_EQ(m.mBearingX, -1.0f);
    EXPECT_EQ(m.mBearingY, 3.0f);
    EXPECT_EQ(m.mAdvance, 3.0f);
}

TEST_F(EffectsTest, GlyphWithoutImageUnderShadow) {
    mGlyphs.mWidth = mGlyphs.mRows = 0;
    mGlyphs.mAdvance = 5 * 64;
    for (int pitch : {0, 1}) {
        SCOPED_TRACE(pitch);
        mGlyphs.mPitchFlag = pitch;
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        p.BuildEffectProgram(Effect(2, 2.0f, 2.0f));
        ASSERT_TRUE(p.Run(3));
        const GlyphMetrics& m = p.GetMetrics();
        EXPECT_EQ(m.mWidth, 0.0f);
        EXPECT_EQ(m.mHeight, 0.0f);
        EXPECT_EQ(m.mAdvance, pitch == 1 ? 6.0f : 5.0f);
    }
}

TEST_F(EffectsTest, BrushTables) {
    struct Stamp {
        int dx, dy, alpha;
    };
    struct Case {
        const char* name;
        uint32_t shape, size;
        float hardness, opacity;
        int count;
        std::vector<Stamp> stamps;
    };
    const Case cases[] = {
        // effect x 2.7: int(2.7) x 2 + 1 = 5; alpha = hardness x (1 - d^2 / 2.5^2) x 255
        {"round 5", 0, 5, 0.5f, 1.0f, 25, {{0, 0, 127}, {1, 0, 107}, {2, 0, 45}, {1, 1, 86}, {2, 2, 0}, {-2, -2, 0}}},
        {"round 3", 0, 3, 0.5f, 1.0f, 9, {{-1, -1, 127}, {1, 1, 127}, {0, -1, 255}, {0, 0, 255}}},
        {"round 4", 0, 4, 0.5f, 1.0f, 16, {{-2, -2, 0}, {1, 1, 0}, {1, -2, 0}, {0, 0, 255}, {-1, -2, 255}}},
        {"square 3 takes hardness x opacity", 1, 3, 0.5f, 1.0f, 9, {{-1, -1, 127}, {0, 0, 127}}},
        {"round opacity", 0, 3, 0.5f, 0.5f, 9, {{0, 0, 127}, {-1, -1, 63}}},
        {"capped at 13", 1, 20, 1.0f, 1.0f, 169, {{-6, -6, 255}, {6, 6, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        const uint32_t words[] = {8, c.shape, c.size, Bits(c.hardness), Bits(c.opacity), 11};
        ASSERT_TRUE(p.AppendWords(words, 6));
        ASSERT_TRUE(p.Run(1));
        int count = 0;
        const EffectsProcessor::Stamp* table = p.GetBrushTable();
        while (table[count].mDx != 127)
            ++count;
        EXPECT_EQ(count, c.count);
        for (const Stamp& s : c.stamps) {
            bool found = false;
            for (int i = 0; i < count; ++i)
                if (table[i].mDx == s.dx && table[i].mDy == s.dy) {
                    EXPECT_EQ(table[i].mAlpha, s.alpha) << s.dx << "," << s.dy;
                    found = true;
                }
            EXPECT_TRUE(found) << s.dx << "," << s.dy;
        }
    }
}

TEST_F(EffectsTest, CurveComposeAndBlurEdges) {
    {
        SCOPED_TRACE("curve 2");
        mGlyphs.mPixels = {0, 8, 255, 128};
        mGlyphs.mWidth = 4;
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        const uint32_t words[] = {13, 15, 2, 0};
        ASSERT_TRUE(p.AppendWords(words, 4));
        ASSERT_TRUE(p.Run(1));
        // The glyph lies at (12, 12) of its 28 x 25 layer; 128 maps to 162.
        EXPECT_EQ(Layer(12, 12, 4, 1), (std::vector<uint8_t>{0, 10, 254, 162}));
    }
    {
        SCOPED_TRACE("colour with alpha onto an empty image");
        mGlyphs.mPixels = {128};
        mGlyphs.mWidth = 1;
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        const uint32_t words[] = {3, 0x80FF0000u, 13, 17};
        ASSERT_TRUE(p.AppendWords(words, 4));
        ASSERT_TRUE(p.Run(1));
        EXPECT_EQ(Image(p), (std::vector<std::vector<uint32_t>>{{0x40FF0000u}}));
    }
    {
        SCOPED_TRACE("colour without alpha gets full alpha, composed over an earlier colour");
        mGlyphs.mPixels = {100};
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        const uint32_t words[] = {3, 0x0000FF, 13, 17, 3, 0xFFFF0000u, 17};
        ASSERT_TRUE(p.AppendWords(words, 7));
        ASSERT_TRUE(p.Run(1));
        // First 0x640000FF; then a = 100 of red over it: channels 155/255 of the old plus
        // 100/255 of red, alpha 100 + 155/255 of 100.
        EXPECT_EQ(Image(p), (std::vector<std::vector<uint32_t>>{{0xA064009Bu}}));
    }
    {
        SCOPED_TRACE("radius 0 keeps inner pixels and clears the first row and column");
        mGlyphs.mPixels.assign(9, 100);
        mGlyphs.mWidth = mGlyphs.mRows = 3;
        mGlyphs.mTop = 3;
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        // No margin: the glyph fills the layer.
        const uint32_t words[] = {1, 0, 12, 13, 16, Bits(0.0f), Bits(1.0f), 1};
        ASSERT_TRUE(p.AppendWords(words, 8));
        ASSERT_TRUE(p.Run(1));
        EXPECT_EQ(Layer(0, 0, 3, 3), (std::vector<uint8_t>{0, 0, 0, 0, 100, 100, 0, 100, 100}));
    }
}

TEST_F(EffectsTest, ProgramsAreBuiltFromTheEffectAndPaddingAdjustsMetrics) {
    struct Case {
        int effect;
        int words;
    };
    for (const Case& c : {Case{1, 17}, Case{2, 22}, Case{3, 0}, Case{4, 0}, Case{9, 0}}) {
        SCOPED_TRACE(c.effect);
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
        p.BuildEffectProgram(Effect(c.effect, 1, 1));
        EXPECT_EQ(p.GetProgramSize(), c.words);
    }
    EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
    const uint32_t words[] = {5, 2, 3, 6, 4, 1};
    ASSERT_TRUE(p.AppendWords(words, 6));
    std::vector<uint32_t> tooMany(40, 0);
    EXPECT_FALSE(p.AppendWords(tooMany.data(), 40));
    EXPECT_EQ(p.GetProgramSize(), 40);
    FontMetrics m;
    m.mHAdvanceXMax = 10;
    m.mAscent = 12;
    m.mBaseline = 12;
    m.mDescent = -3;
    m.mUnderlinePosition = -1;
    p.AdjustMetrics(m);  // before any run: the program's padding
    EXPECT_EQ(m.mHAdvanceXMax, 15.0f);
    EXPECT_EQ(m.mAscent, 16.0f);
    EXPECT_EQ(m.mBaseline, 16.0f);
    EXPECT_EQ(m.mDescent, -4.0f);
    EXPECT_EQ(m.mUnderlinePosition, -2.0f);
    EXPECT_EQ(m.mLineHeight, 20.0f);
}

// The layers grow for a larger glyph, stay for a smaller one, and go with the last processor.
TEST_F(EffectsTest, BuffersOnlyGrow) {
    EffectBuffers& buffers = EffectBuffers::Get();
    CountingAllocator other;  // outlives the processors, whose last one frees through it
    {
        EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, buffers);
        p.BuildEffectProgram(Effect(2, 1, 1));
        mGlyphs.mPixels.assign(40 * 40, 255);
        mGlyphs.mWidth = mGlyphs.mRows = 40;
        ASSERT_TRUE(p.Run(1));
        const uint32_t capacity = buffers.GetLayer().mCapacity;
        EXPECT_EQ(capacity, 64u * 64u);
        const uint64_t allocations = mAllocator.GetAllocCount();
        for (const auto& r : mAllocator.GetRequests())
            EXPECT_EQ(r.mName, "ZaziText/Bitmap8");
        mGlyphs.mPixels.assign(1, 255);
        mGlyphs.mWidth = mGlyphs.mRows = 1;
        ASSERT_TRUE(p.Run(1));
        EXPECT_EQ(buffers.GetLayer().mCapacity, capacity);
        EXPECT_EQ(buffers.GetLayer().mWidth, 25u);
        EXPECT_EQ(mAllocator.GetAllocCount(), allocations);
        // Another allocator takes the buffers over: the old ones go back.
        EffectsProcessor q(&mGlyphs, nullptr, &other, buffers);
        q.BuildEffectProgram(Effect(1, 1, 1));
        ASSERT_TRUE(q.Run(1));
        EXPECT_EQ(mAllocator.GetLiveCount(), 0);
        EXPECT_GT(other.GetLiveCount(), 0);
        EXPECT_EQ(buffers.GetProcessorCount(), 2);
    }
    EXPECT_EQ(buffers.GetProcessorCount(), 0);
    EXPECT_EQ(buffers.GetLayer().mData, nullptr);
    EXPECT_EQ(other.GetLiveCount(), 0);
}

TEST_F(EffectsTest, GlyphThatDoesNotLoadGivesNoImage) {
    mGlyphs.mFail = true;
    EffectsProcessor p(&mGlyphs, nullptr, &mAllocator, EffectBuffers::Get());
    p.BuildEffectProgram(Effect(1, 1, 1));
    EXPECT_FALSE(p.Run(1));
    // Loads of one kind are tried once per run.
    EXPECT_EQ(mGlyphs.mKinds, (std::vector<int>{EffectGlyphSource::kKindGrey}));
}

TEST(OutlineFontEffectsTest, EffectFontsRenderArgbImages) {
    ASSERT_TRUE(InitLibrary());
    {
        auto* stream = new Zazi::IO::FileStream("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        stream->AddRef();
        ASSERT_TRUE(stream->Open(Zazi::IO::AccessRead));
        OutlineFont plain;
        ASSERT_TRUE(plain.Open(stream, 0));
        plain.SetSmooth(1);
        ASSERT_TRUE(plain.SetSize(20));
        OutlineFont outlined;
        ASSERT_TRUE(outlined.Open(stream, 0));
        ASSERT_TRUE(outlined.SetSize(20));
        outlined.SetEffect(1, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu);
        stream->Release();
        EXPECT_EQ(outlined.GetBitmapFormat(), uint32_t(kBitmapFormatArgb));

        GlyphId id = 0;
        ASSERT_EQ(plain.GetGlyphIds(u"H", 1, &id, false, sizeof id, false), 1);
        GlyphMetrics flat, effect;
        ASSERT_TRUE(plain.GetGlyphMetrics(id, flat));
        ASSERT_TRUE(outlined.GetGlyphMetrics(id, effect));
        // The brush's bounds add its size: one pixel before and two after, each way.
        EXPECT_EQ(effect.mWidth, flat.mWidth + 3);
        EXPECT_EQ(effect.mHeight, flat.mHeight + 3);
        EXPECT_EQ(effect.mAdvance, flat.mAdvance + 1);

        GlyphBitmap* bitmap = nullptr;
        ASSERT_TRUE(outlined.RenderGlyphBitmap(&bitmap, id));
        EXPECT_EQ(bitmap->mFormat, uint32_t(kBitmapFormatArgb));
        EXPECT_EQ(float(bitmap->mWidth), effect.mWidth);
        // A white body inside a black outline: the first column is outline only.
        int white = 0, black = 0, whiteInFirstColumn = 0;
        for (uint32_t y = 0; y < bitmap->mHeight; ++y)
            for (uint32_t x = 0; x < bitmap->mWidth; ++x) {
                uint32_t v;
                std::memcpy(&v, static_cast<const uint8_t*>(bitmap->mData) + y * bitmap->mStride + x * 4, 4);
                white += v == 0xFFFFFFFFu;
                black += v == 0xFF000000u;
                whiteInFirstColumn += x == 0 && (v & 0x00FFFFFFu) != 0;
            }
        EXPECT_GT(white, 20);
        EXPECT_GT(black, 20);
        EXPECT_EQ(whiteInFirstColumn, 0);
        // The effect layers stay locked until the image is done with.
        EXPECT_EQ(EffectBuffers::Get().GetLock().GetOwner(), Zazi::Thread::GetCurrentThreadId());
        outlined.DoneGlyphBitmap();
        EXPECT_EQ(EffectBuffers::Get().GetLock().GetOwner(), Zazi::Thread::ThreadId(0));

        FontMetrics pm, om;
        ASSERT_TRUE(plain.GetFontMetrics(pm));
        ASSERT_TRUE(outlined.GetFontMetrics(om));
        EXPECT_EQ(om.mHAdvanceXMax, pm.mHAdvanceXMax + 1);
        EXPECT_EQ(om.mAscent, pm.mAscent);
    }
    ShutdownLibrary();
    EXPECT_EQ(EffectBuffers::Get().GetLayer().mData, nullptr);
}
