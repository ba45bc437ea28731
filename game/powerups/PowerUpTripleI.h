#pragma once
// Installs the triple-I bag: the next three pieces are I pieces. The bag outlives the power-up,
// which ends as soon as it is installed.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpTripleI : public MatrixAnimatorBase {
public:
    PowerUpTripleI(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
