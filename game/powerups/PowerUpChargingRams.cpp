#include "game/powerups/PowerUpChargingRams.h"

#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

namespace {

// Row counts, gaps and lock rows from the definition are kept within this: far beyond any
// matrix, small enough that the row arithmetic cannot overflow and the row walks stay short.
constexpr int32_t kRamsParamLimit = 1000;

} // namespace

PowerUpChargingRams::PowerUpChargingRams(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : SweepingRowOverwriter(id, engine, details) {}

void PowerUpChargingRams::ReadParams() {
    mRowCount = GetIntParamInRange(u"totalNumRows", 3, 0, kRamsParamLimit);
    // A negative gap would stack the rows on one another and divide by zero in the offsets.
    mRowGap = GetIntParamInRange(u"gapBetweenRows", 1, 0, kRamsParamLimit);
    mRowsToOverwrite = GetIntParamInRange(u"numRowsToOverwrite", 0, -kRamsParamLimit, kRamsParamLimit);
    mLockRow = GetIntParamInRange(u"lockToRow", 7, -kRamsParamLimit, kRamsParamLimit);
    mColorLeft = GetColourParam(u"minoColorL", 6);
    mColorRight = GetColourParam(u"minoColorR", 4);
}

bool PowerUpChargingRams::IsRamsRow(int32_t row) const {
    const int32_t above = row - GetBaseRow();
    const int32_t stride = mRowGap + 1;
    return above >= 0 && above % stride == 0 && above / stride < mRowCount;
}

int32_t PowerUpChargingRams::SideColour(int32_t column) const {
    return column < GetWidth() / 2 ? mColorLeft : mColorRight;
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
        WriteCell(row, k, SideColour(k), true);
        // On an odd width the rams meet on one column, which is written once.
        if (width - 1 - k != k) WriteCell(row, width - 1 - k, SideColour(width - 1 - k), true);
    }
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
