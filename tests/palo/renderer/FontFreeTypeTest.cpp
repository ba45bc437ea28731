// Outline fonts and their atlases on the packaged sans face: the atlas a font starts with, pages
// filled row by row with glyphs of different heights (drawn and checked for overlap), a new page
// when one is full, the distance field at known points, outlines, kerning against FreeType's own
// answer, and the one FreeType library the text library keeps.
#include "FontFixtures.h"
#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/SystemFontText.h"
#include "support/PngShot.h"
#include "text/service/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <climits>
#include <map>
#include <set>

namespace PaloRendererTests {
namespace {

using palo2d::FontAtlas;
using palo2d::FontFreeType;
using palo2d::FontLetterDefinition;
using palo2d::Texture2D;

// An outline font's atlas, made as the cache makes it; the font goes with the atlas.
FontAtlas* OutlineAtlas(const std::string& path, float size, int glyphs = FontFreeType::DYNAMIC,
                        bool distanceField = false, int outline = 0) {
    FontFreeType* font = FontFreeType::create(path.c_str(), size, glyphs, nullptr, distanceField, outline);
    return font ? font->createFontAtlas() : nullptr;
}

struct PlacedLetter {
    char16_t letter;
    FontLetterDefinition definition;
};

std::vector<PlacedLetter> PlacedLetters(const FontAtlas& atlas, const kelvstl::string16& text) {
    std::vector<PlacedLetter> placed;
    std::set<char16_t> seen;
    for (char16_t letter : text) {
        FontLetterDefinition definition;
        if (seen.insert(letter).second && atlas.getLetterDefinitionForChar(letter, definition) && definition.width > 0) {
            placed.push_back({letter, definition});
        }
    }
    return placed;
}

// Draws every glyph rectangle of a page into a map of owners; a pixel claimed twice is an
// overlap. Answers the owners (0 free, else letter index + 1) for the pixel checks.
std::vector<int> DrawRectangles(const std::vector<PlacedLetter>& letters, int page, float scale) {
    const int side = FontAtlas::CacheTextureWidth;
    std::vector<int> owner(static_cast<size_t>(side) * side, 0);
    for (size_t i = 0; i < letters.size(); ++i) {
        const FontLetterDefinition& d = letters[i].definition;
        if (d.textureID != page) continue;
        const int left = static_cast<int>(std::lround(d.U * scale));
        const int top = static_cast<int>(std::lround(d.V * scale));
        const int right = left + static_cast<int>(std::lround(d.width * scale));
        const int bottom = top + static_cast<int>(std::lround(d.height * scale));
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(right, side) << "letter " << int(letters[i].letter);
        EXPECT_LE(bottom, side) << "letter " << int(letters[i].letter);
        for (int y = std::max(top, 0); y < std::min(bottom, side); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, side); ++x) {
                int& cell = owner[static_cast<size_t>(y) * side + x];
                EXPECT_EQ(cell, 0) << "letters " << int(letters[i].letter) << " and "
                                   << int(letters[static_cast<size_t>(cell > 0 ? cell - 1 : 0)].letter) << " overlap at "
                                   << x << "," << y;
                if (cell != 0) return owner;
                cell = static_cast<int>(i) + 1;
            }
        }
    }
    return owner;
}

// Saved in the build folder for a person to look at: the page's coverage in white on black.
void SaveAtlasPage(const unsigned char* page, int bytesPerPixel, const std::string& name) {
    const int side = FontAtlas::CacheTextureWidth;
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const unsigned char* pixel = page + (static_cast<size_t>(y) * side + x) * bytesPerPixel;
            uint8_t* out = &rgba[(static_cast<size_t>(side - 1 - y) * side + x) * 4];
            out[0] = pixel[0];
            out[1] = pixel[bytesPerPixel - 1];
            out[2] = pixel[bytesPerPixel - 1];
        }
    }
    const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
    ::mkdir(shots.c_str(), 0755);
    TestSupport::WriteGlPixelsAsPng(shots + "/palo_font_" + name + ".png", side, side, rgba);
}

class FontFreeTypeTest : public FontTest {};

