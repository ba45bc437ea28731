/*
 * Runs the falling phase when a placement is picked from offered choices instead of being steered
 * by hand. Each Step runs the choice clock, lets the search pick for a computer player, then ends
 * the game, travels the chosen path, drops the piece on timeout, waits or applies gravity.
 * HandleAction changes the same selection and clock between steps. The base class holds this flow,
 * and the live state fills the choice slots, carries out path steps and replans when the piece has
 * moved. OnNewPiece has to run for each piece, as it resets the selection, clock and path
 * position.
 */
#include "game/core/OneInputControlFallingState.h"

#include "data/savegame/SGEntry.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriScore.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zazi::RivoriCore {

namespace {

// Lock kinds the piece manager reports with the lock: why the piece went where it did.
constexpr int32_t kLockKindChosen = 0;
constexpr int32_t kLockKindRecycled = 1;
constexpr int32_t kLockKindTouchedColumn = 2;

// Payload values of the recycle action; a value outside these takes the default branch of
// ChangeLevelForRecycle.
constexpr int32_t kRecycleForward = 1;
constexpr int32_t kRecycleBackward = 2;
constexpr int32_t kRecycleRestart = 3;
constexpr int32_t kRecycleSameLevel = 4;

// A path holds at most this many steps; one more call always reaches its end.
constexpr int32_t kMaxTravelSteps = MoveRecord::kMaxPathLength + 1;

// Returned by reference where there is no choice to follow. Its path is empty, so IsAtChoice holds
// for it at once and no step is issued.
const MoveRecord kNoPlacement{};

JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

// Without a store the limit counts as off: Step then neither reports the clock nor runs it down.
bool TimeLimitEnabled() {
    JsonSettingsStore* store = Store();
    return store && store->GetBool(u"GameDesignerCoefficients.OneTouchTimeLimitEnabled");
}

// A missing store reads as 0, which callers have to cope with: StepTravel raises a step time of 0
// to 1, and a bonus cap of 0 grants no bonus.
int32_t DesignerInt(const char16_t* key) {
    JsonSettingsStore* store = Store();
    return store ? store->GetField(key, INT32_MIN, INT32_MAX) : 0;
}

OneInputTimeLimits* Limits() { return OneInputTimeLimits::GetInstance(); }

// The ghost lives on this function's stack, so a receiver that needs it after the send has to copy
// it.
void SendGhost(RivoriCore* engine, uint32_t id, int32_t index, const MoveRecord& choice) {
    OneInputControlGhost ghost(static_cast<int8_t>(index), index, choice.mColumn, choice.mRow, choice.mOrientation,
                               choice.mHold != 0);
    engine->SendEngineMessage(id, &ghost);
}

// The engine's shift takes sideways moves only; a path's down step is the same move one row
// lower, with the same announcement, lock-delay rule and observer event.
void ShiftDown(RivoriCore& engine) {
    // Outside the falling and lock states nothing happens at all, not even the blocked message.
    if (engine.mState != stateFalling && engine.mState != stateLock) return;
    QuadrelManager* manager = engine.GetQuadrelManager();
    if (manager && manager->CurrentMove(kDirectionDown, 1)) {
        engine.SendEngineInt(kMsgQuadrelMoved, kDirectionDown);
        // Once the lock state has been entered, a successful step restarts the lock delay but uses
        // up one of the remaining lock moves.
        if (engine.mHasEnterLockState) {
            engine.mLockTimer = 0;
            engine.mLockMovesRemaining -= 1;
        }
        if (GroupMatrix* matrix = engine.GetMatrix()) matrix->Notify(kMatrixEventPieceMoved);
        return;
    }
    engine.SendEngineInt(kMsgMoveBlocked, 0);
}

// Holds the one-touch state's choice count for one run of steps.
class TravelQuantityScope {
public:
    TravelQuantityScope(int32_t& slot, int32_t quantity) : mSlot(slot) { mSlot = quantity; }
    // Runs on each way out, so StepTravel can return early without leaving its count behind. It
    // writes -1 rather than the former value, so scopes on one slot are not to be nested.
    ~TravelQuantityScope() { mSlot = -1; }
    TravelQuantityScope(const TravelQuantityScope&) = delete;
    TravelQuantityScope& operator=(const TravelQuantityScope&) = delete;

private:
    int32_t& mSlot;
};

// The time left after dt more milliseconds, held inside the 32-bit range.
int32_t Subtract(int32_t value, int32_t dt) {
    // The clock goes on falling below zero while a choice travels, so the difference is taken in
    // 64 bits: -2147483000 less 1000 is held at -2147483648 instead of wrapping round to a large
    // positive time.
    const int64_t result = static_cast<int64_t>(value) - dt;
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- Base ------------------------------------------------------------------------------------

OneInputControlFallingStateBase::OneInputControlFallingStateBase(RivoriCore* engine, bool fallWhileChoosing)
    : IGameState(engine), mFallWhileChoosing(fallWhileChoosing) {}

// Without the limits table there are no choices. The clamp bounds both the slot indices and the
// value one past them that Step stores for the search's move.
int32_t OneInputControlFallingStateBase::ChoiceQuantity() {
    OneInputTimeLimits* limits = Limits();
    const int32_t quantity = limits ? limits->GetChoiceQuantity() : 0;
    return std::clamp(quantity, 0, kMaxChoiceQuantity);
}

int32_t OneInputControlFallingStateBase::CurrentTimeLimit() const {
    // The score's level drives the table; a game without one plays at level 1.
    int32_t level = 1;
    if (mEngine && mEngine->GetScore()) level = mEngine->GetScore()->GetLevel();
    OneInputTimeLimits* limits = Limits();
    return limits ? limits->GetTimeLimit(level) : 0;
}

// Null covers a bad index, a missing selector and a slot that is not shown, so callers need one
// test. Reachability is left to the caller, which reports it separately.
const MoveRecord* OneInputControlFallingStateBase::OfferedChoice(int32_t index) const {
    if (!mEngine || index < 0 || index >= ChoiceQuantity()) return nullptr;
    AISimpleMoveSelector* selector = mEngine->GetMoveSelector();
    if (!selector) return nullptr;
    const MoveRecord* choice = selector->GetChoice(index);
    return choice && choice->mShown ? choice : nullptr;
}

const MoveRecord& OneInputControlFallingStateBase::CurrentChoice() const {
    if (!mEngine) return kNoPlacement;
    // Selections below the count name the selector's slots; the count itself stands for the
    // search's best move. With 4 choices, 0 to 3 are slots and 4 is the search's move. A negative
    // selection is kept from indexing the selector and gives the empty record.
    if (mSelectedChoice < TravelQuantity()) {
        AISimpleMoveSelector* selector = mEngine->GetMoveSelector();
        const MoveRecord* choice = selector && mSelectedChoice >= 0 ? selector->GetChoice(mSelectedChoice) : nullptr;
        return choice ? *choice : kNoPlacement;
    }
    const RivoriAI::AISearchMoveSelector* search = mEngine->GetSearchMoveSelector();
    return search ? search->GetBestMove() : kNoPlacement;
}

// Free input lifts the choosing condition for a choice but not for a recycle. Locking at the
// choice and touching a column pass here whatever is selected, because HandleAction tests the
// selection itself.
bool OneInputControlFallingStateBase::IsActionAllowed(uint32_t id) {
    const bool choosing = !IsSelected() && mEngine && mEngine->GetPlayMode() == kPlayModePlaying;
    switch (id) {
    case kMsgActionOneTouchChoose: return mFreeInput || choosing;
    case kMsgActionOneTouchLockAtChoice:
    case kMsgActionOneTouchColumn:
    case kMsgActionOneTouchClearChoices:
    case kMsgActionOneTouchFreezeTime:
    case kMsgActionOneTouchRefillTime: return true;
    case kMsgActionOneTouchRecycle: return choosing;
    case kMsgActionHold: return mEngine && !mEngine->mIsAIPlaying;
    default: return false;
    }
}

// A result of 0 does not mean that nothing happened: freezing or refilling the time takes effect
// and still returns 0.
int32_t OneInputControlFallingStateBase::HandleAction(uint32_t id, void* payload) {
    if (!mEngine) return 0;
    RivoriCore& engine = *mEngine;
    switch (id) {
    case kMsgActionOneTouchChoose: {
        // The index comes from a view; only a slot that is on offer now can be travelled, since
        // any other holds a placement made for another piece or none at all.
        const int32_t index = payload ? GetPayloadInt(payload) : -1;
        const MoveRecord* offered = OfferedChoice(index);
        if (!offered) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "OneInputControl: choice %d is not on offer", index);
            return 0;
        }
        // Its path would end somewhere else: the piece has been moved where it cannot get there.
        if (!offered->mReachable) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "OneInputControl: choice %d is out of reach", index);
            return 0;
        }
        engine.SendEngineMessage(kMsgOneTouchChoiceSelected, nullptr);
        mSelectedChoice = static_cast<int8_t>(index);
        const int32_t limit = CurrentTimeLimit();
        // Rounded to the nearest whole percent: 2500 ms left of 7000 is 35.7 and gives 36. Working
        // in double keeps the product by 100 from overflowing, and a limit of 0 gives 0 instead of
        // a division.
        const int32_t percent =
            limit > 0 ? static_cast<int32_t>(std::floor(static_cast<double>(mTimeLeft) * 100.0 / limit + 0.5)) : 0;
        engine.SendEngineInt(kMsgOneTouchGhostPercentage, percent);
        return 1;
    }
    case kMsgActionOneTouchLockAtChoice:
        if (IsSelected()) {
            const TravelQuantityScope scope(mTravelQuantity, ChoiceQuantity());
            // Runs the rest of the path within this one call. The scope above has to cover the
            // loop, since each step looks its choice up again through the travel count.
            for (int32_t steps = 0; steps < kMaxTravelSteps && !IsAtChoice(); ++steps) StepTowardsChoice();
            // A hard-drop step has locked the piece already.
            QuadrelManager* manager = engine.GetQuadrelManager();
            if (manager && manager->GetCurrent()) engine.SetState(engine.LockQuadrel(), false);
        }
        return 0;
    case kMsgActionOneTouchRecycle: {
        if (engine.mIsAIPlaying) return 0;
        engine.mLockKind = kLockKindRecycled;
        // The level changes before the slots are filled again and their ghosts sent; the request
        // goes out last, when choices and clock have both been updated.
        ChangeLevelForRecycle(GetPayloadInt(payload));
        OfferChoices();
        GrantRecycleBonus();
        engine.SendEngineMessage(kMsgOneTouchControlRequest, payload);
        return 1;
    }
    case kMsgActionOneTouchColumn:
        // The offer for a column rewrites slot 0, which may be the placement being travelled:
        // once a choice is under way the touch is ignored.
        if (IsSelected()) return 0;
        engine.mLockKind = kLockKindTouchedColumn;
        OfferSingleChoice(GetPayloadInt(payload), 0);
        return 1;
    case kMsgActionOneTouchClearChoices:
        ClearChoices();
        return 1;
    case kMsgActionOneTouchFreezeTime:
        mTimeFrozen = true;
        return 0;
    case kMsgActionOneTouchRefillTime:
        // Gives back the full limit for the current level, which may differ from the one the piece
        // started with if the level has changed since.
        mTimeLeft = CurrentTimeLimit();
        return 0;
    case kMsgActionOneTouchFreeInput:
        // The payload is read as a single byte, not as the integer that the other actions carry; a
        // null payload turns free input off.
        mFreeInput = payload && *static_cast<const uint8_t*>(payload) != 0;
        return 0;
    case kMsgActionHold:
        // The search's copy of the game no longer matches after the player holds.
        mSearchStarted = false;
        return 0;
    case kMsgStateGenerateEntered:
        // The step to the next level shares its id with the Generate announcement; the action
        // test above never lets it through, so only a direct call reaches it.
        if (AISimpleMoveSelector* selector = engine.GetMoveSelector()) selector->NextLevel();
        OfferChoices();
        GrantRecycleBonus();
        return 1;
    default:
        return 0;
    }
}

