/*
 * Two tables that must agree: the mask function sets bit n for the flag that the switch gives for
 * raw orientation n.
 */
#include "platform/OrientationHelper.h"

namespace Zazi::Brasq {

int32_t OrientationHelper::RawToStdOrientation(int32_t rawOrientation) {
    switch (rawOrientation) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 4: return 8;
    default: return 0;
    }
}

// Flags 1 and 4 (5) give 2 | 4 = 6, raw orientations 1 and 2.
uint32_t OrientationHelper::StdOrientationMaskToRawOrientationMask(int32_t flags) {
    const uint32_t low = static_cast<uint32_t>(flags) & 0xFFu;
    uint32_t mask = 0;
    if (low & 1u) mask |= 2u;
    if (low & 2u) mask |= 8u;
    if (low & 4u) mask |= 4u;
    if (low & 8u) mask |= 16u;
    return mask;
}

} // namespace Zazi::Brasq
