#include "palo/renderer/FontAtlas.h"

#include "palo/renderer/FontFreeType.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace palo2d {

const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__cc_PURGE_FONTATLAS";
const char* const FontAtlas::CMD_RESET_FONTATLAS = "__cc_RESET_FONTATLAS";

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

std::atomic<int> gLiveAtlases{0};

bool atlasHasOutline(const FontFreeType* font) { return font && font->getOutlineSize() > 0.0f; }

// The rows a page's texture is given with its first letters: the fewest power of two, at least
// this, that holds the rows written so far. The driver keeps a texture whole, and most pages hold
// a few labels' letters in a row or two; later letters that would pass the texture's last row
// start the next page. (A power of two keeps the letters' texture coordinates exact.)
constexpr int kFewestPageRows = 128;

int pageRowsFor(int rowsWritten) {
    int rows = kFewestPageRows;
    while (rows < rowsWritten && rows < FontAtlas::CacheTextureHeight) rows *= 2;
    return std::min(rows, FontAtlas::CacheTextureHeight);
}

} // namespace

int FontAtlas::getLiveCount() { return gLiveAtlases.load(); }

void FontAtlas::PageUnmap::operator()(unsigned char* page) const {
    if (page) munmap(page, mBytes);
}

FontAtlas::FontAtlas(Font& font) : mFont(&font) {
    gLiveAtlases.fetch_add(1);
    mFont->retain();
    mFontFreeType = dynamic_cast<FontFreeType*>(mFont);
    if (!mFontFreeType) return;

    mLineHeight = static_cast<float>(mFontFreeType->getFontMaxHeight());
    mFontAscender = mFontFreeType->getFontAscender();
    mCurrentPage = 0;
    mLetterEdgeExtend = 2;
    mLetterPadding = mFontFreeType->isDistanceFieldEnabled() ? 2 * FontFreeType::DistanceMapSpread : 0;
    mCurrentPageDataSize = CacheTextureWidth * CacheTextureHeight;
    if (atlasHasOutline(mFontFreeType)) {
        mLineHeight += 2 * mFontFreeType->getOutlineSize();
        mCurrentPageDataSize *= 2;
    }
    const size_t bytes = static_cast<size_t>(mCurrentPageDataSize);
    void* page = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        mCurrentPageData = std::unique_ptr<unsigned char[], PageUnmap>(static_cast<unsigned char*>(page), PageUnmap{bytes});
    }
    mReady = mCurrentPageData != nullptr && addPageTexture();
}

FontAtlas::~FontAtlas() {
    gLiveAtlases.fetch_sub(1);
    if (mFontFreeType) mFontFreeType->forgetFontAtlas(this);
    mFont->release();
    settlePages();
    for (auto& slot : mAtlasTextures) {
        if (slot.second) slot.second->release();
    }
    mAtlasTextures.clear();
    mLetterDefinitions.clear();
    if (mIconvHandle && mIconvHandle != kNoConverter) iconv_close(static_cast<iconv_t>(mIconvHandle));
}

bool FontAtlas::addPageTexture() {
    if (!mCurrentPageData) return false;
    // The rows of the page before are handed back: they read as zeros again, and take no memory
    // until a letter is written to them. (Only a mapping that cannot be given back is cleared.)
    if (madvise(mCurrentPageData.get(), static_cast<size_t>(mCurrentPageDataSize), MADV_DONTNEED) != 0) {
        std::memset(mCurrentPageData.get(), 0, static_cast<size_t>(mCurrentPageDataSize));
    }
    auto* texture = new (std::nothrow) Texture2D;
    if (!texture) return false;
    if (mAntialiasEnabled) {
        texture->setAntiAliasTexParameters();
    } else {
        texture->setAliasTexParameters();
    }
    const auto format = atlasHasOutline(mFontFreeType) ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    // A page is given its pixels with its first letters (uploadRows): a scene makes an atlas for
    // each font, size and outline it names, most of them for texts not shown yet, and an empty
    // page's storage cost the driver as much as a full one.
    if (!texture->initWithPixelsLater(format, CacheTextureWidth, CacheTextureHeight)) {
        texture->release();
        return false;
    }
    addTexture(texture, mCurrentPage);
    texture->release();
    return true;
}

void FontAtlas::addLetterDefinition(char16_t letter, const FontLetterDefinition& definition) {
    mLetterDefinitions[letter] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& out) const {
    const auto found = mLetterDefinitions.find(letter);
    if (found == mLetterDefinitions.end()) return false;
    out = found->second;
    return out.validDefinition;
}

