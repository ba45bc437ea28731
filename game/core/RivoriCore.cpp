/*
 * Runs the falling-block game as a state machine. Each Update calls the handler of the current
 * state once and moves to the state it returns. A piece normally goes from generate through
 * falling and lock to eliminate, and then by way of completion to the next generate; cleared rows
 * lead to the waiting state instead, which is left only by a change from elsewhere. Player actions
 * arrive between steps through HandleAction and may change the state themselves. The engine owns
 * its adopted parts, and most methods cope with a part that is absent.
 */
#include "game/core/RivoriCore.h"

#include "game/core/EngineGameState.h"
#include "game/core/FallingState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/IRivoriController.h"
#include "game/core/Mino.h"
#include "game/core/ParticleEmission.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/FastRandom.h"

#include <cmath>
#include <limits>

namespace Zazi::RivoriCore {

namespace {


// Leaves the pointer null, so a part destroyed later that looks at the engine finds no dangling
// pointer.
template <typename T>
void DeleteOwned(T*& object) {
    delete object;
    object = nullptr;
}

// Headless play has no touch surface, so nothing ever holds a soft drop across a spawn.
bool IsTouchDown() { return false; }

// The order must follow the state constants. GetStateName reads entry state + 1, so stateInvalid,
// which is -1, finds entry 0.
const char* const kStateNames[] = {
    "stateInvalid", "stateGenerate",    "stateFalling", "stateLock",    "stateIterate", "stateEliminate",
    "stateDelay",   "stateGravitation", "stateCompletion", "stateIntroduction", "stateWaiting", "stateReady",
    "stateGameOver",
};

} // namespace

RivoriCore::RivoriCore() = default;

RivoriCore::~RivoriCore() {
    DeleteOwned(mIterateOverride);
    DeleteOwned(mFallingOverride);
    DeleteOwned(mAlternateFallingState);
    DeleteOwned(mFallingState);
    DeleteOwned(mScore);
    DeleteOwned(mTimer);
    DeleteOwned(mRules);
    DeleteOwned(mQuadrelManager);
    DeleteOwned(mHolds[1]);
    DeleteOwned(mHolds[0]);
    // The queue draws from the generator, so it goes first.
    DeleteOwned(mQueue);
    DeleteOwned(mGenerator);
    // Goes last, because the manager's pieces are built on the matrix.
    DeleteOwned(mMatrix);
}

void RivoriCore::AdoptMatrix(GroupMatrix* matrix) { ReplaceOwned(mMatrix, matrix); }
void RivoriCore::AdoptQueue(QuadrelQueue* queue) { ReplaceOwned(mQueue, queue); }
void RivoriCore::AdoptHold(int32_t slot, QuadrelHold* hold) {
    if (slot != 0 && slot != 1) {
        // Ownership has already passed to the engine, so a hold for an unknown slot is deleted
        // here, not leaked.
        delete hold;
        return;
    }
    ReplaceOwned(mHolds[slot], hold);
}
void RivoriCore::AdoptQuadrelManager(QuadrelManager* manager) { ReplaceOwned(mQuadrelManager, manager); }
void RivoriCore::AdoptScore(RivoriScore* score) { ReplaceOwned(mScore, score); }
void RivoriCore::AdoptTimer(RivoriTimer* timer) { ReplaceOwned(mTimer, timer); }
void RivoriCore::AdoptRules(Rules* rules) { ReplaceOwned(mRules, rules); }
void RivoriCore::AdoptGenerator(IQuadrelGenerator* generator) { ReplaceOwned(mGenerator, generator); }
void RivoriCore::AdoptFallingState(IGameState* state) { ReplaceOwned(mFallingState, state); }
void RivoriCore::AdoptAlternateFallingState(IGameState* state) { ReplaceOwned(mAlternateFallingState, state); }
void RivoriCore::AdoptFallingOverride(IEngineStepOverride* step) { ReplaceOwned(mFallingOverride, step); }
void RivoriCore::AdoptIterateOverride(IEngineStepOverride* step) { ReplaceOwned(mIterateOverride, step); }

// ---- Actions ----

bool RivoriCore::IsActionAllowed(uint32_t id) {
    switch (id) {
    case kMsgActionShift:
    case kMsgActionRotate:
    case kMsgActionHardDrop:
    case kMsgActionSoftDrop:
    case kMsgActionHold:
        // While the alternate falling state is selected, the five direct moves are refused and
        // only the one-touch choice below stays open. HandleAction does not ask this method, so a
        // caller that wants the restriction has to ask first.
        return CanAcceptInput() && !mAlternateSelected;
    case kMsgActionOneTouchChoose:
        return CanAcceptInput();
    default:
        return true;
    }
}

// Returns 1 for each id in the switch, even when the action had no effect, such as a blocked
// shift, and 0 for the others.
int32_t RivoriCore::HandleAction(uint32_t id, void* payload) {
    bool handled = true;
    switch (id) {
    case kMsgActionShift:
        Shift(GetPayloadInt(payload));
        break;
    case kMsgActionRotate:
        Rotate(GetPayloadInt(payload) != 0);
        break;
    case kMsgActionHardDrop:
        HardDrop();
        break;
    case kMsgActionSoftDrop:
        // The value 1 ends the soft drop; any other value starts it.
        SetSoftDropping(GetPayloadInt(payload) != 1);
        break;
    case kMsgActionStopTimer:
        if (mTimer) mTimer->Stop();
        break;
    case kMsgActionStartTimer:
        if (mTimer) mTimer->Resume();
        break;
    case kMsgGameTimeUp:
        SetPlayMode(kPlayModeEnded);
        break;
    case kMsgActionRemoveRow:
        if (mMatrix && payload) {
            const int32_t row = GetPayloadInt(payload);
            // The row comes from effects; one outside the matrix is nobody's to remove.
            if (mMatrix->IsRowInside(row)) mMatrix->DestroyRow(row);
        }
        break;
    case kMsgActionRemoveCell:
        if (mMatrix && payload) {
            const int32_t* cell = static_cast<const int32_t*>(payload);
            if (mMatrix->IsInside(cell[0], cell[1])) mMatrix->Remove(cell[0], cell[1]);
        }
        break;
    case kMsgActionHold:
        if (!mIsAIPlaying) Hold(GetPayloadInt(payload));
        break;
    case kMsgActionSetAIPlaying:
        // The payload is a single byte here, not an int as for most other actions; reading it as
        // an int would take in the bytes after it.
        if (payload) mIsAIPlaying = *static_cast<const uint8_t*>(payload) != 0;
        break;
    case kMsgActionStartGame:
        StartGame(GetPayloadUInt(payload));
        break;
    case kMsgActionResumePlay:
        ResumePlay();
        break;
    case kMsgActionFinishingPlayMode:
        SetPlayMode(kPlayModeFinishing);
        break;
    case kMsgActionForceGameOver:
        if (mState != stateGameOver) {
            if (mState == stateFalling) {
                if (IGameState* falling = GetFallingState()) falling->OnExit();
            }
            // Only the state is set here. The next Update runs OnStateGameOver, which makes the
            // announcement and clears the board.
            mState = stateGameOver;
        }
        break;
    case kMsgActionResetEngine:
        Reset();
        break;
    default:
        handled = false;
        break;
    }
    // The state is read after the switch, so an action that has just ended the fall does not reach
    // the falling state any more, while one that has just started a fall does. Ids unknown to the
    // switch are passed on too, but do not change the result.
    if (mState == stateFalling) {
        IGameState* falling = GetFallingState();
        if (falling && falling->IsActionAllowed(id)) falling->HandleAction(id, payload);
    }
    return handled ? 1 : 0;
}

// ---- Queries ----

bool RivoriCore::IsGameOver() {
    if (mPlayMode == kPlayModeEnded) return true;
    return mTimedOutCapable && mTimer && mTimer->GetRemaining() <= 0;
}

bool RivoriCore::IsReady() { return mState == stateReady; }

int32_t RivoriCore::GetPlayMode() { return mPlayMode; }

namespace {

// Both falling states share the sub-group; the active one goes first.
void VisitFallingStates(void* context, SGSystem::SGFieldGroup* group, bool write) {
    // The context is the engine that MakeDocumentParts stored beside this function.
    RivoriCore* engine = static_cast<RivoriCore*>(context);
    IGameState* active = engine->GetFallingState();
    IGameState* other = active == engine->mFallingState ? engine->mAlternateFallingState : engine->mFallingState;
    for (IGameState* state : {active, other}) {
        if (!state) continue;
        if (write)
            state->Serialize(group);
        else
            state->Unserialize(group);
    }
}

} // namespace

// Used for both loading and saving, so the two work on the same set of parts. The result only
// points into the engine and must not outlive it or a replaced part.
EngineGameStateParts RivoriCore::MakeDocumentParts() {
    EngineGameStateParts parts;
    parts.mMatrix = mMatrix;
    parts.mQueue = mQueue;
    parts.mHold[0] = mHolds[0];
    // A second hold that exists but is not in use is left out of the document.
    parts.mHold[1] = mHoldCount >= 2 ? mHolds[1] : nullptr;
    parts.mQuadrelManager = mQuadrelManager;
    parts.mRand = &mRand;
    parts.mGravity = &mGravity;
    parts.mScore = mScore;
    parts.mCountManager = &mQuadrelCounts;
    parts.mTimer = mTimer;
    parts.mFallingStates = &VisitFallingStates;
    parts.mFallingStatesContext = this;
    return parts;
}

void RivoriCore::Unserialize(SGSystem::SGFieldGroup* group) { ReadSavedGame(group); }

// When the document refuses the group, the method returns before any of the engine's own fields
// below is touched. The state is assigned directly, without SetState, so no OnEnter runs on
// loading; StartGame picks the game up later through mGameStateAfterUnserialize.
bool RivoriCore::ReadSavedGame(SGSystem::SGFieldGroup* group) {
    EngineGameState document;
    if (!document.Unserialize(group, MakeDocumentParts())) return false;
    mState = document.mCurrentGameState;
    mGameStateAfterUnserialize = document.mGameStateAfterUnserialize;
    mFallTimer = document.mFallTimerMs;
    mIsSoftDropping = document.mIsSoftDropping;
    mDeepestRowReached = document.mDeepestRowReached;
    mHasEnterLockState = document.mHasEnterLockState;
    mLockMovesRemaining = document.mLockMoveRemaining;
    mLockTimer = document.mMsSinceLastMove;
    mGravitationTimer = document.mGravitationTimer;
    mTimeRemaining = document.mTimeRemaining;
    mIntroStateToDisplay = document.mIntroStateToDisplay;
    mIsAIPlaying = document.mIsAIPlaying;
    return true;
}

// The counterpart of ReadSavedGame, field by field. A field added to one of them has to be added
// to the other, or it is lost between saving and loading.
bool RivoriCore::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return false;
    EngineGameState document;
    document.mCurrentGameState = mState;
    // A loaded game resumes where it was saved.
    document.mGameStateAfterUnserialize = mState;
    document.mFallTimerMs = mFallTimer;
    document.mIsSoftDropping = mIsSoftDropping;
    document.mDeepestRowReached = mDeepestRowReached;
    document.mHasEnterLockState = mHasEnterLockState;
    document.mLockMoveRemaining = mLockMovesRemaining;
    document.mMsSinceLastMove = mLockTimer;
    document.mGravitationTimer = mGravitationTimer;
    document.mTimeRemaining = mTimeRemaining;
    document.mIntroStateToDisplay = mIntroStateToDisplay;
    document.mIsAIPlaying = mIsAIPlaying;
    return document.Serialize(group, MakeDocumentParts()) != 0;
}

