/*
 * Extends the base engine's state machine with power-ups, rain, frenzy garbage, checkpoints and
 * the end of the game. Each state handler first deals with what must happen before normal play,
 * often by returning another state, and only then calls the base handler. Rain is planned in one
 * place, announced when a piece is due and placed during gravitation. Listeners take part through
 * messages: they may put the engine into its waiting state or write into a byte passed to them, so
 * the state is checked again after such sends. Effects that activate also cut a handler short, and
 * the handler then returns the current state.
 */
#include "game/fervo/FervoEngine.h"

#include "game/core/GameTypes.h"
#include "runtime/AppAllocator.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/powerups/CustomQuadrelBag.h"
#include "game/core/EngineMessages.h"
#include "game/core/FallingState.h"
#include "game/fervo/FervoDebugManager.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/fervo/FervoRecorder.h"
#include "game/fervo/WildCardPicks.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/Mino.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/ResumeState.h"
#include "data/savegame/SGEntry.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zazi::VududaDezor {

using RivoriCore::IGameState;
using RivoriCore::MakePayloadWord;
using RivoriCore::Mino;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelDescription;
using RivoriCore::Rules;
using RivoriCore::kMsgActionRemoveRow;
using RivoriCore::kMsgActionStartTimer;
using RivoriCore::kMsgAllClear;
using RivoriCore::kMsgAllClearFirst;
using RivoriCore::kMsgCompletionClear;
using RivoriCore::kMsgCompletionQuestion;
using RivoriCore::kMsgGameEngineLineClear;
using RivoriCore::kMsgGameEngineQuestion;
using RivoriCore::kMsgGameStartBegins;
using RivoriCore::kMsgGameStartEnds;
using RivoriCore::kMsgGhostViewsReset;
using RivoriCore::kMsgGoldenMinoAppeared;
using RivoriCore::kMsgLastMomentsOfGame;
using RivoriCore::kMsgMatrixViewRow19;
using RivoriCore::kMsgMatrixViewShowRows;
using RivoriCore::kMsgPowerUpPieceLocked;
using RivoriCore::kMsgRainBegins;
using RivoriCore::kMsgRainEnds;
using RivoriCore::kMsgStoppedGameWaiting;
using RivoriCore::kPlayModeEnded;
using RivoriCore::kPlayModePlaying;
using RivoriCore::stateCompletion;
using RivoriCore::stateEliminate;
using RivoriCore::stateFalling;
using RivoriCore::stateGameOver;
using RivoriCore::stateGenerate;
using RivoriCore::stateGravitation;
using RivoriCore::stateInvalid;
using RivoriCore::stateWaiting;
using RivoriApp::StatsManager;

namespace {

constexpr int32_t kPowerUpMinoColour = 6;

// Actions the game's engine takes on top of the base engine's.
constexpr uint32_t kAllowedActions[] = {1011, 1017, 1018, 1022, 1024, 1026, 1030, 1033, 1034,
                                        1035, 1037, 1049, 1150, 1152, 60000};

// What moves a one-touch piece elsewhere than onto a placement on offer, or offers others in
// place of the shown ones: the steering keys' and gestures' actions (shift, turn, hard and soft
// drop, hold), the cycle and the touch on a column.
constexpr uint32_t kOffPlacementActions[] = {
    RivoriCore::kMsgActionShift,    RivoriCore::kMsgActionRotate,           RivoriCore::kMsgActionHardDrop,
    RivoriCore::kMsgActionSoftDrop, RivoriCore::kMsgActionHold,             RivoriCore::kMsgActionOneTouchRecycle,
    RivoriCore::kMsgActionOneTouchColumn};


// Only a serial of -1 means no power-up. A serial of 0 counts as one, which matters because the
// spawning helpers below fall back to 0 when the queue cannot hand out serials.
bool CarriesPowerUp(const Mino* mino) { return mino && mino->mPowerUpSerial != -1; }

} // namespace

// ---- Construction ----

FervoEngine::FervoEngine() {
    StatsManager::GetInstance()->SetEngine(this);
}

// The custom bag is deleted directly and not through FinishCustomBag, so its OnEnd is not called
// on an engine that is being torn down. The frenzy is not deleted here, since its matrix owns it.
FervoEngine::~FervoEngine() {
    delete mAnimatorManager;
    delete mRecorder;
    delete mCustomBag;
    delete mDebugManager;
    // The builder hands the selectors over with the rest of the engine.
    delete mMoveSelector;
    mMoveSelector = nullptr;
    delete mSearchMoveSelector;
    mSearchMoveSelector = nullptr;
    // Another engine may have registered itself since this one was built; its registration must
    // survive this destructor.
    if (StatsManager::GetInstance()->GetEngine() == this) StatsManager::GetInstance()->SetEngine(nullptr);
}

void FervoEngine::AdoptFrenzy(FervoFrenzy* frenzy) {
    // The active frenzy is owned by the matrix it is linked to; the engine only points at it.
    mFrenzy = frenzy;
}

