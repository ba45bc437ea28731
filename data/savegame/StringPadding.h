#pragma once
// Zero padding of a text block up to a multiple of a size, and its removal down to a single
// terminating zero byte.
#include "data/savegame/DataTransform.h"

namespace Zazi::SGSystem {

class StringPadding : public DataTransform {
public:
    // The one mode: zero bytes up to the next multiple of size.
    static constexpr int32_t kModeZeros = 1;

    StringPadding(int32_t mode, int32_t size);

    // Pads to the next multiple of size (0 stays 0); outLength = that length. Returns 0,
    // changing nothing, when the padded block would not fit in capacity, for another mode, or
    // for a size below 1.
    int32_t Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;
    // Drops trailing zero bytes but one: outLength is the index of the last non-zero byte
    // plus 2 (1 for an all-zero block), or length when the block does not end in zero.
    int32_t Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) override;

private:
    int32_t mMode;
    int32_t mSize;
};

} // namespace Zazi::SGSystem
