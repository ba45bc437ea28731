/*
 * Builds small boards by hand and checks how the matrix changes them: garbage rows, shifts, cuts,
 * recolouring, copies and power-up marks, plus a few static helpers. Much of it rests on the board
 * signature, a number computed from the minos' positions and colours that seeds the hole and
 * recolouring draws, so equal boards give equal results. Minos belong to groups and carry links to
 * neighbours, and each operation has to keep both consistent. The matrix owns its frenzy, whose
 * running phase decides whether a cut piece falls apart; the message server must exist before a
 * frenzy is made and outlive it.
 */
#include "support/BoardText.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/core/Rules.h"
#include "profile/player/StatsManager.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::VududaDezor::FervoFrenzy;
using Zazi::VududaDezor::FervoMatrix;
using Zazi::VududaDezor::MinoOffset;

// Sets the colour only when a mino was created, and returns null otherwise. Tests that check
// groups pass an explicit id; the rest leave it at -1.
Mino* Put(GroupMatrix& matrix, int32_t column, int32_t row, int32_t colour, int32_t group = -1,
          int32_t kind = Mino::kKindNormal) {
    Mino* mino = matrix.CreateInGroup(kind, column, row, group);
    if (mino) mino->mColour = colour;
    return mino;
}

using TestSupport::CountMinos;

int32_t CountInRow(const Matrix& matrix, int32_t row) {
    int32_t count = 0;
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
    return count;
}

// Goes from the mino to its group through the matrix, so it also shows whether the matrix still
// knows that group; an unknown id gives 0. The mino must not be null.
int32_t GroupSize(const GroupMatrix& matrix, const Mino* mino) {
    const MinoGroup* group = matrix.GetGroup(mino->mGroupId);
    return group ? group->GetCount() : 0;
}

// ---- board signature ----

