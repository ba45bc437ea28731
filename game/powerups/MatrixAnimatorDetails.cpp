#include "game/powerups/MatrixAnimatorDetails.h"

namespace Zazi::VududaDezor {

bool MatrixAnimatorDetails::AddCell(int32_t column, int32_t row) {
    // The count can come back from a copied or restored record; never trust it as an index.
    if (mCellCount < 0 || mCellCount >= kMaxCells) return false;
    mCells[mCellCount].mColumn = column;
    mCells[mCellCount].mRow = row;
    ++mCellCount;
    return true;
}

MatrixAnimatorDetails::Cell MatrixAnimatorDetails::GetCell(int32_t index) const {
    if (index < 0 || index >= kMaxCells || index >= mCellCount) return Cell{-1, -1};
    return mCells[index];
}

} // namespace Zazi::VududaDezor