// The destructor deletes the manager, as it does the debug manager and the recorder, so a caller
// gives up ownership with the call.
void FervoEngine::AdoptAnimatorManager(MatrixAnimatorManager* manager) { ReplaceOwned(mAnimatorManager, manager); }

void FervoEngine::AdoptDebugManager(FervoDebugManager* manager) { ReplaceOwned(mDebugManager, manager); }

void FervoEngine::AdoptRecorder(FervoRecorder* recorder) { ReplaceOwned(mRecorder, recorder); }

// An unchecked cast: it holds only while the matrix given to this engine is a FervoMatrix. A null
// matrix stays null, and callers test for that.
FervoMatrix* FervoEngine::GetFervoMatrix() const { return static_cast<FervoMatrix*>(mMatrix); }

const FervoHelper* FervoEngine::GetPowerUpInSlot(int32_t slot) const {
    return mSession ? mSession->GetPowerUpInSlot(slot) : nullptr;
}

int32_t FervoEngine::CountSelectedPowerUps() const {
    if (!mSession || mSession->ArePowerUpsForcedOff()) return 0;
    return mSession->CountRequiredPowerUps() + mSession->CountChosenPowerUps();
}

// Only the low byte decides: 0x0100 counts as off, 0x0101 as on.
bool FervoEngine::AreGoldenMinosEnabled() const { return mSession && (mSession->GetGoldGame() & 0xFF) != 0; }

int32_t FervoEngine::GetGameMode() const { return mSession ? mSession->GetGameMode() : 0; }

// ---- Virtual operations ----

bool FervoEngine::IsActionAllowed(uint32_t id) {
    // The order matters. Ids in this table and power-up messages pass before the directed mode is
    // looked at, so the refusals below only narrow what the base engine would have answered.
    for (uint32_t allowed : kAllowedActions) {
        if (allowed == id) return true;
    }
    if (MatrixAnimatorManager::IsPowerUpMessage(id)) return true;
    if (TakesOnlyTheDirectedPlacement()) {
        for (uint32_t refused : kOffPlacementActions) {
            if (refused == id) return false;
        }
    }
    return RivoriCore::IsActionAllowed(id);
}

bool FervoEngine::TakesOnlyTheDirectedPlacement() const {
    if (!mDirectedMode) return false;
    // A swipe player's directed piece is steered to its place: those moves are what that game
    // teaches. At one-touch the base engine would carry them out too (it holds them back only
    // from the alternate state's free input), and the chosen placement's path is then travelled
    // from wherever the moved piece stands: the piece lands off its glow, and the next pieces'
    // placements glow over the cells it filled.
    if (!dynamic_cast<const ::Zazi::RivoriCore::OneInputControlFallingStateBase*>(GetFallingState())) return false;
    // The directed pieces' taps are held to their placement's cells; once every cell is open
    // again, the placements, the cycle and the hold are all the player's.
    for (int32_t column = 0; column < kBlockColumns; ++column) {
        if (IsColumnBlocked(column)) return true;
    }
    for (int32_t row = 0; row < kBlockRows; ++row) {
        if (IsRowBlocked(row)) return true;
    }
    return false;
}

void FervoEngine::Update(int64_t nowMs, int32_t dtMs) {
    if (mAnimatorManager) mAnimatorManager->PurgeStopped(nowMs, dtMs);
    // These two messages go out on every update while less than kLastMomentsMs is left, not just
    // once, so their listeners must bear repetition.
    if (mTimer && mTimer->GetRemaining() < kLastMomentsMs) {
        SendEngineMessage(kMsgGhostViewsReset, nullptr);
        SendEngineMessage(kMsgLastMomentsOfGame, nullptr);
    }
    // The end's delay runs before the base update, so a game-over step in the same update already
    // sees the shortened value. It also keeps running while an effect holds the engine below.
    mEndSequence.Tick(dtMs);
    mSecondTickMs -= dtMs;
    if (mSecondTickMs < 0) {
        // Adding 1000 instead of setting it keeps the overshoot: 10 ms left and an update of 16 ms
        // give -6, then 994, so the ticks do not drift. At most one tick is sent per update; a
        // longer gap is caught up in the updates that follow.
        mSecondTickMs += 1000;
        StatsManager::GetInstance()->OnTournamentEventChecked(17, 1);
    }
    if (mHeldByEffect) {
        // The state is set anew on each held update, which undoes a change made in between, and
        // the base engine gets no time at all.
        SetState(stateWaiting, false);
        return;
    }
    RivoriCore::Update(nowMs, dtMs);
}

bool FervoEngine::IsGameOver() {
    GetPlayMode();
    return RivoriCore::IsGameOver();
}

int32_t FervoEngine::GetFallTimePerRow() {
    if (!mRules) return 1;
    // A piece that has not fallen a row yet uses the float time. Dividing for a soft drop can
    // reach 0, for example 10 by 20, and the lower bound then answers 1 so that the time per row
    // stays positive.
    int32_t perRow = mRowsFallen == 0 ? mRules->mFloatTimeMs : mRules->mFallTimePerRowMs;
    if (mIsSoftDropping) perRow /= Rules::GetSoftDropFactor();
    return std::max(perRow, 1);
}

