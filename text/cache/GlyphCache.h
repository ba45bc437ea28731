/*
 * Declares the abstract cache that GlyphMesh asks for glyph places and that GlyphCacheGLES backs
 * with driver textures. A lookup through GetGlyphTextureInfo fills in a page and a UV rectangle;
 * on a miss the caller renders the glyph and hands its pixels to AddGlyphTexture. Texture creation
 * and the BeginUpdate/EndUpdate pair are pure virtual, so a derived class decides what stands
 * behind TextureInfo::mTexture. An update left open has to be ended before the page is drawn,
 * because the driver version may hold pixels back until EndUpdate.
 */
#pragma once
// Rendered glyphs packed on square texture pages, keyed by font, glyph and scale.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Futex.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::IO {
class IStream;
}

namespace Zazi::Text {

class Font;

enum PagePixelFormat : uint32_t {
    kPixelMono = 1,
    kPixelDxt3 = 3,
    kPixelAlpha8 = 8,
    kPixelRgb565 = 16,
    kPixelRgb24 = 24,
    kPixelRgbBytes = 28,
    kPixelArgb = 32,
    kPixelRgba = 33,
    kPixelRgbaBytes = 34,
};

// Sizes the band arrays of each page and the band widths among the cache's settings, so an index
// into one of them must stay below 32.
constexpr int kMaxBands = 32;

// One texture page.
class TextureInfo {
public:
    TextureInfo() = default;
    virtual ~TextureInfo();
    TextureInfo(const TextureInfo&) = delete;
    TextureInfo& operator=(const TextureInfo&) = delete;
    virtual int32_t AddRef();
    // At zero the page is destroyed through its owning allocator, when it has one.
    virtual int32_t Release();

    IO::IStream* mSourceStream = nullptr;
    std::vector<uint8_t> mData;
    // Opaque to the base class. GlyphCacheGLES keeps a TextureStruct here, and GlyphMesh casts to
    // that same type to read the texture name, so the two must agree.
    void* mTexture = nullptr;
    uint8_t* mOpenPixels = nullptr;
    uint32_t mOpenStride = 0;
    float mInverseSize = 0.0f;
    // A PagePixelFormat value. GlyphCacheGLES::CreateTexture overwrites it with kPixelRgbaBytes,
    // whatever format the cache's own setting holds.
    uint32_t mFormat = 0;
    // Side of the square page in texels: at 512 with four bytes a texel, the driver texture takes
    // 512 * 512 * 4 = 1048576 bytes.
    uint32_t mSize = 0;
    uint32_t mClearCount = 0;
    uint32_t mBandCursors[kMaxBands] = {};
    uint32_t mShelfX = 0;
    uint32_t mShelfY = 0;
    uint32_t mShelfTallest = 0;
    uint8_t mBandCount = 0;
    uint8_t mBandWidths[kMaxBands] = {};
    bool mOpenForAllocation = false;
    // Starts at zero, not one: a new page has no holder until somebody calls AddRef.
    std::atomic<int32_t> mRefCount{0};
    Allocator::ICoreAllocator* mOwner = nullptr;
};

// Where a glyph lies on its page. GlyphMesh interpolates between the four coordinates when it
// clips a glyph, and draws nothing for a glyph whose mTexture is null.
struct GlyphTextureInfo {
    TextureInfo* mTexture = nullptr;
    float mULeft = 0.0f;
    float mVTop = 0.0f;
    float mURight = 0.0f;
    float mVBottom = 0.0f;
};

class GlyphCache {
public:
    enum Option : int {
        kOptionPageSize = 0,
        kOptionPixelFormat = 1,
        kOptionAutoAddPage = 2,
        kOption3 = 3,
        kOptionPadding = 4,
        kOptionMaxPages = 5,
        kOptionBandScale = 6,
        kOption7 = 7,
        kOptionPremultiply = 8,
        kOptionBandCount = 99,
        kOptionBandWidth0 = 100,
    };

