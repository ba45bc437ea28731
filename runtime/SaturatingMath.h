#pragma once
// Sums and products of values read from data files or accumulated over a long game are taken in
// 64 bits and brought back into the 32-bit range instead of wrapping.
#include <cstdint>
#include <limits>

namespace Zazi {

inline int32_t SaturateInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace Zazi