TEST_F(FontFreeTypeTest, AtlasStartsWithOnePageOfTheFontsFormat) {
    palo2d::DisplayLinkDirector::getInstance()->setContentScaleFactor(1.5f);
    struct Case {
        int outline;
        Texture2D::PixelFormat format;
        int pageSize;
        float extraLineHeight;  // twice the outline in pixels
    };
    for (const Case& c : {Case{0, Texture2D::PixelFormat::A8, 262144, 0.0f},
                          Case{1, Texture2D::PixelFormat::AI88, 524288, 3.0f}}) {
        FontFreeType* font = FontFreeType::create(SansFont().c_str(), 20.0f, FontFreeType::DYNAMIC, nullptr, false, c.outline);
        ASSERT_NE(font, nullptr);
        const int fontLineHeight = font->getFontMaxHeight();
        EXPECT_EQ(font->getOutlineSize(), 1.5f * static_cast<float>(c.outline));
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getPageCount(), 1);
        ASSERT_NE(atlas->getTexture(0), nullptr);
        EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), c.format);
        EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 512);
        EXPECT_FALSE(atlas->getTexture(0)->hasPixels()) << "an empty page is given its pixels at its first draw";
        EXPECT_EQ(atlas->getCurrentPageDataSize(), c.pageSize);
        EXPECT_EQ(atlas->getLineHeight(), static_cast<float>(fontLineHeight) + c.extraLineHeight);
        atlas->release();
    }
}

TEST_F(FontFreeTypeTest, APageWhosePixelsGlRefusesFailsTheAtlas) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 20.0f);
    ASSERT_NE(atlas, nullptr);
    const size_t uploadsBefore = CountOf("glTexImage2D");
    ASSERT_TRUE(atlas->isReady());
    // GL refuses the page's first pixels: the atlas says it is not ready, and prepares nothing more.
    atlas->prepareLetterDefinitions(Utf16("Ab"));
    EXPECT_TRUE(atlas->isReady());
    mGl.mErrors = {GL_OUT_OF_MEMORY};
    atlas->getTexture(0)->prepareToDraw();
    EXPECT_EQ(CountOf("glTexImage2D"), uploadsBefore + 1);
    EXPECT_FALSE(atlas->getTexture(0)->hasPixels());
    EXPECT_FALSE(atlas->isReady());
    EXPECT_FALSE(atlas->prepareLetterDefinitions(Utf16("cd")));
    atlas->release();
}

TEST_F(FontFreeTypeTest, APageNeverDrawnTakesNoPixelsAndOneHeldPastItsAtlasTakesThemThen) {
    struct Case {
        const char* what;
        bool held;  // a label's batch still holds the page when the atlas goes
    };
    for (const Case& c : {Case{"held", true}, Case{"let go with the atlas", false}}) {
        SCOPED_TRACE(c.what);
        FontAtlas* atlas = OutlineAtlas(SansFont(), 20.0f);
        ASSERT_NE(atlas, nullptr);
        mGl.mLog.mCalls.clear();
        ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("Hello")));
        Texture2D* page = atlas->getTexture(0);
        EXPECT_TRUE(page->awaitsPixelsAtDraw());
        EXPECT_EQ(page->getPixelsHigh(), 128) << "its height is set with its letters";
        EXPECT_EQ(CountOf("glTexImage2D"), 0u);
        if (c.held) page->retain();
        atlas->release();
        EXPECT_EQ(CountOf("glTexImage2D"), c.held ? 1u : 0u);
        if (!c.held) continue;
        EXPECT_TRUE(page->hasPixels());
        EXPECT_EQ(ArgsOf("glTexImage2D")[0].at(4), "128");
        page->prepareToDraw();
        EXPECT_EQ(CountOf("glTexImage2D"), 1u) << "given once";
        page->release();
    }
}

