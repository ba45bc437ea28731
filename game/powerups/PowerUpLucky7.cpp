/*
 * Gives the engine a new bag and ends within the same Activate call.
 */
#include "game/powerups/PowerUpLucky7.h"

#include "game/powerups/CustomQuadrelBag.h"
#include "game/powerups/IEffectEngine.h"

namespace Zazi::VududaDezor {

PowerUpLucky7::PowerUpLucky7(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpLucky7::Activate() {
    MatrixAnimatorBase::Activate();
    // The engine owns the bag from here on.
    if (mEngine) {
        if (CustomQuadrelBag* bag = new Lucky7QuadrelBag(mEngine)) mEngine->SetCustomBag(bag);
    }
    // Nothing is left to animate; without an engine the effect still ends here, with no bag set.
    Finish();
}

void PowerUpLucky7::Finish() { Stop(); }

} // namespace Zazi::VududaDezor
