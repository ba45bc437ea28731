#pragma once
// The game's matrix. During a frenzy phase a piece cut by a removal or a line clear falls apart
// cell by cell instead of hanging together; on top of that it lays frenzy garbage rows, shifts
// the whole board, copies itself for the engine's checkpoints, clears power-up marks and gives
// the board signature that effects seed their random sources with (so replays repeat them).
#include "game/core/GroupMatrix.h"
#include "game/core/IMatrixModifier.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Mino;
class QuadrelManager;
} // namespace Zazi::RivoriCore

namespace Zazi::VududaDezor {

class FervoFrenzy;

class FervoMatrix : public RivoriCore::GroupMatrix {
public:
    // Power-up types that have a display kind of their own.
    static constexpr int32_t kDisplayKindTypeCount = 40;

    FervoMatrix(int32_t width, int32_t height, int32_t groupCapacity);
    // Destroys the owned frenzy, then the groups and minos.
    ~FervoMatrix() override;

    // During a frenzy phase the mino's piece is split up first.
    void Remove(int32_t column, int32_t row) override;
    // During a frenzy phase every piece the row cuts is split up first.
    void DestroyRow(int32_t row) override;

    // Borrowed; kept in step with the base matrix's link, which is what GetQuadrelManager reads.
    void SetQuadrelManager(RivoriCore::QuadrelManager* manager);
    // Takes ownership; a different frenzy held before is destroyed.
    void SetFrenzy(FervoFrenzy* frenzy);
    FervoFrenzy* GetFrenzy() const { return mFrenzy; }

    // Every mino of the group leaves it, bottom row first and left to right.
    void DetachGroup(int32_t group);
    // Raises the board by count rows and fills the bottom rows with garbage, each row its own
    // group with `gaps` holes drawn from the board signature.
    void AddGarbageRows(int32_t count, int32_t gaps);
    // Moves every mino from fromRow up by n rows; minos pushed past the top are destroyed.
    void ShiftUp(int32_t rows, int32_t fromRow);
    // Moves every mino down by n rows; minos pushed below row 0 are destroyed.
    void ShiftDown(int32_t rows);
    // Turns the garbage minos of the row into normal minos of one new group, coloured by the
    // row number.
    void ColourGarbageRow(int32_t row);
    // Clears the target and copies every mino with its group into the same cell; cells the
    // target does not have are skipped. Nothing for a null target or the matrix itself.
    void CopyInto(RivoriCore::GroupMatrix* target) const;
    // The first group holding a mino with this power-up serial loses every power-up mark, and
    // its golden minos take a plain colour. Nothing for serial -1 or when no mino carries it.
    void ClearPowerUpMarks(int32_t serial);
    // A checksum of the board, in wrapping 32-bit arithmetic; -100000 for an empty board.
    int32_t GetBoardSignature() const;

    // The display kind of the power-up the mino carries, or -1 when it carries none.
    static void SetDisplayKindFromPowerUp(RivoriCore::Mino* mino);
    // The finisher-related engine actions (colour garbage rows, finisher event, finisher chosen).
    static bool IsFinisherMessage(uint32_t id);
    // The finishers' drop-in curve: at time t of duration the cell falls away (falling) or rises
    // into place from 20 units below. A duration of 0 or less counts as over.
    static MinoOffset DropInOffset(int32_t column, int32_t row, int32_t time, int32_t duration, bool falling);

private:
    // The frenzy phase is running (false without a frenzy link).
    bool IsFrenzyActive() const;
    // Moves the mino at one cell to another, keeping its group; the target must be empty.
    void MoveMino(int32_t column, int32_t fromRow, int32_t toRow);

    RivoriCore::QuadrelManager* mQuadrelManager = nullptr;
    FervoFrenzy* mFrenzy = nullptr;
};

} // namespace Zazi::VududaDezor
