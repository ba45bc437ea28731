#pragma once
// A read cursor over a bundle file held in memory (the 3D nodes' binary bundles): plain items,
// length-prefixed strings and matrices, little-endian as stored. The reader never copies from
// outside the buffer: a read near the end copies only the bytes that are there. The buffer is
// not owned and must outlive the reads. Main thread only.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace palo2d {

class BundleReader : public Ref {
public:
    BundleReader() = default;
    ~BundleReader() override = default;

    // Reads from the start of the buffer; nothing is copied. A negative length counts as an
    // empty buffer.
    void init(const char* buffer, int32_t length);

    // Copies count items of itemSize bytes. With fewer bytes left, copies the whole items that
    // fit and then whatever bytes remain (a partial item), leaving the cursor at the end. The
    // answer counts only whole items, so an answer equal to count proves every byte was there;
    // 0 without a buffer, at or past the end, or for an item size of 0.
    int32_t read(void* destination, size_t itemSize, int32_t count);
    // Mode 0 from the start, 1 from the cursor, 2 from the end. False (the cursor unchanged)
    // without a buffer, for another mode, or for a position before the start or beyond what the
    // cursor can hold; a position past the end is taken and leaves nothing to read.
    bool seek(int32_t offset, int32_t mode);
    // A 32-bit length, then that many bytes (zero bytes included). Empty for a length of 0, a
    // length larger than what remains (the cursor then stays behind the length field) or a
    // truncated length field (the cursor then ends at the end).
    kelvstl::string readString();
    // Sixteen 4-byte floats; true when all 64 bytes were there.
    bool readMatrix(float* destination);

    int32_t tell() const { return mPosition; }
    int32_t length() const { return mLength; }
    bool eof() const { return !mBuffer || mPosition >= mLength; }

private:
    int32_t mPosition = 0;
    int32_t mLength = 0;
    const char* mBuffer = nullptr;
};

} // namespace palo2d
