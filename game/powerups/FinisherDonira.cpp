/*
 * Holds the engine while a view plays, clears the normal minos once its own clock has run long
 * enough, and pays a bonus when the view asks for it.
 */
#include "game/powerups/FinisherDonira.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/FinisherSponsered.h"

namespace Zazi::VududaDezor {

FinisherDonira::FinisherDonira(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void FinisherDonira::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    mPhaseMs = 0;
    Register();
}

void FinisherDonira::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mPhaseMs += dtMs;
    // The comparison is strict: an update that brings the clock to exactly 3500 ms still waits,
    // and the first one beyond it clears the board.
    if (mPhaseMs <= kClearAfterMs) return;
    mPhaseMs = 0;
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    // Off game time from here on, so the board is cleared once.
    LeaveGameTime();
    FinisherSponsered::RemoveNormalMinos(mEngine);
}

void FinisherDonira::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineComplete);
}

int32_t FinisherDonira::AddBonusScore() {
    return FinisherSponsered::PayBonus(mEngine, GetIntParam(u"bonusScore", kDefaultBonusScore));
}

} // namespace Zazi::VududaDezor
