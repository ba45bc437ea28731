#pragma once
// Slide-left compaction: every mino of every occupied row is pushed as far left as it can go,
// closing the holes inside each row. All moves are planned at once on the untouched board and
// drawn sliding for a while before the matrix changes; pieces whose parts would slide by
// different amounts are cut apart first, so that gravity afterwards moves each part on its own.
#include "game/core/IMatrixModifier.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpAllLeft : public MatrixAnimatorBase, public IMatrixModifier {
public:
    static constexpr int32_t kTypeId = 2;
    static constexpr int32_t kSlideMs = 750;

    // One planned move; dx is minus the number of cells the mino goes left, dy is always 0.
    struct MoveRecord {
        int32_t mColumn;
        int32_t mRow;
        int32_t mDx;
        int32_t mDy;
    };
    using MoveList = std::vector<MoveRecord, kelvstl::allocator<MoveRecord>>;

    PowerUpAllLeft(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Update(int64_t nowMs, int32_t dtMs) override;
    void Activate() override;
    // Moves the minos, hands the board back to the engine and ends the effect.
    void Stop() override;
    // The effect ends on its own clock; the view's end changes nothing.
    void Finish() override;

    MinoOffset GetMinoOffset(int column, int row) override;

    MoveList mMoves;
    int32_t mSlideElapsedMs = 0;

private:
    struct Placed {
        const RivoriCore::Mino* mMino;
        int32_t mColumn;
        int32_t mRow;
    };
    using PlacedList = std::vector<Placed, kelvstl::allocator<Placed>>;

    // The highest row to plan: the row below the first empty one.
    int32_t FindTopRow(const FervoMatrix& matrix) const;
    void PlanRow(const FervoMatrix& matrix, int32_t row);
    void TearGroupsAcross(FervoMatrix& matrix, int32_t row, const PlacedList& placed);
    void ApplyMoves(FervoMatrix& matrix);
};

} // namespace Zazi::VududaDezor