void OneInputControlFallingStateBase::ChangeLevelForRecycle(int32_t kind) {
    AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr;
    if (!selector) return;
    // Whichever recycle button is pressed first after new choices moves forward through the
    // levels; the other one then moves back.
    switch (kind) {
    case kRecycleForward:
    case kRecycleBackward: {
        // Say kind 2 is pressed first: mRecycleForwardIsOne becomes false and the level goes up.
        // Another 2 compares false with false and goes up again, while a 1 compares true with
        // false and goes back down.
        const bool pressedFirst = mFreshChoices;
        if (pressedFirst) {
            mFreshChoices = false;
            mRecycleForwardIsOne = kind == kRecycleForward;
            selector->NextLevel();
        } else if ((kind == kRecycleForward) == mRecycleForwardIsOne) {
            selector->NextLevel();
        } else {
            selector->PreviousLevel();
        }
        break;
    }
    // Starts again from the reset level and takes one step on. mFreshChoices is left alone, so if
    // no direction has been set yet, the next kind 1 or 2 still sets it.
    case kRecycleRestart:
        selector->ResetLevel();
        selector->NextLevel();
        break;
    case kRecycleSameLevel:
        break;
    default:
        // Another kind moves forward too and, when it comes first, makes kind 1 the forward
        // button.
        if (mFreshChoices) {
            mFreshChoices = false;
            mRecycleForwardIsOne = true;
        }
        selector->NextLevel();
        break;
    }
}