int32_t FervoEngine::GetGravitationTimePerRow() {
    if (!mRules) return 100;
    return mRain.IsRaining() ? mRules->mRainGravityDeltaTimeMs : mRules->mGravityDeltaTimeMs;
}

int32_t FervoEngine::GetLockTime() {
    int32_t lock = RivoriCore::GetLockTime();
    // A piece that locks without having fallen a row gets one row's fall time on top, so a base
    // time of 500 and a row time of 300 give 800.
    if (mRowsFallen == 0 && mRules) lock += mRules->mFallTimePerRowMs;
    return lock;
}

int32_t FervoEngine::LockQuadrel() {
    bool carriedPowerUp = false;
    if (mQuadrelManager) {
        // The centre and the power-up flag are read before the base lock, so they describe the
        // locking piece whatever that call leaves as current. The centre is that of the bounding
        // box: a flat piece over columns 3 to 6 in row 0 gives 4.5 and 0. A piece that is not
        // placed leaves the previous centre standing.
        if (Quadrel* piece = mQuadrelManager->GetCurrent(); piece && piece->IsPlaced()) {
            int32_t low[2] = {piece->GetCellColumn(0), piece->GetCellRow(0)};
            int32_t high[2] = {low[0], low[1]};
            for (int32_t i = 1; i < Quadrel::kCellCount; ++i) {
                low[0] = std::min(low[0], piece->GetCellColumn(i));
                high[0] = std::max(high[0], piece->GetCellColumn(i));
                low[1] = std::min(low[1], piece->GetCellRow(i));
                high[1] = std::max(high[1], piece->GetCellRow(i));
            }
            mPieceCentreX = static_cast<float>(low[0] + high[0]) / 2.0f;
            mPieceCentreY = static_cast<float>(low[1] + high[1]) / 2.0f;
        }
        carriedPowerUp = mQuadrelManager->GetCurrentDescription().mPowerUpSerial != -1;
    }
    const int32_t result = RivoriCore::LockQuadrel();
    if (mLinesClearEnabled) mCheckpoints.AfterLock(mEndSequence.IsLastHurrahStarted());
    if (carriedPowerUp) SendEngineMessage(kMsgPowerUpPieceLocked, nullptr);
    return result;
}

int32_t FervoEngine::OnStateLock(int64_t nowMs, int32_t dtMs) { return RivoriCore::OnStateLock(nowMs, dtMs); }

int32_t FervoEngine::OnStateFalling(int64_t nowMs, int32_t dtMs) {
    return RivoriCore::OnStateFalling(nowMs, dtMs);
}

int32_t FervoEngine::OnStateIterate(int64_t nowMs, int32_t dtMs) {
    return RivoriCore::OnStateIterate(nowMs, dtMs);
}

int32_t FervoEngine::OnStateGenerate(int64_t nowMs, int32_t dtMs) {
    // The checks run in a fixed order before any piece is spawned: pending frenzy drop, rain to
    // start, rain to end, garbage to add, a stopped game. Each may return early, and the handler
    // is run again later from the top.
    if (mFrenzy && mFrenzy->GetPendingDrop() > 0) return stateGenerate;
    // Only the flag and the message are set here. The minos themselves are placed by
    // OnStateGravitation, which is why that state is returned.
    if (mRain.IsPending()) {
        mRain.SetRaining(true);
        SendEngineMessage(kMsgRainBegins, nullptr);
        return stateGravitation;
    }
    const bool meterEnabled = mFrenzy && mFrenzy->IsMeterEnabled();
    // Two cases end the opening: rain that has been falling, unless the last hurrah has begun, and
    // a planned total of 0 with the meter still off. The second lets a directed game, which has no
    // opening rain, get its meter and its clock as well.
    if ((mRain.IsRaining() && !mEndSequence.IsLastHurrahStarted()) || (mRain.GetTotal() == 0 && !meterEnabled)) {
        mRain.SetRaining(false);
        if (mFrenzy && !mFrenzy->IsMeterEnabled()) mFrenzy->EnableMeter();
        SendEngineMessage(kMsgRainEnds, nullptr);
        // StartGame stopped the timer, and this message is what asks for it to run. A new game's
        // clock therefore waits for the opening rain.
        SendEngineMessage(kMsgActionStartTimer, nullptr);
        RefreshCheckpointA();
        if (TopUpFrenzyGarbage()) return stateGravitation;
    }
    // Taken ahead of the base call, before the next piece is drawn, and only when the last
    // announced state is completion.
    if (mAnnouncedState == stateCompletion && mRecorder) mRecorder->TakeSnapshot();
    if (mStopped) {
        // Announced once: the banner's end runs the game-over step and lets the engine go on,
        // which must lead to the end rather than to the announcement again.
        if (mStopAnnounced) return stateGameOver;
        mStopAnnounced = true;
        SendEngineMessage(kMsgStoppedGameWaiting, nullptr);
        return stateWaiting;
    }
    const int32_t result = RivoriCore::OnStateGenerate(nowMs, dtMs);
    if (mQuadrelManager && mQuadrelManager->GetCurrent() &&
        mQuadrelManager->GetCurrentDescription().mPowerUpType == Zazi::RivoriCore::kGoldenMinoType)
        SendEngineMessage(kMsgGoldenMinoAppeared, nullptr);
    return result;
}