TEST_F(FontFreeTypeTest, PagesFillRowByRowWithoutOverlapAndGrowByAPage) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 48.0f);
    ASSERT_NE(atlas, nullptr);
    // Glyphs of many heights: capitals, descenders, accents, small marks.
    const kelvstl::string16 first = Utf16("Agjpqy.,'|Éçß_-~Qb{}[]ÅÖ¿¡");
    const size_t pagesBefore = CountOf("glTexImage2D");
    const size_t uploadsBefore = CountOf("glTexSubImage2D");
    ASSERT_TRUE(atlas->prepareLetterDefinitions(first));
    EXPECT_EQ(CountOf("glTexImage2D"), pagesBefore) << "the page's letters wait in its copy for its first draw";
    EXPECT_TRUE(atlas->getTexture(0)->awaitsPixelsAtDraw());
    atlas->getTexture(0)->prepareToDraw();
    EXPECT_EQ(CountOf("glTexImage2D"), pagesBefore + 1) << "its first draw gives it its pixels";
    EXPECT_EQ(CountOf("glTexSubImage2D"), uploadsBefore);
    EXPECT_TRUE(atlas->getTexture(0)->hasPixels());
    EXPECT_FALSE(atlas->prepareLetterDefinitions(first)) << "nothing new to prepare";
    EXPECT_EQ(CountOf("glTexImage2D"), pagesBefore + 1);

    // Every pixel drawn into the page lies inside its letter's rectangle, and no rectangles meet.
    std::vector<PlacedLetter> letters = PlacedLetters(*atlas, first);
    ASSERT_GT(letters.size(), 20u);
    const std::vector<int> owner = DrawRectangles(letters, 0, 1.0f);
    const unsigned char* page = atlas->getCurrentPageData();
    size_t inked = 0;
    for (size_t i = 0; i < owner.size(); ++i) {
        if (page[i] == 0) continue;
        ++inked;
        ASSERT_NE(owner[i], 0) << "ink outside every glyph at " << i % 512 << "," << i / 512;
    }
    EXPECT_GT(inked, 2000u);
    SaveAtlasPage(page, 1, "page_first_row");

    // Rows: a glyph that would cross x = 512 starts a new row at x 0 below the tallest glyph of
    // the row before.
    kelvstl::string16 more;
    for (char16_t c = 0x21; c < 0x17F; ++c) more.push_back(c);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(more));
    EXPECT_EQ(CountOf("glTexSubImage2D"), uploadsBefore + 1) << "one upload of the first page's rows touched";
    EXPECT_EQ(CountOf("glTexImage2D"), pagesBefore + static_cast<size_t>(atlas->getPageCount()) - 1)
        << "each later page given its pixels as the atlas moved on from it";
    EXPECT_TRUE(atlas->getTexture(atlas->getPageCount() - 1)->awaitsPixelsAtDraw()) << "the last waits for its draw";
    letters = PlacedLetters(*atlas, first + more);
    std::map<int, std::map<float, float>> rowsByPage;  // page -> row top -> tallest glyph
    for (const PlacedLetter& l : letters) {
        float& tallest = rowsByPage[l.definition.textureID][l.definition.V];
        tallest = std::max(tallest, l.definition.height);
    }
    ASSERT_GE(atlas->getPageCount(), 2) << "the first page filled up";
    for (const auto& [page, rows] : rowsByPage) {
        float expectedTop = 0.0f;
        for (const auto& [top, tallest] : rows) {
            EXPECT_EQ(top, expectedTop) << "page " << page;
            expectedTop = top + tallest;
        }
        (void)DrawRectangles(letters, page, 1.0f);
    }
    bool rowStartsAtZero = true;
    for (const auto& [page, rows] : rowsByPage) {
        for (const auto& [top, tallest] : rows) {
            float leftmost = 512.0f;
            for (const PlacedLetter& l : letters) {
                if (l.definition.textureID == page && l.definition.V == top) leftmost = std::min(leftmost, l.definition.U);
            }
            rowStartsAtZero = rowStartsAtZero && leftmost == 0.0f;
        }
    }
    EXPECT_TRUE(rowStartsAtZero);
    FontLetterDefinition last;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(more.back(), last));
    EXPECT_EQ(last.textureID, atlas->getPageCount() - 1);
    EXPECT_EQ(atlas->getCurrentPage(), atlas->getPageCount() - 1);
    SaveAtlasPage(atlas->getCurrentPageData(), 1, "page_last");
    atlas->release();
}

// The bytes of the page buffer that are in memory, page by page of the system.
size_t ResidentBytes(const unsigned char* data, size_t size) {
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((size + pageSize - 1) / pageSize);
    if (mincore(const_cast<unsigned char*>(data), size, pages.data()) != 0) return size;
    size_t resident = 0;
    for (unsigned char page : pages) resident += (page & 1) ? pageSize : 0;
    return resident;
}