void RivoriCore::ApplyTo(IRivoriEngineTarget* target) {
    if (target) target->Apply(this);
}

// Without rules the time is 0, so a grounded piece locks in its first lock step.
int32_t RivoriCore::GetLockTime() { return mRules ? mRules->mLockTimeMs : 0; }

const char* RivoriCore::GetStateName(int32_t state) {
    if (state < stateInvalid || state > stateGameOver) return "";
    return kStateNames[state + 1];
}

bool RivoriCore::CanAcceptInput() {
    // Free input skips both the play mode and the state test.
    if (mFreeInput) return true;
    return GetPlayMode() == kPlayModePlaying && (mState == stateFalling || mState == stateLock);
}

bool RivoriCore::CanHoldAny() {
    return (CanHold(0) || CanHold(1)) && GetPlayMode() == kPlayModePlaying &&
           (mState == stateFalling || mState == stateLock);
}

bool RivoriCore::CanHold(int32_t slot) {
    if (GetPlayMode() != kPlayModePlaying) return false;
    if (mState != stateFalling && mState != stateLock) return false;
    if (slot < 0 || slot > 1 || slot >= mHoldCount) return false;
    if (!mHolds[slot] || !mHolds[slot]->CanHold()) return false;
    // Holding is also refused while line clearing is switched off.
    return mLinesClearEnabled;
}