int32_t FervoEngine::GenerateFromQueue() {
    // Pieces of a custom bag go before the queue's. The remaining count goes down only if the
    // spawn left a current piece. Clearing mFrenzyTopUpAllowed keeps AfterElimination from adding
    // garbage in place of a completion after these pieces.
    if (mCustomBag && mCustomBag->HasPieces()) {
        QuadrelDescription description;
        mCustomBag->Draw(description, 0);
        const int32_t result = SpawnQuadrel(description);
        if (mQuadrelManager && mQuadrelManager->GetCurrent()) mCustomBag->DecrementRemaining();
        if (mQueue) mQueue->Notify(0);
        mFrenzyTopUpAllowed = false;
        return result;
    }
    if (mCustomBag) FinishCustomBag();
    return RivoriCore::GenerateFromQueue();
}

void FervoEngine::FinishCustomBag() {
    if (!mCustomBag) return;
    CustomQuadrelBag* bag = mCustomBag;
    // The member is emptied before OnEnd runs, so a callback that comes back into this method or
    // SetCustomBag finds no bag and cannot end or delete the same one twice.
    mCustomBag = nullptr;
    bag->OnEnd();
    delete bag;
}

void FervoEngine::SetCustomBag(CustomQuadrelBag* bag) {
    // Setting the bag already in use must do nothing, because FinishCustomBag would delete it and
    // the next line would store the dead pointer. A null bag just ends the current one.
    if (bag == mCustomBag) return;
    FinishCustomBag();
    mCustomBag = bag;
    if (mCustomBag) mCustomBag->OnBegin();
}

void FervoEngine::Reset() {
    mDirectedMode = false;
    PlanRain(0, false);
    mEndSequence.Reset();
    if (mFrenzy) mFrenzy->End();
    RivoriCore::Reset();
}

void FervoEngine::StartGame(uint32_t seed) {
    // A resumed game keeps its timer and its rain as they were saved. Read before the start's
    // announcement: a directed game lays its prepared board in while it is announced, and is
    // no resumed game for that.
    const bool resuming = mGameStateAfterUnserialize != stateInvalid;
    SendEngineMessage(kMsgGameStartBegins, nullptr);
    RivoriCore::StartGame(seed);
    if (mQuadrelManager && mRules) mQuadrelManager->SetSpawnRow(mRules->mSpawnRow);
    if (!resuming) {
        if (mTimer) mTimer->Stop();
        // The prepared board takes the opening rain's place; its end still fills the frenzy
        // meter and starts the clock.
        if (mRain.GetTotal() == -1 && mRules) PlanRain(mDirectedMode ? 0 : mRules->mInitialRainCount, true);
        if (AreGoldenMinosEnabled()) PlanGoldenRain();
        MakeWildCardPicks();
    }
    mFrenzyTopUpAllowed = true;
    SendEngineMessage(kMsgGameStartEnds, nullptr);
}

void FervoEngine::MakeWildCardPicks() {
    if (!mSession) return;
    using RivoriApp::WildCardPicks;
    // Empty slots are marked with kNone. The types are gathered for all slots before the check,
    // since Collect needs the full set; without a wild card among them no pick is made and the
    // session stays as it is.
    int32_t typesInSlots[WildCardPicks::kPickCount];
    bool carried = false;
    for (int32_t slot = 0; slot < WildCardPicks::kPickCount; ++slot) {
        const FervoHelper* helper = mSession->GetPowerUpInSlot(slot);
        typesInSlots[slot] = helper ? helper->GetTypeId() : WildCardPicks::kNone;
        if (helper && helper->IsPowerUp() && helper->GetTypeId() == MatrixAnimatorManager::kWildCardTypeId) carried = true;
    }
    if (!carried) return;
    WildCardPicks::Picks picks{};
    if (mSession->GetGameMode() == FervoGameSession::kGameModeWatchRecording) {
        // A watched game replays the picks its record holds.
        for (int32_t i = 0; i < WildCardPicks::kPickCount; ++i) picks[static_cast<size_t>(i)] = mSession->GetWildcardPowerUpId(i);
    } else {
        std::vector<int32_t> unlocked, locked;
        WildCardPicks::Collect(typesInSlots, unlocked, locked);
        // A source of its own from the game's seed: the picks follow the seed and leave the
        // pieces' draws as they are.
        Zazi::RivoriCore::RivoriRand random(GetRand().GetInitialSeed());
        picks = WildCardPicks::Draw(std::move(unlocked), std::move(locked), random);
    }
    WildCardBag* bag = mAnimatorManager ? mAnimatorManager->GetWildCardBag() : nullptr;
    // The picks go into the session even when there is no bag to receive them. For a watched game
    // this writes back the values just read.
    for (int32_t i = 0; i < WildCardPicks::kPickCount; ++i) {
        mSession->SetWildcardPowerUpId(i, picks[static_cast<size_t>(i)]);
        if (bag) bag->SetEntry(i, picks[static_cast<size_t>(i)]);
    }
}

