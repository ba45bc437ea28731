// The one-touch move selector: candidate scoring, the choice slots, the choice for a touched
// column, following the falling piece and the lucky-run kind.
#include "AITestEngine.h"

#include "game/core/AISimpleDecisionTreeMoveEvaluator.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/CandidateList.h"
#include "game/core/EngineMessages.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;

// Each test gets a fresh engine 10 columns wide and 40 rows high, with a selector wired to it and
// three choices configured. Tests that need another size or count call SetChoiceQuantity and Build
// again, in that order.
class AIMoveSelectionTest : public ::testing::Test {
protected:
    // The count goes in before Build because the selector sizes its slot array when it is
    // constructed; a count set later changes how many choices are made but not how many slots
    // there are.
    void SetUp() override {
        SetChoiceQuantity(3);
        Build(10);
    }
    // The selector holds a raw pointer to the engine, so it goes first, and both go before the
    // singletons. Destroying the settings store keeps one test's choice count from reaching the
    // next. Only a test that created a message server has one to destroy.
    void TearDown() override {
        mSelector.reset();
        mEngine.reset();
        OneInputTimeLimits::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        if (EngineMessaging::HasServer()) EngineMessaging::DestroyServer();
    }

    // Widens the JSON character by character, which works because the text is plain ASCII.
    // Repeated calls add another container under the same name, and the tests rely on the newest
    // count being the one read.
    static void SetChoiceQuantity(int32_t count) {
        const std::string json = "{\"OneTouchChoiceQuantity\": " + std::to_string(count) + "}";
        const std::u16string text(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(
            new JsonSettingsStore::Container(text.c_str(), u"GameDesignerCoefficients"));
    }

    // Drops the old selector before replacing the engine it points to, then registers the new one.
    // Anything taken from the old pair, such as a pointer to a slot or a reference to a record, is
    // dead after this call.
    void Build(int32_t width, int32_t height = 40) {
        mSelector.reset();
        mEngine.reset(AITest::BuildEngine(width, height));
        mSelector = std::make_unique<AISimpleMoveSelector>(mEngine.get());
        mEngine->SetMoveSelector(mSelector.get());
    }

    // The board, the piece as the engine spawns it, and the candidates at the level.
    void Prepare(const std::vector<std::string>& board, int32_t kind, int32_t level = 1) {
        // The last string of a board is row 0 and the first is the top row. {".XXXXXXXXX",
        // "...XXXXXXX"} therefore leaves columns 0 to 2 open at the bottom and only column 0 open
        // above. The board and the piece must be in place before candidates are generated, since
        // they are generated for the current piece.
        AITest::DrawBoard(*mEngine->GetMatrix(), board);
        ASSERT_TRUE(AITest::Spawn(*mEngine, kind));
        mSelector->ResetCandidateSearch();
        mSelector->GenerateCandidates(level);
        ASSERT_GT(mSelector->GetCandidateList().GetCount(), 0);
    }

    // A record stores position and orientation but no kind, so the cells are worked out from the
    // engine's current piece. The answer is right only while the current piece is of the kind the
    // record was made for.
    AITest::Cells Cells(const MoveRecord& record) const {
        return AITest::CellsOf(*mEngine->GetQuadrelManager()->GetCurrent(), record.mColumn, record.mRow,
                               record.mOrientation);
    }

    // Scans the whole capacity, not just the configured count, so a slot left visible by mistake
    // further back is found too. The pointers refer to the selector's own slots, whose contents
    // change with the next selection; copy what must outlive it.
    std::vector<const MoveRecord*> Shown() const {
        std::vector<const MoveRecord*> shown;
        for (int32_t i = 0; i < mSelector->GetChoiceCapacity(); ++i) {
            const MoveRecord* slot = mSelector->GetChoice(i);
            if (slot->mShown) shown.push_back(slot);
        }
        return shown;
    }

    // Needs a non-empty candidate list, which Prepare checks. The strict comparison keeps the
    // earliest candidate on a tie.
    const MoveRecord& BestByScoreA() {
        const MoveRecord* best = nullptr;
        for (const MoveRecord& record : mSelector->GetCandidateList().GetCandidates())
            if (!best || record.mScoreA > best->mScoreA) best = &record;
        return *best;
    }

    // Declared before the selector so that, even without TearDown, the selector would be destroyed
    // first.
    std::unique_ptr<RivoriCore> mEngine;
    std::unique_ptr<AISimpleMoveSelector> mSelector;
};

// ---- Scoring ----

struct FeatureCase {
    const char* mName;
    std::vector<std::string> mBoard;
    int32_t mKind;
    int32_t mColumn, mRow, mOrientation;
    MoveFeatures mFeatures;
    int32_t mScoreA, mScoreB;
};

// Argument order matches the case table: lines, holes, contacts, walls, special, penalty. All are
// plain integers, so a swapped pair would compile unnoticed.
MoveFeatures Features(int32_t lines, int32_t holes, int32_t contacts, int32_t walls, int32_t special, int32_t penalty) {
    MoveFeatures f;
    f.mLines = lines;
    f.mHoles = holes;
    f.mContacts = contacts;
    f.mWalls = walls;
    f.mSpecial = special;
    f.mPenalty = penalty;
    return f;
}

// The six expected B scores fit 500300 - 50000 per hole + 10000 per contact + 2500 per wall + 1000
// per special point + the penalty - 10 per row + 1 per column. For the T: 500300 - 50000 + 40000 -
// 1010000 - 20 + 2 = -519718. Score A leaves out the penalty and adds 2000000 per line, giving
// 1480282 for the T. A changed weight means recomputing the table.
TEST_F(AIMoveSelectionTest, FeaturesAndScoresOfCraftedPlacements) {
    const FeatureCase cases[] = {
        // Two sides of the matrix and the floor under two cells.
        {"O in the corner", {}, kQuadrelO, 0, 1, 0, Features(0, 0, 0, 4, 0, 0), 510290, 510290},
        // The empty cell under the O is a hole; the block beside it is a contact.
        {"O over a hole", {".X........"}, kQuadrelO, 0, 2, 0, Features(0, 1, 1, 2, 0, 0), 465280, 465280},
        {"I lying", {}, kQuadrelI, 0, 0, 0, Features(0, 0, 0, 5, 0, -1000000), 512800, -487200},
        {"I upright", {}, kQuadrelI, 0, 3, 1, Features(0, 0, 0, 5, 3, 0), 515770, 515770},
        // Two completed lines count in the first score only.
        {"O completes two lines", {"..XXXXXXXX", "..XXXXXXXX"}, kQuadrelO, 0, 1, 0, Features(2, 0, 2, 4, 0, 0),
         4530290, 530290},
        // A flat T over an open cell that completes one line leaves a slot for a later special move.
        {"T over its slot", {"X...XXXXXX", "XX.XXXXXXX"}, kQuadrelT, 2, 2, 0, Features(1, 1, 4, 0, -1010, 0),
         1480282, -519718},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.mName);
        mEngine->GetMatrix()->Clear();
        AITest::DrawBoard(*mEngine->GetMatrix(), c.mBoard);
        // The record names no kind, so the piece to be scored has to be the current one before
        // Score runs.
        ASSERT_TRUE(AITest::Spawn(*mEngine, c.mKind));
        MoveRecord record;
        record.mColumn = c.mColumn;
        record.mRow = c.mRow;
        record.mOrientation = c.mOrientation;
        AISimpleDecisionTreeMoveEvaluator& evaluator = *mSelector->GetEvaluator();
        // Score returns the B score and also writes both scores into the record. The features stay
        // in the evaluator and describe the placement scored last, so they are read after this
        // call.
        EXPECT_EQ(c.mScoreB, evaluator.Score(record));
        const MoveFeatures& f = evaluator.GetFeatures();
        EXPECT_EQ(c.mFeatures.mLines, f.mLines);
        EXPECT_EQ(c.mFeatures.mHoles, f.mHoles);
        EXPECT_EQ(c.mFeatures.mContacts, f.mContacts);
        EXPECT_EQ(c.mFeatures.mWalls, f.mWalls);
        EXPECT_EQ(c.mFeatures.mSpecial, f.mSpecial);
        EXPECT_EQ(c.mFeatures.mPenalty, f.mPenalty);
        EXPECT_EQ(c.mScoreA, record.mScoreA);
        EXPECT_EQ(c.mScoreB, record.mScoreB);
    }
}

