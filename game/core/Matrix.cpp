/*
 * Keeps the grid's minos alive exactly as long as they stand in a cell, and answers questions
 * about rows and columns. Minos enter through PlacePiece, CreateAt or Unserialize. A clear goes
 * through DestroyAt, which empties the cell, tells the mino's listener and deletes the mino, while
 * Clear, Resize and the destructor delete silently. Clearing lines takes two calls: FindFullRows
 * fills a LineClearInfo without removing anything, then DestroyRows empties the recorded rows.
 * Rows above are not shifted by that; MoveDown moves one mino per call.
 */
#include "game/core/Matrix.h"

#include "data/savegame/SGEntry.h"
#include "game/core/ByteStream.h"
#include "game/core/EngineMessages.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

constexpr const char16_t* kMatrixDataKey = u"MatrixData";
constexpr int32_t kSerializeStartCapacity = 1024;

} // namespace

// A failed allocation leaves a 0 x 0 matrix, on which IsInside refuses each cell and the walks
// find nothing.
Matrix::Matrix(int32_t width, int32_t height) { AllocateCells(width, height); }

// The minos go first because the cells hold the pointers needed to reach them.
Matrix::~Matrix() {
    DeleteAllMinos();
    FreeCoreBlock(mCells);
    mCells = nullptr;
}

// Frees only the pointer array, so the minos must already be deleted or they leak. The size stays
// 0 x 0 until the new cells are ready, so a failure never leaves a size without cells behind it.
bool Matrix::AllocateCells(int32_t width, int32_t height) {
    FreeCoreBlock(mCells);
    mCells = nullptr;
    mWidth = 0;
    mHeight = 0;
    // A zero side is a legitimate empty matrix and counts as success; two negative sides count as
    // failure.
    if (width <= 0 || height <= 0) return width == 0 || height == 0;
    // Multiplying in 64 bits keeps two large sides from overflowing before the limit of 16,777,216
    // cells is checked.
    const int64_t count = static_cast<int64_t>(width) * height;
    if (count > (1 << 24)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Matrix: refusing a %d x %d grid", width, height);
        return false;
    }
    mCells = static_cast<Mino**>(AllocCoreBlock(sizeof(Mino*) * static_cast<std::size_t>(count)));
    if (!mCells) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Matrix: out of memory for a %d x %d grid", width, height);
        return false;
    }
    // The walks take a non-null entry for a live mino, so each cell must start out null.
    for (int64_t i = 0; i < count; ++i) mCells[i] = nullptr;
    mWidth = width;
    mHeight = height;
    return true;
}

bool Matrix::Resize(int32_t width, int32_t height) {
    if (width == mWidth && height == mHeight) return true;
    // Must come before AllocateCells, which drops the old array and the old size.
    Clear();
    return AllocateCells(width, height);
}

void Matrix::SetLastPlacedMino(int32_t index, Mino* mino) {
    if (index >= 0 && index < 4) mLastPlaced[index] = mino;
}

Mino* Matrix::GetLastPlacedMino(int32_t index) const { return index >= 0 && index < 4 ? mLastPlaced[index] : nullptr; }

void Matrix::DeleteMino(Mino* mino) {
    if (!mino) return;
    // The last placed minos are views into the grid; one that goes must not dangle there.
    for (Mino*& placed : mLastPlaced) {
        if (placed == mino) placed = nullptr;
    }
    delete mino;
}

// Expects the mino to be out of its cell already. The position is written into the mino before the
// listener runs, and the mino is still alive during that call.
void Matrix::DeleteClearedMino(Mino* mino, int32_t column, int32_t row) {
    if (!mino) return;
    mino->mLastColumn = column;
    mino->mLastRow = row;
    // Told once: the listener may change the game (a bonus), never this mino again.
    if (IMinoClearedListener* listener = mino->mClearedListener) {
        mino->mClearedListener = nullptr;
        listener->OnMinoCleared(column, row);
    }
    DeleteMino(mino);
}