void OneInputControlFallingStateBase::GrantRecycleBonus() {
    const int64_t limit = CurrentTimeLimit();
    const int64_t percentage = DesignerInt(u"GameDesignerCoefficients.OneInputRecycleMinimumTimePercentage");
    // With a limit of 8000 ms and 25 percent the minimum is 2000: 1500 ms left is raised to 2000
    // and counted, while 3000 ms left stays as it is and uses up no bonus. The product is taken in
    // 64 bits because limit times percentage can exceed 32.
    const int32_t minimum = static_cast<int32_t>(std::clamp<int64_t>(limit * percentage / 100, INT32_MIN, INT32_MAX));
    if (mTimeLeft < minimum &&
        mRecycleCount < DesignerInt(u"GameDesignerCoefficients.OneInputRecycleAntiAbuseMaxAmount")) {
        mTimeLeft = minimum;
        mRecycleCount += 1;
    }
}

// The selection, clock and path position are reset before PrepareChoices, because the live state
// offers its new choices from within that call.
void OneInputControlFallingStateBase::OnNewPiece() {
    mSelectedChoice = -1;
    mTimeLeft = CurrentTimeLimit();
    // -1 marks a travel that has not begun, so the first travel tick starts the step clock at 0
    // instead of adding its dt.
    mStepClock = -1;
    mStepIndex = 0;
    PrepareChoices(mEngine ? std::max(mEngine->mChoiceLevel, 1) : 1);
}

