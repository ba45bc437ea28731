#include "data/savegame/AsciiCompressor.h"

namespace Zazi::SGSystem {

int32_t AsciiCompressor::Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t) {
    if (length % 2 != 0) return 0;
    if (length > 0 && !data) return 0;
    const uint32_t units = length / 2;
    // Byte i is read from 2i and 2i + 1, both at or after i, so the fold runs forwards in place.
    for (uint32_t i = 0; i < units; ++i) {
        const uint8_t low = data[2 * i];
        const uint8_t high = data[2 * i + 1];
        data[i] = high != 0 ? static_cast<uint8_t>('*') : low;
    }
    if (outLength) *outLength = units;
    return 1;
}

int32_t AsciiCompressor::Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) {
    if (length == 0 || !data) return 0;
    if (2 * static_cast<uint64_t>(length) > capacity) return 0;
    bool anyOddByte = false;
    for (uint32_t i = 1; i < length; i += 2) {
        if (data[i] != 0) {
            anyOddByte = true;
            break;
        }
    }
    if (!anyOddByte) return 0;
    // Back to front: unit i lands on 2i and 2i + 1, which only hold bytes already widened.
    for (uint32_t i = length; i-- > 0;) {
        data[2 * i] = data[i];
        data[2 * i + 1] = 0;
    }
    if (outLength) *outLength = 2 * length;
    return 1;
}

uint32_t AsciiCompressor::GetFlags() const {
    return kDataTransformFoldsToAscii;
}

} // namespace Zazi::SGSystem
