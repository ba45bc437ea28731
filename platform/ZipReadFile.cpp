/*
 * Serves reads and seeks from an entry's bytes held in memory, with no further use of the pack.
 * The position stays between 0 and the size, which read and seek both rely on.
 */
#include "platform/ZipReadFile.h"

#include "platform/ZipManager.h"

#include <cstring>

namespace Zazi::RivoriApp {

ZipReadFile::ZipReadFile(const char* fileName, int32_t size, uint8_t* data)
    : mFileName(fileName), mSize(size < 0 ? 0 : size), mData(data) {}

// FreeEntry undoes the offset of the size prefix, so a plain delete of mData would not do.
ZipReadFile::~ZipReadFile() { ZipManager::FreeEntry(mData); }

irr::s32 ZipReadFile::read(void* buffer, irr::u32 sizeToRead) {
    // Kept in 64 bits: position + count in 32 unsigned bits could wrap below the size and
    // copy past the end of the data.
    const int64_t remaining = static_cast<int64_t>(mSize) - mPosition;
    int64_t count = sizeToRead;
    if (count > remaining) count = remaining;
    // With size 10 and position 8, a request for 5 bytes copies 2; the next one returns 0.
    if (count <= 0) return 0;
    std::memcpy(buffer, mData + mPosition, static_cast<size_t>(count));
    mPosition += static_cast<int32_t>(count);
    return static_cast<irr::s32>(count);
}

bool ZipReadFile::seek(long finalPos, bool relativeMovement) {
    long target = finalPos;
    if (relativeMovement && __builtin_add_overflow(static_cast<long>(mPosition), finalPos, &target)) return false;
    // The end itself is a valid position. A refused seek leaves the position as it was.
    if (target < 0 || target > mSize) return false;
    mPosition = static_cast<int32_t>(target);
    return true;
}

long ZipReadFile::getSize() const { return mSize; }

long ZipReadFile::getPos() const { return mPosition; }

const irr::io::path& ZipReadFile::getFileName() const { return mFileName; }

} // namespace Zazi::RivoriApp
