/*
 * Stores one token contiguously at the start of the newest block in a linked chain. Append copies
 * straight into the free room and falls back to AppendSlow, which enforces the length cap and
 * calls Grow only when the block itself is full. Grow moves the token to a larger block and resets
 * every cursor, so pointers taken earlier from Begin, End or Mark no longer follow the token.
 */
#include "data/json/TokenBuffer.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::Json {

namespace {
constexpr uint32_t kDefaultBlockSize = 256;
// Blocks are sized in 32-bit byte counts; a request this large is refused outright.
constexpr size_t kLargestBlock = size_t{1} << 31;
} // namespace

TokenBuffer::TokenBuffer(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize, uint32_t maxLength)
    : mAllocator(allocator),
      mBlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize),
      mMaxLength(maxLength) {}

TokenBuffer::~TokenBuffer() {
    while (mHead != nullptr) {
        BlockHeader* previous = mHead->mPrevious;
        mAllocator->Free(mHead, 0);
        mHead = previous;
    }
}

void TokenBuffer::ClearSlow() {
    if (mHead != nullptr && mHead->mPrevious != nullptr &&
        static_cast<size_t>(mHead->mEnd - reinterpret_cast<char*>(mHead)) <= kKeptBlockLimit) {
        // The newest block is the largest: keeping it lets the next long token fit without a
        // new allocation.
        BlockHeader* block = mHead->mPrevious;
        while (block != nullptr) {
            BlockHeader* previous = block->mPrevious;
            mAllocator->Free(block, 0);
            block = previous;
        }
        mHead->mPrevious = nullptr;
    }
    // Reached with several blocks only if the newest exceeded the limit; this frees from the
    // newest back until the oldest remains.
    while (mHead != nullptr && mHead->mPrevious != nullptr) {
        BlockHeader* previous = mHead->mPrevious;
        mAllocator->Free(mHead, 0);
        mHead = previous;
    }
    if (mHead != nullptr) {
        mBegin = mEnd = mMark = mHead->mData;
        mLimit = mHead->mEnd;
    } else {
        mBegin = mEnd = mMark = mLimit = nullptr;
    }
    SetRoomEnd();
}

bool TokenBuffer::Append(const char* data, size_t length) {
    if (length == 0) return true;
    if (static_cast<size_t>(mRoomEnd - mEnd) >= length) {
        std::memcpy(mEnd, data, length);
        mEnd += length;
        return true;
    }
    return AppendSlow(data, length);
}

bool TokenBuffer::AppendSlow(const char* data, size_t length) {
    // Testing length first keeps the subtraction from wrapping below zero.
    if (length > mMaxLength || Length() > mMaxLength - length) return false;
    if (static_cast<size_t>(mLimit - mEnd) < length && !Grow(length)) return false;
    std::memcpy(mEnd, data, length);
    mEnd += length;
    return true;
}

bool TokenBuffer::TerminateSlow() {
    // The terminator is not part of the token, so it may need a new block even at the length cap.
    if (!Grow(1)) return false;
    *mEnd = '\0';
    return true;
}

bool TokenBuffer::Grow(size_t extra) {
    const size_t length = Length();
    // One byte beyond the need keeps room for the terminator the reader puts behind a token.
    const size_t needed = sizeof(BlockHeader) + length + extra + 1;
    if (needed > kLargestBlock) return false;
    // With 256-byte blocks and a 24-byte header, appending one byte to a 232-byte token needs 258
    // bytes, so the block becomes 512.
    size_t blockSize = mBlockSize;
    while (blockSize < needed) blockSize *= 2;
    // Doubling a size that is not a power of two can jump past the limit although needed is within
    // it.
    if (blockSize > kLargestBlock) return false;

    auto* block = static_cast<BlockHeader*>(
        mAllocator->Alloc(static_cast<uint32_t>(blockSize), "ZaziJSON/TokenBuffer", 0));
    if (block == nullptr) return false;
    block->mPrevious = mHead;
    block->mData = reinterpret_cast<char*>(block + 1);
    block->mEnd = reinterpret_cast<char*>(block) + blockSize;

    // Taken as an offset while mBegin and mEnd still describe the old block; a mark outside the
    // token falls back to its start.
    const size_t markOffset = (mMark != nullptr && mMark >= mBegin && mMark <= mEnd)
                                  ? static_cast<size_t>(mMark - mBegin)
                                  : 0;
    if (length != 0) std::memcpy(block->mData, mBegin, length);
    mHead = block;
    mBegin = block->mData;
    mEnd = mBegin + length;
    mMark = mBegin + markOffset;
    mLimit = block->mEnd;
    SetRoomEnd();
    return true;
}

} // namespace Zazi::Json
