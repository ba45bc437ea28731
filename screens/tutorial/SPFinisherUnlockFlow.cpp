#include "screens/tutorial/SPFinisherUnlockFlow.h"

#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/tutorial/TutorialFlowSupport.h"

namespace Zazi::RivoriApp::Scripting {

using namespace FTUESteps;
using TutorialFlowSupport::kGame;
using TutorialFlowSupport::kNone;

namespace {


// The finisher tab of the shown selection; null (the flow ended) without it.
palo2d::ui::Layout* FinisherTab() {
    PaloPowerUpSelectionScrollView* list = TutorialFlowSupport::SelectionList(SPFinisherUnlockFlow::kScreen);
    if (!list) return nullptr;
    palo2d::ui::Layout* tab = list->GetFinisherTabPanel();
    if (!tab) MissingPart(PaloPowerUpSelectionScrollView::kSceneFile, "Panel_FinisherTab");
    return tab;
}

void ExplainFinishers() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    palo2d::ui::Layout* tab = FinisherTab();
    if (!tab) return;
    tab->setEnabled(true);
    ShowText(SPFinisherUnlockFlow::kText);
}

void PointAtTab() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    HideText();
    palo2d::ui::Layout* tab = FinisherTab();
    if (!tab) return;
    // The mascot idles in a loop beside the text: it ends that step first, or it would never
    // leave for the tab. It points right at the middle of the tab's left edge, standing beside
    // the tab between the two tabs: above the tab it stood on the screen's title.
    PointAt(tab->convertToWorldSpace(palo2d::Vec2(0.0f, tab->getContentSize().height / 2)), kPointRight);
    Lift(tab, true);
}

void PointAtFirstFinisher() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    PaloPowerUpSelectionScrollView* list = TutorialFlowSupport::SelectionList(SPFinisherUnlockFlow::kScreen);
    if (!list) return;
    PaloPowerUpSelectionFinisherElement* entry = list->FindFinisherElement(SPFinisherUnlockFlow::kFinisherId);
    // The list does not offer it: nothing to point at, and nothing is recorded.
    if (!entry) return EndRunningFlow();
    palo2d::ui::ImageView* background = entry->GetButtonBackground();
    if (!background) return MissingPart(PaloPowerUpSelectionFinisherElement::kSceneFile, "Image_ButtonBG");
    // The mascot's pointing loops as well: ended first, so that it moves on to the finisher. It
    // points up from below the card: at the icon's middle it stood over the finisher's name.
    PointAt(palo2d::Vec2(WorldPosition(background).x, entry->convertToWorldSpace(palo2d::Vec2(0, 0)).y), kPointUp);
    Lift(entry, true);
    TapEnds();
}

void RecordFinisherTutorialDone() {
    if (IsUnlocked(SPFinisherUnlockFlow::kUnlockDone)) return;
    Report(SPFinisherUnlockFlow::kStepDone, 0);
    AddUnlock(SPFinisherUnlockFlow::kUnlockDone);
}

} // namespace

SPFinisherUnlockFlow::SPFinisherUnlockFlow() {
    AddScript(kScreen, kNone, kGame, [] { AddUnlock(kUnlockPending); });
    // Only waits for the list to be in place.
    AddScript(kScreen, kMsgPowerUpListIn, kGame, [] {});
    AddScript(kScreen, kMsgFinisherSlotTapped, kGame, [] { ExplainFinishers(); });
    AddScriptSetTouch(kScreen, false);
    AddScriptSuppressPopups(kScreen, true);
    AddScriptWithDelay(kScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] { PointAtTab(); });
    AddScript(kScreen, kMsgFinisherListIn, kGame, [] { PointAtFirstFinisher(); });
    AddScript(kScreen, kNone, kGame, [] { RecordFinisherTutorialDone(); });
    AddScriptSetTouch(kScreen, true);
    AddScriptSuppressPopups(kScreen, false);
}

} // namespace Zazi::RivoriApp::Scripting
