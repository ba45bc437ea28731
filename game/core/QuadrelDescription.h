#pragma once
// What the queue, the hold slots, the piece manager and the spawn pass around for one piece:
// its kind and the power-up it carries. Copied by value everywhere; keep it a plain record.
#include <cstdint>

namespace Zazi::RivoriCore {

struct QuadrelDescription {
    int32_t mKind = -1;          // 0 O, 1 I, 2 T, 3 L, 4 J, 5 S, 6 Z; -1 none
    int32_t mPowerUpSerial = -1; // running number of the carried power-up or gold; -1 none
    int32_t mPowerUpCount = -1;  // 1 while something is attached; -1 none
    int32_t mPowerUpType = -1;   // type id of the attached power-up (36 gold); -1 none
    bool mSpecial = false;       // a piece of a lucky run; never reaches the minos

    // The empty description: no piece, nothing attached.
    static constexpr QuadrelDescription None() { return QuadrelDescription{}; }
    static constexpr QuadrelDescription Plain(int32_t kind, bool special = false) {
        return QuadrelDescription{kind, -1, -1, -1, special};
    }
};

static_assert(sizeof(QuadrelDescription) == 20, "queue slots hold 20 bytes");

} // namespace Zazi::RivoriCore
