#pragma once
// What the box sweep and the charging rams share: rows rebuilt column by column on game time
// once the view has opened, each written cell a fresh mino of its side's colour, the matrix
// view lent a modifier to slide the cells in, and the same ending (modifier back, timer on,
// gravitation) once the last step is done and the view has finished.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class SweepingRowOverwriter : public MatrixAnimatorBase, public IMatrixModifier {
public:
    SweepingRowOverwriter(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    // The view's animation is over; the effect ends with the first update after its last step.
    void Finish() override;

    virtual int32_t GetLockRow() const;
    virtual bool HasHitMino() const;
    // The view's opening animation is over: lend the modifier, write step 0, run on game time.
    virtual void BeginSweep();

    // max(lock row - rows to overwrite, 0): the row the sweep is laid out from.
    int32_t GetBaseRow() const;
    bool IsDone() const { return mDone; }
    bool HasSweepBegun() const { return mSweepBegun; }

    FervoMatrix* mMatrix = nullptr;
    int32_t mStepElapsedMs = 0;
    int32_t mStep = 0;
    bool mDone = true;
    bool mHitMino = false;
    int32_t mRowsToOverwrite = 0;
    int32_t mRowCount = 0;
    int32_t mRowGap = 0;
    int32_t mLockRow = 0;
    int32_t mFallbackLockRow = 0;
    int32_t mColorLeft = 6;
    int32_t mColorRight = 4;
    bool mViewFinished = false;

protected:
    virtual void ReadParams() = 0;
    virtual void SweepStep() = 0;
    virtual int32_t GetStepMs() const = 0;
    // Whether the step about to run is past the sweep's last one.
    virtual bool IsPastLastStep(int32_t step) const = 0;

    // Writes a mino of the colour at the cell; countsAsHit: a mino already there counts as hit.
    void WriteCell(int32_t row, int32_t column, int32_t colour, bool countsAsHit);
    bool IsEndMode() const;
    int32_t GetWidth() const;

    IEffectEngine* mEndModeSource = nullptr;

private:
    void End();

    bool mSweepBegun = false;
};

} // namespace Zazi::VududaDezor
