#pragma once
// The stream over a file of the device's file system. Unbuffered: every read, write and seek is
// one system call (a write retries until all bytes are out). The path lives inside the object,
// so making and opening a stream allocates nothing.
#include "data/io/IStream.h"

#include <cstdint>

namespace Zazi::IO {

class FileStream : public IStream {
public:
    // Room for the UTF-8 path and its terminator.
    static constexpr uint32_t kPathCapacity = 1024;

    FileStream();
    // A null path leaves the path empty. A path longer than 1023 UTF-8 bytes is cut at a
    // character boundary, and such a stream refuses to open (it would name another file).
    explicit FileStream(const char* path);
    explicit FileStream(const char16_t* path);
    ~FileStream() override;

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int32_t AddRef() override;
    // Below 2 the stream is destroyed with the global delete: only for streams made with new.
    int32_t Release() override;
    uint32_t GetType() const override;
    int32_t GetAccess() const override;
    int32_t GetLastError() const override;
    // False only when the system reports that the close lost data; the stream is closed anyway.
    bool Close() override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    int32_t GetPosition(int32_t positionType = PositionBegin) override;
    bool SetPosition(int32_t offset, int32_t positionType = PositionBegin) override;
    uint32_t GetRemaining() override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // False when the data could not be committed to storage.
    bool Flush() override;
    bool Write(const void* buffer, uint32_t count) override;

    // Ignored for a null path and while the stream is open.
    virtual void SetPath(const char* path);
    virtual void SetPath(const char16_t* path);
    virtual void SetPath(const char32_t* path);
    // Another 16-bit form of the same text; behaves as the char16_t one.
    virtual void SetPath(const uint16_t* path);

    // Writes at most capacity units, terminator included, and returns the length of the whole
    // path in that encoding (so a caller can tell it was cut); StreamErrorValue when the stored
    // bytes are not UTF-8.
    virtual uint32_t GetPath(char* buffer, uint32_t capacity) const;
    virtual uint32_t GetPath(char16_t* buffer, uint32_t capacity) const;
    virtual uint32_t GetPath(char32_t* buffer, uint32_t capacity) const;
    virtual uint32_t GetPath(uint16_t* buffer, uint32_t capacity) const;

    // With access 0 or on an open stream nothing happens and the result tells whether the stream
    // is open. An empty path, one ending in '/' and a directory are refused without touching the
    // last error; a cut path is refused with ENAMETOOLONG; a failing system open stores errno.
    virtual bool Open(int32_t access = AccessRead, int32_t disposition = DefaultDisposition,
                      int32_t sharing = ShareRead, int32_t usage = 0);

    bool IsOpen() const { return mDescriptor >= 0; }

protected:
    int32_t mDescriptor;
    char mPath[kPathCapacity];
    int32_t mRefCount;
    int32_t mAccess;
    int32_t mDisposition;
    int32_t mSharing;
    int32_t mUsage;
    int32_t mLastError;
    // The path given did not fit; opening it would reach a different file.
    bool mPathTruncated;

private:
    void StorePathUtf8(const char* path);
    void StorePathUtf16(const char16_t* path, int32_t units);
    void StorePathUtf32(const char32_t* path);
};

} // namespace Zazi::IO
