#pragma once
// A decorative play icon that glows in a loop while its screen is shown; scene files place it
// (the main menu's play button holds one).
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerPlayIcon : public PaloScreenWidget<PaloLayerPlayIcon> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_PlayIcon.csb";
    static constexpr const char* kGlowAnimation = "animation_PlayIconGlow";

    static bool IsRegistered();

    void LoadMembers() override { LoadTimeline(kSceneFile); }
    // A file without the glow shows the icon still.
    void AttachToScene() override { PlayAnimation(kGlowAnimation, -1); }
    void OnViewHidden() override;
};

} // namespace Zazi::RivoriApp