void FontAtlas::addTexture(Texture2D* texture, int slot) {
    if (texture) texture->retain();
    mAtlasTextures[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) { return mAtlasTextures[slot]; }

void FontAtlas::scaleFontLetterDefinition(float factor) {
    for (auto& entry : mLetterDefinitions) {
        FontLetterDefinition& definition = entry.second;
        definition.width *= factor;
        definition.height *= factor;
        definition.offsetX *= factor;
        definition.offsetY *= factor;
        definition.xAdvance = static_cast<int>(static_cast<float>(definition.xAdvance) * factor);
    }
}

void FontAtlas::reset() {
    settlePages();
    for (auto& slot : mAtlasTextures) {
        if (slot.second) slot.second->release();
    }
    mAtlasTextures.clear();
    mCurrentPage = 0;
    mCurrentPageOrigX = 0.0f;
    mCurrentPageOrigY = 0.0f;
    mCurrentPageLineHeight = 0;
    mLetterDefinitions.clear();
    // Letters prepared later need a page to go to: a fresh, empty first page.
    if (mFontFreeType && !addPageTexture()) mReady = false;
}

void FontAtlas::purgeTexturesAtlas() {
    if (!mFontFreeType) return;
    reset();
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (!dispatcher) return;
    dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, this);
    dispatcher->dispatchCustomEvent(CMD_RESET_FONTATLAS, this);
}

bool FontAtlas::findNewCharacters(const kelvstl::string16& text, NewCharacters& out) {
    kelvstl::string16 letters;
    kelvstl::hash_set<char16_t> seen;
    for (char16_t letter : text) {
        if (mLetterDefinitions.count(letter) || !seen.insert(letter).second) continue;
        letters.push_back(letter);
    }
    if (letters.empty()) return false;
    const uint32_t encoding = mFontFreeType->getEncoding();
    if (encoding == FT_ENCODING_UNICODE) {
        for (char16_t letter : letters) out.emplace_back(letter, letter);
    } else if (encoding == FT_ENCODING_GB2312) {
        convertToGB2312(letters, out);
    }
    return !out.empty();
}

void FontAtlas::convertToGB2312(const kelvstl::string16& letters, NewCharacters& out) {
    const size_t count = letters.size();
    kelvstl::vector<unsigned char> converted(count * 2, 0);
    if (!mIconvHandle) mIconvHandle = iconv_open("gb2312", "utf-16le");
    if (mIconvHandle != kNoConverter) {
        kelvstl::vector<char> input(count * 2);
        for (size_t i = 0; i < count; ++i) {
            input[2 * i] = static_cast<char>(letters[i] & 0xFF);
            input[2 * i + 1] = static_cast<char>(letters[i] >> 8);
        }
        char* in = input.data();
        size_t inLeft = input.size();
        char* to = reinterpret_cast<char*>(converted.data());
        size_t outLeft = converted.size();
        iconv(static_cast<iconv_t>(mIconvHandle), nullptr, nullptr, nullptr, nullptr);
        iconv(static_cast<iconv_t>(mIconvHandle), &in, &inLeft, &to, &outLeft);
    }
    size_t k = 0;
    for (char16_t letter : letters) {
        if (letter > 255) {
            const uint32_t high = k < converted.size() ? converted[k] : 0;
            const uint32_t low = k + 1 < converted.size() ? converted[k + 1] : 0;
            out.emplace_back(letter, (high << 8) | low);
            k += 2;
        } else {
            out.emplace_back(letter, letter);
            k += 1;
        }
    }
}

int FontAtlas::currentPageRows() {
    Texture2D* page = getTexture(mCurrentPage);
    return page && (page->hasPixels() || page->awaitsPixelsAtDraw()) ? page->getPixelsHigh() : CacheTextureHeight;
}

void FontAtlas::givePagePixels(Texture2D* page) {
    // Only the page being filled has its copy here: the others were given theirs when the atlas
    // moved on from them.
    if (!page || page != getTexture(mCurrentPage) || !mCurrentPageData) return;
    const size_t rowBytes = static_cast<size_t>(mCurrentPageDataSize / CacheTextureHeight);
    const int rows = page->getPixelsHigh();
    if (!page->givePixels(mCurrentPageData.get(), static_cast<ssize_t>(rowBytes) * rows, rows)) mReady = false;
}

void FontAtlas::settlePages() {
    for (auto& slot : mAtlasTextures) {
        Texture2D* page = slot.second;
        if (!page || !page->awaitsPixelsAtDraw()) continue;
        // A label still holding the page draws it after the atlas has let it go: it takes its
        // pixels now. Otherwise nothing will draw it.
        if (page->getReferenceCount() > 1 && slot.first == mCurrentPage) {
            page->prepareToDraw();
        } else {
            page->givePixelsAtDraw(page->getPixelsHigh(), nullptr);
        }
    }
}

void FontAtlas::uploadRows(int fromRow, int rowCount) {
    rowCount = std::min(rowCount, currentPageRows() - fromRow);
    if (rowCount <= 0) return;
    Texture2D* page = getTexture(mCurrentPage);
    if (!page || !mCurrentPageData) return;
    const size_t rowBytes = static_cast<size_t>(mCurrentPageDataSize / CacheTextureHeight);
    if (!page->hasPixels()) {
        // The page's first letters set its rows; the texture is given them, those not written
        // yet as zeros, at its first draw (or when the atlas moves on to its next page): a scene
        // lays out the texts of its views before they are shown, and many never are. Until
        // then the letters are in the page's copy alone.
        if (!page->awaitsPixelsAtDraw() &&
            !page->givePixelsAtDraw(pageRowsFor(fromRow + rowCount), [this, page] { givePagePixels(page); })) {
            mReady = false;
        }
        return;
    }
    page->updateWithData(mCurrentPageData.get() + rowBytes * static_cast<size_t>(fromRow), 0, fromRow,
                         CacheTextureWidth, rowCount);
}

