#pragma once
// A burst effect that its owner fires on demand ("Common/Layer_BurstAnimation.csb"): the layer
// stays as its scene file draws it until Play runs the burst.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerBurstAnim : public PaloScreenWidget<PaloLayerBurstAnim> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_BurstAnimation.csb";
    static constexpr const char* kBurstAnimation = "animation_Burst";
    static constexpr int kModeTwice = 0;
    static constexpr int kModeOnce = 1;

    static bool IsRegistered();

    void LoadMembers() override;
    // Mode 0 runs the burst two passes, mode 1 one pass ending on its last frame; another mode
    // leaves a running burst alone. A new burst starts from the first frame.
    void Play(int mode);
};

} // namespace Zazi::RivoriApp
