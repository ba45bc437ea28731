#pragma once
// Ice rows: every empty cell of the bottom rows receives a hidden garbage mino of one colour,
// which the view reveals while it plays. The rows are then complete and go with the engine's
// next elimination. The frenzy phase is held back while the ice is on the board, so that it
// cannot lay its garbage rows under ice that is still being shown.
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpFrostBite : public MatrixAnimatorBase {
public:
    using Cell = std::pair<int32_t, int32_t>; // (column, row)
    using CellList = std::vector<Cell, kelvstl::allocator<Cell>>;

    static constexpr int32_t kDefaultRowCount = 5;
    static constexpr int32_t kFrostBiteColour = 58;
    static constexpr int32_t kLineSavingsColour = 61;

    PowerUpFrostBite(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
    ~PowerUpFrostBite() override;

    void Activate() override;
    void Finish() override;

    // For the view: the cells that received ice, in filling order (a copy).
    CellList GetIceCells() const;
    // For the view: every ice cell that still holds a mino shows it.
    void RevealIceCells();

    int32_t GetRowCount() const { return mRowCount; }
    int32_t GetIceColour() const { return mIceColor; }

    FervoMatrix* mMatrix = nullptr;
    int32_t mRowCount = kDefaultRowCount;
    CellList mPlacedCells;
    int32_t mIceColor = kFrostBiteColour;

private:
    // Set while this effect holds the frenzy back.
    bool mHoldsFrenzy = false;
};

// The same ice in the colour of its own event (and with its own view).
class PowerUpLineSavingsTrevalle : public PowerUpFrostBite {
public:
    PowerUpLineSavingsTrevalle(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
};

} // namespace Zazi::VududaDezor
