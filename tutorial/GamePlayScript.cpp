#include "tutorial/GamePlayScript.h"
#include "tutorial/GamePlayScriptParts.h"

#include "app/TouchEventListener.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "gameplay/views/CoHoldView.h"
#include "gameplay/views/CoRecycleButtonView.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Node.h"
#include "palo/runtime/Scheduler.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/ProfileScriptFactory.h"
#include "tutorial/ScriptDecisions.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Zazi::RivoriApp::Scripting::GamePlay {

using namespace ScriptParts;

namespace {

// The frenzy bar has taken some fill: rows were cleared, and the next clears fill it on.
class IfFrenzyBarFilling : public IDecision {
public:
    explicit IfFrenzyBarFilling(VududaDezor::FervoEngine* const* engine) : mEngine(engine) {}
    bool Check() override {
        const VududaDezor::FervoFrenzy* frenzy = *mEngine ? (*mEngine)->GetFrenzy() : nullptr;
        return frenzy && (frenzy->IsActive() || frenzy->GetMeter() > 0);
    }

private:
    VududaDezor::FervoEngine* const* mEngine;
};

// The count has reached the value (the piece of a rule, or any after it).
class IfAtLeast : public IDecision {
public:
    IfAtLeast(const int32_t* value, int32_t least) : mValue(value), mLeast(least) {}
    bool Check() override { return mValue && *mValue >= mLeast; }

private:
    const int32_t* mValue;
    int32_t mLeast;
};

} // namespace

GamePlayScript::GamePlayScript(GstGamePlayState* gamePlayState, CoBaseView* timerView, CoBaseView* holdView,
                               CoBaseView* cycleButtonView, CoBaseView* scoreView)
    : mGamePlayState(gamePlayState), mTimerView(timerView), mHoldView(holdView), mCycleButtonView(cycleButtonView),
      mScoreView(scoreView) {
    SetProfileScriptFactory(new ProfileScriptFactory(this));
}

GamePlayScript::~GamePlayScript() {
    // The rules' callbacks point at this script: the overlay's parts let go of them first.
    FindOverlay();
    if (!mClosed && mOverlay) CloseTutorial();
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->getScheduler()->unschedule(kPowerUpPromptKey, this);
    }
    for (uint32_t id : mEngineIds)
        if (Messaging::Server* engine = ScriptEngineServer()) engine->RemoveHandler(this, id);
    for (uint32_t id : mGameIds)
        if (Messaging::Server* game = ScriptGameServer()) game->RemoveHandler(this, id);
}

int32_t GamePlayScript::LifetimeGames() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    return profile ? profile->GetLifetimeGameCount() : 0;
}

int32_t GamePlayScript::TutorialGameCount(const char* key) {
    // A missing count never equals a game's number: that introduction then never runs.
    int32_t count = -1;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store || !store->ReadField(key, INT32_MIN, INT32_MAX, count)) return -1;
    return count;
}

bool GamePlayScript::IsUnlocked(int32_t id) const {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    return profile && profile->IsUnlocked(id);
}

void GamePlayScript::AddUnlock(int32_t id) {
    if (NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile()) profile->AddUnlock(id);
}

Messaging::Server* GamePlayScript::GetServer() { return ScriptEngineServer(); }

void GamePlayScript::Start() {
    Reset();
    ScriptingManagerBase::Start();
    ApplyModules();
}

