// The computer player's fast routes held against its general ones on many random positions:
// the grid placement search against the search through the matrix's cells, the row-mask game
// copy (with its kept placements) against the copy played cell by cell, and whole look-ahead
// searches built both ways. Every record, node and value must come out the same.
#include "AITestEngine.h"

#include "game/core/AISearchMoveSelector.h"
#include "game/core/AIState.h"
#include "game/core/Matrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/PlacementSearch.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::RivoriAI::AISearchMoveSelector;
using Zazi::RivoriAI::AIState;
using Zazi::RivoriAI::SearchNode;

void ExpectSameRecord(const MoveRecord& expected, const MoveRecord& actual) {
    EXPECT_EQ(expected.mShown, actual.mShown);
    EXPECT_EQ(expected.mReachable, actual.mReachable);
    EXPECT_EQ(expected.mColumn, actual.mColumn);
    EXPECT_EQ(expected.mRow, actual.mRow);
    EXPECT_EQ(expected.mOrientation, actual.mOrientation);
    EXPECT_EQ(expected.mScoreA, actual.mScoreA);
    EXPECT_EQ(expected.mScoreB, actual.mScoreB);
    EXPECT_EQ(expected.mStep, actual.mStep);
    EXPECT_EQ(expected.mParent, actual.mParent);
    EXPECT_EQ(expected.mTimesChosen, actual.mTimesChosen);
    EXPECT_EQ(expected.mIndex, actual.mIndex);
    EXPECT_EQ(expected.mHold, actual.mHold);
    ASSERT_EQ(expected.mPathLength, actual.mPathLength);
    for (int32_t i = 0; i < MoveRecord::kMaxPathLength; ++i) ASSERT_EQ(expected.mPath[i], actual.mPath[i]) << "step " << i;
}

void ExpectSameNode(const SearchNode& expected, const SearchNode& actual) {
    EXPECT_EQ(expected.mChildCount, actual.mChildCount);
    EXPECT_EQ(expected.mValue, actual.mValue);
    EXPECT_EQ(expected.mFirstChild, actual.mFirstChild);
    EXPECT_EQ(expected.mHold, actual.mHold);
    EXPECT_EQ(expected.mHoldWasEmpty, actual.mHoldWasEmpty);
    EXPECT_EQ(expected.mKindBefore, actual.mKindBefore);
    EXPECT_EQ(expected.mColumn, actual.mColumn);
    EXPECT_EQ(expected.mRow, actual.mRow);
    EXPECT_EQ(expected.mOrientation, actual.mOrientation);
    EXPECT_EQ(expected.mCleared, actual.mCleared);
    EXPECT_EQ(expected.mVisits, actual.mVisits);
}

// A random stack: ragged columns up to a random height, holes, overhangs and now and then a
// nearly full row, so that pieces tuck, kick and clear.
std::vector<std::vector<bool>> RandomStack(std::mt19937& random, int32_t width, int32_t height, int32_t maxTop) {
    std::vector<std::vector<bool>> cells(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width)));
    const int32_t top = static_cast<int32_t>(random() % static_cast<uint32_t>(maxTop + 1));
    const uint32_t density = 40 + random() % 55;
    for (int32_t row = 0; row < top && row < height; ++row) {
        const bool almostFull = random() % 4 == 0;
        const int32_t gap = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
        for (int32_t column = 0; column < width; ++column) {
            const bool filled = almostFull ? column != gap : random() % 100 < density;
            cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = filled;
        }
    }
    return cells;
}

struct BoardSize {
    int32_t mWidth;
    int32_t mHeight;
};

// ---- The placement search: grid route against the general route ----

class GridSearchTest : public ::testing::Test {
protected:
    void Make(int32_t width, int32_t height, int32_t spawnRow) {
        mSearch.reset();
        mManager.reset();
        mMatrix = std::make_unique<Matrix>(width, height);
        mManager = std::make_unique<QuadrelManager>(mMatrix.get(), 0);
        mManager->SetSpawnRow(spawnRow);
        mSearch = std::make_unique<PlacementSearch>(mMatrix.get(), mManager.get());
    }

