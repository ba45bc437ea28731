// Bitmap-font descriptions in both forms (tables of well-formed and malformed lines, damaged
// binary blocks, page names that try to leave their folder), bitmap-font atlases and kerning,
// character-map fonts, and the font atlas cache's keys and references.
#include "FontFixtures.h"
#include "palo/renderer/FontCharMap.h"
#include "palo/renderer/TTFConfig.h"
#include "support/BitmapFontFiles.h"

#include <cstring>

namespace PaloRendererTests {
namespace {

using palo2d::BMFontConfiguration;
using palo2d::FontAtlas;
using palo2d::FontAtlasCache;
using palo2d::FontCharMap;
using palo2d::FontFNT;
using palo2d::FontLetterDefinition;
using palo2d::Texture2D;
using TestSupport::BitmapFontBinary;
using TestSupport::BitmapFontBlocks;
using TestSupport::BitmapFontText;

// Runs bitmap-font descriptions, character maps and the atlas cache from raw bytes up to letter
// positions. Parsing is tested on bytes in memory, through Parse; the later tests write
// descriptions, images and lists to the test folder and create fonts and atlases from them.
// Atlases made directly from a font are released by the test itself, while those obtained from the
// cache go back through the cache, which counts their holders. Content scale, parsed descriptions
// and cached atlases are shared state, so the order of writing, creating, purging and releasing
// matters inside each test.
const char kBitmapFontHeader[] =
    "info face=\"Sans\" size=32 bold=0 padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=36 base=29 scaleW=256 scaleH=256 pages=1\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=1\n";

class BitmapFontTest : public FontTest {
protected:
    // Parses bytes from memory. The path serves to place the page image: a page name in the bytes
    // is resolved against the folder of this path. The length is passed along, so binary data with
    // zero bytes arrives whole.
    BMFontConfiguration* Parse(const std::string& bytes, const std::string& name = "font.fnt") {
        return BMFontConfiguration::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                   (mFolder + name).c_str());
    }
};

// Each row puts its lines after the common header and counts what was read. A malformed line costs
// only itself: the configuration still comes back and the header values still hold.
TEST_F(BitmapFontTest, TextLinesTable) {
    struct Case {
        const char* what;
        std::string lines;
        bool parsed;        // a configuration comes back
        size_t glyphs;      // glyph entries read
        uint32_t lastId;    // id of the last glyph read
        size_t kernings;
    };
    // The glyph line itself is well formed and has 66 characters; 460 spaces bring it to 526, past
    // the limit, so its length is the one reason left to refuse it.
    const std::string longLine = "char id=66 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4" + std::string(460, ' ') + "\n";
    // The number rows sit just outside what a field can hold: 40000 is above 32767, the top of a
    // signed 16-bit offset, and 4294967296 is 2 to the 32nd, one more than a 32-bit id can be. In
    // the kerning row only the first of three lines counts, as the second lacks its numbers and
    // the third has its keys in the wrong order. The row starting with a zero byte gives its
    // length of 12, since a plain C string would end at that byte.
    const Case cases[] = {
        {"a glyph", "char id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=2 xadvance=5\n", true, 1, 65, 0},
        {"'chars c' is not a glyph",
         "chars count=3 id=66 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n"
         "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n",
         true, 1, 65, 0},
        {"the last line needs its line feed",
         "char id=65 x=0 y=0 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\nchar id=66 x=0 y=0 width=3 height=4 "
         "xoffset=0 yoffset=0 xadvance=5",
         true, 1, 65, 0},
        {"a key missing", "char id=65 x=1 y=2 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"keys out of order", "char x=1 id=65 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"no number", "char id=A x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"a negative size", "char id=65 x=1 y=2 width=-3 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"an offset past 16 bits", "char id=65 x=1 y=2 width=3 height=4 xoffset=40000 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"an id past 32 bits", "char id=4294967296 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"not a finite position", "char id=65 x=inf y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n", true, 0, 0, 0},
        {"a line of 512 characters or more", longLine, true, 0, 0, 0},
        {"kerning", "kerning first=65 second=86 amount=-2\nkerning first=65 second=\nkerning second=1 first=2 amount=3\n",
         true, 0, 0, 1},
        {"garbage", "\x01\x02\x03 nothing here\n\n\n", true, 0, 0, 0},
        {"empty", "", false, 0, 0, 0},
        {"a zero byte first", std::string("\0char id=65\n", 12), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty row and the zero-byte row must go in without the header, or the data would no
        // longer be empty or start with zero.
        const std::string bytes = c.lines.empty() || c.lines[0] == '\0' ? c.lines : kBitmapFontHeader + c.lines;
        BMFontConfiguration* configuration = Parse(bytes);
        ASSERT_EQ(configuration != nullptr, c.parsed);
        // The rows that expect no configuration are done here; the checks below would read through
        // a null pointer.
        if (!configuration) continue;
        EXPECT_EQ(configuration->getFontDefs().size(), c.glyphs);
        // The last glyph exists only when some were read; back() on an empty list is undefined.
        if (c.glyphs) EXPECT_EQ(configuration->getFontDefs().back().charID, c.lastId);
        EXPECT_EQ(configuration->getKerningPairCount(), c.kernings);
        EXPECT_EQ(configuration->getFontSize(), 32);
        EXPECT_EQ(configuration->getCommonHeight(), 36);
        // The file lists padding as top, right, bottom, left, while the array starts at the left.
        // So 1,2,3,4 in the header is read back as 4,1,2,3.
        const int* padding = configuration->getPadding();
        EXPECT_EQ(padding[0], 4) << "left";
        EXPECT_EQ(padding[1], 1) << "top";
        EXPECT_EQ(padding[2], 2) << "right";
        EXPECT_EQ(padding[3], 3) << "bottom";
    }
    BMFontConfiguration* kerned = Parse(std::string(kBitmapFontHeader) + "kerning first=65 second=86 amount=-2\n");
    ASSERT_NE(kerned, nullptr);
    // Pairs have a direction: 65 then 86 is A before V, and the reverse order has no entry, which
    // reads as 0.
    EXPECT_EQ(kerned->getKerningAmount('A', 'V'), -2);
    EXPECT_EQ(kerned->getKerningAmount('V', 'A'), 0);
}

// Feeds header lines without the common header, so a value that is missing or refused shows as 0
// or as an empty page name, and not as a value set elsewhere.
TEST_F(BitmapFontTest, HeaderLinesTable) {
    struct Case {
        const char* what;
        const char* lines;
        int size;
        int left;
        int lineHeight;
        bool page;  // the page name was taken
    };
    // With padding 5,6,7,8 the left side is the fourth number, 8. When the list is cut short the
    // size 20 from the same line is kept and the padding stays 0. The page rows cover names
    // without proper quotes, names that climb out of the folder, absolute names and one that is
    // too long.
    const Case cases[] = {
        {"all present", "info face=\"x\" size=20 padding=5,6,7,8\ncommon lineHeight=22\npage id=0 file=\"p.png\"\n", 20, 8, 22, true},
        {"no size or padding", "info face=\"x\"\ncommon lineHeight=22\npage id=0 file=\"p.png\"\n", 0, 0, 22, true},
        {"padding cut short", "info face=\"x\" size=20 padding=5,6\n", 20, 0, 0, false},
        {"line height out of range", "common lineHeight=99999\n", 0, 0, 0, false},
        {"page without quotes", "page id=0 file=p.png\n", 0, 0, 0, false},
        {"page with one quote", "page id=0 file=\"p.png\n", 0, 0, 0, false},
        {"page leaving its folder", "page id=0 file=\"../../etc/p.png\"\n", 0, 0, 0, false},
        {"absolute page", "page id=0 file=\"/etc/p.png\"\n", 0, 0, 0, false},
        {"page name too long", nullptr, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null entry stands for the long page name, 255 letters, which is built here because it
        // would be unreadable in the table.
        const std::string lines = c.lines ? c.lines : "page id=0 file=\"" + std::string(255, 'a') + "\"\n";
        BMFontConfiguration* configuration =
            Parse(lines + "char id=65 x=0 y=0 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n");
        // A refused header line does not fail the file: the glyph line after it still gives a
        // configuration.
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->getFontSize(), c.size);
        EXPECT_EQ(configuration->getPadding()[0], c.left);
        EXPECT_EQ(configuration->getCommonHeight(), c.lineHeight);
        EXPECT_EQ(!configuration->getAtlasName().empty(), c.page) << configuration->getAtlasName().c_str();
        if (c.page) EXPECT_EQ(std::string(configuration->getAtlasName().c_str()), mFolder + "p.png");
    }
}

// Reads a whole binary file, compares it with its text twin, then tries hand-made blocks and cut
// files. After the four-byte file header, a block is one type byte, a four-byte size and its data.
TEST_F(BitmapFontTest, BinaryFormReadsItsBlocksAndStopsAtTheEnd) {
    const TestSupport::BitmapFontDescription sample = TestSupport::SampleBitmapFont();
    BMFontConfiguration* whole = Parse(BitmapFontBinary(sample));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getFontSize(), 32);
    EXPECT_EQ(whole->getCommonHeight(), 36);
    EXPECT_EQ(whole->getPadding()[0], 4);
    EXPECT_EQ(whole->getPadding()[1], 1);
    EXPECT_EQ(std::string(whole->getAtlasName().c_str()), mFolder + "page.png");
    ASSERT_EQ(whole->getFontDefs().size(), 12u);
    const palo2d::BMFontDef* v = whole->findFontDef('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 48.0f);
    EXPECT_EQ(v->y, 20.0f);
    EXPECT_EQ(v->yOffset, 0);
    EXPECT_EQ(whole->getKerningAmount('A', 'V'), -2);
    // The same font in text form reads the same.
    BMFontConfiguration* text = Parse(BitmapFontText(sample));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getFontDefs().size(), 12u);
    EXPECT_EQ(text->findFontDef('V')->x, 48.0f);
    EXPECT_EQ(text->getKerningAmount('A', 'V'), -2);

    // A kerning block of 30 bytes holds 3 pairs; a chars block below 20 bytes holds none.
    BitmapFontBlocks blocks;
    std::string pairs;
    // A pair takes 10 bytes: two 32-bit ids and a 16-bit amount. The third round stores C, D with
    // 0x10000 added, and 0xFFFD, which is -3 as a signed number.
    for (uint32_t i = 0; i < 3; ++i) {
        blocks.U32(pairs, 'A' + i);
        blocks.U32(pairs, 0x10000 + 'B' + i);  // the second's low 16 bits make the key
        blocks.U16(pairs, 0xFFFF - i);
    }
    blocks.Block(5, pairs);
    // One byte short of a 20-byte glyph record, so no glyph may be read from it.
    blocks.Block(4, std::string(19, '\x01'));
    blocks.Block(9, "ignored type");
    BMFontConfiguration* kerning = Parse(blocks.Bytes());
    ASSERT_NE(kerning, nullptr);
    EXPECT_EQ(kerning->getKerningPairCount(), 3u);
    EXPECT_EQ(kerning->getKerningAmount('C', 'D'), -3);
    EXPECT_TRUE(kerning->getFontDefs().empty());

    // Damaged files: a block past the end of the file ends the reading with what came before.
    const std::string bytes = BitmapFontBinary(sample);
    struct Cut {
        const char* what;
        size_t keep;
        size_t glyphs;
    };
    // Finds the chars block by its type byte 4 and the low byte of its size: 12 glyphs of 20 bytes
    // are 240.
    const size_t charsBlock = bytes.find(std::string(1, '\x04') + std::string(1, char(240)));
    // Without this stop, a failed search would give the largest size_t, and adding 105 to it would
    // wrap round to a small offset and cut the file at a meaningless place.
    ASSERT_NE(charsBlock, std::string::npos);
    // A keep of 6 ends two bytes into the first block's header. The chars cut leaves 100 bytes,
    // enough for five whole glyphs, and still none is taken: a block counts in full or not at all.
    // Dropping the last 3 bytes damages the kerning block alone, so all 12 glyphs survive.
    for (const Cut& cut : {Cut{"header only", 4, 0}, Cut{"block header cut", 6, 0}, Cut{"chars data cut", charsBlock + 5 + 100, 0},
                           Cut{"kerning cut", bytes.size() - 3, 12}}) {
        SCOPED_TRACE(cut.what);
        BMFontConfiguration* configuration = Parse(bytes.substr(0, cut.keep));
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->getFontDefs().size(), cut.glyphs);
        EXPECT_EQ(configuration->getKerningPairCount(), 0u);
    }
    BitmapFontBlocks huge;
    // The block claims 0xFFFFFFF0 bytes but carries 40, room for two glyph records. Taken as a
    // signed number the size would be -16, which a careless bounds check could let through.
    huge.Block(4, std::string(40, '\x02'), 0xFFFFFFF0);
    ASSERT_NE(Parse(huge.Bytes()), nullptr);
    EXPECT_TRUE(Parse(huge.Bytes())->getFontDefs().empty());
}