// The arrays hold column and row in turn, so only the odd entries count. One is taken from the row
// sum before dividing by four: in the last case 10 + 10 + 9 + 9 = 38, less one is 37, and 37 / 4
// gives 9. The flat case is the one that tells truncation from flooring, which would give -1.
TEST_F(AIMoveSelectionTest, MeanRowRoundsTowardZero) {
    const int32_t flat[8] = {0, 0, 1, 0, 2, 0, 3, 0};
    const int32_t tall[8] = {0, 3, 0, 2, 0, 1, 0, 0};
    const int32_t high[8] = {0, 10, 1, 10, 0, 9, 1, 9};
    EXPECT_EQ(0, AISimpleDecisionTreeMoveEvaluator::GetMeanRow(flat)); // (0 - 1) / 4
    EXPECT_EQ(1, AISimpleDecisionTreeMoveEvaluator::GetMeanRow(tall)); // 5 / 4
    EXPECT_EQ(9, AISimpleDecisionTreeMoveEvaluator::GetMeanRow(high)); // 37 / 4
}

struct PreferenceCase {
    const char* mName;
    std::vector<std::string> mBoard;
    int32_t mKind;
    AITest::Cells mExpected;
};

TEST_F(AIMoveSelectionTest, TheHighestScoreGoesToTheObviouslyBetterPlacement) {
    const PreferenceCase cases[] = {
        {"I into the well",
         {"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."},
         kQuadrelI,
         AITest::SortedCells({{9, 0}, {9, 1}, {9, 2}, {9, 3}})},
        {"O into the gap", {"XXXX..XXXX", "XXXX..XXXX"}, kQuadrelO, AITest::SortedCells({{4, 0}, {5, 0}, {4, 1}, {5, 1}})},
        {"J closes the corner", {".XXXXXXXXX", "...XXXXXXX"}, kQuadrelJ,
         AITest::SortedCells({{0, 0}, {1, 0}, {2, 0}, {0, 1}})},
        {"O beside the block, not over the hole", {".X........"}, kQuadrelO,
         AITest::SortedCells({{2, 0}, {3, 0}, {2, 1}, {3, 1}})},
    };
    for (const PreferenceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        mEngine->GetMatrix()->Clear();
        Prepare(c.mBoard, c.mKind);
        // Compares sorted cells instead of column, row and orientation, because different
        // orientations can cover the same cells and either would be a correct answer.
        EXPECT_EQ(c.mExpected, Cells(BestByScoreA()));
    }
}