TEST_F(FontFreeTypeTest, APageTakesMemoryOnlyForTheRowsItsLettersAreOn) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 32.0f);
    ASSERT_NE(atlas, nullptr);
    const size_t pageBytes = static_cast<size_t>(atlas->getCurrentPageDataSize());
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(ResidentBytes(atlas->getCurrentPageData(), pageBytes), 0u) << "an empty page takes no memory";
    // A score label's letters lie on one row: its rows, and the system pages they end in.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("0123456789")));
    FontLetterDefinition digit;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'8', digit));
    const size_t rowBytes = static_cast<size_t>(FontAtlas::CacheTextureWidth);
    const size_t rowsBytes = (static_cast<size_t>(digit.height) + 1) * rowBytes;
    EXPECT_LE(ResidentBytes(atlas->getCurrentPageData(), pageBytes), rowsBytes + 2 * pageSize);

    // Filled past its first page: the next page reads as zeros outside its letters, and takes
    // memory for its own rows only.
    kelvstl::string16 more;
    for (char16_t c = 0x21; c < 0x24F; ++c) more.push_back(c);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(more));
    ASSERT_GE(atlas->getPageCount(), 2);
    const int last = atlas->getPageCount() - 1;
    const std::vector<PlacedLetter> letters = PlacedLetters(*atlas, more);
    const std::vector<int> owner = DrawRectangles(letters, last, 1.0f);
    float bottom = 0.0f;
    for (const PlacedLetter& l : letters) {
        if (l.definition.textureID == last) bottom = std::max(bottom, l.definition.V + l.definition.height);
    }
    const unsigned char* page = atlas->getCurrentPageData();
    // (Before the pixels are read: a read maps the system's zero page, which the count includes.)
    EXPECT_LE(ResidentBytes(page, pageBytes), (static_cast<size_t>(bottom) + 1) * rowBytes + 2 * pageSize);
    for (size_t i = 0; i < owner.size(); ++i) {
        if (owner[i] == 0) ASSERT_EQ(page[i], 0) << "left from the page before at " << i % 512 << "," << i / 512;
    }
    atlas->release();
}

// The lowest row a letter of the page takes.
float PageBottom(const std::vector<PlacedLetter>& letters, int page) {
    float bottom = 0.0f;
    for (const PlacedLetter& l : letters) {
        if (l.definition.textureID == page) bottom = std::max(bottom, l.definition.V + l.definition.height);
    }
    return bottom;
}

bool PowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

TEST_F(FontFreeTypeTest, APageTextureIsAsHighAsItsFirstRowsAndLettersPastItStartTheNext) {
    struct Case {
        const char* what;
        float size;
        std::string first;  // the page's first letters
        bool roomBelow;     // whether the page's texture has a row to spare after them
    };
    kelvstl::string16 many;
    for (char16_t c = 0x21; c < 0x24F; ++c) many.push_back(c);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const Case& c : {Case{"a score label's row", 20.0f, "0123456789", true},
                          Case{"rows past the fewest a page is given", 60.0f, alphabet, false}}) {
        SCOPED_TRACE(c.what);
        FontAtlas* atlas = OutlineAtlas(SansFont(), c.size);
        ASSERT_NE(atlas, nullptr);
        mGl.mLog.mCalls.clear();
        const kelvstl::string16 first = Utf16(c.first);
        ASSERT_TRUE(atlas->prepareLetterDefinitions(first));
        const int rowsBeforeDraw = atlas->getTexture(0)->getPixelsHigh();
        EXPECT_EQ(ArgsOf("glTexImage2D").size(), 0u);
        atlas->getTexture(0)->prepareToDraw();
        ASSERT_EQ(ArgsOf("glTexImage2D").size(), 1u);
        const int firstRows = std::stoi(ArgsOf("glTexImage2D")[0].at(4));
        EXPECT_EQ(rowsBeforeDraw, firstRows) << "its first letters set its height before its draw";
        const float firstBottom = PageBottom(PlacedLetters(*atlas, first), 0);
        // The fewest power of two, 128 at least, that holds the first letters.
        EXPECT_TRUE(PowerOfTwo(firstRows)) << firstRows;
        EXPECT_GE(static_cast<float>(firstRows), firstBottom);
        EXPECT_TRUE(firstRows == 128 || static_cast<float>(firstRows) < 2.0f * firstBottom) << firstRows;
        EXPECT_EQ(atlas->getTexture(0)->getPixelsHigh(), firstRows);

        // Later letters go on below while the texture has the rows, then on the next pages, each
        // page's texture as high as its own first letters; no letter passes its page's last row.
        ASSERT_TRUE(atlas->prepareLetterDefinitions(many));
        ASSERT_GE(atlas->getPageCount(), 2);
        EXPECT_EQ(atlas->getTexture(0)->getPixelsHigh(), firstRows) << "a page keeps its texture's height";
        const std::vector<PlacedLetter> letters = PlacedLetters(*atlas, first + many);
        if (c.roomBelow) EXPECT_GT(PageBottom(letters, 0), firstBottom) << "the first page's room was used";
        for (int page = 0; page < atlas->getPageCount(); ++page) {
            const int rows = atlas->getTexture(page)->getPixelsHigh();
            EXPECT_TRUE(PowerOfTwo(rows) && rows >= 128 && rows <= 512) << "page " << page << ": " << rows;
            EXPECT_LE(PageBottom(letters, page), static_cast<float>(rows)) << "page " << page;
        }
        for (const std::vector<std::string>& upload : ArgsOf("glTexSubImage2D")) {
            EXPECT_LE(std::stoi(upload.at(3)) + std::stoi(upload.at(5)), firstRows) << "only the first page had pixels before";
        }
        atlas->release();
    }
}

