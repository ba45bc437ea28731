// The games after the directed one: the second game's power-up and frenzy prompts, the cycle and
// hold introductions, and the prompts of a power-up set off for the first time.
#include "tutorial/GamePlayScript.h"
#include "tutorial/GamePlayScriptParts.h"

#include "app/KillSwitches.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Scheduler.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "tutorial/ProfileScriptFactory.h"

namespace Zazi::RivoriApp::Scripting::GamePlay {

using namespace ScriptParts;

int32_t* GamePlayScript::PieceCounter() {
    // Without an engine no piece comes: the rules that count pieces never fire.
    return mEngine ? &mEngine->mPiecesGenerated : &mNoPieces;
}

bool GamePlayScript::SwitchedOff(int32_t bit) { return KillSwitches::AnyFtueFlagSet() && KillSwitches::IsFtueFlagSet(bit); }

bool GamePlayScript::HoldsPowerUp() const {
    const VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    if (!session) return false;
    for (int32_t slot = 0; slot < 3; ++slot) {
        if (session->GetPowerUpInSlot(slot)) return true;
    }
    return false;
}

void GamePlayScript::ApplyModule1() {
    int32_t* pieces = PieceCounter();
    mGhostChoicesEnabled = false;

    // 1. The first piece: how a power-up starts; the ghost choices wait for the text to close.
    // A game played without a power-up has none waiting above the board to speak of.
    if (!SwitchedOff(kSwitchNoPowerUpStart) && HoldsPowerUp()) {
        IfEventRaised(kMsgPieceGenerated)->IfEquals(pieces, 1);
        DoRaiseEvent(RivoriCore::kMsgTutorialGhostsClickable, &mGhostChoicesEnabled);
        ShowPopup("STRID_CORE_FTUE_PU_START", 1110, kPlacementCentreLow, kBoxTapToContinue, [this] {
            if (mOverlay && mOverlay->GetLaserIcon()) mOverlay->GetLaserIcon()->setVisible(false);
        });
        StartMascotState("FBuddy_Idle", 0, 0.2f, [this](float* x, float* y) {
            PlaceBesideCentredPopup(x, y);
            if (mOverlay) mOverlay->ShowScrim(false, 1);
            // The power-up row of this layout lies above the board, not below it: no bottom row
            // to place the laser's icon on, so it stays hidden.
        });
    }

    // 2. A line clear starts filling the frenzy meter: what a frenzy is, once.
    if (!IsUnlocked(kUnlockFrenzyPromptShown) && !SwitchedOff(kSwitchNoFrenzy)) {
        IfEventRaised(RivoriCore::kMsgGameEngineQuestion);
        DoLogTelemetry(5, 0);
        ShowPopup("STRID_CORE_FTUE_FRENZY", 1004, kPlacementCentre, kBoxTapToContinue, nullptr);
        StartMascotState("FBuddy_PositiveIdle", 0, 0.2f, [this](float* x, float* y) { PlaceBesideCentredPopup(x, y); });
        if (ProfileScriptFactory* factory = GetProfileScriptFactory()) factory->AddAwardUnlock(kUnlockFrenzyPromptShown);
    }

    // 3 to 5. The game's end, however it ends, records the module and the basic tutorial done.
    ProfileScriptFactory* factory = GetProfileScriptFactory();
    IfEventRaised(kMsgGameOver);
    if (factory) {
        factory->AddAwardUnlock(kUnlockSecondGameDone);
        factory->AddAwardUnlock(kUnlockBasicTutorialDone);
    }
    IfEventRaised(kMsgQuitFromPause);
    if (factory) {
        factory->AddAwardUnlock(kUnlockSecondGameDone);
        factory->AddAwardUnlock(kUnlockBasicTutorialDone);
    }
    IfEventRaised(kMsgGameOver);
    if (factory) factory->AddAwardUnlock(kUnlockFrenzyPromptShown);
}

void GamePlayScript::ShowCycleFTUE() {
    const float designX = DesignPerPixelX();
    const float mascotWidth = GetMascot() && GetMascot()->GetMascotNode() ? GetMascot()->GetMascotNode()->getContentSize().width : 0.0f;
    const float x = (Layout::GetCycleButtonX() + Layout::GetCycleButtonWidth() / 2) * designX - 0.09f * mascotWidth * designX;
    const float y = LayoutYToDesignY(Layout::GetCycleButtonY() - Layout::GetCycleButtonHeight() / 2);
    ShowButtonFTUE(x, y, kUnlockCycleIntroduced, "STRID_CORE_FTUE_CYCLE", 14, true);
}

void GamePlayScript::ShowHoldFTUE() {
    // The hold view publishes no x of its own: it stands above the cycle button.
    const float designX = DesignPerPixelX();
    const float mascotWidth = GetMascot() && GetMascot()->GetMascotNode() ? GetMascot()->GetMascotNode()->getContentSize().width : 0.0f;
    const float x = (Layout::GetCycleButtonX() + Layout::GetHoldButtonWidth() / 2) * designX - 0.09f * mascotWidth * designX;
    const float y = LayoutYToDesignY(Layout::GetHoldBottomY() - Layout::GetHoldBoxHeight());
    ShowButtonFTUE(x, y, kUnlockHoldIntroduced, "STRID_CORE_FTUE_HOLD", 16, false);
}

void GamePlayScript::ShowButtonFTUE(float arrowX, float arrowY, int32_t unlock, const char* textId, int32_t step, bool cycle) {
    int32_t* pieces = PieceCounter();
    // 1. The first piece: the arrow at the button, every ghost choice hidden.
    IfEventRaised(kMsgPieceGenerated)->IfEquals(pieces, 1);
    StartMascotStateAt("FBuddy_SimpleArrow", arrowX, arrowY, 0, 0.2f, [this, unlock, textId, cycle](int event, const kelvstl::string& name, int) {
        if (event != StepFinished || name != kArrowIn) return;
        AddUnlock(unlock);
        FTUEPopupView* popup = Popup();
        FTUEFBuddyView* mascot = GetMascot();
        if (!popup || !mascot || !mOverlay) return;
        palo2d::Node* panel = popup->GetPlacementPanel(1);
        const palo2d::Vec2 q = panel ? panel->getPosition() : palo2d::Vec2(0, 0);
        const palo2d::Vec2 m = WorldPositionOf(mascot->GetMascotNode());
        popup->setPosition(palo2d::Vec2(m.x - q.x, m.y - q.y));
        popup->setTag(-1);
        auto* recycle = dynamic_cast<CoRecycleButtonView*>(mCycleButtonView);
        auto* hold = dynamic_cast<CoHoldView*>(mHoldView);
        popup->Show(textId, -1.0f,
                    [recycle, hold, cycle] {
                        if (cycle && recycle) recycle->StopHighlight();
                        if (!cycle && hold) hold->StopPulse();
                    },
                    kBoxTapToContinue, PopupTapMode::None);
        // A clear scrim: the tap that ends the introduction releases the engine.
        mOverlay->ShowScrim(true, 1);
        if (cycle && recycle) recycle->StartHighlight();
        if (!cycle && hold) hold->StartPulse();
    });
    for (int32_t ghost = 0; ghost < 4; ++ghost) DoRaiseEvent(kMsgUnmarkGhost, &mGhostIndexPayloads.mInts[ghost]);
    // 2. The engine released by the scrim's tap: every ghost choice back.
    IfEventRaised(kMsgEngineResume)->IfEquals(pieces, 1);
    DoRaiseEvent(kMsgMarkGhosts, &mGhostIndexPayloads.mInts[4]);
    DoLogTelemetry(step, 0);
}

void GamePlayScript::DoPowerupActivatedFTUE(const VududaDezor::MatrixAnimatorDetails& details) {
    const bool anySwitch = KillSwitches::AnyFtueFlagSet();
    int32_t goldenGames = 0;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(u"Tutorial.FTUE_3_5.GamesForGoldenMinoTutorial", INT32_MIN, INT32_MAX, goldenGames);
    const bool skipGolden = anySwitch && (KillSwitches::IsFtueFlagSet(kSwitchNoGoldenMino) || LifetimeGames() < goldenGames);
    const bool laserAllowed = !anySwitch || !KillSwitches::IsFtueFlagSet(kSwitchNoLaser);
    if (details.mTypeId == kPowerUpLasers && !IsUnlocked(kUnlockSecondGameDone) && laserAllowed) {
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(11, 0, kelvstl::string());
        ShowPowerUpPrompt(true);
        return;
    }
    if (details.mTypeId == kPowerUpGoldenMino && !skipGolden && !IsUnlocked(kUnlockGoldenMinoPromptShown)) {
        AddUnlock(kUnlockGoldenMinoPromptShown);
        if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(10, 0, kelvstl::string());
        ShowPowerUpPrompt(false);
    }
}

void GamePlayScript::ShowPowerUpPrompt(bool laser) {
    FTUEFBuddyView* mascot = GetMascot();
    if (!mascot || !mOverlay) return;
    // The box is centred, as every prompt that waits for a tap, and the mascot stands beside its
    // corner: a box placed from where the mascot stood ran off the window's side.
    float x = Layout::GetCenterXf() * DesignPerPixelX() * PointsPerDesignX();
    float y = 0.8f * PaloSceneHelpers::GetVisibleSize().height;
    PlaceBesideCentredPopup(&x, &y);
    mascot->ShowAt("FBuddy_PositiveIdle", x, y, 0.0f, [this, laser](int event, const kelvstl::string&, int) {
        if (event != StateEntered || mClosed) return;
        mPowerUpPromptActive = true;
        bool ghostsOff = false;
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgTutorialGhostsClickable, &ghostsOff);
        palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
        palo2d::Scheduler* scheduler = director ? director->getScheduler() : nullptr;
        if (!scheduler) return;
        scheduler->schedule(
            [this, laser](float) {
                if (palo2d::DisplayLinkDirector* own = palo2d::DisplayLinkDirector::peekInstance()) {
                    own->getScheduler()->unschedule(kPowerUpPromptKey, this);
                }
                FindOverlay();
                FTUEPopupView* popup = Popup();
                FTUEFBuddyView* buddy = GetMascot();
                if (mClosed || !popup || !buddy || !mOverlay) {
                    mPowerUpPromptActive = false;
                    return;
                }
                SendOnGame(kMsgPauseForTutorial);
                popup->setPosition(popup->GetHomePosition());
                popup->setTag(laser ? 1106 : 1107);
                popup->Show(laser ? "STRID_CORE_FTUE_PU_ACTIVATE" : "STRID_CORE_FTUE_GM", -1.0f,
                            [this] {
                                bool ghostsOn = true;
                                RivoriCore::EngineMessaging::Send(RivoriCore::kMsgTutorialGhostsClickable, &ghostsOn);
                                mPowerUpPromptActive = false;
                            },
                            kBoxTapToContinue, PopupTapMode::None);
                mOverlay->ShowScrim(false, 0);
                if (laser) {
                    AddUnlock(kUnlockSecondGameDone);
                    AddUnlock(kUnlockBasicTutorialDone);
                }
                // Both prompts shown: no more set-offs to watch in this game.
                if (IsUnlocked(laser ? kUnlockGoldenMinoPromptShown : kUnlockSecondGameDone)) WatchPowerUps(false);
            },
            this, 0.0f, 0, laser ? 0.2f : 0.5f, false, kPowerUpPromptKey);
    });
}

} // namespace Zazi::RivoriApp::Scripting::GamePlay