bool FontAtlas::prepareLetterDefinitions(const kelvstl::string16& utf16Text) {
    if (!mFontFreeType || !mReady) return false;
    NewCharacters newCharacters;
    if (!findNewCharacters(utf16Text, newCharacters)) return false;

    const int pad = mLetterPadding;
    const int ext = mLetterEdgeExtend;
    const int padHalf = pad / 2;
    const int extHalf = ext / 2;
    const float scale = Font::contentScaleFactor();
    int startY = static_cast<int>(mCurrentPageOrigY);

    for (const auto& [letter, code] : newCharacters) {
        FontLetterDefinition definition;
        long bitmapWidth = 0;
        long bitmapHeight = 0;
        Rect rect;
        int xAdvance = 0;
        unsigned char* bitmap = mFontFreeType->getGlyphBitmap(code, bitmapWidth, bitmapHeight, rect, xAdvance);
        definition.xAdvance = xAdvance;
        // What the glyph takes on the page: its rectangle or its rendered bitmap, whichever is
        // larger (an unhinted bitmap may be a pixel wider than its metrics), with the padding.
        const int blockWidth =
            static_cast<int>(std::max<float>(rect.size.width, static_cast<float>(bitmapWidth))) + pad + ext;
        const int blockHeight =
            static_cast<int>(std::max<float>(rect.size.height, static_cast<float>(bitmapHeight))) + pad + ext;
        // A glyph larger than a page cannot be placed; it keeps its advance like a space.
        const bool fits = blockWidth <= CacheTextureWidth && blockHeight <= CacheTextureHeight;
        if (bitmap && bitmapWidth >= 1 && bitmapHeight >= 1 && fits) {
            definition.validDefinition = true;
            definition.width = static_cast<float>(blockWidth);
            definition.height = static_cast<float>(blockHeight);
            definition.offsetX = rect.origin.x + static_cast<float>(padHalf + extHalf);
            definition.offsetY = static_cast<float>(mFontAscender) + rect.origin.y - static_cast<float>(padHalf + extHalf);

            bool newRow = false;
            if (mCurrentPageOrigX + definition.width > CacheTextureWidth) {
                mCurrentPageOrigY += static_cast<float>(mCurrentPageLineHeight);
                mCurrentPageLineHeight = 0;
                mCurrentPageOrigX = 0.0f;
                newRow = true;
            }
            // The page is full when a new row has no room for a line of the font, or when this
            // glyph (taller than the font's line) would cross the page's bottom edge: its
            // texture's, once it has its pixels.
            const auto pageRows = static_cast<float>(currentPageRows());
            if ((newRow && mCurrentPageOrigY + mLineHeight + static_cast<float>(pad + ext) >= pageRows) ||
                mCurrentPageOrigY + static_cast<float>(blockHeight) > pageRows) {
                uploadRows(startY, CacheTextureHeight - startY);
                // The page's copy is cleared for the next: a page not drawn yet takes its
                // pixels first.
                if (Texture2D* full = getTexture(mCurrentPage); full && full->awaitsPixelsAtDraw()) full->prepareToDraw();
                startY = 0;
                mCurrentPageOrigY = 0.0f;
                mCurrentPageOrigX = 0.0f;
                mCurrentPageLineHeight = 0;
                mCurrentPage += 1;
                if (!addPageTexture()) {
                    mFontFreeType->releaseGlyphBitmap(bitmap);
                    mReady = false;
                    return false;
                }
            }
            mCurrentPageLineHeight = std::max(mCurrentPageLineHeight, blockHeight);
            mFontFreeType->renderCharAt(mCurrentPageData.get(), static_cast<int>(mCurrentPageOrigX) + extHalf,
                                        static_cast<int>(mCurrentPageOrigY) + extHalf, bitmap, bitmapWidth,
                                        bitmapHeight);
            definition.U = mCurrentPageOrigX;
            definition.V = mCurrentPageOrigY;
            definition.textureID = mCurrentPage;
            mCurrentPageOrigX += definition.width + 1.0f;
            definition.width /= scale;
            definition.height /= scale;
            definition.U /= scale;
            definition.V /= scale;
        } else {
            mFontFreeType->releaseGlyphBitmap(bitmap);
            definition.validDefinition = xAdvance != 0;
            mCurrentPageOrigX += 1.0f;
        }
        mLetterDefinitions[letter] = definition;
    }
    uploadRows(startY, static_cast<int>(mCurrentPageOrigY) - startY + mCurrentPageLineHeight);
    return true;
}

} // namespace palo2d
