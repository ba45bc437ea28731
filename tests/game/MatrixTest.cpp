/*
 * Exercises the playfield grid and what lives in it: who owns the minos, cell and row queries,
 * full-row searches, groups of linked minos, corner shapes and the saved form. Columns and rows
 * count from 0, with row 0 at the bottom. A typical test builds a small position by hand, runs one
 * operation, and then checks the cells together with the groups and links that must agree with
 * them. The ownership tests run on both the plain and the grouped matrix, and the saving tests
 * pass data from one matrix to another through a shared field group.
 */
#include "game/core/Matrix.h"

#include "data/savegame/SGEntry.h"
#include "game/core/ByteStream.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/core/Quadrel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;

// A mino that reports its own destruction, to prove the matrix neither leaks nor orphans.
class TrackedMino : public Mino {
public:
    // The counter is borrowed and must outlive the mino, which may be destroyed as late as the
    // matrix that holds it.
    explicit TrackedMino(int* destroyed) : mDestroyed(destroyed) {}
    ~TrackedMino() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// Keeps the events in order of arrival, so a test can check their number and their sequence at
// once.
class EventListObserver : public Zazi::RivoriBaseApp::IObserver {
public:
    void OnNotify(int32_t event) override { mEvents.push_back(event); }
    std::vector<int32_t> mEvents;
};

// Stores minos of one group at the given cells, linked like a locked piece would be.
void PlaceGroup(GroupMatrix& matrix, int32_t group, const std::vector<CellPosition>& cells) {
    // Each new mino is linked to the neighbours of its group that are already stored, so the whole
    // shape is linked once the last cell is in, whatever the order of the list.
    for (const CellPosition& cell : cells) matrix.CreateInGroup(Mino::kKindNormal, cell.mColumn, cell.mRow, group);
}

// The default skipColumn of -1 matches no column and gives a full row; a real column leaves one
// gap, which is enough to make the row not full. In a grouped matrix each mino made this way takes
// a group of its own.
void FillRow(Matrix& matrix, int32_t row, int32_t skipColumn = -1) {
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
        if (column != skipColumn) matrix.CreateAt(Mino::kKindNormal, column, row);
    }
}

// ---- ownership of the cells ----

class MatrixOwnership : public testing::TestWithParam<bool> {
protected:
    // The caller owns the result and deletes it through the base pointer, whichever type the
    // parameter chose.
    Matrix* Make() {
        if (GetParam()) return new GroupMatrix(10, 40, 10);
        return new Matrix(10, 40);
    }
};