bool GamePlayScript::ApplyModules() {
    mPowerUpPromptActive = false;
    mDirected = false;
    mModule = kModuleNone;
    WatchPowerUps(false);
    if (mEngine && mEngine->GetGameMode() == kGameModeReplay) return false;
    // Only the game the welcome started is directed: the mark is taken here, once.
    VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    const bool welcomeStarted = session && session->IsDirectedTutorialNext();
    if (session) session->SetDirectedTutorialNext(false);
    if (!IsUnlocked(kUnlockDirectedGameDone)) {
        if (!welcomeStarted) return false;
        for (uint32_t id : {kMsgFrenzyBarFell, kMsgFrenzyBegins, kMsgTouchOn, kMsgPieceGenerated}) {
            if (Messaging::Server* engine = ScriptEngineServer()) engine->AddHandler(this, id);
            mEngineIds.push_back(id);
        }
        mDirected = true;
        mModule = kModuleDirected;
        mFrenzyShown = false;
        mFrenzyCount = 0;
        mDirectedPartUnfollowed = false;
        mUnfollowedDecision = nullptr;
        mClockIntroRunning = false;
        mRemainingTimeWaits = false;
        OpenOverlay();
        PlayFirstDirectedGame();
        RegisterModuleMessages();
        return true;
    }
    mFrenzyShown = true;
    if (IsUnlocked(kUnlockSecondGameDone)) {
        // The game about to start is the player's n + 1st.
        const int32_t game = LifetimeGames() + 1;
        if (game == TutorialGameCount("Tutorial.NumberOfGamesForCycleUnlock") && !IsUnlocked(kUnlockCycleIntroduced)) {
            OpenOverlay();
            ShowCycleFTUE();
            mModule = kModuleCycle;
        } else if (game == TutorialGameCount("Tutorial.NumberOfGamesForHoldUnlock") && !IsUnlocked(kUnlockHoldIntroduced)) {
            OpenOverlay();
            ShowHoldFTUE();
            mModule = kModuleHold;
        }
    } else {
        OpenOverlay();
        ApplyModule1();
        mModule = kModuleSecondGame;
    }
    bool tutorial = mModule != kModuleNone;
    if (!IsUnlocked(kUnlockGoldenMinoPromptShown)) {
        if (!tutorial) OpenOverlay();
        tutorial = true;
        WatchPowerUps(true);
    } else if (mModule == kModuleSecondGame) {
        WatchPowerUps(true);
    }
    // Every game after the directed one opens the menus to the player, at its start and its end.
    AddUnlock(kUnlockMenus);
    if (!tutorial) {
        for (uint32_t id : {kMsgQuitFromPause}) {
            if (Messaging::Server* game = ScriptGameServer()) game->AddHandler(this, id, false, 1000);
            mGameIds.push_back(id);
        }
        if (Messaging::Server* engine = ScriptEngineServer()) engine->AddHandler(this, kMsgGameOver);
        mEngineIds.push_back(kMsgGameOver);
        return false;
    }
    RegisterModuleMessages();
    return true;
}

void GamePlayScript::WatchPowerUps(bool watch) {
    Messaging::Server* engine = ScriptEngineServer();
    if (watch && !mWatchingPowerUps) {
        if (engine) engine->AddHandler(this, RivoriCore::kMsgPowerUpActivated);
        mEngineIds.push_back(RivoriCore::kMsgPowerUpActivated);
    } else if (!watch && mWatchingPowerUps) {
        if (engine) engine->RemoveHandler(this, RivoriCore::kMsgPowerUpActivated);
        mEngineIds.erase(std::remove(mEngineIds.begin(), mEngineIds.end(), RivoriCore::kMsgPowerUpActivated), mEngineIds.end());
    }
    mWatchingPowerUps = watch;
}

void GamePlayScript::RegisterModuleMessages() {
    Messaging::Server* game = ScriptGameServer();
    Messaging::Server* engine = ScriptEngineServer();
    auto onGame = [&](uint32_t id, int32_t priority) {
        if (game) game->AddHandler(this, id, false, priority);
        mGameIds.push_back(id);
    };
    auto onEngine = [&](uint32_t id) {
        if (engine) engine->AddHandler(this, id);
        mEngineIds.push_back(id);
    };
    onGame(kMsgShowTutorialPopup, 0);
    onEngine(kMsgGameOver);
    onGame(kMsgPlayResumed, 0);
    onGame(kMsgViewStarted, 0);
    onGame(kMsgPopupClosed, 0);
    onGame(kMsgQuitFromPause, 1000);
    onEngine(kMsgPauseButton);
    onGame(kMsgTutorialResume, 0);
    onEngine(kMsgPauseMenu);
    onEngine(kMsgEngineResume);
}

void GamePlayScript::OpenOverlay() {
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    if (!scenes) return;
    if (!scenes->IsViewVisible(PaloSceneFTUE::kViewName)) scenes->OpenView(PaloSceneFTUE::kViewName, nullptr);
    PaloView* view = scenes->FindView(PaloSceneFTUE::kViewName);
    mOverlay = view ? dynamic_cast<PaloSceneFTUE*>(view->GetNode()) : nullptr;
    mClosed = false;
    SetMascot(mOverlay ? mOverlay->mBuddy : nullptr);
    if (FTUEFBuddyView* mascot = GetMascot()) {
        mascot->SetMascotScale(0.5f);
        const float width = mascot->GetMascotNode() ? mascot->GetMascotNode()->getContentSize().width : 0.0f;
        mascot->SetMascotPosition(palo2d::Vec2(PaloSceneHelpers::GetVisibleSize().width + 1.5f * width, 0));
    }
    if (!IsRegistered()) Register();
}

FTUEPopupView* GamePlayScript::Popup() const { return mOverlay ? mOverlay->mPopup : nullptr; }

void GamePlayScript::FindOverlay() {
    // The overlay is a view of the scene manager, which may have closed it since: it is looked
    // up again before each use, and nothing of a closed one is kept.
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    PaloView* view = scenes && !mClosed && scenes->IsViewVisible(PaloSceneFTUE::kViewName)
                         ? scenes->FindView(PaloSceneFTUE::kViewName)
                         : nullptr;
    mOverlay = view ? dynamic_cast<PaloSceneFTUE*>(view->GetNode()) : nullptr;
    SetMascot(mOverlay ? mOverlay->mBuddy : nullptr);
}

