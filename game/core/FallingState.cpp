/*
 * Moves the current piece down as time passes and tells the engine when locking has to start. Each
 * step turns elapsed time into whole rows, has the piece manager move the piece that far, and
 * returns the next state. The timers, lock moves and soft-drop switch it works on live in the
 * engine.
 */
#include "game/core/FallingState.h"

#include "game/core/GroupMatrix.h"
#include "game/core/QuadrelManager.h"
#include "game/core/Rules.h"

namespace Zazi::RivoriCore {

namespace {
constexpr int32_t kGenericLockKind = 3;
} // namespace

bool GenericFallingState::IsActionAllowed(uint32_t id) {
    (void)id;
    return false;
}

int32_t GenericFallingState::HandleAction(uint32_t id, void* payload) {
    (void)id;
    (void)payload;
    return 0;
}

void GenericFallingState::OnEnter() {
    if (mEngine) mEngine->SendEngineMessage(kMsgGenericFallingEntered, nullptr);
}

void GenericFallingState::OnAnnounce() {
    if (mEngine) mEngine->mLockKind = kGenericLockKind;
}

int32_t GenericFallingState::Step(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (!mEngine) return stateFalling;
    RivoriCore& engine = *mEngine;
    QuadrelManager* manager = engine.GetQuadrelManager();
    if (mFalls || engine.mIsSoftDropping) engine.mFallTimer += dtMs;
    // A variant that reports no row time would divide by zero; treat it as one ms per row.
    int32_t perRow = engine.GetFallTimePerRow();
    if (perRow < 1) perRow = 1;
    int32_t rows = engine.mFallTimer / perRow;
    // The remainder carries over to the next step: 120 ms at 50 ms per row gives 2 rows and keeps
    // 20 ms.
    engine.mFallTimer %= perRow;

    if (rows > 0 && manager && !manager->CurrentMove(kDirectionDown, rows)) {
        rows = manager->CurrentMoveMax(kDirectionDown);
    }
    if (!manager) rows = 0;
    engine.mRowsFallen += rows;

    const int32_t low = manager ? manager->CurrentGetExtent(kDirectionDown) : 0;
    // A smaller extent means a new depth. Only that refills the lock moves, so moving about at the
    // same height does not.
    if (engine.mDeepestRowReached > low) {
        engine.mHasEnterLockState = false;
        engine.mDeepestRowReached = low;
        engine.mLockMovesRemaining = Rules::GetMaxLockMoves();
    }

    int32_t result = stateFalling;
    if (!manager || !manager->CurrentCanMove(kDirectionDown, 1)) {
        engine.mFallTimer = 0;
        engine.mLockTimer = 0;
        engine.mHasEnterLockState = true;
        result = stateLock;
    }

    if (rows >= 1) {
        if (engine.mIsSoftDropping) engine.SendEngineInt(kMsgSoftDropRows, rows);
        if (GroupMatrix* matrix = engine.GetMatrix()) matrix->Notify(kMatrixEventPieceMoved);
    }
    return result;
}

} // namespace Zazi::RivoriCore
