#pragma once
// Little-endian byte streams over a growable block: the action log of a recorded game and
// the binary fields of a saved game. The blocks read back come from files, so every read
// checks the end of the data: a read that does not fit returns 0 (false), moves the read
// position to the end and marks the stream failed, so that loops driven by HasData end.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class StreamByteBuffer : public CoreObject {
public:
    // Growth step of WriteByte, and the unit Append rounds its growth to.
    static constexpr int32_t kGrowStep = 1024;

    // Allocates and zero-fills `capacity` bytes (none for 0 or less).
    explicit StreamByteBuffer(int32_t capacity);
    virtual ~StreamByteBuffer();
    StreamByteBuffer(const StreamByteBuffer&) = delete;
    StreamByteBuffer& operator=(const StreamByteBuffer&) = delete;

    // Zero-fills the whole capacity; size and read position 0.
    void Reset();

    int32_t GetSize() const { return mSize; }
    int32_t GetCapacity() const { return mCapacity; }
    const uint8_t* GetData() const { return mData; }
    int32_t GetReadOffset() const { return mReadPosition; }
    // Clamped to 0..size; false when it had to be clamped.
    bool SetReadOffset(int32_t offset);
    int32_t GetRemaining() const { return mSize - mReadPosition; }

    // Returns the old size, or -1 when the block could not grow (nothing written).
    int32_t WriteByte(uint8_t value);
    // Returns the new size, or -1 when the block could not grow or the arguments are bad
    // (nothing written). A length of 0 writes nothing and returns the size.
    int32_t Append(const void* block, int32_t length);

    // The byte at the read position; 0 without moving when there is none.
    int8_t ReadByte();
    // Copies `length` bytes from the read position to destination + offset. False, with nothing
    // copied and the position unchanged, when fewer bytes remain or the arguments are bad.
    bool Read(void* destination, int32_t length, int32_t offset = 0);

private:
    bool Grow(int32_t newCapacity);

    int32_t mCapacity = 0;
    int32_t mSize = 0;
    int32_t mReadPosition = 0;
    uint8_t* mData = nullptr;
};

class IInputStream {
public:
    virtual bool HasData() = 0;
    virtual int8_t ReadByte() = 0;
    virtual bool ReadBool() = 0;
    virtual int16_t ReadInt16() = 0;
    virtual int32_t ReadInt32() = 0;
    virtual ~IInputStream() = default;
    // True once a read ran past the end of the data.
    virtual bool HasFailed() const = 0;
};

class IOutputStream {
public:
    virtual void Flush(int32_t value) = 0;
    // Writes return false when the block could not grow; the stream is then marked failed.
    virtual bool WriteByte(int8_t value) = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual bool WriteInt16(int16_t value) = 0;
    virtual bool WriteInt32(int32_t value) = 0;
    virtual ~IOutputStream() = default;
    virtual bool HasFailed() const = 0;
};

class ByteInputStream : public IInputStream, public CoreObject {
public:
    // Copies the bytes into a buffer of its own.
    ByteInputStream(const void* bytes, int32_t length);
    // Takes ownership of the buffer (null gives an empty stream).
    explicit ByteInputStream(StreamByteBuffer* buffer);
    ByteInputStream(const ByteInputStream&) = delete;
    ByteInputStream& operator=(const ByteInputStream&) = delete;

    bool HasData() override;
    int8_t ReadByte() override;
    // True only for a byte of exactly 1.
    bool ReadBool() override;
    // Low byte first; sign-extended from the high byte.
    int16_t ReadInt16() override;
    // Least significant byte first.
    int32_t ReadInt32() override;
    ~ByteInputStream() override;
    bool HasFailed() const override { return mFailed; }

    // False when the stream has no buffer (memory ran out when it was made).
    bool IsValid() const { return mBuffer != nullptr; }
    bool AtEnd() const;
    // Discards the content, takes the bytes and restarts reading at 0; clears the failure.
    bool Fill(const void* bytes, int32_t length);
    int32_t GetReadOffset() const;
    bool SetReadOffset(int32_t offset);
    int32_t GetSize() const;
    int32_t GetRemaining() const;
    // Copies length bytes into destination + offset; fails like the other reads.
    bool ReadBytes(void* destination, int32_t length, int32_t offset = 0);
    StreamByteBuffer* GetBuffer() const { return mBuffer; }

private:
    // Whether `count` more bytes can be read; otherwise marks the failure and skips to the end.
    bool Require(int32_t count);

    StreamByteBuffer* mBuffer = nullptr;
    bool mFailed = false;
};

class ByteOutputStream : public IOutputStream, public CoreObject {
public:
    explicit ByteOutputStream(int32_t capacity);
    // Takes ownership of the buffer (null gives a stream that grows from nothing).
    explicit ByteOutputStream(StreamByteBuffer* buffer);
    ByteOutputStream(const ByteOutputStream&) = delete;
    ByteOutputStream& operator=(const ByteOutputStream&) = delete;

    // Nothing is buffered outside the block.
    void Flush(int32_t value) override;
    bool WriteByte(int8_t value) override;
    bool WriteBool(bool value) override;
    // Low byte, then high byte.
    bool WriteInt16(int16_t value) override;
    // Least significant byte first.
    bool WriteInt32(int32_t value) override;
    ~ByteOutputStream() override;
    bool HasFailed() const override { return mFailed; }
    virtual bool WriteBytes(const void* block, int32_t length);

    bool IsValid() const { return mBuffer != nullptr; }
    void Reset();
    // Copies every byte written (from the buffer's read position on) to destination + offset,
    // then resets. False, copying nothing, when it would not fit in destinationSize bytes.
    bool TakeAll(void* destination, int32_t destinationSize, int32_t offset = 0);
    int32_t GetSize() const;
    const uint8_t* GetData() const;
    StreamByteBuffer* GetBuffer() const { return mBuffer; }

private:
    StreamByteBuffer* mBuffer = nullptr;
    bool mFailed = false;
};

} // namespace Zazi::RivoriCore
