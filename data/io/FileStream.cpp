#include "data/io/FileStream.h"

#include "data/io/PathChecks.h"
#include "runtime/StringFunctions.h"
#include "runtime/TextConvert.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zazi::IO {
namespace {
using PathChecks::IsDirectory;

constexpr int32_t kPathRoom = static_cast<int32_t>(FileStream::kPathCapacity) - 1;

// A write that makes no progress this many times in a row is taken as failed, not spun on.
constexpr int32_t kMaxEmptyWrites = 16;

int32_t ClampCapacity(uint32_t capacity) {
    return capacity > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(capacity);
}

} // namespace

FileStream::FileStream()
    : mDescriptor(-1),
      mPath{},
      mRefCount(0),
      mAccess(0),
      mDisposition(0),
      mSharing(0),
      mUsage(0),
      mLastError(LastErrorNotOpen),
      mPathTruncated(false) {}

FileStream::FileStream(const char* path) : FileStream() {
    if (path) StorePathUtf8(path);
}

FileStream::FileStream(const char16_t* path) : FileStream() {
    if (path) StorePathUtf16(path, -1);
}

FileStream::~FileStream() {
    // Also when the stream lives on the stack or by value and is never Released.
    FileStream::Close();
}

void FileStream::StorePathUtf8(const char* path) {
    const size_t length = StdC::Strlcpy(mPath, path, kPathCapacity);
    mPathTruncated = length > static_cast<size_t>(kPathRoom);
    if (mPathTruncated) {
        // Keep the stored prefix whole characters: drop a lead byte whose sequence was cut.
        size_t end = static_cast<size_t>(kPathRoom);
        size_t start = end;
        while (start > 0 && (static_cast<unsigned char>(mPath[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(mPath[start - 1]);
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (lead >= 0xC0 && (end - (start - 1)) < need) end = start - 1;
        }
        mPath[end] = '\0';
    }
}

void FileStream::StorePathUtf16(const char16_t* path, int32_t units) {
    // The converter stores whole characters only, so a cut lands on a character boundary.
    const int32_t needed = StdC::Utf16ToUtf8(mPath, kPathCapacity, path, units);
    if (needed < 0) {
        mPath[0] = '\0';
        mPathTruncated = false;
        return;
    }
    mPathTruncated = needed > kPathRoom;
}

void FileStream::StorePathUtf32(const char32_t* path) {
    const int32_t needed = StdC::Utf32ToUtf8(mPath, kPathCapacity, path, -1);
    if (needed < 0) {
        mPath[0] = '\0';
        mPathTruncated = false;
        return;
    }
    mPathTruncated = needed > kPathRoom;
}

void FileStream::SetPath(const char* path) {
    if (!path || IsOpen()) return;
    StorePathUtf8(path);
}

void FileStream::SetPath(const char16_t* path) {
    if (!path || IsOpen()) return;
    StorePathUtf16(path, -1);
}

void FileStream::SetPath(const char32_t* path) {
    if (!path || IsOpen()) return;
    StorePathUtf32(path);
}

void FileStream::SetPath(const uint16_t* path) {
    if (!path || IsOpen()) return;
    // Every unit takes at least one UTF-8 byte, so more units than the path room are cut anyway;
    // one extra unit is enough to see that.
    char16_t units[kPathCapacity + 1];
    int32_t count = 0;
    while (count < static_cast<int32_t>(kPathCapacity) && path[count] != 0) {
        units[count] = static_cast<char16_t>(path[count]);
        ++count;
    }
    units[count] = 0;
    StorePathUtf16(units, count);
    if (count == static_cast<int32_t>(kPathCapacity) && path[count] != 0) mPathTruncated = true;
}

uint32_t FileStream::GetPath(char* buffer, uint32_t capacity) const {
    return static_cast<uint32_t>(StdC::Strlcpy(buffer, mPath, buffer ? capacity : 0));
}

uint32_t FileStream::GetPath(char16_t* buffer, uint32_t capacity) const {
    const int32_t length = StdC::Utf8ToUtf16(buffer, buffer ? ClampCapacity(capacity) : 0, mPath, -1);
    return length < 0 ? StreamErrorValue : static_cast<uint32_t>(length);
}

uint32_t FileStream::GetPath(char32_t* buffer, uint32_t capacity) const {
    const int32_t length = StdC::Utf8ToUtf32(buffer, buffer ? ClampCapacity(capacity) : 0, mPath, -1);
    return length < 0 ? StreamErrorValue : static_cast<uint32_t>(length);
}

uint32_t FileStream::GetPath(uint16_t* buffer, uint32_t capacity) const {
    // A 1023-byte UTF-8 path never needs more than 1023 units.
    char16_t units[kPathCapacity];
    const int32_t length = StdC::Utf8ToUtf16(units, kPathCapacity, mPath, -1);
    if (buffer && capacity > 0) {
        uint32_t i = 0;
        for (; i + 1 < capacity && units[i] != 0; ++i) buffer[i] = units[i];
        buffer[i] = 0;
    }
    return length < 0 ? StreamErrorValue : static_cast<uint32_t>(length);
}

bool FileStream::Open(int32_t access, int32_t disposition, int32_t sharing, int32_t usage) {
    if (access == 0 || IsOpen()) return IsOpen();

    int flags = access == AccessWrite ? O_WRONLY : access == (AccessRead | AccessWrite) ? O_RDWR : O_RDONLY;
    flags |= O_CLOEXEC;
    if (disposition == DefaultDisposition) disposition = (access & AccessWrite) ? OpenAlways : OpenExisting;
    switch (disposition) {
    case CreateNew: flags |= O_CREAT | O_EXCL; break;
    case CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case OpenAlways: flags |= O_CREAT; break;
    case TruncateExisting: flags |= O_TRUNC; break;
    default: break;
    }

    if (mPath[0] == '\0') return false;
    if (mPath[StdC::Strlen(mPath) - 1] == '/') return false;
    if (IsDirectory(mPath)) return false;
    if (mPathTruncated) {
        mLastError = ENAMETOOLONG;
        return false;
    }

    int descriptor;
    do {
        descriptor = ::open(mPath, flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        mLastError = errno;
        return false;
    }
    // The path may have become a directory since the check above; a read-only open of one
    // succeeds on this system, so look at what was actually opened.
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return false;
    }

    mDescriptor = descriptor;
    mAccess = access;
    mDisposition = disposition;
    mSharing = sharing;
    mUsage = usage;
    mLastError = 0;
    return true;
}

int32_t FileStream::AddRef() { return ++mRefCount; }

int32_t FileStream::Release() {
    if (mRefCount >= 2) return --mRefCount;
    delete this;
    return 0;
}

uint32_t FileStream::GetType() const { return FileStreamTypeId; }

int32_t FileStream::GetAccess() const { return mAccess; }

int32_t FileStream::GetLastError() const { return mLastError; }

bool FileStream::Close() {
    if (!IsOpen()) return true;
    // The descriptor is gone whatever close says (retrying could close someone else's), but an
    // error here can mean written data was lost, which the caller must hear about.
    const int result = ::close(mDescriptor);
    const int error = result != 0 && errno != EINTR ? errno : 0;
    mDescriptor = -1;
    mAccess = 0;
    mDisposition = 0;
    mSharing = 0;
    mUsage = 0;
    mLastError = error != 0 ? error : LastErrorNotOpen;
    return error == 0;
}

uint32_t FileStream::GetSize() {
    if (!IsOpen()) return StreamErrorValue;
    const off_t current = ::lseek(mDescriptor, 0, SEEK_CUR);
    if (current < 0) {
        mLastError = errno;
        return StreamErrorValue;
    }
    const off_t end = ::lseek(mDescriptor, 0, SEEK_END);
    if (end < 0) {
        mLastError = errno;
        return StreamErrorValue;
    }
    if (::lseek(mDescriptor, current, SEEK_SET) < 0) {
        mLastError = errno;
        return StreamErrorValue;
    }
    // A file this large cannot be described by the 32-bit size; a wrapped size would mislead.
    if (end >= static_cast<off_t>(StreamErrorValue)) {
        mLastError = EOVERFLOW;
        return StreamErrorValue;
    }
    return static_cast<uint32_t>(end);
}

bool FileStream::SetSize(uint32_t size) {
    if (!IsOpen()) return false;
    int result;
    do {
        result = ::ftruncate(mDescriptor, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        mLastError = errno;
        return false;
    }
    return true;
}

int32_t FileStream::GetPosition(int32_t positionType) {
    if (positionType != PositionBegin && positionType != PositionEnd) return 0;
    if (!IsOpen()) return -1;
    const off_t current = ::lseek(mDescriptor, 0, SEEK_CUR);
    // A position past the signed 32-bit range would read as a negative offset.
    if (current < 0 || current > static_cast<off_t>(INT32_MAX)) return -1;
    if (positionType == PositionBegin) return static_cast<int32_t>(current);
    const uint32_t size = GetSize();
    if (size == StreamErrorValue) return -1;
    const int64_t fromEnd = static_cast<int64_t>(current) - static_cast<int64_t>(size);
    if (fromEnd < INT32_MIN) return -1;
    return static_cast<int32_t>(fromEnd);
}

bool FileStream::SetPosition(int32_t offset, int32_t positionType) {
    if (!IsOpen()) return false;
    const int whence = positionType == PositionCurrent ? SEEK_CUR : positionType == PositionEnd ? SEEK_END : SEEK_SET;
    if (::lseek(mDescriptor, static_cast<off_t>(offset), whence) < 0) {
        mLastError = errno;
        return false;
    }
    return true;
}

uint32_t FileStream::GetRemaining() {
    // Measured from the start rather than as minus the offset from the end: -1 from the end is
    // both one byte left and the failure value, and a position past the end must give 0, not a
    // wrapped count.
    const int32_t position = GetPosition(PositionBegin);
    if (position < 0) return StreamErrorValue;
    const uint32_t size = GetSize();
    if (size == StreamErrorValue) return StreamErrorValue;
    return static_cast<uint32_t>(position) >= size ? 0 : size - static_cast<uint32_t>(position);
}

uint32_t FileStream::Read(void* buffer, uint32_t count) {
    if (!IsOpen()) return StreamErrorValue;
    ssize_t result;
    do {
        result = ::read(mDescriptor, buffer, count);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? StreamErrorValue : static_cast<uint32_t>(result);
}

bool FileStream::Flush() {
    if (!IsOpen()) return true;
    // Files whose data is kept elsewhere (pipes, devices) have nothing to commit: EINVAL.
    if (::fsync(mDescriptor) != 0 && errno != EINVAL) {
        mLastError = errno;
        return false;
    }
    return true;
}

bool FileStream::Write(const void* buffer, uint32_t count) {
    if (!IsOpen()) return false;
    const char* bytes = static_cast<const char*>(buffer);
    uint64_t total = 0;
    ssize_t result = 0;
    int32_t emptyWrites = 0;
    do {
        result = ::write(mDescriptor, bytes + total, static_cast<size_t>(count - total));
        if (result < 0) {
            if (errno == EINTR) {
                result = 0;
                continue;
            }
            break;
        }
        if (result == 0 && count != 0 && ++emptyWrites >= kMaxEmptyWrites) {
            result = -1;
            break;
        }
        if (result > 0) emptyWrites = 0;
        total += static_cast<uint64_t>(result);
    } while (total < count);
    if (result >= 0 && total == count) {
        mLastError = 0;
        return true;
    }
    mLastError = -1;
    return false;
}

} // namespace Zazi::IO