TEST_F(FontFreeTypeTest, GlyphsLargerThanAPageKeepOnlyTheirAdvance) {
    // At 600 pixels a W is wider than a page: it cannot be placed, so it draws nothing but still
    // moves the pen; an i still fits, and each tall row of the big font starts a page of its own.
    FontAtlas* atlas = OutlineAtlas(SansFont(), 600.0f);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("Wi.")));
    FontLetterDefinition w, i, dot;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'W', w));
    EXPECT_EQ(w.width, 0.0f);
    EXPECT_GT(w.xAdvance, 512);
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'i', i));
    EXPECT_GT(i.width, 0.0f);
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'.', dot));
    EXPECT_LE(i.V + i.height, 512.0f);
    EXPECT_LE(dot.V + dot.height, 512.0f);
    atlas->release();

    atlas = OutlineAtlas(SansFont(), 300.0f);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("ÅgÅgÅg")));
    std::vector<PlacedLetter> letters = PlacedLetters(*atlas, Utf16("Åg"));
    ASSERT_EQ(letters.size(), 2u);
    for (const PlacedLetter& l : letters) EXPECT_LE(l.definition.V + l.definition.height, 512.0f);
    atlas->release();
}

TEST_F(FontFreeTypeTest, ASpaceKeepsItsAdvanceWithoutAGlyph) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 24.0f);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("a b")));
    FontLetterDefinition a, space, b;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'a', a));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u' ', space)) << "a space is valid";
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'b', b));
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.height, 0.0f);
    EXPECT_GT(space.xAdvance, 0);
    EXPECT_EQ(b.U, a.U + a.width + 1.0f + 1.0f) << "the space moved the page's x by one";

    // Sizes and offsets scale; U and V stay.
    atlas->scaleFontLetterDefinition(2.0f);
    FontLetterDefinition scaled;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'b', scaled));
    EXPECT_EQ(scaled.width, 2 * b.width);
    EXPECT_EQ(scaled.height, 2 * b.height);
    EXPECT_EQ(scaled.offsetY, 2 * b.offsetY);
    EXPECT_EQ(scaled.xAdvance, 2 * b.xAdvance);
    EXPECT_EQ(scaled.U, b.U);
    EXPECT_EQ(scaled.V, b.V);
    atlas->release();
}

TEST_F(FontFreeTypeTest, PurgedAtlasTellsItsUsersAndFillsAFreshPage) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 24.0f);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("abc")));
    palo2d::EventDispatcher* dispatcher = palo2d::DisplayLinkDirector::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    std::vector<std::pair<std::string, void*>> heard;
    for (const char* name : {FontAtlas::CMD_PURGE_FONTATLAS, FontAtlas::CMD_RESET_FONTATLAS}) {
        dispatcher->addEventListenerWithFixedPriority(
            palo2d::EventListenerCustom::create(name, [&heard, name](palo2d::EventCustom* event) {
                heard.emplace_back(name, event->getUserData());
            }),
            1);
    }
    atlas->purgeTexturesAtlas();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, "__cc_PURGE_FONTATLAS");
    EXPECT_EQ(heard[1].first, "__cc_RESET_FONTATLAS");
    EXPECT_EQ(heard[0].second, atlas);
    FontLetterDefinition definition;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'a', definition)) << "letters are gone";
    // Letters asked for later go to a fresh first page rather than to no page at all.
    ASSERT_NE(atlas->getTexture(0), nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("a")));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'a', definition));
    EXPECT_EQ(definition.U, 0.0f);
    EXPECT_EQ(definition.textureID, 0);
    dispatcher->removeAllEventListeners();
    atlas->release();
}

