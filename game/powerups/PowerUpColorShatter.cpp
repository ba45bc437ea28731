/*
 * Runs the base activation, then asks for the animation view; Finish stops the animator, and
 * nothing here touches the board.
 */
#include "game/powerups/PowerUpColorShatter.h"

namespace Zazi::VududaDezor {

PowerUpColorShatter::PowerUpColorShatter(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpColorShatter::Activate() {
    MatrixAnimatorBase::Activate();
    RequestAnimationView();
}

void PowerUpColorShatter::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
