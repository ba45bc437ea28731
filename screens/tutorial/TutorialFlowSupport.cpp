/*
 * Guards that a tutorial step calls before it touches the screen. On failure they have already
 * ended the running flow, so a step that gets false or null has only to return, without ending or
 * reporting anything again.
 */
#include "screens/tutorial/TutorialFlowSupport.h"

#include "screens/framework/FTUEStepActions.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"

namespace Zazi::RivoriApp::Scripting::TutorialFlowSupport {

bool NeedOverlay() {
    if (FTUESteps::Overlay()) return true;
    FTUESteps::EndRunningFlow();
    return false;
}

PaloPowerUpSelectionScrollView* SelectionList(const char* view) {
    auto* selection = FTUESteps::NeedScreen<PaloScenePowerUpSelection>(view);
    if (!selection) return nullptr;
    PaloPowerUpSelectionScrollView* list = selection->GetScrollView();
    if (!list) FTUESteps::MissingPart(kSelectionSceneFile, "ProjectNode_PowerUpSelectionScrollView");
    return list;
}

} // namespace Zazi::RivoriApp::Scripting::TutorialFlowSupport
