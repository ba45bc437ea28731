#pragma once
// Box sweep: a centre row and a few rows at equal distances above and below it are rebuilt one
// column per step, the upper rows from the left, the lower rows from the right and the centre
// row from both sides, so that they end up solid and the engine clears them. While it runs the
// matrix view draws each freshly written cell sliding in from the side of its sweep.
#include "game/powerups/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpBoxClearTrevalle : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kTypeId = 33;

    PowerUpBoxClearTrevalle(int32_t id, FervoEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    // The view's animation is over; the effect ends with the first update after its last step.
    void Finish() override;

    virtual int32_t GetLockRow() const;
    virtual bool HasHitMino() const;
    // The view's opening animation is over: lend the modifier, write step 0, run on game time.
    virtual void BeginSweep();
    MinoOffset GetMinoOffset(int column, int row) override;

    // max(lock row - rows to overwrite, 0).
    int32_t GetCentreRow() const;
    bool IsSweptRow(int32_t row) const;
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
    int32_t mStepMs = 70;
    FervoEngine* mEndModeSource = nullptr;

private:
    void ReadParams();
    void SweepStep();
    // ownCell: this sweep wrote the cell earlier (the centre row is reached from both sides),
    // which is no hit.
    void OverwriteCell(int32_t row, int32_t column, bool ownCell);
    bool IsEndMode() const;
    int32_t GetWidth() const;
    void End();

    bool mSweepBegun = false;
};

} // namespace Zazi::VududaDezor
