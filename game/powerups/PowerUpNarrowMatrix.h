#pragma once
// Walls: columns of minos are built in the outer columns above the visible field; they fall at
// once onto the stack and narrow the width the player has left.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpNarrowMatrix : public MatrixAnimatorBase {
public:
    static constexpr int32_t kLeftWallColumn = 0;
    static constexpr int32_t kRightWallColumn = 9;
    static constexpr int32_t kFirstWallRow = 20;
    static constexpr int32_t kLastWallRow = 39;
    static constexpr int32_t kFirstWallColour = 2;

    PowerUpNarrowMatrix(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    virtual void PlaceWallMino(int32_t column, int32_t row, bool first);
};

} // namespace Zazi::VududaDezor
