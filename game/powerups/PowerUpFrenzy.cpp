/*
 * Converts cells of a fixed range of rows as the view calls for them, and starts or refreshes the
 * frenzy through ToggleFrenzy. Activate sets the row range that ConvertColumn walks and that
 * Finish uses again to settle the garbage count of an active frenzy before stopping.
 */
#include "game/powerups/PowerUpFrenzy.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"

namespace Zazi::VududaDezor {

PowerUpFrenzy::PowerUpFrenzy(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details), mTriggerRow(details.mCells[0].mRow),
      mTriggerColumn(details.mCells[0].mColumn) {}

void PowerUpFrenzy::Activate() {
    MatrixAnimatorBase::Activate();
    RequestAnimationView();
    mFirstRow = kFirstConvertedRow;
    mLastRow = kLastConvertedRow;
}

void PowerUpFrenzy::Finish() {
    FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    // Going from the top row down matters. With three garbage rows, rows 4 and 3 are skipped, then
    // rows 2, 1 and 0 each pass the test as the count goes 3, 2, 1. Going upward, row 2 would meet
    // a count of 1 and one row would stay uncounted.
    if (frenzy && frenzy->IsActive()) {
        // The converted garbage rows count as cleared; the count shrinks with every row counted.
        for (int32_t row = mLastRow; row >= mFirstRow; --row) {
            if (row < frenzy->GetGarbageRows()) frenzy->GarbageRowCleared(1);
        }
    }
    Stop();
}

// Both ends of the range are 0 until Activate sets them, so an earlier call would reach row 0
// alone.
void PowerUpFrenzy::ConvertColumn(int32_t column) {
    for (int32_t row = mFirstRow; row <= mLastRow; ++row) ConvertCell(column, row);
}

void PowerUpFrenzy::ConvertCell(int32_t column, int32_t row) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || !matrix->IsInside(column, row)) return;
    if (RivoriCore::Mino* mino = matrix->GetMino(column, row)) {
        if (mino->GetKind() == RivoriCore::Mino::kKindGarbage) {
            matrix->DestroyAt(column, row);
        } else {
            TriggerCarriedPowerUp(matrix, column, row);
            // Handing over the power-up may have changed the cell: detach what is there now.
            if (RivoriCore::Mino* current = matrix->GetMino(column, row)) matrix->Detach(current, column, row);
        }
        if (RivoriCore::Mino* pink = matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, column, row, Zazi::RivoriCore::kNoGroup))
            pink->mColour = kConvertedColour;
        // The payload is a local, so its address is valid only until this block ends.
        CellPayload cell{column, row};
        RivoriCore::EngineMessaging::Send(kMsgEffectCellReached, &cell);
    }
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMatrixChanged);
}

void PowerUpFrenzy::ToggleFrenzy() {
    FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    if (!frenzy) return;
    if (!frenzy->IsActive()) {
        frenzy->Start();
    } else {
        // A running frenzy is never switched off here; it gets its misses back and its
        // cleared-garbage count starts over.
        frenzy->RefillMisses();
        frenzy->ResetGarbageCleared();
    }
}

int32_t PowerUpFrenzy::GetFrenzyUnlimitedMarker() const {
    const FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    return frenzy ? frenzy->GetUnlimitedMarker() : FervoFrenzy::kUnlimitedFrenzySize;
}

} // namespace Zazi::VududaDezor
