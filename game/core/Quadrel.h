#pragma once
// The falling piece: four minos in one of seven shapes, moved, rotated with wall kicks,
// tested for the special move corner rule and written into the matrix when it locks. A piece
// object is reused: Place starts a piece, Clear or LockInto ends it.
#include "game/core/CoreObject.h"
#include "game/core/GameTypes.h"
#include "game/core/Mino.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class Matrix;

// What the piece did last; the special move rule looks for a rotation.
enum QuadrelAction : int32_t {
    kQuadrelActionNone = -1,
    kQuadrelActionPlaced = 0,
    kQuadrelActionMoved = 1,
    kQuadrelActionRotated = 2,
};

// Rotation special moves reported on lock.
enum SpecialMove : int32_t {
    kSpecialMoveNone = -1,
    kSpecialMoveTSpin = 0,
    kSpecialMoveMiniTSpin = 1,
};

class Quadrel : public CoreObject {
public:
    static constexpr int32_t kCellCount = 4;
    static constexpr int32_t kKickTestCount = 5;
    static constexpr int32_t kTransitionCount = 8;

    // Offsets per orientation and cell, (column, row) pairs; cell 0 is always (0, 0).
    using CellTable = int32_t[kOrientationCount][kCellCount][2];
    // Reference-point translations per transition and test, in the order 0->1, 0->3, 1->0,
    // 1->2, 2->1, 2->3, 3->0, 3->2.
    using KickTable = int32_t[kTransitionCount][kKickTestCount][2];

    Quadrel(Matrix* matrix, const CellTable& cells, const KickTable& kicks);
    // Deletes the template mino.
    virtual ~Quadrel();
    Quadrel(const Quadrel&) = delete;
    Quadrel& operator=(const Quadrel&) = delete;

    // The cell whose column stands for the column the player touches in one-touch control.
    virtual int32_t GetTouchCellIndex() const = 0;
    // Restores a saved piece (reference cell, colour, orientation) when the group carries the
    // written mark. A saved position that puts a cell off the board restores nothing, and so
    // does (-1, -1), which a piece not on the board is saved as.
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    virtual bool Serialize(SGSystem::SGFieldGroup* group);
    // False when the group carries the written mark and its saved piece would have a cell
    // outside the matrix (or there is no matrix): the saved game holding it is damaged.
    bool CanRestore(SGSystem::SGFieldGroup* group) const;
    // The rotation special move of a lock made now.
    virtual int32_t GetSpecialMove() const { return kSpecialMoveNone; }
    // Sets the side and corner flags of the four minos from the orientation-0 layout, turned
    // to the piece's orientation.
    virtual void SetNeighbourFlags();

    // Starts a piece with its reference cell at (column, row), taking ownership of the
    // template (a different template held before is deleted).
    void Place(int32_t column, int32_t row, Mino* templateMino);
    bool Fits(int32_t column, int32_t row, int32_t orientation) const;
    // Directions other than 0..3 are refused.
    bool CanMove(int32_t direction, int32_t count) const;
    bool Move(int32_t direction, int32_t count);
    // Moves one cell at a time as far as possible; the number of cells moved.
    int32_t MoveMax(int32_t direction);
    // Tested: tries the five kick tests and reports whether one fitted. Untested: turns about
    // the reference cell without looking and reports false.
    bool Rotate(bool clockwise, bool tested);
    // Untested quarter turns to the orientation (0..3; others are ignored).
    void RotateTo(int32_t orientation);
    void SetPlacement(int32_t row, int32_t column, int32_t orientation);
    // Defined here: the computer player's copy of the game moves its piece back to the spawn
    // cell on every move it tries and takes back.
    void MoveReferenceTo(int32_t row, int32_t column) {
        const int32_t dc = column - mPlaced[0];
        const int32_t dr = row - mPlaced[1];
        for (int32_t i = 0; i < kCellCount; ++i) {
            mPlaced[i * 2] += dc;
            mPlaced[i * 2 + 1] += dr;
        }
    }

