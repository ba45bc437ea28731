/*
 * Finds the columns around the piece that set off the bomb and strikes them row by row. Start must
 * run while the piece is still in the matrix, since it looks up the cells that Activate later
 * reduces to a left and right column. StrikeRow then reads only those two bounds, so it needs
 * Activate first, and Finish sends the closing messages.
 */
#include "game/powerups/PowerUpBomb.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::VududaDezor {

PowerUpBomb::PowerUpBomb(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

// Cells are stored before the base Start runs, so anything that call sets off already finds them.
// A repeated call returns early and keeps the first capture.
void PowerUpBomb::Start() {
    if (mStarted) return;
    mPieceCellCount = 0;
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    const MatrixAnimatorDetails::Cell trigger = mDetails.GetCell(0);
    const RivoriCore::Mino* mino = matrix ? matrix->GetMino(trigger.mColumn, trigger.mRow) : nullptr;
    if (!mino) {
        // The triggering mino has already left its cell: the bomb still goes off around the
        // cell it was triggered in rather than at the matrix's edge.
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "PowerUpBomb: no mino at its trigger cell (%d, %d)",
                   trigger.mColumn, trigger.mRow);
        if (matrix && matrix->IsInside(trigger.mColumn, trigger.mRow)) {
            mPieceCells[0] = PieceCell{trigger.mColumn, trigger.mRow};
            mPieceCellCount = 1;
        }
    } else if (const RivoriCore::MinoGroup* group = matrix->GetGroup(mino->mGroupId)) {
        int32_t count = group->GetCount();
        // mPieceCells has room for kMaxPieceCells entries; a larger group would write past its
        // end.
        if (count > kMaxPieceCells) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                       "PowerUpBomb: a group of %d minos; only the first %d are taken", count, kMaxPieceCells);
            count = kMaxPieceCells;
        }
        for (int32_t i = 0; i < count; ++i) {
            const RivoriCore::CellPosition cell = matrix->FindMino(group->GetItem(i));
            // A negative column means the matrix does not hold this mino. Skipping it leaves no
            // gap, because the count advances only on a store.
            if (cell.mColumn < 0) continue;
            mPieceCells[mPieceCellCount++] = PieceCell{cell.mColumn, cell.mRow};
        }
    } else {
        // A mino outside every group is a piece of one.
        mPieceCells[0] = PieceCell{trigger.mColumn, trigger.mRow};
        mPieceCellCount = 1;
    }
    MatrixAnimatorBase::Start();
}

void PowerUpBomb::Activate() {
    MatrixAnimatorBase::Activate();
    mLeftColumn = -1;
    mRightColumn = -1;
    // The count is a public field, so it is clamped again before it indexes the array.
    const int32_t count = std::clamp(mPieceCellCount, 0, kMaxPieceCells);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t column = mPieceCells[i].mColumn;
        // The first cell sets both bounds outright; otherwise the starting -1 would always win as
        // the minimum. Cells in columns 4, 5, 5 and 6 give 4 to 6, and the margin widens that to 2
        // to 8.
        if (i == 0 || column < mLeftColumn) mLeftColumn = column;
        if (i == 0 || column > mRightColumn) mRightColumn = column;
    }
    mLeftColumn -= kBandMargin;
    mRightColumn += kBandMargin;
    RequestAnimationView();
}

void PowerUpBomb::Finish() {
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    Stop();
}

// The stored band may reach past the matrix and is cut to it here: a piece in column 1 gives -1 to
// 3, so columns 0 to 3 are struck. Rows outside are ignored, so the view may run beyond the top or
// bottom.
void PowerUpBomb::StrikeRow(int32_t row) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || !matrix->IsRowInside(row)) return;
    const int32_t first = std::max(mLeftColumn, 0);
    const int32_t last = std::min(mRightColumn, matrix->GetWidth() - 1);
    for (int32_t column = first; column <= last; ++column) PrepareCellForEffect(matrix, column, row, true);
}

} // namespace Zazi::VududaDezor
