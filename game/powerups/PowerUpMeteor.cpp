#include "game/powerups/PowerUpMeteor.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kMeteorColours = 7;
// Wide enough for any matrix the game builds; a wider one is ordered over its first columns only.
constexpr int32_t kMaxColumns = 64;

} // namespace

PowerUpMeteor::PowerUpMeteor(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpMeteor::Activate() { Rain(kScatterCount); }

void PowerUpMeteor::Finish() { Stop(); }

int32_t PowerUpMeteor::OrderColumnsByHeight(const FervoMatrix& matrix, int32_t* order, int32_t capacity) {
    int32_t width = matrix.GetWidth();
    if (width > kMaxColumns) width = kMaxColumns;
    if (!order || capacity <= 0 || width <= 0) return 0;

    // Scanning from the top, a column is taken as soon as its highest mino shows up; the list
    // fills from its end, so the columns taken last (the lowest) end up in front.
    int32_t columns[kMaxColumns];
    bool taken[kMaxColumns] = {};
    int32_t next = width - 1;
    for (int32_t row = matrix.GetHeight() - 1; row >= 0 && next >= 0; --row) {
        for (int32_t column = 0; column < width && next >= 0; ++column) {
            if (taken[column]) continue;
            if (row > 0 && !matrix.GetMino(column, row)) continue;
            taken[column] = true;
            columns[next--] = column;
        }
    }
    const int32_t count = width < capacity ? width : capacity;
    for (int32_t i = 0; i < count; ++i) order[i] = columns[i];
    return count;
}

void PowerUpMeteor::DropMino(FervoMatrix& matrix, int32_t column, int32_t row, int32_t colour) {
    if (!matrix.IsInside(column, row)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "PowerUpMeteor: no cell (%d, %d) for a rain mino",
                   column, row);
        return;
    }
    // A scattered mino may come down where an aimed one already waits (or on a stack reaching the
    // hidden rows); the earlier mino goes by the matrix's own rules instead of being overwritten.
    if (matrix.GetMino(column, row)) matrix.Remove(column, row);
    RivoriCore::Mino* mino = matrix.CreateMino(RivoriCore::Mino::kKindNormal);
    if (!mino) return;
    mino->mColour = colour;
    mino->mGroupId = Zazi::RivoriCore::kNoGroup;
    if (!matrix.SetCell(mino, column, row)) {
        delete mino;
        return;
    }
    mino->SetFalling(true);
    mino->SetFlag(RivoriCore::kFlagLandingBreaksBelow, true);
}

void PowerUpMeteor::Rain(int32_t scatterCount) {
    MatrixAnimatorBase::Activate();

    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    if (matrix && matrix->GetWidth() > 0) {
        int32_t aimed[kAimedCount] = {};
        const int32_t aimedCount = OrderColumnsByHeight(*matrix, aimed, kAimedCount);

        RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix->GetBoardSignature()));
        for (int32_t i = 0; i < aimedCount; ++i) {
            const int32_t colour = static_cast<int32_t>(random.Next() % kMeteorColours);
            DropMino(*matrix, aimed[i], kRainRow, colour);
        }

        // No column repeats within a run of three scattered minos; each starts a row higher.
        // The scatter spans the matrix's own columns (the narrow field has fewer than ten).
        const uint32_t width = static_cast<uint32_t>(matrix->GetWidth() < kMaxColumns ? matrix->GetWidth() : kMaxColumns);
        bool used[kMaxColumns] = {};
        int32_t run = 0;
        for (int32_t k = 0; k < scatterCount; ++k) {
            const int32_t column = static_cast<int32_t>(random.Next() % width);
            if (run > 2 || used[column]) {
                for (bool& entry : used) entry = false;
                run = 0;
            }
            const int32_t colour = static_cast<int32_t>(random.Next() % kMeteorColours);
            DropMino(*matrix, column, kRainRow + k, colour);
            used[column] = true;
            ++run;
        }
    }

    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
    RequestAnimationView();
}

PowerUpJulyFourth::PowerUpJulyFourth(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : PowerUpMeteor(id, engine, details) {}

void PowerUpJulyFourth::Activate() { Rain(kScatterCount); }

} // namespace Zazi::VududaDezor
