#pragma once
// Raises the score multiplier by one and holds the engine while the view celebrates it.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpMultiplier : public MatrixAnimatorBase {
public:
    PowerUpMultiplier(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