// Follows one description from file to font to atlas, with the page image first absent and then
// present, and finishes with changed glyphs and a purge.
TEST_F(BitmapFontTest, FontsShareTheirParsedDescriptionAndNeedTheirPage) {
    TestSupport::BitmapFontDescription sample = TestSupport::SampleBitmapFont();
    BitmapFontText(sample);
    Write("digits.fnt", BitmapFontText(sample));
    // Without its page image there is no font, but the description stays parsed.
    EXPECT_EQ(FontFNT::create("digits.fnt"), nullptr);
    // Taken now so that the fonts created later can be compared with it by address, which shows
    // that the file was not parsed again.
    BMFontConfiguration* parsed = FontFNT::getCachedConfiguration("digits.fnt");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(std::string(parsed->getAtlasName().c_str()), mFolder + "page.png") << "beside the description";
    WritePng("page.png", 128, 64);
    FontFNT* font = FontFNT::create("digits.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getConfiguration(), parsed) << "parsed once";
    EXPECT_EQ(FontFNT::create("digits.fnt")->getConfiguration(), parsed);
    EXPECT_EQ(font->getConfiguredFontSize(), 32);

    int count = 0;
    const auto kerning = font->getHorizontalKerningForTextUTF16(Utf16("AV"), count);
    ASSERT_NE(kerning, nullptr);
    ASSERT_EQ(count, 2);
    // One entry per character, holding the adjustment towards the next one: A before V gives -2,
    // and the last character has no follower, so 0. Empty text gives null instead of an empty
    // array.
    EXPECT_EQ(kerning[0], -2);
    EXPECT_EQ(kerning[1], 0);
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(kelvstl::string16(), count), nullptr);

    // The atlas belongs to the caller, which is why each one made in this way is released further
    // down, before the variable is used again.
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), 36.0f);
    EXPECT_EQ(atlas->getPageCount(), 1);
    EXPECT_NE(atlas->getTexture(0), nullptr);
    EXPECT_EQ(atlas->getCurrentPageData(), nullptr) << "bitmap fonts fill no pages";
    FontLetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_EQ(a.U, 32.0f);
    EXPECT_EQ(a.V, 20.0f);
    EXPECT_EQ(a.width, 14.0f);
    EXPECT_EQ(a.xAdvance, 15);
    // A purge is for outline fonts only: nothing changes and nobody is told.
    atlas->purgeTexturesAtlas();
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_FALSE(atlas->prepareLetterDefinitions(Utf16("A")));
    atlas->release();

    // The label's size scales the line height; the same id twice shows the later glyph; ids past
    // 16 bits are left out.
    sample.glyphs.push_back({'A', 100, 40, 10, 12, 0, 0, 11});
    // Cut to 16 bits, this id would be 0xF600, so that code is looked up below to show that the
    // glyph was dropped and not stored under a wrong letter.
    sample.glyphs.push_back({0x1F600, 0, 0, 8, 8, 0, 0, 8});
    Write("twice.fnt", BitmapFontText(sample));
    // The offset 2, 4 is added to the glyph's place in the image: the later A at 100, 40 ends up
    // at 102, 44.
    FontFNT* twice = FontFNT::create("twice.fnt", palo2d::Vec2(2, 4));
    ASSERT_NE(twice, nullptr);
    twice->setFontSize(64.0f);
    atlas = twice->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    // Twice the described size of 32 doubles the line height from 36 to 72. The advance checked
    // below stays at 11, the value in the file.
    EXPECT_EQ(atlas->getLineHeight(), 72.0f);
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_EQ(a.U, 102.0f);
    EXPECT_EQ(a.V, 44.0f);
    EXPECT_EQ(a.xAdvance, 11);
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(static_cast<char16_t>(0xF600), a));
    atlas->release();

    FontFNT::purgeCachedData();
    EXPECT_EQ(FontFNT::getCachedConfiguration("digits.fnt"), nullptr);
    EXPECT_EQ(FontFNT::create("missing.fnt"), nullptr);
}

