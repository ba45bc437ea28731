#pragma once
// The tutorial of finishers on the power-up selection, once the player may choose one: when the
// player taps the console's finisher slot it explains finishers, points at the finisher tab and
// then at the first finisher of the list, and records the tutorial as done. Leaving the screen
// before the pointing records nothing, so it starts again at the next visit.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class SPFinisherUnlockFlow : public FTUEFlow {
public:
    static constexpr const char* kScreen = "PUSelection";
    static constexpr const char* kText = "STRID_CORE_FTUE_FIN";
    // Game messages: the power-up list scrolled in; the finisher slot tapped while the tutorial
    // is pending; the finisher list scrolled in.
    static constexpr int kMsgPowerUpListIn = 949;
    static constexpr int kMsgFinisherSlotTapped = 930;
    static constexpr int kMsgFinisherListIn = 948;
    // The finisher pointed at.
    static constexpr int32_t kFinisherId = 1;
    // The console sends its tap message while this is set (and the tutorial is not done).
    static constexpr int32_t kUnlockPending = 1112;
    static constexpr int32_t kUnlockDone = 1152;
    static constexpr int32_t kStepDone = 21;

    SPFinisherUnlockFlow();
};

} // namespace Zazi::RivoriApp::Scripting
