#pragma once
// What the power-up collection asks of a power-up type: trait 1, immediate when its mino was
// cleared by a line clear (the golden mino and the amplifier kind); trait 2, always immediate
// (no type has it); trait 3, acts at once and is never queued.
#include <cstdint>

namespace Zazi::VududaDezor::PowerUpTraits {

constexpr int32_t kImmediateFromLineClear = 1;
constexpr int32_t kAlwaysImmediate = 2;
constexpr int32_t kActsAtOnce = 3;

constexpr bool Has(int32_t type, int32_t trait) {
    switch (trait) {
    case kImmediateFromLineClear: return type == 12 || type == 24 || type == 25 || type == 36;
    case kActsAtOnce:
        return type == 0 || type == 1 || type == 4 || type == 9 || type == 17 || type == 18 || type == 22 ||
               type == 23 || type == 29;
    default: return false;
    }
}

} // namespace Zazi::VududaDezor::PowerUpTraits
