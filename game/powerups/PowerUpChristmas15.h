#pragma once
// Stripes: the view paints the stack row by row in two alternating colours; every second row
// is topped up with garbage so that it clears afterwards, and the other minos get their own
// colours back at the end.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpChristmas15 : public MatrixAnimatorBase {
public:
    static constexpr int32_t kStripePeriod = 2;
    static constexpr int32_t kPlainStripeColour = 6;
    static constexpr int32_t kFilledStripeColour = 43;

    PowerUpChristmas15(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // For the view: paints one row of the stack (rows above the stack are left alone).
    void PaintRow(int32_t row);
    // For the view: every painted mino gets its own colour back.
    void RestoreColours();

    FervoMatrix* mMatrix = nullptr;
    int32_t mStripePeriod = kStripePeriod;
};

} // namespace Zazi::VududaDezor