void OneInputControlFallingStateBase::PrepareChoices(int32_t level) {
    (void)level;
    // Zeroing the count here makes the cap on recycle bonuses apply to each set of prepared
    // choices, not to the whole game.
    mRecycleCount = 0;
    mFreshChoices = true;
}

void OneInputControlFallingStateBase::Reset() {
    mSelectedChoice = -1;
    mTimeLeft = 0;
}

// The starting value for the lock report; a later recycle or touched column overwrites it, and the
// last one to do so is what gets reported.
void OneInputControlFallingStateBase::OnAnnounce() {
    if (mEngine) mEngine->mLockKind = kLockKindChosen;
}

// Stores the selection and the clock only; the position within a path is not saved. Fields absent
// from the group are skipped, and the group has to be marked valid or Unserialize ignores it.
void OneInputControlFallingStateBase::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"SelectedPosition")) field->SetInt(mSelectedChoice);
    if (SGSystem::SGField* field = group->FindField(u"TimeLeftForSelection")) field->SetInt(mTimeLeft);
    group->SetValid(true);
}

void OneInputControlFallingStateBase::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    if (SGSystem::SGField* field = group->FindField(u"SelectedPosition")) {
        // A saved game is data: an index the byte cannot hold selects nothing.
        const int32_t selected = field->GetInt();
        // kMaxChoiceQuantity itself is accepted because a selection equal to the choice count is
        // the mark for the search's move, not a slot.
        mSelectedChoice = selected >= -1 && selected <= kMaxChoiceQuantity ? static_cast<int8_t>(selected) : -1;
    }
    if (SGSystem::SGField* field = group->FindField(u"TimeLeftForSelection")) mTimeLeft = field->GetInt();
}