// ---- Choice slots ----

TEST_F(AIMoveSelectionTest, ChoicesNeverShareCellsAndAreShownLeftToRightThenBottomToTop) {
    const std::vector<std::vector<std::string>> boards = {
        {},
        {"X.......XX", "XX.X..XXXX", "XXXX.XXXXX"},
    };
    for (const auto& board : boards) {
        for (int32_t kind = 0; kind < kQuadrelKindCount; ++kind) {
            SCOPED_TRACE(kind);
            mEngine->GetMatrix()->Clear();
            Prepare(board, kind);
            mSelector->SelectChoices();
            const std::vector<const MoveRecord*> shown = Shown();
            ASSERT_FALSE(shown.empty());
            ASSERT_LE(shown.size(), 3u);
            for (size_t a = 0; a < shown.size(); ++a) {
                // Comparing pointers proves that the visible slots are packed at the front: the
                // n-th shown slot must be slot n, with no hidden one between.
                EXPECT_TRUE(shown[a] == mSelector->GetChoice(static_cast<int32_t>(a))) << "shown slots come first";
                if (a > 0) {
                    const MoveRecord& before = *shown[a - 1];
                    EXPECT_TRUE(before.mColumn < shown[a]->mColumn ||
                                (before.mColumn == shown[a]->mColumn && before.mRow <= shown[a]->mRow));
                }
                for (size_t b = a + 1; b < shown.size(); ++b) {
                    // Counts pairs of cells that share an edge; diagonal neighbours do not count.
                    // Cells (3, 0) and (4, 0) make one pair, which is allowed. Two O pieces
                    // standing side by side would make two pairs and fail.
                    int32_t touching = 0;
                    for (const auto& p : Cells(*shown[a])) {
                        for (const auto& q : Cells(*shown[b])) {
                            EXPECT_FALSE(p == q) << "two choices share a cell";
                            const int32_t dc = p.first - q.first;
                            const int32_t dr = p.second - q.second;
                            if ((dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1))) ++touching;
                        }
                    }
                    EXPECT_LE(touching, 1);
                }
            }
        }
    }
}

