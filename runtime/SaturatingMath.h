#pragma once
// Sums and products of values read from data files or accumulated over a long game are taken in
// 64 bits and brought back into the 32-bit range instead of wrapping; floats from data files
// are brought into an integer range the same way.
#include <cstdint>
#include <limits>

namespace Zazi {

inline int32_t SaturateInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline int16_t SaturateInt16(int64_t value) {
    if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value);
}

// A float truncated toward zero into the 32-bit range: beyond it the nearest end, not a
// number 0 (where the plain conversion is undefined).
inline int32_t SaturateFloatToInt32(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace Zazi
