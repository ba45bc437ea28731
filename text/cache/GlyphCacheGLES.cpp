/*
 * Keeps glyph pages as driver textures and gathers new glyph pixels in one staging buffer before
 * uploading them. Between BeginUpdate and EndUpdate, WriteGlyph converts each glyph into the
 * buffer and records a rectangle; FlushStaged later sends the rectangles to the one page they
 * belong to. The buffer, the rectangle list and mStagedPage are shared by all pages, so work for
 * another page forces a flush first. The private helpers take no lock themselves and rely on the
 * public method that calls them holding mLock.
 */
#include "text/cache/GlyphCacheGLES.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <vector>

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
constexpr uint32_t kBytesPerTexel = 4;

TextureStruct* TextureOf(const TextureInfo* page) {
    return page ? static_cast<TextureStruct*>(page->mTexture) : nullptr;
}

}  // namespace

GlyphCacheGLES::GlyphCacheGLES(Allocator::ICoreAllocator* allocator)
    : GlyphCache(allocator), mStaging(new uint8_t[kStagingSize]) {}

GlyphCacheGLES::~GlyphCacheGLES() {
    // Pages hold textures only this class can delete.
    mStartCount.store(1);
    // Has to run here and not be left to the base destructor: by then the object is no longer a
    // GlyphCacheGLES, and a virtual call to DestroyTexture would not reach the override above the
    // staging buffer.
    Shutdown();
    delete[] mStaging;
}

void* GlyphCacheGLES::CreateTexture(TextureInfo* page) {
    page->mFormat = kPixelRgbaBytes;
    // Named now (the glyph meshes take the name as the glyphs are placed), sized at the first
    // glyph's upload.
    const uint32_t name = GraphicsDriver::CreateTexture(kDriverFormatRgba8, 0, 0, nullptr);
    // Nearest filtering suits glyphs drawn texel for pixel, which GlyphMesh aims for by flooring
    // the corners of each glyph to whole units.
    GraphicsDriver::SetTextureParameter(name, kParamMinFilter, kFilterNearest);
    GraphicsDriver::SetTextureParameter(name, kParamMagFilter, kFilterNearest);
    Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
    void* mem = a->Alloc(sizeof(TextureStruct), "ZaziText::Cache::TextureStruct", kAllocFlags);
    // The driver name already exists at this point, so it is given back before failing, or it
    // would leak.
    if (!mem) {
        GraphicsDriver::DeleteTexture(name);
        return nullptr;
    }
    auto* texture = new (mem) TextureStruct();
    texture->mName = name;
    return texture;
}

bool GlyphCacheGLES::DestroyTexture(TextureInfo* page) {
    Thread::AutoFutex hold(mLock);
    auto* texture = TextureOf(page);
    if (!texture)
        return true;
    // Rectangles waiting for this page have nowhere to go any more. Keeping them would leave
    // mStagedPage pointing at a page without a texture.
    if (mStagedPage == page)
        DropStaged();
    page->mOpenPixels = nullptr;
    GraphicsDriver::DeleteTexture(texture->mName);
    // Picks the allocator the same way CreateTexture does, so mAllocator must not change while a
    // texture is alive.
    Allocator::ICoreAllocator* a = mAllocator ? mAllocator : GetLibraryAllocator();
    texture->~TextureStruct();
    a->Free(texture);
    page->mTexture = nullptr;
    return true;
}

bool GlyphCacheGLES::IsUpdating(const TextureInfo* page) const {
    const TextureStruct* texture = TextureOf(page);
    return texture && texture->mOpen;
}

bool GlyphCacheGLES::BeginUpdate(TextureInfo* page) {
    Thread::AutoFutex hold(mLock);
    TextureStruct* texture = TextureOf(page);
    if (!texture || texture->mOpen)
        return false;
    texture->mOpen = true;
    return true;
}

void GlyphCacheGLES::DropStaged() {
    // Pixels in the buffer are simply forgotten; resetting the offset lets the next glyph
    // overwrite them. The three fields go together: a null mStagedPage means no rectangles and
    // offset zero.
    mRectCount = 0;
    mStagingOffset = 0;
    mStagedPage = nullptr;
}

void GlyphCacheGLES::Store(const TextureInfo* page, TextureStruct* texture) {
    // Storage is defined once in a texture's life. Defining it again would wipe the glyphs already
    // uploaded, so later clears go through ClearStored instead.
    if (texture->mStored)
        return;
    texture->mStored = true;
    const int size = int(page->mSize);
    const size_t bytes = size_t(page->mSize) * page->mSize * kBytesPerTexel;
    if (!bytes)
        return;
    // Given clear in one upload, from pages the system maps as zeros and that the driver only
    // reads: the staging buffer may hold the glyphs that go up next.
    void* zeros = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // If the mapping fails, a zeroed vector of the same size does the job at the cost of real
    // memory for the length of the call.
    if (zeros != MAP_FAILED) {
        GraphicsDriver::DefineTexture(texture->mName, kDriverFormatRgba8, size, size, zeros);
        munmap(zeros, bytes);
        return;
    }
    const std::vector<uint8_t> clear(bytes, 0);
    GraphicsDriver::DefineTexture(texture->mName, kDriverFormatRgba8, size, size, clear.data());
}

