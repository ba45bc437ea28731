/*
 * Activate settles which rows burn and stores them in mLaserRows before it requests the view,
 * which can then read them through GetLaserRow and empty cells with RemoveLaserCell. Finish works
 * from the same stored rows. The matrix is fetched from the engine at each use; without one the
 * effect picks no rows but still sends its messages and stops.
 */
#include "game/powerups/PowerUpLasers.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"

#include <algorithm>
#include <utility>

namespace Zazi::VududaDezor {

PowerUpLasers::PowerUpLasers(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

FervoMatrix* PowerUpLasers::GetMatrix() const { return mEngine ? mEngine->GetFervoMatrix() : nullptr; }

int32_t PowerUpLasers::GetLaserRow(int32_t index) const {
    return index >= 0 && index < mLaserCount ? mLaserRows[index] : -1;
}

void PowerUpLasers::Activate() {
    MatrixAnimatorBase::Activate();

    const FervoMatrix* matrix = GetMatrix();
    // The stack counts up to its first empty row; rows above a gap are not part of it.
    int32_t stackRows = 0;
    if (matrix) {
        while (stackRows < matrix->GetHeight() && !matrix->RowTest(stackRows, RivoriCore::kRowTestEmpty)) ++stackRows;
    }

    // With 14 stacked rows the candidates are 0 to 9, with two they are 0 and 1. An empty stack
    // gives none, so the shuffle below never takes a remainder by zero.
    const int32_t candidateCount = std::min(stackRows, kCandidateRows);
    int32_t candidates[kCandidateRows];
    for (int32_t i = 0; i < candidateCount; ++i) candidates[i] = i;
    // Drawn from the board, so the same board always burns the same rows (replays repeat it).
    RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix ? matrix->GetBoardSignature() : 0));
    for (int32_t j = 0; j < candidateCount; ++j) {
        const int32_t k = static_cast<int32_t>(random.Next() % static_cast<uint32_t>(candidateCount));
        std::swap(candidates[j], candidates[k]);
    }

    // Swapping keeps the candidates distinct, so no row is taken twice; a stack of two rows gets
    // two lasers.
    mLaserCount = std::min(stackRows, kMaxLaserRows);
    for (int32_t i = 0; i < mLaserCount; ++i) mLaserRows[i] = candidates[i];

    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
}

void PowerUpLasers::OnViewStep(int32_t step) { (void)step; }

void PowerUpLasers::RemoveLaserCell(int32_t column, int32_t row) {
    FervoMatrix* matrix = GetMatrix();
    if (!matrix || !matrix->GetMino(column, row)) return;
    // The carried power-up has to go off before Remove takes its mino out of the cell.
    TriggerCarriedPowerUp(matrix, column, row);
    matrix->Remove(column, row);
}

void PowerUpLasers::Finish() {
    // The burnt rows are filled solid so that the engine clears them as power-up rows.
    if (FervoMatrix* matrix = GetMatrix()) {
        for (int32_t i = 0; i < mLaserCount; ++i) {
            const int32_t row = mLaserRows[i];
            for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
                if (!matrix->IsCellFree(column, row)) continue;
                RivoriCore::Mino* mino = matrix->CreateMino(RivoriCore::Mino::kKindNormal);
                if (!mino) continue;
                mino->mColour = kFillColour;
                // A mino the matrix refuses still belongs to this loop and would leak if not
                // deleted.
                if (!matrix->SetCell(mino, column, row)) delete mino;
            }
        }
    }
    RivoriCore::EngineMessaging::Send(kMsgEffectEliminateRows);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    Stop();
}

} // namespace Zazi::VududaDezor
