/*
 * Serves requests by moving a pointer through the newest block of a chain, and takes another block
 * when the room left is too small. Each block begins with its own link and end pointer, and the
 * storage handed out follows them. mObjectStart and mTop bracket an object that NewBlock must keep
 * contiguous. Init is optional, since NewBlock falls back to the default allocator when no
 * functions were set.
 */
#include "runtime/StackAllocator.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::Allocator {

namespace {

// Room a new block keeps beyond the request and the object being moved.
constexpr size_t kBlockSlack = 4104;
constexpr size_t kTailReserve = 32;

void* DefaultBlockAlloc(size_t size, size_t* actualSize, void*) {
    // The cast below keeps only 32 bits, so a larger request must fail here instead of yielding a
    // block that is too short.
    if (size > UINT32_MAX) return nullptr;
    void* block = GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), "StackAllocator", 0);
    if (block && actualSize) *actualSize = size;
    return block;
}

void DefaultBlockFree(void* block, void*) { GetDefaultAllocator()->Free(block, 0); }

char* AlignUp8(char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 7) & ~uintptr_t(7));
}

} // namespace

StackAllocator::StackAllocator(void* firstBlock, intptr_t size, BlockAllocFunction blockAlloc,
                               BlockFreeFunction blockFree, void* userData) {
    Init(firstBlock, size, blockAlloc, blockFree, userData);
}

StackAllocator::~StackAllocator() { ReleaseBlocks(); }

bool StackAllocator::Init(void* firstBlock, intptr_t size, BlockAllocFunction blockAlloc, BlockFreeFunction blockFree,
                          void* userData) {
    // Starting over on a live chain would lose its blocks; after Reset the head is null and Init
    // works again.
    if (mHead) return false;
    mBlockAlloc = blockAlloc ? blockAlloc : DefaultBlockAlloc;
    mBlockFree = blockFree ? blockFree : DefaultBlockFree;
    mUserData = userData;
    if (size == kNoBlock) return true;
    return TakeFirstBlock(firstBlock, size);
}

bool StackAllocator::TakeFirstBlock(void* firstBlock, intptr_t size) {
    // The smallest block holds its link, its end and one small object.
    constexpr size_t kMinBlock = sizeof(Block) + 4;
    size_t length = size <= 0 ? mDefaultBlockSize : static_cast<size_t>(size);
    if (length < kMinBlock) length = kMinBlock;
    void* memory = firstBlock;
    if (memory) {
        mCallerBlock = memory;
    } else {
        memory = mBlockAlloc(length, &length, mUserData);
        if (!memory) return false;
    }
    auto* block = static_cast<Block*>(memory);
    block->mPrev = nullptr;
    block->mEnd = static_cast<char*>(memory) + length;
    mHead = block;
    mEnd = block->mEnd;
    mTop = mObjectStart = AlignUp8(static_cast<char*>(memory) + sizeof(Block));
    // With a 16-byte header, 20 bytes at address 1001 end at 1021, but the start 1017 aligns up to
    // 1024. The clamp keeps mEnd - mTop from going negative, which Malloc would read as a huge
    // size.
    if (mTop > mEnd) mTop = mObjectStart = mEnd;
    return true;
}

void* StackAllocator::Malloc(size_t size) {
    if (size > SIZE_MAX / 2) return nullptr;
    const size_t rounded = (size + 7) & ~size_t(7);
    // A request for 10 bytes rounds to 16 and needs 48 free. Otherwise the rest of the current
    // block is abandoned, and a failed NewBlock leaves the arena as it was.
    if (!mHead || static_cast<size_t>(mEnd - mTop) < rounded + kTailReserve) {
        if (!NewBlock(rounded)) return nullptr;
    }
    char* result = mTop;
    mTop += rounded;
    mObjectStart = mTop;
    return result;
}

bool StackAllocator::NewBlock(size_t size) {
    if (!mBlockAlloc) {
        mBlockAlloc = DefaultBlockAlloc;
        mBlockFree = DefaultBlockFree;
    }
    const size_t moving = mHead ? static_cast<size_t>(mTop - mObjectStart) : 0;
    // A 16-byte request with nothing to move gives 4120, which is raised to the default of 8192;
    // rounded requests above 4088 get a larger block.
    size_t length = size + moving + moving / 4 + kBlockSlack;
    if (length < mDefaultBlockSize) length = mDefaultBlockSize;
    size_t actual = length;
    void* memory = mBlockAlloc(length, &actual, mUserData);
    if (!memory) return false;
    if (actual < length) actual = length;
    auto* block = static_cast<Block*>(memory);
    block->mPrev = mHead;
    block->mEnd = static_cast<char*>(memory) + actual;
    char* start = AlignUp8(static_cast<char*>(memory) + sizeof(Block));
    // The object under construction moves with us so that it stays contiguous.
    if (moving) std::memcpy(start, mObjectStart, moving);
    mHead = block;
    mEnd = block->mEnd;
    mObjectStart = start;
    mTop = start + moving;
    return true;
}

void StackAllocator::Reset() { ReleaseBlocks(); }

void StackAllocator::ReleaseBlocks() {
    for (Block* block = mHead; block;) {
        // The link lives inside the block, so it must be read before the block is freed.
        Block* prev = block->mPrev;
        const char* begin = reinterpret_cast<const char*>(block);
        while (mCleanupList && reinterpret_cast<const char*>(mCleanupList) >= begin &&
               reinterpret_cast<const char*>(mCleanupList) < block->mEnd) {
            mCleanupList = mCleanupList->mNext;
        }
        // A block the caller lent us is theirs to free.
        if (block != mCallerBlock && mBlockFree) mBlockFree(block, mUserData);
        block = prev;
    }
    mHead = nullptr;
    mEnd = mObjectStart = mTop = nullptr;
    mCallerBlock = nullptr;
}

} // namespace Zazi::Allocator
