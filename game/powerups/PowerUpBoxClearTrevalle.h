#pragma once
// Box sweep: a centre row and a few rows at equal distances above and below it are rebuilt one
// column per step, the upper rows from the left, the lower rows from the right and the centre
// row from both sides, so that they end up solid and the engine clears them. While it runs the
// matrix view draws each freshly written cell sliding in from the side of its sweep.
#include "game/powerups/SweepingRowOverwriter.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpBoxClearTrevalle : public SweepingRowOverwriter {
public:
    static constexpr int32_t kTypeId = 33;

    PowerUpBoxClearTrevalle(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    MinoOffset GetMinoOffset(int column, int row) override;

    int32_t GetCentreRow() const { return GetBaseRow(); }
    bool IsSweptRow(int32_t row) const;

    int32_t mStepMs = 70;

protected:
    void ReadParams() override;
    void SweepStep() override;
    int32_t GetStepMs() const override { return mStepMs; }
    bool IsPastLastStep(int32_t step) const override { return step >= GetWidth() - 1; }

private:
    int32_t CellColour(int32_t row, int32_t column) const;
};

} // namespace Zazi::VududaDezor