void RivoriCore::SetPlayMode(int32_t mode) {
    mPlayMode = mode;
    // From now on an empty timer counts as game over in every play mode, not just in the ended
    // one.
    if (mode == kPlayModeEnded) mTimedOutCapable = true;
}

// IsGameOver is asked before the mode changes, so a game that has ended stays ended and cannot be
// resumed into playing.
void RivoriCore::ResumePlay() { SetPlayMode(IsGameOver() ? kPlayModeEnded : kPlayModePlaying); }

bool RivoriCore::IsQuadrelFallSmooth() {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    return store && store->GetBool(u"GameDesignerCoefficients.IsQuadrelFallSmooth");
}

int32_t RivoriCore::GetFallProgress() { return mIsAIPlaying || IsQuadrelFallSmooth() ? mFallTimer : 0; }

// ---- Messages and helpers ----

void RivoriCore::SendEngineMessage(uint32_t id, void* payload) { EngineMessaging::Send(id, payload); }

// The payload points at this call's own parameter, so a handler must read it before Send returns
// and must not keep the pointer.
void RivoriCore::SendEngineInt(uint32_t id, int32_t value) { EngineMessaging::Send(id, &value); }

void RivoriCore::NotifyMatrix(int32_t event) {
    if (mMatrix) mMatrix->Notify(event);
}

// True only in the first step of a stay in a state, which callers use for work due once per entry.
// A piece that goes from lock back to falling and then locks again is announced each time. A
// handler may change mState during the message, so several callers look at mState again
// afterwards.
bool RivoriCore::Announce(int32_t state, uint32_t message) {
    if (mAnnouncedState == state) return false;
    // Handlers read the previously announced state through the payload.
    SendEngineMessage(message, &mAnnouncedState);
    mAnnouncedState = state;
    return true;
}

int32_t RivoriCore::CurrentLowestRow() const {
    return mQuadrelManager ? mQuadrelManager->CurrentGetExtent(kDirectionDown) : 0;
}

// Wraps the change in the falling state's OnExit and OnEnter. Without force, setting the present
// state again does nothing; with force, falling to falling runs both calls.
void RivoriCore::SetState(int32_t state, bool force) {
    if (mState == state && !force) return;
    if (mState == stateFalling) {
        if (IGameState* falling = GetFallingState()) falling->OnExit();
    }
    mState = state;
    if (mState == stateFalling) {
        if (IGameState* falling = GetFallingState()) falling->OnEnter();
    }
}

void RivoriCore::SelectFallingState(bool alternate) {
    // Only switch to a state that exists; an engine without an alternate keeps its own.
    mAlternateSelected = alternate && mAlternateFallingState != nullptr;
}

