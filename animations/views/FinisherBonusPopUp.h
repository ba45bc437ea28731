#pragma once
// The score pop-up of a finisher's bonus, which the finisher has added to the score already:
// one styled pop-up (held longer and drawn larger, white inside under the holiday snow theme),
// forced past any suppression, adding nothing.
#include <cstdint>

namespace Zazi::RivoriApp::FinisherBonusPopUp {

// The style of the next pop-up only (the inversion sends it alone, at its start).
void SendStyle();
// The style, then the pop-up of the points at (x, y).
void Send(int32_t points, float x, float y);

} // namespace Zazi::RivoriApp::FinisherBonusPopUp
