#pragma once
// Folds UTF-16LE text to one byte per code unit and widens it back. Units of 0x100 and above
// have no byte of their own and become '*'; 0x80 to 0xFF keep their low byte.
#include "data/savegame/DataTransform.h"

namespace Zazi::SGSystem {

class AsciiCompressor : public DataTransform {
public:
    AsciiCompressor() = default;

    // length / 2 code units become length / 2 bytes; outLength = length / 2. An odd length
    // is not UTF-16 text: it returns 0 and changes nothing.
    int32_t Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    // Widens length bytes to length code units in place; outLength = 2 * length. Returns 0,
    // changing nothing, for an empty block, for a block whose bytes at odd indices are all
    // zero (taken to be UTF-16 already) and when 2 * length exceeds capacity.
    int32_t Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    uint32_t GetFlags() const override;
};

} // namespace Zazi::SGSystem
