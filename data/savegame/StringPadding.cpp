#include "data/savegame/StringPadding.h"

#include <cstring>

namespace Zazi::SGSystem {

StringPadding::StringPadding(int32_t mode, int32_t size) : mMode(mode), mSize(size) {}

int32_t StringPadding::Encode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t capacity) {
    if (mMode != kModeZeros || mSize < 1) return 0;
    const auto size = static_cast<uint64_t>(mSize);
    const uint64_t target = (length + size - 1) - ((length + size - 1) % size);
    // Padding that does not fit is not done, and said so: the next transform in a chain
    // would otherwise work on a block of the wrong shape believing it was padded.
    if (target > capacity) return 0;
    if (target > length) {
        if (!data) return 0;
        std::memset(data + length, 0, static_cast<size_t>(target - length));
    }
    if (outLength) *outLength = static_cast<uint32_t>(target);
    return 1;
}

int32_t StringPadding::Decode(uint8_t* data, uint32_t length, uint32_t* outLength, uint32_t) {
    if (length > 0 && !data) return 0;
    uint32_t kept = length;
    if (length > 0 && data[length - 1] == 0) {
        uint32_t end = length;
        while (end > 0 && data[end - 1] == 0) --end;
        kept = end + 1;
    }
    if (outLength) *outLength = kept;
    return 1;
}

} // namespace Zazi::SGSystem