// ---- Action creators -----------------------------------------------------------------------------

void GamePlayScript::ShowPopup(const char* textId, int32_t tag, int32_t placement, int32_t box, std::function<void()> callback) {
    AddAction(new DoFTUEShowPopup(kelvstl::string(), textId, std::move(callback), true, tag, placement, box));
}

void GamePlayScript::StartMascotState(const char* state, float rotation, float duration,
                                      DoFTUEStartStopFSM::PositionCallback position) {
    AddAction(new DoFTUEStartStopFSM(GetMascot(), state, rotation, duration, FSMListener(), std::move(position)));
    AddAction(new DoFTUEStartStopFSM(GetMascot()));
}

void GamePlayScript::StartMascotStateAt(const char* state, float x, float y, float rotation, float duration,
                                        FSMListener callback) {
    AddAction(new DoFTUEStartStopFSM(GetMascot(), state, x * PointsPerDesignX(), y * PointsPerDesignY(), rotation,
                                     duration, std::move(callback)));
    // A glide waits for the mascot's state to end, and the mascot's resting states end on a
    // looping step: that step is ended, so that the glide starts.
    AddAction(new DoFTUEStartStopFSM(GetMascot()));
}

void GamePlayScript::StartDirectedMode() { AddAction(new DoCallFervoEngineFunction(mEngine, DoCallFervoEngineFunction::kStartDirectedMode)); }

void GamePlayScript::EndDirectedMode() { AddAction(new DoCallFervoEngineFunction(mEngine, DoCallFervoEngineFunction::kEndDirectedMode)); }

void GamePlayScript::OpenColumns(int32_t a, int32_t b, int32_t c) {
    AddAction(new DoCallFervoEngineFunction(mEngine, DoCallFervoEngineFunction::kOpenColumns, a, b, c));
}

void GamePlayScript::OpenRows(int32_t a, int32_t b, int32_t c, int32_t d) {
    AddAction(new DoCallFervoEngineFunction(mEngine, DoCallFervoEngineFunction::kOpenRows, a, b, c, d));
}

// ---- The directed first game ---------------------------------------------------------------------

void GamePlayScript::PlayFirstDirectedGame() {
    // The piece waits for the player's pick: it no longer drops row by row on its own.
    if (mEngine) mEngine->DisableFallWhileChoosing();
    SetTouch(false);
    if (FTUEFBuddyView* mascot = GetMascot(); mascot && mOverlay) {
        const palo2d::Vec2 corner = WorldPositionOf(mOverlay->GetTopLeftPlacement());
        const float scale = PointsPerDesignX();
        mascot->ShowAt("FBuddy_Spawn", scale * corner.x, scale * corner.y, 0.5f);
    }
    int32_t* pieces = &mEngine->mPiecesGenerated;
    const float cell = static_cast<float>(Layout::GetCellSize());
    // The layout counts y down from the top: the arrows point that many cells into the matrix.
    const float top = static_cast<float>(Layout::GetMatrixTopEdgeY());

    // 1. The game starts: the buttons are off and the game-play state takes the intro.
    IfEventRaised(kMsgGameStartBegins);
    DoRaiseEvent(kMsgCycleOff, nullptr);
    DoRaiseEvent(kMsgHoldOff, nullptr);
    DoRaiseEvent(kMsgTutorialScriptedIntro, nullptr);
    StartDirectedMode();

    // 2. The first piece: touch comes on a second later, the arrow points at its column.
    IfEventRaised(kMsgPieceGenerated)->IfEquals(pieces, 1);
    AddAction(new DoFTUERaisEventAfterDelay(1.0f, kMsgTouchOn, nullptr, this));
    // Swipe play has no glowing placement to tap: its text asks for the first step the piece
    // waits for.
    StartMascotStateAt("FBuddy_SimpleArrow", ColumnCentreDesignX(3), LayoutYToDesignY(top + 6 * cell), 270, 0.22f,
                       IsSwipePlay() ? FirstSwipeArrowText() : ArrowText("STRID_CORE_FTUE_LC_INTRO", false));

    // 3. The first line clear.
    IfEventRaised(kMsgRowsCleared)->IfEquals(pieces, 1);
    DoLogTelemetry(4, 0);
    OpenColumns(-1, -1, -1);
    OpenRows(-1, -1, -1, -1);
    ShowPopup("STRID_CORE_FTUE_LC", 1002, kPlacementCentre, kBoxTapToContinue, [this] {
        ApplyDirectedStep();
        SetTouch(true);
    });
    StartMascotState("FBuddy_PositiveIdle", 0, 0.2f, [this](float* x, float* y) {
        SetTouch(false);
        PlaceBesideCentredPopup(x, y);
    });

    // 4. The seventh piece: the arrow to the frenzy bar.
    // Only once rows have been cleared: the bar then fills as it says (pieces placed elsewhere, as
    // swipe play allows, may have cleared none, and the pieces steered past the seventh clear
    // them).
    IfEventRaised(kMsgPieceGenerated);
    AddDecision(new IfAtLeast(pieces, kDirectedPieces));
    AddDecision(new IfFrenzyBarFilling(&mEngine));
    StartMascotStateAt("FBuddy_SimpleArrow", ColumnCentreDesignX(0), LayoutYToDesignY(top + 4 * cell), 270, 0.22f,
                       ArrowText("STRID_CORE_FTUE_FRENZYBAR_INTRO", true));

    // 5. The frenzy begins.
    IfEventRaised(kMsgFrenzyBegins);
    AddDecision(new IfAtLeast(pieces, kDirectedPieces));
    DoLogTelemetry(5, 0);
    ShowPopup("STRID_CORE_FTUE_FRENZY", 1004, kPlacementCentre, kBoxTapToContinue, nullptr);
    StartMascotState("FBuddy_PositiveIdle", 0, 0.2f, [this](float* x, float* y) { PlaceBesideCentredPopup(x, y); });
    if (ProfileScriptFactory* factory = GetProfileScriptFactory()) factory->AddAwardUnlock(1030);

    // 6. The frenzy bar drains the second time: stay in frenzy.
    IfEventRaised(kMsgFrenzyBarFell)->IfEquals(&mFrenzyCount, 1);
    DoLogTelemetry(6, 0);
    ShowPopup("STRID_CORE_FTUE_STAYFRENZY", 1005, kPlacementCentreLow, kBoxTapToContinue, nullptr);
    StartMascotState("FBuddy_Idle", 0, 0.1f, [this](float* x, float* y) {
        PlaceBesideCentredPopup(x, y);
        if (mOverlay) mOverlay->ShowScrim(false, 1);
    });

    // 7. The next drain: the directed part ends, the arrow to the remaining time.
    IfEventRaised(kMsgFrenzyBarFell)->IfEquals(&mFrenzyCount, 2);
    EndDirectedPart();

    // 8. The directed pieces went elsewhere and no frenzy came to end the directed part: it ends
    // as the last drain would have ended it, or the clock would stand still for good.
    auto* unfollowed = new Scripting::IfEquals(&mDirectedPartUnfollowed, true);
    mUnfollowedDecision = unfollowed;
    AddDecision(unfollowed);
    EndDirectedPart();
}

