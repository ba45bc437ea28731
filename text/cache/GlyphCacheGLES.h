#pragma once
// The glyph cache on the graphics driver: pages are RGBA textures that live on the driver alone.
// A glyph's pixels are converted into a small staging buffer and go up as the rectangle they
// fill; a page is cleared on the driver in bands of that buffer. No page keeps a copy of its
// pixels in memory: the driver stores the texture whole anyway. A page's texture takes that
// storage only with its first glyph: the cache makes its page at start-up, in a process that
// may never show a glyph of it (the menus draw their text otherwise).
#include <cstdint>

#include "text/cache/GlyphCache.h"

namespace Zazi::Text {

struct TextureStruct {
    uint32_t mName = 0;     // GL texture name
    bool mOpen = false;     // between BeginUpdate and EndUpdate
    bool mStored = false;   // the texture has its page's size and clear texels
};

class GlyphCacheGLES : public GlyphCache {
public:
    static constexpr int kMaxRects = 8;
    static constexpr uint32_t kStagingSize = 131072;

    explicit GlyphCacheGLES(Allocator::ICoreAllocator* allocator = nullptr);
    ~GlyphCacheGLES() override;

    void* CreateTexture(TextureInfo* page) override;
    bool DestroyTexture(TextureInfo* page) override;
    bool BeginUpdate(TextureInfo* page) override;
    bool IsUpdating(const TextureInfo* page) const override;
    bool EndUpdate(TextureInfo* page) override;
    bool WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels, uint32_t width,
                    uint32_t height, uint32_t stride, uint32_t format) override;
    bool InitTexturePixels(TextureInfo* page) override;

    // Rectangles converted and not yet sent to the driver.
    int GetRectCount() const { return mRectCount; }

private:
    struct Rect {
        uint32_t mX, mY, mWidth, mHeight, mOffset;
    };
    // Sends the staged rectangles to their page's texture.
    void FlushStaged();
    void DropStaged();
    // Gives the page's texture its size, every texel clear, before its first pixels go up.
    void Store(const TextureInfo* page, TextureStruct* texture);
    // Clears the stored page's texture through the staging buffer.
    void ClearStored(const TextureInfo* page, const TextureStruct* texture);

    Rect mRects[kMaxRects] = {};
    int mRectCount = 0;
    uint32_t mStagingOffset = 0;
    const TextureInfo* mStagedPage = nullptr;
    uint8_t* mStaging;
};

}  // namespace Zazi::Text
