/*
 * Serves reads from a block of memory through a position that starts at 0 and that seek keeps
 * within the block.
 */
#include "engine3d/io/MemoryReadFile.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::Engine3D {

MemoryReadFile::MemoryReadFile(const void* data, long size, const irr::io::path& fileName,
                               Allocator::ICoreAllocator* owner)
    : mData(data), mSize(data && size > 0 ? size : 0), mFileName(fileName), mOwner(owner) {}

MemoryReadFile::~MemoryReadFile() {
    // Tests the pointer and not mSize, so a block given with size 0 is freed too.
    if (mOwner && mData) mOwner->Free(const_cast<void*>(mData));
}

irr::s32 MemoryReadFile::read(void* buffer, irr::u32 sizeToRead) {
    if (!buffer || mPosition >= mSize) return 0;
    long count = static_cast<long>(sizeToRead);
    // With size 10 and position 8, a request for 5 copies 2; the next read returns 0.
    if (count > mSize - mPosition) count = mSize - mPosition;
    std::memcpy(buffer, static_cast<const char*>(mData) + mPosition, static_cast<size_t>(count));
    mPosition += count;
    return static_cast<irr::s32>(count);
}

bool MemoryReadFile::seek(long finalPos, bool relativeMovement) {
    const long target = relativeMovement ? mPosition + finalPos : finalPos;
    if (target < 0 || target > mSize) return false;
    mPosition = target;
    return true;
}

} // namespace Zazi::Engine3D
