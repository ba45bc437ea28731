/*
 * Packs glyph bitmaps into shared texture pages and remembers, for each font, glyph and scale,
 * which page and texture rectangle hold the result. AddGlyphTexture drives the main path:
 * AllocateTextureArea finds room on a page, adding or clearing one if need be, WritePixels
 * converts the bitmap into the page's format, and a record goes into the table. The pages and the
 * table depend on each other, since records point at pages, so clearing a page also drops its
 * records. Methods call one another while holding mLock, so the lock has to allow re-entry by the
 * same thread. Pixels can be written only between BeginUpdate and EndUpdate.
 */
#include "text/cache/GlyphCache.h"

#include "runtime/Futex.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "runtime/ICoreAllocator.h"
#include "text/fonts/Font.h"
#include "text/service/TextLibrary.h"

namespace Zazi::Text {

// Outside the anonymous namespace because the implementation record holds them: members of
// a class may not have internal linkage where sources are compiled together.
struct GlyphKey {
    // The id is compared along with the pointer, so a new font that lands at the address of an old
    // one does not match the old records as long as its id differs.
    const Font* mFont;
    int32_t mFontId;
    uint16_t mGlyphId;
    uint16_t mScaleX64;
    uint32_t mScaleY64;
    bool operator==(const GlyphKey& o) const {
        return mFont == o.mFont && mFontId == o.mFontId && mGlyphId == o.mGlyphId &&
               mScaleX64 == o.mScaleX64 && mScaleY64 == o.mScaleY64;
    }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        // The low 16 bits of the address go to the upper half of the hash. At scale 1.0 both
        // scales are 64, so glyph 65 gives 65 * 64 * 64 >> 8 = 1040 in the lower part. Products
        // may wrap and collide, which is harmless because operator== decides; mFontId can stay out
        // of the hash for the same reason.
        const uint32_t font = uint32_t(reinterpret_cast<uintptr_t>(k.mFont));
        return size_t(((uint32_t(k.mGlyphId) * k.mScaleX64 * k.mScaleY64) >> 8) + (font << 16));
    }
};

namespace {

GlyphCache* gGlyphCache = nullptr;

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
inline uint32_t Align4(uint32_t v) { return (v + 3u) & ~3u; }

// Scales are kept in steps of 1/64 and truncated, so 1.0 and 1.01 both give 64 and share one
// record, while 1.5 gives 96. A null font is a valid key with id 0.
GlyphKey MakeKey(const Font* font, uint16_t glyphId, float scaleX, float scaleY) {
    return {font, font ? font->GetId() : 0, glyphId, uint16_t(uint32_t(scaleX * 64.0f)),
            uint32_t(scaleY * 64.0f)};
}

// Returns 0 for formats that have no whole number of bytes per pixel here, such as mono and DXT3;
// WritePixels takes 0 as "cannot write".
inline uint32_t BytesPerPixel(uint32_t format) {
    switch (format) {
        case kPixelAlpha8: return 1;
        case kPixelRgb565: return 2;
        case kPixelRgb24:
        case kPixelRgbBytes: return 3;
        case kPixelArgb:
        case kPixelRgba:
        case kPixelRgbaBytes: return 4;
        default: return 0;
    }
}

// The leftmost pixel is the highest bit of a byte: pixel 10 is bit 5 of byte 1.
inline bool MonoBit(const uint8_t* row, uint32_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 1u; }

// Copying through memcpy keeps the access legal for rows that are not aligned to 4 bytes.
inline void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// A 0xAARRGGBB word as the bytes R, G, B, A.
inline void PutRgbaBytes(uint8_t* p, uint32_t argb) {
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

}  // namespace

struct GlyphCache::Impl {
    std::unordered_map<GlyphKey, GlyphTextureInfo, GlyphKeyHash> mTable;
};

// --- TextureInfo ---

TextureInfo::~TextureInfo() = default;

int32_t TextureInfo::AddRef() { return mRefCount.fetch_add(1) + 1; }

// Destroys the page at zero only if it has an owning allocator; without one, the memory is left to
// whoever supplied it. Callers must not touch the page after giving up their last reference.
int32_t TextureInfo::Release() {
    const int32_t count = mRefCount.fetch_sub(1) - 1;
    if (count == 0 && mOwner) {
        // The owner is read out first because the destructor ends the life of the object that
        // holds it.
        Allocator::ICoreAllocator* owner = mOwner;
        this->~TextureInfo();
        owner->Free(this);
    }
    return count;
}

// --- GlyphCache ---

GlyphCache* GetGlyphCache() { return gGlyphCache; }

// Hands back the former cache without destroying it, so the caller keeps responsibility for both.
GlyphCache* SetGlyphCache(GlyphCache* cache) {
    GlyphCache* previous = gGlyphCache;
    gGlyphCache = cache;
    return previous;
}

GlyphCache::GlyphCache(Allocator::ICoreAllocator* allocator)
    : mImpl(new Impl), mAllocator(allocator) {}

GlyphCache::~GlyphCache() {
    // Derived parts are gone here; the pages were released by the derived destructor.
    for (TextureInfo* page : mPages)
        page->Release();
}

// Affects pages made from now on. Each existing page remembers its own allocator in mOwner and is
// still freed through that one.
void GlyphCache::SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }

