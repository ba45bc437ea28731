#pragma once
// Quake: shakes loose every mino in a band of rows around the rows that triggered it, one
// column per call of its view. The loosened minos stay where they are until the Gravitation
// that follows lets them fall on their own.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpQuake : public MatrixAnimatorBase {
public:
    // Rows the band reaches beyond the trigger rows, up and down.
    static constexpr int32_t kBandMargin = 2;

    PowerUpQuake(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    // For the view: shakes the band's cells of one column.
    virtual void StrikeColumn(int32_t column);

    int32_t mBottomRow = 0;
    int32_t mTopRow = 0;
};

} // namespace Zazi::VududaDezor