void RivoriCore::SetSoftDropping(bool on) {
    if (on != mIsSoftDropping) {
        const int32_t before = GetFallTimePerRow();
        mIsSoftDropping = on;
        const int32_t after = GetFallTimePerRow();
        if (before > 0) {
            // Keeps the fraction of the current row that has already been fallen. If a row takes
            // 1000 ms before and 50 ms after, a timer of 1300 has 300 ms in the current row, which
            // become 50 * 300 / 1000 = 15, and the new timer is 15 + 1000 = 1015. The product is
            // taken in 64 bits so that it cannot overflow.
            const int32_t fallen = mFallTimer % before;
            mFallTimer = static_cast<int32_t>(static_cast<int64_t>(after) * fallen / before) + mFallTimer - fallen;
        }
    }
    if (mIsSoftDropping) {
        const int32_t perRow = GetFallTimePerRow();
        // Drops the whole rows still held in the timer, leaving less than one row's time: 1015 at
        // 50 ms per row becomes 15.
        if (perRow > 0) mFallTimer %= perRow;
    }
}

// ---- Update ----

void RivoriCore::Update(int64_t nowMs, int32_t dtMs) {
    // The timer comes first, so the state handler already sees a time that runs out in this step.
    if (mTimer) mTimer->Update(nowMs, dtMs);
    int32_t next = mState;
    switch (mState) {
    case stateGenerate: next = OnStateGenerate(nowMs, dtMs); break;
    case stateFalling: next = OnStateFalling(nowMs, dtMs); break;
    case stateLock: next = OnStateLock(nowMs, dtMs); break;
    case stateIterate: next = OnStateIterate(nowMs, dtMs); break;
    case stateEliminate: next = OnStateEliminate(nowMs, dtMs); break;
    case stateDelay: next = OnStateDelay(nowMs, dtMs); break;
    case stateGravitation: next = OnStateGravitation(nowMs, dtMs); break;
    case stateCompletion: next = OnStateCompletion(nowMs, dtMs); break;
    case stateIntroduction: next = OnStateIntroduction(nowMs, dtMs); break;
    case stateWaiting: next = OnStateWaiting(nowMs, dtMs); break;
    case stateReady: next = OnStateReady(nowMs, dtMs); break;
    case stateGameOver: next = OnStateGameOver(nowMs, dtMs); break;
    // stateInvalid has no handler, so after a finished game only the timer and PostUpdate still
    // run.
    default: break;
    }
    // Messages sent by the handler may have changed mState meanwhile. The returned state overrides
    // such a change, so a handler that wants to keep it has to return it, as the checks for
    // stateWaiting do.
    if (next != mState) SetState(next, false);
    PostUpdate(nowMs, dtMs);
}

// ---- Pieces ----

int32_t RivoriCore::GenerateFromQueue() {
    QuadrelDescription front;
    if (mQueue) mQueue->PeekFront(front);
    const int32_t result = SpawnQuadrel(front);
    if (mQueue) {
        // The front was only peeked at, and it leaves the queue once it has become the current
        // piece. After a failed spawn there is normally no current piece, so the queue keeps its
        // front for another try.
        if (mQuadrelManager && mQuadrelManager->GetCurrent()) {
            QuadrelDescription taken;
            mQueue->Dequeue(taken);
        }
        mQueue->Notify(0);
    }
    return result;
}

int32_t RivoriCore::SpawnQuadrel(const QuadrelDescription& description) {
    if (!IsTouchDown()) SetSoftDropping(false);
    mRowsFallen = 0;
    if (!mQuadrelManager) return OnBlockOut();
    mQuadrelManager->SetCurrent(description);
    // The order of the tests matters: the template mino is created only after the piece is known
    // and fits, so a refused spawn does not create one.
    if (mQuadrelManager->GetCurrent() && mQuadrelManager->CurrentFits(0) &&
        mQuadrelManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(description))) {
        // Tries to start two rows below the spawn position, then one row; if both are blocked, the
        // piece still counts as spawned.
        if (!mQuadrelManager->CurrentMove(kDirectionDown, 2)) mQuadrelManager->CurrentMove(kDirectionDown, 1);
        // Has to follow the moves above, because it records the row the piece has reached as the
        // deepest one so far.
        ResetPieceTimers();
        NotifyMatrix(kMatrixEventSpawned);
        return stateFalling;
    }
    mQuadrelManager->ClearCurrent();
    const int32_t result = OnBlockOut();
    NotifyMatrix(kMatrixEventSpawnFailed);
    return result;
}

void RivoriCore::ResetPieceTimers() {
    mFallTimer = 0;
    mLockTimer = 0;
    mLockMovesRemaining = Rules::GetMaxLockMoves();
    mHasEnterLockState = false;
    mDeepestRowReached = CurrentLowestRow();
    if (IGameState* falling = GetFallingState()) falling->OnNewPiece();
}

void RivoriCore::ForceQuadrel(const QuadrelDescription& description) {
    // If a piece is already falling, the state does not change and neither OnExit nor OnEnter
    // runs; the falling state learns of the new piece through OnNewPiece in ResetPieceTimers.
    SetState(SpawnQuadrel(description), false);
    NotifyMatrix(kMatrixEventPieceMoved);
}