// A map has no description: letters are numbered cell by cell, row after row, from a first code.
// An image of 160 by 64 with cells of 16 by 32 gives 10 columns and 2 rows, so 20 letters, 48 to
// 67.
TEST_F(BitmapFontTest, CharacterMapsCutTheirImageIntoCells) {
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(2.0f);
    auto* texture = new Texture2D;
    // One byte per pixel, as the A8 format needs.
    std::vector<uint8_t> pixels(160 * 64, 0);
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::A8, 160,
                                      64, palo2d::Size(160, 64)));
    FontCharMap* font = FontCharMap::create(texture, 16, 32, 48);
    ASSERT_NE(font, nullptr);
    int count = 0;
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(Utf16("01"), count), nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), 32.0f);
    EXPECT_EQ(atlas->getTexture(0), texture);
    FontLetterDefinition definition;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(47, definition));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(48, definition));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(67, definition));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(68, definition));
    // Code 58 is the eleventh letter and so the first cell of the second row. Its position and
    // width are divided by the content scale, 16 pixels giving a width of 8, while the advance
    // stays at 16.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(58, definition));
    EXPECT_EQ(definition.U, 0.0f);
    EXPECT_EQ(definition.V, 16.0f) << "32 pixels at scale 2";
    EXPECT_EQ(definition.width, 8.0f);
    EXPECT_EQ(definition.xAdvance, 16);
    atlas->release();

    // Narrower than a cell: no letters, still the texture; codes wrap past 65535; cells without
    // area are refused (they would divide by zero).
    atlas = FontCharMap::create(texture, 200, 32, 48)->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(48, definition));
    EXPECT_EQ(atlas->getTexture(0), texture);
    atlas->release();
    // Of the 20 codes from 65530 on, six fit up to 65535 and the other 14 continue at 0, so 13 is
    // the last one and 14 is free.
    atlas = FontCharMap::create(texture, 16, 32, 65530)->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(65535, definition));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(13, definition));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(14, definition));
    atlas->release();
    EXPECT_EQ(FontCharMap::create(texture, 0, 32, 48), nullptr);
    EXPECT_EQ(FontCharMap::create(texture, 16, -1, 48), nullptr);
    // The test holds its own reference from creating the texture and gives it up last, because
    // fonts are made from the texture right up to this point.
    texture->release();
}

