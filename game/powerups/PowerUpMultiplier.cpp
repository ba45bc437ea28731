/*
 * Activation adds one to the game score's multiplier and tells the engine to wait; Finish asks for
 * gravitation, leaves game time and stops, so the engine is held between the two calls.
 */
#include "game/powerups/PowerUpMultiplier.h"

#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoScore.h"

namespace Zazi::VududaDezor {

PowerUpMultiplier::PowerUpMultiplier(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpMultiplier::Activate() {
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    // Only the game's score has a multiplier to raise (and announces the change itself).
    if (auto* score = dynamic_cast<RivoriCore::FervoScore*>(mEngine ? mEngine->GetCore()->GetScore() : nullptr))
        score->SetMultiplier(score->GetMultiplier() + 1);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    // Skipped when already registered, so that activating again does not register the object
    // twice.
    if (!IsRegistered()) Register();
}

void PowerUpMultiplier::Finish() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    LeaveGameTime();
    Stop();
}

} // namespace Zazi::VududaDezor