TEST(FervoMatrixSignature, CountsMinosColumnsRowsHeightAndColours) {
    // The signature adds 10000 per mino, 100 for one in column 1, 1000 for one in column 7, 10 for
    // one in row 1, 100000 times the highest occupied row, and the colours. The three-mino board
    // gives 30000 + 1000 + 10 + 300000 + 11 = 331021. An empty board has highest row -1, hence
    // -100000.
    struct Case {
        const char* mName;
        std::vector<std::pair<CellPosition, int32_t>> mMinos; // cell and colour
        int32_t mExpected;
    };
    const Case cases[] = {
        {"empty", {}, -100000},
        {"one at (1, 1)", {{{1, 1}, 3}}, 10000 + 100 + 10 + 100000 + 3},
        {"one at (7, 0)", {{{7, 0}, 2}}, 10000 + 1000 + 2},
        {"three", {{{0, 0}, 1}, {{7, 1}, 4}, {{5, 3}, 6}}, 30000 + 1000 + 10 + 300000 + 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        FervoMatrix matrix(10, 40, 10);
        for (const auto& [cell, colour] : c.mMinos) Put(matrix, cell.mColumn, cell.mRow, colour);
        EXPECT_EQ(c.mExpected, matrix.GetBoardSignature());
    }
}

// ---- garbage rows ----

TEST(FervoMatrixGarbage, TwoRowsOfNineWithTheHoleNeverInColumnZero) {
    FervoMatrix matrix(10, 40, 10);
    Put(matrix, 4, 0, 2);
    Put(matrix, 4, 1, 5);
    // Two rows with one gap each. The two minos placed above, in rows 0 and 1, must end in rows 2
    // and 3 with their colours unchanged.
    matrix.AddGarbageRows(2, 1);

    // The board moved up first.
    ASSERT_NE(nullptr, matrix.GetMino(4, 2));
    EXPECT_EQ(2, matrix.GetMino(4, 2)->mColour);
    ASSERT_NE(nullptr, matrix.GetMino(4, 3));
    EXPECT_EQ(5, matrix.GetMino(4, 3)->mColour);

    std::set<int32_t> groups;
    for (int32_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(9, CountInRow(matrix, row));
        // Column 0 is filled in both rows, so its mino can serve as the reference for the row's
        // group.
        ASSERT_NE(nullptr, matrix.GetMino(0, row));
        const int32_t group = matrix.GetMino(0, row)->mGroupId;
        for (int32_t column = 0; column < 10; ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (!mino) continue;
            EXPECT_EQ(Mino::kKindGarbage, mino->GetKind());
            EXPECT_EQ(Zazi::RivoriCore::kGarbageColour, mino->mColour);
            EXPECT_EQ(group, mino->mGroupId) << "one group per row";
        }
        groups.insert(group);
    }
    // Two different ids: the rows are not merged into one group even though they touch.
    EXPECT_EQ(2u, groups.size());
    EXPECT_EQ(2 * 9 + 2, CountMinos(matrix));
}

// The order of shift and signature matters. Taken before the shift, with the mino still at (3, 0),
// the signature would be 10000 + 6 = 10006 and would seed a different sequence.
TEST(FervoMatrixGarbage, HolesComeFromTheSignatureAfterTheShift) {
    FervoMatrix matrix(10, 40, 10);
    Put(matrix, 3, 0, 6);
    // After the one-row shift the board holds one colour-6 mino at (3, 1): signature
    // 1 x 10000 + 1 x 10 (row 1) + 1 x 100000 (highest row) + 6 = 110016. Seeded with it, the
    // generator's first draw is discarded and the second, 2 mod 10, places the hole in column 2.
    matrix.AddGarbageRows(1, 1);
    EXPECT_EQ(nullptr, matrix.GetMino(2, 0));
    EXPECT_EQ(9, CountInRow(matrix, 0));

    // The same board always gets the same holes: replays depend on it.
    FervoMatrix again(10, 40, 10);
    Put(again, 3, 0, 6);
    again.AddGarbageRows(1, 1);
    EXPECT_EQ(nullptr, again.GetMino(2, 0));
    EXPECT_EQ(9, CountInRow(again, 0));
}

TEST(FervoMatrixGarbage, NarrowFieldGetsNoMinoBeyondItsWidth) {
    // Holes are still drawn as if the field had ten columns, so a narrower field must skip the
    // cells, and the holes, that fall outside it.
    FervoMatrix matrix(8, 40, 8);
    matrix.AddGarbageRows(12, 1);
    // The empty board's signature, -100000, seeds the holes of rows 0 to 11: columns 3, 8, 3, 9,
    // 1, 5, 5, 9, 6, 2, 3, 6. A hole in column 8 or 9 lies beyond the width and leaves the row
    // full.
    const int32_t holes[12] = {3, 8, 3, 9, 1, 5, 5, 9, 6, 2, 3, 6};
    for (int32_t row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        for (int32_t column = 0; column < 8; ++column)
            EXPECT_EQ(column == holes[row], matrix.GetMino(column, row) == nullptr) << "column " << column;
    }
    // Twelve rows of eight make 96 cells. Three of the drawn holes lie in column 8 or 9, which
    // leaves 9 real holes and 87 minos.
    EXPECT_EQ(87, CountMinos(matrix));
}

TEST(FervoMatrixGarbage, DegenerateCountsAndGaps) {
    FervoMatrix matrix(10, 40, 10);
    // Zero and negative row counts leave the board untouched.
    matrix.AddGarbageRows(0, 1);
    matrix.AddGarbageRows(-3, 1);
    EXPECT_EQ(0, CountMinos(matrix));

    matrix.AddGarbageRows(1, 0);
    EXPECT_EQ(10, CountInRow(matrix, 0)) << "no gaps, a full row";
    // A negative gap count acts like zero gaps and also gives a full row.
    matrix.AddGarbageRows(1, -5);
    EXPECT_EQ(10, CountInRow(matrix, 0));

    // More rows than the matrix holds: every row is laid once, nothing beyond.
    FervoMatrix small(10, 4, 10);
    small.AddGarbageRows(100, 2);
    // The two gaps of a row are drawn separately and may land in the same column, so a row keeps 8
    // or 9 minos.
    for (int32_t row = 0; row < 4; ++row) EXPECT_GE(CountInRow(small, row), 8);

    // A huge gap count from the coefficients is bounded; every column may end up a hole.
    FervoMatrix holed(10, 40, 10);
    holed.AddGarbageRows(1, INT_MAX);
    EXPECT_LE(CountInRow(holed, 0), 9);
}

// ---- shifts ----

TEST(FervoMatrixShift, MovesEveryMinoAndDropsThoseThatLeave) {
    // The minos are coloured with their old row, so each expected pair reads as new row and old
    // row. For "up 3 from row 2", rows 0 and 1 stay, 2 goes to 5 and 5 to 8, while 38 and 39 leave
    // at the top. A start row below the matrix counts as 0, and one above it moves nothing. The
    // INT_MAX cases require the bounds check to avoid adding the distance to a row, which would
    // overflow.
    struct Case {
        const char* mName;
        std::function<void(FervoMatrix&)> mShift;
        std::vector<std::pair<int32_t, int32_t>> mExpected; // row and the colour (old row) there
    };
    // Column 3 holds minos at rows 0, 1, 2, 5, 38, 39, coloured by their row.
    const Case cases[] = {
        {"down 2", [](FervoMatrix& m) { m.ShiftDown(2); }, {{0, 2}, {3, 5}, {36, 38}, {37, 39}}},
        {"down 0", [](FervoMatrix& m) { m.ShiftDown(0); }, {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {38, 38}, {39, 39}}},
        {"down past everything", [](FervoMatrix& m) { m.ShiftDown(INT_MAX); }, {}},
        {"up 1", [](FervoMatrix& m) { m.ShiftUp(1, 0); }, {{1, 0}, {2, 1}, {3, 2}, {6, 5}, {39, 38}}},
        {"up 3 from row 2", [](FervoMatrix& m) { m.ShiftUp(3, 2); }, {{0, 0}, {1, 1}, {5, 2}, {8, 5}}},
        {"up from below the matrix", [](FervoMatrix& m) { m.ShiftUp(1, -7); }, {{1, 0}, {2, 1}, {3, 2}, {6, 5}, {39, 38}}},
        {"up from above the matrix", [](FervoMatrix& m) { m.ShiftUp(1, 40); },
         {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {38, 38}, {39, 39}}},
        {"up past everything", [](FervoMatrix& m) { m.ShiftUp(INT_MAX, 1); }, {{0, 0}}},
        {"negative up", [](FervoMatrix& m) { m.ShiftUp(-2, 0); }, {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {38, 38}, {39, 39}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        FervoMatrix matrix(10, 40, 10);
        for (int32_t row : {0, 1, 2, 5, 38, 39}) Put(matrix, 3, row, row);
        c.mShift(matrix);
        std::vector<std::pair<int32_t, int32_t>> found;
        for (int32_t row = 0; row < 40; ++row) {
            if (const Mino* mino = matrix.GetMino(3, row)) found.emplace_back(row, mino->mColour);
        }
        EXPECT_EQ(c.mExpected, found);
        // Column 3 alone is listed above, so the total count catches a mino that ended up in
        // another column.
        EXPECT_EQ(static_cast<int32_t>(c.mExpected.size()), CountMinos(matrix));
    }
}

// The piece is an L in group 7: (4, 0), (5, 0) and (5, 1). After moving up two rows, the group
// still counts three and the links point the same way, so a shift has to move the minos without
// recreating them as loose ones.
TEST(FervoMatrixShift, PiecesKeepTheirGroupAndLinks) {
    FervoMatrix matrix(10, 40, 10);
    Put(matrix, 4, 0, 2, 7);
    Put(matrix, 5, 0, 2, 7);
    Put(matrix, 5, 1, 2, 7);
    matrix.ShiftUp(2, 0);
    const Mino* left = matrix.GetMino(4, 2);
    const Mino* corner = matrix.GetMino(5, 2);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, corner);
    EXPECT_EQ(7, left->mGroupId);
    EXPECT_EQ(3, GroupSize(matrix, left));
    EXPECT_TRUE(left->GetLink(kLinkRight));
    EXPECT_TRUE(corner->GetLink(kLinkUp));

    // Destroying a shifted mino unlinks the right neighbours.
    matrix.DestroyAt(5, 2);
    // The minos are read again from the matrix because the corner pointer taken earlier now refers
    // to a destroyed mino.
    EXPECT_FALSE(matrix.GetMino(4, 2)->GetLink(kLinkRight));
    EXPECT_FALSE(matrix.GetMino(5, 3)->GetLink(kLinkDown));
}

// ---- splitting pieces during a frenzy ----

// An L piece standing on rows 0 to 2 and a three-mino garbage row, with the matrix's frenzy in
// its phase or not (the parameter).
class FervoMatrixFrenzy : public ::testing::TestWithParam<bool> {
protected:
    // The server comes first because a frenzy registers with it. The matrix then takes over the
    // frenzy, so the test keeps only a plain pointer to start the phase when the parameter is
    // true.
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRules.mFrenzySize = 10;
        mRules.mFrenzyInvalidMoves = 3;
        auto* frenzy = new FervoFrenzy(&mRules);
        ASSERT_NE(nullptr, frenzy);
        mMatrix.SetFrenzy(frenzy);
        if (GetParam()) frenzy->Start();
        for (CellPosition cell : {CellPosition{2, 0}, CellPosition{2, 1}, CellPosition{2, 2}, CellPosition{3, 2}}) {
            Put(mMatrix, cell.mColumn, cell.mRow, 4, kPieceGroup);
        }
        for (int32_t column = 6; column <= 8; ++column) {
            Put(mMatrix, column, 5, 75, kGarbageGroup, Mino::kKindGarbage);
        }
    }
    void TearDown() override {
        // Dropping the frenzy makes the matrix destroy it while the server it is registered with
        // still exists; the opposite order would leave it nothing to unregister from.
        mMatrix.SetFrenzy(nullptr);
        EngineMessaging::DestroyServer();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
    }

    // The piece's remaining minos either still hang together or have fallen apart.
    void ExpectPiece(const std::vector<CellPosition>& cells) {
        const bool split = GetParam();
        for (const CellPosition& cell : cells) {
            SCOPED_TRACE(::testing::Message() << "(" << cell.mColumn << ", " << cell.mRow << ")");
            const Mino* mino = mMatrix.GetMino(cell.mColumn, cell.mRow);
            ASSERT_NE(nullptr, mino);
            // In the phase, each remaining mino has a group of its own and no orthogonal link.
            // Outside it, the piece keeps group 20, whose size equals the number of cells passed,
            // 3 in both tests.
            if (split) {
                EXPECT_EQ(1, GroupSize(mMatrix, mino));
                EXPECT_FALSE(mino->HasOrthogonalLink());
            } else {
                EXPECT_EQ(kPieceGroup, mino->mGroupId);
                EXPECT_EQ(static_cast<int32_t>(cells.size()), GroupSize(mMatrix, mino));
                EXPECT_TRUE(mino->HasOrthogonalLink());
            }
        }
        // Garbage never falls apart.
        for (int32_t column = 6; column <= 7; ++column) {
            // Stops at column 7 because both callers remove the garbage mino at (8, 5) first. Even
            // that cut in the phase leaves the other two in group 21 and linked.
            const Mino* garbage = mMatrix.GetMino(column, 5);
            ASSERT_NE(nullptr, garbage);
            EXPECT_EQ(kGarbageGroup, garbage->mGroupId);
        }
        EXPECT_TRUE(mMatrix.GetMino(6, 5)->GetLink(kLinkRight));
    }

    static constexpr int32_t kPieceGroup = 20;
    static constexpr int32_t kGarbageGroup = 21;
    // Declared before the matrix so that it is destroyed after it: the frenzy owned by the matrix
    // was given a pointer to these rules.
    Rules mRules;
    FervoMatrix mMatrix{10, 40, 10};
};

// Destroying row 0 takes the foot of the L at (2, 0). The expected cells keep their rows, since
// DestroyRow empties a row without lowering those above.
TEST_P(FervoMatrixFrenzy, DestroyRowCutsAPiece) {
    mMatrix.DestroyRow(0);
    EXPECT_EQ(nullptr, mMatrix.GetMino(2, 0));
    mMatrix.Remove(8, 5);
    ExpectPiece({{2, 1}, {2, 2}, {3, 2}});
}

// Removing the arm at (3, 2) leaves the three stacked minos in column 2, so the same split rule is
// checked for a single removal.
TEST_P(FervoMatrixFrenzy, RemoveCutsAPiece) {
    mMatrix.Remove(3, 2);
    EXPECT_EQ(nullptr, mMatrix.GetMino(3, 2));
    mMatrix.Remove(8, 5);
    ExpectPiece({{2, 0}, {2, 1}, {2, 2}});
}

// Bool supplies false and true, so both tests run once outside the phase and once inside it.
INSTANTIATE_TEST_SUITE_P(PhaseRunning, FervoMatrixFrenzy, ::testing::Bool());

// No frenzy is set, so group 9 keeps its two remaining minos together. Row 7 is empty and rows -1
// and 40 lie outside the matrix; destroying them must change nothing.
TEST(FervoMatrixFrenzyLink, WithoutAFrenzyRemovalsActAsOutsideThePhase) {
    FervoMatrix matrix(10, 40, 10);
    for (int32_t row = 0; row < 3; ++row) Put(matrix, 0, row, 1, 9);
    matrix.Remove(0, 0);
    matrix.DestroyRow(7);
    matrix.DestroyRow(-1);
    matrix.DestroyRow(40);
    EXPECT_EQ(2, GroupSize(matrix, matrix.GetMino(0, 1)));
}

// A destroyed frenzy cannot be read, so the test asks the server whether its handler is still
// registered. Both are built with null rules, which is enough for checking ownership.
TEST(FervoMatrixFrenzyLink, TheMatrixDestroysTheFrenzyItOwns) {
    ASSERT_TRUE(EngineMessaging::CreateServer());
    Zazi::Messaging::Server* server = EngineMessaging::GetServer();
    auto* first = new FervoFrenzy(nullptr);
    auto* second = new FervoFrenzy(nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    auto* matrix = new FervoMatrix(10, 40, 10);
    ASSERT_NE(nullptr, matrix);
    matrix->SetFrenzy(first);
    // Setting the same frenzy again must keep it; destroying the old one without comparing the
    // pointers would leave the matrix with a dead object.
    matrix->SetFrenzy(first);
    EXPECT_TRUE(server->IsHandlerRegistered(first, Zazi::Messaging::Server::kAnyId));
    matrix->SetFrenzy(second);
    EXPECT_FALSE(server->IsHandlerRegistered(first, Zazi::Messaging::Server::kAnyId)) << "replaced, destroyed";
    EXPECT_EQ(second, matrix->GetFrenzy());
    // The matrix goes before the server, so that its frenzy can still unregister.
    delete matrix;
    EXPECT_FALSE(server->IsHandlerRegistered(second, Zazi::Messaging::Server::kAnyId));
    EngineMessaging::DestroyServer();
}

// ---- colouring garbage ----

TEST(FervoMatrixColour, GarbageOfTheRowBecomesOneColouredGroup) {
    // The new colour is the row's index, 0 or 3 here. Column 4 is left open, so the eight garbage
    // minos become one group without all being adjacent: column 0 links to 1, but column 3 has
    // nothing to link to on its right.
    for (int32_t row : {0, 3}) {
        SCOPED_TRACE(row);
        FervoMatrix matrix(10, 40, 10);
        for (int32_t column = 0; column < 9; ++column) {
            if (column != 4) Put(matrix, column, row, 75, 30, Mino::kKindGarbage);
        }
        Mino* other = Put(matrix, 9, row, 2, 31);
        // Garbage directly above the row, in another group, shows that neither the recolouring nor
        // the new links spread upwards.
        Mino* above = Put(matrix, 0, row + 1, 75, 32, Mino::kKindGarbage);
        matrix.ColourGarbageRow(row);

        const Mino* first = matrix.GetMino(0, row);
        ASSERT_NE(nullptr, first);
        for (int32_t column = 0; column < 9; ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (column == 4) {
                EXPECT_EQ(nullptr, mino);
                continue;
            }
            ASSERT_NE(nullptr, mino);
            EXPECT_EQ(Mino::kKindNormal, mino->GetKind());
            EXPECT_EQ(row, mino->mColour);
            EXPECT_EQ(first->mGroupId, mino->mGroupId);
        }
        EXPECT_EQ(8, GroupSize(matrix, first));
        EXPECT_TRUE(matrix.GetMino(0, row)->GetLink(kLinkRight));
        EXPECT_FALSE(matrix.GetMino(3, row)->GetLink(kLinkRight));
        EXPECT_EQ(other, matrix.GetMino(9, row)) << "other minos are left alone";
        EXPECT_EQ(2, other->mColour);
        EXPECT_EQ(above, matrix.GetMino(0, row + 1));
        EXPECT_EQ(Mino::kKindGarbage, above->GetKind());
        EXPECT_FALSE(matrix.GetMino(0, row)->GetLink(kLinkUp)) << "no link into another group";
    }
    FervoMatrix matrix(10, 40, 10);
    // Rows just outside the matrix are ignored.
    matrix.ColourGarbageRow(-1);
    matrix.ColourGarbageRow(40);
    EXPECT_EQ(0, CountMinos(matrix));
}

// ---- copies ----

TEST(FervoMatrixCopy, CopiesEveryMinoWithItsGroupIntoAClearedTarget) {
    FervoMatrix source(10, 40, 10);
    Put(source, 0, 0, 75, 3, Mino::kKindGarbage);
    Put(source, 1, 0, 75, 3, Mino::kKindGarbage);
    Mino* golden = Put(source, 9, 4, Zazi::RivoriCore::kGoldenColour, 12);
    golden->mPowerUpSerial = 44;
    golden->mPowerUpCount = 1;
    golden->mPowerUpType = 36;
    // The display kind is derived from the count and type, so both must be set first. Type 36
    // gives 70, the value checked on the copy below.
    FervoMatrix::SetDisplayKindFromPowerUp(golden);
    Put(source, 9, 5, 2, 12);

    FervoMatrix target(10, 40, 10);
    Put(target, 5, 20, 1);
    source.CopyInto(&target);

    EXPECT_EQ(4, CountMinos(target));
    EXPECT_EQ(nullptr, target.GetMino(5, 20)) << "the target was cleared";
    const Mino* garbage = target.GetMino(1, 0);
    ASSERT_NE(nullptr, garbage);
    // The copy must be a separate object; sharing the pointer would break once the source is
    // cleared at the end.
    EXPECT_NE(source.GetMino(1, 0), garbage);
    EXPECT_EQ(Mino::kKindGarbage, garbage->GetKind());
    EXPECT_EQ(3, garbage->mGroupId);
    EXPECT_EQ(2, GroupSize(target, garbage));
    EXPECT_TRUE(garbage->GetLink(kLinkLeft));

    const Mino* copy = target.GetMino(9, 4);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(12, copy->mGroupId);
    EXPECT_EQ(44, copy->mPowerUpSerial);
    EXPECT_EQ(1, copy->mPowerUpCount);
    EXPECT_EQ(36, copy->mPowerUpType);
    EXPECT_EQ(70, copy->mDisplayKind);
    EXPECT_EQ(Zazi::RivoriCore::kGoldenColour, copy->mColour);
    EXPECT_TRUE(copy->GetLink(kLinkUp));
    // Equal signatures mean that later garbage holes and recolouring draws start from the same
    // seed on both boards.
    EXPECT_EQ(source.GetBoardSignature(), target.GetBoardSignature());

    // The copy is independent of its source.
    source.Clear();
    EXPECT_EQ(4, CountMinos(target));
}

TEST(FervoMatrixCopy, NarrowTargetsSelfAndNull) {
    FervoMatrix source(10, 40, 10);
    for (int32_t column = 0; column < 10; ++column) Put(source, column, 0, column);
    FervoMatrix narrow(8, 40, 8);
    // Columns 8 and 9 have no cell in the narrow target, so 8 of the 10 minos arrive.
    source.CopyInto(&narrow);
    EXPECT_EQ(8, CountMinos(narrow));

    // Copying a matrix into itself must return before the target is cleared, or all ten minos
    // would be lost. A null target is ignored.
    source.CopyInto(&source);
    source.CopyInto(nullptr);
    EXPECT_EQ(10, CountMinos(source));

    // A narrow board into a wide one keeps its cells.
    FervoMatrix wide(10, 40, 10);
    narrow.CopyInto(&wide);
    EXPECT_EQ(8, CountMinos(wide));
    EXPECT_EQ(nullptr, wide.GetMino(8, 0));
}

// ---- power-up marks ----

TEST(FervoMatrixMarks, OnlyTheFirstGroupWithTheSerialIsCleared) {
    // Group 5 holds a marked carrier, a marked golden mino and a plain one; group 9 higher up has
    // the same serial 8. The expected colour depends on the board before clearing, since the
    // golden mino's 70 is part of the signature that seeds the draw.
    FervoMatrix matrix(10, 40, 10);
    Mino* carrier = Put(matrix, 2, 1, 6, 5);
    Mino* golden = Put(matrix, 3, 1, Zazi::RivoriCore::kGoldenColour, 5);
    Mino* plain = Put(matrix, 3, 2, 4, 5);
    for (Mino* mino : {carrier, golden}) {
        mino->mPowerUpSerial = 8;
        mino->mPowerUpCount = 1;
        mino->mPowerUpType = mino == golden ? 36 : 3;
        FervoMatrix::SetDisplayKindFromPowerUp(mino);
    }
    Mino* later = Put(matrix, 7, 6, 6, 9);
    later->mPowerUpSerial = 8;
    later->mPowerUpCount = 1;
    later->mPowerUpType = 3;

    // Signature of this board: 4 minos (40000), one in column 7 (1000), two in row 1 (20),
    // highest row 6 (600000), colours 6 + 70 + 4 + 6 = 86: 641106. Its generator's first draw
    // is 31, and 31 mod 7 = 3 is the golden mino's new colour.
    const int32_t expectedColour = 3;

    // Serial 99 matches no mino, and -1 is the value that cleared minos carry, so neither call may
    // touch a mark.
    matrix.ClearPowerUpMarks(99);
    matrix.ClearPowerUpMarks(-1);
    EXPECT_EQ(8, carrier->mPowerUpSerial);

    matrix.ClearPowerUpMarks(8);
    for (const Mino* mino : {carrier, golden}) {
        EXPECT_EQ(-1, mino->mPowerUpSerial);
        EXPECT_EQ(-1, mino->mPowerUpCount);
        EXPECT_EQ(-1, mino->mPowerUpType);
        EXPECT_EQ(-1, mino->mDisplayKind) << "no longer shown as a power-up";
    }
    // Only the golden mino is recoloured; the carrier loses its marks but keeps colour 6.
    EXPECT_EQ(6, carrier->mColour);
    EXPECT_EQ(expectedColour, golden->mColour);
    EXPECT_EQ(4, plain->mColour);
    EXPECT_EQ(8, later->mPowerUpSerial) << "a second group keeps its marks";

    // Group 5 no longer carries the serial, so a second call reaches the later group.
    matrix.ClearPowerUpMarks(8);
    EXPECT_EQ(-1, later->mPowerUpSerial);
}

TEST(FervoMatrixMarks, DisplayKindOfEachPowerUpType) {
    struct Case {
        int32_t mCount;
        int32_t mType;
        int32_t mExpected;
    };
    // The kinds follow no fixed offset from the type: 5 gives 23 but 6 gives 22, and 33 and 35
    // share 62. Types 40 and -1 are outside the known range and give -1, as does a count of 0 or
    // less.
    const Case cases[] = {
        {1, 0, 17},  {1, 5, 23},  {1, 6, 22},  {1, 12, 31}, {1, 20, 32}, {1, 29, 66}, {1, 33, 62},
        {1, 35, 62}, {1, 36, 70}, {1, 39, 73}, {1, 40, -1}, {1, -1, -1}, {0, 3, -1},  {-1, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "count " << c.mCount << " type " << c.mType);
        Mino mino;
        // Starts from 5 so that a result of -1 proves the old kind was overwritten rather than
        // left alone.
        mino.mDisplayKind = 5;
        mino.mPowerUpCount = c.mCount;
        mino.mPowerUpType = c.mType;
        FervoMatrix::SetDisplayKindFromPowerUp(&mino);
        EXPECT_EQ(c.mExpected, mino.mDisplayKind);
    }
    FervoMatrix::SetDisplayKindFromPowerUp(nullptr);
}

// ---- finisher helpers ----

TEST(FervoMatrixFinisher, FinisherMessages) {
    // The range is 1150 to 1152 inclusive, with one id tested on each side of it.
    const std::pair<uint32_t, bool> cases[] = {{1149, false}, {1150, true}, {1151, true}, {1152, true}, {1153, false}};
    for (const auto& [id, expected] : cases) EXPECT_EQ(expected, FervoMatrix::IsFinisherMessage(id)) << id;
}

TEST(FervoMatrixFinisher, DropInOffsetCurve) {
    struct Case {
        int32_t mColumn;
        int32_t mRow;
        int32_t mTime;
        int32_t mDuration;
        bool mFalling;
        float mExpected;
    };
    // When not falling, the offset runs evenly from -20 to 0: at 300 of 600 it is -10. When
    // falling, it grows towards -20 with an extra amount that depends on the cell: (2, 1) at 400
    // of 1000 has -8 from the time and -1 more. Column 12 lies beyond a ten-column field and
    // starts at 0. A duration of 0 gives 0 and must not reach a division.
    const Case cases[] = {
        {6, 0, 0, 1000, true, -0.7f},        {2, 9, 0, 1000, true, 0.0f},
        {9, 0, 0, 1000, true, -0.5f},        {2, 0, 1000, 1000, true, -20.0f},
        {2, 10, 500, 1000, true, -13.0f},    {2, 1, 400, 1000, true, -8.0f - 1.0f},
        {12, 0, 0, 1000, true, 0.0f},        {3, 5, 0, 600, false, -20.0f},
        {3, 5, 300, 600, false, -10.0f},     {3, 5, 600, 600, false, 0.0f},
        {3, 5, 10, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mColumn << "," << c.mRow << " t " << c.mTime << "/" << c.mDuration);
        const MinoOffset offset = FervoMatrix::DropInOffset(c.mColumn, c.mRow, c.mTime, c.mDuration, c.mFalling);
        EXPECT_FLOAT_EQ(0.0f, offset.mX);
        // The tolerance absorbs float rounding in the scaled times; the horizontal offset is 0 in
        // each case.
        EXPECT_NEAR(c.mExpected, offset.mY, 1e-5f);
    }
}

} // namespace