int32_t RivoriCore::LockQuadrel() {
    if (!mQuadrelManager || !mMatrix) return stateEliminate;
    // Must be read before the piece is locked and cleared, since it asks about the current piece.
    // The result decides only after the lock, so a piece above the top is still written into the
    // matrix.
    const bool lockOut = mQuadrelManager->IsAboveTop();
    // LockCurrent gets the address of this copy, so whatever it writes there does not reach
    // mLockKind.
    int32_t lockKind = mLockKind;
    const int32_t result = mQuadrelManager->LockCurrent(*mMatrix, &lockKind);
    SendEngineInt(kMsgSpecialMoveLocked, result);
    mQuadrelManager->ClearCurrent();
    return lockOut ? OnTopOut() : stateEliminate;
}

// Once a piece has touched down, each successful shift or rotation restarts the lock timer but
// uses up one of a limited number of moves. With 2 left, two more moves bring the number to 0, and
// the next lock step locks a piece that still cannot fall, however fresh the timer is. This keeps
// a piece from being moved about forever.
void RivoriCore::ApplyMoveReset() {
    if (!mHasEnterLockState) return;
    mLockTimer = 0;
    mLockMovesRemaining -= 1;
}

bool RivoriCore::Shift(int32_t direction) {
    // A call in the wrong state is refused silently; only a move that was really tried and blocked
    // sends kMsgMoveBlocked.
    if (mState != stateFalling && mState != stateLock) return false;
    // Only sideways moves are player shifts; anything else is refused like a blocked one.
    const bool sideways = direction == kDirectionRight || direction == kDirectionLeft;
    if (sideways && mQuadrelManager && mQuadrelManager->CurrentMove(direction, 1)) {
        SendEngineInt(kMsgQuadrelMoved, direction);
        ApplyMoveReset();
        NotifyMatrix(kMatrixEventPieceMoved);
        return true;
    }
    SendEngineInt(kMsgMoveBlocked, 0);
    return false;
}

bool RivoriCore::Rotate(bool reverse) {
    if (mState != stateFalling && mState != stateLock) return false;
    // CurrentRotate expects true for clockwise, hence the negation.
    if (mQuadrelManager && mQuadrelManager->CurrentRotate(!reverse)) {
        SendEngineInt(kMsgQuadrelRotated, reverse ? 1 : 0);
        ApplyMoveReset();
        // A turn that leaves the piece resting on something goes to the lock state at once,
        // without waiting for a falling step. The flag is set after ApplyMoveReset, so the turn
        // that first grounds the piece does not use up a lock move.
        if (!mQuadrelManager->CurrentCanMove(kDirectionDown, 1)) {
            mFallTimer = 0;
            mHasEnterLockState = true;
            if (mState != stateLock) SetState(stateLock, false);
        }
        NotifyMatrix(kMatrixEventPieceMoved);
        return true;
    }
    SendEngineInt(kMsgRotationBlocked, 0);
    return false;
}

bool RivoriCore::HardDrop() {
    if (mState != stateFalling && mState != stateLock) return false;
    const int32_t distance = mQuadrelManager ? mQuadrelManager->CurrentMoveMax(kDirectionDown) : 0;
    // The piece locks in either case. The drop is announced only if it moved at least one row, and
    // before the lock, while the piece is still the current one.
    if (distance >= 1) {
        SendEngineInt(kMsgHardDrop, distance);
        SetState(LockQuadrel(), false);
        NotifyMatrix(kMatrixEventPieceMoved);
    } else {
        SetState(LockQuadrel(), false);
    }
    return true;
}

bool RivoriCore::Hold(int32_t slot) {
    // A negative slot leaves the choice to the engine: the first usable slot that holds nothing
    // yet, or slot 0 if there is none.
    if (slot < 0) {
        slot = 0;
        for (int32_t i = 0; i < 2 && i < mHoldCount; ++i) {
            if (mHolds[i] && mHolds[i]->CanHold() && !mHolds[i]->HasHeld()) {
                slot = i;
                break;
            }
        }
    }
    if (!CanHold(slot) || !mQuadrelManager) {
        SendEngineInt(kMsgHoldRefused, 0);
        return false;
    }
    // A real copy is needed, because the manager returns a reference to its own description and
    // ClearCurrent follows before the swap.
    const QuadrelDescription current = mQuadrelManager->GetCurrentDescription();
    // CurrentClear works on the current piece, so it has to run before ClearCurrent takes that
    // piece away.
    mQuadrelManager->CurrentClear();
    mQuadrelManager->ClearCurrent();
    QuadrelDescription back;
    mHolds[slot]->Swap(back, current);
    SendEngineInt(kMsgQuadrelHeld, slot);
    int32_t next;
    if (back.mKind != kQuadrelNone) {
        mHoldSwapped = true;
        next = SpawnQuadrel(back);
    } else {
        // The slot was empty, so the next piece comes from the queue. This does not pass through
        // OnStateGenerate, so mPiecesGenerated does not count it.
        next = GenerateFromQueue();
    }
    SetState(next, false);
    NotifyMatrix(kMatrixEventPieceMoved);
    mHolds[slot]->Notify(0);
    if (mQueue) mQueue->Notify(0);
    return true;
}

bool RivoriCore::HoldRandom() {
    if (mHolds[0] && !mHolds[0]->HasHeld()) return Hold(0);
    if (mHolds[1] && !mHolds[1]->HasHeld()) return Hold(1);
    // Reached only when neither slot is free. The lowest bit picks slot 0 or 1, and Hold still
    // refuses a slot that cannot be used.
    return Hold(static_cast<int32_t>(StdC::GlobalRandomUint32() & 1u));
}

