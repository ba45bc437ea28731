#pragma once
// Ground swell: solid rows rise from the bottom of the stack (above the frenzy's garbage while
// a frenzy phase runs), one every few hundred milliseconds of the view's clock, each leaving the
// same well column open; the view then bores the well up through the stack and the effect
// empties what is left of it above the visible field before the engine lets everything fall.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpGroundSwell : public MatrixAnimatorBase {
public:
    static constexpr int32_t kDefaultRowCount = 4;
    static constexpr int32_t kRowIntervalMs = 297;
    static constexpr int32_t kRowColour = 2;
    static constexpr int32_t kFirstHiddenRow = 20;

    PowerUpGroundSwell(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // The view's per-frame clock: raises the next row once enough time has passed.
    void StepRows(int64_t nowMs, int32_t dtMs);
    // The view's strike on a cell it passes.
    void StrikeCell(int32_t column, int32_t row);
    // Empties the well column at the row.
    void ClearWellCell(int32_t row);

    bool IsDone() const { return mDone; }
    int32_t GetGapColumn() const { return mGapColumn; }
    int32_t GetBaseRow() const { return mBaseRow; }
    int32_t GetRowCount() const { return mRowCount; }
    int32_t GetRaisedCount() const { return mStep; }

    FervoMatrix* mMatrix = nullptr;
    int32_t mStep = 0;
    int32_t mBaseRow = 0;
    int32_t mStepElapsedMs = 0;
    int32_t mRowCount = kDefaultRowCount;
    int32_t mGapColumn = 0;
    bool mDone = false;

private:
    void RaiseRow(int32_t row);
};

} // namespace Zazi::VududaDezor
