#pragma once
// The tutorial that shows a power-up can be looked into: on the power-up selection the mascot
// points at a power-up with a text, the player taps that power-up above the overlay, and when
// the information popup the tap opened has closed the tutorial is recorded as done. Leaving the
// screen before that records nothing, so it is offered again at the next visit; leaving the
// tutorial with the back key records it, so that it is left for good.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class PUInfoFlow : public FTUEFlow {
public:
    static constexpr const char* kScreen = "PUSelection";
    static constexpr const char* kText = "STRID_CORE_FTUE_PU_INFO";
    // Game messages: the power-up list scrolled in; the information popup closed.
    static constexpr int kMsgPowerUpListIn = 949;
    static constexpr int kMsgInfoClosed = 955;
    // The list entry pointed at.
    static constexpr int32_t kEntryIndex = 3;
    static constexpr int32_t kUnlockDone = 1149;
    static constexpr int32_t kStepDone = 19;

    PUInfoFlow();
    void OnLeftByTheBackKey() override;
};

} // namespace Zazi::RivoriApp::Scripting