TEST_F(AIMoveSelectionTest, TheSecondLevelOffersPlacementsTheFirstDidNot) {
    Prepare({}, kQuadrelT);
    mSelector->SelectChoices();
    // Holds copies of the cells, since the second selection overwrites the slots they came from. A
    // size of three also shows that the first choices were all different.
    std::set<AITest::Cells> first;
    for (const MoveRecord* slot : Shown()) first.insert(Cells(*slot));
    ASSERT_EQ(3u, first.size());

    // The test does not call GenerateCandidates again: stepping the level is enough for the next
    // selection to offer other placements.
    mSelector->NextLevel();
    ASSERT_EQ(2, mSelector->GetLevel());
    mSelector->SelectChoices();
    const std::vector<const MoveRecord*> second = Shown();
    ASSERT_EQ(3u, second.size());
    for (const MoveRecord* slot : second) EXPECT_EQ(0u, first.count(Cells(*slot)));
}

TEST_F(AIMoveSelectionTest, LevelZeroLeavesTheSlotsAsTheyAre) {
    Prepare({}, kQuadrelT);
    mSelector->SelectChoices();
    std::vector<std::array<int32_t, 4>> before;
    for (int32_t i = 0; i < 3; ++i) {
        const MoveRecord* slot = mSelector->GetChoice(i);
        before.push_back({slot->mShown, slot->mColumn, slot->mRow, slot->mOrientation});
    }
    // The level is put to 0 first, so the negative request has a known value to leave alone.
    // Selecting at level 0 then returns without touching the slots, which differs from selecting
    // with an empty candidate list, where they are hidden.
    mSelector->ResetLevel();
    mSelector->GenerateCandidates(-1);
    EXPECT_EQ(0, mSelector->GetLevel()) << "a negative level leaves the level alone";
    mSelector->SelectChoices();
    for (int32_t i = 0; i < 3; ++i) {
        const MoveRecord* slot = mSelector->GetChoice(i);
        EXPECT_EQ(before[i], (std::array<int32_t, 4>{slot->mShown, slot->mColumn, slot->mRow, slot->mOrientation}));
    }
}

// The level runs 1, 1, 2, 3, 2, 0. Stepping back stops at 1, and ResetLevel is what brings it to
// 0.
TEST_F(AIMoveSelectionTest, LevelsStepForwardAndBackButNotBelowOne) {
    mSelector->GenerateCandidates(1);
    mSelector->PreviousLevel();
    EXPECT_EQ(1, mSelector->GetLevel());
    mSelector->NextLevel();
    mSelector->NextLevel();
    EXPECT_EQ(3, mSelector->GetLevel());
    mSelector->PreviousLevel();
    EXPECT_EQ(2, mSelector->GetLevel());
    mSelector->ResetLevel();
    EXPECT_EQ(0, mSelector->GetLevel());
}

