#pragma once
// Charging rams: a few rows at equal distances are rebuilt from both edges at once, one column
// pair per step, until the two rams meet in the middle; the rows end up solid and the engine
// clears them. While it runs the matrix view draws each side's cells sliding in with its ram.
#include "game/powerups/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpChargingRams : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kTypeId = 30;
    static constexpr int32_t kStepMs = 132;

    PowerUpChargingRams(int32_t id, FervoEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    // The view's animation is over; the effect ends with the first update after the rams met.
    void Finish() override;

    virtual int32_t GetLockRow() const;
    virtual bool HasHitMino() const;
    // The view's opening animation is over: lend the modifier, write the outer columns, run on
    // game time.
    virtual void BeginSweep();
    MinoOffset GetMinoOffset(int column, int row) override;

    // max(lock row - rows to overwrite, 0): the lowest rams row.
    int32_t GetBaseRow() const;
    bool IsRamsRow(int32_t row) const;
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
    FervoEngine* mEndModeSource = nullptr;

private:
    void ReadParams();
    void SweepStep();
    void OverwriteCell(int32_t row, int32_t column);
    bool IsEndMode() const;
    int32_t GetWidth() const;
    void End();

    bool mSweepBegun = false;
};

} // namespace Zazi::VududaDezor