    std::vector<MoveRecord> FindAll(bool general) {
        mSearch->SetGeneralOnly(general);
        std::vector<MoveRecord> records;
        mSearch->FindAllPlacements(
            [](void* context, const MoveRecord& record) { static_cast<std::vector<MoveRecord>*>(context)->push_back(record); },
            &records);
        return records;
    }

    std::vector<MoveRecord> Find(bool general, int32_t capacity) {
        mSearch->SetGeneralOnly(general);
        std::vector<MoveRecord> records(static_cast<size_t>(capacity));
        records.resize(static_cast<size_t>(mSearch->FindPlacements(records.data(), capacity)));
        return records;
    }

    std::vector<uint64_t> Rows() const {
        std::vector<uint64_t> rows(static_cast<size_t>(mMatrix->GetHeight()));
        for (int32_t row = 0; row < mMatrix->GetHeight(); ++row)
            for (int32_t column = 0; column < mMatrix->GetWidth(); ++column)
                if (mMatrix->GetMino(column, row)) rows[static_cast<size_t>(row)] |= uint64_t{1} << column;
        return rows;
    }

    // Both routes, every enumeration, for the current piece where it stands.
    void ExpectSameSearches(int32_t capacity) {
        const std::vector<MoveRecord> general = Find(true, capacity);
        const std::vector<MoveRecord> grid = Find(false, capacity);
        ASSERT_EQ(general.size(), grid.size());
        for (size_t i = 0; i < general.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameRecord(general[i], grid[i]);
        }

        const std::vector<MoveRecord> allGeneral = FindAll(true);
        const std::vector<MoveRecord> allGrid = FindAll(false);
        ASSERT_EQ(allGeneral.size(), allGrid.size());
        for (size_t i = 0; i < allGeneral.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameRecord(allGeneral[i], allGrid[i]);
        }

        // Over row masks the caller keeps: the same positions, the same records on request.
        mSearch->SetGeneralOnly(false);
        const Quadrel* piece = mManager->GetCurrent();
        const std::vector<uint64_t> rows = Rows();
        const int32_t found = mSearch->FindLockPositions(rows.data(), mManager->GetCurrentKind(), piece->GetCellColumn(0),
                                                         piece->GetCellRow(0), piece->GetOrientation(), capacity);
        ASSERT_EQ(static_cast<int32_t>(general.size()), found);
        for (int32_t i = 0; i < found; ++i) {
            SCOPED_TRACE(i);
            const PlacementSearch::LockPosition at = mSearch->GetLockPosition(i);
            EXPECT_EQ(general[static_cast<size_t>(i)].mColumn, at.mColumn);
            EXPECT_EQ(general[static_cast<size_t>(i)].mRow, at.mRow);
            EXPECT_EQ(general[static_cast<size_t>(i)].mOrientation, at.mOrientation);
            MoveRecord record;
            ASSERT_TRUE(mSearch->FillRecord(i, record));
            ExpectSameRecord(general[static_cast<size_t>(i)], record);
        }
        MoveRecord untouched;
        EXPECT_FALSE(mSearch->FillRecord(found, untouched));

        // Without the paths: the same positions in the same order, and no records until a search
        // keeps its paths again.
        const int32_t bare = mSearch->FindLockPositions(rows.data(), mManager->GetCurrentKind(), piece->GetCellColumn(0),
                                                        piece->GetCellRow(0), piece->GetOrientation(), capacity, false);
        ASSERT_EQ(found, bare);
        for (int32_t i = 0; i < bare; ++i) {
            SCOPED_TRACE(i);
            const PlacementSearch::LockPosition at = mSearch->GetLockPosition(i);
            EXPECT_EQ(general[static_cast<size_t>(i)].mColumn, at.mColumn);
            EXPECT_EQ(general[static_cast<size_t>(i)].mRow, at.mRow);
            EXPECT_EQ(general[static_cast<size_t>(i)].mOrientation, at.mOrientation);
        }
        if (bare > 0) EXPECT_FALSE(mSearch->FillRecord(0, untouched));
    }

    std::unique_ptr<Matrix> mMatrix;
    std::unique_ptr<QuadrelManager> mManager;
    std::unique_ptr<PlacementSearch> mSearch;
};