void GamePlayScript::EndDirectedPart() {
    EndDirectedMode();
    auto* timer = dynamic_cast<CoFervoTimerView*>(mTimerView);
    if (!timer) {
        StartMascotStateAt("FBuddy_SimpleArrow", Layout::GetCenterXf() * DesignPerPixelX(),
                           LayoutYToDesignY(static_cast<float>(Layout::GetMatrixBottomEdgeY())), 270, 0.65f, RemainingTimeText());
        return;
    }
    // The arrow points left at the clock's bar from just past its right end, level with it: the
    // mascot stands beside the clock, off the board's rows and off the digits and the bar.
    AddAction(new DoFTUEStartStopFSM(GetMascot(), FTUEFBuddyView::kSimpleArrow, 0, 0.65f, RemainingTimeText(), [this, timer](float* x, float* y) {
        UI::Quad& bar = timer->GetQuad(CoFervoTimerView::kBarBorder);
        float left = 0.0f;
        float top = 0.0f;
        bar.GetTopLeft(&left, &top);
        const palo2d::Node* node = GetMascot() ? GetMascot()->GetMascotNode() : nullptr;
        const float gap = node ? 0.1f * node->getContentSize().width * std::abs(node->getScaleX()) : 0.0f;
        *x = (left + bar.GetWidth()) * DesignPerPixelX() * PointsPerDesignX() + gap;
        *y = LayoutYToDesignY(top + bar.GetHeight() / 2.0f) * PointsPerDesignY();
    }));
    AddAction(new DoFTUEStartStopFSM(GetMascot()));
}

void GamePlayScript::NoteUnfollowedDirectedPart() {
    if (!mDirected || !mEngine || !mEngine->IsDirectedMode() || mDirectedPartUnfollowed) return;
    if (mEngine->mPiecesGenerated <= kDirectedPieces || SteersPastTheSteps(mEngine->mPiecesGenerated)) return;
    const VududaDezor::FervoFrenzy* frenzy = mEngine->GetFrenzy();
    if (frenzy && frenzy->IsActive()) return;
    mDirectedPartUnfollowed = true;
    RunRulesWith(mUnfollowedDecision);
    // No drain may end the directed part a second time: the count leaves the values rules 6 and 7
    // wait for, and it no longer moves once the part is over.
    mFrenzyCount = -1;
}

