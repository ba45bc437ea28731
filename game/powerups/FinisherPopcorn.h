#pragma once
// Finisher 6: the board is raised by four rows of kernels that pop in waves. Each pop pushes
// the column above the kernel and its two neighbour columns up and leaves popcorn in the freed
// cells, so the board swells. The board logic is here; the view sets the rhythm, asking for a
// wave with PopStep and reporting each finished pop with Pop.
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

class FinisherPopcorn : public MatrixAnimatorBase, public IMatrixModifier {
public:
    using Cell = MatrixAnimatorDetails::Cell;
    using CellList = std::vector<Cell, kelvstl::allocator<Cell>>;
    using MinoList = std::vector<RivoriCore::Mino*, kelvstl::allocator<RivoriCore::Mino*>>;

    static constexpr int32_t kKernelColour = 44;
    static constexpr int32_t kPopcornColour = 45;
    static constexpr int32_t kKernelRows = 4;
    // Kernels above this row are never chosen and pops reported above it push nothing.
    static constexpr int32_t kHighestPopRow = 20;
    // The view asks for at most this many waves.
    static constexpr int32_t kWaveCount = 8;

    FinisherPopcorn(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    // Leaves the game server and releases the four lists.
    ~FinisherPopcorn() override;

    void Activate() override;
    void Finish() override;
    MinoOffset GetMinoOffset(int column, int row) override;

    // One wave: the cells chosen to pop, newest first.
    CellList PopStep();
    // The pop of the kernel at the cell has finished. (-1, -1): pop the oldest chosen kernel,
    // wherever it is now.
    void Pop(int32_t column, int32_t row);
    void CollectKernels();

    // How many kernels wave number `step` (from 0) chooses for a budget.
    static int32_t GetWaveSize(int32_t step, int32_t budget);
    // The budget for a board of that many minos.
    static int32_t GetBudget(int32_t minoCount);

    const CellList& GetStepCells() const { return mStepCells; }
    const MinoList& GetPopping() const { return mPopping; }

    int32_t mStep = 0;
    int32_t mKernelsLeft = 0;
    int32_t mBudget = 0;
    CellList mKernelCells;
    CellList mStepCells;
    MinoList mKernelMinos;
    MinoList mPopping;

private:
    FervoMatrix* GetMatrix() const;
    // Moves every mino of the column from `row` up by one; the one pushed past the top is
    // destroyed, and forgotten by the lists first so that none of them keeps a dead pointer.
    void PushColumnUp(FervoMatrix* matrix, int32_t column, int32_t row);
    // Puts popcorn into the cell when it lies in the matrix and is empty.
    void FillWithPopcorn(FervoMatrix* matrix, int32_t column, int32_t row);
    void Forget(const RivoriCore::Mino* mino);
    bool mSubscribed = false;
};

} // namespace Zazi::VududaDezor
