#pragma once
// A falling-piece loop ("Common/Layer_FallingShape.csb") that runs by itself whenever its view is
// on screen: every showing restarts it from its first frame, and hiding stops it.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerFallingShape : public PaloScreenWidget<PaloLayerFallingShape> {
public:
    static constexpr const char* kSceneFile = "Common/Layer_FallingShape.csb";
    static constexpr const char* kFallingAnimation = "animation_Falling";

    PaloLayerFallingShape();
    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;

private:
    kelvstl::string mSceneFile;
    kelvstl::string mAnimationName;
};

} // namespace Zazi::RivoriApp
