/*
 * Rebuilds matrix rows one step at a time, pacing the steps here while derived classes supply the
 * cells, the step length and the last step. Activate resets the run and asks for the view;
 * BeginSweep then writes step 0, and Update paces the later ones. The ending waits for two flags
 * that may come in either order: mDone after the last step and mViewFinished from Finish.
 */
#include "game/powerups/SweepingRowOverwriter.h"

#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/MatrixAnimatorMessages.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kSweepOwnGroup = -1;
constexpr int32_t kSweepTopVisibleRow = 19;

} // namespace

SweepingRowOverwriter::SweepingRowOverwriter(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void SweepingRowOverwriter::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    MatrixAnimatorBase::Activate();
    mEndModeSource = mEngine;
    mHitMino = false;
    mStepElapsedMs = 0;
    mStep = 0;
    mDone = false;
    mViewFinished = false;
    ReadParams();
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    const int32_t highest = mMatrix ? mMatrix->GetHighestFilledRow() : -1;
    // Used when no lock row is set: the sweep then sits just above the highest filled row, with a
    // cap near the top. With 4 rows to overwrite, a row count of 2 and highest row 10, this is
    // min(21, 10) = 10, so GetLockRow gives 11 and GetBaseRow 7.
    mFallbackLockRow = std::min(mRowsToOverwrite - mRowCount + kSweepTopVisibleRow, highest);
    RequestAnimationView();
}

int32_t SweepingRowOverwriter::GetLockRow() const { return mLockRow != -1 ? mLockRow : mFallbackLockRow + 1; }

bool SweepingRowOverwriter::HasHitMino() const { return mHitMino; }

int32_t SweepingRowOverwriter::GetBaseRow() const { return std::max(GetLockRow() - mRowsToOverwrite, 0); }

int32_t SweepingRowOverwriter::GetWidth() const { return mMatrix ? mMatrix->GetWidth() : 0; }

bool SweepingRowOverwriter::IsEndMode() const {
    return mEndModeSource && mEndModeSource->GetCore()->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

void SweepingRowOverwriter::BeginSweep() {
    if (!mActivated || mSweepBegun || mStopped) return;
    mSweepBegun = true;
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    SweepStep();
    Register();
}

void SweepingRowOverwriter::WriteCell(int32_t row, int32_t column, int32_t colour, bool countsAsHit) {
    if (!mMatrix || !mMatrix->IsInside(column, row)) return;
    // Has to look before the cell is prepared and refilled below, or the fresh mino itself would
    // count as the hit.
    if (!mHitMino && countsAsHit && mMatrix->GetMino(column, row)) mHitMino = true;
    PrepareCellForEffect(mMatrix, column, row, false);
    if (RivoriCore::Mino* mino = mMatrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, kSweepOwnGroup)) mino->mColour = colour;
    const int32_t width = mMatrix->GetWidth();
    if (column >= 1 && column <= width - 2) {
        const int32_t half = width / 2;
        // Picks the next cell outward from the middle: at width 10, column 3 reports 2 and column
        // 4 reports 5. Edge columns 0 and 9 have no such cell and send nothing.
        CellPayload neighbour{column < half - 1 ? column - 1 : column + 1, row};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellChanged, &neighbour);
    }
}

void SweepingRowOverwriter::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (mStopped || IsEndMode()) return;
    // Added in 64 bits and capped, so a long wait cannot overflow the counter.
    mStepElapsedMs = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mStepElapsedMs) + dtMs, INT32_MAX));
    if (mDone) {
        if (mViewFinished) End();
        return;
    }
    // Steps are counted from the first one, which the view starts.
    if (!mSweepBegun || mStepElapsedMs < GetStepMs()) return;
    // Time beyond the step length is dropped, so one update runs at most one step. The first pass
    // asks IsPastLastStep(0), and SweepStep then runs with mStep at 1.
    mStepElapsedMs = 0;
    const int32_t step = mStep;
    mStep = step + 1;
    if (IsPastLastStep(step)) {
        mDone = true;
    } else {
        SweepStep();
    }
}

void SweepingRowOverwriter::Finish() { mViewFinished = true; }

void SweepingRowOverwriter::End() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    LeaveGameTime();
    Stop();
}

} // namespace Zazi::VududaDezor