// ---- States ----

int32_t RivoriCore::OnStateGenerate(int64_t, int32_t) {
    if (!IsTouchDown()) SetSoftDropping(false);
    // The count already holds the piece being generated when its announcement goes out: the
    // in-game tutorial's handlers steer "the first piece" by a count of 1, before it falls.
    if (mAnnouncedState != stateGenerate) mPiecesGenerated += 1;
    // The passes are counted per generated piece: zeroed here and raised at each entry into
    // OnStateGravitation.
    if (Announce(stateGenerate, kMsgStateGenerateEntered)) mGravitationPasses = 0;
    return GenerateFromQueue();
}

int32_t RivoriCore::OnStateFalling(int64_t nowMs, int32_t dtMs) {
    IGameState* falling = GetFallingState();
    if (Announce(stateFalling, kMsgStateFallingEntered) && falling) falling->OnAnnounce();
    // Time running out while a piece falls ends the game; it is no top-out, so it must not take
    // the top-out road below (forgiveness, cleared rows and their points).
    if (IsGameOver() && !mFreeInput) return stateGameOver;
    int32_t result;
    // An active override replaces the falling state's step unless the falling state claims the
    // step for itself.
    if (!(falling && falling->ClaimsStep()) && mFallingOverride && mFallingOverride->IsActive()) {
        result = mFallingOverride->Step(nowMs, dtMs);
    } else if (falling) {
        result = falling->Step(nowMs, dtMs);
    } else {
        result = stateFalling;
    }
    // Here stateGameOver means that the piece topped out, and OnTopOut decides which state really
    // follows.
    if (result == stateGameOver) result = OnTopOut();
    return result;
}

int32_t RivoriCore::OnStateLock(int64_t, int32_t dtMs) {
    Announce(stateLock, kMsgStateLockEntered);
    mLockTimer += dtMs;
    // The ground may have gone since the last step, for instance after a sideways move; the piece
    // then falls on, and mLockTimer is not cleared on this path.
    if (mQuadrelManager && mQuadrelManager->CurrentCanMove(kDirectionDown, 1)) return stateFalling;
    mFallTimer = 0;
    // With a lock time of 500 ms and steps of 16 ms, the timer reaches 496 after 31 steps and the
    // piece stays; the next step gives 512 and locks it.
    if (mLockMovesRemaining > 0 && mLockTimer < GetLockTime()) return stateLock;
    mLockTimer = 0;
    return LockQuadrel();
}

int32_t RivoriCore::OnStateIterate(int64_t nowMs, int32_t dtMs) {
    if (mIterateOverride && mIterateOverride->IsActive()) return mIterateOverride->Step(nowMs, dtMs);
    return OnStateEliminate(0, 0);
}

int32_t RivoriCore::OnStateEliminate(int64_t, int32_t) {
    // A handler of the announcement may have put the engine into the waiting state; returning that
    // state keeps it from being overridden in Update.
    if (Announce(stateEliminate, kMsgStateEliminateEntered) && mState == stateWaiting) return stateWaiting;
    // Forced passes search for full rows even while line clearing is off.
    if (mLinesClearEnabled || mForcedEliminations > 0) {
        mLineClear.Clear();
        if (mMatrix) mMatrix->FindFullRows(mMatrix->GetHeight(), kRowTestFull, mLineClear);
        if (mLinesClearEnabled) mEliminatePassFlag = false;
        // The last forced pass discards what it found and so counts as clearing nothing. Starting
        // from 2, the first pass keeps its rows and leaves 1; the second empties the list and
        // leaves 0.
        if (mForcedEliminations == 1) mLineClear.Clear();
        if (mForcedEliminations >= 1) mForcedEliminations -= 1;
    }
    const int32_t rows = mLineClear.GetClearedRowCount();
    if (rows >= 1) {
        SendEngineMessage(kMsgFullRowsFound, &mLineClear);
        if (rows >= 4) SendEngineMessage(kMsgFourRowsFound, &mLineClear);
        if (mState == stateWaiting) return stateWaiting;
    }
    return AfterElimination();
}

int32_t RivoriCore::AfterElimination() {
    const int32_t rows = mLineClear.GetClearedRowCount();
    if (rows >= 1) {
        SendEngineMessage(kMsgRowsCleared, &mLineClear);
        // Marks the current piece as scored. Cells falling after a clear can lead to another pass
        // for the same piece, and if that pass finds no rows, the flag keeps it from being scored
        // again as a lock without a clear. OnStateCompletion resets it.
        mClearHandled = true;
        ScoreLock();
        if (mScore) mScore->Advance();
        // Withdraws the special move announced by LockQuadrel, and only after ScoreLock, so the
        // announcement still stands while the score is computed.
        SendEngineInt(kMsgSpecialMoveLocked, -1);
        SendEngineMessage(kMsgRowsClearedAfterScoring, &mLineClear);
        // Without the mark, the next gravitation step prepares the gravity afresh for the changed
        // board.
        mGravity.Unmark();
    } else if (!mClearHandled) {
        SendEngineMessage(kMsgLockedWithoutClear, &mLineClear);
        mClearHandled = true;
        ScoreLock();
        if (mScore) mScore->Advance();
    }
    SendEngineInt(kMsgEliminationFinished, 0);
    return rows > 0 ? stateWaiting : stateCompletion;
}

