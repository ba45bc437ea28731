#pragma once
// Builds a crusher block and a crusher row of minos for its view and crushes cells as the view's
// animation presses down; power-ups in the crushed cells go off.
#include "game/powerups/MatrixAnimatorBase.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Mino;
}

namespace Zazi::VududaDezor {

class PowerUpCrusher8x8 : public MatrixAnimatorBase {
public:
    static constexpr int32_t kRowSize = 10;
    static constexpr int32_t kBlockColour = 29;
    static constexpr int32_t kRowColour = 30;

    PowerUpCrusher8x8(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // Fills rows top - height + 1 .. top of columns 0 .. width - 1 with falling block minos, each
    // its own group; the lowest row breaks the column below it as it lands and leaves a trail
    // (keepsGarbage: the break goes through garbage, which turns into plain minos; held: the
    // first landing is held back).
    void BuildCrusherBlock(int32_t top, int32_t height, int32_t width, bool keepsGarbage, bool held);
    // One falling crusher mino in each of columns 0 .. width - 1 of row + 1.
    void BuildCrusherRow(int32_t row, int32_t width);
    // Sets off a power-up the cell's mino carries (unless it is part of the crusher row) and
    // removes the mino. An empty cell is left alone.
    void CrushCell(int32_t column, int32_t row);

    // The remembered minos while the matrix still holds them (a line clear or another effect
    // may have taken them meanwhile), else null.
    RivoriCore::Mino* GetLeftCrusher() const { return StillInMatrix(mLeftCrusher); }
    RivoriCore::Mino* GetRightCrusher() const { return StillInMatrix(mRightCrusher); }
    RivoriCore::Mino* GetCrusherRowMino(int32_t index) const {
        return index >= 0 && index < kRowSize ? StillInMatrix(mCrusherRow[index]) : nullptr;
    }

    // Borrowed from the matrix; only handed out after StillInMatrix.
    RivoriCore::Mino* mCrusherRow[kRowSize] = {};
    RivoriCore::Mino* mLeftCrusher = nullptr;
    RivoriCore::Mino* mRightCrusher = nullptr;

private:
    void Forget(const RivoriCore::Mino* mino);
    RivoriCore::Mino* StillInMatrix(RivoriCore::Mino* mino) const;
};

} // namespace Zazi::VududaDezor