TEST_P(MatrixOwnership, StoringOverAMinoDestroysTheOldOne) {
    Matrix* matrix = Make();
    int destroyed = 0;
    auto* old = new TrackedMino(&destroyed);
    // A successful SetCell hands the mino over to the matrix, so the test deletes none of the
    // minos it stores.
    ASSERT_TRUE(matrix->SetCell(old, 2, 3));
    auto* replacement = new Mino();
    ASSERT_TRUE(matrix->SetCell(replacement, 2, 3));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(matrix->GetMino(2, 3), replacement);

    // Storing the same mino again is not a replacement.
    ASSERT_TRUE(matrix->SetCell(replacement, 2, 3));
    EXPECT_EQ(matrix->GetMino(2, 3), replacement);

    // Every other road into an occupied cell follows the same rule.
    auto* below = new TrackedMino(&destroyed);
    matrix->SetCell(below, 2, 2);
    // The arguments are the source column and row, then the target column and row. The mino
    // already on the target is destroyed, which takes the counter from 1 to 2.
    matrix->MoveDown(2, 3, 2, 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(matrix->GetMino(2, 2), replacement);
    EXPECT_EQ(matrix->GetMino(2, 3), nullptr);

    auto* created = new TrackedMino(&destroyed);
    matrix->SetCell(created, 5, 5);
    // Creating on an occupied cell destroys the occupant too, the third tracked mino to go.
    matrix->CreateAt(Mino::kKindGarbage, 5, 5);
    EXPECT_EQ(destroyed, 3);
    delete matrix;
}

TEST_P(MatrixOwnership, OutsideCellsAreRefusedAndReadEmpty) {
    Matrix* matrix = Make();
    auto* mino = new Mino();
    // One cell just past each of the four edges of the 10 by 40 field. The same mino can be
    // offered four times because a refused store leaves it with the caller.
    const CellPosition outside[] = {{-1, 0}, {10, 0}, {0, -1}, {0, 40}};
    for (const CellPosition& cell : outside) {
        EXPECT_FALSE(matrix->SetCell(mino, cell.mColumn, cell.mRow));
        EXPECT_EQ(matrix->CreateAt(Mino::kKindNormal, cell.mColumn, cell.mRow), nullptr);
        EXPECT_EQ(matrix->GetMino(cell.mColumn, cell.mRow), nullptr);
        // An outside cell holds no mino and yet is not free, so code that moves pieces must ask
        // IsCellFree; a null from GetMino does not mean that a mino may go there.
        EXPECT_FALSE(matrix->IsCellFree(cell.mColumn, cell.mRow));
        // Destroying outside the field must do nothing.
        matrix->DestroyAt(cell.mColumn, cell.mRow);
    }
    delete mino; // refused, so still ours
    delete matrix;
}

INSTANTIATE_TEST_SUITE_P(PlainAndGrouped, MatrixOwnership, testing::Bool());

TEST(Matrix, GroupOfAReplacedMinoNoLongerHoldsIt) {
    GroupMatrix matrix(10, 40, 10);
    Mino* old = matrix.CreateInGroup(Mino::kKindNormal, 4, 0, 0);
    matrix.CreateInGroup(Mino::kKindNormal, 5, 0, 0);
    ASSERT_EQ(matrix.GetGroup(0)->GetCount(), 2);
    ASSERT_TRUE(matrix.GetMino(5, 0)->GetLink(kLinkLeft));
    // Replacing has to take the old mino out of group 0 and cut the link from its neighbour at
    // (5,0); otherwise the group would keep a pointer to a destroyed mino. From here on, old
    // serves only as an address to search for and must not be dereferenced. The new mino is built
    // before the old one goes, so the two cannot share an address.
    matrix.SetCell(new Mino(), 4, 0);
    EXPECT_FALSE(matrix.GetGroup(0)->Contains(old));
    EXPECT_EQ(matrix.GetGroup(0)->GetCount(), 1);
    EXPECT_FALSE(matrix.GetMino(5, 0)->GetLink(kLinkLeft));
    // The new mino must not inherit the group of the one it replaced.
    EXPECT_NE(matrix.GetMino(4, 0)->mGroupId, 0);
}

TEST(Matrix, LastPlacedMinosDoNotDangle) {
    GroupMatrix matrix(10, 40, 10);
    TQuadrel piece(&matrix);
    // The cell given to Place is where the first of the piece's four minos ends up, which is why
    // slot 0 is compared with (4,1) after the lock.
    piece.Place(4, 1, new Mino());
    piece.LockInto(matrix);
    ASSERT_NE(matrix.GetLastPlacedMino(0), nullptr);
    EXPECT_EQ(matrix.GetLastPlacedMino(0), matrix.GetMino(4, 1));
    // Destroying one mino must empty its own slot and leave the others; Clear then has to empty
    // all four, or the slots would point at destroyed minos.
    matrix.DestroyAt(4, 1);
    EXPECT_EQ(matrix.GetLastPlacedMino(0), nullptr);
    EXPECT_NE(matrix.GetLastPlacedMino(2), nullptr);
    matrix.Clear();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(matrix.GetLastPlacedMino(i), nullptr);
}

// ---- queries ----

TEST(Matrix, CellQueries) {
    Matrix matrix(10, 40);
    EXPECT_EQ(matrix.GetHighestFilledRow(), -1);
    // Rows 0 to 19 count as visible. Row 20 is refused by the visible test although the cell
    // itself is free, as the line after next shows.
    EXPECT_TRUE(matrix.IsVisibleCellFree(3, 19));
    EXPECT_FALSE(matrix.IsVisibleCellFree(3, 20));
    EXPECT_TRUE(matrix.IsCellFree(3, 20));
    Mino* mino = matrix.CreateAt(Mino::kKindNormal, 7, 12);
    matrix.CreateAt(Mino::kKindNormal, 7, 3);
    EXPECT_EQ(matrix.GetHighestFilledRow(), 12);
    // The top is the highest occupied row: 12 wins over 3. An empty column and a column outside
    // the field both give -1.
    EXPECT_EQ(matrix.GetColumnTop(7), 12);
    EXPECT_EQ(matrix.GetColumnTop(6), -1);
    EXPECT_EQ(matrix.GetColumnTop(10), -1);
    EXPECT_EQ(matrix.FindMino(mino), (CellPosition{7, 12}));
    EXPECT_EQ(matrix.FindRowOf(mino), 12);
    EXPECT_EQ(matrix.FindColumnOf(mino), 7);
    // This mino was never stored, so the search must come back with (-1,-1) instead of some valid
    // cell.
    Mino stranger;
    EXPECT_EQ(matrix.FindMino(&stranger), (CellPosition{-1, -1}));
}

TEST(Matrix, RowTests) {
    Matrix matrix(10, 40);
    // Row 0 is full, row 1 lacks column 4, row 2 holds a single garbage mino and row 3 stays
    // empty.
    FillRow(matrix, 0);
    FillRow(matrix, 1, 4);
    matrix.CreateAt(Mino::kKindGarbage, 2, 2);
    struct Case {
        int32_t row;
        int32_t test;
        bool expected;
    };
    // Rows 40 and -1 fail even the test for empty, so a false answer there does not mean that the
    // row holds something. Test number 3 is also answered with false on a full row.
    const Case cases[] = {
        {0, kRowTestFull, true},        {1, kRowTestFull, false},       {3, kRowTestFull, false},
        {0, kRowTestEmpty, false},      {3, kRowTestEmpty, true},       {2, kRowTestHasGarbage, true},
        {0, kRowTestHasGarbage, false}, {0, 3, false},                  {40, kRowTestEmpty, false},
        {-1, kRowTestEmpty, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matrix.RowTest(c.row, c.test), c.expected) << "row " << c.row << " test " << c.test;
    }
}

// The narrow field: every walk must stop at the matrix's own width.
TEST(Matrix, NarrowFieldUsesItsOwnWidth) {
    GroupMatrix matrix(8, 40, 8);
    // There is one group for each cell, 320 here, so every mino can stand alone in a group even
    // when the field is full.
    EXPECT_EQ(matrix.GetGroupCount(), 8 * 40);
    FillRow(matrix, 0);
    EXPECT_TRUE(matrix.RowTest(0, kRowTestFull));
    // With no free cell in the row the search returns the width, one past the last column, so a
    // caller must compare the result with the width before using it as a column.
    EXPECT_EQ(matrix.FindFreeFrom(0, 0), 8);
    // The limit of 10 lies past the width of 8 and must be cut to it; otherwise two cells that do
    // not exist would be counted or read.
    EXPECT_EQ(matrix.CountFreeInRow(1, 10), 8);
    EXPECT_EQ(matrix.CountFreeInRow(0, 10), 0);
    EXPECT_FALSE(matrix.IsCellFree(8, 1));

    LineClearInfo record;
    matrix.FindFullRows(matrix.GetHeight(), kRowTestFull, record);
    ASSERT_EQ(record.GetClearedRowCount(), 1);
    EXPECT_EQ(record.mLineClearX, 4.0f); // width / 2 with no landed minos
    EXPECT_TRUE(record.mAllClear);
    // Only the rows listed in the record are destroyed, so it must come from a search made on the
    // matrix as it stands now.
    matrix.DestroyRows(record);
    EXPECT_EQ(matrix.GetHighestFilledRow(), -1);
}

TEST(Matrix, FreeCellSearches) {
    Matrix matrix(10, 40);
    matrix.CreateAt(Mino::kKindNormal, 0, 5);
    matrix.CreateAt(Mino::kKindNormal, 1, 5);
    matrix.CreateAt(Mino::kKindNormal, 3, 5);
    // Columns 0, 1 and 3 are taken. From 0 the first free column is 2, from 3 it is 4, and a
    // negative start is treated as 0.
    EXPECT_EQ(matrix.FindFreeFrom(5, 0), 2);
    EXPECT_EQ(matrix.FindFreeFrom(5, 3), 4);
    EXPECT_EQ(matrix.FindFreeFrom(5, -3), 2);
    // The second argument is an end column that is not itself counted: of columns 0 to 3 only
    // column 2 is free, giving 1. An end of 0 covers nothing.
    EXPECT_EQ(matrix.CountFreeInRow(5, 4), 1);
    EXPECT_EQ(matrix.CountFreeInRow(5, 0), 0);
}

// ---- full rows ----

TEST(Matrix, FullRowSearchRecordsRowsTopDownWithPoints) {
    GroupMatrix matrix(10, 40, 10);
    // Rows 0 and 2 are full, row 1 lacks column 9 and row 3 holds one mino, so two rows are found
    // and two others keep the field from being all clear.
    FillRow(matrix, 0);
    FillRow(matrix, 1, 9);
    FillRow(matrix, 2);
    matrix.CreateAt(Mino::kKindNormal, 0, 3);
    // Landed minos (as a fresh lock leaves them) steer the points.
    matrix.GetMino(2, 2)->SetLanded(true);
    matrix.GetMino(6, 2)->SetLanded(true);
    matrix.GetMino(8, 1)->SetLanded(true);

    LineClearInfo record;
    record.AddClearedRow(30); // stale content goes
    matrix.FindFullRows(matrix.GetHeight(), kRowTestFull, record);
    ASSERT_EQ(record.GetClearedRowCount(), 2);
    // Rows are recorded from the top down. Removing them in this order does not shift the numbers
    // of the lower rows still waiting in the list.
    EXPECT_EQ(record.GetClearedRow(0), 2);
    EXPECT_EQ(record.GetClearedRow(1), 0);
    EXPECT_EQ(record.mLineClearX, 4.0f); // (2 + 6) / 2 on row 2
    EXPECT_EQ(record.mLineClearY, 2.0f);
    EXPECT_EQ(record.mLockX, 4.0f);
    EXPECT_EQ(record.mLockY, 2.0f);
    EXPECT_FALSE(record.mAllClear); // rows 1 and 3 stay
    // The search also takes the landed mark off the minos, including the one in row 1, which is
    // not full. A mark left behind would steer the points of the next search.
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (mino) {
                EXPECT_FALSE(mino->IsLanded());
            }
        }
    }
}