int32_t OneInputControlFallingStateBase::Step(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (!mEngine) return stateFalling;
    RivoriCore& engine = *mEngine;

    if (TimeLimitEnabled()) {
        const int32_t limit = CurrentTimeLimit();
        // Taken before this tick's time is subtracted, so a full clock is reported as 1.0. The
        // share turns negative once time has run out, and a frozen clock is still reported.
        float share = limit > 0 ? static_cast<float>(mTimeLeft) / static_cast<float>(limit) : 0.0f;
        engine.SendEngineMessage(kMsgOneTouchTimeLeftFraction, &share);
        if (!mTimeFrozen) mTimeLeft = Subtract(mTimeLeft, dtMs);
    }

    // Read once per step: the same number marks the search's move below and is held by StepTravel,
    // so the mark cannot be taken for a slot while travelling.
    const int32_t quantity = ChoiceQuantity();
    const bool computerPlays = engine.mIsAIPlaying;
    if (computerPlays && !IsSelected()) {
        if (RivoriAI::AISearchMoveSelector* search = engine.GetSearchMoveSelector()) {
            if (!mSearchStarted) {
                search->Begin();
                mSearchStarted = true;
            }
            // The search is spread over ticks, one budget each. Continue comes first in the test,
            // so even on the tick where time runs out it gets its budget before the best move so
            // far is taken.
            if (search->Continue(kSearchBudget) || mTimeLeft < 0) {
                search->ChooseBest();
                search->Commit();
                if (search->IsBestMoveHold()) {
                    mSelectedChoice = -1;
                    engine.HoldRandom();
                } else {
                    mSelectedChoice = static_cast<int8_t>(quantity);
                }
            }
        }
    }

    int32_t result;
    // The order matters: having no choices ends the game before anything else, and a selection is
    // tested before the timeout so that a piece already travelling finishes its path instead of
    // being dropped where it is.
    if (mNoChoices) {
        result = stateGameOver;
    } else if (IsSelected()) {
        result = StepTravel(dtMs, computerPlays, quantity);
    } else if (mTimeLeft < 0) {
        // The drop itself enters the state that follows the lock (a top out among them); hand
        // that on rather than overwrite it.
        result = engine.HardDrop() ? engine.GetState() : stateEliminate;
    } else if (!mFallWhileChoosing) {
        result = stateFalling;
    } else {
        result = StepGravity(dtMs);
    }
    // When a piece steered by the player leaves the falling state, the search counts as not begun,
    // so a computer player taking over later starts it afresh.
    if (result != stateFalling && !computerPlays) mSearchStarted = false;
    return result;
}

