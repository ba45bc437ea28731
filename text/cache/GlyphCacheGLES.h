#pragma once
// The glyph cache on the graphics driver: pages are RGBA textures, and only the rectangles
// written since a page was opened are uploaded when it closes.
#include <cstdint>

#include "text/cache/GlyphCache.h"

namespace Zazi::Text {

struct TextureStruct {
    uint8_t* mPixels = nullptr;  // size x size x 4 bytes
    uint32_t mName = 0;          // GL texture name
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
    bool EndUpdate(TextureInfo* page) override;
    bool WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels, uint32_t width,
                    uint32_t height, uint32_t stride, uint32_t format) override;

    int GetRectCount() const { return mRectCount; }
    bool IsPartialUpload() const { return mPartial; }

private:
    struct Rect {
        uint32_t mX, mY, mWidth, mHeight, mOffset;
    };
    Rect mRects[kMaxRects] = {};
    int mRectCount = 0;
    uint32_t mStagingOffset = 0;
    uint8_t* mStaging;
    bool mPartial = true;
};

}  // namespace Zazi::Text
