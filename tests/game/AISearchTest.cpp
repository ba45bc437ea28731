/*
 * Exercises the computer player from its smallest parts up to whole games: the ring queue and move
 * records, the placement search on a real matrix, the simulated position with its evaluation and
 * undo, the look-ahead tree, and finally games on a live engine. The lower tests check placements
 * by replaying the recorded paths with the piece's own moves, so search and game rules have to
 * agree. The upper tests follow one order of calls: set up board and piece, Begin, Continue until
 * it reports done, ChooseBest, then Commit. Kinds, scores and node contents are compared with
 * hand-computed numbers, and fixed seeds keep the piece order repeatable.
 */
#include "AITestEngine.h"

#include "game/core/AISearchMoveSelector.h"
#include "game/core/AIState.h"
#include "game/core/IntQueue.h"
#include "game/core/Matrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/PlacementSearch.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriRand.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::RivoriAI::AIQuadrelQueue;
using Zazi::RivoriAI::AISearchMoveSelector;
using Zazi::RivoriAI::AISearchTree;
using Zazi::RivoriAI::AIState;
using Zazi::RivoriAI::SearchNode;

// ---- Work list ----

TEST(IntQueueTest, HandsValuesOutInOrderAndRefusesBeyondCapacity) {
    IntQueue queue(3);
    // Pop reports an empty queue as -1, so a stored -1 could not be told apart from no value.
    EXPECT_EQ(-1, queue.Pop());
    EXPECT_TRUE(queue.Push(10));
    EXPECT_TRUE(queue.Push(11));
    EXPECT_TRUE(queue.Push(12));
    // All three slots are usable: the queue refuses only the fourth value and does not give up a
    // slot to tell full from empty.
    EXPECT_FALSE(queue.Push(13));
    EXPECT_EQ(10, queue.Pop());
    EXPECT_TRUE(queue.Push(14)); // wraps around
    EXPECT_EQ(11, queue.Pop());
    EXPECT_EQ(12, queue.Pop());
    EXPECT_EQ(14, queue.Pop());
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(-1, queue.Pop());
}

TEST(IntQueueTest, ResizeKeepsTheOrderAndRefusesTooSmall) {
    IntQueue queue(3);
    queue.Push(1);
    queue.Push(2);
    queue.Pop();
    queue.Push(3);
    queue.Push(4); // wrapped: 2, 3, 4
    // With 1 popped, the three slots hold 2, 3 and 4, so a new capacity of 3 leaves no spare room
    // and is refused.
    EXPECT_FALSE(queue.Resize(3)) << "not larger than the count";
    ASSERT_TRUE(queue.Resize(5));
    EXPECT_EQ(5, queue.GetCapacity());
    EXPECT_TRUE(queue.Push(5));
    EXPECT_TRUE(queue.Push(6));
    EXPECT_FALSE(queue.Push(7));
    // The value 4 went round into the slot that 1 had left, so copying the array slot by slot
    // during the resize would hand out the values in the wrong order. Resize has to unroll the
    // ring from its head.
    for (int32_t expected : {2, 3, 4, 5, 6}) EXPECT_EQ(expected, queue.Pop());
}

TEST(IntQueueTest, DegenerateCapacitiesStayInsideTheArray) {
    IntQueue none(0);
    EXPECT_FALSE(none.Push(1));
    EXPECT_EQ(-1, none.Pop());
    IntQueue negative(-4);
    // A negative capacity is held at 0, and the queue then behaves like one built with 0: it
    // refuses pushes and pops -1.
    EXPECT_EQ(0, negative.GetCapacity());
    EXPECT_FALSE(negative.Push(1));
    // An empty queue resized to a single slot must still find its element.
    ASSERT_TRUE(none.Resize(1));
    // Three rounds make the read and write positions wrap after every value, which in a one-slot
    // ring is each push and each pop.
    for (int32_t round = 0; round < 3; ++round) {
        EXPECT_TRUE(none.Push(40 + round));
        EXPECT_FALSE(none.Push(99));
        EXPECT_EQ(40 + round, none.Pop());
    }
}

// ---- Move records ----

TEST(MoveRecordTest, StepsOutsideThePathAreNoStep) {
    MoveRecord record;
    record.mPathLength = 2;
    record.mPath[0] = kMoveStepLeft;
    record.mPath[1] = kMoveStepDown;
    record.mPath[2] = kMoveStepRight; // beyond the length
    EXPECT_EQ(kMoveStepLeft, record.GetStep(0));
    EXPECT_EQ(kMoveStepDown, record.GetStep(1));
    EXPECT_EQ(kMoveStepNone, record.GetStep(2));
    // A negative index gets the same answer as one past the length, so a caller may walk a path
    // without checking the index first.
    EXPECT_EQ(kMoveStepNone, record.GetStep(-1));
}

TEST(MoveRecordTest, CopyZeroesThePathPastItsLengthAndHoldsABadLength) {
    MoveRecord source;
    source.mColumn = 3;
    source.mRow = 7;
    source.mOrientation = 2;
    source.mScoreB = -5;
    source.mHold = 1;
    source.mPathLength = 1;
    source.mPath[0] = kMoveStepTurnNext;
    source.mPath[1] = kMoveStepRight;
    MoveRecord copy;
    // The target is filled with 9 beforehand so that any step CopyFrom fails to overwrite shows up
    // in the loop below.
    for (int32_t& step : copy.mPath) step = 9;
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.IsSamePlacement(source));
    EXPECT_EQ(-5, copy.mScoreB);
    EXPECT_EQ(1, copy.mHold);
    EXPECT_EQ(kMoveStepTurnNext, copy.mPath[0]);
    // With length 1 only the turn is copied. The source's right step at index 1 lies past the
    // length, so the copy holds 0 there, as in the rest of the array.
    for (int32_t i = 1; i < MoveRecord::kMaxPathLength; ++i) ASSERT_EQ(0, copy.mPath[i]) << i;

    source.mPathLength = 100000; // not from the search: must not drive the copy past the array
    copy.CopyFrom(source);
    EXPECT_EQ(MoveRecord::kMaxPathLength, copy.GetPathLength());
}

// ---- Placement search ----

// A matrix, its piece manager and the search, with the current piece spawned as the AI does.
class PlacementSearchTest : public ::testing::Test {
protected:
    // The search holds pointers to the manager and the matrix, and the manager holds one to the
    // matrix. The old objects are therefore dropped users first, before the matrix they point into
    // is replaced.
    void Make(int32_t width, int32_t height, int32_t spawnRow = AITest::kSpawnRow) {
        mSearch.reset();
        mManager.reset();
        mMatrix = std::make_unique<Matrix>(width, height);
        mManager = std::make_unique<QuadrelManager>(mMatrix.get(), 0);
        mManager->SetSpawnRow(spawnRow);
        mSearch = std::make_unique<PlacementSearch>(mMatrix.get(), mManager.get());
    }
    void SetUp() override { Make(10, 40); }