void GlyphCacheGLES::FlushStaged() {
    if (TextureStruct* texture = TextureOf(mStagedPage)) {
        // Without rectangles the texture stays unstored, so opening and closing a page that took
        // no glyph costs no texture memory.
        if (mRectCount > 0)
            Store(mStagedPage, texture);
        for (int i = 0; i < mRectCount; ++i) {
            const Rect& r = mRects[i];
            GraphicsDriver::UpdateTexture(texture->mName, kDriverFormatRgba8, int(r.mX), int(r.mY), int(r.mWidth),
                                          int(r.mHeight), mStaging + r.mOffset);
        }
    }
    DropStaged();
}

bool GlyphCacheGLES::WriteGlyph(TextureInfo* page, uint32_t x, uint32_t y, const void* pixels, uint32_t width,
                                uint32_t height, uint32_t stride, uint32_t format) {
    Thread::AutoFutex hold(mLock);
    TextureStruct* texture = TextureOf(page);
    if (!texture || !texture->mOpen || !pixels)
        return false;
    // Subtracting instead of adding keeps the test free of wraparound, and is valid because x and
    // y are checked first. On a 512 page, x = 500 leaves 12 columns, so a width of 20 is refused.
    if (x > page->mSize || y > page->mSize || width > page->mSize - x || height > page->mSize - y)
        return false;
    if (!width || !height)
        return true;
    const uint32_t rowBytes = width * kBytesPerTexel;
    // At least one whole row has to fit in the buffer; this also keeps bandRows below from
    // becoming zero.
    if (rowBytes > kStagingSize)
        return false;
    const uint32_t bytes = rowBytes * height;
    if (bytes <= kStagingSize) {
        // Staged with the page's other new glyphs; a full buffer, or another page's, goes up first.
        if (mStagedPage != page || mRectCount == kMaxRects || bytes > kStagingSize - mStagingOffset)
            FlushStaged();
        // Packed without gaps between rows, at the current offset. The offset never exceeds
        // kStagingSize, so the subtraction in the test above cannot wrap.
        WritePixels(mStaging + mStagingOffset, 0, 0, rowBytes, page->mFormat, pixels, width, height, stride, format);
        mRects[mRectCount++] = {x, y, width, height, mStagingOffset};
        mStagingOffset += bytes;
        mStagedPage = page;
        return true;
    }
    // Larger than the buffer (a bitmap font's whole page): sent in bands of rows, in order.
    FlushStaged();
    // The flush above had to come first because the bands overwrite the buffer from its start.
    // Storing is done directly here since these pixels bypass FlushStaged, which would otherwise
    // see to it.
    Store(page, texture);
    // For a bitmap 512 texels wide a row is 2048 bytes, so 64 rows fit, and a height of 512 goes
    // up in eight bands.
    const uint32_t bandRows = kStagingSize / rowBytes;
    const auto* source = static_cast<const uint8_t*>(pixels);
    for (uint32_t row = 0; row < height; row += bandRows) {
        const uint32_t rows = std::min(bandRows, height - row);
        WritePixels(mStaging, 0, 0, rowBytes, page->mFormat, source + size_t(row) * stride, width, rows, stride,
                    format);
        GraphicsDriver::UpdateTexture(texture->mName, kDriverFormatRgba8, int(x), int(y + row), int(width),
                                      int(rows), mStaging);
    }
    return true;
}

bool GlyphCacheGLES::EndUpdate(TextureInfo* page) {
    Thread::AutoFutex hold(mLock);
    TextureStruct* texture = TextureOf(page);
    if (!texture || !texture->mOpen)
        return false;
    // Only this page's glyphs are sent; those staged for another page wait for its own EndUpdate
    // or for the buffer to be needed.
    if (mStagedPage == page)
        FlushStaged();
    texture->mOpen = false;
    page->mOpenPixels = nullptr;
    return true;
}

bool GlyphCacheGLES::InitTexturePixels(TextureInfo* page) {
    Thread::AutoFutex hold(mLock);
    TextureStruct* texture = TextureOf(page);
    if (!texture)
        return false;
    // What the page had staged is cleared with the rest; another page's goes up before the
    // buffer is reused.
    if (mStagedPage == page)
        DropStaged();
    else
        FlushStaged();
    // ClearStored needs room for one full row, which limits the page side to 131072 / 4 = 32768
    // texels.
    if (!page->mSize || page->mSize * kBytesPerTexel > kStagingSize)
        return false;
    // A texture not stored yet is clear when it is.
    if (texture->mStored)
        ClearStored(page, texture);
    return true;
}

void GlyphCacheGLES::ClearStored(const TextureInfo* page, const TextureStruct* texture) {
    const uint32_t size = page->mSize;
    const uint32_t rowBytes = size * kBytesPerTexel;
    // The smaller of the page height and what the buffer holds: a 64 texel page has 256 byte rows,
    // so 512 would fit but only 64 are cleared and sent.
    const uint32_t bandRows = std::min(size, kStagingSize / rowBytes);
    // The pages are RGBA bytes, and a cleared texel is zero in every channel.
    std::memset(mStaging, 0, size_t(bandRows) * rowBytes);
    for (uint32_t row = 0; row < size; row += bandRows)
        GraphicsDriver::UpdateTexture(texture->mName, kDriverFormatRgba8, 0, int(row), int(size),
                                      int(std::min(bandRows, size - row)), mStaging);
}

}  // namespace Zazi::Text
