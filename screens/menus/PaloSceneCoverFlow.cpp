/*
 * Runs the main menu from show to hide, driven mainly by numbered messages. AttachToScene does the
 * once-per-show checks and subscribes, and OnViewShown expands the console. Animations are
 * requested by message or directly, run one at a time through PlayAnimation, and chain their
 * follow-ups in OnAnimationFinished. Leaving is a handshake: BeginHide asks the console to
 * collapse, and FinishTransition tells the owning view when the answer arrives or the wait ends.
 * Update measures that wait, so the menu has to stay registered for ticks until it is hidden.
 */
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneMiniMenu.h"

#include "app/KillSwitches.h"
#include "game/core/GameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/GoldRushRules.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/menus/PaloLayerEnergyButton.h"
#include "screens/menus/PaloLayerEnergyHUD.h"
#include "screens/menus/PaloLayerFoldoutHUDView.h"
#include "screens/menus/PaloLayerPlayIcon.h"
#include "services/store/GlobalRewardsManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdint>
#include <new>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneCoverFlow);

namespace {

namespace Menu = MenuScreenSupport;

// AttachToScene subscribes to these and OnViewHidden drops them, so an id added here gets both,
// but still needs its case in HandleMessage. The collapse answer is left out because it is heard
// only between BeginHide and FinishTransition.
constexpr unsigned int kCoverFlowShowMessages[] = {PaloSceneCoverFlow::kMsgPlayAnimation, PaloSceneCoverFlow::kMsgProfileReplaced,
                                                   PaloSceneCoverFlow::kMsgLeaderboardSlideOut, PaloSceneCoverFlow::kMsgLeaderboardSlideIn,
                                                   PaloSceneCoverFlow::kMsgRefundGranted};

// The command travels as a number inside the pointer, so a receiver must cast it back and never
// dereference it.
void CoverFlowSendConsole(intptr_t payload) { Menu::Send(PaloSceneCoverFlow::kMsgConsole, reinterpret_cast<void*>(payload)); }

} // namespace

// True only when the readers of the menu and of the five part classes named here are all
// registered.
bool PaloSceneCoverFlow::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneCoverFlow.className.empty() && PaloLayerCoverFlowCenterConsole::IsRegistered() &&
           PaloLayerFoldoutHUDView::IsRegistered() && PaloLayerEnergyButton::IsRegistered() &&
           PaloLayerEnergyHUD::IsReaderRegistered() && PaloLayerPlayIcon::IsRegistered();
}