// Calls are counted, and only the one that raises the count from 0 to 1 applies its arguments.
// Initial pages are added without force, so with a maximum of 2 and an initial count of 3 the
// third request returns null and two pages exist.
int32_t GlyphCache::Init(int maxPageCount, int initialPageCount) {
    const int32_t count = mStartCount.fetch_add(1) + 1;
    if (count == 1) {
        Thread::AutoFutex hold(mLock);
        mMaxPageCount = maxPageCount;
        for (int i = 0; i < initialPageCount; ++i)
            AddTextureInfo(nullptr, false, false);
    }
    return count;
}

// Undoes one Init; a call without a matching Init returns 0 and changes nothing. The last one
// empties the cache.
int32_t GlyphCache::Shutdown() {
    if (mStartCount.load() <= 0)
        return 0;
    const int32_t count = mStartCount.fetch_sub(1) - 1;
    if (count == 0) {
        Thread::AutoFutex hold(mLock);
        // Records go before the pages they point at.
        mImpl->mTable.clear();
        for (TextureInfo* page : mPages) {
            // The texture is destroyed while the page is still held, because Release may free the
            // page.
            DestroyTexture(page);
            page->Release();
        }
        mPages.clear();
    }
    return count;
}

int32_t GlyphCache::GetOption(int id) const {
    switch (id) {
        case kOptionPageSize: return mPageSize;
        case kOptionPixelFormat: return mPixelFormat;
        case kOptionAutoAddPage: return mAutoAddPage;
        case kOption3: return mOption3;
        case kOptionPadding: return int32_t(mPadding);
        case kOptionMaxPages: return mMaxPageCount;
        // The scale travels as 16.16 fixed point, so 1.0 is 65536 and 0.5 is 32768.
        case kOptionBandScale: return int32_t(mBandScale * 65536.0f);
        case kOption7: return mOption7;
        case kOptionPremultiply: return mPremultiply;
        case kOptionBandCount: return int32_t(mBandCount);
        default:
            if (id >= kOptionBandWidth0 && id < kOptionBandWidth0 + kMaxBands)
                return int32_t(mBandOptionWidths[id - kOptionBandWidth0]);
            return 0;
    }
}

