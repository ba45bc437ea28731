/*
 * Hands the engine a new bag and finishes within Activate itself, so it requests no view and has
 * already stopped when the call returns. Without an engine it just finishes.
 */
#include "game/powerups/PowerUpTripleI.h"

#include "game/powerups/CustomQuadrelBag.h"
#include "game/powerups/IEffectEngine.h"

namespace Zazi::VududaDezor {

PowerUpTripleI::PowerUpTripleI(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpTripleI::Activate() {
    MatrixAnimatorBase::Activate();
    // The engine owns the bag from here on.
    if (mEngine) {
        if (CustomQuadrelBag* bag = new TripleIQuadrelBag(mEngine)) mEngine->SetCustomBag(bag);
    }
    Finish();
}

void PowerUpTripleI::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
