#include "game/powerups/PowerUpBoxClearTrevalle.h"

#include "game/core/EngineCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstdlib>

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kNormalMinoKind = 0;
constexpr int32_t kOwnGroup = -1;
constexpr int32_t kTopVisibleRow = 19;
// Row counts, gaps and lock rows from the definition are kept within this: far beyond any
// matrix, small enough that the row arithmetic cannot overflow and the row walks stay short.
constexpr int32_t kParamLimit = 1000;

} // namespace

PowerUpBoxClearTrevalle::PowerUpBoxClearTrevalle(int32_t id, FervoEngine* engine,
                                                 const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpBoxClearTrevalle::Activate() {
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

void PowerUpBoxClearTrevalle::ReadParams() {
    const int32_t totalRows = GetIntParamInRange(u"totalNumRows", 5, 0, kParamLimit);
    // Half above and half below the centre; an odd count loses its extra row.
    mRowCount = (totalRows - totalRows % 2) / 2;
    // A negative gap would walk the rows backwards forever.
    mRowGap = GetIntParamInRange(u"gapBetweenRows", 1, 0, kParamLimit);
    mRowsToOverwrite = GetIntParamInRange(u"numRowsToOverwrite", 0, -kParamLimit, kParamLimit);
    mLockRow = GetIntParamInRange(u"lockToRow", 10, -kParamLimit, kParamLimit) - 1;
    mColorLeft = GetColourParam(u"minoColorL", 3);
    mColorRight = GetColourParam(u"minoColorR", 4);
    // The step length divides the slide offsets.
    mStepMs = GetIntParamInRange(u"animTimeMinoIn", 70, 1, 60000);
}

int32_t PowerUpBoxClearTrevalle::GetLockRow() const {
    return mLockRow != -1 ? mLockRow : mFallbackLockRow + 1;
}

bool PowerUpBoxClearTrevalle::HasHitMino() const { return mHitMino; }

int32_t PowerUpBoxClearTrevalle::GetCentreRow() const { return std::max(GetLockRow() - mRowsToOverwrite, 0); }

int32_t PowerUpBoxClearTrevalle::GetWidth() const { return mMatrix ? mMatrix->GetWidth() : 0; }

bool PowerUpBoxClearTrevalle::IsEndMode() const {
    return mEndModeSource && mEndModeSource->GetPlayMode() == RivoriCore::kPlayModeFinishing;
}

bool PowerUpBoxClearTrevalle::IsSweptRow(int32_t row) const {
    const int32_t distance = std::abs(row - GetCentreRow());
    if (distance == 0) return true;
    const int32_t stride = mRowGap + 1;
    if ((distance - 1) % stride != 0) return false;
    const int32_t j = (distance - 1) / stride;
    return j >= 1 && j <= mRowCount - 1;
}

void PowerUpBoxClearTrevalle::BeginSweep() {
    if (!mActivated || mSweepBegun || mStopped) return;
    mSweepBegun = true;
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    SweepStep();
    Register();
}

void PowerUpBoxClearTrevalle::SweepStep() {
    if (!mMatrix) return;
    const int32_t k = mStep;
    const int32_t width = mMatrix->GetWidth();
    const int32_t height = mMatrix->GetHeight();
    const int32_t centre = GetCentreRow();
    const int32_t stride = mRowGap + 1;
    const int32_t reach = 1 + stride * (mRowCount - 1);
    const int32_t fromRight = width - 1 - k;

    // Upward rows, filled from the left. The first row past the centre sits one further out so
    // that the rows lie symmetrically around it.
    for (int32_t row = centre; row <= centre + reach; row += stride) {
        if (row == centre + mRowGap + 1) ++row;
        if (row >= height) break;
        // The right-hand sweep reached this centre cell at an earlier step.
        OverwriteCell(row, k, row == centre && fromRight < k);
    }
    // Downward rows, filled from the right.
    for (int32_t row = centre; row >= centre - reach; row -= stride) {
        if (row == centre - mRowGap - 1) --row;
        if (row < 0) break;
        // The left-hand sweep reached this centre cell at this step or an earlier one.
        OverwriteCell(row, fromRight, row == centre && fromRight <= k);
    }
}

void PowerUpBoxClearTrevalle::OverwriteCell(int32_t row, int32_t column, bool ownCell) {
    if (!mMatrix || !mMatrix->IsInside(column, row)) return;
    if (!mHitMino && !ownCell && mMatrix->GetMino(column, row)) mHitMino = true;
    PrepareCellForEffect(mMatrix, column, row, false);
    const int32_t width = mMatrix->GetWidth();
    const int32_t half = width / 2;
    const int32_t centre = GetCentreRow();
    if (RivoriCore::Mino* mino = mMatrix->CreateInGroup(kNormalMinoKind, column, row, kOwnGroup)) {
        const bool left = row > centre || (row == centre && column < half);
        mino->mColour = left ? mColorLeft : mColorRight;
    }
    if (column >= 1 && column <= width - 2) {
        CellPayload neighbour{column < half - 1 ? column - 1 : column + 1, row};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellChanged, &neighbour);
    }
}

void PowerUpBoxClearTrevalle::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (mStopped || IsEndMode()) return;
    mStepElapsedMs = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mStepElapsedMs) + dtMs, INT32_MAX));
    if (mDone) {
        if (mViewFinished) End();
        return;
    }
    // Steps are counted from the first one, which the view starts.
    if (!mSweepBegun || mStepElapsedMs < mStepMs) return;
    mStepElapsedMs = 0;
    const int32_t step = mStep;
    mStep = step + 1;
    if (step < GetWidth() - 1) {
        SweepStep();
    } else {
        mDone = true;
    }
}

void PowerUpBoxClearTrevalle::Finish() { mViewFinished = true; }

void PowerUpBoxClearTrevalle::End() {
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    LeaveGameTime();
    Stop();
}

MinoOffset PowerUpBoxClearTrevalle::GetMinoOffset(int column, int row) {
    MinoOffset offset;
    if (IsEndMode() || mDone || !mMatrix) return offset;
    const float t = static_cast<float>(mStepElapsedMs) / static_cast<float>(mStepMs);
    const int32_t centre = GetCentreRow();
    const int32_t width = mMatrix->GetWidth();
    const int32_t half = width / 2;
    const bool fromLeft = column <= mStep;
    const bool fromRight = column >= width - 1 - mStep;
    if (row > centre) {
        if (fromLeft && IsSweptRow(row)) offset.mX = t - 1.0f;
    } else if (row < centre) {
        if (fromRight && IsSweptRow(row)) offset.mX = 1.0f - t;
    } else if (mStep < half) {
        // Once the two sweeps have met the centre row stands still.
        if (column < half) {
            if (fromLeft) offset.mX = t - 1.0f;
        } else if (fromRight) {
            offset.mX = 1.0f - t;
        }
    }
    return offset;
}

} // namespace Zazi::VududaDezor