FSMListener GamePlayScript::ArrowText(const char* textId, bool pulseTimer) {
    (void)pulseTimer; // the timer view has no colour pulse yet
    return [this, textId](int event, const kelvstl::string& name, int) {
        if (event != StepFinished || name != kArrowIn) return;
        RivoriCore::EngineMessaging::Send(kMsgEngineResume, nullptr);
        mShownSwipeStep = kSwipeStepNone;
        if (ShowBesideArrow(textId, {}, PopupTapMode::None)) mArrowTextMs = 0;
    };
}

FSMListener GamePlayScript::RemainingTimeText() {
    return [this](int event, const kelvstl::string& name, int) {
        if (event != StepFinished || name != kArrowIn) return;
        CloseSwipeStep();
        mArrowTextMs = -1;
        mRemainingTimeWaits = mClockIntroRunning;
        if (!mRemainingTimeWaits) ShowRemainingTime();
    };
}

void GamePlayScript::ShowRemainingTime() {
    mRemainingTimeWaits = false;
    if (mClosed) return;
    FindOverlay();
    // The mascot points at the clock under the board: the box and its tap line stand above both,
    // where neither hides the clock the text is about.
    if (!ShowBesideArrow("STRID_CORE_FTUE_TIMEREMAINING", [] { RivoriCore::EngineMessaging::Send(kMsgStartTimer, nullptr); },
                         PopupTapMode::TapText))
        return;
    if (FTUEPopupView* popup = Popup(); popup && GetMascot() && GetMascot()->GetMascotNode()) {
        palo2d::Node* mascot = GetMascot()->GetMascotNode();
        const palo2d::Size size = mascot->getContentSize();
        const float clock = LayoutYToDesignY(static_cast<float>(Layout::GetMatrixBottomEdgeY())) * PointsPerDesignY();
        const float top = std::max({clock, mascot->convertToWorldSpace(palo2d::Vec2(0, 0)).y,
                                    mascot->convertToWorldSpace(palo2d::Vec2(size.width, size.height)).y});
        popup->PlaceAbove(top + kBesideMascotGap);
    }
    if (mOverlay) mOverlay->ShowScrim(false, 1);
}

bool GamePlayScript::ShowBesideArrow(const char* textId, std::function<void()> listener, PopupTapMode tapMode) {
    FTUEPopupView* popup = Popup();
    FTUEFBuddyView* mascot = GetMascot();
    if (!popup || !mascot) return false;
    palo2d::Node* panel = popup->GetPlacementPanel(kPlacementMascot);
    const float y0 = panel ? panel->getPosition().y : 0.0f;
    const palo2d::Vec2 at = WorldPositionOf(mascot->GetMascotNode());
    popup->setPosition(palo2d::Vec2(popup->GetHomePosition().x, at.y - y0));
    popup->setTag(-1);
    popup->Show(textId, -1.0f, listener, kBoxArrowText, tapMode);
    return true;
}

void GamePlayScript::PlaceBesideCentredPopup(float* x, float* y) {
    FTUEPopupView* popup = Popup();
    FTUEFBuddyView* mascot = GetMascot();
    if (!popup || !mascot) return;
    const palo2d::Vec2 at = popup->MascotBesideCentredBox(*mascot);
    *x = at.x;
    *y = at.y;
}

void GamePlayScript::ApplyDirectedStep() {
    if (!mDirected || IsUnlocked(kUnlockDirectedGameDone) || !mEngine) return;
    // Every cell closed until the piece's own are opened; the ghost count is the designer's.
    mEngine->AllowOnlyColumns(-1, -1, -1);
    mEngine->AllowOnlyRows(-1, -1, -1, -1);
    RivoriCore::OneInputTimeLimits* limits = RivoriCore::OneInputTimeLimits::GetInstance();
    if (limits) limits->SetChoiceQuantityOverride(-1);
    SendGhost(kMsgMarkGhosts, 4);
    const int32_t piece = mEngine->mPiecesGenerated;
    if (piece < 1) return;
    if (piece <= kDirectedPieces) {
        const VududaDezor::FervoFrenzy* frenzy = mEngine->GetFrenzy();
        if (piece == kDirectedPieces && frenzy && frenzy->IsActive()) return;
        const DirectedPiece& step = kDirectedSteps[piece - 1];
        for (int32_t ghost : step.hidden)
            if (ghost >= 0) SendGhost(kMsgUnmarkGhost, ghost);
        SendGhost(kMsgHighlightGhost, step.pulsing);
        StartGhostPulse(step.pulsing);
        mEngine->AllowOnlyColumns(step.columns[0], step.columns[1], step.columns[2]);
        mEngine->AllowOnlyRows(step.rows[0], step.rows[1], step.rows[2], step.rows[3]);
        if (step.touchOn) SetTouch(true);
        // Swipe play offers no placements: the piece's own place takes the glowing ghost's slot.
        if (IsSwipePlay()) ShowSwipeTarget(piece);
        return;
    }
    if (SteersPastTheSteps(piece)) {
        // No rows, or too few for the frenzy, came of the seven: this piece is steered to where
        // it clears rows, its place shown as the steps' are.
        for (int32_t ghost = 0; ghost < 4; ++ghost)
            if (ghost != kPastTheStepsGhost) SendGhost(kMsgUnmarkGhost, ghost);
        SendGhost(kMsgHighlightGhost, kPastTheStepsGhost);
        StartGhostPulse(kPastTheStepsGhost);
        mEngine->OpenAllColumnsAndRows();
        SetTouch(true);
        ShowSwipeTarget(piece);
        return;
    }
    mSwipeTarget = DirectedPlacement{};
    mSwipeTargetPiece = 0;
    CloseSwipeStep();
    mEngine->OpenAllColumnsAndRows();
    SetTouch(true);
    SendGhost(kMsgMarkGhosts, 4);
    RivoriCore::EngineMessaging::Send(kMsgTouchOn, nullptr);
    RivoriCore::EngineMessaging::Send(kMsgHighlightGhost, &mGhostIndexPayloads.mBytes[4]);
    RivoriCore::EngineMessaging::Send(kMsgClearHighlight, nullptr);
    SendOnGame(kMsgCycleOn);
    SendOnGame(kMsgHoldOn);
}

