#pragma once
// The game-play state as the application machine creates it. The board views and the game
// session come with the game-play scene; until then the state has no views and no layers.
#include "shell/GstFervoBaseState.h"

namespace Zazi::RivoriApp {

class GstMenuAndPlayBaseState : public GstFervoBaseState {
public:
    explicit GstMenuAndPlayBaseState(bool loadAll) : GstFervoBaseState(loadAll) {}
};

class GstGamePlayState : public GstMenuAndPlayBaseState {
public:
    GstGamePlayState() : GstMenuAndPlayBaseState(false) {}
    bool IsLayerEnabled(int32_t) override { return false; }
    // The game-play sounds are loaded and heard while the state runs.
    int32_t Enter() override;
    int32_t Exit(bool flag) override;
};

} // namespace Zazi::RivoriApp
