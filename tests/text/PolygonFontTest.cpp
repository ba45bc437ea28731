/*
 * The tests build polygon font descriptions in memory, open them with PolygonFont and compare the
 * family, metrics, character mapping and triangle shapes that come back with what was written.
 * Small helpers open a font from a string, read its family and fetch a glyph's shape. Further
 * tests feed in malformed lists, binary blocks and records, and check that a bad entry is dropped
 * while the rest of the font still loads. One test counts allocations to pin down who owns a
 * shape, and the last goes through a real file and FontServer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/io/MemoryStream.h"
#include "support/CountingAllocator.h"
#include "support/FontFileWriters.h"
#include "text/fonts/FontServer.h"
#include "text/fonts/PolygonFont.h"
#include "text/layout/TextStyle.h"

using namespace Zazi::Text;
using namespace TestSupport;

namespace {

// Each row is one glyph: its id first, its width and height next, its advance last. Glyph 2
// therefore advances by 9.
const std::vector<std::vector<float>> kMetrics = {{1, 10, 12, 1, 11, 12}, {2, 8, 12, 0, 11, 9}};
// Pairs of character code and glyph id. 66 and U+05D0 share glyph 2, so there are three mapped
// characters but only two glyphs.
const std::vector<std::pair<uint32_t, uint32_t>> kPolygonChars = {{65, 1}, {66, 2}, {0x05D0, 2}};

// A triangle: three vertices of six words, indices 0 1 2.
PolygonGlyphShape Triangle(uint32_t id, uint32_t base) {
    PolygonGlyphShape s{id, {}, {0, 1, 2}};
    // Eighteen words are three vertices of six. Consecutive values make each word distinct, so a
    // dropped or swapped word shows up: the last one must be base + 17.
    for (uint32_t i = 0; i < 18; ++i)
        s.mVertexWords.push_back(base + i);
    return s;
}

// The length comes from the string, not from a terminator, because binary records may contain zero
// bytes.
bool Open(PolygonFont& font, const std::string& text) { return font.Open(text.data(), uint32_t(text.size())); }

std::u16string Family(PolygonFont& font) {
    FontDescription d;
    font.GetFontDescription(d);
    return d.mFamily;
}

// The bitmap's data is not pixels but the address of a pointer to the shape, hence the double
// indirection. The pointer is copied out before DoneGlyphBitmap and belongs to the font, so it is
// good only until the shape is replaced or the font closed. Null means either that nothing was
// rendered or that the stored pointer was null.
const PolygonGlyph* Shape(PolygonFont& font, GlyphId id) {
    GlyphBitmap* bitmap = nullptr;
    if (!font.RenderGlyphBitmap(&bitmap, id))
        return nullptr;
    EXPECT_EQ(bitmap->mFormat, uint32_t(kBitmapFormatNone));
    const PolygonGlyph* shape = *static_cast<PolygonGlyph* const*>(bitmap->mData);
    font.DoneGlyphBitmap();
    return shape;
}

}  // namespace

TEST(PolygonFontTest, ReadsKeysMapsAndShapes) {
    // The same description must parse alike with any of the three line endings.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string eol(end);
        SCOPED_TRACE(eol.size());
        PolygonFont font;
        ASSERT_TRUE(Open(font, PolygonFontDescription("Poly", kMetrics, kPolygonChars, {Triangle(1, 0x01020304)}, 1, eol)));
        FontDescription d;
        ASSERT_TRUE(font.GetFontDescription(d));
        EXPECT_EQ(std::u16string(d.mFamily), u"Poly");
        EXPECT_EQ(d.mSize, 32.0f);
        EXPECT_EQ(d.mStyle, 2);
        EXPECT_EQ(d.mPitch, 0);
        FontMetrics m;
        ASSERT_TRUE(font.GetFontMetrics(m));
        // The size 32 is reported by the description only; the metrics give 0 here.
        EXPECT_EQ(m.mSize, 0.0f);
        EXPECT_EQ(m.mAscent, 24.0f);
        EXPECT_EQ(m.mStrikethroughPosition, 9.0f);
        // One entry per line: every line but the last continues the list.
        GlyphMetrics g;
        ASSERT_TRUE(font.GetGlyphMetrics(2, g));
        EXPECT_EQ(g.mAdvance, 9.0f);
        // The invisible glyph has metrics although no row of kMetrics lists it.
        EXPECT_TRUE(font.GetGlyphMetrics(kGlyphIdInvisible, g));
        EXPECT_EQ(font.GetCharCount(), 3u);
        GlyphId ids[3] = {};
        ASSERT_EQ(font.GetGlyphIds(u"AB\u05D0", 3, ids, false, sizeof(GlyphId), false), 3);
        EXPECT_EQ(ids[0], 1);
        EXPECT_EQ(ids[1], 2);
        EXPECT_EQ(ids[2], 2);
        const PolygonGlyph* shape = Shape(font, 1);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->mVertexCount, 3u);
        ASSERT_EQ(shape->mIndexCount, 3u);
        // Words are read big-endian and kept native.
        EXPECT_EQ(shape->mVertices[0], 0x01020304u);
        EXPECT_EQ(shape->mVertices[17], 0x01020304u + 17);
        EXPECT_EQ(shape->mIndices[2], 2);
        // Glyph 2 has metrics but no shape record, so it yields no shape.
        EXPECT_EQ(Shape(font, 2), nullptr);
    }
}

TEST(PolygonFontTest, ListEdgeCases) {
    PolygonFont font;
    // The leading token is skipped; a list ending in a comma goes on at the next line's start.
    ASSERT_TRUE(Open(font, "CharMapSet: 2 65 1, 66 2\nGlyphMetricsMap: 2 1 1 1 0 0 5,\n2 1 1 0 0 6\n"));
    // In the metrics list the first 2 is the skipped token. "1 1 1 0 0 5" is then glyph 1 with
    // advance 5, and the continued line "2 1 1 0 0 6" is glyph 2 with advance 6.
    GlyphId ids[2] = {};
    ASSERT_EQ(font.GetGlyphIds(u"AB", 2, ids, false, sizeof(GlyphId), false), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    GlyphMetrics g;
    ASSERT_TRUE(font.GetGlyphMetrics(2, g));
    EXPECT_EQ(g.mAdvance, 6.0f);
    EXPECT_FALSE(font.GetGlyphMetrics(0, g));
    // 'Z' is not in the map yet counts as supported, as does 0xFFFF below, while the unmapped
    // U+0416 is refused with both -1 and 64.
    EXPECT_TRUE(font.IsCharSupported(u'Z', 50));
    EXPECT_FALSE(font.IsCharSupported(u'\u0416', -1));
    EXPECT_TRUE(font.IsCharSupported(0xFFFF, -1));
    EXPECT_FALSE(font.IsCharSupported(u'\u0416', 64));
}

TEST(PolygonFontTest, OpenNeedsCharactersAndMetrics) {
    struct Case {
        const char* text;
        bool opens;
    };
    const Case cases[] = {
        {"Family: Empty\n", false},
        {"CharMapSet: 1 65 1\n", false},
        {"GlyphMetricsMap: 1 1 1 1 0 0 5\n", false},
        {"CharMapSet: 1 65 1\nGlyphMetricsMap: 1 1 1 1 0 0 5\n", true},
    };
    // Either list alone is not enough. The text that opens has no Family line, so a name is not
    // required.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PolygonFont font;
        EXPECT_EQ(Open(font, c.text), c.opens);
    }
}

TEST(PolygonFontTest, ReplacementGlyphIsTheUnderscoresWhenMapped) {
    PolygonFont plain;
    ASSERT_TRUE(Open(plain, "CharMapSet: 1 65 4\nGlyphMetricsMap: 1 4 1 1 0 0 5\n"));
    EXPECT_EQ(plain.GetReplacementGlyph(), 4);
    PolygonFont underscore;
    // Character 95 is the underscore. Its glyph 9 is returned even though the metrics list holds
    // only glyph 4; the font above, without that mapping, falls back to 4.
    ASSERT_TRUE(Open(underscore, "CharMapSet: 2 65 4,95 9\nGlyphMetricsMap: 1 4 1 1 0 0 5\n"));
    EXPECT_EQ(underscore.GetReplacementGlyph(), 9);
}

TEST(PolygonFontTest, BinaryBlockLines) {
    struct Case {
        const char* name;
        std::string text;
        std::u16string family;
    };
    // A font without both lists does not open, so every case starts with them and the outcome
    // depends on the block alone.
    const std::string maps = "CharMapSet: 1 65 1\nGlyphMetricsMap: 1 1 1 1 0 0 5\n";
    // A block line is a tab, eight length digits and that many bytes. With length 0, or digits
    // that are no number, reading goes on right after the nine header characters. With a length of
    // 9999 beyond the end, the key that follows is still read. A line feed inside a block belongs
    // to the value, because the length and not the line end bounds it.
    const Case cases[] = {
        {"empty block", maps + "\t00000000Family: After\n", u"After"},
        {"block holding a key", maps + PolygonBinaryLine("Family: Block") + "Size: 3\n", u"Block"},
        {"block with a line feed inside", maps + PolygonBinaryLine("Family: A\nB") + "\n", u"A\nB"},
        {"length not a number", maps + "\tabcdefghFamily: Next\n", u"Next"},
        {"length past the end", maps + "\t00009999Family: Short", u"Short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonFont font;
        ASSERT_TRUE(Open(font, c.text));
        EXPECT_EQ(Family(font), c.family);
    }
}

TEST(PolygonFontTest, SkippingShapesStillReadsMetrics) {
    PolygonFont font;
    // The option has to be set before Open, since Open is what reads the records.
    font.SetOption(PolygonFont::kOptionSkipShapes, 1);
    ASSERT_TRUE(Open(font, PolygonFontDescription("Skip", kMetrics, kPolygonChars, {Triangle(1, 7)})));
    EXPECT_EQ(font.GetShapeCount(), 0u);
    GlyphMetrics g;
    EXPECT_TRUE(font.GetGlyphMetrics(1, g));
}

// A record whose counts need more bytes than its line holds is refused whole.
TEST(PolygonFontTest, ShapesLongerThanTheirLineAreRefused) {
    PolygonGlyphShape shape = Triangle(1, 0);
    std::string record = PolygonGlyphRecord(shape);
    struct Case {
        const char* name;
        std::string line;
        bool kept;
    };
    const std::string header = "Glyph1: 3 3 0 0,";
    // The record starts with nine characters, the tab and eight digits, followed by the header;
    // what is left is the raw vertex and index data. Cutting it out lets the cases pair it with
    // other headers.
    std::string body = record.substr(9 + header.size());
    // The first number is the vertex count and the second the index count. At 24 bytes a vertex,
    // 4000000 vertices would need 96,000,000 bytes, far more than the line holds. A count of 0 is
    // kept as a shape even without any data.
    const Case cases[] = {
        {"whole", record, true},
        {"one index byte short", PolygonBinaryLine(header + body.substr(0, body.size() - 1)), false},
        {"a vertex count far too large", PolygonBinaryLine("Glyph1: 4000000 3 0 0," + body), false},
        {"no comma", PolygonBinaryLine("Glyph1: 3 3 0 0"), false},
        {"no vertices", PolygonBinaryLine("Glyph1: 0 3 0 0,"), true},
    };
    const std::string maps = "CharMapSet: 1 65 1\nGlyphMetricsMap: 1 1 1 1 0 0 5\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonFont font;
        ASSERT_TRUE(Open(font, maps + c.line + "Family: Later\n"));
        EXPECT_EQ(font.GetShapeCount(), c.kept ? 1u : 0u);
        // The family stands after the record, so reading it proves that a refused record does not
        // upset the lines behind it.
        EXPECT_EQ(Family(font), u"Later");
    }
}

// Indices address the shape's own vertices; glyph metrics become pixel counts and pen
// positions. Shapes and metrics beyond them are refused.
TEST(PolygonFontTest, IndicesAndMetricsOutOfRangeAreRefused) {
    PolygonGlyphShape pastTheEnd = Triangle(1, 0);
    // Three vertices allow indices 0 to 2, so 3 is one too many. The other shape uses 2, the
    // highest allowed, and must be kept.
    pastTheEnd.mIndices = {0, 1, 3};
    PolygonGlyphShape last = Triangle(2, 0);
    last.mIndices = {2, 1, 0};
    PolygonFont font;
    ASSERT_TRUE(Open(font, PolygonFontDescription("Range",
                                                  {{1, 10, 12, 1, 11, 12},
                                                   {2, 8, 12, 0, 11, 9},
                                                   {3, 1e30f, 12, 0, 11, 9},
                                                   {4, 8, -1e30f, 0, 11, 9},
                                                   {5, 8, 12, -1e9f, 11, 9},
                                                   {6, 8, 12, 0, 11, 1e10f}},
                                                  kPolygonChars, {pastTheEnd, last})));
    EXPECT_EQ(Shape(font, 1), nullptr);
    EXPECT_NE(Shape(font, 2), nullptr);
    GlyphMetrics g;
    // Refusing the shape of glyph 1 leaves its metrics in place.
    EXPECT_TRUE(font.GetGlyphMetrics(1, g));
    EXPECT_TRUE(font.GetGlyphMetrics(2, g));
    // Each of these rows has one value out of range. The -1e9 would fit a 32-bit integer and is
    // still refused, so the limit is tighter than the type.
    for (GlyphId id : {3, 4, 5, 6})
        EXPECT_FALSE(font.GetGlyphMetrics(id, g)) << id;
}

// Replaced shapes are freed, and closing frees every shape and empties the table.
TEST(PolygonFontTest, ReplacedShapesAreFreedAndCloseEmptiesTheTable) {
    // Declared outside the block so that it outlives the font and can be checked after the font's
    // destructor has run.
    CountingAllocator allocator;
    {
        PolygonFont font(&allocator);
        ASSERT_TRUE(Open(font, PolygonFontDescription("Twice", kMetrics, kPolygonChars,
                                                      {Triangle(1, 10), Triangle(1, 20), Triangle(2, 30)})));
        EXPECT_EQ(font.GetShapeCount(), 2u);
        // Glyph 1 was given twice; the later record, starting at 20, wins.
        EXPECT_EQ(Shape(font, 1)->mVertices[0], 20u);
        // Three records of three blocks each were read; the replaced one is gone.
        const int64_t live = allocator.GetLiveCount();
        PolygonGlyph* replacement = font.AllocateGlyph(1, 0);
        ASSERT_NE(replacement, nullptr);
        font.SetGlyphShape(1, replacement);
        EXPECT_EQ(Shape(font, 1), replacement);
        // The old shape returns three blocks, while the new one, having no indices, takes only
        // two.
        EXPECT_EQ(allocator.GetLiveCount(), live - 3 + 2);
        // A glyph without a shape gets none.
        PolygonGlyph* stray = font.AllocateGlyph(0, 0);
        font.SetGlyphShape(9, stray);
        EXPECT_EQ(font.GetShapeCount(), 2u);
        // The font did not take the stray glyph, so it still belongs to the caller; without this
        // call the final count would not reach 0.
        allocator.Free(stray, 0);
        EXPECT_TRUE(font.Close());
        EXPECT_EQ(font.GetShapeCount(), 0u);
        EXPECT_EQ(Shape(font, 1), nullptr);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(PolygonFontTest, NegativeSizesRenderAsEmpty) {
    PolygonFont font;
    ASSERT_TRUE(Open(font, PolygonFontDescription("Neg", {{1, -10, 12, 1, 11, 12}}, kPolygonChars, {Triangle(1, 0)})));
    GlyphBitmap* bitmap = nullptr;
    ASSERT_TRUE(font.RenderGlyphBitmap(&bitmap, 1));
    // A width of -10 is clamped to 0 instead of wrapping to a huge unsigned number; the height of
    // 12 is untouched.
    EXPECT_EQ(bitmap->mWidth, 0u);
    EXPECT_EQ(bitmap->mHeight, 12u);
    font.DoneGlyphBitmap();
}

// The font server files polygon fonts by their extension and makes fonts of them that carry
// their shapes.
TEST(PolygonFontTest, ServerRegistersPolygonFontFiles) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("polygonfont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "Board.polygonFont";
    {
        // The inner block closes the stream, so the whole file is written before the server reads
        // it.
        std::ofstream out(path, std::ios::binary);
        out << PolygonFontDescription("Board Poly", kMetrics, kPolygonChars, {Triangle(1, 3)});
    }
    {
        FontServer server;
        FontDescription d;
        ASSERT_EQ(server.AddFace(path.u16string().c_str(), kFontTypeNone, &d), 1);
        EXPECT_EQ(std::u16string(d.mFamily), u"Board Poly");
        TextStyle style;
        // The registered name is "Board Poly", so the server's lookup ignores case.
        style.SetFamily(0, u"board poly");
        Font* font = server.GetFont(&style, nullptr, 0, u'A');
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFontType(), kFontTypePolygon);
        GlyphBitmap* bitmap = nullptr;
        ASSERT_TRUE(font->RenderGlyphBitmap(&bitmap, 1));
        EXPECT_EQ((*static_cast<PolygonGlyph* const*>(bitmap->mData))->mVertices[0], 3u);
        font->DoneGlyphBitmap();
        font->Release();
    }
    std::filesystem::remove_all(folder);
}
