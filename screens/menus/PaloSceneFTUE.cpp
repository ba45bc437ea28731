/*
 * Runs the tutorial layer's scrim, which stops the game or the engine until the player taps.
 * ShowScrim raises it, sends the pause message and records in mEnginePause who was paused;
 * ContinueAsTapped reads that flag to send the matching resume. SuspendScrim and RestoreScrim hide
 * the scrim for a while and bring it back without sending any message. FTUEScrimPrompt gives the
 * key controller the same way on, by looking up the visible overlay at each call.
 */
#include "screens/menus/PaloSceneFTUE.h"

#include "game/core/EngineMessages.h"
#include "palo/widgets/Layout.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUETapHereView.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneFTUE);

bool PaloSceneFTUE::IsRegistered() {
    // Its nested parts' classes come with it.
    return !sPaloScreenReaderEntry_PaloSceneFTUE.className.empty() && FTUEFBuddyView::IsRegistered() &&
           FTUEPopupView::IsRegistered() && FTUEMenuController::IsRegistered() && FTUETapHereView::IsRegistered();
}

void PaloSceneFTUE::LoadMembers() {
    mSavedScrimVisible = false;
    mBuddy = FindMember<FTUEFBuddyView>("ProjectNode_FBuddy");
    mPopup = FindMember<FTUEPopupView>("ProjectNode_Popup");
    mMenuController = FindMember<FTUEMenuController>("ProjectNode_MenuController");
    mTopLeftPlacement = getChildByName("Placement_FTUE_TopLeft");
    mCenterPlacement = getChildByName("Placement_FTUE_CenterCenter");
    mScrim = getChildByName("ProjectNode_IngameScrim");
    // A missing scrim or panel leaves this null; without the panel no tap listener is set.
    mScrimPanel = mScrim ? dynamic_cast<palo2d::ui::Layout*>(mScrim->getChildByName("Panel_Scrim")) : nullptr;
    if (mScrimPanel) {
        mScrimPanel->addTouchEventListener([this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
            OnScrimTouched(sender, type);
        });
    }
    mLaserIcon = mScrim ? mScrim->getChildByName("PowerUpLaser_Icon") : nullptr;
    // The buddy is looked up above, as the controller needs it here; it may be null.
    if (mMenuController) mMenuController->SetMascot(mBuddy);
    mScrimSuspended = false;
    mEnginePause = false;
}

void PaloSceneFTUE::ShowScrim(bool clear, int enginePause) {
    // A clear scrim has opacity 0 but is still made visible below, so IsWaitingForTap holds for it
    // too.
    if (mScrimPanel) mScrimPanel->setBackGroundColorOpacity(clear ? 0 : kDimmedOpacity);
    if (mScrim) mScrim->setVisible(true);
    // A value other than 1 pauses the game-play state, provided that a message server exists.
    if (enginePause == 1) {
        RivoriCore::EngineMessaging::Send(kEngineMsgTutorialPause);
    } else if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMsgPauseForTutorial);
    }
    // ContinueAsTapped must resume the same side that was paused here.
    mEnginePause = enginePause == 1;
}

void PaloSceneFTUE::SuspendScrim() {
    // Read before the scrim is hidden, or the saved state would be false every time. For the same
    // reason, call RestoreScrim before suspending again.
    mSavedScrimVisible = mScrim && mScrim->isVisible();
    if (mScrim) mScrim->setVisible(false);
    mScrimSuspended = true;
}

void PaloSceneFTUE::RestoreScrim() {
    if (mScrim) mScrim->setVisible(mSavedScrimVisible);
    mScrimSuspended = false;
}

void PaloSceneFTUE::ApplyToMenuController(palo2d::ui::Widget* widget, bool replace) {
    if (mMenuController) mMenuController->CloneAndAdopt(widget, replace);
}

void PaloSceneFTUE::SetMenuControllerFlag(bool buddyLeaves) {
    if (mMenuController) mMenuController->SetDismissMascotOnTap(buddyLeaves);
}

void PaloSceneFTUE::OnScrimTouched(palo2d::Ref*, palo2d::ui::Widget::TouchEventType type) {
    // Acts on the release over the panel; the other touch phases are ignored.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED) ContinueAsTapped();
}

bool PaloSceneFTUE::IsWaitingForTap() const { return mScrim && mScrim->isVisible() && !mScrimSuspended; }

void PaloSceneFTUE::ContinueAsTapped() {
    // Hidden before the resume is sent, so that code run by the message already finds
    // IsWaitingForTap false.
    if (mScrim) mScrim->setVisible(false);
    // The resume messages carry a pointer to a true flag, read while the send runs.
    bool resume = true;
    if (mEnginePause) {
        RivoriCore::EngineMessaging::Send(kEngineMsgTutorialResume, &resume);
    } else if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMsgResumeFromTutorial, &resume);
    }
}

bool PaloSceneFTUE::onTouchBegan(palo2d::Touch* touch, palo2d::Event* event) {
    // The base class still handles the touch, but its answer is dropped: this layer claims the
    // touch in any case.
    palo2d::ui::Widget::onTouchBegan(touch, event);
    if (Scripting::IFTUEScripter* scripter = Scripting::FTUEManager::Get().GetActiveScripter()) scripter->ClearDelay();
    return true;
}

PaloSceneFTUE* FTUEScrimPrompt::ShownOverlay() {
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    // A hidden or closed view gives null, and so does a view whose node is of another class.
    PaloView* view = scenes && scenes->IsViewVisible(PaloSceneFTUE::kViewName) ? scenes->FindView(PaloSceneFTUE::kViewName) : nullptr;
    return view ? dynamic_cast<PaloSceneFTUE*>(view->GetNode()) : nullptr;
}

bool FTUEScrimPrompt::IsWaiting() {
    PaloSceneFTUE* overlay = ShownOverlay();
    return overlay && overlay->IsWaitingForTap();
}

void FTUEScrimPrompt::Continue() {
    // Checks again rather than relying on an earlier IsWaiting, so that no resume is sent when
    // nothing is waiting.
    if (PaloSceneFTUE* overlay = ShownOverlay(); overlay && overlay->IsWaitingForTap()) overlay->ContinueAsTapped();
}

} // namespace Zazi::RivoriApp
