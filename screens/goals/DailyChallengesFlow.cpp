/*
 * Leads the player through the menu's daily-challenge panel in queued steps: wait for the panel,
 * introduce it, point at its first star, then at the play button. The constructor only queues the
 * steps, whose callbacks run later and find the panel again through FlowPanel. A watch started
 * ahead of the wait hands the menu back through ReleaseMenu when the panel takes too long to
 * report ready. Once kUnlockTutorialSeen is recorded, ShouldStart refuses another run.
 */
#include "screens/goals/DailyChallengesFlow.h"

#include "app/KillSwitches.h"
#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

constexpr int32_t kTelemetryStepPanel = 12;
constexpr int32_t kTelemetryStepEnd = 13;
constexpr int32_t kTelemetryActionIntro = 0;
constexpr int32_t kTelemetryActionGame = 6;
constexpr int32_t kTelemetryActionCollapsed = 8;
constexpr float kMascotLeaveDelay = 2.0f;

// Null when the menu is not open, or when its child of that name is missing or of another class.
// The panel is looked up at each use, so no pointer to it is kept from one step to the next.
PaloLayerDailyChallengeView* FlowPanel() {
    palo2d::Node* menu = FTUESteps::OpenViewNode(DailyChallengesFlow::kMenuScreen);
    return menu ? dynamic_cast<PaloLayerDailyChallengeView*>(menu->getChildByName(PaloLayerDailyChallengeView::kNodeName)) : nullptr;
}

} // namespace

// The order of the calls is the order of the script. Touch and popups are held back first and
// given back by later steps, so a step added between them runs with the menu still held. The
// callbacks that capture this need the flow to outlive them.
DailyChallengesFlow::DailyChallengesFlow() {
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScript(kMenuScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [this] {
        FTUESteps::AddUnlock(kUnlockProgressB);
        FTUESteps::AddUnlock(kUnlockProgressA);
        // Started just before the step that waits for kMsgPanelReady, so the time limit covers
        // that wait; IntroducePanel stops it.
        mReadyWatch.Start();
    });
    AddScriptWithDelay(kMenuScreen, kMsgPanelReady, MenuFTUEScript::kGameServer, 0.5f, [this] { IntroducePanel(); });
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScriptWithDelay(kMenuScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, MenuFTUEScript::kUntilTouched,
                       [this] { PointAtFirstStar(); });
    AddScript(kMenuScreen, kMsgPoppedOut, MenuFTUEScript::kGameServer, [this] { PointAtPlayButton(); });
    // From here touches on the overlay also reach what lies beneath it, so the button just pointed
    // at can be pressed.
    AddScript(kMenuScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [] {
        if (palo2d::ui::Widget* overlay = FTUESteps::Overlay()) overlay->setSwallowTouches(false);
    });
    AddScriptWithDelay(kMenuScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, kMascotLeaveDelay, [] {
        if (FTUEMenuController* controller = FTUESteps::MenuController()) controller->Dismiss(true);
    });
    AddScriptSetTouch(kMenuScreen, true);
    // The flow can now end in two ways: at the game screen, or, when the panel starts to collapse,
    // at the menu, where the last step replaces this choice.
    AddScript(kMenuScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [this] { SetFinalScreen(kGameScreen); });
    AddScript(kGameScreen, MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, [this] {
        FTUESteps::Report(kTelemetryStepEnd, kTelemetryActionGame);
        SetFinalScreen(kGameScreen);
    });
    AddScript(kMenuScreen, kMsgPopInStarted, MenuFTUEScript::kGameServer, [this] {
        FTUESteps::Report(kTelemetryStepEnd, kTelemetryActionCollapsed);
        SetFinalScreen(kMenuScreen);
    });
    // The flow's end depends on the player's road: none until a step names it.
    SetFinalScreen(kelvstl::string());
}

DailyChallengesFlow::~DailyChallengesFlow() { mReadyWatch.Stop(); }

bool DailyChallengesFlow::ShouldStart() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (!player || !player->IsUnlocked(kUnlockProgressA) || !player->IsUnlocked(kUnlockDailyChallenges) ||
        player->IsUnlocked(kUnlockTutorialSeen)) {
        return false;
    }
    // With no such flag set the level does not matter, and the three unlock checks above decide
    // alone.
    if (!KillSwitches::AnyFtueFlagSet()) return true;
    int32_t level = 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // Zero is set again on failure, so the comparison does not depend on what a failed read left
    // behind. With a setting of 3, a level index of 2 is refused and 3 is accepted.
    if (!store || !store->ReadField(u"Tutorial.FTUE_3_5.LevelToUnlockDC", INT32_MIN, INT32_MAX, level)) level = 0;
    return player->GetLevelIndex() >= level;
}

void DailyChallengesFlow::OnLeftByTheBackKey() {
    // Leaving this way counts as having seen the tutorial, so ShouldStart turns it down from now
    // on.
    FTUESteps::AddUnlock(kUnlockTutorialSeen);
    // The introduction held the panel still; the player finds it alone now.
    if (PaloLayerDailyChallengeView* panel = FlowPanel()) panel->setEnabled(true);
}

