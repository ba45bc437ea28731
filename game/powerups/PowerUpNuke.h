#pragma once
// Nuke: its view first has it blow away a disc of minos around the trigger cell, then sweeps
// rings outwards that cut the remaining minos loose (garbage becomes plain minos). Donira is
// the same power-up under another look: its own class only selects its own view.
#include "game/core/GameTypes.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {

class FervoMatrix;

class PowerUpNuke : public MatrixAnimatorBase {
public:
    using CellList = std::vector<RivoriCore::CellPosition, kelvstl::allocator<RivoriCore::CellPosition>>;

    // Colour of the plain mino that replaces a garbage mino hit by a ring.
    static constexpr int32_t kRingColour = 2;

    PowerUpNuke(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);

    void Activate() override;
    void Finish() override;
    // For the view: cuts loose the minos at a distance in (radius - 2, radius - 1] of the
    // centre. Nothing below radius 2.
    virtual void StrikeRing(int32_t column, int32_t row, int32_t radius);

    // For the view: has the engine remove every mino within radius - 1 of the centre and lists
    // their cells, bottom row first, left to right. Empty below radius 2.
    CellList StrikeDisc(int32_t column, int32_t row, int32_t radius);
    // The same strike for a caller that keeps no list: the first `capacity` cells go to `cells`,
    // and the number of cells struck is answered. Allocates nothing.
    int32_t StrikeDisc(int32_t column, int32_t row, int32_t radius, RivoriCore::CellPosition* cells, int32_t capacity);

private:
    FervoMatrix* GetMatrix() const;
    template <class Keep>
    int32_t StrikeDiscInto(int32_t column, int32_t row, int32_t radius, Keep&& keep);
};

class PowerUpDonira : public PowerUpNuke {
public:
    PowerUpDonira(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details);
};

} // namespace Zazi::VududaDezor