    // Puts a fresh piece at the position from which the search starts and remembers it for the
    // path replays. It returns false when the piece does not fit at the spawn, so tests assert on
    // it before searching.
    bool SpawnPiece(int32_t kind) {
        mManager->SetCurrent(QuadrelDescription::Plain(kind));
        if (!mManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(QuadrelDescription::Plain(kind)))) return false;
        // The search starts one row below the spawn position. The start is read from the piece
        // after this move, so it is the place where the piece really stands.
        mManager->CurrentMove(kDirectionDown, 1);
        Quadrel* piece = mManager->GetCurrent();
        // A placement is named by the column and row of the piece's cell 0 together with its
        // orientation, and the start is kept in the same terms.
        mStartColumn = piece->GetCellColumn(0);
        mStartRow = piece->GetCellRow(0);
        return true;
    }
    void Fill(const std::vector<std::string>& lines) { AITest::DrawBoard(*mMatrix, lines); }

    std::vector<MoveRecord> Find() {
        std::vector<MoveRecord> records(PlacementSearch::kMaxPlacements);
        // The search writes into a buffer of the largest size it can need, and the vector is then
        // cut to the returned count, so a test never sees unused records.
        records.resize(static_cast<size_t>(mSearch->FindPlacements(records.data(), static_cast<int32_t>(records.size()))));
        return records;
    }

    // Drives a piece from the search's start along the path with the piece's own tested moves;
    // every step must succeed and the piece must end on the placement, unable to move down.
    void ExpectPathLeadsThere(const MoveRecord& record) {
        // Each replay begins from the common start in orientation 0, whatever the previous replay
        // left behind, since an ASSERT that fails inside this helper only leaves the helper and
        // skips the reset at its end.
        Quadrel* piece = mManager->GetCurrent();
        piece->SetPlacement(mStartRow, mStartColumn, 0);
        for (int32_t i = 0; i < record.GetPathLength(); ++i) {
            // Stays false for a step value that is not one of the five below, so an unknown or
            // empty step fails the path just as a blocked move does.
            bool moved = false;
            switch (record.GetStep(i)) {
            case kMoveStepTurnNext: moved = piece->Rotate(true, true); break;
            case kMoveStepTurnPrevious: moved = piece->Rotate(false, true); break;
            case kMoveStepLeft: moved = piece->Move(kDirectionLeft, 1); break;
            case kMoveStepRight: moved = piece->Move(kDirectionRight, 1); break;
            case kMoveStepDown: moved = piece->Move(kDirectionDown, 1); break;
            default: break;
            }
            ASSERT_TRUE(moved) << "step " << i << " of the path to " << record.mColumn << "," << record.mRow << "/"
                               << record.mOrientation;
        }
        EXPECT_EQ(record.mColumn, piece->GetCellColumn(0));
        EXPECT_EQ(record.mRow, piece->GetCellRow(0));
        EXPECT_EQ(record.mOrientation, piece->GetOrientation());
        EXPECT_FALSE(piece->CanMove(kDirectionDown, 1)) << "a placement is a lock position";
        // Goes back to the start so that code running after the replay finds the piece where
        // SpawnPiece left it.
        piece->SetPlacement(mStartRow, mStartColumn, 0);
    }

    // Every placement lies on free cells, no two share their four cells, each is reached.
    void ExpectSoundPlacements(const std::vector<MoveRecord>& records) {
        const Quadrel& piece = *mManager->GetCurrent();
        // Placements are compared by the cells they cover and not by column, row and orientation,
        // so two orientations that fill the same four cells count as one place recorded twice.
        std::set<AITest::Cells> seen;
        for (const MoveRecord& record : records) {
            const AITest::Cells cells = AITest::CellsOf(piece, record.mColumn, record.mRow, record.mOrientation);
            for (const auto& [column, row] : cells) ASSERT_TRUE(mMatrix->IsCellFree(column, row));
            EXPECT_TRUE(seen.insert(cells).second) << "the same cells twice";
            // FindPlacements leaves this mark at 0, while FindAllPlacements sets it to 1 on the
            // records it hands out.
            EXPECT_EQ(0, record.mReachable);
            EXPECT_EQ(0, record.mHold);
            ExpectPathLeadsThere(record);
        }
    }

    std::unique_ptr<Matrix> mMatrix;
    std::unique_ptr<QuadrelManager> mManager;
    std::unique_ptr<PlacementSearch> mSearch;
    int32_t mStartColumn = 0;
    int32_t mStartRow = 0;
};

struct KindCount {
    int32_t mKind;
    int32_t mCount;
};

TEST_F(PlacementSearchTest, EmptyMatrixGivesEveryDistinctRestingPlaceOnce) {
    // O: one per pair of neighbouring columns; I, S, Z: two distinct orientations; T, L, J: four.
    const KindCount cases[] = {{kQuadrelO, 9},  {kQuadrelI, 17}, {kQuadrelT, 34}, {kQuadrelL, 34},
                               {kQuadrelJ, 34}, {kQuadrelS, 17}, {kQuadrelZ, 17}};
    for (const KindCount& c : cases) {
        SCOPED_TRACE(c.mKind);
        // Nothing is locked between the rounds, so the matrix stays empty and each kind is counted
        // on the same floor.
        ASSERT_TRUE(SpawnPiece(c.mKind));
        const std::vector<MoveRecord> records = Find();
        EXPECT_EQ(c.mCount, static_cast<int32_t>(records.size()));
        ExpectSoundPlacements(records);
    }
}

TEST_F(PlacementSearchTest, RuggedBoardPlacementsAreSoundAndReachOnlyOpenPockets) {
    // The last line is row 0. Below the roof in row 3, columns 0 and 4 are filled in rows 0 to 2,
    // which closes the room between them on every side.
    Fill({
        "XXXXX.....",
        "X...X...X.",
        "X.X.X..XX.",
        "XXX.XX.XXX",
    });
    for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SpawnPiece(kind));
        const std::vector<MoveRecord> records = Find();
        EXPECT_FALSE(records.empty());
        ExpectSoundPlacements(records);
        // The cavity under the roof of columns 0..4 is sealed: nothing may be placed in it.
        for (const MoveRecord& record : records) {
            for (const auto& [column, row] :
                 AITest::CellsOf(*mManager->GetCurrent(), record.mColumn, record.mRow, record.mOrientation)) {
                // The sealed room is columns 1 to 3 in rows 0 to 2. Its free cells would pass the
                // free-cell check, so only a search that really walks from the start leaves them
                // out.
                EXPECT_FALSE(column >= 1 && column <= 3 && row <= 2) << column << "," << row;
            }
        }
    }
}

