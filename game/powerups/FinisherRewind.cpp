/*
 * Runs in two phases on one clock, mPhaseMs, with mRewinding telling them apart. Activate starts
 * the fall, Update swaps in the checkpoint once the fall is over and restarts the clock, and
 * GetMinoOffset reads both fields to move the minos. Finish gives back the modifier and stops
 * before it reports to the engine.
 */
#include "game/powerups/FinisherRewind.h"

#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"

namespace Zazi::VududaDezor {

FinisherRewind::FinisherRewind(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details), mRewindEngine(engine) {}

void FinisherRewind::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    mPhaseMs = 0;
    Register();
    mRewinding = true;
}

void FinisherRewind::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    // Returning before the clock advances freezes the fall or the rise where it stands while the
    // core is finishing.
    if (mRewindEngine && mRewindEngine->GetCore()->GetPlayMode() == RivoriCore::kPlayModeFinishing) return;
    mPhaseMs += dtMs;
    // Clearing mRewinding makes the rewind happen once; later updates only advance the clock for
    // the rise. At exactly 1000 ms the board is still falling.
    if (mPhaseMs <= kFallMs || !mRewinding) return;
    mRewinding = false;
    if (mRewindEngine) {
        // Board, frenzy and end-of-game state, then the wild card's rotation saved with them;
        // the next line clear of the restored board sets off its power-ups.
        mRewindEngine->RewindToCheckpoint();
    }
    mPhaseMs = 0;
}

void FinisherRewind::Finish() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
}

MinoOffset FinisherRewind::GetMinoOffset(int column, int row) {
    // The duration and the direction flag must switch together: 1000 ms and true for the fall, 600
    // ms and false for the rise.
    return FervoMatrix::DropInOffset(column, row, mPhaseMs, mRewinding ? kFallMs : kRiseMs, mRewinding);
}

} // namespace Zazi::VududaDezor
