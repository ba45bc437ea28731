#pragma once
// A growable byte buffer built from a chain of blocks, holding one token at a time. The JSON
// reader keeps its token text and its nesting stack in two of them.
//
// The token lives in the newest block; when it outgrows that block it moves, whole, into a new
// and larger one. Older blocks stay allocated until Clear, so a pointer handed out for the
// previous token stays valid until the buffer is cleared. Clear keeps the newest block when it is
// of moderate size, so a text full of long tokens does not allocate a block for each of them.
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

    // Empties the token and frees every block but one: the newest when it is no larger than
    // kKeptBlockLimit, else the oldest.
    void Clear() {
        // With a single block the token already starts at its data and the limits stay.
        if (mHead != nullptr && mHead->mPrevious == nullptr) {
            mEnd = mMark = mBegin;
            return;
        }
        ClearSlow();
    }
    static constexpr size_t kKeptBlockLimit = 64u * 1024u;

    // False when the buffer cannot grow (out of memory, or past the length cap); the token is
    // then unchanged.
    bool Append(char c) {
        if (mEnd != mRoomEnd) {
            *mEnd++ = c;
            return true;
        }
        return AppendSlow(&c, 1);
    }
    bool Append(const char* data, size_t length);
    // Puts a zero byte right behind the token without counting it in the length.
    bool Terminate() {
        if (mEnd != mLimit) {
            *mEnd = '\0';
            return true;
        }
        return TerminateSlow();
    }

    // Bytes that can be written at End() and taken with Commit without growing the buffer or
    // passing the length cap.
    size_t Room() const { return static_cast<size_t>(mRoomEnd - mEnd); }
    // Takes count bytes already written at End(); count must not exceed Room().
    void Commit(size_t count) { mEnd += count; }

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

    void ClearSlow();
    bool TerminateSlow();
    bool AppendSlow(const char* data, size_t length);
    // The end of the room appends may use: the block's end, or the length cap if that is nearer.
    void SetRoomEnd() {
        mRoomEnd = static_cast<size_t>(mLimit - mBegin) > mMaxLength ? mBegin + mMaxLength : mLimit;
    }
    // Makes room for extra more bytes behind the token.
    bool Grow(size_t extra);

    Zazi::Allocator::ICoreAllocator* mAllocator;
    BlockHeader* mHead = nullptr;
    char* mLimit = nullptr;
    char* mBegin = nullptr;
    char* mEnd = nullptr;
    char* mMark = nullptr;
    char* mRoomEnd = nullptr;
    uint32_t mBlockSize;
    uint32_t mMaxLength;
};

} // namespace Zazi::Json