TEST_F(PlacementSearchTest, PiecesTuckUnderAnOverhang) {
    // The open room under the roof is reached only by going down beside it and sliding in.
    Fill({
        "XXXXX.....",
        "..........",
        "..........",
        "..........",
        "..........",
    });
    // The roof is in row 4 over columns 0 to 4, with four free rows below it. Every kind has to
    // come down on the right and still find room to slide or turn on its way left.
    for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SpawnPiece(kind));
        const std::vector<MoveRecord> records = Find();
        ExpectSoundPlacements(records);
        bool tucked = false;
        for (const MoveRecord& record : records) {
            for (const auto& [column, row] :
                 AITest::CellsOf(*mManager->GetCurrent(), record.mColumn, record.mRow, record.mOrientation)) {
                // Column 0 is covered by the roof, so a search that only dropped pieces straight
                // down would never fill column 0, row 0.
                tucked = tucked || (column == 0 && row == 0);
            }
        }
        EXPECT_TRUE(tucked) << "the far corner under the roof";
    }
}

TEST_F(PlacementSearchTest, NothingWithoutAPieceOrWhenThePieceDoesNotFit) {
    EXPECT_TRUE(Find().empty()) << "no current piece";
    ASSERT_TRUE(SpawnPiece(kQuadrelT));
    const Quadrel* piece = mManager->GetCurrent();
    // Fills one of the four cells the piece is standing on. The start itself is then blocked, and
    // both ways of searching have to return nothing instead of walking out of an occupied place.
    mMatrix->CreateAt(0, piece->GetCellColumn(2), piece->GetCellRow(2));
    EXPECT_TRUE(Find().empty());
    // The enumeration that reports through a callback returns the number it found, so a callback
    // that does nothing is enough to check for zero.
    EXPECT_EQ(0, mSearch->FindAllPlacements([](void*, const MoveRecord&) {}, nullptr));
}

TEST_F(PlacementSearchTest, The129thPlacementIsNotRecorded) {
    Make(40, 30); // a T has 38 + 39 + 38 + 39 resting places on this floor
    ASSERT_TRUE(SpawnPiece(kQuadrelT));
    // The buffer has room for all 154 places, so it is the search's own limit and not the array
    // that ends the recording at 128.
    std::vector<MoveRecord> records(200);
    EXPECT_EQ(PlacementSearch::kMaxPlacements, mSearch->FindPlacements(records.data(), 200));
    records.resize(PlacementSearch::kMaxPlacements);
    ExpectSoundPlacements(records);
    // A smaller array is never written past.
    std::vector<MoveRecord> few(5);
    // Passing a count below the limit makes that count the bound: five records are written and
    // five are reported.
    EXPECT_EQ(5, mSearch->FindPlacements(few.data(), 5));
}

TEST_F(PlacementSearchTest, OneTouchEnumerationKeepsOneOrientationOfEachTwinAndMarksReachable) {
    const KindCount cases[] = {{kQuadrelO, 9}, {kQuadrelI, 17}, {kQuadrelS, 17}, {kQuadrelT, 34}};
    for (const KindCount& c : cases) {
        SCOPED_TRACE(c.mKind);
        ASSERT_TRUE(SpawnPiece(c.mKind));
        std::vector<MoveRecord> records;
        // The callback is a plain function with a context pointer, so the lambda captures nothing
        // and gets the vector back by casting the context.
        const int32_t found = mSearch->FindAllPlacements(
            [](void* context, const MoveRecord& record) { static_cast<std::vector<MoveRecord>*>(context)->push_back(record); },
            &records);
        EXPECT_EQ(c.mCount, found);
        ASSERT_EQ(c.mCount, static_cast<int32_t>(records.size()));
        for (const MoveRecord& record : records) {
            EXPECT_EQ(1, record.mReachable);
            if (c.mKind == kQuadrelO) {
                EXPECT_EQ(0, record.mOrientation);
            }
            // Orientations 2 and 3 of these kinds cover the same cells as 0 and 1, and the lower
            // number is the one kept. For the O all four coincide and only 0 remains; the T has no
            // twins, so its orientation is not checked.
            if (c.mKind == kQuadrelI || c.mKind == kQuadrelS) {
                EXPECT_LT(record.mOrientation, 2);
            }
        }
    }
}

TEST_F(PlacementSearchTest, PathsLongerThanARecordHoldsAreLeftOut) {
    // A narrow shaft deeper than a path can describe: the floor is out of reach of a record.
    Make(4, 300, 290);
    // From row 290 the floor is well over two hundred down steps away, more than a path can hold.
    // In a shaft four columns wide nothing rests higher up, so there is no placement at all rather
    // than one with a cut path.
    ASSERT_TRUE(SpawnPiece(kQuadrelT));
    EXPECT_TRUE(Find().empty());
    EXPECT_EQ(0, mSearch->FindAllPlacements([](void*, const MoveRecord&) {}, nullptr));

    // A floor within reach is found, each path within the record.
    Make(4, 300, 100);
    ASSERT_TRUE(SpawnPiece(kQuadrelT));
    const std::vector<MoveRecord> records = Find();
    EXPECT_FALSE(records.empty());
    // From row 100 the whole way down fits. The bound is checked on the raw length, because
    // GetPathLength caps what it returns.
    for (const MoveRecord& record : records) EXPECT_LE(record.mPathLength, MoveRecord::kMaxPathLength);
    ExpectSoundPlacements(records);
}

TEST_F(PlacementSearchTest, AMatrixResizedBehindItsBackIsSearchedAtItsNewSize) {
    ASSERT_TRUE(SpawnPiece(kQuadrelO));
    EXPECT_EQ(9u, Find().size());
    // The matrix changes size directly and the search object is not rebuilt, so it must notice the
    // new size by itself. An O has one place fewer than there are columns: 9 on 10, then 23 on 24,
    // then 3 on 4, which covers growing and shrinking.
    ASSERT_TRUE(mMatrix->Resize(24, 60));
    ASSERT_TRUE(SpawnPiece(kQuadrelO));
    const std::vector<MoveRecord> records = Find();
    EXPECT_EQ(23u, records.size());
    ExpectSoundPlacements(records);
    ASSERT_TRUE(mMatrix->Resize(4, 25));
    ASSERT_TRUE(SpawnPiece(kQuadrelO));
    EXPECT_EQ(3u, Find().size());
}

// ---- The simulated game ----

struct Board {
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Cells run column by column, each from row 0 upwards, the order in which Snapshot appends
    // them.
    std::vector<bool> mCells;
    // Width and height take part in the comparison, so boards of different shape differ even when
    // they hold the same number of cells.
    bool operator==(const Board&) const = default;
};

Board Snapshot(const AIState& state) {
    Board board{state.GetWidth(), state.GetHeight(), {}};
    for (int32_t column = 0; column < board.mWidth; ++column)
        for (int32_t row = 0; row < board.mHeight; ++row) board.mCells.push_back(state.IsFilled(column, row));
    return board;
}