int32_t OneInputControlFallingStateBase::StepTravel(int32_t dtMs, bool computerPlays, int32_t quantity) {
    RivoriCore& engine = *mEngine;
    const TravelQuantityScope scope(mTravelQuantity, quantity);
    mStepClock = mStepClock == -1 ? 0 : mStepClock + dtMs;
    int32_t stepTime = computerPlays ? DesignerInt(u"GameDesignerCoefficients.MarathonAIPowerUpPlaySpeed")
                                     : (engine.GetRules() ? engine.GetRules()->mOneTouchLineTimeMs : 0);
    // A missing or zero coefficient must not divide by zero: one step per millisecond.
    if (stepTime < 1) stepTime = 1;
    const float clock = static_cast<float>(mStepClock);
    const float step = static_cast<float>(stepTime);
    // Whole steps are taken now and the rest is carried over: with 40 ms a step, a clock of 30
    // plus a dt of 60 makes 90, which gives 2 steps and leaves 10.
    const int32_t steps = static_cast<int32_t>(clock / step);
    mStepClock = std::max(0, static_cast<int32_t>(clock - step * static_cast<float>(steps)));

    for (int32_t i = 0; i < steps && !IsAtChoice(); ++i) {
        // Clears any part of a row gathered under gravity, so that it is not carried into the
        // path.
        engine.mFallTimer = 0;
        StepTowardsChoice();
    }
    QuadrelManager* manager = engine.GetQuadrelManager();
    // A hard-drop step has locked the piece and moved the engine on already.
    if (!manager || !manager->GetCurrent()) return engine.GetState();
    if (!IsAtChoice()) {
        // Between two down steps the view draws the piece part of the way to the next row.
        if (NextStepKind() == kMoveStepDown) {
            // With 10 ms of a 40 ms step gone and 800 ms per row, the fall timer becomes 200, a
            // quarter of a row.
            const float progress = static_cast<float>(mStepClock) / step;
            engine.mFallTimer = static_cast<int32_t>(progress * static_cast<float>(engine.GetFallTimePerRow()));
        }
        return stateFalling;
    }
    // The path ends with the piece still current, so it is locked here and the state that follows
    // is handed on. A choice with an empty path gets here on its first travel tick.
    return engine.LockQuadrel();
}

int32_t OneInputControlFallingStateBase::StepGravity(int32_t dtMs) {
    RivoriCore& engine = *mEngine;
    QuadrelManager* manager = engine.GetQuadrelManager();
    engine.mFallTimer += dtMs;
    // A variant that reports no row time would divide by zero; treat it as one ms per row.
    const int32_t perRow = std::max(1, engine.GetFallTimePerRow());
    // A long tick can cover several rows: 950 ms gathered plus 100 at 500 per row gives 2 rows and
    // leaves 50 for the next tick.
    int32_t rows = engine.mFallTimer / perRow;
    engine.mFallTimer %= perRow;
    if (!manager || !manager->GetCurrent()) rows = 0;
    // If the whole distance is blocked, the piece goes down as far as it can, and rows becomes the
    // distance really covered, which the row count and soft-drop message below rely on.
    if (rows > 0 && !manager->CurrentMove(kDirectionDown, rows)) rows = manager->CurrentMoveMax(kDirectionDown);
    engine.mRowsFallen += rows;

    if (manager) {
        const int32_t low = manager->CurrentGetExtent(kDirectionDown);
        // Lower rows have smaller numbers. Only a new lowest row gives back the full allowance of
        // lock moves, so shifting about at the same height cannot renew it.
        if (engine.mDeepestRowReached > low) {
            engine.mHasEnterLockState = false;
            engine.mDeepestRowReached = low;
            engine.mLockMovesRemaining = Rules::GetMaxLockMoves();
        }
    }

    int32_t result = stateFalling;
    if (!manager || !manager->CurrentCanMove(kDirectionDown, 1)) {
        // The piece rests: the player still has the lock delay to choose before it locks where
        // it is.
        engine.mLockTimer += dtMs;
        if (engine.mLockTimer >= engine.GetLockTime()) {
            engine.mFallTimer = 0;
            engine.mHasEnterLockState = true;
            result = stateLock;
        }
    }
    // A tick without a fallen row skips both the observers and the refresh of the choices.
    if (rows > 0) {
        if (engine.mIsSoftDropping) engine.SendEngineInt(kMsgSoftDropRows, rows);
        if (GroupMatrix* matrix = engine.GetMatrix()) matrix->Notify(kMatrixEventPieceMoved);
        AfterFall();
    }
    return result;
}