void GamePlayScript::SendGhost(uint32_t id, int32_t index) {
    if (index < 0 || index > 4) return;
    if (id == kMsgHighlightGhost) {
        RivoriCore::EngineMessaging::Send(id, &mGhostIndexPayloads.mBytes[index]);
    } else {
        RivoriCore::EngineMessaging::Send(id, &mGhostIndexPayloads.mInts[index]);
    }
}

void GamePlayScript::SetTouch(bool enabled) {
    if (TouchEventListener::HasInstance()) TouchEventListener::GetInstance()->SetEnabled(enabled);
}

bool GamePlayScript::FinishFirstGame() {
    if (!mDirected || mClosed) return false;
    FindOverlay();
    PlayTutorialGame1CompleteAnimation();
    return true;
}

void GamePlayScript::PlayTutorialGame1CompleteAnimation() {
    if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogFtueStep(7, 0, kelvstl::string());
    StopGhostPulse();
    FTUEFBuddyView* mascot = GetMascot();
    auto celebrate = [this](int event, const kelvstl::string&, int) {
        if (event != StateEntered) return;
        FTUEPopupView* popup = Popup();
        FTUEFBuddyView* buddy = GetMascot();
        if (popup && buddy) {
            // Centred, as every centred prompt is, with the mascot beside its corner where it has
            // glided: on the box's centre panel it stood behind the box's top edge.
            popup->setPosition(popup->GetHomePosition());
            popup->setTag(-1);
            // The card waits for a tap, and says so: without the prompt a player waits on it.
            mShownSwipeStep = kSwipeStepNone;
            mArrowTextMs = -1;
            popup->Show("STRID_CORE_FTUE_COMPLETE", -1.0f,
                        [this] {
                            CloseTutorial();
                            SendOnGame(kMsgLeaveGame);
                        },
                        kBoxTapToContinue, PopupTapMode::TapText);
        }
        if (mOverlay) mOverlay->ShowScrim(false, 1);
    };
    if (!mascot || !Popup()) {
        // Without the overlay's parts there is nothing to celebrate with: the game leaves at once.
        CloseTutorial();
        SendOnGame(kMsgLeaveGame);
        return;
    }
    // The game's end goes before any trip still queued from the last prompt: queued behind a
    // glide that ends in a resting state, the celebration would never start.
    mascot->CallOffGlides();
    // Beside the centred box, as the centred prompts place it.
    Popup()->setPosition(Popup()->GetHomePosition());
    float x = 0.0f;
    float y = 0.0f;
    PlaceBesideCentredPopup(&x, &y);
    mascot->QueueGlide("FBuddy_FestiveIdle", x, y, 0, 0.1f, celebrate);
    if (mascot->GetQueuedGlideCount() > 0 && !mascot->IsGliding()) mascot->FinishCurrentStep();
    // A mascot that cannot glide there (no state file) still leaves the player a way out.
    if (mascot->GetQueuedGlideCount() > 0 && !mascot->IsGliding()) celebrate(StateEntered, kelvstl::string(), 0);
}

// ---- Messages ------------------------------------------------------------------------------------