TEST(Matrix, LockPointFollowsTheHighestLandedRowWithoutFullRows) {
    Matrix matrix(10, 40);
    matrix.CreateAt(Mino::kKindNormal, 3, 6)->SetLanded(true);
    matrix.CreateAt(Mino::kKindNormal, 8, 6)->SetLanded(true);
    matrix.CreateAt(Mino::kKindNormal, 1, 9); // not landed: ignored
    LineClearInfo record;
    matrix.FindFullRows(40, kRowTestFull, record);
    EXPECT_EQ(record.GetClearedRowCount(), 0);
    // Without a full row the line-clear point stays unset, while the lock point is still filled in
    // from the landed minos.
    EXPECT_FALSE(record.IsLineClearPointSet());
    // Columns 3 and 8 add up to 11, and half of that is 5 and not 5.5: the middle is taken in
    // whole columns before it is stored as a float.
    EXPECT_EQ(record.mLockX, 5.0f);
    EXPECT_EQ(record.mLockY, 6.0f);
}

TEST(Matrix, AllClearOnlyWhenTheFoundRowsAreAllTheOccupiedRows) {
    struct Case {
        const char* name;
        std::vector<int32_t> fullRows;
        std::vector<int32_t> partialRows;
        bool allClear;
    };
    // An empty row between two full ones does not prevent an all clear. A single partial row does,
    // whether it lies above or below the full one.
    const Case cases[] = {
        {"two full rows", {0, 1}, {}, true},
        {"full row under a partial one", {0}, {1}, false},
        {"full rows around an empty one", {0, 2}, {}, true},
        {"partial row under a full one", {1}, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix matrix(10, 40);
        for (int32_t row : c.fullRows) FillRow(matrix, row);
        for (int32_t row : c.partialRows) FillRow(matrix, row, 3);
        LineClearInfo record;
        matrix.FindFullRows(40, kRowTestFull, record);
        EXPECT_EQ(record.GetClearedRowCount(), static_cast<int32_t>(c.fullRows.size()));
        EXPECT_EQ(record.mAllClear, c.allClear);
    }
}

TEST(Matrix, FullRowSearchBelowAStartRow) {
    Matrix matrix(10, 40);
    FillRow(matrix, 0);
    FillRow(matrix, 5);
    LineClearInfo record;
    // The search covers only rows below the start row, so the full row 5 is not seen from 3.
    matrix.FindFullRows(3, kRowTestFull, record);
    ASSERT_EQ(record.GetClearedRowCount(), 1);
    EXPECT_EQ(record.GetClearedRow(0), 0);
    matrix.FindFullRows(1000, kRowTestFull, record); // clamped to the height
    // Exactly 2 also shows that the second search emptied the record first; added to the earlier
    // result it would be 3.
    EXPECT_EQ(record.GetClearedRowCount(), 2);
}

TEST(Matrix, DestroyAllOfKindLeavesOtherKinds) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateAt(Mino::kKindGarbage, 0, 0);
    matrix.CreateAt(Mino::kKindGarbage, 9, 3);
    // Stands right next to a garbage mino; the pointer check proves that it was neither destroyed
    // nor replaced.
    Mino* keep = matrix.CreateAt(Mino::kKindNormal, 1, 0);
    matrix.DestroyAllOfKind(Mino::kKindGarbage);
    EXPECT_EQ(matrix.GetMino(0, 0), nullptr);
    EXPECT_EQ(matrix.GetMino(9, 3), nullptr);
    EXPECT_EQ(matrix.GetMino(1, 0), keep);
}

