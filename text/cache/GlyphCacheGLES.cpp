#include "text/cache/GlyphCacheGLES.h"

#include <new>

#include "graphics/GraphicsDriver.h"
#include "runtime/ICoreAllocator.h"
#include "text/service/TextLibrary.h"

namespace Zazi::Text {

namespace {

constexpr int kDriverFormatRgba8 = 8;
constexpr int kParamMinFilter = 0;
constexpr int kParamMagFilter = 1;
constexpr int kFilterNearest = 0;
constexpr uint32_t kAllocFlags = 1;

}  // namespace

GlyphCacheGLES::GlyphCacheGLES(Allocator::ICoreAllocator* allocator)
    : GlyphCache(allocator), mStaging(new uint8_t[kStagingSize]) {}

GlyphCacheGLES::~GlyphCacheGLES() {
    // Pages hold textures only this class can delete.
    mStartCount.store(1);
    Shutdown();
    delete[] mStaging;
}

void* GlyphCacheGLES::CreateTexture(TextureInfo* page) {
    page->mFormat = kPixelRgbaBytes;
    const int size = int(page->mSize);
    const uint32_t name = GraphicsDriver::CreateTexture(kDriverFormatRgba8, size, size, nullptr);
    GraphicsDriver::SetTextureParameter(name, kParamMinFilter, kFilterNearest);
    GraphicsDriver::SetTextureParameter(name, kParamMagFilter, kFilterNearest);
    Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
    void* mem = a->Alloc(sizeof(TextureStruct), "ZaziText::Cache::TextureStruct", kAllocFlags);
    if (!mem)
        return nullptr;
    auto* texture = new (mem) TextureStruct();
    texture->mName = name;
    texture->mPixels = static_cast<uint8_t*>(
        a->Alloc(page->mSize * page->mSize * 4, "ZaziText::Cache::Texture", kAllocFlags));
    if (!texture->mPixels) {
        a->Free(texture);
        return nullptr;
    }
    return texture;
}

bool GlyphCacheGLES::DestroyTexture(TextureInfo* page) {
    auto* texture = static_cast<TextureStruct*>(page->mTexture);
    if (!texture)
        return true;
    page->mOpenPixels = nullptr;
    GraphicsDriver::DeleteTexture(texture->mName);
    Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
    a->Free(texture->mPixels);
    a->Free(texture);
    page->mTexture = nullptr;
    return true;
}

bool GlyphCacheGLES::BeginUpdate(TextureInfo* page) {
    mLock.Lock();
    bool result = false;
    if (page && !page->mOpenPixels && page->mTexture) {
        page->mOpenPixels = static_cast<TextureStruct*>(page->mTexture)->mPixels;
        page->mOpenStride = page->mSize * 4;
        mRectCount = 0;
        mStagingOffset = 0;
        mPartial = true;
        result = true;
    }
    mLock.Unlock();
    return result;
}

bool GlyphCacheGLES::WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels,
                                uint32_t width, uint32_t height, uint32_t stride, uint32_t format) {
    mLock.Lock();
    if (!GlyphCache::WriteGlyph(page, x, y, pixels, width, height, stride, format)) {
        mLock.Unlock();
        return false;
    }
    if (mPartial) {
        const uint32_t bytes = width * height * 4;
        if (mStagingOffset + bytes < kStagingSize && mRectCount < kMaxRects) {
            WritePixels(mStaging + mStagingOffset, 0, 0, width * 4, page->mFormat, pixels, width, height,
                        stride, format);
            mRects[mRectCount++] = {x, y, width, height, mStagingOffset};
            mStagingOffset += bytes;
        } else {
            mPartial = false;
        }
    }
    mLock.Unlock();
    return true;
}

bool GlyphCacheGLES::EndUpdate(TextureInfo* page) {
    mLock.Lock();
    if (!page || !page->mOpenPixels) {
        mLock.Unlock();
        return false;
    }
    auto* texture = static_cast<TextureStruct*>(page->mTexture);
    if (mPartial) {
        for (int i = 0; i < mRectCount; ++i) {
            const Rect& r = mRects[i];
            if (r.mWidth && r.mHeight)
                GraphicsDriver::UpdateTexture(texture->mName, kDriverFormatRgba8, int(r.mX), int(r.mY),
                                              int(r.mWidth), int(r.mHeight), mStaging + r.mOffset);
        }
    } else {
        GraphicsDriver::UpdateTexture(texture->mName, kDriverFormatRgba8, 0, 0, int(page->mSize),
                                      int(page->mSize), texture->mPixels);
    }
    page->mOpenPixels = nullptr;
    mLock.Unlock();
    return true;
}

}  // namespace Zazi::Text
