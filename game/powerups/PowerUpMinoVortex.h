#pragma once
// Hole fillers: the view asks for one cell at a time; the power-up picks the row of the stack
// with the fewest holes, fills its first hole with a hidden garbage mino of a random colour and
// remembers the cell until the view reveals it. The colours come from a source seeded with the
// game's seed, so a replay fills the same cells with the same colours. When the view is done
// the engine eliminates the rows that are now full.
//
// Pellin fills exactly like the mino vortex (its own class selects its own view); the Trevalle
// vortex splits the choice of the colour from the placing and reveals the minos one by one.
#include "game/core/GameTypes.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpMinoVortex : public MatrixAnimatorBase {
public:
    using CellList = std::vector<RivoriCore::CellPosition, kelvstl::allocator<RivoriCore::CellPosition>>;

    // A filled (or chosen) cell and its colour; the cell is (-1, -1) when there is nowhere left
    // to fill.
    struct FillMino {
        RivoriCore::CellPosition mCell;
        int32_t mColour = -1;
    };

    // Fill colours are the seven piece colours.
    static constexpr int32_t kFirstFillColour = 0;
    static constexpr int32_t kLastFillColour = 6;

    PowerUpMinoVortex(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;

    // For the view.
    RivoriCore::CellPosition FindFillCell() const;
    // The row with the fewest holes (above none), or the first row above the stack.
    int32_t FindFillRow(bool fromBottom) const;
    FillMino PlaceFillMino();
    void RevealFillMinos();

    FervoMatrix* mMatrix = nullptr;
    RivoriCore::RivoriRand mRandom;
    int32_t mLastColor = -1;
    CellList mPlacedCells;

protected:
    // A colour unlike the previous fill's; it becomes the previous one.
    int32_t DrawFillColour();
    // A hidden garbage mino of the colour at the cell, remembered for the reveal. False when the
    // cell is not in the matrix.
    bool PlaceHidden(const RivoriCore::CellPosition& cell, int32_t colour);
};

class PowerUpPellin : public PowerUpMinoVortex {
public:
    PowerUpPellin(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
};

class PowerUpTrevalleVortex : public PowerUpMinoVortex {
public:
    PowerUpTrevalleVortex(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    // Without place: chooses the cell and draws the colour. With place: chooses the cell again
    // and places a hidden garbage mino of the colour given.
    FillMino PlaceFillMino(bool place, int32_t colour);
    // The placed cell number index takes the colour and shows; an index past the list or a cell
    // that has been emptied meanwhile ends the reveals (the list is emptied).
    void RevealFillMinoAt(int32_t colour, int32_t index);
};

} // namespace Zazi::VududaDezor
