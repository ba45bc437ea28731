#include "game/powerups/PowerUpBoxClearTrevalle.h"

#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstdlib>

namespace Zazi::VududaDezor {

namespace {

// Row counts, gaps and lock rows from the definition are kept within this: far beyond any
// matrix, small enough that the row arithmetic cannot overflow and the row walks stay short.
constexpr int32_t kParamLimit = 1000;

} // namespace

PowerUpBoxClearTrevalle::PowerUpBoxClearTrevalle(int32_t id, IEffectEngine* engine,
                                                 const MatrixAnimatorDetails& details)
    : SweepingRowOverwriter(id, engine, details) {}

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

bool PowerUpBoxClearTrevalle::IsSweptRow(int32_t row) const {
    const int32_t distance = std::abs(row - GetCentreRow());
    if (distance == 0) return true;
    const int32_t stride = mRowGap + 1;
    if ((distance - 1) % stride != 0) return false;
    const int32_t j = (distance - 1) / stride;
    return j >= 1 && j <= mRowCount - 1;
}

// Rows above the centre come from the left, rows below from the right, the centre row from
// both halves.
int32_t PowerUpBoxClearTrevalle::CellColour(int32_t row, int32_t column) const {
    const int32_t centre = GetCentreRow();
    const bool left = row > centre || (row == centre && column < GetWidth() / 2);
    return left ? mColorLeft : mColorRight;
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
        WriteCell(row, k, CellColour(row, k), !(row == centre && fromRight < k));
    }
    // Downward rows, filled from the right.
    for (int32_t row = centre; row >= centre - reach; row -= stride) {
        if (row == centre - mRowGap - 1) --row;
        if (row < 0) break;
        // The left-hand sweep reached this centre cell at this step or an earlier one.
        WriteCell(row, fromRight, CellColour(row, fromRight), !(row == centre && fromRight <= k));
    }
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
