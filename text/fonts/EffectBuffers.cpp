/*
 * Sizes, reuses and frees one process-wide set of drawing buffers. A font about to draw calls
 * Take, which frees the set when its allocator differs, and then Size for the buffers it needs.
 * Growing a buffer drops its old contents, and a reused one keeps them until the caller clears it.
 */
#include "text/fonts/EffectBuffers.h"

#include "runtime/ICoreAllocator.h"

namespace Zazi::Text {

namespace {
constexpr char kBufferName[] = "ZaziText/Bitmap8";
}  // namespace

EffectBuffers& EffectBuffers::Get() {
    // Made on first use; the text library asks for it while its own exit-time cleanup is
    // being set up, so the set outlives the fonts that cleanup destroys.
    static EffectBuffers buffers;
    return buffers;
}

EffectBuffers::~EffectBuffers() { Free(); }

void EffectBuffers::Take(Allocator::ICoreAllocator* allocator) {
    if (!allocator)
        allocator = Allocator::GetDefaultAllocator();
    if (allocator != mAllocator) {
        Free();
        mAllocator = allocator;
    }
}

bool EffectBuffers::Size(Buffer& buffer, uint32_t width, uint32_t rows, uint32_t bytesPerCell) {
    // Worked out in 64 bits: 65536 x 65536 x 4 is seen as 2^34 and refused, where 32 bits would
    // wrap to 0.
    const uint64_t bytes = uint64_t(width) * rows * bytesPerCell;
    if (bytes > 0x7FFFFFFFu)
        return false;
    if (bytes > buffer.mCapacity) {
        FreeBuffer(buffer);
        Allocator::ICoreAllocator* a = mAllocator ? mAllocator : Allocator::GetDefaultAllocator();
        buffer.mData = a->Alloc(uint32_t(bytes), kBufferName, 0);
        if (!buffer.mData)
            return false;
        buffer.mCapacity = uint32_t(bytes);
        // Kept per buffer, since FreeBuffer must return the block to the allocator that made it.
        buffer.mAllocator = a;
    }
    buffer.mWidth = width;
    buffer.mRows = rows;
    buffer.mStride = width * bytesPerCell;
    return true;
}

void EffectBuffers::FreeBuffer(Buffer& buffer) {
    if (buffer.mData)
        buffer.mAllocator->Free(buffer.mData);
    buffer = Buffer();
}

void EffectBuffers::Free() {
    Thread::AutoFutex hold(mLock);
    FreeBuffer(mLayer);
    FreeBuffer(mImage);
    FreeBuffer(mSummedArea);
}

void EffectBuffers::RemoveProcessor() {
    if (mProcessorCount.fetch_sub(1) - 1 == 0)
        Free();
}

}  // namespace Zazi::Text
