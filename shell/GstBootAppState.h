#pragma once
// The boot state: no views, finished on its first update.
#include "shell/GstBaseGameState.h"

namespace Zazi::RivoriApp {

class GstBootAppState : public GstBaseGameState {
public:
    GstBootAppState() : GstBaseGameState(true) {}
    int32_t Update(int32_t, int32_t) override { return kStatusFinishedNow; }
};

} // namespace Zazi::RivoriApp
