/*
 * Keeps bytes in one heap block with a write end and a read position, and puts an input and an
 * output stream on top, each owning and deleting its buffer. Multi-byte reads check the remaining
 * length first and then assemble the value; multi-byte writes build the bytes locally and append
 * them as one block. A failure stays marked on the stream through later calls until Fill or Reset
 * clears it. The streams test for a null buffer, so one without memory reports failure or
 * emptiness.
 */
#include "game/core/ByteStream.h"

#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::RivoriCore {

// ---- StreamByteBuffer ----

StreamByteBuffer::StreamByteBuffer(int32_t capacity) {
    if (capacity <= 0) return;
    mData = static_cast<uint8_t*>(AllocCoreBlock(static_cast<std::size_t>(capacity)));
    if (!mData) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "StreamByteBuffer: out of memory for %d bytes", capacity);
        return;
    }
    // Set after the allocation has succeeded: on failure the capacity stays 0, and a later write
    // tries to grow from there.
    mCapacity = capacity;
    std::memset(mData, 0, static_cast<std::size_t>(capacity));
}

StreamByteBuffer::~StreamByteBuffer() { FreeCoreBlock(mData); }

// The block is kept, so refilling up to the same capacity needs no allocation.
void StreamByteBuffer::Reset() {
    if (mData) std::memset(mData, 0, static_cast<std::size_t>(mCapacity));
    mSize = 0;
    mReadPosition = 0;
}

bool StreamByteBuffer::SetReadOffset(int32_t offset) {
    if (offset < 0) {
        mReadPosition = 0;
        return false;
    }
    if (offset > mSize) {
        mReadPosition = mSize;
        return false;
    }
    mReadPosition = offset;
    return true;
}

// The old block is freed after the new one is filled, so a failed allocation leaves the content
// intact. Success makes pointers obtained from GetData stale. newCapacity must be at least mSize,
// and the bytes past mSize are not cleared here.
bool StreamByteBuffer::Grow(int32_t newCapacity) {
    auto* data = static_cast<uint8_t*>(AllocCoreBlock(static_cast<std::size_t>(newCapacity)));
    if (!data) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "StreamByteBuffer: out of memory growing to %d bytes",
                   newCapacity);
        return false;
    }
    if (mSize > 0) std::memcpy(data, mData, static_cast<std::size_t>(mSize));
    FreeCoreBlock(mData);
    mData = data;
    mCapacity = newCapacity;
    return true;
}

int32_t StreamByteBuffer::WriteByte(uint8_t value) {
    if (mSize >= mCapacity) {
        // The limit is tested before the addition, which could otherwise overflow int32_t.
        if (mCapacity > INT32_MAX - kGrowStep || !Grow(mCapacity + kGrowStep)) return -1;
    }
    mData[mSize] = value;
    return mSize++;
}

// The block must not lie inside this buffer, because growing frees the old bytes before they are
// copied. With capacity 1024 and size 1000, appending 1500 bytes rounds up to two steps and gives
// capacity 3072.
int32_t StreamByteBuffer::Append(const void* block, int32_t length) {
    // Comes before the null test, so an empty block may have a null pointer.
    if (length == 0) return mSize;
    if (length < 0 || !block) return -1;
    if (length > mCapacity - mSize) {
        // Grows by the block's length rounded up to whole steps, not by the shortfall.
        const int64_t step = (static_cast<int64_t>(length) + kGrowStep - 1) / kGrowStep * kGrowStep;
        // Computed in 64 bits so that the sum can be compared with INT32_MAX before it is
        // narrowed.
        const int64_t capacity = static_cast<int64_t>(mCapacity) + step;
        if (capacity > INT32_MAX || !Grow(static_cast<int32_t>(capacity))) return -1;
    }
    std::memcpy(mData + mSize, block, static_cast<std::size_t>(length));
    mSize += length;
    return mSize;
}

int8_t StreamByteBuffer::ReadByte() {
    if (mReadPosition >= mSize) return 0;
    return static_cast<int8_t>(mData[mReadPosition++]);
}

bool StreamByteBuffer::Read(void* destination, int32_t length, int32_t offset) {
    if (length == 0) return true;
    // The offset shifts the destination, not the read position, so it plays no part in the
    // comparison with the remaining bytes.
    if (length < 0 || offset < 0 || !destination || length > GetRemaining()) return false;
    std::memcpy(static_cast<uint8_t*>(destination) + offset, mData + mReadPosition, static_cast<std::size_t>(length));
    mReadPosition += length;
    return true;
}

// ---- ByteInputStream ----

ByteInputStream::ByteInputStream(const void* bytes, int32_t length)
    : mBuffer(new StreamByteBuffer(length > 0 ? length : 0)) {
    if (!mBuffer) return;
    // A null pointer with a positive length ends here as well: Append refuses it, leaving an empty
    // stream marked failed.
    if (length > 0 && mBuffer->Append(bytes, length) < 0) mFailed = true;
}

ByteInputStream::ByteInputStream(StreamByteBuffer* buffer) : mBuffer(buffer ? buffer : new StreamByteBuffer(0)) {}

ByteInputStream::~ByteInputStream() { delete mBuffer; }