// ---- Live one-touch state ---------------------------------------------------------------------

OneInputControlFallingState::OneInputControlFallingState(RivoriCore* engine, bool fallWhileChoosing)
    : OneInputControlFallingStateBase(engine, fallWhileChoosing) {}

// The kind is part of the place, so a different piece brought in at the same cells and orientation
// still counts as a move.
OneInputControlFallingState::PiecePlace OneInputControlFallingState::CurrentPlace() const {
    const QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (!piece) return {};
    return {manager->GetCurrentKind(), piece->GetCellColumn(0), piece->GetCellRow(0), piece->GetOrientation()};
}

// Two places are remembered. mPathsFrom is where the paths were last planned; mFollowedAt also
// moves along with gravity. If paths were planned at row 18 and the piece has since fallen to 15,
// a Step finds 15 in mFollowedAt and does nothing, whereas a choice finds 18 in mPathsFrom and
// replans. This spares a replan on each fallen row and still starts a travelled path at the piece.
void OneInputControlFallingState::FollowMovedPiece(bool choosing) {
    // Once a choice is under way its path must not be replaced, as mStepIndex counts into it.
    if (IsSelected()) return;
    const PiecePlace place = CurrentPlace();
    if (place.mKind < 0 || place == (choosing ? mPathsFrom : mFollowedAt)) return;
    if (AISimpleMoveSelector* selector = mEngine->GetMoveSelector()) selector->ReplanChoices();
    mPathsFrom = mFollowedAt = place;
}

int32_t OneInputControlFallingState::Step(int64_t nowMs, int32_t dtMs) {
    FollowMovedPiece(false);
    return OneInputControlFallingStateBase::Step(nowMs, dtMs);
}

int32_t OneInputControlFallingState::HandleAction(uint32_t id, void* payload) {
    // A choice travels its slot's path, which must start where the piece is; a recycle or a
    // touched column fills the slots from the candidates, which must follow it.
    FollowMovedPiece(id == kMsgActionOneTouchChoose);
    if (id == kMsgActionOneTouchChoose && mEngine && payload) {
        const int32_t index = GetPayloadInt(payload);
        // Looked up after the replan above, which may have changed the slots. The base handler
        // then tests the slot again and can still turn it down as out of reach.
        if (OfferedChoice(index)) {
            if (AISimpleMoveSelector* selector = mEngine->GetMoveSelector()) selector->ExplainChoice(index);
        }
    }
    return OneInputControlFallingStateBase::HandleAction(id, payload);
}

void OneInputControlFallingState::OnEnter() {
    if (mEngine) mEngine->SendEngineMessage(kMsgGenericFallingEntered, nullptr);
}

void OneInputControlFallingState::Reset() {
    OneInputControlFallingStateBase::Reset();
    if (AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr)
        selector->ResetCandidateSearch();
}

void OneInputControlFallingState::PrepareChoices(int32_t level) {
    OneInputControlFallingStateBase::PrepareChoices(level);
    AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr;
    if (!selector) return;
    selector->GenerateCandidates(level);
    // Recorded after the candidates are generated, so neither comparison in FollowMovedPiece asks
    // for a replan until the piece really moves.
    mPathsFrom = mFollowedAt = CurrentPlace();
    OfferChoices();
}

void OneInputControlFallingState::OfferChoices() {
    AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr;
    if (!selector) return;
    selector->SelectChoices();
    // Sent before the loop, so that the views are reset ahead of the new ghosts and not after
    // them.
    mEngine->SendEngineMessage(kMsgGhostViewsReset, nullptr);
    const int32_t quantity = ChoiceQuantity();
    for (int32_t i = 0; i < quantity; ++i) {
        const MoveRecord* choice = selector->GetChoice(i);
        if (choice && choice->mShown) {
            mNoChoices = false;
            SendGhost(mEngine, kMsgOneTouchChoiceOffered, i, *choice);
        } else if (i == 0) {
            // An empty first slot sets the flag that makes Step return game over, but a later slot
            // that is shown clears it again. With a quantity of 0 the loop does not run and the
            // flag keeps its value.
            mNoChoices = true;
        }
    }
}

