#pragma once
// Holds the engine while its view plays, then sends it on to eliminate what the view left.
//
// The rows the Rocket fills are chosen here, so that the drawn layer and the headless view pick
// the same rows and cells from the same board and fill them the same way.
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class RivoriRand;
}

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpRocket : public MatrixAnimatorBase {
public:
    // The width the column draw assumes: a wider matrix's right columns are never aimed at.
    static constexpr int32_t kAimColumns = 10;
    // The colour of the minos that fill the picked rows.
    static constexpr int32_t kFillColour = 5;
    // A row whose occupied cells lie only beyond the aimed columns would never end the column
    // draw; after this many draws its first occupied cell is taken.
    static constexpr int32_t kMaxColumnDraws = 1000;

    struct Target {
        int32_t mColumn;
        int32_t mRow;
    };
    using TargetList = std::vector<Target, kelvstl::allocator<Target>>;

    // One activation's choice. Half, extra, row count and highest row keep their earlier values
    // when the stack is empty, as the bonus of that activation uses them.
    struct Picks {
        int32_t mHalf = 0;
        int32_t mExtra = 0;
        int32_t mRowCount = 0;
        int32_t mHighestRow = -1;
        TargetList mTargets{kelvstl::allocator<Target>("Game/PowerUpRocket")};
    };

    PowerUpRocket(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // Rows counted upwards from the bottom row while each holds a mino.
    static int32_t StackHeight(const FervoMatrix& matrix);
    // Picks the rows and, in each, an occupied cell; the targets come in pick order.
    static void PickTargets(const FervoMatrix& matrix, RivoriCore::RivoriRand& random, Picks& picks);
    // Fills every empty cell of the targets' rows, so that the engine clears them as full lines.
    static void FillRows(FervoMatrix& matrix, const TargetList& targets);
    // multiplier x rows x factor, in 32-bit arithmetic.
    static int32_t BonusPoints(int32_t multiplier, int32_t rowCount, int32_t factor);
    // The multiplier the score keeps (its level for a score without one); 0 without an engine.
    static int32_t CurrentMultiplier(IEffectEngine* engine);
};

} // namespace Zazi::VududaDezor
