#include "palo/scene/BundleReader.h"

#include <cstring>
#include <limits>

namespace palo2d {

void BundleReader::init(const char* buffer, int32_t length) {
    mPosition = 0;
    mBuffer = buffer;
    mLength = length > 0 ? length : 0;
}

int32_t BundleReader::read(void* destination, size_t itemSize, int32_t count) {
    // The item size divides the bytes left: 0 would divide by zero.
    if (!mBuffer || mPosition >= mLength || itemSize == 0 || count <= 0) return 0;
    const auto left = static_cast<size_t>(mLength - mPosition);
    // Asked in items so that a huge size or count cannot overflow into a small byte count.
    const size_t whole = left / itemSize;
    if (whole >= static_cast<size_t>(count)) {
        const size_t bytes = itemSize * static_cast<size_t>(count);
        std::memcpy(destination, mBuffer + mPosition, bytes);
        mPosition += static_cast<int32_t>(bytes);
        return count;
    }
    // Every byte left is copied, a partial last item too, but only whole items are counted: a
    // partial item is not a value that was read.
    std::memcpy(destination, mBuffer + mPosition, left);
    mPosition = mLength;
    return static_cast<int32_t>(whole);
}

bool BundleReader::seek(int32_t offset, int32_t mode) {
    if (!mBuffer) return false;
    int64_t position = 0;
    switch (mode) {
    case 0: position = offset; break;
    case 1: position = static_cast<int64_t>(mPosition) + offset; break;
    case 2: position = static_cast<int64_t>(mLength) + offset; break;
    default: return false;
    }
    // Before the start, the next read would copy bytes from in front of the buffer.
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) return false;
    mPosition = static_cast<int32_t>(position);
    return true;
}

kelvstl::string BundleReader::readString() {
    uint8_t field[4] = {};
    if (read(field, 4, 1) != 1) return {};
    const uint32_t size = static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
                          static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24;
    // Checked against what remains before anything is allocated.
    if (size == 0 || mPosition >= mLength || size > static_cast<uint32_t>(mLength - mPosition)) return {};
    kelvstl::string text(size, '\0');
    read(text.data(), 1, static_cast<int32_t>(size));
    return text;
}

bool BundleReader::readMatrix(float* destination) { return read(destination, 4, 16) == 16; }

} // namespace palo2d
