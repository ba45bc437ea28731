#include "game/powerups/PowerUpRocket.h"

#include "game/core/EngineMessages.h"

namespace Zazi::VududaDezor {

PowerUpRocket::PowerUpRocket(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpRocket::Activate() {
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
}

void PowerUpRocket::Finish() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    Stop();
}

} // namespace Zazi::VududaDezor