// Creates character maps from a list file that names the image, the cell size and the first code,
// then tries lists that must be refused.
TEST_F(BitmapFontTest, CharacterMapListsNameAnImageBesideThem) {
    WritePng("digits.png", 64, 32);
    // Only the image name and the cell width vary; height 16 and first code 65, the letter A, are
    // fixed.
    auto plist = [](const std::string& image, int width) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>textureFilename</key><string>" + image + "</string>"
               "<key>itemWidth</key><integer>" + std::to_string(width) + "</integer>"
               "<key>itemHeight</key><integer>16</integer>"
               "<key>firstChar</key><integer>65</integer></dict></plist>\n";
    };
    Write("digits.plist", plist("digits.png", 16));
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(2.0f);
    FontCharMap* font = FontCharMap::create("digits.plist");
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition definition;
    // A 64 by 32 image with 16 by 16 cells holds 8 letters, A to H. F is the sixth, in the second
    // column of the second row, so its U is 16 pixels, or 8 at scale 2.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', definition)) << "4 x 2 cells from A";
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'I', definition));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'F', definition));
    EXPECT_EQ(definition.U, 8.0f) << "the list's sizes are pixels of the image";
    EXPECT_EQ(definition.xAdvance, 16);
    atlas->release();

    Write("escape.plist", plist("../escape.png", 16));
    EXPECT_EQ(FontCharMap::create("escape.plist"), nullptr) << "the image must lie in the list's folder";
    // The absolute path leads to an image that exists in the list's own folder, so it is the form
    // of the name that is refused.
    Write("absolute.plist", plist(mFolder + "digits.png", 16));
    EXPECT_EQ(FontCharMap::create("absolute.plist"), nullptr);
    // A cell width of 0 gives no cells to cut the image into, so the list yields no font.
    Write("empty.plist", plist("digits.png", 0));
    EXPECT_EQ(FontCharMap::create("empty.plist"), nullptr);
    EXPECT_EQ(FontCharMap::create("missing.plist"), nullptr);
}