// Called before each read takes bytes, so no value is built from a partial read. With 3 bytes
// left, ReadInt32 returns 0 and those 3 bytes are skipped.
bool ByteInputStream::Require(int32_t count) {
    if (mBuffer && mBuffer->GetRemaining() >= count) return true;
    mFailed = true;
    // Skipping to the end makes every loop that tests HasData stop here.
    if (mBuffer) mBuffer->SetReadOffset(mBuffer->GetSize());
    return false;
}

bool ByteInputStream::HasData() { return mBuffer && mBuffer->GetRemaining() > 0; }

bool ByteInputStream::AtEnd() const { return !mBuffer || mBuffer->GetRemaining() <= 0; }

int8_t ByteInputStream::ReadByte() {
    if (!Require(1)) return 0;
    return mBuffer->ReadByte();
}

bool ByteInputStream::ReadBool() {
    if (!Require(1)) return false;
    return mBuffer->ReadByte() == 1;
}

int16_t ByteInputStream::ReadInt16() {
    uint8_t bytes[2];
    if (!Require(2) || !mBuffer->Read(bytes, 2)) return 0;
    // The bytes FE FF make 0xFFFE, which becomes -2 through the signed cast.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

int32_t ByteInputStream::ReadInt32() {
    uint8_t bytes[4];
    if (!Require(4) || !mBuffer->Read(bytes, 4)) return 0;
    // Each byte is widened to unsigned first, since shifting a promoted int by 24 could reach the
    // sign bit.
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

bool ByteInputStream::ReadBytes(void* destination, int32_t length, int32_t offset) {
    // Bad arguments mark the failure but leave the read position alone, unlike a read that is too
    // long.
    if (length < 0 || offset < 0 || (!destination && length > 0)) {
        mFailed = true;
        return false;
    }
    if (!Require(length)) return false;
    return mBuffer->Read(destination, length, offset);
}

// The bytes must not come from this stream's own buffer, as Reset zeroes it before the copy. A
// length of 0 or less leaves an empty stream and returns true.
bool ByteInputStream::Fill(const void* bytes, int32_t length) {
    if (!mBuffer) return false;
    mBuffer->Reset();
    mFailed = false;
    if (length > 0 && mBuffer->Append(bytes, length) < 0) {
        mFailed = true;
        return false;
    }
    return true;
}

int32_t ByteInputStream::GetReadOffset() const { return mBuffer ? mBuffer->GetReadOffset() : 0; }

// Moving the position does not clear an earlier failure.
bool ByteInputStream::SetReadOffset(int32_t offset) { return mBuffer && mBuffer->SetReadOffset(offset); }

int32_t ByteInputStream::GetSize() const { return mBuffer ? mBuffer->GetSize() : 0; }

int32_t ByteInputStream::GetRemaining() const { return mBuffer ? mBuffer->GetRemaining() : 0; }

// ---- ByteOutputStream ----

ByteOutputStream::ByteOutputStream(int32_t capacity) : mBuffer(new StreamByteBuffer(capacity)) {}

ByteOutputStream::ByteOutputStream(StreamByteBuffer* buffer) : mBuffer(buffer ? buffer : new StreamByteBuffer(0)) {}

ByteOutputStream::~ByteOutputStream() { delete mBuffer; }

void ByteOutputStream::Flush(int32_t) {}

bool ByteOutputStream::WriteByte(int8_t value) {
    if (mBuffer && mBuffer->WriteByte(static_cast<uint8_t>(value)) >= 0) return true;
    mFailed = true;
    return false;
}

bool ByteOutputStream::WriteBool(bool value) { return WriteByte(value ? 1 : 0); }

// Both bytes go in one append, so a failed growth cannot leave half a value behind. 0x1234 is
// stored as 34 12.
bool ByteOutputStream::WriteInt16(int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>(bits >> 8)};
    return WriteBytes(bytes, 2);
}

bool ByteOutputStream::WriteInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
                              static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>(bits >> 24)};
    return WriteBytes(bytes, 4);
}

// Append returns the new size, so 0 counts as success and only a negative result marks the stream
// failed.
bool ByteOutputStream::WriteBytes(const void* block, int32_t length) {
    if (mBuffer && mBuffer->Append(block, length) >= 0) return true;
    mFailed = true;
    return false;
}

void ByteOutputStream::Reset() {
    if (mBuffer) mBuffer->Reset();
    mFailed = false;
}

bool ByteOutputStream::TakeAll(void* destination, int32_t destinationSize, int32_t offset) {
    if (!mBuffer) return false;
    const int32_t count = mBuffer->GetRemaining();
    // Both numbers are known to be non-negative when subtracted, so this cannot overflow as offset
    // + count could. A refusal leaves the data and the failure mark unchanged.
    if (offset < 0 || destinationSize < 0 || count > destinationSize - offset || (!destination && count > 0)) {
        return false;
    }
    if (count > 0) mBuffer->Read(destination, count, offset);
    Reset();
    return true;
}

// Counts from the start of the block, whereas TakeAll copies from the read position.
int32_t ByteOutputStream::GetSize() const { return mBuffer ? mBuffer->GetSize() : 0; }

const uint8_t* ByteOutputStream::GetData() const { return mBuffer ? mBuffer->GetData() : nullptr; }

} // namespace Zazi::RivoriCore
