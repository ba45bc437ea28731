/*
 * Works out a band of rows on activation, shakes it one column at a time as StrikeColumn is
 * called, and on Finish credits the band's garbage rows to an active frenzy. Activation must come
 * first, because the other two read the bounds it sets.
 */
#include "game/powerups/PowerUpQuake.h"

#include "game/core/EngineMessages.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"

#include <algorithm>

namespace Zazi::VududaDezor {

PowerUpQuake::PowerUpQuake(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpQuake::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
    MatrixAnimatorBase::Activate();

    const int32_t triggerRow = mDetails.GetCell(0).mRow;
    mBottomRow = triggerRow;
    mTopRow = triggerRow;
    if (mDetails.mFromLineClear && mEngine) {
        // A record without rows (nothing cleared after all) leaves the band at the trigger row.
        const RivoriCore::LineClearInfo& clear = mEngine->GetCore()->GetLineClearInfo();
        for (int32_t i = 0; i < clear.GetClearedRowCount(); ++i) {
            const int32_t row = clear.GetClearedRow(i);
            // The first cleared row replaces the trigger row instead of being merged with it, so
            // the band follows the cleared rows alone.
            if (i == 0 || row < mBottomRow) mBottomRow = row;
            if (i == 0 || row > mTopRow) mTopRow = row;
        }
    }

    const FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    const int32_t height = matrix ? matrix->GetHeight() : 0;
    // Cleared rows 1 to 4 at a height of 40 give the band 0 to 6. Without a matrix the height is
    // 0, which puts the top below the bottom and leaves the band empty.
    mBottomRow = mBottomRow < kBandMargin ? 0 : mBottomRow - kBandMargin;
    mTopRow = int64_t{mTopRow} + kBandMargin >= height ? height - 1 : mTopRow + kBandMargin;

    Register();
}

void PowerUpQuake::Finish() {
    FervoFrenzy* frenzy = mEngine ? mEngine->GetFrenzy() : nullptr;
    if (frenzy && frenzy->IsActive()) {
        // The struck garbage rows count as cleared; the count shrinks with every row counted.
        for (int32_t row = mTopRow; row >= mBottomRow; --row) {
            // Going downwards matters: with 3 garbage rows, rows 2, 1 and 0 meet counts of 3, 2
            // and 1 and all qualify. Going upwards, row 2 would meet a count of 1 and be missed.
            if (row < frenzy->GetGarbageRows()) frenzy->GarbageRowCleared(1);
        }
    }
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    Stop();
}

void PowerUpQuake::StrikeColumn(int32_t column) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || !matrix->IsColumnInside(column)) return;
    const int32_t first = std::max(mBottomRow, 0);
    const int32_t last = std::min(mTopRow, matrix->GetHeight() - 1);
    for (int32_t row = first; row <= last; ++row) PrepareCellForEffect(matrix, column, row, true);
}

} // namespace Zazi::VududaDezor