void DrawState(AIState& state, const std::vector<std::string>& lines) {
    // The last string is row 0, so drawings read the way the board looks: of three lines, index 0
    // lands on row 2. Any character but X empties its cell, and cells beyond the drawing keep what
    // they had.
    const auto rows = static_cast<int32_t>(lines.size());
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t column = 0; column < static_cast<int32_t>(lines[i].size()); ++column)
            state.SetFilled(column, rows - 1 - i, lines[i][column] == 'X');
}

using StatePtr = std::unique_ptr<AIState>;

// Builds a 10 by 40 position with a fixed piece order. The result is null when Create refuses, so
// callers assert on it before use; a held kind of -1 means an empty hold slot.
StatePtr MakeState(const std::vector<std::string>& lines, int32_t current, int32_t held = -1) {
    StatePtr state(AIState::Create(10, 40, AITest::kSpawnRow));
    if (!state) return state;
    DrawState(*state, lines);
    state->SetHeldKind(held);
    state->GetQueue().Seed(1234);
    state->SetCurrentKind(current);
    return state;
}

TEST(AIStateTest, AnEmptyBoardWithNothingHeldIsWorthFour) {
    StatePtr state = MakeState({}, kQuadrelT);
    ASSERT_TRUE(state);
    // An empty hold slot scores the same 4 as a held I, so every expected value with a held kind
    // of -1 carries that +4.
    EXPECT_EQ(4, state->Evaluate());
}

struct EvaluateCase {
    const char* mName;
    std::vector<std::string> mBoard;
    int32_t mHeld;
    int32_t mExpected;
};

TEST(AIStateTest, EvaluateCountsCellsHolesHeightWellsAndTheHeldPiece) {
    // In these boards each filled cell costs 1, each row of height 15 and a covered hole 10. The
    // notch has five cells, height 2 and a well of one: -5 - 30 - 1 + 4 = -32, the same sum its
    // row spells out in other terms.
    const EvaluateCase cases[] = {
        {"held I", {}, kQuadrelI, 4},
        {"held L", {}, kQuadrelL, 1},
        {"held J", {}, kQuadrelJ, 1},
        {"held O", {}, kQuadrelO, -2},
        {"held S", {}, kQuadrelS, 0},
        {"held Z", {}, kQuadrelZ, 0},
        // One cell over a hole at row 0: -1 cell, -10 hole, -30 for height 2, +4.
        {"covered hole", {"X.........", ".........."}, -1, -37},
        // Nine columns three high and an empty edge column: -27 cells, -45 height, -3 well of 2.
        {"edge well", {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."}, -1, -71},
        // A one-deep notch between two columns: the middle column is a well of depth 1.
        {"notch", {"X.X.......", "XXX......."}, -1, -4 - 30 - 1 - 1 + 4},
    };
    for (const EvaluateCase& c : cases) {
        SCOPED_TRACE(c.mName);
        StatePtr state = MakeState(c.mBoard, kQuadrelT, c.mHeld);
        ASSERT_TRUE(state);
        EXPECT_EQ(c.mExpected, state->Evaluate());
    }
}

TEST(AIStateTest, TheBagCopyHandsOutWhatTheEngineBagDoes) {
    // The last seed is above the largest signed 32-bit value, so a copy that handled the seed as a
    // signed number in its arithmetic could drift from the engine here.
    for (uint32_t seed : {1u, 77u, 4000000000u}) {
        RivoriRand rand(seed);
        QuadrelBag bag(rand);
        AIQuadrelQueue copy;
        copy.Seed(seed);
        // Both sides draw once per round and have to agree at every draw. One difference would
        // shift all later pieces, and the look-ahead would plan for pieces that never come.
        for (int32_t i = 0; i < 50; ++i) ASSERT_EQ(bag.Next(), copy.Next()) << "seed " << seed << " draw " << i;
    }
}

TEST(AIStateTest, ACopyOfTheEngineSeesItsBoardHoldAndPredictsItsQueue) {
    std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, true));
    ASSERT_TRUE(AITest::StartGame(*engine, 99));
    AITest::DrawBoard(*engine->GetMatrix(), {"XX......XX", "XXX....XXX"});
    // Play a few pieces so that the bag has moved on.
    for (int32_t piece = 0; piece < 4; ++piece) {
        // The taken pieces are thrown away; only the moved-on queue matters, since a copy that
        // simply started again from the seed would now predict the wrong kinds.
        QuadrelDescription taken;
        engine->GetQueue()->Dequeue(taken);
    }
    engine->SpawnQuadrel(QuadrelDescription::Plain(kQuadrelL));

    StatePtr state(AIState::Create(*engine));
    ASSERT_TRUE(state);
    EXPECT_EQ(kQuadrelL, state->GetCurrentKind());
    EXPECT_EQ(-1, state->GetHeldKind());
    EXPECT_TRUE(state->CanHold());
    for (int32_t column = 0; column < 10; ++column)
        for (int32_t row = 0; row < 40; ++row)
            ASSERT_EQ(engine->GetMatrix()->GetMino(column, row) != nullptr, state->IsFilled(column, row));
    const QuadrelQueue& queue = *engine->GetQueue();
    // GetAt only looks at the engine's queue, while Next takes from the state's own, so the two
    // are walked side by side from the piece due next.
    for (int32_t i = 0; i < queue.GetCount(); ++i) EXPECT_EQ(queue.GetAt(i)->mKind, state->GetQueue().Next()) << i;
}

struct MoveCase {
    const char* mName;
    std::vector<std::string> mBoard;
    int32_t mKind;
    int32_t mHeld;
    SearchNode mMove;
    // Cleared rows are listed from the highest down, numbered as they were before anything
    // dropped, which is the order GetClearedRows gives.
    std::vector<int32_t> mCleared;
};

// Describes a move by the position of the piece's cell 0 and its orientation; the other fields
// keep their defaults, as for a node that has not been played yet.
SearchNode Placement(int32_t column, int32_t row, int32_t orientation) {
    SearchNode node;
    node.mColumn = column;
    node.mRow = row;
    node.mOrientation = orientation;
    return node;
}

SearchNode HoldMove() {
    SearchNode node;
    node.mHold = 1;
    return node;
}

