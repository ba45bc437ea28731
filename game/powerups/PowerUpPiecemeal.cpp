/*
 * Activation runs the base activation and then requests the animation view; Finish only stops, and
 * neither sends an engine message itself.
 */
#include "game/powerups/PowerUpPiecemeal.h"

namespace Zazi::VududaDezor {

PowerUpPiecemeal::PowerUpPiecemeal(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpPiecemeal::Activate() {
    MatrixAnimatorBase::Activate();
    RequestAnimationView();
}

void PowerUpPiecemeal::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
