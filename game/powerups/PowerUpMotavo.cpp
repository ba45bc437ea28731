/*
 * Drives a band of new minos across the matrix from left to right, one column per timed step.
 * Activate fixes the band's rows and writes column 0, Update advances mStep and writes the
 * following columns, and GetMinoOffset turns the time since the last step into a sideways shift
 * that smooths the motion. The modifier lent to the engine in Activate is taken back in Finish.
 */
#include "game/powerups/PowerUpMotavo.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kOwnGroup = -1;
constexpr int32_t kTopVisibleRow = 19;
// Row counts and lock rows from the definition are kept within this: far beyond any matrix,
// small enough that the row arithmetic cannot overflow.
constexpr int32_t kParamLimit = 1000;
constexpr int32_t kRainbow[PowerUpMotavo::kRainbowLength] = {6, 3, 0, 5, 1, 4, 2};

} // namespace

PowerUpMotavo::PowerUpMotavo(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpMotavo::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    MatrixAnimatorBase::Activate();
    mHitMino = false;
    mStepElapsedMs = 0;
    mStep = 0;
    mDone = false;
    ReadParams();
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    const int32_t highest = mMatrix ? mMatrix->GetHighestFilledRow() : -1;
    // Measured before the first sweep, since the blade's own minos could raise the highest row and
    // move the band. With 3 rows, 2 of them overwriting, and a highest row of 7, this gives 7, so
    // the lock row is 8 and the band covers rows 6 to 8. With a highest row of 25 the cap of 18
    // wins and the band covers 17 to 19.
    mFallbackLockRow = std::min(mRowsToOverwrite - mRowCount + kTopVisibleRow, highest);
    SweepStep();
    Register();
    RequestAnimationView();
}

void PowerUpMotavo::ReadParams() {
    mRowCount = GetIntParamInRange(u"totalNumRows", 3, 0, kParamLimit);
    mRowsToOverwrite = GetIntParamInRange(u"numRowsToOverwrite", 2, -kParamLimit, kParamLimit);
    mLockRow = GetIntParamInRange(u"lockToRow", -1, -kParamLimit, kParamLimit);
    // Any value picks a painting style; only 1 and 2 name a colour, the rest paint the rainbow.
    mBulldozerColor = GetIntParam(u"bulldozerMinoColor", 1);
}

int32_t PowerUpMotavo::GetLockRow() const { return mLockRow != -1 ? mLockRow : mFallbackLockRow + 1; }

bool PowerUpMotavo::HasHitMino() const { return mHitMino; }

int32_t PowerUpMotavo::GetBaseRow() const { return std::max(GetLockRow() - mRowsToOverwrite, 0); }

void PowerUpMotavo::SweepStep() {
    if (!mMatrix) return;
    const int32_t column = mStep;
    const int32_t base = GetBaseRow();
    for (int32_t row = base; row < base + mRowCount; ++row) {
        // Past an edge the blade has nothing left to write, and nothing to repaint either.
        if (!mMatrix->IsInside(column, row)) return;
        // Tested before the cell is prepared and written, because afterwards it holds the blade's
        // own mino.
        if (!mHitMino && mMatrix->GetMino(column, row)) mHitMino = true;
        PrepareCellForEffect(mMatrix, column, row, false);
        if (RivoriCore::Mino* mino = mMatrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, kOwnGroup)) {
            mino->mColour = mBulldozerColor == 1 ? kBladeColour : kPlainColour;
        }
        if (column >= 1) {
            CellPayload behind{column - 1, row};
            RivoriCore::EngineMessaging::Send(kMsgEffectCellChanged, &behind);
        }
    }
    if (mBulldozerColor != 1 && mBulldozerColor != 2) RainbowRecolour(column);
}

void PowerUpMotavo::RainbowRecolour(int32_t column) {
    const int32_t width = mMatrix->GetWidth();
    const int32_t base = GetBaseRow();
    for (int32_t i = 0; i <= column; ++i) {
        if (!mMatrix->IsColumnInside(i)) return;
        // The newest column always gets the same shade and the colours travel right with the
        // blade. In a width of 10, column 0 starts at 9 % 7 = 2; one step later column 1 has shade
        // 2 and column 0 has shade 1.
        const int32_t shade = ((width - 1 - column + i) % kRainbowLength + kRainbowLength) % kRainbowLength;
        for (int32_t row = base; row < base + mRowCount; ++row) {
            if (!mMatrix->IsRowInside(row)) break;
            if (RivoriCore::Mino* mino = mMatrix->GetMino(i, row)) mino->mColour = kRainbow[shade];
        }
    }
}

void PowerUpMotavo::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    if (mStopped || !mActivated) return;
    // Time keeps adding up after the sweep is done, so the sum is made in 64 bits and held at the
    // maximum.
    mStepElapsedMs = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(mStepElapsedMs) + dtMs, INT32_MAX));
    if (mStepElapsedMs < kStepMs || mDone) return;
    // Surplus time is dropped, so a long frame still moves the blade by one column only.
    mStepElapsedMs = 0;
    const int32_t step = mStep;
    mStep = step + 1;
    // One column per step; column 0 was written by Activate.
    if (step < (mMatrix ? mMatrix->GetWidth() : 0) - 1) {
        SweepStep();
    } else {
        mDone = true;
    }
}

void PowerUpMotavo::Stop() { MatrixAnimatorBase::Stop(); }

void PowerUpMotavo::Finish() {
    // A second Finish, or one for an effect that never began, has nothing to end.
    if (!mActivated || mStopped) return;
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    LeaveGameTime();
    Stop();
}

MinoOffset PowerUpMotavo::GetMinoOffset(int column, int row) {
    MinoOffset offset;
    const int32_t base = GetBaseRow();
    if (!mDone && column <= mStep && row >= base && row < base + mRowCount) {
        // Runs from -1 just after a step through -0.5 halfway towards 0. All columns written so
        // far share the value, so the band slides as one block.
        offset.mX = static_cast<float>(mStepElapsedMs) / static_cast<float>(kStepMs) - 1.0f;
    }
    return offset;
}

} // namespace Zazi::VududaDezor