// Returns null when allocation or init fails. The widget comes back autoreleased, so a caller must
// add it to a parent or retain it to keep it.
PaloSceneCoverFlow* PaloSceneCoverFlow::create() {
    auto* widget = new (std::nothrow) PaloSceneCoverFlow();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloSceneCoverFlow::PaloSceneCoverFlow() = default;

// Covers a menu destroyed without OnViewHidden, which would otherwise leave its message
// subscriptions and its tick registration pointing at a dead object.
PaloSceneCoverFlow::~PaloSceneCoverFlow() {
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    if (GameTimeControlled::IsRegistered()) Unregister();
}

palo2d::ui::Widget::TouchCallback PaloSceneCoverFlow::findTouchCallback(const kelvstl::string& name) {
    // Only the name OnTouch is bound; any other gets an empty callback. The lambda holds a plain
    // this, so it must not be called after the menu is gone.
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

// ---- Life cycle ----------------------------------------------------------------------------------

namespace {
// Kept outside the class instance, so it can be armed before a menu exists and stays disarmed for
// later menus.
bool gCoverFlowFirstMenuMilestoneArmed = false;
} // namespace

void PaloSceneCoverFlow::ArmFirstMenuMilestone(bool armed) { gCoverFlowFirstMenuMilestoneArmed = armed; }

bool PaloSceneCoverFlow::IsFirstMenuMilestoneArmed() { return gCoverFlowFirstMenuMilestoneArmed; }

void PaloSceneCoverFlow::LoadMembers() {
    mGoldRushButton = dynamic_cast<palo2d::ui::Button*>(getChildByName("Button_GoldRush"));
    mConsole = dynamic_cast<PaloLayerCoverFlowCenterConsole*>(getChildByName("ProjectNode_CenterConsole"));
    // The badge is created even when the button was not found; Bind then receives null.
    mGoldRush = std::make_unique<GoldRushGamesBadge>();
    mGoldRush->Bind(mGoldRushButton);
}

void PaloSceneCoverFlow::AttachToScene() {
    if (CrashReporterWrapper::HasInstance()) CrashReporterWrapper::GetInstance()->SetCustomKey("game", "");
    // A game's end holds the shown wallet for the screens after it; a game that shows none (the
    // first one) comes straight here. The menu shows what the player holds, and its header is
    // told, whichever of them attached first.
    PlayerWalletCounters* counters = PlayerWalletCounters::GetInstance();
    if (!counters->IsLive()) {
        counters->SetLive(true);
        counters->Refresh();
        Menu::Send(PaloLayerUnifiedHeader::kMsgProfileRefreshed);
    }
    CheckFirstVisitWhatsNew();
    CheckWhatsNewVersion();
    UserProfile* profile = UserProfile::GetInstance();
    if (RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr) session->EndGameMode();
    // Back in the menus no tournament or ruled game goes on: the next game sets its own.
    if (StatsManager::HasInstance()) {
        StatsManager::GetInstance()->LeaveTournament();
        StatsManager::GetInstance()->ClearSessionTournament();
    }
    // The subscriptions come before the refund request sent further down, so a grant announced in
    // direct reply to it reaches HandleMessage and refreshes the menu.
    for (unsigned int id : kCoverFlowShowMessages) Menu::Subscribe(this, {id});
    RefreshMenu();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgViralPopupPoint, new Messaging::MessageBasicRC<1>(kViralPopupMenuPoint));
    }
    // The level comes from a different setting while any tutorial flag is set. A missing value
    // counts as 0; with a value of 10, level 9 gets no offer and level 10 may get one.
    mCloudSyncMinLevel = KillSwitches::AnyFtueFlagSet() ? Menu::ReadInt(u"Tutorial.FTUE_3_5.MinLevelToShowFirstTimeCloudSyncPopup", 0)
                                                        : Menu::ReadInt(u"ViralPopupCoefficients.MinLevelToShowFirstTimeCloudSyncPopup", 0);
    mCollapseAfterPopIn = false;
    mWaitingForCollapse = false;
    if (Menu::PlayerLevel() >= mCloudSyncMinLevel) {
        // Starts as true so that a failed read counts as seen and sends no offer; only a stored
        // false does.
        bool seen = true;
        if (Menu::TryReadBool(u"DeviceSettings.HasFirstTimeCloudSaveBeenSeen", seen) && !seen) Menu::Send(kMsgCloudSyncOffer);
    }
    Menu::Send(kMsgApplyRefund);
    if (IsFirstMenuMilestoneArmed() && RivoriTelemetryCoordinator::HasInstance()) {
        // Disarmed before logging, so the milestone is logged once per arming. Without a telemetry
        // coordinator it stays armed for a later show.
        ArmFirstMenuMilestone(false);
        RivoriTelemetryCoordinator::GetInstance()->LogStartupMilestone(kMilestoneFirstMenu);
    }
    if (profile) profile->UpdateRetentionProgression();
    if (!GameTimeControlled::IsRegistered()) Register();
}

void PaloSceneCoverFlow::OnViewShown() {
    CoverFlowSendConsole(PaloLayerCoverFlowCenterConsole::kExpand);
    // Back from a screen of the side menu: the side menu it was opened from, not the menu alone.
    if (PaloSceneMiniMenu::TakeReturn()) PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneMiniMenu::kViewName, nullptr);
}

// The flag, the counter and the subscription are set before the console is told, since an answer
// given during the send would be ignored if the menu were not yet waiting. The flag is tested
// again afterwards for the same reason: such an answer has already finished the transition.
void PaloSceneCoverFlow::BeginHide() {
    mWaitingForCollapse = true;
    mCollapseWaitMs = 0;
    Menu::Subscribe(this, {kMsgConsoleCollapsed});
    CoverFlowSendConsole(PaloLayerCoverFlowCenterConsole::kCollapse);
    // Without a console nothing will answer.
    if (mWaitingForCollapse && !mConsole) FinishTransition();
}

// The collapse answer, the time limit and the missing console all end here. Clearing the flag
// first means that whichever comes first reports to the owner and the later ones do nothing.
void PaloSceneCoverFlow::FinishTransition() {
    if (!mWaitingForCollapse) return;
    mWaitingForCollapse = false;
    Menu::Unsubscribe(this, kMsgConsoleCollapsed);
    if (GetOwner()) GetOwner()->NotifyInstanceDone(this);
}

