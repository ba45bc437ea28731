#pragma once
// Gives its animation view a life cycle and nothing more; the manager never activates it
// during play, so it waits in the queue until the end of the game.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpPiecemeal : public MatrixAnimatorBase {
public:
    PowerUpPiecemeal(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