void Matrix::DeleteAllMinos() {
    for (int32_t row = mHeight - 1; row >= 0; --row) {
        for (int32_t column = mWidth - 1; column >= 0; --column) {
            // Column-major index: with a height of 20, column 3, row 5 is entry 3 * 20 + 5 = 65.
            Mino* mino = mCells[column * mHeight + row];
            if (!mino) continue;
            StoreRaw(nullptr, column, row);
            DeleteMino(mino);
        }
    }
}

// The replaced mino goes through DestroyAt, so its listener is told just as for a line clear.
// Storing a mino into the cell it already holds destroys nothing.
bool Matrix::SetCell(Mino* mino, int32_t column, int32_t row) {
    if (!IsInside(column, row)) return false;
    Mino* old = GetMino(column, row);
    if (mino && old && old != mino) DestroyAt(column, row);
    StoreRaw(mino, column, row);
    return true;
}

void Matrix::PlacePiece(QuadrelCellIterator& cells, const Mino* minos) {
    // Forgetting the previous piece first leaves null in the slot of any cell skipped below.
    for (Mino*& placed : mLastPlaced) placed = nullptr;
    // The index advances with the iterator even when a cell is skipped, so minos[i] and last
    // placed slot i keep referring to the same cell of the piece.
    for (int32_t i = 0; !cells.IsEnd() && i < 4; cells.Next(), ++i) {
        const int32_t column = cells.GetColumn();
        const int32_t row = cells.GetRow();
        if (!IsInside(column, row)) continue;
        Mino* mino = new Mino();
        // Mino's operator new is noexcept, so running out of memory gives null here instead of an
        // exception.
        if (!mino) continue;
        if (minos) mino->CopyFrom(minos[i]);
        SetLastPlacedMino(i, mino);
        SetCell(mino, column, row);
    }
    // Sent after the loop, so observers see the whole piece in the grid.
    Notify(static_cast<int32_t>(kMsgQuadrelLocking));
}

Mino* Matrix::CreateAt(int32_t kind, int32_t column, int32_t row) {
    // Checked before creating, since SetCell would refuse the cell and leave the new mino without
    // an owner.
    if (!IsInside(column, row)) return nullptr;
    Mino* mino = CreateMino(kind);
    if (mino) SetCell(mino, column, row);
    return mino;
}

void Matrix::DestroyAt(int32_t column, int32_t row) {
    Mino* mino = GetMino(column, row);
    if (!mino) return;
    // Emptied before the listener is called, so a listener that looks at or destroys this cell
    // again finds nothing and the mino is not deleted twice.
    StoreRaw(nullptr, column, row);
    DeleteClearedMino(mino, column, row);
}

void Matrix::Remove(int32_t column, int32_t row) { DestroyAt(column, row); }

// The start row itself is not scanned: startRow 5 looks at rows 4 down to 0. The points come from
// the highest suitable row, because each is set once and the walk goes downwards.
void Matrix::FindFullRows(int32_t startRow, int32_t test, LineClearInfo& record) {
    record.Clear();
    const int32_t top = startRow < mHeight ? startRow : mHeight;
    for (int32_t row = top - 1; row >= 0; --row) {
        const bool full = RowTest(row, test);
        if (full) record.AddClearedRow(row);
        const bool lineClearUnset = !record.IsLineClearPointSet();
        const bool lockUnset = !record.IsLockPointSet();
        // Landed minos are counted on each row until the lock point is found; after that only the
        // first passing row still needs it.
        if ((full && lineClearUnset) || lockUnset) {
            int32_t landed = 0;
            int32_t columnSum = 0;
            for (int32_t column = 0; column < mWidth; ++column) {
                const Mino* mino = GetMino(column, row);
                if (mino && mino->IsLanded()) {
                    ++landed;
                    columnSum += column;
                }
            }
            if (landed > 0 || full) {
                // Integer average of the landed columns: 3, 4, 5 and 6 give 18 / 4 = 4. A passing
                // row without landed minos uses the middle, 5 for a width of 10.
                const int32_t centre = landed > 0 ? columnSum / landed : mWidth / 2;
                if (full && lineClearUnset) {
                    record.mLineClearX = static_cast<float>(centre);
                    record.mLineClearY = static_cast<float>(row);
                }
                if (lockUnset) {
                    record.mLockX = static_cast<float>(centre);
                    record.mLockY = static_cast<float>(row);
                }
            }
        }
        // Done only after the row's landed minos were counted, and on each scanned row, so the
        // next scan sees only minos that land after this one.
        for (int32_t column = 0; column < mWidth; ++column) {
            if (Mino* mino = GetMino(column, row)) mino->SetLanded(false);
        }
    }
    // All clear: every occupied row is among the rows found, so clearing them empties the
    // matrix. Checked row by row: a gap between found rows must not pass for a clear board.
    bool allClear = true;
    for (int32_t row = 0; row < mHeight && allClear; ++row) {
        if (!RowTest(row, kRowTestEmpty) && !record.HasClearedRow(row)) allClear = false;
    }
    record.mAllClear = allClear;
}