void PaloSceneCoverFlow::OnViewHidden() {
    for (unsigned int id : kCoverFlowShowMessages) Menu::Unsubscribe(this, id);
    Menu::Unsubscribe(this, kMsgConsoleCollapsed);
    // A menu hidden before the handshake ended must not go on waiting, or a later tick could
    // report a transition that is over.
    mWaitingForCollapse = false;
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloSceneCoverFlow::OnViewUnload() {
    mGoldRushButton = nullptr;
    mGoldRush.reset();
    mConsole = nullptr;
}

void PaloSceneCoverFlow::Update(int64_t nowMs, int32_t tickMs) {
    IFTUEScripter::Update(nowMs, tickMs);
    if (!mWaitingForCollapse) return;
    // Adds up tick lengths rather than comparing clock times. With ticks of 16 ms the sum reaches
    // 2000 on the 125th tick, and the menu then leaves without the console's answer.
    mCollapseWaitMs += tickMs;
    if (mCollapseWaitMs >= kCollapseTimeLimitMs) FinishTransition();
}

void PaloSceneCoverFlow::RefreshMenu() {
    if (mConsole) mConsole->Refresh();
    if (mGoldRush) mGoldRush->Refresh();
}

// ---- What's new ----------------------------------------------------------------------------------

void PaloSceneCoverFlow::CheckFirstVisitWhatsNew() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (player && !player->IsUnlocked(kUnlockFirstVisitChecked) && player->IsUnlocked(kUnlockWelcomeDone) &&
        player->GetLifetimeGameCount() == 0 && KillSwitches::IsFtueFlagSet(kFtueBitFirstVisitWhatsNew)) {
        PaloSceneManager::GetInstance()->ShowViewByName("Popup_WhatsNew", 1);
    }
    // Marked whatever the outcome, so a player who misses one of the conditions on this visit is
    // not offered this popup on a later one.
    Menu::AddUnlock(kUnlockFirstVisitChecked);
}

void PaloSceneCoverFlow::CheckWhatsNewVersion() {
    if (!Menu::ReadBool(u"Killswitches.EnableWhatsNew", false) || !Menu::IsUnlocked(kUnlockWhatsNewCheck)) return;
    const kelvstl::string seen = Menu::ReadString(u"DeviceSettings.WhatsNewVersion");
    const kelvstl::string current = Menu::ReadString(u"WhatsNew.Version");
    // Any difference between the versions counts, not just a higher number. Without pages the
    // function returns before storing the version, so the popup can still appear once pages exist.
    if (seen == current || Menu::ArraySize("WhatsNew.Pages") <= 0) return;
    Menu::WriteString(u"DeviceSettings.WhatsNewVersion", current);
    PaloSceneManager::GetInstance()->ShowViewByName("Popup_WhatsNew", 2);
}

// ---- Animations ----------------------------------------------------------------------------------

bool PaloSceneCoverFlow::IsAnimating() const {
    palostudio::timeline::ActionTimeline* timeline = GetOwner() ? GetOwner()->GetTimeline() : nullptr;
    // The console counts too, so a menu animation requested while the console expands or collapses
    // is dropped by PlayAnimation.
    return (timeline && timeline->isPlaying()) || (mConsole && mConsole->IsAnimating());
}

bool PaloSceneCoverFlow::OnBackPressed() {
    // An opened panel takes the key first and folds.
    for (const char* name : {kDailyChallengePanel, kLeaderboardPanel}) {
        auto* panel = dynamic_cast<IPaloViewLifeCycle*>(getChildByName(name));
        // The daily challenge is asked before the leaderboard, and the first panel that takes the
        // key ends the search. False means that neither did.
        if (panel && panel->OnBackPressed()) return true;
    }
    return false;
}

bool PaloSceneCoverFlow::IsDailyChallengeActive() const {
    palo2d::Node* panel = getChildByName(kDailyChallengePanel);
    palo2d::Node* notActive = panel ? panel->getChildByName(kPanelNotActive) : nullptr;
    // The state is read from what the scene shows, not from a stored flag: a visible not-active
    // child means inactive, while a hidden or absent one means active.
    return !notActive || !notActive->isVisible();
}

void PaloSceneCoverFlow::PlayAnimation(const kelvstl::string& name) {
    palostudio::timeline::ActionTimeline* timeline = GetOwner() ? GetOwner()->GetTimeline() : nullptr;
    if (!timeline || IsAnimating() || !Menu::HasAnimation(timeline, name)) return;
    palo2d::Node* root = GetOwner()->GetNode();
    if (!Menu::PlayOn(root ? root : this, timeline, name, 0)) return;
    // Both callbacks are set only once the animation has been accepted, so a dropped request
    // leaves those of the earlier animation in place.
    timeline->setAnimationStartedCallback([this, name](kelvstl::string) {
        PaloSceneCoverFlow* self = this;
        const kelvstl::string started = name;
        self->OnAnimationStarted(started);
    });
    timeline->setAnimationFinishedCallback([this, name, timeline](kelvstl::string) {
        // A follow-up may play the next animation, replacing this very callback: what it needs
        // is copied out first.
        PaloSceneCoverFlow* self = this;
        const kelvstl::string finished = name;
        // Cleared before the follow-up runs; clearing it afterwards would wipe the callback of an
        // animation that the follow-up had just started.
        timeline->setAnimationFinishedCallback({});
        self->OnAnimationFinished(finished);
    });
}

