#pragma once
// Charging rams: a few rows at equal distances are rebuilt from both edges at once, one column
// pair per step, until the two rams meet in the middle; the rows end up solid and the engine
// clears them. While it runs the matrix view draws each side's cells sliding in with its ram.
#include "game/powerups/SweepingRowOverwriter.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class PowerUpChargingRams : public SweepingRowOverwriter {
public:
    static constexpr int32_t kTypeId = 30;
    static constexpr int32_t kStepMs = 132;

    PowerUpChargingRams(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    MinoOffset GetMinoOffset(int column, int row) override;

    bool IsRamsRow(int32_t row) const;

protected:
    void ReadParams() override;
    void SweepStep() override;
    int32_t GetStepMs() const override { return kStepMs; }
    // One column pair per step, the outermost written when the sweep begins.
    bool IsPastLastStep(int32_t step) const override { return step >= (GetWidth() + 1) / 2 - 1; }

private:
    // The left ram's colour on the left half, the right ram's on the rest.
    int32_t SideColour(int32_t column) const;
};

} // namespace Zazi::VududaDezor
