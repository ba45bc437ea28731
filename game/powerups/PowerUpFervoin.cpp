/*
 * Asks for the view before running the base activation. LoadPattern lays the picture first and
 * only then tells the engine to gravitate, so the minos are there to fall; Finish stops the
 * animator before sending the timer message.
 */
#include "game/powerups/PowerUpFervoin.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/FinisherPicture.h"

namespace Zazi::VududaDezor {

PowerUpFervoin::PowerUpFervoin(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpFervoin::Activate() {
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
}

void PowerUpFervoin::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
}

void PowerUpFervoin::LoadPattern(const MinoPatternData& pattern) {
    FinisherPicture::Lay(mEngine, pattern, false);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
}

} // namespace Zazi::VududaDezor
