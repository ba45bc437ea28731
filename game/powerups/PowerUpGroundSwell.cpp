#include "game/powerups/PowerUpGroundSwell.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {


// The column with the fewest minos over the whole height; the leftmost one on a tie.
int32_t FindEmptiestColumn(const FervoMatrix& matrix) {
    int32_t best = 0;
    int32_t bestCount = -1;
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
        int32_t count = 0;
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) count += matrix.GetMino(column, row) ? 1 : 0;
        if (bestCount < 0 || count < bestCount) {
            best = column;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

PowerUpGroundSwell::PowerUpGroundSwell(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpGroundSwell::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    MatrixAnimatorBase::Activate();

    mStepElapsedMs = 0;
    mStep = 0;
    mRowCount = GetIntParam(u"totalNumRows", kDefaultRowCount);
    mDone = false;

    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    mGapColumn = mMatrix ? FindEmptiestColumn(*mMatrix) : 0;

    // The frenzy's garbage stays at the bottom; the new rows go on top of it.
    const FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    mBaseRow = frenzy && frenzy->IsActive() ? frenzy->GetGarbageRows() : 0;

    // Rows that would lie outside the matrix cannot be raised. Clamping here also makes a count
    // of 0 or less raise nothing at all (the step counter would otherwise never meet it).
    const int32_t height = mMatrix ? mMatrix->GetHeight() : 0;
    if (mBaseRow < 0) mBaseRow = 0;
    if (mBaseRow > height) mBaseRow = height;
    const int32_t room = height - mBaseRow;
    if (mRowCount < 0 || mRowCount > room) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                   "PowerUpGroundSwell: %d rows asked for from row %d, %d fit", mRowCount, mBaseRow, room);
        mRowCount = mRowCount < 0 ? 0 : room;
    }
    mDone = mRowCount == 0;

    RequestAnimationView();
}

void PowerUpGroundSwell::StepRows(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mStepElapsedMs += dtMs;
    if (mStepElapsedMs < kRowIntervalMs || mDone) return;
    mStepElapsedMs = 0;
    RaiseRow(mBaseRow + mStep);
    mStep += 1;
    if (mStep >= mRowCount) mDone = true;
}

void PowerUpGroundSwell::RaiseRow(int32_t row) {
    if (!mMatrix) return;
    for (int32_t column = 0; column < mMatrix->GetWidth(); ++column) {
        if (column == mGapColumn) {
            mMatrix->DestroyAt(column, row);
        } else {
            PrepareCellForEffect(mMatrix, column, row, false);
            // Replaces whatever the cell still holds through the matrix, never by overwriting.
            if (RivoriCore::Mino* mino = mMatrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, Zazi::RivoriCore::kNoGroup))
                mino->mColour = kRowColour;
        }
        CellPayload cell{column, row + 1};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellChanged, &cell);
    }
}

void PowerUpGroundSwell::StrikeCell(int32_t column, int32_t row) { PrepareCellForEffect(mMatrix, column, row, false); }

void PowerUpGroundSwell::ClearWellCell(int32_t row) {
    PrepareCellForEffect(mMatrix, mGapColumn, row, false);
    if (mMatrix) mMatrix->DestroyAt(mGapColumn, row);
}

void PowerUpGroundSwell::Finish() {
    // The view bored the well through the visible field; above it the column is emptied here,
    // so that nothing falls back into the well.
    if (mMatrix) {
        for (int32_t row = kFirstHiddenRow; row < mMatrix->GetHeight(); ++row) {
            PrepareCellForEffect(mMatrix, mGapColumn, row, false);
            mMatrix->DestroyAt(mGapColumn, row);
        }
    }
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    Stop();
}

} // namespace Zazi::VududaDezor