bool GamePlayScript::HandleMessage(unsigned int id, void* data) {
    // A delivery under way when the tutorial closed still reaches this script.
    if (mClosed) return false;
    FindOverlay();
    switch (id) {
    case kMsgPieceGenerated:
        ApplyDirectedStep();
        NoteUnfollowedDirectedPart();
        break;
    case kMsgTouchOn: SetTouch(true); break;
    case kMsgFrenzyBegins:
        if (FTUEFBuddyView* mascot = GetMascot()) mascot->FinishCurrentStep();
        mFrenzyShown = true;
        StopGhostPulse();
        break;
    case kMsgFrenzyBarFell:
        // Counted only while the directed part lasts: once it has ended (by the drains or at once,
        // rule 8) no later frenzy may end it again.
        if (mDirected && mEngine && mEngine->IsDirectedMode() && mEngine->GetFrenzy() && mEngine->GetFrenzy()->IsActive()) {
            // The second drain in the frenzy: pieces fall by themselves again.
            if (++mFrenzyCount == 2) mEngine->EnableFallWhileChoosing();
        }
        break;
    case kMsgShowTutorialPopup:
        if (data) ShowTutorialPopup(*static_cast<const DoFTUEShowPopup*>(data));
        break;
    case kMsgPopupClosed: OnPopupClosed(); break;
    case kMsgViewStarted:
        if (data && static_cast<const int32_t*>(data)[0] == kViewClockIntro && static_cast<const int32_t*>(data)[1] == 0) mClockIntroRunning = true;
        break;
    case kMsgPlayResumed:
        RestoreTutorial(static_cast<const int32_t*>(data));
        ApplyDirectedStep();
        if (data && static_cast<const int32_t*>(data)[0] == kViewClockIntro && static_cast<const int32_t*>(data)[1] == 0) {
            mClockIntroRunning = false;
            if (mRemainingTimeWaits) ShowRemainingTime();
        }
        break;
    case kMsgTutorialResume:
    case kMsgEngineResume:
        // The overlay's resume carries a set flag; the arrow's release carries none.
        if (data && *static_cast<const uint8_t*>(data) != 0) SpawnMascot();
        break;
    case kMsgQuitFromPause:
        if (IsUnlocked(kUnlockDirectedGameDone)) AddUnlock(kUnlockMenus);
        CloseTutorial();
        break;
    case kMsgGameOver:
        if (IsUnlocked(kUnlockDirectedGameDone) && !mDirected) {
            AddUnlock(kUnlockMenus);
            CloseTutorial();
        }
        break;
    case kMsgPauseButton:
    case kMsgPauseMenu: HideTutorial(); break;
    case RivoriCore::kMsgPowerUpActivated:
        if (data && !mPowerUpPromptActive) DoPowerupActivatedFTUE(*static_cast<const VududaDezor::MatrixAnimatorDetails*>(data));
        break;
    default: break;
    }
    return false;
}

void GamePlayScript::ShowTutorialPopup(const DoFTUEShowPopup& action) {
    FTUEPopupView* popup = Popup();
    if (!popup) return;
    // The prompt takes the box over from a step's or an arrow's text.
    mShownSwipeStep = kSwipeStepNone;
    mArrowTextMs = -1;
    // The box lies in the popup's own points as on the screen: at its home it is centred, on the
    // overlay's centre placement. A box for a place is moved by that place's offset from there.
    palo2d::Vec2 at = popup->GetHomePosition();
    const int32_t placement = action.GetPlacement();
    // A centred prompt holds the game behind its scrim until the player taps: it says so.
    PopupTapMode tapMode = PopupTapMode::None;
    if (placement == kPlacementCentre || placement == kPlacementCentreLow) {
        tapMode = PopupTapMode::TapText;
        mOverlay->ShowScrim(action.GetTag() == 1005, 1);
    } else if (placement == kPlacementMascot && GetMascot()) {
        const palo2d::Vec2 mascot = WorldPositionOf(GetMascot()->GetMascotNode());
        const palo2d::Vec2 centre = WorldPositionOf(mOverlay->GetCenterPlacement());
        at = palo2d::Vec2(at.x + mascot.x - centre.x, at.y + mascot.y - centre.y);
    }
    popup->setPosition(at);
    popup->Show(action.GetTextId(), -1.0f, action.GetCallback(), action.GetBoxAnimation(), tapMode);
    popup->setTag(action.GetTag());
}

void GamePlayScript::OnPopupClosed() {
    if (mClosingSwipeStep) return;
    mShownSwipeStep = kSwipeStepNone;
    mArrowTextMs = -1;
    FTUEFBuddyView* mascot = GetMascot();
    if (!mDirected && IsUnlocked(kUnlockDirectedGameDone)) {
        // A later game: the ghost choices the second game's first text held take touches again,
        // and the mascot leaves with the text.
        if (!IsUnlocked(kUnlockSecondGameDone)) {
            bool ghostsOn = true;
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgTutorialGhostsClickable, &ghostsOn);
        }
        if (mEngine) mEngine->OpenAllColumnsAndRows();
        if (mascot) {
            mascot->FinishCurrentStep();
            mascot->PlayState(FTUEFBuddyView::kDisappear);
        }
        return;
    }
    if (!mDirected || !mascot || !mFrenzyShown || !mOverlay) return;
    const float rotation = mascot->GetMascotNode() ? mascot->GetMascotNode()->getRotation() : 0.0f;
    const kelvstl::string state = mascot->GetShownStateName();
    if (state == "FBuddy_SimpleArrow") return;
    // Spawned at the corner already (the scrim's release comes first): a glide there would wait
    // behind the resting state for good, and every glide queued after it with it.
    if (state == "FBuddy_Spawn") return;
    if (!state.empty()) mascot->FinishCurrentStep();
    const palo2d::Vec2 corner = WorldPositionOf(mOverlay->GetTopLeftPlacement());
    mascot->QueueGlide("FBuddy_Spawn", corner.x, corner.y, rotation, 0.15f, {});
    if (state.empty()) mascot->FinishCurrentStep();
}