TEST(AIStateTest, UndoTakesBackEveryMoveExactly) {
    // In the split clear the J covers columns 8 and 9 of row 2 and column 8 of rows 1 and 0. Row 1
    // still lacks column 9 and stays, so undo has to put one row back on each side of it.
    const MoveCase cases[] = {
        {"plain drop", {"X........X"}, kQuadrelT, -1, Placement(4, 1, 0), {}},
        {"rivori",
         {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."},
         kQuadrelI, -1, Placement(9, 3, 1), {3, 2, 1, 0}},
        // Rows 0 and 2 complete, row 1 stays: the kept row lies between the cleared ones.
        {"split clear",
         {"XXXXXXXX..", "XXXXXXXX..", "XXXXXXXX.X"},
         kQuadrelJ, -1, Placement(9, 2, 1), {2, 0}},
        {"hold into empty slot", {"XXXX......"}, kQuadrelS, -1, HoldMove(), {}},
        {"hold swaps", {}, kQuadrelZ, kQuadrelI, HoldMove(), {}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.mName);
        StatePtr state = MakeState(c.mBoard, c.mKind, c.mHeld);
        ASSERT_TRUE(state);
        state->SetCanHold(true);
        const Board before = Snapshot(*state);
        // The queue's position is kept outside the node, so taking back a move needs both UndoMove
        // and RestoreQueue with a state saved before the move.
        const AIState::QueueState queue = state->SaveQueue();
        const int32_t value = state->Evaluate();

        // A copy is played because ApplyMove writes into the node what UndoMove needs later, such
        // as the kind that was current before.
        SearchNode node = c.mMove;
        EXPECT_TRUE(state->ApplyMove(node));
        int32_t rows[4];
        // GetClearedRows fills the array and returns how many rows it wrote. The call is finished
        // before the vector's constructor reads the range, and four entries suffice because a
        // piece spans at most four rows.
        const std::vector<int32_t> cleared(rows, rows + node.GetClearedRows(rows));
        EXPECT_EQ(c.mCleared, cleared);
        if (node.mHold) {
            // A hold uses up the right to hold and stores the former current kind, whether the
            // slot was empty or the two kinds changed places.
            EXPECT_FALSE(state->CanHold());
            EXPECT_EQ(c.mKind, state->GetHeldKind());
        } else {
            EXPECT_EQ(c.mKind, node.mKindBefore);
        }

        state->UndoMove(node);
        state->RestoreQueue(queue);
        EXPECT_TRUE(before == Snapshot(*state));
        EXPECT_EQ(c.mKind, state->GetCurrentKind());
        EXPECT_EQ(c.mHeld, state->GetHeldKind());
        // An equal score also shows that whatever the evaluation reads is back in step with the
        // board, beyond the cells compared above.
        EXPECT_EQ(value, state->Evaluate());
    }
}

// A search node keeps columns, rows and cleared rows in narrow fields: on boards far larger
// than the game's, every one of them still comes back whole, and a board beyond what the
// fields hold is refused rather than played wrong.
TEST(AIStateTest, MovesOnLargeBoardsKeepTheirWholeColumnsAndRows) {
    {
        // Columns and rows past 255 on the general route (too wide for row masks).
        StatePtr state(AIState::Create(300, 400, 380));
        ASSERT_TRUE(state);
        for (int32_t row = 296; row < 300; ++row)
            for (int32_t column = 0; column < 300; ++column) state->SetFilled(column, row, column != 290);
        // A single cell just above the four rows shows how far the rest of the board drops: from
        // row 300 to row 296.
        state->SetFilled(7, 300, true);
        state->GetQueue().Seed(1234);
        ASSERT_TRUE(state->SetCurrentKind(kQuadrelI));
        const Board before = Snapshot(*state);
        const AIState::QueueState queue = state->SaveQueue();
        SearchNode node = Placement(290, 299, 1);
        ASSERT_TRUE(state->ApplyMove(node));
        // Cut to eight bits, 290 would come back as 34 and 299 as 43, so both values are read
        // again after the move has gone through the node.
        EXPECT_EQ(290, node.mColumn);
        EXPECT_EQ(299, node.mRow);
        EXPECT_EQ(kQuadrelI, node.mKindBefore);
        int32_t rows[4];
        const std::vector<int32_t> cleared(rows, rows + node.GetClearedRows(rows));
        EXPECT_EQ((std::vector<int32_t>{299, 298, 297, 296}), cleared);
        EXPECT_TRUE(state->IsFilled(7, 296)) << "the cell above the cleared rows drops by four";
        state->UndoMove(node);
        state->RestoreQueue(queue);
        EXPECT_TRUE(before == Snapshot(*state));
    }
    {
        // Rows past 255 on the row masks: every generated child names its record's placement.
        StatePtr state(AIState::Create(10, 400, 380));
        ASSERT_TRUE(state);
        // One cell per row, shifted by a column each time, never completes a row, and it caps
        // every column at row 290 or higher, so no piece can settle below row 255.
        for (int32_t row = 0; row < 300; ++row) state->SetFilled(row % 10, row, true);
        state->GetQueue().Seed(1234);
        ASSERT_TRUE(state->SetCurrentKind(kQuadrelL));
        std::vector<SearchNode> children(AIState::kMaxMoves);
        const int32_t count = state->GenerateMoves(children.data(), AIState::kMaxMoves);
        ASSERT_GT(count, 4);
        for (int32_t i = 0; i < count; ++i) {
            // GetMove(i) is the full record behind children[i]. The two lists share their order,
            // which lets the search keep only small nodes and look up the path of a chosen child
            // by its index.
            const MoveRecord& move = state->GetMove(i);
            EXPECT_GT(move.mRow, 255);
            EXPECT_EQ(move.mColumn, children[i].mColumn);
            EXPECT_EQ(move.mRow, children[i].mRow);
            EXPECT_EQ(move.mOrientation, children[i].mOrientation);
        }
    }
    // One side over the limit is enough for refusal, in width as well as in height, and refusal
    // means a null pointer.
    for (const auto& [width, height] : {std::pair{AIState::kMaxBoardSide + 1, 40}, std::pair{10, AIState::kMaxBoardSide + 1}}) {
        StatePtr state(AIState::Create(width, height, 21));
        EXPECT_FALSE(state) << width << " x " << height;
    }
}

TEST(AIStateTest, ARivoriLeavesOnlyTheRowsAboveDropped) {
    StatePtr state = MakeState({"X.........", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."}, kQuadrelI);
    ASSERT_TRUE(state);
    SearchNode node = Placement(9, 3, 1);
    ASSERT_TRUE(state->ApplyMove(node));
    EXPECT_TRUE(state->IsFilled(0, 0)) << "the cell above the four cleared rows drops to the floor";
    for (int32_t column = 1; column < 10; ++column) EXPECT_FALSE(state->IsFilled(column, 0));
    // The cell must have moved and not been copied, so its old row is empty afterwards.
    EXPECT_FALSE(state->IsFilled(0, 4));
}

TEST(AIStateTest, AMoveAfterWhichTheNextPieceCannotSpawnIsLost) {
    // Twenty rows that cannot complete; the O comes to rest in the spawn rows above them.
    std::vector<std::string> board(AITest::kSpawnRow - 1, "XXXXXXXXX.");
    // The filled rows lack column 9, so none of them completes under the O and nothing drops to
    // make room for the next piece.
    StatePtr state = MakeState(board, kQuadrelO);
    ASSERT_TRUE(state);
    SearchNode node = Placement(4, AITest::kSpawnRow, 0);
    EXPECT_FALSE(state->ApplyMove(node)) << "no kind fits where the next piece spawns";
    // A move that returns false has still changed the board, so it is taken back like any other
    // before the next one is tried.
    state->UndoMove(node);
    SearchNode elsewhere = Placement(0, AITest::kSpawnRow, 0);
    // The same piece at the same height but at the left edge leaves the spawn columns free, so it
    // is where the O rests that loses the game, not how high the stack is.
    EXPECT_TRUE(state->ApplyMove(elsewhere));
}

// ---- The look-ahead search ----

TEST(AISearchChoiceTest, TheBestChildHasTheHighestValueThenTheMostVisitsThenComesFirst) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> mChildren; // value, visits
        int32_t mExpected;
    };
    // In the third case children 0 and 2 are equal in value and visits, and the earlier one wins
    // even though child 1 has more visits. The fourth shows that values close to a loss are still
    // ranked against each other.
    const Case cases[] = {
        {{{5, 1}, {9, 1}, {7, 30}}, 1},
        {{{9, 1}, {9, 4}, {9, 2}}, 1},
        {{{9, 3}, {2, 8}, {9, 3}}, 0},
        {{{AISearchMoveSelector::kLossValue + 1, 1}, {AISearchMoveSelector::kLossValue + 3, 1}}, 1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        std::vector<SearchNode> children;
        for (const auto& [value, visits] : c.mChildren) {
            SearchNode node;
            node.mValue = value;
            node.mVisits = visits;
            children.push_back(node);
        }
        // With no children the count is 0 and the data pointer may be null; the answer is then -1
        // rather than an index.
        EXPECT_EQ(c.mExpected, AISearchMoveSelector::PickBestChild(children.data(), static_cast<int32_t>(children.size())));
    }
}

class AISearchTest : public ::testing::Test {
protected:
    // The selector points to the engine, so the old selector goes before the old engine, and the
    // new one is made only once the game has started. If the start fails, the assertion leaves
    // this function with no selector set.
    void Build(bool withHold, uint32_t seed = 5, int32_t width = 10) {
        mSelector.reset();
        mEngine.reset(AITest::BuildEngine(width, 40, withHold));
        ASSERT_TRUE(AITest::StartGame(*mEngine, seed));
        mSelector = std::make_unique<AISearchMoveSelector>(mEngine.get());
        mEngine->SetSearchMoveSelector(mSelector.get());
    }
    void TearDown() override {
        mSelector.reset();
        mEngine.reset();
    }

    // Continue with the falling state's budget until the search reports done; the calls taken.
    int32_t RunToEnd(int32_t budget = 500) {
        // The limit of 1000 turns a search that never reports done into a returned number instead
        // of a hang. The call that ends the search is counted as well.
        int32_t calls = 0;
        while (calls < 1000) {
            ++calls;
            if (mSelector->Continue(budget)) break;
            EXPECT_LE(mSelector->GetUsedNodes(), AISearchTree::kHalfCapacity);
        }
        return calls;
    }

    // The placement is turned into cells with the shape of the live piece, so this only makes
    // sense while that piece is still current and the best move is not a hold.
    AITest::Cells ChosenCells() const {
        const MoveRecord& best = mSelector->GetBestMove();
        return AITest::CellsOf(*mEngine->GetQuadrelManager()->GetCurrent(), best.mColumn, best.mRow, best.mOrientation);
    }

    int32_t SubtreeSize(int32_t index) const {
        const SearchNode* node = mSelector->GetNode(index);
        if (!node) return 0;
        int32_t size = 1;
        // Index 0 is the root and can be nobody's child, so a first child of 0 marks a node
        // without children. The children of a node lie next to each other, which is why one index
        // and a count describe them.
        if (node->mFirstChild > 0)
            for (int32_t i = 0; i < node->mChildCount; ++i) size += SubtreeSize(node->mFirstChild + i);
        return size;
    }

    std::unique_ptr<RivoriCore> mEngine;
    std::unique_ptr<AISearchMoveSelector> mSelector;
};

TEST_F(AISearchTest, WithoutBeginThereIsNothingToSearch) {
    Build(false);
    // Without a position there is no work left, and that is reported as done, so a loop waiting
    // for the end does not run forever.
    EXPECT_TRUE(mSelector->Continue(500));
    mSelector->ChooseBest();
    mSelector->Commit();
    EXPECT_EQ(nullptr, mSelector->GetState());
}

struct SearchPreferenceCase {
    const char* mName;
    std::vector<std::string> mBoard;
    int32_t mKind;
    AITest::Cells mExpected;
};

TEST_F(AISearchTest, TheEvaluationPrefersTheObviouslyBetterPlacement) {
    const SearchPreferenceCase cases[] = {
        {"I into the well",
         {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."},
         kQuadrelI,
         AITest::SortedCells({{9, 0}, {9, 1}, {9, 2}, {9, 3}})},
        {"O into the gap", {"XXXX..XXXX", "XXXX..XXXX"}, kQuadrelO, AITest::SortedCells({{4, 0}, {5, 0}, {4, 1}, {5, 1}})},
        {"T into its slot", {"XXX...XXXX", "XXXX.XXXXX"}, kQuadrelT, AITest::SortedCells({{3, 1}, {4, 1}, {5, 1}, {4, 0}})},
        {"J closes the corner", {".XXXXXXXXX", "...XXXXXXX"}, kQuadrelJ,
         AITest::SortedCells({{0, 0}, {1, 0}, {2, 0}, {0, 1}})},
        {"S fills the zigzag", {"......XXXX", "XXXX..XXXX", "XXXXX.XXXX"}, kQuadrelS,
         AITest::SortedCells({{5, 0}, {5, 1}, {4, 1}, {4, 2}})},
    };
    for (const SearchPreferenceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        Build(false);
        // Board and piece are put in place before Begin, because the search works on its own copy
        // of the engine's position and would not see later changes.
        AITest::DrawBoard(*mEngine->GetMatrix(), c.mBoard);
        ASSERT_TRUE(AITest::Spawn(*mEngine, c.mKind));
        mSelector->Begin();
        // One expansion: the root's children carry the static score of the board after each.
        mSelector->Continue(AISearchTree::kExpansionReserve);
        ASSERT_GT(mSelector->GetNode(0)->mChildCount, 0);
        mSelector->ChooseBest();
        // The engine was built without hold, and ChosenCells needs a real placement, so this is
        // checked before the cells are compared.
        EXPECT_FALSE(mSelector->IsBestMoveHold());
        EXPECT_EQ(c.mExpected, ChosenCells());
    }
}

TEST_F(AISearchTest, TheFullSearchTakesTheRivori) {
    Build(false);
    AITest::DrawBoard(*mEngine->GetMatrix(), {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."});
    ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelI));
    mSelector->Begin();
    // Here the choice rests on values passed up from many expansions and not on the score right
    // after the move, and the deeper view must not talk the search out of the clear.
    RunToEnd();
    mSelector->ChooseBest();
    EXPECT_EQ(AITest::SortedCells({{9, 0}, {9, 1}, {9, 2}, {9, 3}}), ChosenCells());
}

TEST_F(AISearchTest, TheChosenPathLeadsTheLivePieceToThePlacement) {
    Build(false, 31);
    AITest::DrawBoard(*mEngine->GetMatrix(), {"XX....XX..", "XXX..XXX.X"});
    ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelS));
    mSelector->Begin();
    RunToEnd();
    mSelector->ChooseBest();
    const MoveRecord& best = mSelector->GetBestMove();
    // The search starts one row below the spawn position; the live piece is put there.
    QuadrelManager* manager = mEngine->GetQuadrelManager();
    const CellPosition spawn = manager->GetSpawnPosition(kQuadrelS);
    manager->GetCurrent()->SetPlacement(spawn.mRow - 1, spawn.mColumn, 0);
    for (int32_t i = 0; i < best.GetPathLength(); ++i) {
        switch (best.GetStep(i)) {
        // The engine's flag runs opposite to the piece's: the next turn is Rotate(false) here but
        // Rotate(true, true) on the piece itself. Mixing up the two would turn the piece the wrong
        // way.
        case kMoveStepTurnNext: ASSERT_TRUE(mEngine->Rotate(false)); break;
        case kMoveStepTurnPrevious: ASSERT_TRUE(mEngine->Rotate(true)); break;
        case kMoveStepLeft: ASSERT_TRUE(mEngine->Shift(kDirectionLeft)); break;
        case kMoveStepRight: ASSERT_TRUE(mEngine->Shift(kDirectionRight)); break;
        case kMoveStepDown: ASSERT_TRUE(manager->CurrentMove(kDirectionDown, 1)); break;
        // Also catches the empty step, which must not occur before the path's length is reached.
        default: FAIL() << "step " << best.GetStep(i);
        }
    }
    const Quadrel* piece = manager->GetCurrent();
    EXPECT_EQ(best.mColumn, piece->GetCellColumn(0));
    EXPECT_EQ(best.mRow, piece->GetCellRow(0));
    EXPECT_EQ(best.mOrientation, piece->GetOrientation());
}

TEST_F(AISearchTest, TheTreeStaysInsideItsHalvesWhateverTheBudget) {
    // A wide matrix: each expansion adds the most children there can be (128 and the hold).
    struct Case {
        int32_t mWidth;
        int32_t mBudget;
    };
    // The budgets are the falling state's usual 500, exactly one largest expansion of 128
    // placements and a hold, and the largest 32-bit value, with which budget arithmetic that adds
    // to it would overflow.
    for (const Case& c : {Case{10, 500}, Case{40, 129}, Case{40, 2147483647}}) {
        SCOPED_TRACE(c.mWidth);
        Build(true, 8, c.mWidth);
        ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelT));
        {
            const int32_t budget = c.mBudget;
            mSelector->Begin();
            RunToEnd(budget);
            EXPECT_LE(mSelector->GetUsedNodes(), AISearchTree::kHalfCapacity);
            // The search stops when the room left may no longer hold one largest expansion, so a
            // full half can have up to kExpansionReserve nodes unused but no more.
            EXPECT_GE(mSelector->GetUsedNodes(), AISearchTree::kNodesPerHalf - AISearchTree::kExpansionReserve);
            EXPECT_TRUE(mSelector->Continue(budget)) << "a full tree stays full";
            // Every node's children lie inside the used part of the half.
            for (int32_t i = 0; i < mSelector->GetUsedNodes(); ++i) {
                const SearchNode* node = mSelector->GetNode(i);
                ASSERT_NE(nullptr, node);
                if (node->mFirstChild > 0) {
                    // Children are stored as one run, so checking its end covers them all. An
                    // index beyond the used part would read leftovers of an earlier tree.
                    ASSERT_LE(node->mFirstChild + node->mChildCount, mSelector->GetUsedNodes());
                }
            }
        }
    }
}