// Walks through the cache's rules on sharing: how keys are formed, who holds a reference, what a
// purge leaves alive and how each kind of font is keyed. A get call hands out one reference, and
// it has to be matched by one releaseFontAtlas.
TEST_F(BitmapFontTest, AtlasCacheSharesAtlasesByKeyAndReference) {
    palo2d::TTFConfig config;
    config.fontFilePath = SansFont().c_str();
    config.fontSize = 20.0f;
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // 20.004 is written as 20.00 in the key and so meets the entry made for 20.
    config.fontSize = 20.004f;
    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(config);
    EXPECT_EQ(second, first) << "the key keeps two decimals";
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(std::string(FontAtlasCache::keyForTTF(config).c_str()), "20.00 0 " + SansFont());

    // Two holders: one release keeps the entry; the last removes it.
    const kelvstl::string key = FontAtlasCache::keyForTTF(config);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_TRUE(FontAtlasCache::hasKey(key));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_FALSE(FontAtlasCache::hasKey(key));
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));

    // The distance field goes with no outline only.
    config.distanceFieldEnabled = true;
    // With an outline the key loses its "df" mark as well, so it describes the atlas that is
    // really built and not the setting that was asked for.
    config.outlineSize = 1;
    EXPECT_EQ(std::string(FontAtlasCache::keyForTTF(config).c_str()), "20.00 1 " + SansFont());
    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(outlined, nullptr);
    EXPECT_FALSE(static_cast<palo2d::FontFreeType*>(outlined->getFont())->isDistanceFieldEnabled());
    // Without the outline the same configuration gets the mark and a different key, hence an atlas
    // of its own beside the outlined one.
    config.outlineSize = 0;
    EXPECT_EQ(std::string(FontAtlasCache::keyForTTF(config).c_str()), "df 20.00 0 " + SansFont());
    FontAtlas* field = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(static_cast<palo2d::FontFreeType*>(field->getFont())->isDistanceFieldEnabled());

    // After a purge every request makes a new atlas; the old ones stay with their holders, who
    // still hand them back through the cache, which frees each with its last holder.
    const int live = FontAtlas::getLiveCount();
    FontAtlasCache::purgeCachedData();
    FontAtlas* again = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, field);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(again));
    EXPECT_EQ(FontAtlas::getLiveCount(), live);
    // A second holder for an atlas the purge has dropped from the cache: the first release leaves
    // it alive, the next one frees it. Together with the outlined atlas that makes the count two
    // lower.
    field->retain();
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(field)) << "still the cache's to free";
    EXPECT_EQ(FontAtlas::getLiveCount(), live) << "a holder is left";
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(field));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(outlined));
    EXPECT_EQ(FontAtlas::getLiveCount(), live - 2) << "freed with their last holders";

    // Bitmap fonts and character maps by their keys; failures store nothing.
    Write("digits.fnt", BitmapFontText(TestSupport::SampleBitmapFont()));
    // The page image must be there before the request below, as a description without its page
    // gives no font.
    WritePng("page.png", 128, 64);
    FontAtlas* bitmap = FontAtlasCache::getFontAtlasFNT("digits.fnt", palo2d::Vec2(1, 2));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(FontAtlasCache::hasKey("1.00 2.00 digits.fnt"));
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT("digits.fnt", palo2d::Vec2(1, 2)), bitmap);
    // Asked for without an offset, so the key that must not exist starts with 0.00 0.00.
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT("missing.fnt"), nullptr);
    EXPECT_FALSE(FontAtlasCache::hasKey("0.00 0.00 missing.fnt"));
    WritePng("cells.png", 32, 32);
    FontAtlas* cells = FontAtlasCache::getFontAtlasCharMap("cells.png", 8, 8, 32);
    ASSERT_NE(cells, nullptr);
    EXPECT_TRUE(FontAtlasCache::hasKey("8 8 32 cells.png"));
    Texture2D* texture = cells->getTexture(0);
    // The same texture and cell sizes, but keyed by the texture's number instead of the file name,
    // so this is an entry of its own with its own reference to return.
    FontAtlas* byTexture = FontAtlasCache::getFontAtlasCharMap(texture, 8, 8, 32);
    ASSERT_NE(byTexture, nullptr);
    EXPECT_TRUE(FontAtlasCache::hasKey(("name:" + std::to_string(texture->getName()) + "_8_8_32").c_str()));
    // A default configuration names no font file, so there is nothing to build an atlas from.
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(palo2d::TTFConfig()), nullptr);
    // The bitmap atlas is listed twice because it was requested twice; each request took a
    // reference, and each release must still find the atlas known to the cache.
    for (FontAtlas* atlas : {bitmap, bitmap, cells, byTexture}) EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

} // namespace
} // namespace PaloRendererTests
