/*
 * Activation tells the engine to wait and requests the view; each AddSecond call then sends one
 * second as added time. Finish stops the power-up before it starts the timer and asks for
 * gravitation.
 */
#include "game/powerups/PowerUpTimeAdd.h"

#include "game/core/EngineMessages.h"

namespace Zazi::VududaDezor {

PowerUpTimeAdd::PowerUpTimeAdd(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpTimeAdd::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
}

void PowerUpTimeAdd::AddSecond() {
    int32_t milliseconds = kSecondMs;
    // The message carries the address of a local, which is valid only until this method returns.
    RivoriCore::EngineMessaging::Send(kMsgEffectAddTime, &milliseconds);
}

void PowerUpTimeAdd::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
}

} // namespace Zazi::VududaDezor
