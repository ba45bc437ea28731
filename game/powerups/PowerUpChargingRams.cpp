#include "game/powerups/PowerUpChargingRams.h"

#include "game/core/EngineCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kNormalMinoKind = 0;
constexpr int32_t kOwnGroup = -1;
constexpr int32_t kTopVisibleRow = 19;
// Row counts, gaps and lock rows from the definition are kept within this: far beyond any
// matrix, small enough that the row arithmetic cannot overflow and the row walks stay short.
constexpr int32_t kParamLimit = 1000;

} // namespace

PowerUpChargingRams::PowerUpChargingRams(int32_t id, FervoEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpChargingRams::Activate() {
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
    mFallbackLockRow = std::min(mRowsToOverwrite - mRowCount + kTopVisibleRow, highest);
    RequestAnimationView();
}

void PowerUpChargingRams::ReadParams() {
    mRowCount = GetIntParamInRange(u"totalNumRows", 3, 0, kParamLimit);
    // A negative gap would stack the rows on one another and divide by zero in the offsets.
    mRowGap = GetIntParamInRange(u"gapBetweenRows", 1, 0, kParamLimit);
    mRowsToOverwrite = GetIntParamInRange(u"numRowsToOverwrite", 0, -kParamLimit, kParamLimit);
    mLockRow = GetIntParamInRange(u"lockToRow", 7, -kParamLimit, kParamLimit);
    mColorLeft = GetColourParam(u"minoColorL", 6);
    mColorRight = GetColourParam(u"minoColorR", 4);
}

int32_t PowerUpChargingRams::GetLockRow() const { return mLockRow != -1 ? mLockRow : mFallbackLockRow + 1; }

bool PowerUpChargingRams::HasHitMino() const { return mHitMino; }

int32_t PowerUpChargingRams::GetBaseRow() const { return std::max(GetLockRow() - mRowsToOverwrite, 0); }

int32_t PowerUpChargingRams::GetWidth() const { return mMatrix ? mMatrix->GetWidth() : 0; }

bool PowerUpChargingRams::IsEndMode() const {
    return mEndModeSource && mEndModeSource->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

bool PowerUpChargingRams::IsRamsRow(int32_t row) const {
    const int32_t above = row - GetBaseRow();
    const int32_t stride = mRowGap + 1;
    return above >= 0 && above % stride == 0 && above / stride < mRowCount;
}

void PowerUpChargingRams::BeginSweep() {
    if (!mActivated || mSweepBegun || mStopped) return;
    mSweepBegun = true;
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    SweepStep();
    Register();
}

void PowerUpChargingRams::SweepStep() {
    if (!mMatrix) return;
    const int32_t k = mStep;
    const int32_t width = mMatrix->GetWidth();
    const int32_t height = mMatrix->GetHeight();
    const int32_t base = GetBaseRow();
    const int32_t stride = mRowGap + 1;
    for (int32_t j = 0; j < mRowCount; ++j) {
        const int32_t row = base + j * stride;
        if (row >= height) break;
        OverwriteCell(row, k);
        // On an odd width the rams meet on one column, which is written once.
        if (width - 1 - k != k) OverwriteCell(row, width - 1 - k);
    }
}

void PowerUpChargingRams::OverwriteCell(int32_t row, int32_t column) {
    if (!mMatrix || !mMatrix->IsInside(column, row)) return;
    if (!mHitMino && mMatrix->GetMino(column, row)) mHitMino = true;
    PrepareCellForEffect(mMatrix, column, row, false);
    const int32_t width = mMatrix->GetWidth();
    const int32_t half = width / 2;
    if (RivoriCore::Mino* mino = mMatrix->CreateInGroup(kNormalMinoKind, column, row, kOwnGroup)) {
        mino->mColour = column < half ? mColorLeft : mColorRight;
    }
    if (column >= 1 && column <= width - 2) {
        CellPayload neighbour{column < half - 1 ? column - 1 : column + 1, row};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellChanged, &neighbour);
    }
}

void PowerUpChargingRams::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (mStopped || IsEndMode()) return;
    mStepElapsedMs = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mStepElapsedMs) + dtMs, INT32_MAX));
    if (mDone) {
        if (mViewFinished) End();
        return;
    }
    // Steps are counted from the first one, which the view starts.
    if (!mSweepBegun || mStepElapsedMs < kStepMs) return;
    mStepElapsedMs = 0;
    const int32_t step = mStep;
    mStep = step + 1;
    // One column pair per step, the outermost written by BeginSweep.
    const int32_t pairs = (GetWidth() + 1) / 2;
    if (step >= pairs - 1) {
        mDone = true;
    } else {
        SweepStep();
    }
}

void PowerUpChargingRams::Finish() { mViewFinished = true; }

void PowerUpChargingRams::End() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    LeaveGameTime();
    Stop();
}

MinoOffset PowerUpChargingRams::GetMinoOffset(int column, int row) {
    MinoOffset offset;
    if (IsEndMode() || mDone || !mMatrix || !IsRamsRow(row)) return offset;
    const float t = static_cast<float>(mStepElapsedMs) / static_cast<float>(kStepMs);
    const int32_t width = mMatrix->GetWidth();
    if (column < width / 2) {
        if (column <= mStep) offset.mX = t - 1.0f;
    } else if (column >= width - 1 - mStep) {
        offset.mX = 1.0f - t;
    }
    return offset;
}

} // namespace Zazi::VududaDezor