// Size, format and band options are copied into a page when it is set up, so changing them leaves
// existing pages as they are. Padding and premultiply are read at each allocation or write and
// take effect at once. The page limit has no case here; Init sets it.
void GlyphCache::SetOption(int id, int32_t value) {
    switch (id) {
        case kOptionPageSize: mPageSize = value; break;
        case kOptionPixelFormat: mPixelFormat = value; break;
        case kOptionAutoAddPage: mAutoAddPage = value != 0; break;
        case kOption3: mOption3 = value != 0; break;
        case kOptionPadding: mPadding = value < 0 ? 0u : uint32_t(value); break;
        case kOptionBandScale: mBandScale = float(value) / 65536.0f; break;
        case kOption7: mOption7 = value != 0; break;
        case kOptionPremultiply: mPremultiply = value != 0; break;
        // The clamp keeps later loops inside mBandOptionWidths and the per-page band arrays.
        case kOptionBandCount: mBandCount = uint32_t(std::clamp(value, 0, kMaxBands)); break;
        default:
            if (id >= kOptionBandWidth0 && id < kOptionBandWidth0 + kMaxBands)
                mBandOptionWidths[id - kOptionBandWidth0] = uint32_t(value);
            break;
    }
}

bool GlyphCache::GetGlyphTextureInfo(const Font* font, uint16_t glyphId, GlyphTextureInfo& info) {
    return GetGlyphTextureInfo(font, glyphId, 1.0f, 1.0f, info);
}

// On a miss, info is left untouched.
bool GlyphCache::GetGlyphTextureInfo(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                     GlyphTextureInfo& info) {
    Thread::AutoFutex hold(mLock);
    auto it = mImpl->mTable.find(MakeKey(font, glyphId, scaleX, scaleY));
    if (it == mImpl->mTable.end())
        return false;
    info = it->second;
    return true;
}

bool GlyphCache::SetGlyphTextureInfo(const Font* font, uint16_t glyphId, const GlyphTextureInfo& info) {
    return SetGlyphTextureInfo(font, glyphId, 1.0f, 1.0f, info);
}

bool GlyphCache::SetGlyphTextureInfo(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                     const GlyphTextureInfo& info) {
    mImpl->mTable[MakeKey(font, glyphId, scaleX, scaleY)] = info;
    return true;
}

// Forgets the records only. The areas on the pages stay occupied until the page is cleared, since
// band cursors and shelves do not move back.
void GlyphCache::RemoveGlyphTextureInfo(const Font* font) {
    Thread::AutoFutex hold(mLock);
    auto& table = mImpl->mTable;
    for (auto it = table.begin(); it != table.end();)
        it = it->first.mFont == font ? table.erase(it) : std::next(it);
}

int GlyphCache::GetGlyphCount() const {
    Thread::AutoFutex hold(mLock);
    return int(mImpl->mTable.size());
}

bool GlyphCache::AddGlyphTexture(const Font* font, uint16_t glyphId, const void* pixels, uint32_t width,
                                 uint32_t height, uint32_t stride, uint32_t format, GlyphTextureInfo& info) {
    return AddGlyphTexture(font, glyphId, 1.0f, 1.0f, pixels, width, height, stride, format, info);
}

bool GlyphCache::AddGlyphTexture(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                 const void* pixels, uint32_t width, uint32_t height, uint32_t stride,
                                 uint32_t format, GlyphTextureInfo& info) {
    Thread::AutoFutex hold(mLock);
    uint32_t x = 0, y = 0;
    // Must come before the update check, because making room can clear a page, and that opens and
    // closes an update of its own.
    TextureInfo* page = AllocateTextureArea(width, height, &x, &y);
    if (!page)
        return false;
    // The page stays open after this call, so further glyphs can join the same update; ending it
    // is up to the caller.
    if (!IsUpdating(page))
        BeginUpdate(page);
    if (!WriteGlyph(page, x, y, pixels, width, height, stride, format))
        return false;
    GlyphTextureInfo record;
    record.mTexture = page;
    // Coordinates are fractions of the page and cover the bitmap without its padding. On a 256
    // page, x = 4 and width 10 give 4/256 = 0.015625 to 14/256 = 0.0546875.
    record.mULeft = float(x) * page->mInverseSize;
    record.mVTop = float(y) * page->mInverseSize;
    record.mURight = float(x + width) * page->mInverseSize;
    record.mVBottom = float(y + height) * page->mInverseSize;
    mImpl->mTable[MakeKey(font, glyphId, scaleX, scaleY)] = record;
    info = record;
    return true;
}

