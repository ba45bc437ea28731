#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "support/FontFileWriters.h"
#include "support/CountingAllocator.h"
#include "text/fonts/OutlineFont.h"
#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextLibrary.h"

using namespace Zazi::Text;

namespace {

const char kDejaVuDir[] = "/usr/share/fonts/truetype/dejavu/";

std::string FontPath(const char* name) {
    std::string path(kDejaVuDir);
    path.append(name);
    return path;
}

class OutlineFontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitLibrary()); }
    void TearDown() override { ShutdownLibrary(); }

    // Opens a font file of the DejaVu set; the font keeps the stream's only other reference.
    bool OpenFile(OutlineFont& font, const char* name) {
        const std::string path = FontPath(name);
        auto* stream = new Zazi::IO::FileStream(path.c_str());
        stream->AddRef();
        bool ok = stream->Open(Zazi::IO::AccessRead) && font.Open(stream, 0);
        stream->Release();
        return ok;
    }

    static std::u16string Family(const FontDescription& d) { return std::u16string(d.mFamily); }
};

}  // namespace

TEST_F(OutlineFontTest, DescribesTheFace) {
    struct Case {
        const char* file;
        std::u16string family;
        int style;
        float weight;
        int pitch;
    };
    const Case cases[] = {
        {"DejaVuSans.ttf", u"DejaVu Sans", 0, 400, 0},
        {"DejaVuSans-Bold.ttf", u"DejaVu Sans", 0, 700, 0},
        {"DejaVuSansMono.ttf", u"DejaVu Sans Mono", 0, 400, 1},
        {"DejaVuSerif.ttf", u"DejaVu Serif", 0, 400, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        OutlineFont font;
        ASSERT_TRUE(OpenFile(font, k.file));
        EXPECT_EQ(font.GetFontType(), kFontTypeOutline);
        FontDescription d;
        ASSERT_TRUE(font.GetFontDescription(d));
        EXPECT_EQ(Family(d), k.family);
        EXPECT_EQ(d.mSize, 0.0f);
        EXPECT_EQ(d.mStyle, k.style);
        EXPECT_EQ(d.mWeight, k.weight);
        EXPECT_EQ(d.mPitch, k.pitch);
        // Latin, Greek and Cyrillic are in every DejaVu face; Han is in none.
        const uint64_t set = font.GetScriptSet();
        EXPECT_EQ(set & 1u, 1u);
        EXPECT_TRUE(set & (uint64_t(1) << 30));
        EXPECT_TRUE(set & (uint64_t(1) << 18));
        EXPECT_TRUE(set & (uint64_t(1) << 12));
        EXPECT_FALSE(set & (uint64_t(1) << 21));
        EXPECT_NE(font.GetReplacementGlyph(), 0);
    }
}

TEST_F(OutlineFontTest, FailedOpenLeavesTheFontUnloaded) {
    OutlineFont font;
    EXPECT_FALSE(font.Open(static_cast<Zazi::IO::IStream*>(nullptr), 0));
    const char junk[64] = "not a font at all";
    EXPECT_FALSE(font.Open(junk, sizeof junk, 0));
    EXPECT_EQ(font.GetFontType(), kFontTypeNone);
    FontDescription d;
    EXPECT_FALSE(font.GetFontDescription(d));
    OutlineFont noSuchFace;
    const std::string path = FontPath("DejaVuSans.ttf");
    auto* stream = new Zazi::IO::FileStream(path.c_str());
    stream->AddRef();
    ASSERT_TRUE(stream->Open(Zazi::IO::AccessRead));
    EXPECT_FALSE(noSuchFace.Open(stream, 5));
    stream->Release();
}

TEST_F(OutlineFontTest, MetricsAtSixteenPixels) {
    OutlineFont font;
    ASSERT_TRUE(OpenFile(font, "DejaVuSans.ttf"));
    FontMetrics m;
    ASSERT_TRUE(font.SetSize(16));
    ASSERT_TRUE(font.GetFontMetrics(m));
    EXPECT_EQ(m.mSize, 16.0f);
    EXPECT_EQ(font.GetSize(), 16.0f);
    // DejaVu Sans: 2048 units per em, ascender 1901, descender -483; at 96 dpi 16 px is
    // 21.33 px per em (FreeType rounds the scale), so about 19.8 and -5.0.
    EXPECT_NEAR(m.mAscent, 19.8, 0.2);
    EXPECT_NEAR(m.mDescent, -5.0, 0.2);
    EXPECT_EQ(m.mBaseline, m.mLeading + m.mAscent);
    EXPECT_EQ(m.mXHeight, m.mAscent * 0.5f);
    EXPECT_NEAR(m.mUnderlineThickness, 90.0 * 16 * 96 / 72 / 2048, 0.05);  // 90 font units
    EXPECT_GT(m.mLineHeight, m.mAscent - m.mDescent - 1.0f);
}

TEST_F(OutlineFontTest, GlyphsRenderAndMeasure) {
    OutlineFont font;
    font.SetSmooth(1);
    ASSERT_TRUE(OpenFile(font, "DejaVuSans.ttf"));
    ASSERT_TRUE(font.SetSize(20));
    GlyphId ids[2] = {};
    ASSERT_EQ(font.GetGlyphIds(u"Hi", 2, ids, false, 2, true), 2);
    GlyphBitmap* bitmap = nullptr;
    ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, ids[0]));
    EXPECT_EQ(bitmap->mFormat, uint32_t(kBitmapFormatGray));
    EXPECT_GT(bitmap->mWidth, 8u);
    EXPECT_GT(bitmap->mHeight, 10u);
    EXPECT_NE(bitmap->mData, nullptr);
    const GlyphMetrics rendered = bitmap->mMetrics;
    font.DoneGlyphBitmap();
    GlyphMetrics m;
    ASSERT_TRUE(font.GetGlyphMetrics(ids[0], m));
    EXPECT_EQ(m.mWidth, rendered.mWidth);
    EXPECT_EQ(m.mAdvance, rendered.mAdvance);
    EXPECT_GT(m.mAdvance, m.mWidth);

    ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, kGlyphIdInvisible));
    EXPECT_EQ(bitmap->mWidth, 0u);
    EXPECT_EQ(bitmap->mData, nullptr);
    EXPECT_EQ(bitmap->mMetrics.mAdvance, 0.0f);
    font.DoneGlyphBitmap();
    EXPECT_EQ(font.GetBitmapFormat(), uint32_t(kBitmapFormatGray));
}

