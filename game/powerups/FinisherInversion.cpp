/*
 * Turns holes into garbage minos and filled cells into holes, one cell at a time as the view asks.
 * Activate holds the engine and requests the view, and Finish lets the engine gravitate over the
 * changed board.
 */
#include "game/powerups/FinisherInversion.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kInversionColours = 7;

} // namespace

FinisherInversion::FinisherInversion(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void FinisherInversion::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
}

void FinisherInversion::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
}

void FinisherInversion::FillCell(int32_t column, int32_t row) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || !matrix->IsInside(column, row)) return;
    // Cells with the same column and row sum share a colour, so column 4, row 5 gets 9 % 7 = 2.
    // PlayInversionView then overwrites it with its own colour.
    if (RivoriCore::Mino* mino = matrix->CreateInGroup(RivoriCore::Mino::kKindGarbage, column, row, Zazi::RivoriCore::kNoGroup))
        mino->mColour = (column + row) % kInversionColours;
}

void FinisherInversion::ClearCell(int32_t column, int32_t row) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (!matrix || !matrix->GetMino(column, row)) return;
    matrix->Remove(column, row);
}

} // namespace Zazi::VududaDezor