TextureInfo* GlyphCache::GetTextureInfo(int index) const {
    return (index >= 0 && index < int(mPages.size())) ? mPages[size_t(index)] : nullptr;
}

int GlyphCache::GetTextureInfoCount() const { return int(mPages.size()); }

// Adds the given page, or makes one if page is null. The cache holds one reference for each entry
// of mPages; a page already listed is returned without taking another. With initialised set, the
// caller's band layout and pixels are kept, and force ignores the page limit.
TextureInfo* GlyphCache::AddTextureInfo(TextureInfo* page, bool initialised, bool force) {
    Thread::AutoFutex hold(mLock);
    if (page && std::find(mPages.begin(), mPages.end(), page) != mPages.end())
        return page;
    if (!force && int(mPages.size()) >= mMaxPageCount)
        return nullptr;
    if (page) {
        page->AddRef();
    } else {
        Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
        void* mem = a->Alloc(sizeof(TextureInfo), "ZaziText::Cache::TextureInfo", 0);
        if (!mem)
            return nullptr;
        page = new (mem) TextureInfo();
        page->mOwner = a;
        page->AddRef();
        // A new page has no layout or cleared pixels yet, whatever the caller passed.
        initialised = false;
    }
    if (!page->mTexture) {
        if (page->mSize == 0)
            page->mSize = uint32_t(mPageSize);
        else if (page->mSize < 64)
            page->mSize = 64;
        if (page->mFormat == 0)
            page->mFormat = uint32_t(mPixelFormat);
        page->mTexture = CreateTexture(page);
        if (!page->mTexture) {
            // Gives back the reference taken above, which also frees a page made here.
            page->Release();
            return nullptr;
        }
    }
    page->mInverseSize = 1.0f / float(page->mSize);
    if (!initialised) {
        page->mClearCount = 1;
        page->mBandCount = uint8_t(std::min<uint32_t>(mBandCount, kMaxBands));
        page->mOpenForAllocation = true;
        page->mShelfY = 0;
        page->mShelfTallest = 0;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < page->mBandCount; ++i) {
            // Padding is added before scaling, and the sum is rounded up to a multiple of 4 that
            // fits in a byte. Width 20 with padding 1 at scale 1.0 gives 21, then 24.
            const uint32_t w = (uint32_t(float(mBandOptionWidths[i] + mPadding) * mBandScale) + 3u) & 0xFCu;
            page->mBandWidths[i] = uint8_t(w);
            page->mBandCursors[i] = 0;
            sum += w;
        }
        // The shelf area begins to the right of the bands: bands of 24 and 32 put it at 56.
        page->mShelfX = sum;
        InitTexturePixels(page);
    }
    mPages.push_back(page);
    return page;
}

// Empties a page for reuse while keeping its texture and band widths. Records that point at it
// must go too, or lookups would return rectangles that later hold other glyphs.
bool GlyphCache::ClearTextureInfo(TextureInfo* page) {
    if (!page)
        return false;
    Thread::AutoFutex hold(mLock);
    InitTexturePixels(page);
    auto& table = mImpl->mTable;
    for (auto it = table.begin(); it != table.end();)
        it = it->second.mTexture == page ? table.erase(it) : std::next(it);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < page->mBandCount; ++i) {
        sum += page->mBandWidths[i];
        page->mBandCursors[i] = 0;
    }
    page->mShelfX = sum;
    page->mShelfY = 0;
    page->mShelfTallest = 0;
    // A count remembered from before the clear no longer matches, which shows that old positions
    // on this page are stale.
    ++page->mClearCount;
    return true;
}

