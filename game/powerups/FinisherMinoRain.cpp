/*
 * Holds the engine and requests the view; Finish only stops, because the view script sends the
 * last gravitate message itself when it has played through.
 */
#include "game/powerups/FinisherMinoRain.h"

#include "game/core/EngineMessages.h"

namespace Zazi::VududaDezor {

FinisherMinoRain::FinisherMinoRain(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void FinisherMinoRain::Activate() {
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
}

void FinisherMinoRain::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
