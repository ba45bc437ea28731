#pragma once
// Arena for the text library: a chain of blocks with bump allocation. Nothing is freed on its
// own; Reset or the destructor gives every block back at once. One user per instance, no lock.
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {

class StackAllocator {
public:
    // Returns a block of at least `size` bytes and stores how many it really has.
    using BlockAllocFunction = void* (*)(size_t size, size_t* actualSize, void* userData);
    using BlockFreeFunction = void (*)(void* block, void* userData);

    static constexpr size_t kDefaultBlockSize = 8192;
    static constexpr intptr_t kNoBlock = -1;

    StackAllocator() = default;
    // Unless size is kNoBlock the first block is taken at once: the caller's block when given
    // (never handed to blockFree), else one of `size` bytes (0 means the default size).
    StackAllocator(void* firstBlock, intptr_t size, BlockAllocFunction blockAlloc = nullptr,
                   BlockFreeFunction blockFree = nullptr, void* userData = nullptr);
    ~StackAllocator();
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    // Same as the constructor, for an allocator that has no block yet.
    bool Init(void* firstBlock, intptr_t size, BlockAllocFunction blockAlloc = nullptr,
              BlockFreeFunction blockFree = nullptr, void* userData = nullptr);

    // 8-aligned; null when no block can be had.
    void* Malloc(size_t size);
    void Reset();

    const void* GetCurrent() const { return mTop; }
    size_t GetBytesLeft() const { return mHead ? static_cast<size_t>(mEnd - mTop) : 0; }

private:
    struct Block {
        Block* mPrev;
        char* mEnd;
    };
    struct CleanupEntry {
        CleanupEntry* mNext;
    };

    bool TakeFirstBlock(void* firstBlock, intptr_t size);
    bool NewBlock(size_t size);
    void ReleaseBlocks();

    size_t mDefaultBlockSize = kDefaultBlockSize;
    Block* mHead = nullptr;
    char* mEnd = nullptr;
    char* mObjectStart = nullptr;
    char* mTop = nullptr;
    BlockAllocFunction mBlockAlloc = nullptr;
    BlockFreeFunction mBlockFree = nullptr;
    void* mUserData = nullptr;
    CleanupEntry* mCleanupList = nullptr;
    void* mCallerBlock = nullptr;
};

} // namespace Zazi::Allocator
