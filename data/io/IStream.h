#pragma once
// The byte-stream interface every file format of the program reads and writes through.
//
// Sizes and counts are unsigned 32-bit, offsets signed 32-bit. Operations that return a size or
// a count return StreamErrorValue when they fail; nothing throws. Streams are reference counted
// with a plain integer (one thread at a time); what the last Release does is up to each class.
#include <cstdint>

namespace Zazi::IO {

// Returned by the size and count operations on failure.
constexpr uint32_t StreamErrorValue = 0xFFFFFFFFu;

// Access flags, a bit set.
constexpr int32_t AccessRead = 1;
constexpr int32_t AccessWrite = 2;
constexpr int32_t AccessReadWrite = AccessRead | AccessWrite;

// What GetPosition and SetPosition measure from.
constexpr int32_t PositionBegin = 0;
constexpr int32_t PositionCurrent = 1;
constexpr int32_t PositionEnd = 2;

// GetType answers. File streams of every kind share one id, so a caller can check for a file
// before asking for its path.
constexpr uint32_t FileStreamTypeId = 0x34722300u;
constexpr uint32_t MemoryStreamTypeId = 0x347223D2u;

// Creation dispositions of FileStream::Open.
constexpr int32_t CreateNew = 1;           // fail when the file exists
constexpr int32_t CreateAlways = 2;        // create, or truncate an existing file
constexpr int32_t OpenExisting = 3;        // fail when missing
constexpr int32_t OpenAlways = 4;          // create when missing
constexpr int32_t TruncateExisting = 5;    // truncate; fail when missing
constexpr int32_t DefaultDisposition = 6;  // OpenAlways with write access, else OpenExisting

// Sharing flags of FileStream::Open; kept with the stream, no effect on this file system.
constexpr int32_t ShareRead = 1;
constexpr int32_t ShareWrite = 2;

// GetLastError of a file stream that is not open.
constexpr int32_t LastErrorNotOpen = -2;

class IStream {
public:
    virtual ~IStream() = default;

    // Returns the new count.
    virtual int32_t AddRef() = 0;
    // Returns the count after the release; the last one destroys the stream as its class says.
    virtual int32_t Release() = 0;

    virtual uint32_t GetType() const = 0;
    virtual int32_t GetAccess() const = 0;
    // 0 means no error.
    virtual int32_t GetLastError() const = 0;

    // A closed stream keeps its object alive.
    virtual bool Close() = 0;

    // StreamErrorValue on failure.
    virtual uint32_t GetSize() = 0;
    // Truncates or extends.
    virtual bool SetSize(uint32_t size) = 0;

    // PositionBegin: offset from the start. PositionCurrent: 0. PositionEnd: position minus
    // size, 0 or negative while the position lies inside the stream.
    virtual int32_t GetPosition(int32_t positionType = PositionBegin) = 0;
    virtual bool SetPosition(int32_t offset, int32_t positionType = PositionBegin) = 0;
    // Bytes from the position to the end; StreamErrorValue on failure.
    virtual uint32_t GetRemaining() = 0;

    // Bytes read, 0 at the end, StreamErrorValue on failure.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // Commits written data.
    virtual bool Flush() = 0;
    // True only when every byte was written.
    virtual bool Write(const void* buffer, uint32_t count) = 0;

protected:
    IStream() = default;
    IStream(const IStream&) = default;
    IStream& operator=(const IStream&) = default;
};

} // namespace Zazi::IO