TEST_F(FontFreeTypeTest, DistanceFieldValuesAtKnownPoints) {
    // A filled block of 10 x 12 pixels: the field is 16 x 18, the block 3 pixels in from the left
    // and against the top edge.
    const std::vector<unsigned char> block(10 * 12, 255);
    const auto field = FontFreeType::makeDistanceMap(block.data(), 10, 12);
    ASSERT_NE(field, nullptr);
    auto at = [&field](int x, int y) { return static_cast<int>(field[static_cast<size_t>(y) * 16 + x]); };
    // Half a pixel either side of the edge is 8 steps from 128; each pixel further is 16 more.
    EXPECT_EQ(at(2, 5), 120);
    EXPECT_EQ(at(3, 5), 136);
    EXPECT_EQ(at(1, 5), 104);
    EXPECT_EQ(at(0, 5), 88);
    EXPECT_EQ(at(12, 5), 136);
    EXPECT_EQ(at(13, 5), 120);
    EXPECT_EQ(at(7, 11), 136) << "the block's bottom row";
    EXPECT_EQ(at(7, 12), 120);
    EXPECT_EQ(at(7, 17), 40) << "five and a half pixels below";
    EXPECT_EQ(at(7, 5), 200) << "four and a half pixels inside, nearest the left edge";
    EXPECT_LT(at(0, 17), at(1, 16)) << "the far corner lies further out";

    // A half-covered pixel lies on the edge.
    std::vector<unsigned char> soft(4 * 4, 0);
    soft[5] = 128;
    const auto softField = FontFreeType::makeDistanceMap(soft.data(), 4, 4);
    ASSERT_NE(softField, nullptr);
    EXPECT_NEAR(static_cast<int>(softField[1 * 10 + 4]), 128, 1);
    EXPECT_EQ(FontFreeType::makeDistanceMap(nullptr, 4, 4), nullptr);
    EXPECT_EQ(FontFreeType::makeDistanceMap(soft.data(), 0, 4), nullptr);
}

TEST_F(FontFreeTypeTest, DistanceFieldGlyphsTakeTheirSpreadOnThePage) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 32.0f, FontFreeType::DYNAMIC, true);
    ASSERT_NE(atlas, nullptr);
    FontFreeType* font = static_cast<FontFreeType*>(atlas->getFont());
    EXPECT_TRUE(font->isDistanceFieldEnabled());
    long width = 0, height = 0;
    palo2d::Rect rect;
    int advance = 0;
    ASSERT_NE(font->getGlyphBitmap('H', width, height, rect, advance), nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("H")));
    FontLetterDefinition h;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    EXPECT_EQ(h.width, static_cast<float>(std::max<long>(static_cast<long>(rect.size.width), width) + 6 + 2));
    // The field around the glyph: the stem's left edge near 128, far outside near 0, inside high.
    const unsigned char* page = atlas->getCurrentPageData();
    const int top = static_cast<int>(h.V) + 1;
    int highest = 0;
    for (int x = 0; x < static_cast<int>(h.width); ++x) highest = std::max<int>(highest, page[(top + 5) * 512 + x]);
    EXPECT_GT(highest, 140) << "inside the stem";
    EXPECT_LT(page[(top + 5) * 512 + 1], 100) << "the spread to the left of the stem";
    SaveAtlasPage(page, 1, "distance_field");
    atlas->release();
}

TEST_F(FontFreeTypeTest, OutlinedGlyphsCarryOutlineAndGlyphChannels) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 32.0f, FontFreeType::DYNAMIC, false, 2);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(Utf16("O")));
    FontLetterDefinition o;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'O', o));
    const unsigned char* page = atlas->getCurrentPageData();
    // The outline reaches further than the glyph: on the row through the middle its first
    // covered pixel lies left of the glyph's.
    const int row = static_cast<int>(o.V + o.height / 2);
    int outlineLeft = -1, glyphLeft = -1;
    for (int x = 0; x < static_cast<int>(o.width); ++x) {
        const unsigned char* pixel = page + (static_cast<size_t>(row) * 512 + x) * 2;
        if (outlineLeft < 0 && pixel[0] > 64) outlineLeft = x;
        if (glyphLeft < 0 && pixel[1] > 64) glyphLeft = x;
    }
    ASSERT_GE(outlineLeft, 0);
    ASSERT_GE(glyphLeft, 0);
    EXPECT_LT(outlineLeft, glyphLeft);
    SaveAtlasPage(page, 2, "outline");
    atlas->release();
}

TEST_F(FontFreeTypeTest, KerningMatchesFreeTypesOwnAnswer) {
    FontAtlas* atlas = OutlineAtlas(SansFont(), 40.0f);
    ASSERT_NE(atlas, nullptr);
    const FontFreeType* font = static_cast<FontFreeType*>(atlas->getFont());
    // FreeType asked directly, on a face of its own at the same size.
    FT_Face face = Zazi::Text::OpenFileFace(SansFont().c_str(), 0);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(FT_Set_Char_Size(face, 40 * 64, 40 * 64, 72, 72), 0);
    ASSERT_TRUE(FT_HAS_KERNING(face)) << "the sans face has kerning pairs";
    auto expected = [face](char16_t a, char16_t b) {
        FT_Vector kerning{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT, &kerning);
        return static_cast<int>(kerning.x >> 6);
    };
    const kelvstl::string16 text = Utf16("AVATar, LT");
    int count = 0;
    const std::unique_ptr<int[]> kerning = font->getHorizontalKerningForTextUTF16(text, count);
    ASSERT_NE(kerning, nullptr);
    ASSERT_EQ(count, static_cast<int>(text.size()));
    EXPECT_EQ(kerning[0], 0) << "the first letter has no pair before it";
    int kerned = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        EXPECT_EQ(kerning[i], expected(text[i - 1], text[i])) << "pair " << i;
        kerned += kerning[i] != 0;
    }
    EXPECT_GE(kerned, 2) << "A V and T a are kerned";
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(kelvstl::string16(), count), nullptr);
    Zazi::Text::CloseFace(face);
    atlas->release();
}

