#pragma once
// The bonus an effect pays: a score pop-up in the effect's style, shown even while pop-ups are off,
// which the engine adds to the score. The drawn layers and the headless views pay through here
// alike, so that both games add the same points.
#include <cstdint>

namespace Zazi::RivoriCore {
struct ScorePopUpStyle;
}

namespace Zazi::VududaDezor {

// Sends the style, then the pop-up of points at (x, y).
void PayEffectBonus(int32_t points, float x, float y, const RivoriCore::ScorePopUpStyle& style);

} // namespace Zazi::VududaDezor