// The search keeps a node's best value and visits over a descent when the chosen child comes
// back still above its siblings; whether kept or passed over again, after every call each
// expanded node holds the highest of its children's values and one more visit than they have.
TEST_F(AISearchTest, EveryExpandedNodeHoldsItsChildrensBestValueAndVisits) {
    for (const uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        Build(true, seed);
        ASSERT_TRUE(AITest::Spawn(*mEngine, seed == 8u ? kQuadrelS : kQuadrelT));
        mSelector->Begin();
        int32_t expanded = 0;
        for (int32_t call = 0; call < 12; ++call) {
            const bool done = mSelector->Continue(300);
            for (int32_t i = 0; i < mSelector->GetUsedNodes(); ++i) {
                const SearchNode* node = mSelector->GetNode(i);
                ASSERT_NE(nullptr, node);
                // Nodes that were never expanded or have no moves keep a value of their own, so
                // there is nothing to compare them with.
                if (node->mFirstChild <= 0 || node->mChildCount <= 0) continue;
                ++expanded;
                // Starts at the lowest value so that a node whose children all lose still takes
                // the best of them.
                int32_t best = INT32_MIN;
                // The 1 stands for the visit that expanded the node itself. Children with values 5
                // and 9 and visits 3 and 1 give the parent value 9 and 1 + 3 + 1 = 5 visits.
                int32_t visits = 1;
                for (int32_t k = 0; k < node->mChildCount; ++k) {
                    const SearchNode* child = mSelector->GetNode(node->mFirstChild + k);
                    ASSERT_NE(nullptr, child);
                    best = child->mValue > best ? child->mValue : best;
                    visits += child->mVisits;
                }
                ASSERT_EQ(best, node->mValue) << "node " << i << " after call " << call;
                ASSERT_EQ(visits, node->mVisits) << "node " << i << " after call " << call;
            }
            if (done) break;
        }
        // Nodes are counted again after every call, so this is the number of checks made and not
        // of different nodes. It keeps the test from passing on a tree that was hardly expanded.
        EXPECT_GT(expanded, 100) << "the search went deep enough to be checked";
    }
}