TEST(Matrix, MoveDownHonoursTheHoldBackCount) {
    Matrix matrix(10, 40);
    Mino* mino = matrix.CreateAt(Mino::kKindNormal, 4, 5);
    // Each refused move uses up one count: two calls leave the mino in row 5 and bring the count
    // to 0, and the third call moves it.
    mino->mHoldBackCount = 2;
    matrix.MoveDown(4, 5, 4, 4);
    matrix.MoveDown(4, 5, 4, 4);
    EXPECT_EQ(matrix.GetMino(4, 5), mino);
    EXPECT_EQ(mino->mHoldBackCount, 0);
    matrix.MoveDown(4, 5, 4, 4);
    EXPECT_EQ(matrix.GetMino(4, 4), mino);
    matrix.MoveDown(4, 4, 4, -1); // off the bottom: refused
    EXPECT_EQ(matrix.GetMino(4, 4), mino);
}

TEST(Matrix, ResizeStartsOverOnlyWhenTheSizeChanges) {
    GroupMatrix matrix(10, 40, 10);
    // The top right corner is a cell that the later 8 by 20 field no longer has.
    matrix.CreateAt(Mino::kKindNormal, 9, 39);
    EXPECT_TRUE(matrix.Resize(10, 40));
    EXPECT_NE(matrix.GetMino(9, 39), nullptr);
    // A real change of size drops the minos and also empties their groups, so group 0 is free
    // again. The call with the same size also returns true, so the result does not tell whether
    // the contents survived.
    EXPECT_TRUE(matrix.Resize(8, 20));
    EXPECT_EQ(matrix.GetWidth(), 8);
    EXPECT_EQ(matrix.GetHighestFilledRow(), -1);
    EXPECT_EQ(matrix.FindFreeGroup(), 0);
}

TEST(Observable, ObserversAreToldOnceInOrder) {
    Matrix matrix(4, 4);
    EventListObserver first;
    EventListObserver second;
    EXPECT_TRUE(matrix.AddObserver(&first));
    // A second registration is refused; otherwise the observer would be told twice about each
    // event. Null is refused as well.
    EXPECT_FALSE(matrix.AddObserver(&first));
    EXPECT_TRUE(matrix.AddObserver(&second));
    EXPECT_FALSE(matrix.AddObserver(nullptr));
    matrix.Notify(kMatrixEventSpawned);
    EXPECT_EQ(first.mEvents, (std::vector<int32_t>{kMatrixEventSpawned}));
    EXPECT_EQ(second.mEvents, (std::vector<int32_t>{kMatrixEventSpawned}));
    // Once removed, the first observer stays at one event while the second one goes on to two.
    EXPECT_TRUE(matrix.RemoveObserver(&first));
    matrix.Notify(kMatrixEventReady);
    EXPECT_EQ(first.mEvents.size(), 1u);
    EXPECT_EQ(second.mEvents.size(), 2u);
    EXPECT_EQ(matrix.GetObserverCount(), 1);
}

