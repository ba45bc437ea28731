#include "screens/tutorial/PUInfoFlow.h"

#include "palo/widgets/Button.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/tutorial/TutorialFlowSupport.h"

namespace Zazi::RivoriApp::Scripting {

using namespace FTUESteps;
using TutorialFlowSupport::kGame;
using TutorialFlowSupport::kNone;

namespace {

constexpr int32_t kMascotPlacementPanel = 3;
constexpr int kBoxTapless = 1;
// Between the tile pointed at and the text under it, in the window's units.
constexpr float kBubbleGap = 12.0f;

void PointAtPowerUp() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    PaloPowerUpSelectionScrollView* list = TutorialFlowSupport::SelectionList(PUInfoFlow::kScreen);
    if (!list) return;
    PaloPowerUpSelectionPowerUpElement* entry = list->GetPowerUpElementAt(PUInfoFlow::kEntryIndex);
    // Fewer power-ups on offer: nothing to point at, and nothing is recorded.
    if (!entry) return EndRunningFlow();
    // Its information button: the tap on the lifted copy opens the information popup.
    palo2d::ui::Button* button = entry->GetInfoButton();
    if (!button) return MissingPart(PaloPowerUpSelectionPowerUpElement::kSceneFile, "Button_Info");
    FTUEFBuddyView* mascot = Mascot();
    FTUEPopupView* popup = Popup();
    if (!mascot || !popup) return MissingPart(FTUEFlow::kOverlayView, !mascot ? "ProjectNode_FBuddy" : FTUEFlow::kOverlayPopup);
    // It points left at the middle of the button's right edge: the button stands at the tile's
    // top-right corner, so from there the mascot leaves the i and the whole tile (its icon, its
    // name) in sight. From below it stood on the tile's icon, from above on the words of the
    // tile over it.
    const palo2d::Vec2 at = button->convertToWorldSpace(palo2d::Vec2(button->getContentSize().width, button->getContentSize().height / 2));
    mascot->ShowAt(FTUEFBuddyView::kSimpleArrow, at.x, at.y, kPointLeft);
    palo2d::Node* mascotNode = mascot->GetMascotNode();
    palo2d::Node* panel = popup->GetPlacementPanel(kMascotPlacementPanel);
    if (mascotNode && mascotNode->getParent() && panel) {
        const palo2d::Vec2 mascotAt = mascotNode->getParent()->convertToWorldSpace(mascotNode->getPosition());
        popup->setPosition(palo2d::Vec2(popup->GetHomePosition().x, mascotAt.y - panel->getPosition().y));
    }
    popup->Show(PUInfoFlow::kText, -1.0f, {}, kBoxTapless, PopupTapMode::None);
    // The text stands right under the tile it speaks of: placed by the mascot's anchor alone it
    // sat on the console, whose slot marker read as its tail pointing at the empty first slot.
    popup->PlaceBoxTopAt(entry->convertToWorldSpace(palo2d::Vec2(0, 0)).y - kBubbleGap);
    TapEnds();
    // The tap opens the information popup under the overlay: its close button, the back key's
    // popup, must take the player's touches, and the text that asked for the tap has done its work.
    TapHandsOver();
    if (palo2d::ui::Widget* copy = Lift(button, true)) copy->setOpacity(255);
}

void RecordPowerUpInfoDone() {
    AddUnlock(PUInfoFlow::kUnlockDone);
    if (FTUEPopupView* popup = Popup()) {
        popup->CloseNow();
        Report(PUInfoFlow::kStepDone, 0);
    }
}

} // namespace

PUInfoFlow::PUInfoFlow() {
    AddScriptSetTouch(kScreen, false);
    AddScriptSuppressPopups(kScreen, true);
    AddScriptWithDelay(kScreen, kMsgPowerUpListIn, kGame, kSettleDelay, [] { PointAtPowerUp(); });
    AddScriptSuppressPopups(kScreen, false);
    AddScript(kScreen, kMsgInfoClosed, kGame, [] { RecordPowerUpInfoDone(); });
    AddScriptSetTouch(kScreen, true);
}

void PUInfoFlow::OnLeftByTheBackKey() { AddUnlock(kUnlockDone); }

} // namespace Zazi::RivoriApp::Scripting
