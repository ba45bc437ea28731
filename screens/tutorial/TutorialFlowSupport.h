#pragma once
// What the menus' tutorial flows share beyond the recurring step actions: the overlay a step
// needs (a step without it ends the flow) and the power-up selection's lists.
namespace Zazi::RivoriApp {
class PaloPowerUpSelectionScrollView;
}

namespace Zazi::RivoriApp::Scripting::TutorialFlowSupport {

// A step's server and its absent message.
constexpr int kGame = 0;
constexpr int kNone = -1;
constexpr const char* kSelectionSceneFile = "Scene_PowerUpSelection/Scene_PowerUpSelection.csb";

// True while the tutorial overlay is shown; otherwise the running flow ends.
bool NeedOverlay();
// The lists of the shown power-up selection; null when the screen is not shown (the flow ends)
// or its scene file lacks the lists (an asset miss, the flow ends).
PaloPowerUpSelectionScrollView* SelectionList(const char* view);

} // namespace Zazi::RivoriApp::Scripting::TutorialFlowSupport