void GamePlayScript::SpawnMascot() {
    FTUEFBuddyView* mascot = GetMascot();
    if (!mascot || !mOverlay) return;
    const palo2d::Vec2 corner = WorldPositionOf(mOverlay->GetTopLeftPlacement());
    const float scale = PointsPerDesignX();
    mascot->ShowAt("FBuddy_Spawn", corner.x * scale, corner.y * scale, 0.1f);
    if (FTUEPopupView* popup = Popup()) popup->CloseNow();
}

void GamePlayScript::HideTutorial() {
    if (mHidden || !mOverlay) return;
    if (FTUEFBuddyView* mascot = GetMascot()) {
        mascot->Pause();
        mascot->SetMascotVisible(false);
    }
    if (FTUEPopupView* popup = Popup()) popup->SaveVisibilityAndHide();
    mOverlay->SuspendScrim();
    mHidden = true;
}

void GamePlayScript::RestoreTutorial(const int32_t* payload) {
    if (!payload || (payload[0] != 1015 && payload[0] != 1006) || payload[1] != 0) return;
    if (!mHidden || !mOverlay) return;
    if (FTUEFBuddyView* mascot = GetMascot()) {
        mascot->Resume();
        mascot->SetMascotVisible(true);
    }
    if (FTUEPopupView* popup = Popup()) popup->RestoreVisibility();
    mOverlay->RestoreScrim();
    mHidden = false;
    if (mPowerUpPromptActive) mOverlay->ShowScrim(false, 0);
}

void GamePlayScript::CloseTutorial() {
    FindOverlay();
    // A set-off prompt on its way holds this script.
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
        director->getScheduler()->unschedule(kPowerUpPromptKey, this);
    }
    mPowerUpPromptActive = false;
    mWatchingPowerUps = false;
    for (uint32_t id : mEngineIds)
        if (Messaging::Server* engine = ScriptEngineServer()) engine->RemoveHandler(this, id);
    for (uint32_t id : mGameIds)
        if (Messaging::Server* game = ScriptGameServer()) game->RemoveHandler(this, id);
    mEngineIds.clear();
    mGameIds.clear();
    if (mOverlay) {
        if (FTUEFBuddyView* mascot = GetMascot()) {
            mascot->PlayState("FBuddy_Disappear");
            mascot->StopState();
            mascot->SetMascotVisible(false);
        }
        if (FTUEPopupView* popup = Popup()) popup->setVisible(false);
        if (PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr) scenes->CloseView(PaloSceneFTUE::kViewName);
    }
    mOverlay = nullptr;
    SetMascot(nullptr);
    mClosed = true;
    if (IsRegistered()) Unregister();
}

// ---- The pulsing ghost ---------------------------------------------------------------------------

void GamePlayScript::StartGhostPulse(int32_t index) {
    if (mPulseGhost >= 0) StopGhostPulse();
    mPulseGhost = index;
    mPulseElapsedMs = 0;
}

void GamePlayScript::StopGhostPulse() {
    if (mPulseGhost >= 0) {
        int32_t tint[5] = {mPulseGhost, 255, 255, 255, 255};
        RivoriCore::EngineMessaging::Send(kMsgTintGhost, tint);
    }
    mPulseGhost = -1;
    mPulseElapsedMs = 0;
}

void GamePlayScript::Update(int64_t, int32_t tickMs) {
    FindOverlay();
    if (!IsPaused()) CoachSwipe(tickMs);
    if (IsUnlocked(kUnlockPulseHeld)) return;
    if (FTUEFBuddyView* mascot = GetMascot(); mascot && mascot->IsPaused()) return;
    if (mPulseGhost < 0) return;
    mPulseElapsedMs += tickMs;
    const int32_t value = static_cast<int32_t>(255.0f * static_cast<float>(mPulseElapsedMs) / static_cast<float>(kGhostPulseMs));
    int32_t tint[5] = {mPulseGhost, value, value, value, value};
    RivoriCore::EngineMessaging::Send(kMsgTintGhost, tint);
}

} // namespace Zazi::RivoriApp::Scripting::GamePlay