// ---- groups ----

TEST(GroupMatrix, PlacedPieceSharesAFreeGroupWithItsLinks) {
    GroupMatrix matrix(10, 40, 10);
    EventListObserver observer;
    matrix.AddObserver(&observer);
    matrix.CreateAt(Mino::kKindNormal, 0, 0); // takes group 0
    JQuadrel piece(&matrix);
    piece.Place(1, 2, new Mino());
    // Locking creates the four minos in the first free group, which is 1 here because group 0 is
    // taken, and marks them as landed. The observer must receive one locking message for the whole
    // piece, not one for each mino.
    piece.LockInto(matrix);
    // J at orientation 0: (1,2) over (1,1) (2,1) (3,1).
    const CellPosition cells[] = {{1, 2}, {1, 1}, {2, 1}, {3, 1}};
    for (int i = 0; i < 4; ++i) {
        const Mino* mino = matrix.GetMino(cells[i].mColumn, cells[i].mRow);
        ASSERT_NE(mino, nullptr);
        EXPECT_EQ(mino->mGroupId, 1);
        EXPECT_TRUE(mino->IsLanded());
        // The last-placed slots follow the piece's own order of cells, not the order of rows or
        // columns.
        EXPECT_EQ(matrix.GetLastPlacedMino(i), mino);
    }
    EXPECT_EQ(matrix.GetGroup(1)->GetCount(), 4);
    // Links also run diagonally and are kept on both sides: (1,2) points down-right to (2,1), and
    // (2,1) points up-left back to it.
    EXPECT_TRUE(matrix.GetMino(1, 2)->GetLink(kLinkDown));
    EXPECT_TRUE(matrix.GetMino(1, 2)->GetLink(kLinkDownRight));
    EXPECT_TRUE(matrix.GetMino(2, 1)->GetLink(kLinkUpLeft));
    EXPECT_FALSE(matrix.GetMino(3, 1)->GetLink(kLinkRight));
    EXPECT_EQ(observer.mEvents, (std::vector<int32_t>{kMsgQuadrelLocking}));
}

TEST(GroupMatrix, DestroyingTheMiddleOfAColumnSplitsOffTheUpperMino) {
    GroupMatrix matrix(10, 40, 10);
    PlaceGroup(matrix, 3, {{2, 0}, {2, 1}, {2, 2}});
    Mino* lower = matrix.GetMino(2, 0);
    Mino* upper = matrix.GetMino(2, 2);
    ASSERT_TRUE(upper->GetLink(kLinkDown));
    // The two remaining minos no longer touch, so they may not share a group. The lower one keeps
    // group 3, the upper one moves to another valid group, and both lose the link that pointed at
    // the emptied cell.
    matrix.DestroyAt(2, 1);
    EXPECT_EQ(matrix.GetMino(2, 1), nullptr);
    EXPECT_EQ(lower->mGroupId, 3);
    EXPECT_NE(upper->mGroupId, 3);
    EXPECT_NE(upper->mGroupId, -1);
    EXPECT_TRUE(matrix.GetGroup(upper->mGroupId)->Contains(upper));
    EXPECT_EQ(matrix.GetGroup(3)->GetCount(), 1);
    EXPECT_FALSE(upper->GetLink(kLinkDown));
    EXPECT_FALSE(lower->GetLink(kLinkUp));
}

TEST(GroupMatrix, CreateInGroupLinksSameGroupNeighboursOnly) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateInGroup(Mino::kKindNormal, 4, 4, 7);
    matrix.CreateInGroup(Mino::kKindNormal, 5, 5, 8);
    // The left neighbour is in group 7 as well and gets linked from both sides. The mino above
    // belongs to group 8 and stays unlinked although it touches.
    Mino* mino = matrix.CreateInGroup(Mino::kKindNormal, 5, 4, 7);
    EXPECT_TRUE(mino->GetLink(kLinkLeft));
    EXPECT_TRUE(matrix.GetMino(4, 4)->GetLink(kLinkRight));
    EXPECT_FALSE(mino->GetLink(kLinkUp));
    // A group of -1 asks for a free group, so the mino ends up alone in one instead of staying
    // without a group.
    Mino* own = matrix.CreateInGroup(Mino::kKindNormal, 0, 10, -1);
    EXPECT_NE(own->mGroupId, -1);
    EXPECT_EQ(matrix.GetGroup(own->mGroupId)->GetCount(), 1);
    // Kind 5 is not accepted: nothing is created although the cell is inside the field and empty.
    EXPECT_EQ(matrix.CreateInGroup(5, 0, 0, -1), nullptr);
}