    bool IsPlaced() const { return mTemplate != nullptr; }
    int32_t GetOrientation() const { return mTemplate ? mTemplate->mOrientation : 0; }
    int32_t GetCellColumn(int32_t index) const;
    int32_t GetCellRow(int32_t index) const;
    // Eight numbers: (column, row) of cells 0..3.
    const int32_t* GetCells() const { return mPlaced; }
    Mino* GetMino(int32_t index);
    const Mino* GetMino(int32_t index) const;
    const Mino* GetMinos() const { return mMinos; }
    Mino* GetTemplate() const { return mTemplate; }
    CellPosition GetCellOffset(int32_t orientation, int32_t index) const;
    // 0 the highest row, 1 the rightmost column, 2 the lowest row, 3 the leftmost column.
    int32_t GetExtent(int32_t direction) const;
    float GetCenterColumn() const;
    float GetCenterRow() const;
    // The cells lowered as far as they go (the ghost position); the piece does not move.
    void GetDropCells(int32_t cells[8]) const;
    // Writes the piece into the matrix and ends it; returns the special move of the lock.
    int32_t LockInto(Matrix& matrix);
    void Clear();

    int32_t GetLastAction() const { return mLastAction; }
    bool GetLastKick() const { return mLastKick; }
    Matrix* GetMatrix() const { return mMatrix; }

protected:
    bool CellsFree(int32_t column, int32_t row, int32_t orientation) const;
    // Every cell of the piece with its reference cell at (column, row) lies inside the matrix.
    bool LiesInside(int32_t column, int32_t row, int32_t orientation) const;
    void SetCellsAt(int32_t column, int32_t row, int32_t orientation);
    void TurnNeighbourFlags(bool clockwise);
    void Turn(bool clockwise);

    CellTable mCells;
    KickTable mKicks;
    int32_t mLastAction = kQuadrelActionNone;
    bool mLastKick = false;
    Matrix* mMatrix;
    Mino mMinos[kCellCount];
    Mino* mTemplate = nullptr;
    int32_t mPlaced[kCellCount * 2] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

class OQuadrel : public Quadrel {
public:
    explicit OQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 2; }
};

class IQuadrel : public Quadrel {
public:
    explicit IQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 1; }
};

class TQuadrel : public Quadrel {
public:
    explicit TQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 2; }
    // The corner rule around the two arms, after a rotation.
    int32_t GetSpecialMove() const override;
};

// The T piece of a recording being watched: the special move comes from the recording.
class TQuadrel_Watch : public TQuadrel {
public:
    explicit TQuadrel_Watch(Matrix* matrix);
    int32_t GetSpecialMove() const override { return mRecordedSpecialMove; }
    void SetRecordedSpecialMove(int32_t move) { mRecordedSpecialMove = move; }

private:
    int32_t mRecordedSpecialMove = kSpecialMoveNone;
};

class LQuadrel : public Quadrel {
public:
    explicit LQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 2; }
};

class JQuadrel : public Quadrel {
public:
    explicit JQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 2; }
};

class SQuadrel : public Quadrel {
public:
    explicit SQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 3; }
};

class ZQuadrel : public Quadrel {
public:
    explicit ZQuadrel(Matrix* matrix);
    int32_t GetTouchCellIndex() const override { return 2; }
};

// Game mode of a recording being watched: its T piece takes the recorded special moves.
constexpr int32_t kGameModePlayback = 2;

// Row of a turn from one orientation to another in a kick table: the two turns from each
// orientation, the lower target first.
int32_t KickTransitionIndex(int32_t from, int32_t to);

// The piece of a kind (0..6), null for any other kind.
Quadrel* CreateQuadrel(int32_t kind, Matrix* matrix, int32_t gameMode);

// Walks the four cells of a piece for the matrix and the views.
class QuadrelCellIterator {
public:
    QuadrelCellIterator() = default;

    void SetEnd() { mPosition = 4; }
    // The placed cells, or the drop (ghost) cells.
    void Begin(const Quadrel& piece, bool ghost);
    // Walks four given cells: eight numbers, (column, row) of each.
    void Begin(const int32_t cells[8]);
    // -1 once the walk is over.
    int32_t GetColumn() const { return IsEnd() ? -1 : mCells[mPosition * 2]; }
    int32_t GetRow() const { return IsEnd() ? -1 : mCells[mPosition * 2 + 1]; }
    int32_t GetPosition() const { return mPosition; }
    void Next() { ++mPosition; }
    bool IsEnd() const { return mPosition < 0 || mPosition > 3; }

private:
    int32_t mPosition = 4;
    int32_t mCells[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

} // namespace Zazi::RivoriCore
