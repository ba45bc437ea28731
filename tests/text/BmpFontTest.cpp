/*
 * Feeds hand-written descriptions and small PNG pages to BmpFont and checks what the font keeps,
 * refuses and draws. The helpers build the input in memory: PagePng encodes a page, Streams holds
 * the streams, and OpenText opens a font from a description alone. When several streams are passed
 * to Open, the description comes first and the page images follow in the order of its texture
 * lines. Later tests take the same pages through a GL ES glyph cache on a recording driver, and
 * through a FontServer that finds the page files in a folder on disk.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/io/MemoryStream.h"
#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/FontFileWriters.h"
#include "support/RecordingGl.h"
#include "text/cache/GlyphCacheGLES.h"
#include "text/fonts/BmpFont.h"
#include "text/fonts/FontServer.h"
#include "text/layout/TextStyle.h"

using namespace Zazi::Text;
using namespace TestSupport;
namespace GD = Zazi::GraphicsDriver;

namespace {

constexpr uint32_t kPage = 64;

// An RGBA page of kPage pixels, transparent but for the given pixels.
struct Pixel {
    uint32_t x, y;
    uint8_t r, g, b, a;
};

// Pixels must lie inside the page, since their offsets are not checked: on a 64-pixel page, (9,
// 10) lands at byte (10 * 64 + 9) * 4 = 2596. An empty list gives a fully transparent page.
std::vector<uint8_t> PagePng(const std::vector<Pixel>& pixels, uint32_t size = kPage) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    for (const Pixel& p : pixels) {
        uint8_t* d = &rgba[(size_t(p.y) * size + p.x) * 4];
        d[0] = p.r;
        d[1] = p.g;
        d[2] = p.b;
        d[3] = p.a;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size;
    image.height = size;
    image.format = PNG_FORMAT_RGBA;
    // libpng's simplified writer runs twice: with no buffer it reports the room needed, then it
    // fills a buffer of that size. The second call sets bytes to the length written, and the final
    // resize cuts the vector to it, so no stray bytes follow the image.
    png_alloc_size_t bytes = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(bytes);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.data(), 0, nullptr));
    out.resize(bytes);
    return out;
}

// Streams over copies of the bytes; released with the holder.
struct Streams {
    std::vector<Zazi::IO::MemoryStream*> mList;
    Zazi::IO::IStream* Add(const std::string& text) { return Add(std::vector<uint8_t>(text.begin(), text.end())); }
    // The holder takes a reference of its own here and gives it back in its destructor, so a
    // stream stays valid for as long as the Streams object lives, whatever the font does with it
    // in between.
    Zazi::IO::IStream* Add(const std::vector<uint8_t>& bytes) {
        auto* s = new Zazi::IO::MemoryStream(bytes.data(), uint32_t(bytes.size()));
        s->AddRef();
        mList.push_back(s);
        return s;
    }
    ~Streams() {
        for (auto* s : mList)
            s->Release();
    }
};

// The stream holder ends with this call while the caller's font lives on, so everything checked
// afterwards has to come from what Open stored. With a single stream, no page images are supplied.
bool OpenText(BmpFont& font, const std::string& text) {
    Streams s;
    Zazi::IO::IStream* list[1] = {s.Add(text)};
    return font.Open(list, 1);
}

// An empty result also stands for a font without a description, which is how a failed Open is
// recognised below.
std::u16string Family(BmpFont& font) {
    FontDescription d;
    return font.GetFontDescription(d) ? std::u16string(d.mFamily) : u"";
}

// Glyph 1 at (8, 20) with bearing (1, 10), 4 x 6 pixels, on page 0; glyph 2 on page 1.
const std::vector<BmpGlyphLine> kGlyphs = {
    {1, 0, 8, 20, 4, 6, 1, 10, 6},
    {2, 1, 0, 8, 3, 3, 0, 8, 4},
};
// Character A leads to glyph 1 and U+0416 to glyph 2. Tests that list one page leave glyph 2
// without its page, and their fonts still open.
const std::vector<std::pair<uint32_t, uint32_t>> kChars = {{65, 1}, {0x0416, 2}};

}  // namespace

TEST(BmpFontTest, ReadsTheDescriptionKeys) {
    struct Case {
        const char* text;
        std::u16string family;
        int style;
        int pitch;
        int smooth;
        int variant;
    };
    // Keys match in any letter case, and a value may carry more words: "Yes please" counts as yes.
    // FixedPitch yes gives pitch 0, the same as leaving the key out, and no gives 1. Bold Italic
    // yields the italic style 2. The last case has CRLF line ends, which must not reach the family
    // name, and UTF-8 bytes C3 84, which become the single unit U+00C4.
    const Case cases[] = {
        {"family: Lower\nStyle: Bold Italic\nFixedPitch: no\n", u"Lower", 2, 1, 0, 0},
        {"Family : Blank\nFamily: Kept\nStyle: Oblique\nFixedPitch: Yes please\n", u"Kept", 1, 0, 0, 0},
        {"FAMILY:\t Tabbed\nStyle: Regular\nSmooth: yes\nVariant: smallcaps\n", u"Tabbed", 0, 0, 1, 1},
        {"Family: \xC3\x84rger\r\nStyle: ITALIC\r\n", u"\u00C4rger", 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BmpFont font;
        // A description without glyphs still reads; the font holds only the invisible glyph.
        ASSERT_TRUE(OpenText(font, std::string(c.text) + "GlyphMetricsMap: 0\n"));
        FontDescription d;
        ASSERT_TRUE(font.GetFontDescription(d));
        EXPECT_EQ(std::u16string(d.mFamily), c.family);
        EXPECT_EQ(d.mStyle, c.style);
        EXPECT_EQ(d.mPitch, c.pitch);
        EXPECT_EQ(d.mSmooth, c.smooth);
        EXPECT_EQ(d.mVariant, c.variant);
        // The pitch is reported by the description and by the metrics, and the two must agree.
        FontMetrics m;
        ASSERT_TRUE(font.GetFontMetrics(m));
        EXPECT_EQ(m.mPitch, c.pitch);
    }
}

// Sizes, weights, stretches and metrics become score terms and coordinates: outside their
// ranges they are ignored and the field keeps what it had (the default, or an earlier line).
TEST(BmpFontTest, NumbersOutsideTheirRangesAreIgnored) {
    struct Case {
        const char* line;
        float size, weight, stretch, ascent;
    };
    // The rows show where the ranges end: sizes 0 and 4096 are both stored, while a weight or
    // stretch of 0 is refused and leaves 400 or 1. A stored NaN would fail the comparison too,
    // since NaN equals nothing, not even itself.
    const Case cases[] = {
        {"Size: 24", 24, 400, 1, 12},
        {"Size: 0", 0, 400, 1, 12},
        {"Size: 4096", 4096, 400, 1, 12},
        {"Size: 1e10", 12, 400, 1, 12},
        {"Size: -3", 12, 400, 1, 12},
        {"Size: nan", 12, 400, 1, 12},
        {"Size: inf", 12, 400, 1, 12},
        {"Weight: 700", 12, 700, 1, 12},
        {"Weight: 1e30", 12, 400, 1, 12},
        {"Weight: 0", 12, 400, 1, 12},
        {"Weight: -nan", 12, 400, 1, 12},
        {"Stretch: 1.5", 12, 400, 1.5f, 12},
        {"Stretch: 1e10", 12, 400, 1, 12},
        {"Stretch: 0", 12, 400, 1, 12},
        {"Stretch: nan", 12, 400, 1, 12},
        {"Ascent: 30", 12, 400, 1, 30},
        {"Ascent: -1e30", 12, 400, 1, 12},
        {"Ascent: inf", 12, 400, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BmpFont font;
        // The tested line comes after a complete description, so a refused value has an earlier
        // one to fall back to: "Size: -3" leaves the 12 given here.
        ASSERT_TRUE(OpenText(font, BmpFontDescription("Board", 12, kGlyphs, kChars, {"0 64 64 a.png"}) + c.line + "\n"));
        FontDescription d;
        ASSERT_TRUE(font.GetFontDescription(d));
        EXPECT_EQ(d.mSize, c.size);
        EXPECT_EQ(d.mWeight, c.weight);
        EXPECT_EQ(d.mStretch, c.stretch);
        FontMetrics m;
        ASSERT_TRUE(font.GetFontMetrics(m));
        EXPECT_EQ(m.mAscent, c.ascent);
    }
}

// Advances and kerning move the pen: values no glyph could need are not kept.
TEST(BmpFontTest, AdvancesAndKerningBeyondAnyGlyphAreRefused) {
    BmpFont font;
    // All three rectangles fit the page: glyph 2 covers x 21 to 25 and y 10 to 16 of 64. The
    // advances 1e30 and -1e9 are therefore what costs glyphs 2 and 3 their entries.
    const std::vector<BmpGlyphLine> glyphs = {
        {1, 0, 8, 20, 4, 6, 1, 10, 6}, {2, 0, 20, 20, 4, 6, 1, 10, 1e30f}, {3, 0, 30, 20, 4, 6, 1, 10, -1e9f}};
    // The kerning map starts with its count, 3, followed by entries of two glyph ids and an
    // amount. A refused entry must not take its neighbours along: 1 1 -2 is still found.
    ASSERT_TRUE(OpenText(font, BmpFontDescription("Board", 12, glyphs, kChars, {"0 64 64 a.png"}) +
                                   "KerningMap: 3 1 1 -2,1 2 1e30,2 1 nan\n"));
    GlyphMetrics g;
    EXPECT_TRUE(font.GetGlyphMetrics(1, g));
    EXPECT_FALSE(font.GetGlyphMetrics(2, g));
    EXPECT_FALSE(font.GetGlyphMetrics(3, g));
    float pair[2];
    EXPECT_TRUE(font.GetKerning(1, 1, pair, 0));
    EXPECT_EQ(pair[0], -2.0f);
    EXPECT_FALSE(font.GetKerning(1, 2, pair, 0));
    EXPECT_FALSE(font.GetKerning(2, 1, pair, 0));
}

TEST(BmpFontTest, MapsContinueOnTheNextLineAfterATrailingComma) {
    // All three line endings have to give the same maps, including a lone carriage return.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string eol(end);
        SCOPED_TRACE(eol.size());
        BmpFont font;
        // The glyph and character maps each break after a comma and go on in the next line. A line
        // that ends without a comma closes its map, so KerningMap and CharMapSet are read as keys
        // again and not as further entries.
        const std::string text = "Family: Maps" + eol + "Texture0: 0 64 64 page.png" + eol +
                                 "GlyphMetricsMap: 2 1 0 8 20 4 6 1 10 6," + eol + "2 0 0 8 3 3 0 8 4" + eol +
                                 "KerningMap: 1 1 2 -1.5" + eol + "CharMapSet: 3 65 1,66 2," + eol + "67 1" + eol;
        ASSERT_TRUE(OpenText(font, text));
        GlyphMetrics g;
        ASSERT_TRUE(font.GetGlyphMetrics(1, g));
        EXPECT_EQ(g.mAdvance, 6.0f);
        ASSERT_TRUE(font.GetGlyphMetrics(2, g));
        EXPECT_EQ(g.mAdvance, 4.0f);
        // The leading count is not an entry.
        EXPECT_FALSE(font.GetGlyphMetrics(0, g));
        // The characters 65, 66 and 67 map to glyphs 1, 2 and 1; the last of them comes from the
        // continued line.
        GlyphId ids[3] = {};
        EXPECT_EQ(font.GetGlyphIds(u"ABC", 3, ids, false, sizeof(GlyphId), false), 3);
        EXPECT_EQ(ids[0], 1);
        EXPECT_EQ(ids[1], 2);
        EXPECT_EQ(ids[2], 1);
        // The 9s make writes visible: the second value must be set to 0, not left alone. The
        // kerning is stored for 1 followed by 2, so asking for 2 then 1 fails with a last argument
        // of 0 and succeeds with 1.
        float pair[2] = {9, 9};
        EXPECT_TRUE(font.GetKerning(1, 2, pair, 0));
        EXPECT_EQ(pair[0], -1.5f);
        EXPECT_EQ(pair[1], 0.0f);
        EXPECT_TRUE(font.GetKerning(2, 1, pair, 1));
        EXPECT_FALSE(font.GetKerning(2, 1, pair, 0));
        EXPECT_EQ(pair[0], 0.0f);
    }
}

// Only the first 511 bytes of a line are kept, and a map line that was cut does not go on with
// the next line even when its kept part ends in a comma.
TEST(BmpFontTest, LongLinesAreCutAndEndTheirMap) {
    // The opening text takes 16 bytes and an entry such as "256 7," takes 6, so 82 entries, for
    // 256 to 337, bring the line to 508 bytes. The next would pass 511, so two spaces and a comma
    // fill the rest and the kept part ends exactly on a comma. The announced count of 200 is never
    // reached, which does not matter to the reader.
    std::string line = "CharMapSet: 200 ";
    uint32_t c = 0x100;
    while (line.size() < 511) {
        std::string entry = std::to_string(c) + " 7,";
        if (line.size() + entry.size() > 511)
            line += std::string(511 - line.size() - 1, ' ') + ",";  // the kept part ends in a comma
        else
            line += entry;
        ++c;
    }
    ASSERT_EQ(line.size(), 511u);
    // This is 338, the character whose entry gave way to the padding. The last complete entry is
    // therefore the one before it, 337, and that is the one checked below.
    const uint32_t lastKept = c - 1;
    line += "999 7,";  // dropped by the cut
    BmpFont font;
    // "1000 7" would become an entry if the cut line were continued. The second Family line shows
    // that normal reading of keys resumes after it, and that a later value replaces an earlier
    // one.
    ASSERT_TRUE(OpenText(font, "Family: Cut\n" + line + "\n1000 7\nFamily: After\n"));
    EXPECT_TRUE(font.IsCharSupported(char16_t(0x100), 0));
    EXPECT_TRUE(font.IsCharSupported(char16_t(lastKept - 1), 0));
    EXPECT_FALSE(font.IsCharSupported(char16_t(999), 0));
    EXPECT_FALSE(font.IsCharSupported(char16_t(1000), 0));
    EXPECT_EQ(Family(font), u"After");
}

TEST(BmpFontTest, PageLinesMakeSquarePagesWithTheirFileNames) {
    BmpFont font;
    // The larger side wins, so 128 by 256 becomes a page of 256. The file name is the rest of the
    // line, spaces included, and may be missing. The page number is kept as written: the second
    // page has index 1 but number 5.
    ASSERT_TRUE(OpenText(font, "Family: Pages\nTexture0: 0 128 256 my page.png\nTexture1: 5 64 64\n"));
    ASSERT_EQ(font.GetTextureCount(), 2);
    BmpTextureInfo* first = font.GetTexture(0);
    EXPECT_EQ(first->mSize, 256u);
    EXPECT_EQ(first->mInverseSize, 1.0f / 256.0f);
    EXPECT_EQ(first->mFileName, u"my page.png");
    EXPECT_FALSE(first->mOpenForAllocation);
    EXPECT_EQ(font.GetTexture(1)->mPageNumber, 5u);
    EXPECT_EQ(font.GetTexture(1)->mFileName, u"");
    EXPECT_EQ(font.GetTexture(2), nullptr);
}

TEST(BmpFontTest, GlyphIdsAndSupportedCharacters) {
    BmpFont font;
    ASSERT_TRUE(OpenText(font, BmpFontDescription("Ids", 12, kGlyphs, {{65, 65}}, {"0 64 64 a.png", "1 64 64 b.png"})));
    // The slots start at 1 so that an untouched one can be told apart: the unmapped U+4E00 returns
    // 0 and leaves its slot alone. U+200B gets the invisible glyph without being in the map.
    GlyphId ids[2] = {1, 1};
    EXPECT_EQ(font.GetGlyphIds(u"\u200B", 1, ids, false, sizeof(GlyphId), false), 1);
    EXPECT_EQ(ids[0], kGlyphIdInvisible);
    EXPECT_EQ(font.GetGlyphIds(u"\u4E00", 1, ids + 1, false, sizeof(GlyphId), false), 0);
    EXPECT_EQ(ids[1], 1);
    // A character's glyph id comes from the map alone; no metrics entry for glyph 65 exists in
    // this font.
    EXPECT_EQ(font.GetGlyphIds(u"A", 1, ids, false, sizeof(GlyphId), false), 1);
    EXPECT_EQ(ids[0], 65);
    // Neither q nor U+0416 is mapped here, so the second argument makes the difference: 30 makes q
    // count as supported, while -1 and 64 do nothing for U+0416. U+FFFF is supported even with -1.
    EXPECT_TRUE(font.IsCharSupported(u'q', 30));
    EXPECT_FALSE(font.IsCharSupported(u'\u0416', -1));
    EXPECT_FALSE(font.IsCharSupported(u'\u0416', 64));
    EXPECT_TRUE(font.IsCharSupported(0xFFFF, -1));
    GlyphMetrics g;
    EXPECT_TRUE(font.GetGlyphMetrics(kGlyphIdInvisible, g));
}

// A glyph entry is kept only when its whole rectangle lies on a page of the file.
TEST(BmpFontTest, GlyphsOffTheirPagesAreRefusedAtLoad) {
    struct Case {
        const char* name;
        BmpGlyphLine glyph;
        bool kept;
    };
    // The image starts at x plus the left bearing and at y minus the top bearing. The far corner
    // case covers 60 to 64 both ways and just fits. The refused ones miss by little: right edge 62
    // + 4 = 66, bottom edge 62 - 0 + 6 = 68, top 5 - 10 = -5, left 1 - 3 = -2.
    const Case cases[] = {
        {"inside", {7, 0, 8, 20, 4, 6, 1, 10, 6}, true},
        {"touching the far corner", {7, 0, 60, 64, 4, 4, 0, 4, 6}, true},
        {"page index beyond the pages", {7, 2, 8, 20, 4, 6, 1, 10, 6}, false},
        {"right edge past the page", {7, 0, 62, 20, 4, 6, 0, 10, 6}, false},
        {"bottom edge past the page", {7, 0, 8, 62, 4, 6, 0, 0, 6}, false},
        {"above the page", {7, 0, 8, 5, 4, 6, 0, 10, 6}, false},
        {"left of the page", {7, 0, 1, 20, 4, 6, -3, 10, 6}, false},
        {"x beyond the packed field", {7, 0, 5000, 20, 4, 6, 0, 10, 6}, false},
        {"negative page", {7, -1, 8, 20, 4, 6, 1, 10, 6}, false},
        {"negative width", {7, 0, 8, 20, -4, 6, 1, 10, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFont font;
        ASSERT_TRUE(OpenText(font, BmpFontDescription("Off", 12, {c.glyph}, kChars, {"0 64 64 a.png", "1 64 64 b.png"})));
        GlyphMetrics g;
        EXPECT_EQ(font.GetGlyphMetrics(7, g), c.kept);
        // The texture lookup has to agree with the metrics, or a refused glyph could still be
        // drawn from outside its page.
        GlyphTextureInfo info;
        EXPECT_EQ(font.GetGlyphTextureInfo(7, info), c.kept);
    }
    {
        // This is the glyph of the "inside" case, so its refusal comes from the page size. The
        // font itself still opens.
        SCOPED_TRACE("a page too large to address");
        BmpFont font;
        ASSERT_TRUE(OpenText(font, BmpFontDescription("Huge", 12, {{7, 0, 8, 20, 4, 6, 1, 10, 6}}, kChars,
                                                      {"0 8192 8192 a.png"})));
        GlyphMetrics g;
        EXPECT_FALSE(font.GetGlyphMetrics(7, g));
    }
}

// A decoded page takes its full size whatever its file holds: one small image named as many
// large pages must not take memory without bound.
TEST(BmpFontTest, DecodedPagesShareOneBudget) {
    const std::vector<uint8_t> dot = PagePng({{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}, 1);
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        bool opens;
    };
    // At four bytes a pixel, two pages of 2048 take 32 MiB and one of 4096 takes 64 MiB; both
    // open. Another 16 by 16 page adds just 1024 bytes to the 64 MiB and already fails, so the
    // limit is a sum over the pages and not a check on each alone.
    const Case cases[] = {
        {"two middling pages", {"0 2048 2048 a.png", "1 2048 2048 a.png"}, true},
        {"one largest page", {"0 4096 4096 a.png"}, true},
        {"anything after the largest page", {"0 4096 4096 a.png", "1 16 16 a.png"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streams s;
        std::vector<Zazi::IO::IStream*> list = {s.Add(BmpFontDescription("Pages", 12, kGlyphs, kChars, c.pages))};
        for (size_t i = 0; i < c.pages.size(); ++i)
            list.push_back(s.Add(dot));
        BmpFont font;
        EXPECT_EQ(font.Open(list.data(), int(list.size())), c.opens);
    }
}

// Page images are decoded, so a rendered glyph points at the pixels of its page.
TEST(BmpFontTest, PageImagesAreDecodedForRendering) {
    Streams s;
    // The two coloured pixels are opposite corners of glyph 1's image: (9, 10) is its first pixel
    // and (9 + 3, 10 + 5) its last, so a wrong offset or stride shows up in at least one of them.
    // Page 1 is 32 pixels wide to give glyph 2 a different stride.
    const std::vector<uint8_t> page0 =
        PagePng({{9, 10, 0xFF, 0x00, 0x00, 0xFF}, {12, 15, 0x10, 0x20, 0x30, 0x80}});
    const std::vector<uint8_t> page1 = PagePng({{0, 0, 0x00, 0xFF, 0x00, 0xFF}}, 32);
    Zazi::IO::IStream* list[3] = {
        s.Add(BmpFontDescription("Drawn", 12, kGlyphs, kChars, {"0 64 64 a.png", "1 32 32 b.png"})),
        s.Add(page0), s.Add(page1)};
    BmpFont font;
    ASSERT_TRUE(font.Open(list, 3));
    GlyphBitmap* bitmap = nullptr;
    ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, 1));
    EXPECT_EQ(bitmap->mWidth, 4u);
    EXPECT_EQ(bitmap->mHeight, 6u);
    // The stride is that of the whole page, 256 bytes, not the 16 of a glyph four pixels wide: the
    // bitmap is a window into the page.
    EXPECT_EQ(bitmap->mStride, kPage * 4);
    EXPECT_EQ(bitmap->mFormat, uint32_t(kBitmapFormatArgb));
    // Glyph 1's image starts at (8 + 1, 20 - 10) on the page.
    auto at = [&](uint32_t x, uint32_t y) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(bitmap->mData) + y * bitmap->mStride + x * 4, 4);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    // The colour arrives unchanged beside its alpha of 0x80. Premultiplied, it would have been
    // about 0x80081018.
    EXPECT_EQ(at(3, 5), 0x80102030u);
    EXPECT_EQ(at(1, 0), 0u);
    font.DoneGlyphBitmap();
    // The at helper holds bitmap by reference, so after this call it reads glyph 2. Each
    // successful render is closed with DoneGlyphBitmap before the next begins.
    ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, 2));
    EXPECT_EQ(bitmap->mStride, 32u * 4);
    EXPECT_EQ(at(0, 0), 0xFF00FF00u);
    font.DoneGlyphBitmap();
    EXPECT_FALSE(font.RenderGlyphBitmap(&bitmap, 3));

    GlyphTextureInfo info;
    ASSERT_TRUE(font.GetGlyphTextureInfo(1, info));
    EXPECT_EQ(info.mTexture, font.GetTexture(0));
    EXPECT_FLOAT_EQ(info.mULeft, 9.0f / 64);
    EXPECT_FLOAT_EQ(info.mVTop, 10.0f / 64);
    EXPECT_FLOAT_EQ(info.mURight, 13.0f / 64);
    EXPECT_FLOAT_EQ(info.mVBottom, 16.0f / 64);
}

TEST(BmpFontTest, PagesThatAreNotImagesFailTheOpen) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Half of a valid file still starts with a proper PNG signature, so the failure has to come
    // from decoding and not from a look at the first bytes.
    std::vector<uint8_t> cut = PagePng({{1, 1, 1, 1, 1, 255}});
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"a cut image", cut},
        {"an image larger than its page", PagePng({}, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Streams s;
        // The description is valid in every case, and only the page stream is bad. Its family and
        // texture must be gone after the failed Open, not left behind half loaded.
        Zazi::IO::IStream* list[2] = {s.Add(BmpFontDescription("Bad", 12, {kGlyphs[0]}, kChars, {"0 64 64 a.png"})),
                                      s.Add(c.bytes)};
        BmpFont font;
        EXPECT_FALSE(font.Open(list, 2));
        EXPECT_EQ(Family(font), u"");
        EXPECT_EQ(font.GetTextureCount(), 0);
    }
}

TEST(BmpFontTest, OpenOnceWithOneStreamLoadsNoPages) {
    Streams s;
    Zazi::IO::IStream* list[1] = {s.Add(BmpFontDescription("Once", 12, kGlyphs, kChars, {"0 64 64 a.png", "1 64 64 b.png"}))};
    BmpFont font;
    // With no page streams the texture lines are still recorded, so both pages are counted, but
    // their pixel data stays empty.
    ASSERT_TRUE(font.Open(list, 1));
    EXPECT_EQ(font.GetTextureCount(), 2);
    EXPECT_TRUE(font.GetTexture(0)->mData.empty());
    GlyphBitmap* bitmap = nullptr;
    // Nothing to draw from without pixels.
    EXPECT_FALSE(font.RenderGlyphBitmap(&bitmap, 1));
    // Opening a font that is already open reports success and changes nothing: the first family
    // stays.
    Zazi::IO::IStream* other[1] = {s.Add(std::string("Family: Other\n"))};
    EXPECT_TRUE(font.Open(other, 1));
    EXPECT_EQ(Family(font), u"Once");
}

// With option 6 and a GL ES cache, each page becomes a texture holding the decoded image.
TEST(BmpFontTest, CachePagesReceiveTheDecodedImage) {
    RecordingGl gl;
    // The page's texels as its uploads leave them on the driver.
    std::vector<uint8_t> texels(64 * 64 * 4, 0xCD);
    gl.mLog.mAnswer = [&texels](const GlCall& call) -> intptr_t {
        if (call.mName != "glTexSubImage2D")
            return 0;
        // The recorded arguments are text in the order of glTexSubImage2D: 2 and 3 are the
        // offsets, 4 and 5 the width and height, and 8 the pixel address in hexadecimal. The copy
        // is made during the call because that address need not stay valid afterwards. Rows are
        // taken as tightly packed, four bytes a pixel, and parts outside the 64 by 64 page are
        // skipped.
        const size_t x = std::stoul(call.mArgs[2]), y = std::stoul(call.mArgs[3]);
        const size_t w = std::stoul(call.mArgs[4]), h = std::stoul(call.mArgs[5]);
        const auto* from = reinterpret_cast<const uint8_t*>(std::strtoull(call.mArgs[8].c_str(), nullptr, 16));
        for (size_t row = 0; row < h && y + row < 64 && x + w <= 64; ++row)
            std::memcpy(&texels[((y + row) * 64 + x) * 4], from + row * w * 4, w * 4);
        return 0;
    };
    CountingAllocator driverAlloc;
    ASSERT_TRUE(GD::CreateDriver(&driverAlloc, static_cast<Zazi::Graphics::IOpenGLES20*>(&gl),
                                 "Zazi::Graphics::IOpenGLES20"));
    {
        // The inner block makes the font, the streams and the cache end before DestroyDriver,
        // while the driver their textures came from still exists.
        GlyphCacheGLES cache;
        Streams s;
        Zazi::IO::IStream* list[2] = {
            s.Add(BmpFontDescription("Cached", 12, {kGlyphs[0]}, kChars, {"0 64 64 a.png"})),
            s.Add(PagePng({{9, 10, 0xFF, 0x00, 0x00, 0xFF}}))};
        BmpFont font;
        // The option and the cache have to be set before Open, because the pages are turned into
        // textures while it runs.
        font.SetOption(BmpFont::kOptionCreateTextures, 1);
        font.SetGlyphCache(&cache);
        ASSERT_TRUE(font.Open(list, 2));
        BmpTextureInfo* page = font.GetTexture(0);
        ASSERT_NE(page->mTexture, nullptr);
        EXPECT_EQ(page->mSourceStream, nullptr);
        const uint8_t* pixels = texels.data();
        // The texels are in R, G, B, A byte order here, unlike the ARGB words of the rendered
        // bitmaps.
        const uint8_t* red = pixels + (10 * 64 + 9) * 4;
        EXPECT_EQ(red[0], 0xFF);
        EXPECT_EQ(red[1], 0x00);
        EXPECT_EQ(red[2], 0x00);
        EXPECT_EQ(red[3], 0xFF);
        // The buffer was filled with 0xCD, so a zero alpha in the first pixel proves that the
        // transparent part was uploaded too.
        EXPECT_EQ(pixels[3], 0x00);
        int uploads = 0;
        for (const GlCall& c : gl.mLog.mCalls)
            uploads += c.mName == "glTexSubImage2D";
        // The image may be sent in several pieces, so just a minimum of one upload is required.
        EXPECT_GE(uploads, 1);
        GlyphTextureInfo info;
        ASSERT_TRUE(cache.GetGlyphTextureInfo(&font, 1, info));
        EXPECT_EQ(info.mTexture, page);
        // The cache drops what it knows of the font before it shuts down, while the font is still
        // alive.
        cache.RemoveGlyphTextureInfo(&font);
        cache.Shutdown();
    }
    GD::DestroyDriver();
}

class BmpFontServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders. The fonts sit one level below, which leaves room for files outside
        // their folder.
        mFolder = std::filesystem::temp_directory_path() /
                  ("bmpfont-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mFolder / "fonts");
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }
    void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::filesystem::path& path, const std::string& text) {
        Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Writes a one-page description, registers it and asks for its font. The page image has to be
    // on disk before this call. The family is requested as "board" though the file says "Board",
    // so the match ignores case. The caller checks the result for null and releases it.
    Font* Load(const std::string& pageName) {
        Write(mFolder / "fonts" / "board.bmpFont",
              BmpFontDescription("Board", 12, {kGlyphs[0]}, kChars, {"0 64 64 " + pageName}));
        const std::u16string path = (mFolder / "fonts" / "board.bmpFont").u16string();
        EXPECT_EQ(mServer.AddFace(path.c_str(), kFontTypeNone, nullptr), 1);
        TextStyle style;
        style.SetFamily(0, u"board");
        return mServer.GetFont(&style, nullptr, 0, u'A');
    }
    std::filesystem::path mFolder;
    FontServer mServer;
};

TEST_F(BmpFontServerTest, PagesBesideTheDescriptionAreLoaded) {
    Write(mFolder / "fonts" / "page.png", PagePng({{9, 10, 0xFF, 0x00, 0x00, 0xFF}}));
    Font* font = Load("page.png");
    ASSERT_NE(font, nullptr);
    // The face was added with kFontTypeNone, so the server worked out the bitmap type by itself.
    EXPECT_EQ(font->GetFontType(), kFontTypeBitmap);
    GlyphBitmap* bitmap = nullptr;
    ASSERT_TRUE(font->RenderGlyphBitmap(&bitmap, 1));
    uint32_t v;
    std::memcpy(&v, bitmap->mData, 4);
    EXPECT_EQ(v, 0xFFFF0000u);
    font->DoneGlyphBitmap();
    font->Release();
}

// A bitmap font has one size and one smoothing: requests of other sizes and smoothings get the
// font made first instead of a new one each (which piled up, two per layout).
TEST_F(BmpFontServerTest, RequestsOfAnySizeShareTheOneFont) {
    Write(mFolder / "fonts" / "page.png", PagePng({{9, 10, 0xFF, 0x00, 0x00, 0xFF}}));
    Font* first = Load("page.png");
    ASSERT_NE(first, nullptr);
    // Eight requests, four sizes with two smoothings each, the weight changing along with the
    // smoothing. Each returned font carries a reference that has to be released, or the count at
    // the end would be off.
    for (float size : {10.0f, 12.0f, 14.0f, 40.0f}) {
        for (int32_t smooth : {0, 1}) {
            TextStyle style;
            style.SetFamily(0, u"board");
            style.mSize = size;
            style.mSmooth = smooth;
            style.mWeight = smooth ? 700.0f : 400.0f;
            Font* font = mServer.GetFont(&style, nullptr, 0, u'A');
            EXPECT_EQ(font, first) << size << " " << smooth;
            if (font)
                font->Release();
        }
    }
    first->Release();
    // Once the first reference is gone too, exactly one font is freed, which shows that no request
    // made another behind the scenes.
    EXPECT_EQ(mServer.FreeUnusedFonts(), 1);
}

// Page names from the file are plain names in the font's folder; anything else is not opened.
TEST_F(BmpFontServerTest, PageNamesStayInsideTheFontsFolder) {
    // The image is a valid page for the glyph and is really present at outside.png and
    // sub/inner.png, so a failed render cannot be put down to a broken picture.
    const std::vector<uint8_t> png = PagePng({{9, 10, 0xFF, 0x00, 0x00, 0xFF}});
    Write(mFolder / "outside.png", png);
    std::filesystem::create_directories(mFolder / "fonts" / "sub");
    Write(mFolder / "fonts" / "sub" / "inner.png", png);
    const std::string absolute = (mFolder / "outside.png").string();
    for (const std::string& name : {std::string("../outside.png"), absolute, std::string("sub/inner.png"),
                                   std::string("sub\\inner.png")}) {
        SCOPED_TRACE(name);
        // Every round writes the same description path and asks for the same family, so the server
        // is emptied first; a face from the previous name could otherwise answer the request.
        mServer.Shutdown();
        Font* font = Load(name);
        ASSERT_NE(font, nullptr);
        GlyphBitmap* bitmap = nullptr;
        // A refused page name does not cost the font itself: it is still created from its
        // description and merely has no pixels to draw.
        EXPECT_FALSE(font->RenderGlyphBitmap(&bitmap, 1));
        font->Release();
    }
}