    explicit GlyphCache(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int32_t Init(int maxPageCount, int initialPageCount);
    virtual int32_t Shutdown();
    virtual int32_t GetOption(int id) const;
    virtual void SetOption(int id, int32_t value);
    virtual bool GetGlyphTextureInfo(const Font* font, uint16_t glyphId, GlyphTextureInfo& info);
    virtual bool GetGlyphTextureInfo(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                     GlyphTextureInfo& info);
    virtual bool SetGlyphTextureInfo(const Font* font, uint16_t glyphId, const GlyphTextureInfo& info);
    virtual bool SetGlyphTextureInfo(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                     const GlyphTextureInfo& info);
    virtual void RemoveGlyphTextureInfo(const Font* font);
    virtual bool AddGlyphTexture(const Font* font, uint16_t glyphId, const void* pixels, uint32_t width,
                                 uint32_t height, uint32_t stride, uint32_t format, GlyphTextureInfo& info);
    virtual bool AddGlyphTexture(const Font* font, uint16_t glyphId, float scaleX, float scaleY,
                                 const void* pixels, uint32_t width, uint32_t height, uint32_t stride,
                                 uint32_t format, GlyphTextureInfo& info);
    // The result is what belongs in page->mTexture; the driver version does not store it there
    // itself and returns null when memory runs out.
    virtual void* CreateTexture(TextureInfo* page) = 0;
    virtual bool DestroyTexture(TextureInfo* page) = 0;
    virtual TextureInfo* GetTextureInfo(int index) const;
    virtual int GetTextureInfoCount() const;
    virtual TextureInfo* AddTextureInfo(TextureInfo* page, bool initialised, bool force);
    virtual bool ClearTextureInfo(TextureInfo* page);
    virtual void ClearTexture(uint8_t* pixels, uint32_t size, uint32_t stride, uint32_t format);
    virtual TextureInfo* AllocateTextureArea(uint32_t width, uint32_t height, uint32_t* x, uint32_t* y);
    // Opens a page for WriteGlyph. The driver version refuses a page that has no texture or is
    // already open, so calls do not nest.
    virtual bool BeginUpdate(TextureInfo* page) = 0;
    virtual bool IsUpdating(const TextureInfo* page) const;
    virtual bool EndUpdate(TextureInfo* page) = 0;
    virtual bool WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels, uint32_t width,
                            uint32_t height, uint32_t stride, uint32_t format);
    virtual void WritePixels(uint8_t* dest, uint32_t x, uint32_t y, uint32_t destStride, uint32_t destFormat,
                             const void* src, uint32_t width, uint32_t height, uint32_t srcStride,
                             uint32_t srcFormat);
    virtual bool IsConstantFalse() const { return false; }
    virtual bool IsConstantTrue() const { return true; }
    virtual bool AllocateTextureAreaInTexture(uint32_t width, uint32_t height, TextureInfo* page,
                                              uint32_t* x, uint32_t* y);
    virtual bool InitTexturePixels(TextureInfo* page);

    int GetGlyphCount() const;

protected:
    struct Impl;
    // Impl is incomplete here, so the constructor and destructor have to be defined where its full
    // definition is visible.
    std::unique_ptr<Impl> mImpl;
    // May be null, in which case GlyphCacheGLES falls back on the library allocator.
    Allocator::ICoreAllocator* mAllocator;
    std::vector<TextureInfo*> mPages;
    int mMaxPageCount = 4;
    int32_t mPageSize = 512;
    int32_t mPixelFormat = kPixelDxt3;
    bool mAutoAddPage = false;
    bool mOption3 = false;
    uint32_t mPadding = 1;
    float mBandScale = 1.0f;
    bool mOption7 = true;
    bool mPremultiply = false;
    uint32_t mBandCount = 8;
    // The eight widths given match the default mBandCount of 8; the other 24 entries start at
    // zero, so raising the count alone would bring in bands of width zero.
    uint32_t mBandOptionWidths[kMaxBands] = {4, 8, 12, 12, 16, 16, 20, 20};
    bool mRecursionGuard = false;
    // Mutable so that const methods can take the lock too.
    mutable Thread::Futex mLock;
    std::atomic<int32_t> mStartCount{0};
};

GlyphCache* GetGlyphCache();
GlyphCache* SetGlyphCache(GlyphCache* cache);

}  // namespace Zazi::Text