// For DXT3 the stride spans one row of 4x4 blocks, not one row of pixels, so a 64 page has 16 rows
// of 16 blocks.
void GlyphCache::ClearTexture(uint8_t* pixels, uint32_t size, uint32_t stride, uint32_t format) {
    if (!pixels)
        return;
    switch (format) {
        case kPixelDxt3: {
            // The second 8 bytes matter later: for mono and alpha sources, WritePixels replaces
            // just the first 8 bytes of a block and relies on the colour half set here.
            static const uint8_t kEmptyBlock[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
            for (uint32_t row = 0; row < (size + 3) / 4; ++row)
                for (uint32_t b = 0; b < (size + 3) / 4; ++b)
                    std::memcpy(pixels + row * stride + b * 16, kEmptyBlock, 16);
            break;
        }
        case kPixelAlpha8:
            for (uint32_t row = 0; row < size; ++row)
                std::memset(pixels + row * stride, 0, size);
            break;
        case kPixelArgb:
        case kPixelRgba:
        case kPixelRgbaBytes:
            for (uint32_t row = 0; row < size; ++row)
                std::memset(pixels + row * stride, 0, size_t(size) * 4);
            break;
        default: break;
    }
}

// A page has narrow vertical bands on the left, each filled downwards by its own cursor, and a
// shelf area on the rest, filled in rows. The first band that is wide enough and has room wins;
// other glyphs go to the shelves. Positions are multiples of 4, so no two glyphs share a DXT3
// block, which WritePixels overwrites whole.
bool GlyphCache::AllocateTextureAreaInTexture(uint32_t w, uint32_t h, TextureInfo* page, uint32_t* x,
                                              uint32_t* y) {
    const uint32_t p = mPadding;
    const uint32_t S = page->mSize;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < page->mBandCount; ++i) {
        const uint32_t width = page->mBandWidths[i];
        // With padding 1, a 24 wide band at the left edge starts glyphs at x = 4 and takes widths
        // up to 19. A glyph of height 10 at y = 4 moves the cursor to 14, and the next starts at
        // Align4(15) = 16.
        const uint32_t cx = Align4(sum + p);
        const uint32_t cy = Align4(page->mBandCursors[i] + p);
        // A small page's last bands can pass its right edge: a glyph never does.
        if ((cx - sum) + w < width && cx + w <= S && cy + h + p < S) {
            *x = cx;
            *y = cy;
            page->mBandCursors[i] = cy + h;
            return true;
        }
        sum += width;
    }
    const uint32_t B = sum;
    // The first test guards the unsigned subtraction in the second, which would wrap if the bands
    // filled the page.
    if (B >= S || S - B < w)
        return false;
    uint32_t cy = Align4(page->mShelfY + p);
    if (cy + h + p >= S)
        return false;
    uint32_t cx = Align4(page->mShelfX + p);
    // The row is full, so start a new one below its tallest glyph. With mShelfY 0, a tallest
    // height of 20 and padding 1, mShelfY becomes Align4(21) = 24 and the glyph goes to y = 28.
    // The space left in the old row is given up.
    while (cx + w + p >= S) {
        page->mShelfX = B;
        page->mShelfY = Align4(page->mShelfY + page->mShelfTallest + p);
        page->mShelfTallest = 0;
        cy = Align4(page->mShelfY + p);
        if (cy + h + p >= S)
            return false;
        cx = Align4(B + p);
        // A glyph as wide as the shelf area can never fit; a fresh shelf does not change that.
        if (cx + w + p >= S)
            return false;
    }
    *x = cx;
    *y = cy;
    page->mShelfX = Align4(cx + w);
    page->mShelfTallest = std::max(page->mShelfTallest, h);
    return true;
}