TEST_F(FontFreeTypeTest, FontFilesAreReadOnceOnTheSharedLibrary) {
    const std::string path = SansFont();
    FontFreeType* small = FontFreeType::create(path.c_str(), 12.0f, 0, nullptr, false, 0);
    FontFreeType* large = FontFreeType::create(path.c_str(), 30.0f, 0, nullptr, false, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path.c_str()), 2);
    EXPECT_LT(small->getFontMaxHeight(), large->getFontMaxHeight());
    // The face lives on the text library's FreeType library: one per process.
    EXPECT_EQ(small->getFace()->glyph->library, Zazi::Text::GetFreeTypeLibrary());
    small->release();
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path.c_str()), 1);
    large->release();
    EXPECT_EQ(FontFreeType::getFontDataReferenceCount(path.c_str()), 0);

    EXPECT_EQ(FontFreeType::create("missing.ttf", 12.0f, 0, nullptr, false, 0), nullptr);
    Write("broken.ttf", "not a font at all");
    EXPECT_EQ(FontFreeType::create("broken.ttf", 12.0f, 0, nullptr, false, 0), nullptr);
    EXPECT_EQ(FontFreeType::create(path.c_str(), 0.0f, 0, nullptr, false, 0), nullptr);
    EXPECT_EQ(FontFreeType::create(path.c_str(), std::nanf(""), 0, nullptr, false, 0), nullptr);
}

// The mappings of the process that read the file at path, by their start address.
std::vector<uintptr_t> MappingsOfFile(const std::string& path) {
    char resolved[PATH_MAX];
    const std::string wanted = ::realpath(path.c_str(), resolved) ? resolved : path;
    std::vector<uintptr_t> starts;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos && line.substr(slash) == wanted) starts.push_back(std::stoull(line, nullptr, 16));
    }
    return starts;
}

bool InMappingOfFile(const void* address, const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    char resolved[PATH_MAX];
    const std::string wanted = ::realpath(path.c_str(), resolved) ? resolved : path;
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        const size_t dash = line.find('-');
        const size_t slash = line.find('/');
        if (dash == std::string::npos || slash == std::string::npos || line.substr(slash) != wanted) continue;
        const uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
        const uintptr_t end = std::stoull(line.substr(dash + 1), nullptr, 16);
        if (at >= start && at < end) return true;
    }
    return false;
}