TEST_F(GridSearchTest, RandomBoardsGiveTheGeneralSearchsRecordsInItsOrder) {
    std::mt19937 random(20240611u);
    const BoardSize sizes[] = {{10, 40}, {10, 40}, {8, 40}, {4, 24}, {6, 20}, {12, 30}, {16, 64}, {24, 30}, {48, 20}};
    int32_t searched = 0;
    for (const BoardSize& size : sizes) {
        for (int32_t board = 0; board < 24; ++board) {
            const int32_t spawnRow = size.mHeight / 2 + static_cast<int32_t>(random() % static_cast<uint32_t>(size.mHeight / 2));
            Make(size.mWidth, size.mHeight, spawnRow);
            const auto cells = RandomStack(random, size.mWidth, size.mHeight, spawnRow);
            for (int32_t row = 0; row < size.mHeight; ++row)
                for (int32_t column = 0; column < size.mWidth; ++column)
                    if (cells[static_cast<size_t>(row)][static_cast<size_t>(column)]) mMatrix->CreateAt(0, column, row);
            for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
                SCOPED_TRACE(testing::Message() << size.mWidth << "x" << size.mHeight << " board " << board << " kind " << kind);
                mManager->SetCurrent(QuadrelDescription::Plain(kind));
                ASSERT_TRUE(mManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(QuadrelDescription::Plain(kind))));
                // Now and then the piece starts somewhere else, turned, or where it does not fit.
                if (random() % 3 == 0) {
                    mManager->GetCurrent()->SetPlacement(static_cast<int32_t>(random() % static_cast<uint32_t>(size.mHeight)),
                                                        static_cast<int32_t>(random() % static_cast<uint32_t>(size.mWidth)),
                                                        static_cast<int32_t>(random() % 4));
                }
                const int32_t capacity = random() % 5 == 0 ? 1 + static_cast<int32_t>(random() % 12) : PlacementSearch::kMaxPlacements;
                ExpectSameSearches(capacity);
                if (HasFatalFailure()) return;
                ++searched;
            }
        }
    }
    EXPECT_EQ(9 * 24 * 7, searched);
}

TEST_F(GridSearchTest, LongPathsAndTheRecordLimitAreKeptAsTheGeneralSearchKeepsThem) {
    // A shaft too deep for a record's path, one just within reach, and a floor with more than
    // 128 distinct resting places.
    const struct {
        int32_t mWidth;
        int32_t mHeight;
        int32_t mSpawnRow;
    } cases[] = {{4, 300, 290}, {4, 300, 100}, {40, 30, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mHeight);
        Make(c.mWidth, c.mHeight, c.mSpawnRow);
        mManager->SetCurrent(QuadrelDescription::Plain(kQuadrelT));
        ASSERT_TRUE(mManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(QuadrelDescription::Plain(kQuadrelT))));
        ExpectSameSearches(PlacementSearch::kMaxPlacements);
        ExpectSameSearches(200);
    }
}

