#pragma once
// The glyphs of one font for the labels: a definition per letter saying where its glyph lies,
// and the page textures holding the glyphs. Bitmap fonts and character maps fill it once when
// they make it; an outline font's atlas renders glyphs into pages 512 wide as labels ask for new
// letters, row by row, starting a new page texture when one is full. A page's texture is as high
// as its first letters' rows need (a power of two, at most 512), and is full at its last row.
#include "palo/renderer/Font.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace palo2d {

class FontFreeType;
class Texture2D;

class FontAtlas : public Ref {
public:
    static constexpr int CacheTextureWidth = 512;
    static constexpr int CacheTextureHeight = 512;
    static const char* const CMD_PURGE_FONTATLAS;  // "__cc_PURGE_FONTATLAS"
    static const char* const CMD_RESET_FONTATLAS;  // "__cc_RESET_FONTATLAS"

    // Retains the font. An outline font's atlas starts with an empty first page, whose texture is
    // given its pixels with the page's first letters; when its page buffer or texture cannot be
    // made, or GL refuses a page's pixels, isReady answers false and the font reports the failure.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    // Atlases alive now: each holds its pages and its font's file, so a count left after the
    // application's end is memory that end never gave back.
    static int getLiveCount();

    bool isReady() const { return mReady; }

    void addLetterDefinition(char16_t letter, const FontLetterDefinition& definition);
    // Copies the entry into out and answers whether it is valid; false, out untouched, when the
    // letter has no entry.
    bool getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& out) const;
    // Renders the text's letters that have no entry yet into the pages (outline fonts only);
    // false when there is nothing to do.
    bool prepareLetterDefinitions(const kelvstl::string16& utf16Text);

    // Retains the texture; one already in the slot is replaced without being released.
    void addTexture(Texture2D* texture, int slot);
    // Null for an empty slot (which then exists, holding null).
    Texture2D* getTexture(int slot);
    int getPageCount() const { return static_cast<int>(mAtlasTextures.size()); }

    void setLineHeight(float height) { mLineHeight = height; }
    float getLineHeight() const { return mLineHeight; }
    Font* getFont() const { return mFont; }
    void setAntiAliasEnabled(bool enabled) { mAntialiasEnabled = enabled; }

    // Sizes and offsets times the factor, the advance's integer part times the factor; U and V
    // stay.
    void scaleFontLetterDefinition(float factor);
    // Outline fonts only: every page and letter is dropped (a fresh first page is made), then
    // "__cc_PURGE_FONTATLAS" and "__cc_RESET_FONTATLAS" go out with the atlas as user data.
    void purgeTexturesAtlas();

    // The CPU copy of the page being filled and its size in bytes (rows of 512 pixels, one byte
    // each, or two with an outline); null for atlases that fill no pages. Memory is taken only
    // for the rows that letters were written to.
    const unsigned char* getCurrentPageData() const { return mCurrentPageData.get(); }
    int getCurrentPageDataSize() const { return mCurrentPageDataSize; }
    int getCurrentPage() const { return mCurrentPage; }

private:
    // Letters in the order they first appear, with their glyph codes.
    using NewCharacters = kelvstl::vector<std::pair<char16_t, uint32_t>>;

    bool findNewCharacters(const kelvstl::string16& text, NewCharacters& out);
    void convertToGB2312(const kelvstl::string16& letters, NewCharacters& out);
    void reset();
    // A texture of the (cleared) page buffer stored as slot currentPage; false when it cannot be
    // made.
    bool addPageTexture();
    void uploadRows(int fromRow, int rowCount);
    // The rows the current page can hold: the whole page until its first letters set its
    // texture's height, then the texture's.
    int currentPageRows();
    // A page's first draw: its texture takes the rows of the page's copy.
    void givePagePixels(Texture2D* page);
    // Before the atlas lets its pages go: a page still waiting for its first draw is given its
    // pixels where a label still holds it, and nothing is left to call back into the atlas.
    void settlePages();

    kelvstl::hash_map<int, Texture2D*> mAtlasTextures;
    kelvstl::hash_map<char16_t, FontLetterDefinition> mLetterDefinitions;
    float mLineHeight = 0.0f;
    Font* mFont = nullptr;
    FontFreeType* mFontFreeType = nullptr;
    void* mIconvHandle = nullptr;  // opened on first use; (void*)-1 when that failed
    int mCurrentPage = 0;
    // The page's pixels are a mapping of their own, which the system hands out zeroed: only the
    // rows letters are written to take memory, and an atlas mostly holds a few labels' letters.
    struct PageUnmap {
        size_t mBytes;
        void operator()(unsigned char* page) const;
    };
    std::unique_ptr<unsigned char[], PageUnmap> mCurrentPageData;
    int mCurrentPageDataSize = 0;
    float mCurrentPageOrigX = 0.0f;
    float mCurrentPageOrigY = 0.0f;
    int mLetterPadding = 0;
    int mLetterEdgeExtend = 0;
    int mFontAscender = 0;
    bool mAntialiasEnabled = true;
    int mCurrentPageLineHeight = 0;
    bool mReady = true;
};

} // namespace palo2d