TEST(GroupMatrix, DetachCascadesToNeighboursLeftWithoutSideLinks) {
    GroupMatrix matrix(10, 40, 10);
    // An L of three: (0,0) (1,0) (1,1).
    PlaceGroup(matrix, 2, {{0, 0}, {1, 0}, {1, 1}});
    Mino* corner = matrix.GetMino(1, 0);
    // Once the corner is cut out, (0,0) and (1,1) touch only diagonally. A diagonal link does not
    // hold a group together, so both are split off in the same call.
    matrix.Detach(corner, 1, 0);
    const Mino* left = matrix.GetMino(0, 0);
    const Mino* top = matrix.GetMino(1, 1);
    EXPECT_NE(corner->mGroupId, 2);
    EXPECT_FALSE(corner->HasOrthogonalLink());
    EXPECT_FALSE(left->HasOrthogonalLink());
    EXPECT_FALSE(top->HasOrthogonalLink());
    // Each of the three ends up alone in its group.
    EXPECT_NE(left->mGroupId, top->mGroupId);
    EXPECT_EQ(matrix.GetGroup(left->mGroupId)->GetCount(), 1);
    EXPECT_EQ(matrix.GetGroup(top->mGroupId)->GetCount(), 1);
    // A mino alone in its group, or a garbage mino, stays as it is.
    const int32_t group = top->mGroupId;
    matrix.Detach(matrix.GetMino(1, 1), 1, 1);
    EXPECT_EQ(top->mGroupId, group);
}

TEST(GroupMatrix, DetachAllLeavesGarbageGroupsWhole) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateInGroup(Mino::kKindGarbage, 0, 0, 5);
    matrix.CreateInGroup(Mino::kKindGarbage, 1, 0, 5);
    PlaceGroup(matrix, 6, {{0, 1}, {1, 1}});
    // The garbage pair stays together in group 5, while the normal pair above it is split into two
    // groups.
    matrix.DetachAll();
    EXPECT_EQ(matrix.GetGroup(5)->GetCount(), 2);
    EXPECT_NE(matrix.GetMino(0, 1)->mGroupId, matrix.GetMino(1, 1)->mGroupId);
}

TEST(GroupMatrix, UnlinkDirectionCutsThreeLinksBothWays) {
    GroupMatrix matrix(10, 40, 10);
    PlaceGroup(matrix, 0, {{4, 4}, {3, 5}, {4, 5}, {5, 5}, {5, 4}});
    Mino* centre = matrix.GetMino(4, 4);
    ASSERT_TRUE(centre->GetLink(kLinkUp));
    ASSERT_TRUE(centre->GetLink(kLinkUpLeft));
    ASSERT_TRUE(centre->GetLink(kLinkUpRight));
    // Cutting one side also cuts the two diagonals next to it, together with the matching link of
    // each neighbour: up with down, up-left with down-right, up-right with down-left. The side
    // link to (5,4) is not touched.
    matrix.UnlinkDirection(centre, 4, 4, kLinkUp);
    EXPECT_FALSE(centre->GetLink(kLinkUp));
    EXPECT_FALSE(centre->GetLink(kLinkUpLeft));
    EXPECT_FALSE(centre->GetLink(kLinkUpRight));
    EXPECT_TRUE(centre->GetLink(kLinkRight));
    EXPECT_FALSE(matrix.GetMino(4, 5)->GetLink(kLinkDown));
    EXPECT_FALSE(matrix.GetMino(3, 5)->GetLink(kLinkDownRight));
    EXPECT_FALSE(matrix.GetMino(5, 5)->GetLink(kLinkDownLeft));
    EXPECT_TRUE(matrix.GetMino(5, 4)->GetLink(kLinkLeft));
}