TEST_F(GridSearchTest, AStartSearchedBeforeOnOtherStacksAnswersAsAFreshSearch) {
    // The search keeps what it drew for a start from one stack to the next; stacks rising and
    // falling in a random order, searched with and without paths, must each get the answer of
    // a search that has seen no stack before.
    std::mt19937 random(5150u);
    Make(10, 40, 21);
    for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
        mManager->SetCurrent(QuadrelDescription::Plain(kind));
        ASSERT_TRUE(mManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(QuadrelDescription::Plain(kind))));
        const Quadrel* piece = mManager->GetCurrent();
        const int32_t column = piece->GetCellColumn(0);
        const int32_t row = piece->GetCellRow(0);
        for (int32_t round = 0; round < 60; ++round) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " round " << round);
            const auto cells = RandomStack(random, 10, 40, round % 3 == 0 ? 4 : 17);
            std::vector<uint64_t> rows(40);
            for (int32_t r = 0; r < 40; ++r)
                for (int32_t c = 0; c < 10; ++c)
                    if (cells[static_cast<size_t>(r)][static_cast<size_t>(c)]) rows[static_cast<size_t>(r)] |= uint64_t{1} << c;
            // One row lower now and then: the search keeps a second start per kind.
            const int32_t start = random() % 4 == 0 ? row - 1 : row;
            const bool paths = random() % 2 == 0;
            PlacementSearch fresh(mMatrix.get(), mManager.get());
            const int32_t expected = fresh.FindLockPositions(rows.data(), kind, column, start, 0, PlacementSearch::kMaxPlacements);
            ASSERT_EQ(expected, mSearch->FindLockPositions(rows.data(), kind, column, start, 0, PlacementSearch::kMaxPlacements, paths));
            for (int32_t i = 0; i < expected; ++i) {
                SCOPED_TRACE(i);
                const PlacementSearch::LockPosition want = fresh.GetLockPosition(i);
                const PlacementSearch::LockPosition got = mSearch->GetLockPosition(i);
                ASSERT_EQ(want.mColumn, got.mColumn);
                ASSERT_EQ(want.mRow, got.mRow);
                ASSERT_EQ(want.mOrientation, got.mOrientation);
                if (!paths) continue;
                MoveRecord wanted;
                MoveRecord record;
                ASSERT_TRUE(fresh.FillRecord(i, wanted));
                ASSERT_TRUE(mSearch->FillRecord(i, record));
                ExpectSameRecord(wanted, record);
            }
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(GridSearchTest, WiderThanTheGridOnlyTheGeneralRouteAnswers) {
    Make(PlacementSearch::kGridMaxWidth + 1, 30, 21);
    mManager->SetCurrent(QuadrelDescription::Plain(kQuadrelO));
    ASSERT_TRUE(mManager->SpawnCurrentWith(QuadrelManager::CreateTemplateMino(QuadrelDescription::Plain(kQuadrelO))));
    const std::vector<uint64_t> rows(30, 0);
    EXPECT_EQ(-1, mSearch->FindLockPositions(rows.data(), kQuadrelO, 10, 20, 0, PlacementSearch::kMaxPlacements));
    EXPECT_EQ(PlacementSearch::kGridMaxWidth, static_cast<int32_t>(Find(false, PlacementSearch::kMaxPlacements).size()));
}

// ---- The game copy: row masks against cell-by-cell play ----

using StatePtr = std::unique_ptr<AIState>;

void ExpectSameBoards(const AIState& expected, const AIState& actual) {
    for (int32_t row = 0; row < expected.GetHeight(); ++row)
        for (int32_t column = 0; column < expected.GetWidth(); ++column)
            ASSERT_EQ(expected.IsFilled(column, row), actual.IsFilled(column, row)) << column << "," << row;
    // The matrix copy, brought up to date when asked for, shows the same board.
    for (int32_t row = 0; row < expected.GetHeight(); ++row)
        for (int32_t column = 0; column < expected.GetWidth(); ++column)
            ASSERT_EQ(expected.IsFilled(column, row), actual.GetMatrix()->GetMino(column, row) != nullptr);
}