// A face reads its font where the system keeps the file, not from a copy of the whole file in
// the heap: the Latin face's bytes are the file's own pages while a font uses them and go with
// the last font, and the CJK face a missing character opens is the packaged file's pages too.
TEST_F(FontFreeTypeTest, AFaceReadsItsFontFilesPagesAndNoCopyOfThem) {
    const std::string sans = SansFont();
    FontFreeType* small = FontFreeType::create(sans.c_str(), 12.0f, 0, nullptr, false, 0);
    FontFreeType* large = FontFreeType::create(sans.c_str(), 30.0f, 0, nullptr, false, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    const FT_Face face = small->getFace();
    ASSERT_NE(face->stream, nullptr);
    EXPECT_TRUE(InMappingOfFile(face->stream->base, sans)) << "the face reads a copy of the file";
    EXPECT_EQ(face->stream->size, 759720u);
    EXPECT_EQ(large->getFace()->stream->base, face->stream->base) << "both sizes read one mapping";
    small->release();
    EXPECT_EQ(MappingsOfFile(sans).size(), 1u);
    large->release();
    EXPECT_TRUE(MappingsOfFile(sans).empty()) << "the file stays mapped after its last font";

    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::vector<kelvstl::string> saved = files->getSearchPaths();
    files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    const std::string cjk = palo2d::SystemFontText::findPackagedFont("wqy-microhei");
    ASSERT_FALSE(cjk.empty());
    FontFreeType* font = FontFreeType::create(sans.c_str(), 32.0f, FontFreeType::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(font, nullptr);
    long width = 0, height = 0;
    palo2d::Rect rect;
    int advance = 0;
    ASSERT_NE(font->getGlyphBitmap(0x8A9E, width, height, rect, advance), nullptr);
    EXPECT_GT(width, 10);
    EXPECT_FALSE(MappingsOfFile(cjk).empty()) << "the CJK face reads a copy of its file";
    font->release();
    files->setSearchPaths(saved);
}

TEST_F(FontFreeTypeTest, GlyphSetsArePreparedWhenTheAtlasIsMade) {
    kelvstl::string16 extended;
    ASSERT_TRUE(palo2d::StringUtils::UTF8ToUTF16(FontFreeType::glyphCollectionText(FontFreeType::ASCII, nullptr), extended));
    EXPECT_EQ(extended.size(), 189u);
    kelvstl::string16 basic;
    ASSERT_TRUE(palo2d::StringUtils::UTF8ToUTF16(FontFreeType::glyphCollectionText(FontFreeType::NEHE, nullptr), basic));
    EXPECT_EQ(basic.size(), 95u);

    FontAtlas* atlas = OutlineAtlas(SansFont(), 16.0f, FontFreeType::ASCII);
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition definition;
    for (char16_t letter : extended) {
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(letter, definition)) << int(letter);
    }
    EXPECT_FALSE(atlas->prepareLetterDefinitions(extended)) << "all of them are there already";
    atlas->release();

    FontFreeType* custom = FontFreeType::create(SansFont().c_str(), 16.0f, FontFreeType::CUSTOM, "xyz", false, 0);
    ASSERT_NE(custom, nullptr);
    atlas = custom->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'y', definition));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'a', definition));
    atlas->release();
}

} // namespace
} // namespace PaloRendererTests

namespace PaloRendererTests {
namespace {

// The Latin face lacks the Chinese, Japanese and Korean characters; the font draws them from the
// packaged CJK face, plain and outlined, where it used to give an empty box. The CJK face's
// megabytes are read only once a character needs them.
TEST_F(FontFreeTypeTest, CharactersTheFaceLacksAreDrawnFromThePackagedCjkFace) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::vector<kelvstl::string> saved = files->getSearchPaths();
    files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str(), true);
    const std::string cjk = palo2d::SystemFontText::findPackagedFont("wqy-microhei");
    ASSERT_FALSE(cjk.empty());
    for (int outline : {0, 2}) {
        SCOPED_TRACE(outline);
        FontFreeType* font = FontFreeType::create(SansFont().c_str(), 32.0f, FontFreeType::DYNAMIC, nullptr, false, outline);
        ASSERT_NE(font, nullptr);
        // Cyrillic the Latin face carries itself; the three others it lacks.
        EXPECT_NE(FT_Get_Char_Index(font->getFace(), 0x416), 0u);
        EXPECT_EQ(FT_Get_Char_Index(font->getFace(), 0x8A9E), 0u);
        if (outline == 0) {
            long width = 0, height = 0;
            palo2d::Rect rect;
            int advance = 0;
            ASSERT_NE(font->getGlyphBitmap(0x416, width, height, rect, advance), nullptr);
            EXPECT_EQ(FontFreeType::getFontDataReferenceCount(cjk.c_str()), 0)
                << "a character of the font's own face reads nothing of the CJK face";
        }
        std::set<std::vector<unsigned char>> drawn;
        for (char32_t character : {U'\u8A9E', U'\uD55C', U'\u4E2D', U'\u0416'}) {
            SCOPED_TRACE(static_cast<uint32_t>(character));
            long width = 0, height = 0;
            palo2d::Rect rect;
            int advance = 0;
            unsigned char* bitmap = font->getGlyphBitmap(static_cast<uint32_t>(character), width, height, rect, advance);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_GT(width, 10);
            EXPECT_GT(height, 10);
            EXPECT_GT(advance, 16);
            int covered = 0;
            const long bytes = width * height * (outline > 0 ? 2 : 1);
            for (long i = 0; i < bytes; ++i) covered += bitmap[i] > 128 ? 1 : 0;
            EXPECT_GT(covered, 20) << "the character is drawn, not left blank";
            drawn.insert(std::vector<unsigned char>(bitmap, bitmap + bytes));
            if (outline > 0) font->releaseGlyphBitmap(bitmap);
        }
        // A face without the character draws its one missing-character box for each of them.
        EXPECT_EQ(drawn.size(), 4u) << "each character has a picture of its own";
        font->release();
    }
    files->setSearchPaths(saved);
}

} // namespace
} // namespace PaloRendererTests