void FervoEngine::ResetPieceTimers() { RivoriCore::ResetPieceTimers(); }

void FervoEngine::ScoreLock() {
    RivoriCore::ScoreLock();
    if (!mAnimatorManager || mLineClear.GetClearedRowCount() == 0) return;
    // Each call activates at most one effect; the queue is finite, so this ends.
    while (mAnimatorManager->ActivateLineClearEffects(mEndSequence.IsRunning()) != 0) {
    }
}

// ---- Rain ----

void FervoEngine::PlanRain(int32_t count, bool keepColumnFree) { mRain.Plan(count, keepColumnFree); }

void FervoEngine::PlanGoldenRain() { mRain.PlanGolden(); }

int32_t FervoEngine::OnStateGravitation(int64_t nowMs, int32_t dtMs) {
    // Garbage goes first and takes a pass of its own. The top-up also raises the frenzy's row
    // count, so the next pass finds nothing missing and moves on to effects, then rain, then the
    // base handler.
    if (TopUpFrenzyGarbage()) return stateGravitation;
    if (mAnimatorManager && !mAnimatorManager->HasActive() &&
        mAnimatorManager->ActivateGravitationEffects(mEndSequence.IsRunning()) != 0)
        return mState;
    if (mRain.IsPending()) mRain.Place();
    return RivoriCore::OnStateGravitation(nowMs, dtMs);
}

// ---- Line clears ----

int32_t FervoEngine::AfterElimination() {
    mGoldenCleared = 0;
    const int32_t cleared = mLineClear.GetClearedRowCount();
    if (mFrenzy && mFrenzy->WouldStart(cleared)) {
        uint8_t answer = 0;
        // The byte is not read afterwards. What counts is whether a listener put the engine into
        // waiting; if so, the method leaves before any power-up is set off.
        SendEngineMessage(kMsgGameEngineQuestion, &answer);
        if (IsWaiting()) return stateWaiting;
    }
    if (mCheckpoints.IsRewoundDetonationDue()) {
        // Goes over the whole board, before the cleared rows are looked at, and takes the marks
        // off as it goes.
        DetonateAllPowerUpMinos();
        mCheckpoints.EndRewoundDetonation();
    }
    FervoMatrix* matrix = GetFervoMatrix();
    const int32_t width = matrix ? matrix->GetWidth() : 0;
    if (matrix) {
        // Sets off the power-ups in the cleared rows but leaves their marks on. They come off in
        // the second pass over these rows below, so until then HasRowWithPowerUps can still find
        // them and HasRowWithColours still skips them.
        for (int32_t i = 0; i < cleared; ++i) {
            const int32_t row = mLineClear.GetClearedRow(i);
            if (!matrix->IsRowInside(row)) continue;
            for (int32_t column = 0; column < width; ++column) {
                Mino* mino = matrix->GetMino(column, row);
                if (!mino || mino->mPowerUpCount != 1) continue;
                if (mino->mPowerUpType == Zazi::RivoriCore::kGoldenMinoType) mGoldenCleared += 1;
                if (mAnimatorManager) mAnimatorManager->TriggerPowerUpMino(mino, column, row, true, false);
            }
        }
    }
    int32_t result = RivoriCore::AfterElimination();
    // TopUpFrenzyGarbage changes the board, so it stands last and runs only when everything before
    // it holds. The completion is then put off until the new rows have been through gravitation.
    if (result == stateCompletion && mFrenzy && mFrenzy->IsActive() && mFrenzyTopUpAllowed && TopUpFrenzyGarbage())
        return stateGravitation;
    if (cleared > 0) {
        if (mScore && mScore->GetCascadeLevel() == 0) StatsManager::GetInstance()->MarkCondition(2);
        StatsManager::GetInstance()->ClearCondition(4);
        StatsManager::GetInstance()->ClearCondition(5);
        // A request for one clear only: the rows go out as single removal messages in place of the
        // line-clear message, gravitation is forced, and the flag is dropped so that the next
        // clear goes the usual way.
        if (mRowsByEngine) {
            for (int32_t i = 0; i < cleared; ++i) SendEngineInt(kMsgActionRemoveRow, mLineClear.GetClearedRow(i));
            mRowsByEngine = false;
            result = stateGravitation;
        } else {
            SendEngineMessage(kMsgGameEngineLineClear, &mLineClear);
        }
    }
    // The flag allows one rain until OnStateCompletion drops it, so further clears in the same
    // cascade add none. If a listener waits on the first message, the method leaves before the
    // flag is set and the rain is still due.
    if (cleared > 0 && mLineClear.mAllClear && !mRain.IsAllClearRainStarted()) {
        SendEngineMessage(kMsgAllClearFirst, MakePayloadWord(0));
        if (IsWaiting()) return stateWaiting;
        SendEngineMessage(kMsgAllClear, MakePayloadWord(0));
        mRain.SetAllClearRainStarted(true);
        // Derived from the score's cascade figures instead of a clock, so that the same play gives
        // the same seed: level 2 with 9 lines gives 209.
        mRain.SetSeed(mScore ? 100 * mScore->GetCascadeLevel() + mScore->GetCascadeLines() : 0);
        PlanRain(mRules ? mRules->mAllClearRainCount : 0, true);
        if (GetGameMode() == FervoGameSession::kGameModeAllGolden) PlanGoldenRain();
    }
    if (mFrenzy && mFrenzy->IsActive()) {
        for (int32_t i = 0; i < cleared; ++i) {
            if (mLineClear.GetClearedRow(i) < mFrenzy->GetGarbageRows()) mFrenzy->GarbageRowCleared(1);
        }
    }
    // Golden minos keep their marks when the rules say they stay in the matrix; minos with a count
    // of -1 are left alone in either case.
    if (matrix) {
        const bool leaveGolden = mRules && mRules->mGoldenMinoLeaveInMatrix;
        for (int32_t i = 0; i < cleared; ++i) {
            const int32_t row = mLineClear.GetClearedRow(i);
            if (!matrix->IsRowInside(row)) continue;
            for (int32_t column = 0; column < width; ++column) {
                Mino* mino = matrix->GetMino(column, row);
                if (!CarriesPowerUp(mino) || mino->mPowerUpCount == -1) continue;
                if (mino->mPowerUpType != Zazi::RivoriCore::kGoldenMinoType || !leaveGolden)
                    matrix->ClearPowerUpMarks(mino->mPowerUpSerial);
            }
        }
    }
    // A listener can hold the completion back by writing a nonzero byte, and the engine goes
    // through gravitation again. The byte lives on the stack, so the pointer is good only during
    // the send.
    if (result == stateCompletion) {
        uint8_t hold = 0;
        SendEngineMessage(kMsgCompletionQuestion, &hold);
        if (hold != 0) result = stateGravitation;
    }
    if (IsWaiting()) return stateWaiting;
    return result;
}