TEST_F(AISearchTest, ASettledSearchReportsDoneInsteadOfSpinning) {
    // The T can only lock where it spawns, the rows it fills cannot complete, and then no piece
    // fits the spawn rows: the only move loses, and there is nothing more to expand.
    Build(false);
    std::vector<std::string> board = {".........X", "XXXX.XXXX.", "XXX...XXX."};
    // Filling up to kSpawnRow + 2 lines adds the new ones below the three drawn ones, which
    // thereby land on rows kSpawnRow + 1 down to kSpawnRow - 1, around the spawned T.
    board.resize(AITest::kSpawnRow + 2, "XXXXXXXXX.");
    AITest::DrawBoard(*mEngine->GetMatrix(), board);
    ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelT));
    mSelector->Begin();
    EXPECT_LE(RunToEnd(), 2);
    mSelector->ChooseBest();
    // Even when every move loses, one of them is chosen, because the falling piece has to go
    // somewhere; the loss shows only in the score.
    EXPECT_GE(mSelector->GetBestMove().mIndex, 0);
    EXPECT_LE(mSelector->GetBestMove().mScoreA, AISearchMoveSelector::kLossThreshold);
}

TEST_F(AISearchTest, CommitKeepsTheChosenSubtreeAndIgnoresABadIndex) {
    Build(true, 12);
    ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelJ));
    mSelector->Begin();
    mSelector->Continue(3000);
    // Taken by value, because Commit moves the tree and index 0 then names a different node.
    const SearchNode root = *mSelector->GetNode(0);
    ASSERT_GT(root.mChildCount, 0);

    const int32_t used = mSelector->GetUsedNodes();
    const int32_t kind = mSelector->GetState()->GetCurrentKind();
    // The bad indexes are one below the first child, one past the last and one far outside. Each
    // must leave the tree, the half in use and the simulated position as they were.
    for (int32_t bad : {-1, static_cast<int32_t>(root.mChildCount), 5000}) {
        mSelector->Commit(bad);
        EXPECT_EQ(used, mSelector->GetUsedNodes());
        EXPECT_EQ(0, mSelector->GetCurrentHalf());
        EXPECT_EQ(kind, mSelector->GetState()->GetCurrentKind());
    }

    mSelector->ChooseBest();
    const int32_t chosen = mSelector->GetBestMove().mIndex;
    ASSERT_GE(chosen, 0);
    const SearchNode child = *mSelector->GetNode(root.mFirstChild + chosen);
    const int32_t subtree = SubtreeSize(root.mFirstChild + chosen);
    ASSERT_GT(subtree, 1) << "the best line was searched below the root";
    // Drawing from a copy of the queue tells the coming kind without moving the queue the search
    // itself relies on.
    AIQuadrelQueue predicted = mSelector->GetState()->GetQueue();
    const int32_t next = predicted.Next();

    // Without an argument Commit plays the move that ChooseBest picked, so that call has to come
    // first.
    mSelector->Commit();
    // The chosen subtree is copied into the other half with its top node at index 0, and the rest
    // of the old tree stays behind.
    EXPECT_EQ(1, mSelector->GetCurrentHalf());
    EXPECT_EQ(subtree, mSelector->GetUsedNodes());
    // The number of used nodes equals the number reachable from the new root, so the copy brought
    // along no stray nodes and every moved child index was adjusted.
    EXPECT_EQ(subtree, SubtreeSize(0));
    EXPECT_EQ(child.mValue, mSelector->GetNode(0)->mValue);
    EXPECT_EQ(child.mVisits, mSelector->GetNode(0)->mVisits);
    EXPECT_EQ(child.mChildCount, mSelector->GetNode(0)->mChildCount);
    // After a hold the current kind may come from the hold slot instead of the queue, so the
    // prediction is checked for placements only.
    if (!child.mHold) {
        EXPECT_EQ(next, mSelector->GetState()->GetCurrentKind()) << "the copy has played the move";
    }

    // The kept tree searches on from the new position.
    const int32_t kept = mSelector->GetUsedNodes();
    mSelector->Continue(500);
    EXPECT_GT(mSelector->GetUsedNodes(), kept);
}

