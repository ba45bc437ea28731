#pragma once
// Blockade: every column gets a vertical bar of three minos dropped from above the visible
// field.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpBlockade : public MatrixAnimatorBase {
public:
    static constexpr int32_t kBarColour = 1;
    // The bar is an upright I piece whose top cell is taken off again.
    static constexpr int32_t kPieceTopRow = 24;

    PowerUpBlockade(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
};

} // namespace Zazi::VududaDezor