TEST(AIStateFastPathTest, RandomPlayGivesTheSameMovesValuesAndBoards) {
    std::mt19937 random(77u);
    const BoardSize sizes[] = {{10, 40}, {8, 40}, {10, 22}, {16, 64}, {20, 40}};
    for (const BoardSize& size : sizes) {
        for (int32_t game = 0; game < 6; ++game) {
            SCOPED_TRACE(testing::Message() << size.mWidth << "x" << size.mHeight << " game " << game);
            const int32_t spawnRow = size.mHeight - 3 < 21 ? size.mHeight - 3 : 21;
            StatePtr general(AIState::Create(size.mWidth, size.mHeight, spawnRow));
            StatePtr fast(AIState::Create(size.mWidth, size.mHeight, spawnRow));
            ASSERT_TRUE(general && fast);
            general->SetGeneralPaths(true);
            const auto cells = RandomStack(random, size.mWidth, size.mHeight, spawnRow - 4);
            for (int32_t row = 0; row < size.mHeight; ++row)
                for (int32_t column = 0; column < size.mWidth; ++column) {
                    general->SetFilled(column, row, cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
                    fast->SetFilled(column, row, cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
                }
            const uint32_t seed = random();
            const int32_t held = static_cast<int32_t>(random() % 8) - 1;
            for (AIState* state : {general.get(), fast.get()}) {
                state->GetQueue().Seed(seed);
                state->SetHeldKind(held);
                state->SetCanHold(true);
                state->SetCurrentKind(state->GetQueue().Next());
            }

            std::vector<SearchNode> played;
            std::vector<AIState::QueueState> bags;
            for (int32_t step = 0; step < 40; ++step) {
                SCOPED_TRACE(step);
                ASSERT_EQ(general->Evaluate(), fast->Evaluate());
                ASSERT_EQ(general->GetCurrentKind(), fast->GetCurrentKind());
                // Twice over: the second time the fast copy answers from what it kept.
                std::vector<SearchNode> expected(AIState::kMaxMoves);
                int32_t count = 0;
                for (int32_t pass = 0; pass < 2; ++pass) {
                    std::vector<SearchNode> actual(AIState::kMaxMoves);
                    count = general->GenerateMoves(expected.data(), AIState::kMaxMoves);
                    ASSERT_EQ(count, fast->GenerateMoves(actual.data(), AIState::kMaxMoves));
                    general->EvaluateChildren(expected.data(), count, -1000);
                    fast->EvaluateChildren(actual.data(), count, -1000);
                    for (int32_t i = 0; i < count; ++i) {
                        SCOPED_TRACE(i);
                        ExpectSameNode(expected[static_cast<size_t>(i)], actual[static_cast<size_t>(i)]);
                        ExpectSameRecord(general->GetMove(i), fast->GetMove(i));
                    }
                    ExpectSameBoards(*general, *fast);
                    if (HasFatalFailure()) return;
                }
                // Take a move back now and then; otherwise play one of the children.
                if (!played.empty() && random() % 4 == 0) {
                    general->UndoMove(played.back());
                    fast->UndoMove(played.back());
                    general->RestoreQueue(bags.back());
                    fast->RestoreQueue(bags.back());
                    played.pop_back();
                    bags.pop_back();
                    continue;
                }
                if (count == 0) break;
                SearchNode move = expected[random() % static_cast<uint32_t>(count)];
                SearchNode copy = move;
                bags.push_back(general->SaveQueue());
                const bool alive = general->ApplyMove(move);
                ASSERT_EQ(alive, fast->ApplyMove(copy));
                ExpectSameNode(move, copy);
                ExpectSameBoards(*general, *fast);
                played.push_back(move);
                if (!alive) break;
            }
        }
    }
}

// ---- Whole searches ----

void ExpectSameTrees(const AISearchMoveSelector& expected, const AISearchMoveSelector& actual) {
    ASSERT_EQ(expected.GetUsedNodes(), actual.GetUsedNodes());
    ASSERT_EQ(expected.GetCurrentHalf(), actual.GetCurrentHalf());
    for (int32_t i = 0; i < expected.GetUsedNodes(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameNode(*expected.GetNode(i), *actual.GetNode(i));
        if (testing::Test::HasFailure()) return;
    }
}

// Runs both searches to their end in the same steps (each step's "done" alike), then expects the
// same tree and the same chosen move.
void SearchBothAndCompare(AISearchMoveSelector& general, AISearchMoveSelector& fast) {
    for (int32_t call = 0; call < 100; ++call) {
        const bool doneGeneral = general.Continue(500);
        ASSERT_EQ(doneGeneral, fast.Continue(500));
        if (doneGeneral) break;
    }
    ExpectSameTrees(general, fast);
    general.ChooseBest();
    fast.ChooseBest();
    ExpectSameRecord(general.GetBestMove(), fast.GetBestMove());
}

// The look-ahead's descent written plainly, on a game copy of its own: from each node, while it
// has children, into the first child of the highest value, bounded by the highest of the others
// (by sorting), with the node's value the highest and its visits one more than its children's.
struct PlainSearch {
    using Tree = Zazi::RivoriAI::AISearchTree;
    explicit PlainSearch(AIState* state) : mState(state), mNodes(Tree::kHalfCapacity) {}
    void Continue(int32_t budget) {
        mLimit = std::min(mUsed + budget, Tree::kNodesPerHalf);
        Search(mNodes[0], 0, AISearchMoveSelector::kLossValue);
    }
    void Search(SearchNode& node, int32_t depth, int32_t bound) {
        if (depth > AISearchMoveSelector::kMaxDepth) {
            node.mValue = AISearchMoveSelector::kLossThreshold;
            return;
        }
        const int32_t loss = AISearchMoveSelector::kLossValue + depth;
        if (mLimit - mUsed < Tree::kExpansionReserve) return;
        if (node.mFirstChild == 0) {
            const int32_t first = mUsed;
            if (Tree::kHalfCapacity - first < AIState::kMaxMoves) return;
            const int32_t count = mState->GenerateMoves(&mNodes[static_cast<size_t>(first)], Tree::kHalfCapacity - first);
            node.mFirstChild = first;
            node.mChildCount = static_cast<int16_t>(count);
            mUsed += count;
            for (int32_t i = 0; i < count; ++i) {
                mNodes[static_cast<size_t>(first + i)].mFirstChild = 0;
                mNodes[static_cast<size_t>(first + i)].mVisits = 1;
            }
            mState->EvaluateChildren(&mNodes[static_cast<size_t>(first)], count, loss);
        }
        while (node.mChildCount > 0) {
            SearchNode* children = &mNodes[static_cast<size_t>(node.mFirstChild)];
            std::vector<int32_t> values;
            int32_t visits = 1;
            for (int32_t i = 0; i < node.mChildCount; ++i) {
                values.push_back(children[i].mValue);
                visits += children[i].mVisits;
            }
            const auto best = std::max_element(values.begin(), values.end()) - values.begin();
            std::vector<int32_t> sorted = values;
            std::sort(sorted.begin(), sorted.end(), std::greater<int32_t>());
            const int32_t second = sorted.size() > 1 ? sorted[1] : loss;
            node.mValue = sorted[0];
            node.mVisits = visits;
            if (sorted[0] < bound || sorted[0] <= AISearchMoveSelector::kLossThreshold ||
                mLimit - mUsed < Tree::kExpansionReserve) {
                return;
            }
            SearchNode& chosen = children[best];
            const AIState::QueueState saved = mState->SaveQueue();
            mState->ApplyMove(chosen);
            Search(chosen, depth + 1, std::max(second, bound));
            mState->UndoMove(chosen);
            mState->RestoreQueue(saved);
        }
        node.mValue = loss;
    }
    // The root's child at that index becomes the root, its subtree kept breadth first, as the
    // selector's commit keeps it; the copy plays the move.
    void Commit(int32_t childIndex) {
        const SearchNode& root = mNodes[0];
        ASSERT_GT(root.mFirstChild, 0);
        ASSERT_LT(childIndex, root.mChildCount);
        SearchNode& chosen = mNodes[static_cast<size_t>(root.mFirstChild + childIndex)];
        mState->ApplyMove(chosen);
        std::vector<SearchNode> kept(Tree::kHalfCapacity);
        kept[0] = chosen;
        int32_t copied = 1;
        for (int32_t i = 0; i < copied; ++i) {
            SearchNode& node = kept[static_cast<size_t>(i)];
            if (node.mFirstChild == 0) continue;
            for (int32_t k = 0; k < node.mChildCount; ++k)
                kept[static_cast<size_t>(copied + k)] = mNodes[static_cast<size_t>(node.mFirstChild + k)];
            node.mFirstChild = copied;
            copied += node.mChildCount;
        }
        mNodes = std::move(kept);
        mUsed = copied;
    }
    AIState* mState;
    std::vector<SearchNode> mNodes;
    int32_t mUsed = 1;
    int32_t mLimit = 0;
};

// An empty board (many children of equal value), a ragged one and a tall one with holes.
const std::vector<std::vector<std::string>> kSearchBoards = {
    {},
    {"..........", "X.........", "XX...X....", "XXX.XX..XX", "XXXXXX.XXX", "XXXX.XXXXX"},
    {"...X......", "..XX....X.", ".XXX.X..XX", "XXXX.XXXXX", "X.XXXXXX.X", "XXXXX.XXXX", "XX.XXXXXXX",
     "XXXXXXX.XX", "X.XXXXXXXX", "XXXXXX.XXX", "XXX.XXXXXX", "XXXXXXXX.X"},
};

TEST(AISearchFastPathTest, TheSearchDescendsAsThePlainRuleDoes) {
    const auto& boards = kSearchBoards;
    for (size_t b = 0; b < boards.size(); ++b) {
        for (const bool withHold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "board " << b << (withHold ? " with hold" : ""));
            std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, withHold));
            ASSERT_TRUE(AITest::StartGame(*engine, 977 + static_cast<uint32_t>(b)));
            AITest::DrawBoard(*engine->GetMatrix(), boards[b]);
            ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelL));
            AISearchMoveSelector selector(engine.get());
            selector.Begin();
            std::unique_ptr<AIState> copy(AIState::Create(*engine));
            ASSERT_TRUE(copy);
            PlainSearch plain(copy.get());
            // The first piece's search, then a few steps of the next piece's from the subtree
            // its best move keeps, every node one move nearer the root.
            for (int32_t piece = 0; piece < 2; ++piece) {
                for (int32_t call = 0; call < (piece == 0 ? 40 : 6); ++call) {
                    SCOPED_TRACE(testing::Message() << "piece " << piece << ", call " << call);
                    const bool done = selector.Continue(300);
                    plain.Continue(300);
                    ASSERT_EQ(plain.mUsed, selector.GetUsedNodes());
                    for (int32_t i = 0; i < plain.mUsed; ++i) {
                        SCOPED_TRACE(i);
                        ExpectSameNode(plain.mNodes[static_cast<size_t>(i)], *selector.GetNode(i));
                        if (testing::Test::HasFailure()) return;
                    }
                    if (done) break;
                }
                const SearchNode& root = plain.mNodes[0];
                const int32_t best = AISearchMoveSelector::PickBestChild(&plain.mNodes[static_cast<size_t>(root.mFirstChild)],
                                                                          root.mChildCount);
                ASSERT_GE(best, 0);
                selector.Commit(best);
                plain.Commit(best);
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST(AISearchFastPathTest, SearchesBuildTheTreeAndChoiceOfTheGeneralRoute) {
    const auto& boards = kSearchBoards;
    for (size_t b = 0; b < boards.size(); ++b) {
        for (const bool withHold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "board " << b << (withHold ? " with hold" : ""));
            std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, withHold));
            ASSERT_TRUE(AITest::StartGame(*engine, 4242 + static_cast<uint32_t>(b)));
            AITest::DrawBoard(*engine->GetMatrix(), boards[b]);
            ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelT));

            AISearchMoveSelector general(engine.get());
            AISearchMoveSelector fast(engine.get());
            // The fast selector searches the position twice: the second time its copy is made
            // over and answers from the placements and values it kept.
            for (int32_t round = 0; round < 2; ++round) {
                general.Begin();
                general.GetState()->SetGeneralPaths(true);
                fast.Begin();
                // Two pieces: the second search starts from the kept subtree after a commit.
                for (int32_t piece = 0; piece < 2; ++piece) {
                    SearchBothAndCompare(general, fast);
                    if (testing::Test::HasFailure()) return;
                    general.Commit();
                    fast.Commit();
                    ExpectSameTrees(general, fast);
                }
            }
        }
    }
}

