#pragma once
// A growable byte buffer built from a chain of blocks, holding one token at a time. The JSON
// reader keeps its token text and its nesting stack in two of them.
//
// The token lives in the newest block; when it outgrows that block it moves, whole, into a new
// and larger one. Older blocks stay allocated until Clear, so a pointer handed out for the
// previous token stays valid until the buffer is cleared.
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Json {

class TokenBuffer {
public:
    // A block size of 0 means 256 bytes. The token never grows beyond maxLength bytes: an
    // append past it fails as an allocation failure would.
    TokenBuffer(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize, uint32_t maxLength);
    ~TokenBuffer();
    TokenBuffer(const TokenBuffer&) = delete;
    TokenBuffer& operator=(const TokenBuffer&) = delete;

    // Frees every block but the oldest and empties the token.
    void Clear();

    // False when the buffer cannot grow (out of memory, or past the length cap); the token is
    // then unchanged.
    bool Append(char c) {
        if (mEnd != mLimit && Length() < mMaxLength) {
            *mEnd++ = c;
            return true;
        }
        return AppendSlow(&c, 1);
    }
    bool Append(const char* data, size_t length);
    // Puts a zero byte right behind the token without counting it in the length.
    bool Terminate();

    char* Begin() const { return mBegin; }
    char* End() const { return mEnd; }
    size_t Length() const { return static_cast<size_t>(mEnd - mBegin); }
    bool IsEmpty() const { return mEnd == mBegin; }

    // The last byte; the token must not be empty.
    char Back() const { return mEnd[-1]; }
    void SetBack(char c) { mEnd[-1] = c; }
    // Drops up to count bytes from the end.
    void Shrink(size_t count) { mEnd -= count < Length() ? count : Length(); }

    // A position inside the token that follows it when the token moves to a new block.
    char* Mark() const { return mMark; }
    void MarkBegin() { mMark = mBegin; }
    void MarkEnd() { mMark = mEnd; }
    void SetMark(char* position) { mMark = position; }

    uint32_t GetBlockSize() const { return mBlockSize; }

private:
    // Leads every block; the data follows it.
    struct BlockHeader {
        BlockHeader* mPrevious;  // the block allocated before this one
        char* mData;
        char* mEnd;
    };

    bool AppendSlow(const char* data, size_t length);
    // Makes room for extra more bytes behind the token.
    bool Grow(size_t extra);

    Zazi::Allocator::ICoreAllocator* mAllocator;
    BlockHeader* mHead = nullptr;
    char* mLimit = nullptr;
    char* mBegin = nullptr;
    char* mEnd = nullptr;
    char* mMark = nullptr;
    uint32_t mBlockSize;
    uint32_t mMaxLength;
};

} // namespace Zazi::Json