// A font file whose glyph reaches far outside its em: at size 24 its image is about 1000
// pixels a side, and every stamp of the outline brush copied all of it. Effects refuse it; the
// glyphs of a real size still draw.
TEST_F(OutlineFontTest, EffectsRefuseGlyphsFarLargerThanTheirSize) {
    const std::vector<uint8_t> bytes = TestSupport::BuildTrueType(
        "Hostile", {{u'A', 600, {TestSupport::TrueTypeBox(50, 0, 550, 700)}},
                    {u'B', 600, {TestSupport::TrueTypeBox(-16000, -16000, 16000, 16000)}},
                    {u'C', 600, {TestSupport::TrueTypeBox(-1400, -500, 2000, 1500)}}});
    auto* stream = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
    stream->AddRef();
    OutlineFont font;
    ASSERT_TRUE(font.Open(stream, 0));
    stream->Release();
    ASSERT_TRUE(font.SetSize(24));
    font.SetEffect(1, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu);
    struct Case {
        char16_t c;
        bool drawn;
    };
    // C is 3400 units wide: 3.4 ems, about 110 pixels, inside the limit of 8 x 24.
    for (const Case& k : {Case{u'A', true}, Case{u'B', false}, Case{u'C', true}}) {
        SCOPED_TRACE(char(k.c));
        GlyphId id = 0;
        ASSERT_EQ(font.GetGlyphIds(&k.c, 1, &id, false, 2, true), 1);
        GlyphBitmap* bitmap = nullptr;
        const bool drawn = font.RenderGlyphBitmap(&bitmap, id);
        EXPECT_EQ(drawn, k.drawn);
        if (drawn) {
            EXPECT_GT(bitmap->mWidth, 10u);
            EXPECT_LE(bitmap->mWidth, 24u * 8u);
            font.DoneGlyphBitmap();
        }
        GlyphMetrics m;
        EXPECT_EQ(font.GetGlyphMetrics(id, m), k.drawn);
    }
}

// The same glyph without effects, and with them, is measured before FreeType renders it: its
// bitmap of about 3000 pixels a side at size 70 was allocated and cleared for every request
// (seconds per layout), and without effects it was even drawn.
TEST_F(OutlineFontTest, GlyphsFarLargerThanTheirSizeAreRefusedBeforeTheyAreRendered) {
    // FreeType takes its memory from the library allocator: counted here from its start.
    ShutdownLibrary();
    TestSupport::CountingAllocator counting;
    SetLibraryAllocator(&counting);
    ASSERT_TRUE(InitLibrary());
    const std::vector<uint8_t> bytes = TestSupport::BuildTrueType(
        "Hostile", {{u'A', 600, {TestSupport::TrueTypeBox(50, 0, 550, 700)}},
                    {u'B', 600, {TestSupport::TrueTypeBox(-16000, -16000, 16000, 16000)}}});
    for (const bool effects : {false, true}) {
        SCOPED_TRACE(effects ? "effects" : "plain");
        auto* stream = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
        stream->AddRef();
        OutlineFont font;
        ASSERT_TRUE(font.Open(stream, 0));
        stream->Release();
        ASSERT_TRUE(font.SetSize(70));
        font.SetSmooth(1);
        if (effects)
            font.SetEffect(1, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu);
        const char16_t chars[2] = {u'A', u'B'};
        GlyphId ids[2] = {};
        ASSERT_EQ(font.GetGlyphIds(chars, 2, ids, false, 2, true), 2);
        GlyphBitmap* bitmap = nullptr;
        ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, ids[0]));
        EXPECT_GT(bitmap->mWidth, 20u);
        font.DoneGlyphBitmap();
        GlyphMetrics m;
        EXPECT_FALSE(font.GetGlyphMetrics(ids[1], m));
        EXPECT_FALSE(font.RenderGlyphBitmap(&bitmap, ids[1]));
        font.Close();
    }
    uint32_t largest = 0;
    for (const auto& request : counting.GetRequests())
        largest = std::max(largest, request.mSize);
    EXPECT_LE(largest, kMaxGlyphSide * kMaxGlyphSide);
    ShutdownLibrary();
    SetLibraryAllocator(nullptr);
    ASSERT_TRUE(InitLibrary());
}

