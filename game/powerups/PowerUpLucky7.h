#pragma once
// Installs the lucky-seven bag: the next seven pieces are the ones the computer player would
// want, one at a time. The bag outlives the power-up, which ends as soon as it is installed.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpLucky7 : public MatrixAnimatorBase {
public:
    PowerUpLucky7(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
