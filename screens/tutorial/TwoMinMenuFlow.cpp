#include "screens/tutorial/TwoMinMenuFlow.h"

#include "app/KillSwitches.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/tutorial/TutorialFlowSupport.h"

#include <algorithm>

namespace Zazi::RivoriApp::Scripting {

using namespace FTUESteps;
using TutorialFlowSupport::kGame;
using TutorialFlowSupport::kNone;

namespace {


// The entry of the taught power-up; null (the flow ended) when the list does not offer it.
PaloPowerUpSelectionPowerUpElement* TaughtEntry() {
    PaloPowerUpSelectionScrollView* list = TutorialFlowSupport::SelectionList(TwoMinMenuFlow::kSelectionScreen);
    PaloPowerUpSelectionPowerUpElement* entry = list ? list->FindPowerUpElement(TwoMinMenuFlow::kTaughtPowerUp) : nullptr;
    if (list && !entry) EndRunningFlow();
    return entry;
}

// The arrow under the list's tab points down into the list, at its first column: while the
// tutorial speaks of the list and points at the taught entry, two pointers would stand over the
// list, so the tab's stays away until the entry is taken.
void ShowTabArrow(bool shown) {
    auto* selection = OpenViewAs<PaloScenePowerUpSelection>(TwoMinMenuFlow::kSelectionScreen);
    PaloPowerUpSelectionScrollView* list = selection ? selection->GetScrollView() : nullptr;
    if (palo2d::Node* arrow = list ? list->GetSelectionArrow() : nullptr) arrow->setVisible(shown);
}

// The mascot glides to stand left of the console's play button, level with its middle, pointing
// at it: pointing down from above it, the mascot stood on the power-up slots a player taps.
void GlideBeside(palo2d::ui::Button* play) {
    FTUEFBuddyView* mascot = Mascot();
    const palo2d::Node* node = mascot ? mascot->GetMascotNode() : nullptr;
    if (!node) return;
    const palo2d::Size button = play->getContentSize();
    const palo2d::Vec2 low = play->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = play->convertToWorldSpace(palo2d::Vec2(button.width, button.height));
    const float edge = std::min(low.x, high.x);
    const float middle = (low.y + high.y) / 2;
    // The arrow's tip stops a small gap short of the button's edge, so the mascot's box does too.
    const float gap = 0.1f * node->getContentSize().width * node->getScaleX();
    GlideAt(palo2d::Vec2(edge - gap, middle), kPointRight);
}

void StartTutorial() {
    // The start mark, the level messages and the starter power-up for a player who owns none.
    if (NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile()) player->GrantStarterRewards();
    if (VududaDezor::FervoGameSession* session = ProfileGameSession::Attach()) session->ClearChosenPowerUps();
}

void PointAtMenuPlay() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    auto* menu = NeedScreen<PaloSceneCoverFlow>(TwoMinMenuFlow::kMenuScreen);
    if (!menu) return;
    palo2d::ui::Button* play = menu->GetPlayButton();
    if (!play) return MissingPart(PaloLayerCoverFlowCenterConsole::kSceneFile, "Button_Play");
    // Pointing down at the button's top edge, the mascot stands above the button, off its text.
    PlacePointerAt(TopCentreOf(play));
    TapEnds();
    Lift(play, true);
    // The tap that follows the pointer ends its step for good: a later visit to the menu shows
    // no pointer and leaves the menu's taps to the player.
    if (FTUEMenuController* controller = MenuController()) {
        controller->SetAfterTap([] { AddUnlock(TwoMinMenuFlow::kUnlockMenuPlayFollowed); });
    }
}

void ShowSelectText() {
    if (!TutorialFlowSupport::NeedOverlay() || !TaughtEntry()) return;
    ShowTabArrow(false);
    ShowText(TwoMinMenuFlow::kSelectText);
}

void PointAtEntry() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    HideText();
    PaloPowerUpSelectionPowerUpElement* entry = TaughtEntry();
    if (!entry) return;
    ShowTabArrow(false);
    if (palo2d::ui::Button* info = entry->GetInfoButton()) info->setEnabled(false);
    palo2d::ui::ImageView* background = entry->GetButtonBackground();
    if (!background) return MissingPart(PaloPowerUpSelectionPowerUpElement::kSceneFile, "Image_ButtonBG");
    if (FTUEFBuddyView* mascot = Mascot()) mascot->FinishCurrentStep();
    GlideAt(palo2d::Vec2(WorldPosition(background).x, WorldPosition(entry).y), kPointUp);
    Lift(entry, true);
}

void PointAtSelectionPlay() {
    if (!TutorialFlowSupport::NeedOverlay()) return;
    auto* selection = NeedScreen<PaloScenePowerUpSelection>(TwoMinMenuFlow::kSelectionScreen);
    if (!selection) return;
    PaloPowerUpSelectionScrollView* list = selection->GetScrollView();
    if (PaloPowerUpSelectionPowerUpElement* entry = list ? list->FindPowerUpElement(TwoMinMenuFlow::kTaughtPowerUp) : nullptr) {
        entry->setEnabled(false);
    }
    ShowTabArrow(true);
    PaloPowerUpSelectionPlayConsole* console = selection->GetPlayConsole();
    if (!console) return MissingPart(TutorialFlowSupport::kSelectionSceneFile, "ProjectNode_PlayConsole");
    if (auto* slot = dynamic_cast<palo2d::ui::Widget*>(console->GetSlotHolder(0))) {
        slot->setEnabled(false);
        Lift(slot, false);
    }
    palo2d::ui::Button* play = console->GetPlayButton();
    if (!play) return MissingPart(PaloPowerUpSelectionPlayConsole::kSceneFile, "Button_Play");
    if (FTUEFBuddyView* mascot = Mascot()) mascot->FinishAllSteps();
    GlideBeside(play);
    TapEnds();
    Lift(play, false);
}

} // namespace

TwoMinMenuFlow::TwoMinMenuFlow() {
    // Back on the menu after its pointer was followed (the selection left before the game): the
    // menu stays the player's, and the selection's rule brings the rest back there.
    AddScript(kMenuScreen, kNone, kGame, [] {
        if (IsUnlocked(kUnlockMenuPlayFollowed)) EndRunningFlow();
    });
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScript(kMenuScreen, kNone, kGame, [] { StartTutorial(); });
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettleDelay, [] { PointAtMenuPlay(); });
    AddScript(kSelectionScreen, kNone, kGame, [] {
        if (!(KillSwitches::AnyFtueFlagSet() && KillSwitches::IsFtueFlagSet(kSwitchNoPlayReport))) Report(kStepPlayPressed, 0);
    });
    AddScriptSetTouch(kSelectionScreen, false);
    AddScriptWithDelay(kSelectionScreen, kMsgPowerUpListIn, kGame, kSettleDelay, [] { ShowSelectText(); });
    AddScriptWithDelay(kSelectionScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] { PointAtEntry(); });
    AddScript(kSelectionScreen, kMsgPowerUpSelected, kGame, [] { PointAtSelectionPlay(); });
    AddScript(kSelectionScreen, kNone, kGame, [] { Report(kStepSelectionDone, 0); });
    AddScriptSetTouch(kGameScreen, true);
    AddScriptSuppressPopups(kGameScreen, false);
}

void TwoMinMenuFlow::OnLeftByTheBackKey() {
    ShowTabArrow(true);
    AddUnlock(kUnlockMenuPlayFollowed);
    AddUnlock(kUnlockLeftByTheBackKey);
}

} // namespace Zazi::RivoriApp::Scripting