void Matrix::DestroyRows(const LineClearInfo& record) {
    // Destroying a row shifts nothing, so the remaining recorded row numbers stay valid during the
    // loop.
    for (int32_t i = 0; i < record.GetClearedRowCount(); ++i) DestroyRow(record.GetClearedRow(i));
}

void Matrix::DestroyAllOfKind(int32_t kind) {
    for (int32_t row = mHeight - 1; row >= 0; --row) {
        for (int32_t column = mWidth - 1; column >= 0; --column) {
            const Mino* mino = GetMino(column, row);
            if (mino && mino->GetKind() == kind) DestroyAt(column, row);
        }
    }
}

void Matrix::DestroyRow(int32_t row) {
    if (!IsRowInside(row)) return;
    for (int32_t column = 0; column < mWidth; ++column) DestroyAt(column, row);
}

int32_t Matrix::FindRowOf(const Mino* mino) const { return FindMino(mino).mRow; }

int32_t Matrix::FindColumnOf(const Mino* mino) const { return FindMino(mino).mColumn; }

bool Matrix::IsCellFree(int32_t column, int32_t row) const { return IsInside(column, row) && !GetMino(column, row); }

bool Matrix::IsVisibleCellFree(int32_t column, int32_t row) const {
    return row <= kTopVisibleRow && IsCellFree(column, row);
}

// Must read in the order Serialize writes. The size is not stored, so the matrix needs the width
// and height it was saved with, or minos land in the wrong cells.
void Matrix::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    SGSystem::SGField* field = group->FindField(kMatrixDataKey);
    if (!field || !field->GetBytes() || field->GetSize() == 0) return;
    ByteInputStream stream(field->GetBytes(), static_cast<int32_t>(field->GetSize()));
    for (int32_t row = 0; row < mHeight; ++row) {
        for (int32_t column = 0; column < mWidth; ++column) {
            // Data that ends early stops the load and keeps the minos restored so far.
            if (!stream.HasData()) return;
            if (!stream.ReadBool()) continue;
            if (!stream.HasData()) return;
            // The kind is taken here because it decides which class to create; Mino::Unserialize
            // continues with the colour.
            const int32_t kind = stream.ReadByte();
            Mino* mino = CreateMino(kind);
            if (!mino) {
                // The record length depends on the kind; past an unknown one the rest is noise.
                ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Matrix: unknown mino kind %d at (%d, %d)", kind,
                           column, row);
                return;
            }
            mino->Unserialize(stream);
            if (GetMino(column, row)) DestroyAt(column, row);
            StoreRaw(mino, column, row);
            OnMinoRestored(mino);
        }
    }
}

bool Matrix::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return false;
    SGSystem::SGField* field = group->FindField(kMatrixDataKey);
    if (!field) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Matrix: the group has no MatrixData field");
        return false;
    }
    ByteOutputStream stream(kSerializeStartCapacity);
    for (int32_t row = 0; row < mHeight; ++row) {
        for (int32_t column = 0; column < mWidth; ++column) {
            const Mino* mino = GetMino(column, row);
            stream.WriteBool(mino != nullptr);
            if (mino) mino->Serialize(stream);
        }
    }
    // One check covers all the writes above, and the field is not touched until it passes, so a
    // failed save leaves the earlier bytes in place.
    if (stream.HasFailed()) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Matrix: out of memory writing the matrix data");
        return false;
    }
    field->SetBytes(stream.GetData(), stream.GetSize());
    group->SetValid(true);
    return true;
}