void RivoriCore::ScoreLock() {
    if (mScore) mScore->Compute(!mIsAIPlaying);
}

int32_t RivoriCore::OnStateDelay(int64_t, int32_t dtMs) {
    // Uses no Announce, since this state has no message. The first step sets the time and already
    // takes its own share off: with steps of 16 ms, 8 ms are left after 62 steps, and step 63 goes
    // on to gravitation.
    if (mAnnouncedState != stateDelay) {
        mAnnouncedState = stateDelay;
        mDelayTimer = 1000;
    }
    mDelayTimer -= dtMs;
    return mDelayTimer < 1 ? stateGravitation : stateDelay;
}

int32_t RivoriCore::OnStateGravitation(int64_t, int32_t dtMs) {
    if (Announce(stateGravitation, kMsgStateGravitationEntered)) mGravitationPasses += 1;
    mGravitationTimer += dtMs;
    bool stepNow = false;
    // Prepares once per mark. When Prepare returns false, the step below runs at once instead of
    // waiting for a row's time to pass.
    if (!mGravity.IsMarked() && mMatrix) stepNow = !mGravity.Prepare(*mMatrix);
    int32_t result = stateGravitation;
    if (stepNow || mGravitationTimer >= GetGravitationTimePerRow()) {
        // Only a step that was due is charged, and the excess carries over: with 100 ms per row, a
        // timer of 106 keeps 6. An immediate step costs nothing.
        if (!stepNow) mGravitationTimer -= GetGravitationTimePerRow();
        const bool settled = mMatrix ? mGravity.Step(*mMatrix) : true;
        if (settled) {
            mGravitationTimer = 0;
            result = AfterGravitation();
        }
    }
    result = FilterGravitationResult(result);
    NotifyMatrix(kMatrixEventGravitationStep);
    return result;
}

bool RivoriCore::GravityMoved() { return mGravity.CascadesAfter(); }

// Cells that moved may have completed new rows, so the elimination runs again before the piece is
// finished.
int32_t RivoriCore::AfterGravitation() { return GravityMoved() ? stateEliminate : stateCompletion; }

int32_t RivoriCore::OnStateCompletion(int64_t, int32_t) {
    Announce(stateCompletion, kMsgStateCompletionEntered);
    if (mState == stateWaiting) return stateWaiting;
    for (QuadrelHold* hold : mHolds) {
        // A hold used for the last piece becomes available again for the next one.
        if (hold) hold->EnableHold();
    }
    mClearHandled = false;
    int32_t result = stateGenerate;
    // With free input neither the line goal nor the end of time stops the game here.
    if (!mFreeInput) {
        const RivoriLineGoal* goal = mScore ? mScore->GetLineGoal() : nullptr;
        if ((goal && goal->IsGoalReached()) || IsGameOver()) result = stateGameOver;
    }
    if (mScore) mScore->NewPiece();
    return result;
}

int32_t RivoriCore::OnStateIntroduction(int64_t, int32_t) {
    NotifyMatrix(kMatrixEventIntroduction);
    for (QuadrelHold* hold : mHolds) {
        if (hold) hold->Notify(0);
    }
    return stateReady;
}

int32_t RivoriCore::OnStateReady(int64_t, int32_t) {
    Announce(stateReady, kMsgStateReadyEntered);
    NotifyMatrix(kMatrixEventReady);
    for (QuadrelHold* hold : mHolds) {
        if (hold) hold->Notify(0);
    }
    return stateReady;
}

int32_t RivoriCore::OnStateWaiting(int64_t, int32_t) {
    Announce(stateWaiting, kMsgStateWaitingEntered);
    // No timeout applies: the engine stays here until something other than this handler changes
    // the state.
    return stateWaiting;
}

int32_t RivoriCore::OnStateGameOver(int64_t, int32_t) {
    Announce(stateGameOver, kMsgStateGameOverEntered);
    if (mScore && mTimer) mScore->SetGameDuration(mTimer->GetElapsedTotal());
    EndPlay();
    // The mode is read after EndPlay, so the message carries whatever EndPlay left in it.
    SendEngineInt(kMsgGameOver, mPlayMode);
    ClearTopRows();
    // With stateInvalid the next Update finds no handler, so the end of the game is processed just
    // once.
    return stateInvalid;
}

void RivoriCore::ClearTopRows() {
    if (!mMatrix) return;
    LineClearInfo rows;
    // Starts at row 19, or at the top row of a lower matrix: a height of 18 gives 17, a height of
    // 40 still gives 19. Rows above that are not announced.
    const int32_t top = mMatrix->GetHeight() < 20 ? mMatrix->GetHeight() - 1 : 19;
    for (int32_t row = top; row >= 0; --row) {
        if (mMatrix->RowTest(row, kRowTestEmpty)) continue;
        rows.AddClearedRow(row);
        SendEngineInt(kMsgGameOverRowCleared, row);
    }
    if (rows.GetClearedRowCount() > 0) SendEngineMessage(kMsgRowsCleared, &rows);
    mMatrix->DestroyAllOfKind(Mino::kKindNormal);
}

// ---- Lifecycle ----

