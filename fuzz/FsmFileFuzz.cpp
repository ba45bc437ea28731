// The tutorial views' state files of any bytes, read by the animation state machine; the mascot's
// states are then entered and ended as the tutorial does (no timeline is bound, so nothing plays).
#include "screens/framework/FTUEFSMController.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FTUEFSMController machine;
    if (!machine.LoadFSMFromBytes(data, size, "fuzz.fsm")) return 0;
    int heard = 0;
    const FSMListener count = [&heard](int, const kelvstl::string&, int) { ++heard; };
    for (const char* name : {"FBuddy_Spawn", "FBuddy_Idle", "FBuddy_Disappear"}) {
        if (const FSMState* state = machine.FindState(name)) heard += static_cast<int>(state->mSteps.size() > 0);
        machine.ChangeState(name, count);
        machine.SkipToLastStep();
        machine.FinishCurrentStep();
        machine.StopState();
    }
    return heard < 0 ? 1 : 0;
}