void Matrix::Clear() { DeleteAllMinos(); }

CellPosition Matrix::FindMino(const Mino* mino) const {
    // Without this test a null mino would match the first empty cell.
    if (mino) {
        for (int32_t column = 0; column < mWidth; ++column) {
            for (int32_t row = 0; row < mHeight; ++row) {
                if (mCells[column * mHeight + row] == mino) return CellPosition{column, row};
            }
        }
    }
    return CellPosition{-1, -1};
}

// Hook for derived matrices, called once the restored mino is in its cell.
void Matrix::OnMinoRestored(Mino*) {}

// Null can also mean that the allocation failed.
Mino* Matrix::CreateMino(int32_t kind) {
    switch (kind) {
    case Mino::kKindNormal:
        return new Mino();
    case Mino::kKindGarbage:
        return new MinoGarbage();
    default:
        return nullptr;
    }
}

int32_t Matrix::GetHighestFilledRow() const {
    for (int32_t row = mHeight - 1; row >= 0; --row) {
        for (int32_t column = 0; column < mWidth; ++column) {
            if (mCells[column * mHeight + row]) return row;
        }
    }
    return -1;
}

// Holes below the top mino do not matter: minos in rows 0 and 4 give 4.
int32_t Matrix::GetColumnTop(int32_t column) const {
    if (!IsColumnInside(column)) return -1;
    for (int32_t row = mHeight - 1; row >= 0; --row) {
        if (mCells[column * mHeight + row]) return row;
    }
    return -1;
}

bool Matrix::RowTest(int32_t row, int32_t test) const {
    if (!IsRowInside(row)) return false;
    switch (test) {
    case kRowTestEmpty:
        for (int32_t column = 0; column < mWidth; ++column) {
            if (GetMino(column, row)) return false;
        }
        return true;
    case kRowTestFull:
        for (int32_t column = 0; column < mWidth; ++column) {
            if (!GetMino(column, row)) return false;
        }
        return mWidth > 0;
    case kRowTestHasGarbage:
        for (int32_t column = 0; column < mWidth; ++column) {
            const Mino* mino = GetMino(column, row);
            if (mino && mino->GetKind() == Mino::kKindGarbage) return true;
        }
        return false;
    default:
        return false;
    }
}

void Matrix::MoveDown(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow) {
    if (!IsInside(fromColumn, fromRow) || !IsInside(toColumn, toRow)) return;
    Mino* mino = GetMino(fromColumn, fromRow);
    if (!mino) return;
    // A count of 2 makes two calls leave the mino where it is; the third moves it.
    if (mino->mHoldBackCount > 0) {
        --mino->mHoldBackCount;
        return;
    }
    // Takes the mino out without deleting it, so one cell owns it at a time. Last placed pointers
    // stay good because the object itself moves; a different mino in the target cell is destroyed
    // by SetCell.
    StoreRaw(nullptr, fromColumn, fromRow);
    SetCell(mino, toColumn, toRow);
}

// Looks at the first count columns, capped at the width. A row outside the matrix gives 0, as none
// of its cells is free.
int32_t Matrix::CountFreeInRow(int32_t row, int32_t count) const {
    int32_t free = 0;
    const int32_t last = count < mWidth ? count : mWidth;
    for (int32_t column = 0; column < last; ++column) {
        if (IsCellFree(column, row)) ++free;
    }
    return free;
}

int32_t Matrix::FindFreeFrom(int32_t row, int32_t startColumn) const {
    for (int32_t column = startColumn < 0 ? 0 : startColumn; column < mWidth; ++column) {
        if (IsCellFree(column, row)) return column;
    }
    return mWidth;
}

} // namespace Zazi::RivoriCore