bool FervoEngine::HasRowWithColours(int32_t count, bool exact) {
    if (!mMatrix) return false;
    const int32_t width = mMatrix->GetWidth();
    for (int32_t i = 0; i < mLineClear.GetClearedRowCount(); ++i) {
        const int32_t row = mLineClear.GetClearedRow(i);
        if (!mMatrix->IsRowInside(row)) continue;
        bool seen[Mino::kColourLimit] = {};
        int32_t distinct = 0;
        for (int32_t column = 0; column < width; ++column) {
            const Mino* mino = mMatrix->GetMino(column, row);
            // Power-up minos and minos without a valid colour do not count. A row with colours 1,
            // 1, 2 and 3 has three distinct ones: asked for 2, it fails when exact and passes
            // otherwise.
            if (!mino || CarriesPowerUp(mino) || !Mino::IsValidColour(mino->mColour)) continue;
            if (!seen[mino->mColour]) {
                seen[mino->mColour] = true;
                distinct += 1;
            }
        }
        if (exact ? distinct == count : distinct >= count) return true;
    }
    return false;
}

bool FervoEngine::HasRowWithPowerUps(int32_t count) {
    if (!mMatrix) return false;
    const int32_t width = mMatrix->GetWidth();
    for (int32_t i = 0; i < mLineClear.GetClearedRowCount(); ++i) {
        const int32_t row = mLineClear.GetClearedRow(i);
        if (!mMatrix->IsRowInside(row)) continue;
        int32_t found = 0;
        for (int32_t column = 0; column < width; ++column) {
            // Counts minos, not serials, so one power-up piece with four minos in the row counts
            // as four.
            if (CarriesPowerUp(mMatrix->GetMino(column, row))) found += 1;
        }
        if (found >= count) return true;
    }
    return false;
}

bool FervoEngine::FrenzyNeedsGarbage() {
    return mFrenzy && mFrenzy->IsActive() && mFrenzy->GetGarbageRows() < mFrenzy->GetTargetGarbageRows();
}

bool FervoEngine::TopUpFrenzyGarbage() {
    if (!FrenzyNeedsGarbage()) return false;
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix) return false;
    // With a target of 5 rows and 2 present, 3 are added and the first message below carries 22.
    // Raising the frenzy's count by the same number is what makes FrenzyNeedsGarbage false
    // afterwards; without it, gravitation would return to itself without end.
    const int32_t missing = mFrenzy->GetTargetGarbageRows() - mFrenzy->GetGarbageRows();
    matrix->AddGarbageRows(missing, mFrenzy->GetGapCount());
    mFrenzy->AddGarbageRowCount(missing);
    SendEngineMessage(kMsgMatrixViewShowRows, MakePayloadWord(missing + 19));
    SendEngineMessage(kMsgMatrixViewRow19, MakePayloadWord(19));
    return true;
}

// ---- Completion ----

