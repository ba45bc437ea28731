/*
 * Decides how the power-up selection opens and leaves the choosing itself to a play console and a
 * scroll view found in the scene. Attaching sends the entrance animation for the game mode, may
 * offer the weekly popup, refreshes the list and subscribes to the back message. Showing the view
 * then prepares the console and gives console and list a matching mode and tab. The back message
 * later returns the console from finishers to power-ups.
 */
#include "screens/powerups/PaloScenePowerUpSelection.h"

#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/powerups/PaloPowerUpSelectionScrollView.h"
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/FinisherManager.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <new>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePowerUpSelection);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;

namespace {

constexpr int32_t kModeTournaments = 1;
constexpr int32_t kModeBattles = 3;

} // namespace

// The scene's readers come with it: the list, its elements and the info popup it opens.
bool PaloScenePowerUpSelection::IsRegistered() {
    // One missing reader makes the whole scene count as not registered.
    return !sPaloScreenReaderEntry_PaloScenePowerUpSelection.className.empty() && PaloPowerUpSelectionScrollView::IsRegistered() &&
           PaloPowerUpSelectionPowerUpElement::IsRegistered() && PaloPowerUpSelectionFinisherElement::IsRegistered() &&
           PaloScenePowerUpInfoPopUp::IsRegistered();
}

// The result is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent. A failed init deletes the widget and gives null.
PaloScenePowerUpSelection* PaloScenePowerUpSelection::create() {
    auto* widget = new (std::nothrow) PaloScenePowerUpSelection();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloScenePowerUpSelection::~PaloScenePowerUpSelection() {
    // Covers a screen destroyed without OnViewHidden, which would leave its subscription pointing
    // at a dead object.
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    if (GameTimeControlled::IsRegistered()) Unregister();
}

palo2d::ui::Widget::TouchCallback PaloScenePowerUpSelection::findTouchCallback(const kelvstl::string& name) {
    // Only the callback name "OnTouch" is known; other names get an empty callback. The lambda
    // holds a plain this, so it must not be called after the screen is gone.
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

// Every action of the screen's buttons lives in the console and the list: the screen only plays
// the tap.
void PaloScenePowerUpSelection::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The cast also turns away a null sender and widgets that are not buttons.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && dynamic_cast<palo2d::ui::Button*>(sender)) {
        Parts::PlaySound(PaloScreenWidgetBase::kTapSound);
    }
}

void PaloScenePowerUpSelection::LoadMembers() {
    mPlayConsole = Parts::FindPart<PaloPowerUpSelectionPlayConsole>(this, "ProjectNode_PlayConsole");
    mScrollView = Parts::FindPart<PaloPowerUpSelectionScrollView>(this, "ProjectNode_PowerUpSelectionScrollView");
}

const char* PaloScenePowerUpSelection::EntranceAnimation() {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // No session gives -1, which matches no mode and ends in the single-player animation.
    const int32_t mode = session ? session->GetGameMode() : -1;
    if (mode == kModeTournaments) return StatsManager::GetInstance()->IsRetroEvent() ? "animation_Retro_In" : "animation_Tournaments_In";
    if (mode == kModeBattles) return "animation_Battles_In";
    return "animation_SinglePlayer";
}

void PaloScenePowerUpSelection::AttachToScene() {
    // The animation names are string literals, so the pointer sent here stays valid however long a
    // receiver keeps it.
    Parts::Send(PaloView::kMsgBgTransition, reinterpret_cast<intptr_t>(EntranceAnimation()));
    ShowPowerUpOfTheWeekIfNew();
    if (mScrollView) mScrollView->RefreshElements();
    MenuScreenSupport::Subscribe(this, {Msg::kBackToPowerUps});
}

void PaloScenePowerUpSelection::ShowPowerUpOfTheWeekIfNew() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // A player who has not unlocked the weekly power-up is not offered it, even when its id has
    // changed.
    if (!player || !player->IsUnlocked(NetworkUserProfile::kUnlockWeeklyPowerUp)) return;
    // The popup stores the new id itself; until it does, each show offers it again.
    if (player->HasWeeklyPowerUpChanged()) PaloSceneManager::GetInstance()->ShowViewByName(kWeeklyPopupView, nullptr);
}

void PaloScenePowerUpSelection::OnViewShown() {
    // Without the console the list's tab is not set either, so the two cannot drift apart.
    if (!mPlayConsole) return;
    mPlayConsole->PrepareSelection();
    // Both the manager's check and the player's stored unlock are needed before finishers open.
    const bool finishersOpen = FinisherManager::GetInstance()->IsFinisherSelectionUnlocked() &&
                               MenuScreenSupport::IsUnlocked(SuggestedComboJsonHelper::kUnlockFinisherSelection);
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    const bool helpersLocked = session && session->ArePowerUpsForcedOff();
    // The console's mode and the list's tab always agree.
    int32_t mode = PaloPowerUpSelectionPlayConsole::kModeFinisherLocked;
    int32_t tab = PaloPowerUpSelectionScrollView::kTabPowerUpsFinishersLocked;
    // Forced-off power-ups matter only once finishers are open: the screen then starts on
    // finishers. With finishers closed the locked defaults stay, forced off or not.
    if (finishersOpen && helpersLocked) {
        mode = PaloPowerUpSelectionPlayConsole::kModeFinisherSelection;
        tab = PaloPowerUpSelectionScrollView::kTabFinishers;
    } else if (finishersOpen) {
        mode = PaloPowerUpSelectionPlayConsole::kModePowerUpSelection;
        tab = PaloPowerUpSelectionScrollView::kTabPowerUps;
    }
    mPlayConsole->SetModeAndRefresh(mode);
    if (mScrollView) mScrollView->ShowTab(tab);
}

// Ends the subscription made in AttachToScene.
void PaloScenePowerUpSelection::OnViewHidden() { MenuScreenSupport::Unsubscribe(this, Msg::kBackToPowerUps); }

void PaloScenePowerUpSelection::OnViewUnload() {
    // Later calls test these pointers, so a message or popup close after the unload does nothing
    // to the old widgets.
    mPlayConsole = nullptr;
    mScrollView = nullptr;
}

void PaloScenePowerUpSelection::OnPopupClosed(const kelvstl::string& popupName) {
    // Only the unlock popup leads to a refresh of the list; closing others leaves it as it is.
    if (popupName == kUnlockPopupView && mScrollView) mScrollView->RefreshElements();
}

bool PaloScenePowerUpSelection::HandleMessage(unsigned int id, void* data) {
    // The tutorial base gets each message first, and its result is not used.
    IFTUEScripter::HandleMessage(id, data);
    // Acts only from finisher selection, so the message cannot lift a console out of its
    // finisher-locked mode.
    if (id == Msg::kBackToPowerUps && mPlayConsole && mPlayConsole->GetMode() == PaloPowerUpSelectionPlayConsole::kModeFinisherSelection) {
        mPlayConsole->SetModeAndRefresh(PaloPowerUpSelectionPlayConsole::kModePowerUpSelection);
    }
    return true;
}

} // namespace Zazi::RivoriApp