TEST(AISearchFastPathTest, ACopyMadeAfterAnotherSearchesAsTheGeneralRoute) {
    // A game copy hands its kept placements on to the next copy the process makes: a board of
    // the same size keeps them, a narrower one (whose pieces spawn in the same column, so the
    // first positions are keyed alike) must not.
    struct Case {
        const char* mWhat;
        int32_t mWidth;
    };
    const Case cases[] = {{"a board of the same size", 10}, {"a narrower board", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        {
            std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, true));
            ASSERT_TRUE(AITest::StartGame(*engine, 31));
            ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelT));
            AISearchMoveSelector before(engine.get());
            before.Begin();
            for (int32_t call = 0; call < 100 && !before.Continue(500); ++call) {
            }
        }
        std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(c.mWidth, 40, true));
        ASSERT_TRUE(AITest::StartGame(*engine, 31));
        ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelT));
        // The fast copy is made first, so that it is the one given the placements left behind.
        AISearchMoveSelector fast(engine.get());
        fast.Begin();
        AISearchMoveSelector general(engine.get());
        general.Begin();
        general.GetState()->SetGeneralPaths(true);
        SearchBothAndCompare(general, fast);
    }
}

TEST(AISearchFastPathTest, AReloadedCopyIsTheCopyANewOneWouldBe) {
    // The records the row masks make when asked, and those the general search writes whole,
    // with and without the hold move's record after them.
    const struct {
        const char* mName;
        bool mGeneral;
        bool mHold;
    } cases[] = {{"row masks", false, true}, {"general search", true, true}, {"general search, no hold", true, false}};
    std::unique_ptr<RivoriCore> engine;
    StatePtr used;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        engine.reset(AITest::BuildEngine(10, 40, c.mHold));
        ASSERT_TRUE(AITest::StartGame(*engine, 99));
        AITest::DrawBoard(*engine->GetMatrix(), {"XX..X.....", "XXX.XX.XXX"});
        ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelL));
        used.reset(AIState::Create(*engine));
        ASSERT_TRUE(used);
        used->SetGeneralPaths(c.mGeneral);
        // Played on, with a different board and bag, before it is made over.
        std::vector<SearchNode> children(AIState::kMaxMoves);
        const int32_t count = used->GenerateMoves(children.data(), AIState::kMaxMoves);
        ASSERT_GT(count, 0);
        EXPECT_EQ(c.mHold ? 1 : 0, used->GetMove(count - 1).mHold);
        used->ApplyMove(children[0]);
        used->SetFilled(3, 10, true);
        used->SetHeldKind(kQuadrelZ);

        ASSERT_TRUE(used->Reload(*engine));
        used->SetGeneralPaths(false);
        StatePtr fresh(AIState::Create(*engine));
        ASSERT_TRUE(fresh);
        ExpectSameBoards(*fresh, *used);
        EXPECT_EQ(fresh->GetCurrentKind(), used->GetCurrentKind());
        EXPECT_EQ(fresh->GetHeldKind(), used->GetHeldKind());
        EXPECT_EQ(fresh->CanHold(), used->CanHold());
        for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(fresh->GetQueue().Next(), used->GetQueue().Next());
        EXPECT_EQ(fresh->Evaluate(), used->Evaluate());
        // No record of the game before outlives the reload.
        for (int32_t i = 0; i < AIState::kMaxMoves; ++i) {
            SCOPED_TRACE(i);
            ExpectSameRecord(fresh->GetMove(i), used->GetMove(i));
        }
    }

    // A matrix of another size cannot be taken over.
    std::unique_ptr<RivoriCore> other(AITest::BuildEngine(8, 40, true));
    ASSERT_TRUE(AITest::StartGame(*other, 5));
    EXPECT_FALSE(used->Reload(*other));
}

