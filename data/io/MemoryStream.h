#pragma once
// The stream over a block of memory. The block is held through a SharedPointer, so several
// streams can share it; with resizing enabled a write past the block grows it by a factor and an
// increment.
#include "data/io/IStream.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IO {

class SharedPointer;

class MemoryStream : public IStream {
public:
    // SetOption choices.
    static constexpr int32_t OptionResizeEnabled = 1;
    static constexpr int32_t OptionGrowthFactor = 4;
    static constexpr int32_t OptionGrowthIncrement = 8;

    // Adopts the block (one more reference) when the pointer holds data and size is not 0; the
    // size is taken as both size and capacity.
    MemoryStream(SharedPointer* sharedPointer, uint32_t size, const char* allocationTag = nullptr);
    // Calls SetData when there is data or a size.
    explicit MemoryStream(const void* data = nullptr, uint32_t size = 0, bool usePointer = false,
                          bool freeData = false, Zazi::Allocator::ICoreAllocator* allocator = nullptr,
                          const char* allocationTag = nullptr);
    // Shares the source's block up to its size; a write past that moves the copy to its own block.
    MemoryStream(const MemoryStream& other);
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() override;

    // Replaces the contents. With usePointer the caller's buffer is used in place (and freed at
    // the end only with freeData); otherwise size bytes are copied into a new block (zeros when
    // data is null). No data and no size empties the stream. On failure the stream keeps what it
    // had.
    bool SetData(const void* data, uint32_t size, bool usePointer = false, bool freeData = false,
                 Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    void SetOption(int32_t option, float value);

    // A count other than 0 after the decrement is returned as it is (-1 for a stream never
    // AddRef'ed, which is then not destroyed); at 0 the stream is deleted.
    int32_t AddRef() override;
    int32_t Release() override;
    uint32_t GetType() const override;
    int32_t GetAccess() const override;
    int32_t GetLastError() const override;
    bool Close() override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    int32_t GetPosition(int32_t positionType = PositionBegin) override;
    bool SetPosition(int32_t offset, int32_t positionType = PositionBegin) override;
    uint32_t GetRemaining() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    bool Flush() override;
    bool Write(const void* buffer, uint32_t count) override;

    // The room of the block in bytes; the block itself is the shared pointer's data.
    uint32_t GetCapacity() const { return mCapacity; }
    SharedPointer* GetSharedPointer() const { return mSharedPointer; }

protected:
    // Moves the contents to a block of exactly newCapacity bytes; on failure nothing changes.
    bool Realloc(uint32_t newCapacity);

    SharedPointer* mSharedPointer;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    const char* mAllocationTag;
    int32_t mRefCount;
    uint32_t mSize;
    uint32_t mCapacity;
    uint32_t mPosition;
    bool mResizeEnabled;
    float mGrowthFactor;
    int32_t mGrowthIncrement;

private:
    // Gives back the block and empties the stream.
    void ReleaseBlock();
    // An owner for data placed in a header-carrying block of the allocator, holding one
    // reference; null when the allocator is out.
    SharedPointer* NewOwner(void* data, Zazi::Allocator::ICoreAllocator* allocator, bool freeData) const;
    char* Bytes() const;
};

} // namespace Zazi::IO
