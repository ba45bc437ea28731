/*
 * Strikes the matrix in circles around a cell, in two ways: a disc whose minos the engine is told
 * to remove, and a ring one cell wide whose minos are detached, or replaced if they are garbage.
 * Both walk the clamped square around the centre and test the real distance of each cell.
 * Activation only requests the view; the strikes come as separate calls, and each looks the matrix
 * up again, so nothing is kept between them.
 */
#include "game/powerups/PowerUpNuke.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"

#include <algorithm>
#include <cmath>

namespace Zazi::VududaDezor {

namespace {

// Below this radius neither the disc nor a ring reaches any cell.
constexpr int32_t kSmallestRadius = 2;

// Straight-line distance between cell centres: (3, 4) and (0, 0) are 5 apart. The differences are
// taken in 64 bits so that extreme coordinates cannot overflow before the conversion to float.
float DistanceBetween(int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB) {
    const float dc = static_cast<float>(int64_t{columnA} - columnB);
    const float dr = static_cast<float>(int64_t{rowA} - rowB);
    return std::sqrt(dr * dr + dc * dc);
}

// The square of cells within reach of the centre, clamped to the matrix.
struct Square {
    // All four bounds are inclusive, so the loops over a square run up to and including the last
    // column and row.
    int32_t mFirstColumn;
    int32_t mLastColumn;
    int32_t mFirstRow;
    int32_t mLastRow;
};

// Worked out in 64 bits: the radius comes from the helper data and may be anything.
Square SquareAround(const FervoMatrix& matrix, int32_t column, int32_t row, int32_t reach) {
    // An empty matrix (last -1) gives an empty square.
    const auto clamp = [](int64_t value, int32_t last) {
        return static_cast<int32_t>(value < 0 ? 0 : (value > last ? last : value));
    };
    const int32_t lastColumn = matrix.GetWidth() - 1;
    const int32_t lastRow = matrix.GetHeight() - 1;
    // On a matrix 10 wide, column 8 with reach 3 gives columns 5 to 9. A centre far outside clamps
    // both bounds to the same edge, so the square still holds edge cells; the callers' distance
    // test is what rejects them.
    return Square{clamp(int64_t{column} - reach, lastColumn), clamp(int64_t{column} + reach, lastColumn),
                  clamp(int64_t{row} - reach, lastRow), clamp(int64_t{row} + reach, lastRow)};
}

} // namespace

PowerUpNuke::PowerUpNuke(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

FervoMatrix* PowerUpNuke::GetMatrix() const { return mEngine ? mEngine->GetFervoMatrix() : nullptr; }

void PowerUpNuke::Activate() {
    MatrixAnimatorBase::Activate();
    RequestAnimationView();
}

void PowerUpNuke::Finish() { Stop(); }

void PowerUpNuke::StrikeRing(int32_t column, int32_t row, int32_t radius) {
    FervoMatrix* matrix = GetMatrix();
    if (!matrix || radius < kSmallestRadius) return;
    const float outer = static_cast<float>(radius - 1);
    const float inner = static_cast<float>(radius - 2);
    const Square square = SquareAround(*matrix, column, row, radius - 1);
    for (int32_t r = square.mFirstRow; r <= square.mLastRow; ++r) {
        for (int32_t c = square.mFirstColumn; c <= square.mLastColumn; ++c) {
            RivoriCore::Mino* mino = matrix->GetMino(c, r);
            if (!mino) continue;
            const float distance = DistanceBetween(c, r, column, row);
            // Radius 4 takes distances above 2 and up to 3: a cell 2 columns and 2 rows away
            // (about 2.83) is struck, one 2 columns straight across is not. The open lower bound
            // keeps successive radii from overlapping, and at radius 2 it leaves out the centre
            // itself, whose distance is 0.
            if (!(distance > inner && distance <= outer)) continue;
            if (mino->GetKind() == RivoriCore::Mino::kKindGarbage) {
                matrix->DestroyAt(c, r);
                if (RivoriCore::Mino* plain = matrix->CreateInGroup(RivoriCore::Mino::kKindNormal, c, r, Zazi::RivoriCore::kNoGroup))
                    plain->mColour = kRingColour;
            } else {
                TriggerCarriedPowerUp(matrix, c, r);
                // Handing over the power-up may have changed the cell: detach what is there now.
                if (RivoriCore::Mino* current = matrix->GetMino(c, r)) matrix->Detach(current, c, r);
            }
            // Sent for each occupied cell of the ring, whether its mino was replaced or detached.
            // The payload lives on the stack, so its address is good only within this pass of the
            // loop.
            CellPayload cell{c, r};
            RivoriCore::EngineMessaging::Send(kMsgEffectNukeCell, &cell);
        }
    }
}

template <class Keep>
int32_t PowerUpNuke::StrikeDiscInto(int32_t column, int32_t row, int32_t radius, Keep&& keep) {
    const FervoMatrix* matrix = GetMatrix();
    if (!matrix || radius < kSmallestRadius) return 0;
    int32_t struck = 0;
    const float outer = static_cast<float>(radius - 1);
    const Square square = SquareAround(*matrix, column, row, radius - 1);
    for (int32_t r = square.mFirstRow; r <= square.mLastRow; ++r) {
        for (int32_t c = square.mFirstColumn; c <= square.mLastColumn; ++c) {
            // The removal before may have taken this cell along (a whole piece goes during a
            // frenzy), so every cell is looked at afresh.
            if (!matrix->GetMino(c, r) || DistanceBetween(c, r, column, row) > outer) continue;
            // The cell is reported before the removal message goes out. The index counts struck
            // cells from 0, so after the loop it equals their total.
            keep(struck++, RivoriCore::CellPosition{c, r});
            int32_t cell[2] = {c, r};
            RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionRemoveCell, cell);
        }
    }
    return struck;
}

PowerUpNuke::CellList PowerUpNuke::StrikeDisc(int32_t column, int32_t row, int32_t radius) {
    CellList cells;
    StrikeDiscInto(column, row, radius, [&](int32_t, RivoriCore::CellPosition cell) { cells.push_back(cell); });
    return cells;
}

int32_t PowerUpNuke::StrikeDisc(int32_t column, int32_t row, int32_t radius, RivoriCore::CellPosition* cells,
                                int32_t capacity) {
    return StrikeDiscInto(column, row, radius, [&](int32_t index, RivoriCore::CellPosition cell) {
        // The index runs on past the capacity, so the caller can tell that the list was cut short:
        // 12 cells struck with room for 8 stores 8 and returns 12. With a null pointer the strike
        // still happens and is only counted.
        if (cells && index < capacity) cells[index] = cell;
    });
}

PowerUpDonira::PowerUpDonira(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : PowerUpNuke(id, engine, details) {}

} // namespace Zazi::VududaDezor