void OneInputControlFallingState::OfferSingleChoice(int32_t column, int32_t unused) {
    (void)unused;
    ClearChoices();
    AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr;
    if (!selector) return;
    selector->SelectChoicesForColumn(column);
    const MoveRecord* choice = selector->GetChoice(0);
    // Only slot 0 is looked at, and it is announced by a message of its own; a column that leaves
    // the slot unshown sends no ghost.
    if (choice && choice->mShown) SendGhost(mEngine, kMsgOneTouchChoiceEvent, 0, *choice);
}

void OneInputControlFallingState::ClearChoices() {
    if (AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr) selector->ResetLevel();
}

void OneInputControlFallingState::PlaceAtChoice() {
    QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (!piece) return;
    const MoveRecord& choice = CurrentChoice();
    // Puts the piece there directly, without the path and without advancing mStepIndex.
    // SetPlacement takes the row before the column.
    piece->SetPlacement(choice.mRow, choice.mColumn, choice.mOrientation);
}

void OneInputControlFallingState::StepTowardsChoice() {
    if (!mEngine) return;
    RivoriCore& engine = *mEngine;
    const MoveRecord& choice = CurrentChoice();
    if (choice.GetPathLength() > 0) {
        switch (choice.GetStep(mStepIndex)) {
        case kMoveStepTurnNext: engine.Rotate(false); break;
        case kMoveStepTurnPrevious: engine.Rotate(true); break;
        case kMoveStepLeft: engine.Shift(kDirectionLeft); break;
        case kMoveStepRight: engine.Shift(kDirectionRight); break;
        case kMoveStepDown: ShiftDown(engine); break;
        case kMoveStepHardDrop: engine.HardDrop(); break;
        default: break;
        }
    }
    // Advances even when the engine refused the move or the code was not one of those above, so a
    // blocked step cannot hold up the travel loops.
    mStepIndex += 1;
}

// Arrival is judged by steps issued, not by comparing the piece's cells with the placement.
bool OneInputControlFallingState::IsAtChoice() { return mStepIndex >= CurrentChoice().GetPathLength(); }

// Past the end of the path this gives kMoveStepNone, which StepTravel does not take for a down
// step.
int32_t OneInputControlFallingState::NextStepKind() { return CurrentChoice().GetStep(mStepIndex); }

void OneInputControlFallingState::AfterFall() {
    AISimpleMoveSelector* selector = mEngine ? mEngine->GetMoveSelector() : nullptr;
    if (!selector) return;
    selector->RefreshChoices();
    // mPathsFrom stays behind on purpose of the comparison in FollowMovedPiece: the next choice
    // must still see that the paths were planned from a higher row.
    mFollowedAt = CurrentPlace();
}

float OneInputControlFallingState::GetChoiceMeanRow(int32_t choice) {
    const MoveRecord* record = nullptr;
    if (mEngine && mEngine->GetMoveSelector() && choice >= 0) record = mEngine->GetMoveSelector()->GetChoice(choice);
    QuadrelManager* manager = mEngine ? mEngine->GetQuadrelManager() : nullptr;
    const Quadrel* piece = manager ? manager->GetCurrent() : nullptr;
    if (!record || !piece) return 0.0f;
    int32_t sum = 4 * record->mRow;
    for (int32_t cell = 0; cell < Quadrel::kCellCount; ++cell) sum += piece->GetCellOffset(record->mOrientation, cell).mRow;
    // The division is in whole numbers before the cast, so the fraction is lost: row 5 with cell
    // offsets 0, 0, 1 and 1 sums to 22 and gives 5.0, not 5.5. The offsets come from the current
    // piece turned to the choice's orientation.
    return static_cast<float>(sum / 4);
}

} // namespace Zazi::RivoriCore