namespace {

// Whether a glyph of w x h fits the page once the page is cleared, by the same rules as
// AllocateTextureAreaInTexture on an empty page: in a band, or on the first shelf.
bool FitsEmptyPage(const TextureInfo& page, uint32_t p, uint32_t w, uint32_t h) {
    // 64-bit sums keep very large glyph sizes from wrapping and appearing to fit. The strict
    // comparisons must match the allocator's, or a page would be cleared for a glyph that still
    // fails. With size 256, padding 1 and no bands, the largest glyph is 250 x 250, because 4 +
    // 250 + 1 < 256.
    const uint64_t S = page.mSize;
    const uint64_t top = Align4(p);
    if (top + h + p >= S)
        return false;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < page.mBandCount; ++i) {
        if (uint64_t(Align4(sum + p) - sum) + w < page.mBandWidths[i] && uint64_t(Align4(sum + p)) + w <= S)
            return true;
        sum += page.mBandWidths[i];
    }
    return sum < S && uint64_t(Align4(sum + p)) + w + p < S;
}

}  // namespace

// Tries the open pages in order, then makes room once: by adding a page if allowed and below the
// limit, otherwise by clearing one. Returns null if the glyph still has no place, and x and y are
// then not to be used.
TextureInfo* GlyphCache::AllocateTextureArea(uint32_t w, uint32_t h, uint32_t* x, uint32_t* y) {
    Thread::AutoFutex hold(mLock);
    for (TextureInfo* page : mPages)
        if (page->mOpenForAllocation && AllocateTextureAreaInTexture(w, h, page, x, y))
            return page;
    if (mRecursionGuard)
        return nullptr;
    TextureInfo* result = nullptr;
    // The nested call below searches the pages again, now including the new one. The guard makes
    // it return null instead of adding yet another page if the glyph does not fit.
    mRecursionGuard = true;
    if (mAutoAddPage && int(mPages.size()) < mMaxPageCount) {
        if (AddTextureInfo(nullptr, false, false))
            result = AllocateTextureArea(w, h, x, y);
    } else {
        // Every page is full and none may be added: start the first glyph page afresh rather
        // than drop glyphs for good. Its glyphs are rendered again when they are next asked for.
        for (TextureInfo* page : mPages) {
            if (page->mOpenForAllocation) {
                // A glyph no empty page holds would throw every other glyph away each time it
                // is asked for, and still not be kept.
                if (!FitsEmptyPage(*page, mPadding, w, h))
                    break;
                ClearTextureInfo(page);
                if (AllocateTextureAreaInTexture(w, h, page, x, y))
                    result = page;
                break;
            }
        }
    }
    mRecursionGuard = false;
    return result;
}

// A non-null mOpenPixels is what marks a page as open for writing.
bool GlyphCache::IsUpdating(const TextureInfo* page) const { return page && page->mOpenPixels; }

// The result tells whether the page was open, not whether the format pair has a conversion.
bool GlyphCache::WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels, uint32_t width,
                            uint32_t height, uint32_t stride, uint32_t format) {
    Thread::AutoFutex hold(mLock);
    if (!IsUpdating(page))
        return false;
    WritePixels(page->mOpenPixels, x, y, page->mOpenStride, page->mFormat, pixels, width, height, stride, format);
    return true;
}