TEST(GroupMatrix, SplitMovedTakesTheMovedMinosIntoOneNewGroup) {
    GroupMatrix matrix(10, 40, 10);
    // A square of four in group 4; its right column is then moved as a unit.
    PlaceGroup(matrix, 4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Each entry gives a mino together with the cell it stands on.
    const GroupMatrix::MovedMino moved[] = {{matrix.GetMino(1, 0), 1, 0}, {matrix.GetMino(1, 1), 1, 1}};
    // Links inside the moved column and inside the column that stays are kept; those between the
    // two columns are cut on both sides, diagonals included. Each group ends with two minos.
    matrix.SplitMoved(4, moved, 2);
    const int32_t target = moved[0].mMino->mGroupId;
    EXPECT_NE(target, 4);
    EXPECT_EQ(moved[1].mMino->mGroupId, target);
    EXPECT_EQ(matrix.GetGroup(target)->GetCount(), 2);
    EXPECT_EQ(matrix.GetGroup(4)->GetCount(), 2);
    EXPECT_TRUE(moved[0].mMino->GetLink(kLinkUp)); // both moved: kept
    EXPECT_FALSE(moved[0].mMino->GetLink(kLinkLeft));
    EXPECT_FALSE(moved[0].mMino->GetLink(kLinkUpLeft));
    EXPECT_FALSE(matrix.GetMino(0, 0)->GetLink(kLinkRight));
    EXPECT_TRUE(matrix.GetMino(0, 0)->GetLink(kLinkUp));
}

TEST(GroupMatrix, ClearFreesEveryGroup) {
    GroupMatrix matrix(4, 4, 4);
    // Fills the field row by row, for example i = 6 goes to column 2, row 1. Each mino takes one
    // of the 16 groups, so none is left and the search gives -1.
    for (int32_t i = 0; i < 16; ++i) matrix.CreateAt(Mino::kKindNormal, i % 4, i / 4);
    EXPECT_EQ(matrix.FindFreeGroup(), -1);
    // With no group left a new mino stays loose rather than joining a taken group.
    matrix.Clear();
    EXPECT_EQ(matrix.FindFreeGroup(), 0);
    for (int32_t id = 0; id < matrix.GetGroupCount(); ++id) EXPECT_TRUE(matrix.GetGroup(id)->IsEmpty());
}

TEST(MinoGroup, CapacityAndRemoval) {
    MinoGroup group(3);
    // The group only refers to its minos and does not own them, which is why they can live on the
    // stack here.
    Mino a, b, c, d;
    EXPECT_TRUE(group.Add(&a));
    EXPECT_TRUE(group.Add(&b));
    EXPECT_TRUE(group.Add(&c));
    EXPECT_FALSE(group.Add(&d));
    // Removal closes the gap and keeps the order: b moves from index 1 to 0 and c from 2 to 1. An
    // index held across a removal is therefore stale.
    EXPECT_TRUE(group.Remove(&a));
    EXPECT_EQ(group.IndexOf(&b), 0);
    EXPECT_EQ(group.IndexOf(&c), 1);
    EXPECT_FALSE(group.Remove(&a));
    EXPECT_FALSE(group.Contains(&a));
    group.Clear();
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_EQ(group.GetItem(0), nullptr);
}

// ---- minos ----

TEST(Mino, CornerShapes) {
    struct Case {
        bool side;     // link in the corner's direction
        bool previous; // link in the previous side
        bool diagonal;
        int32_t shape;
    };
    // All eight combinations of the three links. The diagonal changes the shape only when exactly
    // one of the two sides is linked: 1 becomes 0, or 3 becomes 4. With both sides or neither it
    // makes no difference.
    const Case cases[] = {
        {true, true, false, 6}, {true, true, true, 6},   {true, false, false, 1}, {true, false, true, 0},
        {false, false, false, 2}, {false, false, true, 2}, {false, true, true, 4},  {false, true, false, 3},
    };
    for (int32_t corner = 0; corner < 4; ++corner) {
        for (const Case& c : cases) {
            Mino mino;
            mino.SetLink(corner, c.side);
            // Links 0 to 3 are the sides and 4 to 7 the diagonals. Corner 0 lies between sides 0
            // and 3 with diagonal 4; corner 2 lies between sides 2 and 1 with diagonal 6.
            mino.SetLink((corner + 3) % 4, c.previous);
            mino.SetLink(corner + 4, c.diagonal);
            EXPECT_EQ(mino.GetCornerShape(corner), c.shape) << "corner " << corner;
        }
    }
    Mino mino;
    mino.SetLink(kLinkUp, true);
    // A corner number out of range is answered as corner 0.
    EXPECT_EQ(mino.GetCornerShape(9), mino.GetCornerShape(0));
}

TEST(Mino, CopyTakesWhatAPlacedMinoInherits) {
    Mino source;
    source.mOrientation = 3;
    source.mColour = 4;
    source.mPowerUpSerial = 11;
    source.mPowerUpCount = 1;
    source.mPowerUpType = 36;
    source.mGroupId = 9;
    source.SetLink(kLinkDownLeft, true);
    Mino target;
    target.mGroupId = 2;
    target.SetFalling(true);
    // The target keeps its own group 2, because the id must name the group that really holds it.
    // Its falling state is replaced by landed, and the links come from the source.
    target.CopyFrom(source);
    EXPECT_EQ(target.mOrientation, 3);
    EXPECT_EQ(target.mColour, 4);
    EXPECT_EQ(target.mDisplayKind, 4); // the source showed its colour
    EXPECT_EQ(target.mPowerUpType, 36);
    EXPECT_EQ(target.mGroupId, 2);
    EXPECT_TRUE(target.GetLink(kLinkDownLeft));
    EXPECT_FALSE(target.IsFalling());
    EXPECT_TRUE(target.IsLanded());

    // A display kind of 70 is handed on as it is, and this copy is not marked as landed. A display
    // kind of 76, in contrast, reads back as the colour, 4.
    source.mDisplayKind = 70;
    Mino shown;
    shown.CopyFrom(source);
    EXPECT_EQ(shown.GetDisplayKind(), 70);
    EXPECT_FALSE(shown.IsLanded());
    source.mDisplayKind = 76;
    EXPECT_EQ(source.GetDisplayKind(), 4);
}

// ---- saved matrix ----

class MatrixDocument : public testing::Test {
protected:
    // The field must be there before anything is saved: Serialize fills an existing field and does
    // not add one.
    MatrixDocument() : mGroup(u"Matrix", nullptr) { mField = mGroup.AddField(u"MatrixData", SGEntryType::Bytes); }

    SGFieldGroup mGroup;
    Zazi::SGSystem::SGField* mField;
};

TEST_F(MatrixDocument, RoundTripKeepsKindsColoursGroupsAndLinks) {
    GroupMatrix source(10, 40, 10);
    PlaceGroup(source, 6, {{3, 0}, {4, 0}, {4, 1}});
    // The garbage mino sits in the far corner, so reading has to stay in step across the whole
    // field to restore it.
    source.CreateAt(Mino::kKindGarbage, 9, 39);
    source.GetMino(4, 1)->mColour = 5;
    source.GetMino(4, 1)->mOrientation = 2;
    source.GetMino(3, 0)->SetFalling(true);
    ASSERT_TRUE(source.Serialize(&mGroup));
    EXPECT_TRUE(mGroup.IsValid());
    // One occupied flag per cell plus the record of each mino.
    EXPECT_EQ(mField->GetSize(), 400u + 4u * Mino::kSerializedSize);

    GroupMatrix restored(10, 40, 10);
    restored.Unserialize(&mGroup);
    const Mino* mino = restored.GetMino(4, 1);
    ASSERT_NE(mino, nullptr);
    EXPECT_EQ(mino->mColour, 5);
    EXPECT_EQ(mino->mOrientation, 2);
    EXPECT_EQ(mino->mGroupId, 6);
    EXPECT_TRUE(mino->GetLink(kLinkDown));
    EXPECT_TRUE(mino->GetLink(kLinkDownLeft));
    EXPECT_TRUE(restored.GetMino(3, 0)->IsFalling());
    EXPECT_EQ(restored.GetMino(9, 39)->GetKind(), Mino::kKindGarbage);
    // Restoring the id in each mino is not enough; the minos must also be entered in group 6
    // itself. The garbage mino is outside that group, hence three.
    EXPECT_EQ(restored.GetGroup(6)->GetCount(), 3);
    EXPECT_TRUE(restored.GetGroup(6)->Contains(mino));
    EXPECT_EQ(restored.GetHighestFilledRow(), 39);
}

TEST_F(MatrixDocument, NothingIsReadWithoutTheWrittenMark) {
    GroupMatrix source(10, 40, 10);
    source.CreateAt(Mino::kKindNormal, 0, 0);
    source.Serialize(&mGroup);
    // The bytes are still in the field; only the mark is taken away, and that alone must keep the
    // reader from using them.
    mGroup.SetValid(false);
    GroupMatrix restored(10, 40, 10);
    restored.Unserialize(&mGroup);
    EXPECT_EQ(restored.GetHighestFilledRow(), -1);
}

TEST_F(MatrixDocument, DamagedDataIsReadAsFarAsItMakesSense) {
    // Cell (0,0): a mino whose record stops after its colour; nothing follows.
    {
        ByteOutputStream out(16);
        out.WriteBool(true);
        out.WriteByte(Mino::kKindNormal);
        out.WriteByte(3);
        mField->SetBytes(out.GetData(), out.GetSize());
        // Bytes stored by hand need the mark set as well, or Unserialize would read nothing. The
        // second block relies on the mark still being set.
        mGroup.SetValid(true);
        GroupMatrix restored(10, 40, 10);
        restored.Unserialize(&mGroup);
        ASSERT_NE(restored.GetMino(0, 0), nullptr);
        // The colour was still in the data and is kept. The orientation was not, so it stays at 0,
        // and the cells after it read as empty.
        EXPECT_EQ(restored.GetMino(0, 0)->mColour, 3);
        EXPECT_EQ(restored.GetMino(0, 0)->mOrientation, 0);
        EXPECT_EQ(restored.GetHighestFilledRow(), 0);
    }
    // An unknown kind ends the reading; a group id past the groups leaves the mino loose.
    {
        ByteOutputStream out(64);
        out.WriteBool(true);
        out.WriteByte(Mino::kKindNormal);
        out.WriteByte(1);
        out.WriteByte(0);
        // Far past the 400 groups of a 10 by 40 field, so it must not be used as an index; the
        // mino gets -1 instead.
        out.WriteInt16(30000);
        // These flags complete the first record, so the next flag written is the occupied mark of
        // the following cell.
        for (int i = 0; i < 9; ++i) out.WriteBool(false);
        out.WriteBool(true);
        out.WriteByte(7);
        // This flag would announce yet another mino, but it comes after the unknown kind 7 and
        // must have no effect.
        out.WriteBool(true);
        mField->SetBytes(out.GetData(), out.GetSize());
        GroupMatrix restored(10, 40, 10);
        restored.Unserialize(&mGroup);
        ASSERT_NE(restored.GetMino(0, 0), nullptr);
        EXPECT_EQ(restored.GetMino(0, 0)->mGroupId, -1);
        EXPECT_EQ(restored.GetMino(1, 0), nullptr);
        EXPECT_EQ(restored.GetHighestFilledRow(), 0);
    }
}

TEST_F(MatrixDocument, SerializeNeedsItsField) {
    SGFieldGroup bare(u"Matrix", nullptr);
    Matrix matrix(10, 40);
    // A failed save must leave the mark off, or a later read would take the group for a written
    // one.
    EXPECT_FALSE(matrix.Serialize(&bare));
    EXPECT_FALSE(bare.IsValid());
    EXPECT_FALSE(matrix.Serialize(nullptr));
}

} // namespace