TEST_F(AIMoveSelectionTest, PlacementsAboveTheFieldNeverFillASlot) {
    // The stack reaches row 22, so every placement lies wholly above row 21.
    mEngine->GetQuadrelManager()->SetSpawnRow(30);
    Prepare(std::vector<std::string>(23, "XXXXXXXXXX"), kQuadrelT);
    mSelector->SelectChoices();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(AIMoveSelectionTest, NoCurrentPieceLeavesEverySlotHidden) {
    Prepare({}, kQuadrelO);
    mSelector->SelectChoices();
    // Slots have to be visible at this point, or the later check that they are hidden would prove
    // nothing.
    ASSERT_FALSE(Shown().empty());
    mEngine->GetQuadrelManager()->ClearCurrent();
    mSelector->GenerateCandidates(1);
    EXPECT_EQ(0, mSelector->GetCandidateList().GetCount());
    mSelector->SelectChoices();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(0, mSelector->SelectChoicesForColumn(4));
}

TEST_F(AIMoveSelectionTest, TheSlotArrayIsSizedFromASaneCountAndNeverOverrun) {
    struct Case {
        int32_t mCountAtConstruction;
        int32_t mCapacity;
    };
    // The capacities agree with the count limited to 0 through 128, plus 50 spare slots: 3 gives
    // 53, -7 gives 50 and 1000000 gives 178.
    for (const Case& c : {Case{3, 53}, Case{-7, 50}, Case{1000000, 178}}) {
        SetChoiceQuantity(c.mCountAtConstruction);
        Build(10);
        EXPECT_EQ(c.mCapacity, mSelector->GetChoiceCapacity());
        EXPECT_GE(mSelector->GetChoiceCount(), 0);
        EXPECT_LE(mSelector->GetChoiceCount(), mSelector->GetChoiceCapacity());
    }

    // A count raised far past the array after construction, on a board wide enough to offer far
    // more separate placements than there are slots.
    SetChoiceQuantity(3);
    // If O pieces may touch along at most one pair of cells, each needs a free column beside it,
    // and 200 columns hold 67 of them. That is more than 53, so the array is the limit here and
    // not the board.
    Build(200, 30);
    ASSERT_EQ(53, mSelector->GetChoiceCapacity());
    Prepare({}, kQuadrelO);
    ASSERT_GT(mSelector->GetCandidateList().GetCount(), 150);
    // The count is read again at selection time while the capacity stays as built, so the
    // selection has to stop at 53 by itself. Index 53 is the first one past the end.
    SetChoiceQuantity(1000);
    mSelector->SelectChoices();
    EXPECT_EQ(53, mSelector->GetChoiceCount());
    EXPECT_EQ(53u, Shown().size());
    EXPECT_EQ(nullptr, mSelector->GetChoice(53));
    EXPECT_EQ(nullptr, mSelector->GetChoice(-1));

    SetChoiceQuantity(-5);
    mSelector->SelectChoices();
    EXPECT_EQ(0, mSelector->GetChoiceCount());
}

// ---- The choice for a touched column ----

TEST_F(AIMoveSelectionTest, AnOTouchedWhereNoReferenceCellReachesGetsNoChoice) {
    Prepare({}, kQuadrelO);
    EXPECT_EQ(0, mSelector->SelectChoicesForColumn(9)) << "the O's reference cell is its left column";
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(1, mSelector->SelectChoicesForColumn(4));
    const MoveRecord* slot = mSelector->GetChoice(0);
    EXPECT_TRUE(slot->mShown);
    EXPECT_EQ(4, slot->mColumn);
}

TEST_F(AIMoveSelectionTest, EveryTouchedColumnOfAnOpenBoardGetsAPlacementThatCoversIt) {
    for (int32_t kind : {kQuadrelT, kQuadrelL, kQuadrelS}) {
        SCOPED_TRACE(kind);
        mEngine->GetMatrix()->Clear();
        Prepare({"XX.....XXX"}, kind);
        // The loop includes the edge columns 0 and 9, where a piece can cover the column only in
        // some positions. The calls after it check the first column outside the board on each
        // side.
        for (int32_t column = 0; column < 10; ++column) {
            SCOPED_TRACE(column);
            ASSERT_EQ(1, mSelector->SelectChoicesForColumn(column));
            const MoveRecord* slot = mSelector->GetChoice(0);
            ASSERT_TRUE(slot->mShown);
            EXPECT_FALSE(mSelector->GetChoice(1)->mShown);
            bool covers = false;
            for (const auto& cell : Cells(*slot)) covers = covers || cell.first == column;
            EXPECT_TRUE(covers);
        }
        EXPECT_EQ(0, mSelector->SelectChoicesForColumn(10));
        EXPECT_EQ(0, mSelector->SelectChoicesForColumn(-1));
    }
}

// ---- Following the falling piece ----

TEST_F(AIMoveSelectionTest, AChoiceTheFallingPieceCanNoLongerReachIsAnnounced) {
    ASSERT_TRUE(EngineMessaging::CreateServer());
    TestSupport::RecordingHandler recorder;
    std::vector<OneInputControlGhost> announced;
    // The recorder receives every message, so the id is tested before the data is cast. The ghost
    // is copied, which keeps its values as they were when announced.
    recorder.SetAction([&announced](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id == kMsgOneTouchChoiceAnnounced) announced.push_back(*static_cast<OneInputControlGhost*>(data));
    });
    EngineMessaging::GetServer()->AddHandler(&recorder, Zazi::Messaging::Server::kAllMessagesId);

    Prepare({}, kQuadrelT);
    mSelector->SelectChoices();
    ASSERT_EQ(3u, Shown().size());
    const int32_t pathBefore = mSelector->GetChoice(1)->GetPathLength();

    // One row of fall shortens every path by a step and leaves every choice reachable.
    ASSERT_TRUE(mEngine->GetQuadrelManager()->CurrentMove(kDirectionDown, 1));
    mSelector->RefreshChoices();
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(pathBefore - 1, mSelector->GetChoice(1)->GetPathLength());
    EXPECT_TRUE(mSelector->GetChoice(1)->mReachable);

    // A cell of choice 1 gets filled: that choice alone is announced, flagged unreachable.
    const MoveRecord& blocked = *mSelector->GetChoice(1);
    const AITest::Cells cells = Cells(blocked);
    // Choices share no cells, so filling one cell of choice 1 leaves the landing places of choices
    // 0 and 2 free.
    mEngine->GetMatrix()->CreateAt(0, cells[0].first, cells[0].second);
    mSelector->RefreshChoices();
    ASSERT_EQ(1u, announced.size());
    EXPECT_EQ(1, announced[0].mChoiceIndex);
    EXPECT_EQ(1, announced[0].mIndex);
    EXPECT_EQ(blocked.mColumn, announced[0].mColumn);
    EXPECT_EQ(blocked.mRow, announced[0].mRow);
    EXPECT_EQ(blocked.mOrientation, announced[0].mOrientation);
    EXPECT_FALSE(mSelector->GetChoice(1)->mReachable);
    EXPECT_TRUE(mSelector->GetChoice(0)->mReachable);
    EXPECT_TRUE(mSelector->GetChoice(2)->mReachable);
    // The recorder is a local object and the server lives on until TearDown, so it must be
    // unregistered before it goes out of scope.
    EngineMessaging::GetServer()->RemoveHandler(&recorder, Zazi::Messaging::Server::kAllMessagesId);
}