int32_t FervoEngine::OnStateCompletion(int64_t nowMs, int32_t dtMs) {
    // An empty custom bag is ended here already, so that the final effects below, which need
    // mCustomBag to be null, can start in the same pass.
    if (mCustomBag && !mCustomBag->HasPieces()) FinishCustomBag();
    mFreeInput = false;
    if (mAnimatorManager && mAnimatorManager->HasActive()) return stateEliminate;
    if (IsWaiting()) return stateWaiting;
    mRain.SetAllClearRainStarted(false);
    if (mAnimatorManager && mAnimatorManager->ActivateCompletionEffects(mEndSequence.IsRunning()) != 0) return mState;
    if (!mCustomBag && mAnimatorManager) {
        // A negative delay also counts as the end. Tick produces one when an update overshoots, as
        // 14 less 16 gives -2, and Reset or Restart puts it back to 0.
        const bool end = mEndSequence.IsRunning() || mEndSequence.GetEndDelayMs() < 0 ? true : mPlayMode == kPlayModeEnded;
        if (mAnimatorManager->ActivateFinalEffects(end) != 0) return mState;
    }
    // Only a strictly higher score counts, so a pass repeated with the same score leaves
    // checkpoint B alone. mBestCascadeLines is the line count at the best score, not the largest
    // seen, and ChooseLastChanceFinisher judges by it.
    if (mScore && mScore->GetPoints() > mBestScore) {
        mBestScore = mScore->GetPoints();
        RefreshCheckpointBFromA();
        mBestCascadeLines = mScore->GetCascadeLines();
        if (mEndSequence.IsLastHurrahStarted()) mCheckpoints.Hold(2);
    }
    StatsManager::GetInstance()->ClearCondition(2);
    const int32_t result = RivoriCore::OnStateCompletion(nowMs, dtMs);
    if (result == stateGameOver) {
        // A game over reported while time is left, before the last hurrah, does not end the game:
        // play mode is set back and a new piece is due. Once the last hurrah has started, the end
        // stands.
        if (!mEndSequence.IsLastHurrahStarted() && mTimer && mTimer->GetRemaining() > 0) {
            SetPlayMode(kPlayModePlaying);
            return stateGenerate;
        }
        return stateGameOver;
    }
    if (FrenzyNeedsGarbage()) return stateGravitation;
    if (mLineClear.GetClearedRowCount() > 0) {
        SendEngineMessage(kMsgCompletionClear, &mLineClear);
        if (IsWaiting()) return stateWaiting;
    }
    return result;
}

// ---- Checkpoints ----

void FervoEngine::RefreshCheckpointA() { mCheckpoints.RefreshA(); }

void FervoEngine::RefreshCheckpointBFromA() { mCheckpoints.RefreshBFromA(); }

void FervoEngine::RestoreCheckpointB() {
    mCheckpoints.RestoreB();
    // The restored board needs its end run anew: Restart drops the pending finisher and opens the
    // sweep. It does not touch the specials flag, which MarkRewound clears.
    mEndSequence.Restart();
}

void FervoEngine::RestoreCheckpointBRotation() { mCheckpoints.RestoreBRotation(); }

void FervoEngine::RestartAfterFinisher() {
    if (mFrenzy) {
        // The end's step switches the meter off on each pass, so it has to be switched on again
        // for the play that a finisher gives back. With the specials flag cleared, the next sweep
        // sets power-ups off again instead of wiping them.
        mFrenzy->EnableMeter();
        mFrenzy->End();
    }
    mEndSequence.Restart();
    mEndSequence.SetSpecialsCleared(false);
}

void FervoEngine::RewindToCheckpoint() {
    RestoreCheckpointB();
    RestoreCheckpointBRotation();
    MarkRewound();
}

void FervoEngine::MarkRewound() {
    mCheckpoints.MarkRewound();
    mEndSequence.SetSpecialsCleared(false);
}

// ---- Power-up minos ----

void FervoEngine::ActivateAndClear(int32_t column, int32_t row, bool lineClear, bool endSweep) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix || !matrix->IsInside(column, row)) return;
    Mino* mino = matrix->GetMino(column, row);
    if (!CarriesPowerUp(mino)) return;
    // The serial is copied first because the trigger is handed the mino itself and may change it.
    // Marks are then taken off by serial, so when the callers' loops reach other minos of the same
    // power-up, these are no longer marked and it is set off once.
    const int32_t serial = mino->mPowerUpSerial;
    if (mAnimatorManager) mAnimatorManager->TriggerPowerUpMino(mino, column, row, lineClear, endSweep);
    matrix->ClearPowerUpMarks(serial);
}

void FervoEngine::DetonateAllPowerUpMinos() {
    if (!mMatrix) return;
    for (int32_t row = 0; row < mMatrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) ActivateAndClear(column, row, false, false);
    }
}

void FervoEngine::ClearAllSpecialMinos() {
    if (!mMatrix) return;
    for (int32_t row = 0; row < mMatrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
            if (!CarriesPowerUp(mMatrix->GetMino(column, row))) continue;
            ActivateAndClear(column, row, false, false);
            // The state changes only if a marked mino was found; a board without any leaves the
            // engine where it was. DetonateAllPowerUpMinos differs in never setting a state.
            SetState(stateGravitation, false);
        }
    }
}

