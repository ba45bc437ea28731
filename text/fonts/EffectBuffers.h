#pragma once
// The drawing layers every glyph effect of the process shares: an 8-bit coverage layer, a
// 32-bit ARGB image and a summed-area table. They only grow; each glyph clears what it uses.
#include <atomic>
#include <cstdint>

#include "runtime/Futex.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Text {

class EffectBuffers {
public:
    struct Buffer {
        void* mData = nullptr;
        uint32_t mCapacity = 0;  // bytes
        Allocator::ICoreAllocator* mAllocator = nullptr;
        uint32_t mWidth = 0;
        uint32_t mRows = 0;
        uint32_t mStride = 0;  // bytes
    };

    // The process-wide set.
    static EffectBuffers& Get();

    EffectBuffers() = default;
    ~EffectBuffers();
    EffectBuffers(const EffectBuffers&) = delete;
    EffectBuffers& operator=(const EffectBuffers&) = delete;

    // Held while a font draws into the buffers and until its image has been used.
    Thread::Futex& GetLock() { return mLock; }
    // Called by a font about to draw: an allocator other than the buffers' has them freed
    // and is adopted.
    void Take(Allocator::ICoreAllocator* allocator);
    // Sizes a buffer to width x rows of bytesPerCell, growing it only when too small; false
    // when the memory cannot be had (the buffer is then empty).
    bool Size(Buffer& buffer, uint32_t width, uint32_t rows, uint32_t bytesPerCell);
    // Returns every buffer to the allocator it came from.
    void Free();

    Buffer& GetLayer() { return mLayer; }
    Buffer& GetImage() { return mImage; }
    Buffer& GetSummedArea() { return mSummedArea; }

    void AddProcessor() { mProcessorCount.fetch_add(1); }
    // The last processor frees the buffers.
    void RemoveProcessor();
    int32_t GetProcessorCount() const { return mProcessorCount.load(); }

private:
    void FreeBuffer(Buffer& buffer);

    Buffer mLayer;
    Buffer mImage;
    Buffer mSummedArea;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    std::atomic<int32_t> mProcessorCount{0};
    Thread::Futex mLock;
};

}  // namespace Zazi::Text
