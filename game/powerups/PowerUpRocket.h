#pragma once
// Holds the engine while its view plays, then sends it on to eliminate what the view left.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpRocket : public MatrixAnimatorBase {
public:
    PowerUpRocket(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
