#pragma once
// Lasers: up to three rows near the bottom of the stack, chosen from the board, are burnt away
// cell by cell by the view; then the rows are filled solid and the engine clears them as
// power-up rows.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpLasers : public MatrixAnimatorBase {
public:
    static constexpr int32_t kMaxLaserRows = 3;
    // Laser rows are drawn from this many rows at the bottom of the stack.
    static constexpr int32_t kCandidateRows = 10;
    static constexpr int32_t kFillColour = 5;

    PowerUpLasers(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void OnViewStep(int32_t step) override;
    void Finish() override;

    // For the view: burns the mino of one cell of a laser row.
    void RemoveLaserCell(int32_t column, int32_t row);

    int32_t GetLaserCount() const { return mLaserCount; }
    // -1 outside 0..GetLaserCount()-1.
    int32_t GetLaserRow(int32_t index) const;

    // The engine's matrix, or null without an engine.
    FervoMatrix* GetMatrix() const;

    int32_t mLaserRows[kMaxLaserRows] = {0, 0, 0};
    int32_t mLaserCount = 0;
};

} // namespace Zazi::VududaDezor