// ---- The lucky-run kind ----

TEST_F(AIMoveSelectionTest, TheLuckyKindFitsTheBoardAndThePieceIsRespawned) {
    Prepare({"XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX.", "XXXXXXXXX."}, kQuadrelT);
    QuadrelManager* manager = mEngine->GetQuadrelManager();
    EXPECT_EQ(kQuadrelI, mSelector->ChooseLuckyKind(0));
    EXPECT_EQ(kQuadrelI, mSelector->GetLastLuckyKind());
    EXPECT_EQ(kQuadrelT, manager->GetCurrentKind());
    const CellPosition spawn = manager->GetSpawnPosition(kQuadrelT);
    EXPECT_EQ(spawn.mColumn, manager->GetCurrent()->GetCellColumn(0));
    EXPECT_EQ(spawn.mRow - 1, manager->GetCurrent()->GetCellRow(0));
    EXPECT_EQ(0, manager->GetCurrent()->GetOrientation());

    ASSERT_TRUE(AITest::Spawn(*mEngine, kQuadrelI));
    EXPECT_NE(kQuadrelI, mSelector->ChooseLuckyKind(1)) << "the current kind is left out";
    EXPECT_EQ(kQuadrelI, manager->GetCurrentKind());
}

TEST_F(AIMoveSelectionTest, TheSimpleEvaluatorDescribesItsSharesAndExplainsNothing) {
    const kelvstl::string16 text = mSelector->GetEvaluator()->GetDescription();
    EXPECT_EQ(std::u16string(u"LowStack: 00%\nRivori:       00%\nTSpin:        00%\nZTStack:   00%\n"),
              std::u16string(text.c_str()));
    Prepare({}, kQuadrelZ);
    mSelector->SelectChoices();
    // Neither call has a result to check; the test requires that they return, for a real slot and
    // for an index far beyond the array.
    mSelector->ExplainChoice(0);
    mSelector->ExplainChoice(100000);
    // Three different values, so that a mix-up between column, row and orientation would show.
    mSelector->SetFirstChoice(7, 3, 2);
    EXPECT_EQ(7, mSelector->GetChoice(0)->mColumn);
    EXPECT_EQ(3, mSelector->GetChoice(0)->mRow);
    EXPECT_EQ(2, mSelector->GetChoice(0)->mOrientation);
}

} // namespace
