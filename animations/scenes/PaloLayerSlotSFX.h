#pragma once
// The effects layer of the SuperNova slot machine: a looping animation of its own scene file,
// played while the machine is on screen.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerSlotSFX : public PaloScreenWidget<PaloLayerSlotSFX> {
public:
    static constexpr const char* kSceneFile = "Scene_Game/Finishers/SuperNova/Layer_SlotFx.csb";
    static constexpr const char* kLoopAnimation = "animation_SlotFx";

    void LoadMembers() override { LoadTimeline(kSceneFile); }
    // Starts the loop from its first frame; a scene file without it leaves the layer as drawn.
    void Play() { PlayAnimation(kLoopAnimation, -1); }
    // The loop ends where it is.
    void Stop() { stopAllActions(); }
};

} // namespace Zazi::RivoriApp