// Kerning is remembered per size: after a change of size a pair reads what a font that only ever
// had the new size reads, and going back gives the first figure again; asking twice changes
// nothing, whichever order the pair was asked in first.
TEST_F(OutlineFontTest, KerningFollowsTheSize) {
    OutlineFont font;
    ASSERT_TRUE(OpenFile(font, "DejaVuSans.ttf"));
    GlyphId av[2] = {};
    font.GetGlyphIds(u"AV", 2, av, false, 2, true);
    const float sizes[] = {12, 32, 96, 32};
    for (const float size : sizes) {
        OutlineFont fresh;
        ASSERT_TRUE(OpenFile(fresh, "DejaVuSans.ttf"));
        ASSERT_TRUE(fresh.SetSize(size));
        float expected[2] = {};
        ASSERT_TRUE(fresh.GetKerning(av[0], av[1], expected, 0));

        ASSERT_TRUE(font.SetSize(size));
        for (int round = 0; round < 2; ++round) {
            float pair[2] = {};
            ASSERT_TRUE(font.GetKerning(av[1], av[0], pair, 1)) << "size " << size;
            EXPECT_EQ(pair[0], expected[0]) << "size " << size << ", round " << round;
            EXPECT_EQ(pair[1], expected[1]) << "size " << size << ", round " << round;
        }
    }
    float small[2] = {};
    float large[2] = {};
    ASSERT_TRUE(font.SetSize(12));
    font.GetKerning(av[0], av[1], small, 0);
    ASSERT_TRUE(font.SetSize(96));
    font.GetKerning(av[0], av[1], large, 0);
    EXPECT_LT(large[0], small[0]) << "the larger size kerns the pair further";
}

TEST_F(OutlineFontTest, CharacterSupportEndsAtTheHighestMappedCode) {
    OutlineFont font;
    ASSERT_TRUE(OpenFile(font, "DejaVuSans.ttf"));
    EXPECT_TRUE(font.IsCharSupported(u'A', -1));
    EXPECT_TRUE(font.IsCharSupported(0x05D0, -1));  // DejaVu Sans has Hebrew
    EXPECT_FALSE(font.IsCharSupported(0x4E00, -1));
    EXPECT_FALSE(font.IsCharSupported(0xFFFF, -1));
}

TEST_F(OutlineFontTest, KerningOnlyForProportionalFaces) {
    OutlineFont sans;
    ASSERT_TRUE(OpenFile(sans, "DejaVuSans.ttf"));
    ASSERT_TRUE(sans.SetSize(32));
    GlyphId av[2] = {};
    sans.GetGlyphIds(u"AV", 2, av, false, 2, true);
    // DejaVu Sans has a kerning table, and "AV" is one of its pairs; swapped, "VA" is another.
    float pair[2] = {1, 1};
    ASSERT_TRUE(sans.GetKerning(av[0], av[1], pair, 0));
    EXPECT_LT(pair[0], -1.0f);
    EXPECT_EQ(pair[1], 0.0f);
    float swapped[2] = {};
    ASSERT_TRUE(sans.GetKerning(av[1], av[0], swapped, 1));
    EXPECT_EQ(swapped[0], pair[0]);

    OutlineFont mono;
    ASSERT_TRUE(OpenFile(mono, "DejaVuSansMono.ttf"));
    ASSERT_TRUE(mono.SetSize(32));
    mono.GetGlyphIds(u"AV", 2, av, false, 2, true);
    pair[0] = pair[1] = 5;
    EXPECT_FALSE(mono.GetKerning(av[0], av[1], pair, 0));
    EXPECT_EQ(pair[0], 0.0f);
    EXPECT_EQ(pair[1], 0.0f);
}

TEST(FreeTypeLibrary, RunsOnTheLibraryAllocatorAndStartsOnce) {
    ASSERT_TRUE(InitLibrary());
    auto* first = GetFreeTypeLibrary();
    ASSERT_TRUE(InitLibrary());
    EXPECT_EQ(GetFreeTypeLibrary(), first);
    EXPECT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(GetFreeTypeLibrary(), nullptr);
}