void FervoEngine::RespawnCurrentPiece(int32_t kind) {
    // Works only while a piece is due or falling; in other states the call does nothing. The new
    // piece keeps the current description, power-up included, and changes just its kind.
    if ((mState != stateGenerate && mState != stateFalling) || !mQuadrelManager) return;
    QuadrelDescription description = mQuadrelManager->GetCurrentDescription();
    description.mKind = kind;
    SetState(SpawnQuadrel(description), false);
    if (mQueue) mQueue->Notify(0);
}

void FervoEngine::RespawnWithPowerUp(int32_t type) {
    if ((mState != stateGenerate && mState != stateFalling) || !mQuadrelManager) return;
    QuadrelDescription description = mQuadrelManager->GetCurrentDescription();
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    // A fresh serial keeps the new power-up apart from others on the board, since marks are
    // cleared by serial.
    description.mPowerUpSerial = queue ? queue->TakeSerial() : 0;
    description.mPowerUpCount = 1;
    description.mPowerUpType = type;
    SetState(SpawnQuadrel(description), false);
}

void FervoEngine::PlacePowerUpMino(int32_t column, int32_t row, int32_t type) {
    FervoMatrix* matrix = GetFervoMatrix();
    if (!matrix || !matrix->IsInside(column, row)) return;
    // The mino gets a free group, so it is not joined to the minos already around it. Its display
    // kind is set last, because it is worked out from the power-up fields filled in before.
    const int32_t group = matrix->FindFreeGroup();
    Mino* mino = matrix->CreateInGroup(Mino::kKindNormal, column, row, group);
    if (!mino) return;
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(mQueue);
    mino->mColour = kPowerUpMinoColour;
    mino->mPowerUpSerial = queue ? queue->TakeSerial() : 0;
    mino->mPowerUpCount = 1;
    mino->mPowerUpType = type;
    FervoMatrix::SetDisplayKindFromPowerUp(mino);
}

// ---- Small operations ----

void FervoEngine::ForceGameOverStep() {
    const int32_t next = OnStateGameOver(0, 0);
    SetState(next, false);
}

double FervoEngine::GetScoreScale() const {
    // Missing rules or a multiplier of 0 or less give 1.0, so scaling by the answer can neither
    // wipe out a score nor turn it negative.
    return mRules && mRules->mGoldenMinoPayoutMultiplier > 0.0 ? mRules->mGoldenMinoPayoutMultiplier : 1.0;
}

void FervoEngine::EnableFallWhileChoosing() {
    if (IGameState* state = GetFallingState()) state->SetFallWhileChoosing(true);
}

void FervoEngine::DisableFallWhileChoosing() {
    if (IGameState* state = GetFallingState()) state->SetFallWhileChoosing(false);
}

void FervoEngine::PauseTimerFlow() {
    if (mTimer) mTimer->SetCounting(false);
}

void FervoEngine::ResumeTimerFlow() {
    if (mTimer) mTimer->SetCounting(true);
}

void FervoEngine::StartDirectedMode() {
    // StartGame announces the start before it plans the rain. When this runs during that
    // announcement, the flag set at the end makes the opening rain 0 and leaves the laid-out board
    // alone.
    LoadTutorialLayout();
    PauseTimerFlow();
    uint8_t directed = 0;
    SendEngineMessage(::Zazi::RivoriCore::kMsgOneTouchInputGate, &directed);
    if (::Zazi::RivoriCore::OneInputTimeLimits* limits = ::Zazi::RivoriCore::OneInputTimeLimits::GetInstance()) limits->SetChoiceQuantityOverride(1);
    mDirectedMode = true;
}

void FervoEngine::EndDirectedMode() {
    // The clock stood still from the start: the game's whole time is still to play.
    if (mTimer) mTimer->Reset();
    ResumeTimerFlow();
    EnableFallWhileChoosing();
    SendEngineMessage(::Zazi::RivoriCore::kMsgTutorialTakeTime, nullptr);
    SendEngineMessage(::Zazi::RivoriCore::kMsgTutorialScriptedIntro, nullptr);
    uint8_t free = 1;
    SendEngineMessage(::Zazi::RivoriCore::kMsgOneTouchInputGate, &free);
    mDirectedMode = false;
}

// ---- Saved games ----

void FervoEngine::Unserialize(SGSystem::SGFieldGroup* group) {
    // The resume state is read only after the base engine has accepted the saved game; a refused
    // one leaves it untouched.
    if (!ReadSavedGame(group)) return;
    mResumeState.ReadFrom(group);
}

bool FervoEngine::Serialize(SGSystem::SGFieldGroup* group) {
    const bool changed = RivoriCore::Serialize(group);
    if (!group) return changed;
    // WriteInto stands on the left so that it always runs. With the operands swapped, a change
    // reported by the base engine would skip it and the saved game would lack this part.
    return mResumeState.WriteInto(group) || changed;
}

} // namespace Zazi::VududaDezor