TEST(AISearchFastPathTest, ThePlacementCachesSizeChangesNoSearch) {
    // Two places in all collide on nearly every position, four times the default nearly never;
    // four are one whole set, which replaces one of its positions on nearly every search. Every
    // way a copy made after the count changed searches as the general route does.
    const int32_t before = AIState::GetPlacementCacheEntries();
    for (const int32_t entries : {2, 4, 65536}) {
        SCOPED_TRACE(testing::Message() << entries << " entries");
        ASSERT_TRUE(AIState::SetPlacementCacheEntries(entries));
        EXPECT_EQ(entries, AIState::GetPlacementCacheEntries());
        std::unique_ptr<RivoriCore> engine(AITest::BuildEngine(10, 40, true));
        ASSERT_TRUE(AITest::StartGame(*engine, 77));
        AITest::DrawBoard(*engine->GetMatrix(), kSearchBoards[1]);
        ASSERT_TRUE(AITest::Spawn(*engine, kQuadrelT));
        AISearchMoveSelector fast(engine.get());
        AISearchMoveSelector general(engine.get());
        for (int32_t piece = 0; piece < 3; ++piece) {
            fast.Begin();
            general.Begin();
            general.GetState()->SetGeneralPaths(true);
            SearchBothAndCompare(general, fast);
            if (testing::Test::HasFailure()) break;
            general.Commit();
            fast.Commit();
        }
    }
    // Only a power of two in range is taken; the count stands otherwise.
    for (const int32_t wrong : {0, 1, 3, 65535, -65536, (1 << 20) * 2}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(AIState::SetPlacementCacheEntries(wrong));
        EXPECT_EQ(65536, AIState::GetPlacementCacheEntries());
    }
    ASSERT_TRUE(AIState::SetPlacementCacheEntries(before));
}

} // namespace