// Plays pieces on the live engine the way the one-touch state does for the computer: begin,
// search to the end, choose, commit, then put the piece on the chosen placement and lock it.
std::vector<std::array<int32_t, 3>> PlayGame(uint32_t seed, int32_t pieces, int32_t* highestRow, bool* toppedOut) {
    // Built without hold, so every chosen move is a placement and the loop below needs no case for
    // holding.
    std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, false));
    std::vector<std::array<int32_t, 3>> moves;
    *toppedOut = !AITest::StartGame(*engine, seed);
    // Declared after the engine it points to, so it is destroyed first.
    AISearchMoveSelector selector(engine.get());
    int64_t now = 0;
    for (int32_t n = 0; n < pieces && !*toppedOut; ++n) {
        selector.Begin();
        // A few frames' worth of search, as the falling state gives it before time runs out.
        for (int32_t calls = 0; calls < 4 && !selector.Continue(500); ++calls) {
        }
        selector.ChooseBest();
        // Commit brings the search's copy past this piece before the live one locks. The best move
        // can still be read afterwards, and the next lines rely on that.
        selector.Commit();
        const MoveRecord& best = selector.GetBestMove();
        moves.push_back({best.mColumn, best.mRow, best.mOrientation});
        // The piece is put straight onto its placement instead of being walked there; another test
        // checks that the path leads to the same place.
        engine->GetQuadrelManager()->GetCurrent()->SetPlacement(best.mRow, best.mColumn, best.mOrientation);
        engine->SetState(engine->LockQuadrel(), false);
        // Runs the engine until the next piece falls or the game ends. The 500 steps bound a state
        // that never moves on, and since anything but falling counts as topped out below, such a
        // game fails the test instead of hanging it.
        for (int32_t step = 0; step < 500 && engine->GetState() != stateFalling && engine->GetState() != stateGameOver;
             ++step) {
            // Without views nobody plays the clear animation: the rows go at once.
            if (engine->GetState() == stateWaiting) {
                engine->GetMatrix()->DestroyRows(engine->GetLineClearInfo());
                engine->SetState(stateGravitation, false);
            }
            // Time is a counter moved on by 16 ms a step and not the real clock, so delays inside
            // the engine pass the same way on every run.
            now += 16;
            engine->Update(now, 16);
        }
        *toppedOut = engine->GetState() != stateFalling;
    }
    *highestRow = engine->GetMatrix()->GetHighestFilledRow();
    return moves;
}

TEST(AISearchGameTest, TheSameSeedPlaysTheSameGameAndPlaysItWell) {
    int32_t highestA = 0;
    int32_t highestB = 0;
    bool toppedA = false;
    bool toppedB = false;
    const auto gameA = PlayGame(2024, 30, &highestA, &toppedA);
    const auto gameB = PlayGame(2024, 30, &highestB, &toppedB);
    // The search is limited by node budgets and a fixed number of calls, not by elapsed time, so a
    // slow machine picks the same placements as a fast one.
    EXPECT_EQ(gameA, gameB);
    EXPECT_EQ(highestA, highestB);
    EXPECT_FALSE(toppedA);
    EXPECT_EQ(30u, gameA.size());
    // 120 cells were placed: without cleared rows the stack would reach row 11 at least.
    EXPECT_LT(highestA, 9);
}

} // namespace
