#pragma once
// Translates between the window system's interface orientations and the platform's
// orientation flags (1 portrait, 2 and 8 the two landscapes, 4 portrait upside down).
#include <cstdint>

namespace Zazi::Brasq {

class OrientationHelper {
public:
    // Raw orientations: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    // Anything else gives 0.
    static int32_t RawToStdOrientation(int32_t rawOrientation);
    // The raw mask has bit n set for raw orientation n. Only the low byte of the flags counts.
    static uint32_t StdOrientationMaskToRawOrientationMask(int32_t flags);
};

} // namespace Zazi::Brasq