void PaloSceneCoverFlow::OnAnimationStarted(const kelvstl::string& name) {
    if (name == kAnimPopIn) Menu::Send(kMsgPopInStarted);
}

void PaloSceneCoverFlow::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimPopIn) {
        if (!IsDailyChallengeActive()) {
            // Pop-in on an inactive challenge takes two steps: this flag is set, the
            // active-to-inactive animation is requested by message, and its end expands the
            // console. With an active challenge the console expands at once.
            mCollapseAfterPopIn = true;
            Menu::Send(kMsgPlayAnimation, const_cast<char*>(kAnimActiveToInActive));
        } else {
            CoverFlowSendConsole(PaloLayerCoverFlowCenterConsole::kExpand);
        }
    } else if (name == kAnimPopOut) {
        Menu::Send(kMsgPoppedOut);
    } else if (name == kAnimInActiveToActive) {
        if (auto* panel = dynamic_cast<palo2d::ui::Widget*>(getChildByName(kDailyChallengePanel))) panel->setEnabled(true);
        Menu::Post(kMsgDailyChallengeActive);
    } else if (name == kAnimActiveToInActive && mCollapseAfterPopIn) {
        mCollapseAfterPopIn = false;
        CoverFlowSendConsole(PaloLayerCoverFlowCenterConsole::kExpand);
    }
}

// ---- Input and messages --------------------------------------------------------------------------

void PaloSceneCoverFlow::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // Blocks only the game start; the tap sound below is played for any button, even while the
    // menu is busy.
    const bool busy = IsAnimating() || scenes->IsTransitionBusy() || scenes->GetStateSwitchPhase() != 0;
    if (sender == mGoldRushButton && !busy) GoldRushRules::StartGame();
    if (dynamic_cast<palo2d::ui::Button*>(sender)) Menu::Send(PaloScreenWidgetBase::kMsgPlaySound, const_cast<char*>(PaloScreenWidgetBase::kTapSound));
}

palo2d::ui::Button* PaloSceneCoverFlow::GetPlayButton() const { return mConsole ? mConsole->GetPlayButton() : nullptr; }

bool PaloSceneCoverFlow::HandleMessage(unsigned int id, void* data) {
    IFTUEScripter::HandleMessage(id, data);
    switch (id) {
    case kMsgProfileReplaced:
    case kMsgRefundGranted: RefreshMenu(); break;
    case kMsgPlayAnimation:
        // The payload must be a null-terminated animation name; a message without one is ignored.
        if (data) PlayAnimation(static_cast<const char*>(data));
        break;
    // The slide has one version for an active daily challenge and one for an inactive one, chosen
    // by what the panel shows at this moment.
    case kMsgLeaderboardSlideOut: PlayAnimation(IsDailyChallengeActive() ? kAnimLeaderboardOut : kAnimLeaderboardOutNotActive); break;
    case kMsgLeaderboardSlideIn: PlayAnimation(IsDailyChallengeActive() ? kAnimLeaderboardIn : kAnimLeaderboardInNotActive); break;
    case kMsgConsoleCollapsed:
        // An answer that comes after the time limit finds the flag cleared and is dropped.
        if (!mWaitingForCollapse) break;
        // Started before the owner is told, and not waited for: FinishTransition follows at once,
        // whether or not the animation could play.
        if (IsDailyChallengeActive()) PlayAnimation(kAnimActiveToInActive);
        FinishTransition();
        break;
    default: break;
    }
    return true;
}

void PaloSceneCoverFlow::OnPopupClosed(const kelvstl::string& popupName) {
    if (popupName != PaloSceneGenericRewardsPopup::kViewName || !GlobalRewardsManager::HasInstance()) return;
    // Closing the rewards popup without a claim leaves the reward's state as it is.
    if (GlobalRewardsManager::GetInstance()->IsClaimed()) GlobalRewardsManager::GetInstance()->RefreshState();
}

} // namespace Zazi::RivoriApp