void GlyphCache::WritePixels(uint8_t* dest, uint32_t x, uint32_t y, uint32_t destStride, uint32_t destFormat,
                             const void* srcVoid, uint32_t width, uint32_t height, uint32_t srcStride,
                             uint32_t srcFormat) {
    Thread::AutoFutex hold(mLock);
    if (!dest || !srcVoid)
        return;
    const auto* src = static_cast<const uint8_t*>(srcVoid);
    const bool to32 = destFormat == kPixelArgb || destFormat == kPixelRgba || destFormat == kPixelRgbaBytes;
    if (destFormat == kPixelDxt3) {
        // A block is 16 bytes for 4 columns, hence 4 bytes per pixel of x. Position (8, 12) is
        // three block rows down and 32 bytes in. This holds only for x and y that are multiples of
        // 4, as the allocator provides.
        uint8_t* base = dest + (y / 4) * destStride + x * 4;
        auto alphaAt = [&](uint32_t px, uint32_t py) -> uint32_t {
            const uint8_t* row = src + py * srcStride;
            switch (srcFormat) {
                case kPixelMono: return MonoBit(row, px) ? 0xF : 0;
                case kPixelAlpha8: return row[px] >> 4;
                case kPixelArgb: return Get32(row + px * 4) >> 28;
                case kPixelRgba: return (Get32(row + px * 4) & 0xFF) >> 4;
                default: return 0;
            }
        };
        // Checked before the loop so that an unsupported source leaves the page's blocks
        // unchanged.
        if (srcFormat != kPixelMono && srcFormat != kPixelAlpha8 && srcFormat != kPixelArgb &&
            srcFormat != kPixelRgba)
            return;
        for (uint32_t by = 0; by < height; by += 4) {
            for (uint32_t bx = 0; bx < width; bx += 4) {
                uint8_t* block = base + (by / 4) * destStride + (bx / 4) * 16;
                uint8_t alpha[8] = {};
                uint8_t rgba[64] = {};
                int mask = 0;
                for (uint32_t j = 0; j < 4; ++j)
                    for (uint32_t i = 0; i < 4; ++i) {
                        const uint32_t px = bx + i, py = by + j;
                        // Blocks at the right and bottom edges can reach past the bitmap. Those
                        // pixels are not read from the source, keep alpha 0 and stay out of the
                        // colour fit: at width 6, the second block uses its first two columns
                        // only.
                        if (px >= width || py >= height)
                            continue;
                        const uint32_t n = j * 4 + i;
                        mask |= 1 << n;
                        // Two pixels share a byte, the even one in the low half. Pixel 5 goes to
                        // the high half of byte 2.
                        alpha[n / 2] |= uint8_t(alphaAt(px, py) << ((n & 1) * 4));
                        if (srcFormat == kPixelArgb || srcFormat == kPixelRgba) {
                            uint32_t v = Get32(src + py * srcStride + px * 4);
                            // Rotates the alpha byte from the bottom to the top: 0x11223344
                            // becomes 0x44112233.
                            if (srcFormat == kPixelRgba)
                                v = (v >> 8) | (v << 24);
                            rgba[n * 4 + 0] = uint8_t(v >> 16);
                            rgba[n * 4 + 1] = uint8_t(v >> 8);
                            rgba[n * 4 + 2] = uint8_t(v);
                            rgba[n * 4 + 3] = 0xFF;  // colour fit only
                        }
                    }
                std::memcpy(block, alpha, 8);
                if (srcFormat == kPixelArgb || srcFormat == kPixelRgba) {
                    uint8_t packed[16];
                    // Only the colour half of the packed block is used. The alpha half was written
                    // directly from the source above, and the packed one knows nothing but 0xFF.
                    squish::CompressMasked(rgba, mask, packed, squish::kDxt3 | squish::kColourClusterFit);
                    std::memcpy(block + 8, packed + 8, 8);
                }
            }
        }
        return;
    }
    const uint32_t bpp = BytesPerPixel(destFormat);
    if (bpp == 0)
        return;
    uint8_t* base = dest + y * destStride + x * bpp;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* s = src + row * srcStride;
        uint8_t* d = base + row * destStride;
        if (to32 && srcFormat == kPixelMono) {
            for (uint32_t i = 0; i < width; ++i) {
                const uint32_t v = MonoBit(s, i) ? 0xFFFFFFFFu : 0x00FFFFFFu;
                if (destFormat == kPixelRgbaBytes)
                    PutRgbaBytes(d + i * 4, v);
                else
                    Put32(d + i * 4, v);
            }
        } else if (to32 && srcFormat == kPixelAlpha8) {
            for (uint32_t i = 0; i < width; ++i) {
                const uint32_t a = s[i];
                // Premultiplied white has the same value in all four channels, so coverage 0x80
                // gives 0x80808080 and one store suits each 32-bit byte order.
                if (mPremultiply)
                    Put32(d + i * 4, a * 0x01010101u);
                else if (destFormat == kPixelRgbaBytes)
                    PutRgbaBytes(d + i * 4, (a << 24) | 0xFFFFFFu);
                else if (destFormat == kPixelArgb)
                    Put32(d + i * 4, (a << 24) | 0xFFFFFFu);
                else
                    Put32(d + i * 4, 0xFFFFFF00u + a);
            }
        } else if (destFormat == kPixelRgbaBytes && srcFormat == kPixelArgb) {
            for (uint32_t i = 0; i < width; ++i) {
                uint32_t v = Get32(s + i * 4);
                if (mPremultiply) {
                    const uint32_t a = v >> 24;
                    auto mul = [a](uint32_t c) {
                        // Divides c * a by 255 without a division. For 255 * 255, t is 65026 and
                        // (65026 + 254) >> 8 = 255, so opaque colours are unchanged; 128 * 128
                        // gives 64.
                        const uint32_t t = c * a + 1;
                        return (t + (t >> 8)) >> 8;
                    };
                    v = (a << 24) | (mul((v >> 16) & 0xFF) << 16) | (mul((v >> 8) & 0xFF) << 8) | mul(v & 0xFF);
                }
                PutRgbaBytes(d + i * 4, v);
            }
        } else if (destFormat == kPixelArgb && srcFormat == kPixelRgbBytes) {
            for (uint32_t i = 0; i < width; ++i) {
                const uint32_t r = s[i * 3], g = s[i * 3 + 1], b = s[i * 3 + 2];
                // The source has no alpha, so the mean of its three channels stands in: (30, 60,
                // 90) gets alpha 60.
                Put32(d + i * 4, (((r + g + b) / 3) << 24) | (r << 16) | (g << 8) | b);
            }
        } else if (destFormat == kPixelArgb && srcFormat == kPixelArgb) {
            std::memcpy(d, s, size_t(width) * 4);
        } else if (destFormat == kPixelRgba && srcFormat == kPixelArgb) {
            for (uint32_t i = 0; i < width; ++i) {
                const uint32_t v = Get32(s + i * 4);
                // Moves alpha from the top byte to the bottom: 0x80112233 becomes 0x11223380.
                Put32(d + i * 4, (v << 8) | (v >> 24));
            }
        } else if (destFormat == kPixelAlpha8 && srcFormat == kPixelMono) {
            for (uint32_t i = 0; i < width; ++i)
                d[i] = MonoBit(s, i) ? 0xFF : 0x00;
        } else if (destFormat == kPixelAlpha8 && srcFormat == kPixelAlpha8) {
            std::memcpy(d, s, width);
        } else if (destFormat == kPixelRgb24 && srcFormat == kPixelRgbBytes) {
            std::memcpy(d, s, size_t(width) * 3);
        } else if (destFormat == kPixelRgb565 && srcFormat == kPixelRgbBytes) {
            for (uint32_t i = 0; i < width; ++i) {
                // Keeps the top 5, 6 and 5 bits of the channels: (255, 128, 0) becomes 0xFC00.
                const uint16_t v = uint16_t(((s[i * 3] >> 3) << 11) | ((s[i * 3 + 1] >> 2) << 5) | (s[i * 3 + 2] >> 3));
                std::memcpy(d + i * 2, &v, 2);
            }
        } else {
            // The formats are the same for each row, so this is reached on the first one, before
            // anything is written.
            return;  // no conversion for this pair
        }
    }
}

// Closes the update only if it was opened here. A page that was already open, where BeginUpdate
// returns false, is cleared and stays open for the caller that opened it, and the result is still
// true. If the page cannot be opened at all, nothing is cleared and the result is false.
bool GlyphCache::InitTexturePixels(TextureInfo* page) {
    const bool begun = BeginUpdate(page);
    const bool updating = IsUpdating(page);
    if (updating)
        ClearTexture(page->mOpenPixels, page->mSize, page->mOpenStride, page->mFormat);
    return begun ? EndUpdate(page) : updating;
}

}  // namespace Zazi::Text
