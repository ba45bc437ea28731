#pragma once
// The playfield: a grid of cells, each empty or holding one mino that the matrix owns.
// Column-major storage: cell (c, r) is entry r of column c. Every walk uses the matrix's own
// width and height (the narrow field has 8 columns).
//
// Ownership rule: a mino handed to the matrix belongs to it. Storing a mino into a cell that
// holds another one destroys the old mino first, so no mino is ever dropped on the floor.
#include "game/core/GameTypes.h"
#include "game/core/Observable.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class LineClearInfo;
class Mino;
class QuadrelCellIterator;
class QuadrelManager;

// Observer events the engine sends on the matrix; placing a piece sends kMsgQuadrelLocking.
enum MatrixEvent : int32_t {
    kMatrixEventPieceMoved = 1,
    kMatrixEventGravitationStep = 2,
    kMatrixEventIntroduction = 3,
    kMatrixEventReady = 4,
    kMatrixEventSpawned = 5,
    kMatrixEventSpawnFailed = 6,
    kMatrixEventGameStarted = 7,
};

// RowTest selectors.
enum RowTestKind : int32_t {
    kRowTestEmpty = 0,
    kRowTestFull = 1,
    kRowTestHasGarbage = 2,
};

class Matrix : public Observable {
public:
    Matrix(int32_t width, int32_t height);
    // Deletes every mino, top row first and right to left, then frees the cells.
    ~Matrix() override;

    // Nothing when the size is unchanged; otherwise clears and starts over with empty cells.
    // False when the new cells could not be allocated (the matrix is then 0 x 0).
    virtual bool Resize(int32_t width, int32_t height);
    // Stores the mino, destroying a different mino that held the cell. False, storing nothing
    // and leaving the mino with the caller, for a cell outside the matrix. A null mino empties
    // the cell without deleting what was there (the caller has taken it).
    virtual bool SetCell(Mino* mino, int32_t column, int32_t row);
    // Writes a locked piece: a new mino copied from each of the piece's four minos, stored at
    // the iterator's cells (cells outside the matrix are skipped). Notifies kMsgQuadrelLocking.
    virtual void PlacePiece(QuadrelCellIterator& cells, const Mino* minos);
    // Null for an unknown kind or a cell outside the matrix.
    virtual Mino* CreateAt(int32_t kind, int32_t column, int32_t row);
    virtual void DestroyAt(int32_t column, int32_t row);
    virtual void Remove(int32_t column, int32_t row);
    // Records the rows below startRow that pass the test, top down, with the line-clear and
    // lock points; clears the landed flag of every mino scanned. Removes nothing.
    virtual void FindFullRows(int32_t startRow, int32_t test, LineClearInfo& record);
    virtual void DestroyRows(const LineClearInfo& record);
    virtual void DestroyAllOfKind(int32_t kind);
    virtual void DestroyRow(int32_t row);
    virtual int32_t FindRowOf(const Mino* mino) const;
    virtual int32_t FindColumnOf(const Mino* mino) const;
    // Inside the matrix and empty.
    virtual bool IsCellFree(int32_t column, int32_t row) const;
    // Also false above the visible field.
    virtual bool IsVisibleCellFree(int32_t column, int32_t row) const;
    // Reads the "MatrixData" field when the group carries the written mark. Expects an empty
    // matrix; a cell already holding a mino has it replaced.
    virtual void Unserialize(SGSystem::SGFieldGroup* group);
    // Writes "MatrixData" and sets the written mark. False when the group or the field is
    // missing or the data could not be built.
    virtual bool Serialize(SGSystem::SGFieldGroup* group);
    virtual void Clear();
    // (-1, -1) when the mino is not in the matrix.
    virtual CellPosition FindMino(const Mino* mino) const;
    virtual void OnMinoRestored(Mino* mino);
    // 0 a normal mino, 1 a garbage mino, anything else null.
    virtual Mino* CreateMino(int32_t kind);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    bool IsColumnInside(int32_t column) const { return column >= 0 && column < mWidth; }
    bool IsRowInside(int32_t row) const { return row >= 0 && row < mHeight; }
    bool IsInside(int32_t column, int32_t row) const { return IsColumnInside(column) && IsRowInside(row); }
    // Null outside the matrix or for an empty cell.
    Mino* GetMino(int32_t column, int32_t row) const {
        return IsInside(column, row) ? mCells[column * mHeight + row] : nullptr;
    }
    Mino* GetMinoChecked(int32_t column, int32_t row) const { return GetMino(column, row); }
    // The minos of the most recently placed piece, in cell order; null once destroyed.
    Mino* GetLastPlacedMino(int32_t index) const;
    // -1 for an empty matrix.
    int32_t GetHighestFilledRow() const;
    // -1 for an empty (or unknown) column.
    int32_t GetColumnTop(int32_t column) const;
    bool RowTest(int32_t row, int32_t test) const;
    // Moves the mino one cell, unless it is being held back (then its count goes down and it
    // stays). Refused, with nothing moved, when either cell is outside the matrix.
    void MoveDown(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow);
    int32_t CountFreeInRow(int32_t row, int32_t count) const;
    // The first free column from startColumn on, or the width when there is none.
    int32_t FindFreeFrom(int32_t row, int32_t startColumn) const;

    QuadrelManager* GetQuadrelManager() const { return mQuadrelManager; }
    void SetQuadrelManager(QuadrelManager* manager) { mQuadrelManager = manager; }

protected:
    // Stores the pointer as it is, with no ownership handling.
    void StoreRaw(Mino* mino, int32_t column, int32_t row) { mCells[column * mHeight + row] = mino; }
    void SetLastPlacedMino(int32_t index, Mino* mino);
    // Deletes a mino that has left the grid, forgetting it as a last placed mino.
    void DeleteMino(Mino* mino);
    // A mino taken out of its cell by a clear: its listener hears of it, then it is deleted.
    void DeleteClearedMino(Mino* mino, int32_t column, int32_t row);
    // Deletes every mino without any group bookkeeping.
    void DeleteAllMinos();

private:
    bool AllocateCells(int32_t width, int32_t height);

    QuadrelManager* mQuadrelManager = nullptr;
    Mino* mLastPlaced[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    Mino** mCells = nullptr;
};

} // namespace Zazi::RivoriCore
