/*
 * Implements a byte buffer that owns one malloc block. Copies duplicate the block, moves and
 * takeBuffer hand it on and leave the source empty, and clear frees it.
 */
#include "palo/runtime/Data.h"

#include <cstdlib>
#include <cstring>

namespace palo2d {

const Data Data::Null;

// Relies on the members' null defaults, since copy first frees the block held.
Data::Data(const Data& other) { copy(other.mBytes, other.mSize); }

Data::Data(Data&& other) noexcept : mBytes(other.mBytes), mSize(other.mSize) {
    other.mBytes = nullptr;
    other.mSize = 0;
}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other.mBytes, other.mSize);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        mBytes = other.mBytes;
        mSize = other.mSize;
        other.mBytes = nullptr;
        other.mSize = 0;
    }
    return *this;
}

// The old block is freed before the bytes are read, so they must not lie inside it. A failed
// allocation leaves the buffer empty.
void Data::copy(const unsigned char* bytes, ssize_t size) {
    clear();
    if (size <= 0 || bytes == nullptr) return;
    mBytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (!mBytes) return;
    std::memcpy(mBytes, bytes, static_cast<size_t>(size));
    mSize = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    mBytes = bytes;
    mSize = size;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
    unsigned char* bytes = mBytes;
    // A null size pointer is accepted.
    if (size) *size = mSize;
    mBytes = nullptr;
    mSize = 0;
    return bytes;
}

void Data::clear() {
    std::free(mBytes);
    mBytes = nullptr;
    mSize = 0;
}

} // namespace palo2d