void DailyChallengesFlow::IntroducePanel() {
    mReadyWatch.Stop();
    PaloLayerDailyChallengeView* panel = FlowPanel();
    if (!panel) return;
    FTUESteps::Report(kTelemetryStepPanel, kTelemetryActionIntro);
    // The panel stays disabled until PointAtFirstStar, the back key's handler being the other
    // place that enables it.
    panel->setEnabled(false);
    if (FTUEFBuddyView* mascot = FTUESteps::Mascot()) mascot->ShowAt("FBuddy_Idle", GetPopupAnchorX(), GetPopupAnchorY(), 0.0f);
    FTUEMenuController* controller = FTUESteps::MenuController();
    if (controller) controller->CloneAndAdopt(panel, true);
    if (FTUEPopupView* popup = FTUESteps::Popup()) popup->ShowAtHome(kUnlockText, -1.0f, {});
    // Holds only while the introduction is up; PointAtFirstStar sets it back to false.
    if (controller) controller->SetScrimPassThrough(true);
}

void DailyChallengesFlow::PointAtFirstStar() {
    if (!FTUESteps::Overlay()) return;
    FTUEMenuController* controller = FTUESteps::MenuController();
    if (controller) controller->SetScrimPassThrough(false);
    if (FTUEPopupView* popup = FTUESteps::Popup()) popup->Dismiss();
    PaloLayerDailyChallengeView* panel = FlowPanel();
    if (!panel) return;
    // Enabled before the star is looked for, so a panel without a first star can still be used.
    panel->setEnabled(true);
    PaloLayerDailyChallengeStar* star = panel->GetStar(0);
    if (!star) return;
    // A star is a nested scene file of no size of its own: its pictures give the place to aim at.
    const palo2d::Vec2 at = FTUESteps::TopCentreOf(star);
    if (FTUEFBuddyView* mascot = FTUESteps::Mascot()) {
        // The idle beside the bubble loops: a glide queued behind it would wait for its end, and
        // no widget takes a touch while a glide waits or runs.
        mascot->FinishAllSteps();
        mascot->GlideTo(FTUEFBuddyView::kMenuArrow, at.x, at.y, FTUESteps::kPointDown, FTUESteps::kGlideSpeed, {});
    }
    if (controller) controller->CloneAndAdopt(star, true);
}

void DailyChallengesFlow::PointAtPlayButton() {
    PaloLayerDailyChallengeView* panel = FlowPanel();
    if (!panel || !panel->getChildByName(PaloLayerDailyChallengeView::kPopUpPanel)) return;
    // Recorded once the popped-out panel is there, even if the play button is then not found. A
    // player who goes on to a game or collapses the panel is therefore not taken through this
    // again.
    FTUESteps::AddUnlock(kUnlockTutorialSeen);
    if (auto* play = dynamic_cast<palo2d::ui::Widget*>(panel->getChildByName("Button_PLAY"))) {
        // Down at the middle of its top edge: the mascot stands above the button, off its words.
        const palo2d::Vec2 at = FTUESteps::TopCentreOf(play);
        if (FTUEFBuddyView* mascot = FTUESteps::Mascot()) {
            // The pointing at the star loops: the glide would wait behind it for good.
            mascot->FinishAllSteps();
            mascot->GlideTo(FTUEFBuddyView::kMenuArrow, at.x, at.y, FTUESteps::kPointDown, FTUESteps::kGlideSpeed, {});
        }
    }
    if (FTUEMenuController* controller = FTUESteps::MenuController()) controller->SetDismissMascotOnTap(true);
}

// Does by hand what the queued steps would have done later, giving back touch and popups, because
// stopping the scripts keeps those steps from running.
void DailyChallengesFlow::ReleaseMenu() {
    mReleasedByTimeLimit = true;
    if (palo2d::ui::Widget* overlay = FTUESteps::Overlay()) {
        overlay->setTouchEnabled(false);
        overlay->setSwallowTouches(false);
    }
    palo2d::Node* menu = FTUESteps::OpenViewNode(kMenuScreen);
    // A null menu casts to null, so with the menu closed the touch and script calls are skipped,
    // while the popups are unblocked all the same.
    if (auto* screen = dynamic_cast<IPaloViewLifeCycle*>(menu)) screen->SetTouchAllowed(true);
    PaloSceneManager::GetInstance()->SetPopupsBlocked(false);
    // The menu's remaining steps stop; the end screen is still unset, so the flow starts again
    // at the menu's next show.
    if (auto* scripter = dynamic_cast<IFTUEScripter*>(menu)) scripter->StopScripts();
}

DailyChallengesFlow::ReadyWatch::~ReadyWatch() { Stop(); }

// Starting again while already registered only restarts the count; the check keeps the watch from
// being registered twice.
void DailyChallengesFlow::ReadyWatch::Start() {
    mWaitedMs = 0;
    if (!IsRegistered()) Register();
}

void DailyChallengesFlow::ReadyWatch::Stop() {
    if (IsRegistered()) Unregister();
}

// Adds up the tick lengths and ignores the first argument, so the limit is measured in ticked
// time.
void DailyChallengesFlow::ReadyWatch::Update(int64_t, int32_t tickMs) {
    mWaitedMs += tickMs;
    if (mWaitedMs < kReadyTimeLimitMs) return;
    // Stopped before the release, so the limit acts once for each start.
    Stop();
    mFlow.ReleaseMenu();
}

} // namespace Zazi::RivoriApp::Scripting