void RivoriCore::Reset() {
    mState = stateReady;
    if (mMatrix) mMatrix->Clear();
    if (mQueue) {
        mQueue->Reset();
        mQueue->Notify(0);
    }
    for (QuadrelHold* hold : mHolds) {
        if (!hold) continue;
        hold->EnableHold();
        hold->SetHeldKind(kQuadrelNone);
    }
    if (mQuadrelManager) mQuadrelManager->ClearCurrent();
    if (mTimer) mTimer->Reset();
    if (mMatrix) mGravity.Reset(*mMatrix);
    if (mScore) mScore->Reset();
    mQuadrelCounts.Reset();
    if (mFallingState) mFallingState->Reset();
    if (mAlternateFallingState) mAlternateFallingState->Reset();
    mPlayMode = kPlayModeIdle;
    mFallTimer = 0;
    SetSoftDropping(false);
    // One above the highest row, so the first row a piece reaches is deeper in any case.
    mDeepestRowReached = mMatrix ? mMatrix->GetHeight() : 0;
    mHasEnterLockState = false;
    mLockMovesRemaining = 0;
    mLockTimer = 0;
    mGravitationTimer = 0;
    mTimeRemaining = Rules::GetDefaultTimeRemaining();
    mIntroStateToDisplay = -1;
    mIsAIPlaying = false;
}

void RivoriCore::StartGame(uint32_t seed) {
    // A seed of 0 keeps the present random state. The seed is set before Fill, so draws made from
    // mRand while filling already follow it.
    if (seed != 0 && !HasFixedSequence()) mRand.SetSeed(seed);
    // The board's particles draw from streams of their own: the game's draws stay untouched.
    ParticleSeed::BeginGame(seed);
    // Only tops the queue up: a loaded queue with 3 of 5 pieces keeps them and gets 2 more behind
    // them.
    if (mQueue) mQueue->Fill();
    if (mTimer) mTimer->Start();
    int32_t next = stateGenerate;
    // Set after loading a game: play continues in the saved state instead of generating a piece.
    // The value is used once, so the next start is a normal one.
    if (mGameStateAfterUnserialize != stateInvalid) {
        next = mGameStateAfterUnserialize;
        mGameStateAfterUnserialize = stateInvalid;
        if (mQueue) mQueue->Notify(0);
        if (next == stateFalling) {
            // Loading has normally put mState to falling already, so SetState below returns early
            // without OnEnter; OnResume tells the falling state instead.
            if (IGameState* falling = GetFallingState()) falling->OnResume();
        }
    }
    SetState(next, false);
    NotifyMatrix(kMatrixEventGameStarted);
}

// ---- Input restriction ----

void RivoriCore::AllowOnlyColumns(int32_t a, int32_t b, int32_t c) {
    // A column stays open if it equals one of the three arguments, so an argument outside the
    // table opens nothing: 3, 4 and -1 leave just columns 3 and 4 open. Each call replaces the
    // earlier restriction.
    for (int32_t i = 0; i < kBlockColumns; ++i) mColumnBlocked[i] = i != a && i != b && i != c;
}

void RivoriCore::AllowOnlyRows(int32_t a, int32_t b, int32_t c, int32_t d) {
    for (int32_t i = 0; i < kBlockRows; ++i) mRowBlocked[i] = i != a && i != b && i != c && i != d;
}

bool RivoriCore::IsColumnBlocked(int32_t column) const {
    // A column outside the table counts as not blocked; the board's own limits are not checked
    // here.
    return column >= 0 && column < kBlockColumns && mColumnBlocked[column];
}

bool RivoriCore::IsRowBlocked(int32_t row) const { return row >= 0 && row < kBlockRows && mRowBlocked[row]; }

void RivoriCore::OpenAllColumnsAndRows() {
    for (bool& flag : mColumnBlocked) flag = false;
    for (bool& flag : mRowBlocked) flag = false;
}

// Compares each cell of one piece with each cell of the other and returns the smallest
// straight-line distance: 0 for a shared cell, 1 for neighbours, 5 for cells 3 columns and 4 rows
// apart. The positions are given by the caller, so the pieces need not be on the board. Infinity
// means that one of the kinds is unknown or there is no manager.
float RivoriCore::MinCellDistance(int32_t pieceA, CellPosition positionA, int32_t orientationA, int32_t pieceB,
                                  CellPosition positionB, int32_t orientationB) const {
    float best = std::numeric_limits<float>::infinity();
    const Quadrel* a = mQuadrelManager ? mQuadrelManager->GetQuadrel(pieceA) : nullptr;
    const Quadrel* b = mQuadrelManager ? mQuadrelManager->GetQuadrel(pieceB) : nullptr;
    if (!a || !b) return best;
    for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
        const CellPosition offsetA = a->GetCellOffset(orientationA, i);
        for (int32_t j = 0; j < Quadrel::kCellCount; ++j) {
            const CellPosition offsetB = b->GetCellOffset(orientationB, j);
            const float dx = static_cast<float>((positionA.mColumn + offsetA.mColumn) - (positionB.mColumn + offsetB.mColumn));
            const float dy = static_cast<float>((positionA.mRow + offsetA.mRow) - (positionB.mRow + offsetB.mRow));
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance < best) best = distance;
        }
    }
    return best;
}

} // namespace Zazi::RivoriCore
