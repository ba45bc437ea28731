#include "data/savegame/SGEntry.h"
#include "game/core/EngineGameState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelHold.h"
#include "game/core/RivoriRand.h"
#include "profile/player/SaveFileUpdaterV1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::SGSystem::SGFieldGroup;

// A save tree with the shipped layout declared, as the application has it before a game is saved.
class GameStateDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zazi::RivoriApp::SaveFileUpdaterV1 layout;
        ASSERT_EQ(layout.Update(&mRoot), 1);
        SGFieldGroup* saved = mRoot.FindGroup(u"SavedGames");
        ASSERT_NE(saved, nullptr);
        mEngine = saved->FindGroup(u"Marathon")->FindGroup(u"Engine");
        ASSERT_NE(mEngine, nullptr);
        // The shipped layout may not declare the last field yet; the document writes it when it is there.
        if (mEngine->FindField(u"IsAIPlaying") == nullptr) mEngine->AddField(u"IsAIPlaying", Zazi::SGSystem::SGEntryType::Bool);
    }

    static EngineGameState LockStateValues() {
        EngineGameState state;
        state.mCurrentGameState = 2;
        state.mGameStateAfterUnserialize = -1;
        state.mFallTimerMs = 417;
        state.mIsSoftDropping = true;
        state.mDeepestRowReached = 13;
        state.mHasEnterLockState = true;
        state.mLockMoveRemaining = 9;
        state.mMsSinceLastMove = 280;
        state.mGravitationTimer = 55;
        state.mTimeRemaining = 91000;
        state.mIntroStateToDisplay = 3;
        state.mIsAIPlaying = true;
        return state;
    }

    SGFieldGroup mRoot{u"Root", nullptr};
    SGFieldGroup* mEngine = nullptr;
};

// Notes every visit of the falling states so their place in the order can be checked.
struct FallingStateProbe {
    static void Visit(void* context, SGFieldGroup* group, bool write) {
        auto* probe = static_cast<FallingStateProbe*>(context);
        probe->mGroups.push_back(group);
        probe->mWrites.push_back(write);
        // The engine's state field is written before the falling states and read before them too.
        SGFieldGroup* engine = group->GetParent();
        probe->mStateSeen = engine->FindField(u"CurrentGameState")->GetInt();
    }
    std::vector<SGFieldGroup*> mGroups;
    std::vector<bool> mWrites;
    int32_t mStateSeen = -99;
};

TEST_F(GameStateDocumentTest, LockStateSurvivesWriteAndReadBack) {
    EngineGameState saved = LockStateValues();
    RivoriRand rand(0x1234567u);
    rand.Next();
    QuadrelHold holdSaved[2];
    QuadrelDescription piece;
    piece.mKind = 2;
    QuadrelDescription out;
    holdSaved[0].Swap(out, piece);
    ASSERT_FALSE(holdSaved[0].CanHold());
    holdSaved[1].SetHeldKind(5);
    FallingStateProbe probe;

    EngineGameStateParts parts;
    parts.mRand = &rand;
    parts.mHold[0] = &holdSaved[0];
    parts.mHold[1] = &holdSaved[1];
    parts.mFallingStates = &FallingStateProbe::Visit;
    parts.mFallingStatesContext = &probe;
    EXPECT_EQ(saved.Serialize(mEngine, parts), 1);
    EXPECT_TRUE(mEngine->IsValid());
    // Both names exist side by side: the timer field and the falling states' sub-group.
    EXPECT_EQ(mEngine->FindField(u"FallingState")->GetInt(), 417);
    EXPECT_EQ(mEngine->FindField(u"GameStateAfterUnserialize")->GetInt(), 2);

    EngineGameState loaded;
    RivoriRand randLoaded(1);
    QuadrelHold holdLoaded[2];
    EngineGameStateParts loadParts = parts;
    loadParts.mRand = &randLoaded;
    loadParts.mHold[0] = &holdLoaded[0];
    loadParts.mHold[1] = &holdLoaded[1];
    ASSERT_TRUE(loaded.Unserialize(mEngine, loadParts));

    EXPECT_EQ(loaded.mCurrentGameState, 2);
    EXPECT_EQ(loaded.mGameStateAfterUnserialize, 2);
    EXPECT_EQ(loaded.mFallTimerMs, 417);
    EXPECT_TRUE(loaded.mIsSoftDropping);
    EXPECT_EQ(loaded.mDeepestRowReached, 13);
    EXPECT_TRUE(loaded.mHasEnterLockState);
    EXPECT_EQ(loaded.mLockMoveRemaining, 9);
    EXPECT_EQ(loaded.mMsSinceLastMove, 280);
    EXPECT_EQ(loaded.mGravitationTimer, 55);
    EXPECT_EQ(loaded.mTimeRemaining, 91000);
    EXPECT_EQ(loaded.mIntroStateToDisplay, 3);
    EXPECT_TRUE(loaded.mIsAIPlaying);
    EXPECT_EQ(randLoaded.GetSeed(), rand.GetSeed());

    // Slot 1 has a place of its own and never replaces slot 0.
    EXPECT_EQ(holdLoaded[0].GetHeldKind(), 2);
    EXPECT_FALSE(holdLoaded[0].CanHold());
    EXPECT_EQ(holdLoaded[1].GetHeldKind(), 5);
    EXPECT_TRUE(holdLoaded[1].CanHold());

    SGFieldGroup* falling = mEngine->FindGroup(u"FallingState");
    EXPECT_EQ(probe.mGroups, (std::vector<SGFieldGroup*>{falling, falling}));
    EXPECT_EQ(probe.mWrites, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe.mStateSeen, 2);
}

TEST_F(GameStateDocumentTest, DocumentWithoutWrittenMarkLeavesEverythingAlone) {
    // Values present but never marked as a finished save, e.g. a save cut short.
    mEngine->FindField(u"CurrentGameState")->SetInt(6);
    mEngine->FindField(u"MsSinceLastMove")->SetInt(300);
    mEngine->FindGroup(u"RivoriRand")->FindField(u"Seed")->SetInt(99);
    mEngine->FindGroup(u"RivoriRand")->SetValid(true);

    EngineGameState state = LockStateValues();
    RivoriRand rand(42);
    FallingStateProbe probe;
    EngineGameStateParts parts;
    parts.mRand = &rand;
    parts.mFallingStates = &FallingStateProbe::Visit;
    parts.mFallingStatesContext = &probe;

    EXPECT_FALSE(state.Unserialize(mEngine, parts));
    EXPECT_FALSE(state.Unserialize(nullptr, parts));
    EXPECT_EQ(state.mCurrentGameState, 2);
    EXPECT_EQ(state.mMsSinceLastMove, 280);
    EXPECT_EQ(state.mGameStateAfterUnserialize, -1);
    EXPECT_EQ(rand.GetSeed(), 42u);
    EXPECT_TRUE(probe.mGroups.empty());
}

TEST_F(GameStateDocumentTest, SecondIdenticalSaveReportsNoChangeAndReadyResumesAsReady) {
    EngineGameState ready;
    ready.mCurrentGameState = 10;
    EngineGameStateParts none;
    EXPECT_EQ(ready.Serialize(mEngine, none), 1);
    EXPECT_EQ(ready.Serialize(mEngine, none), 0);
    ready.mIsAIPlaying = true;
    EXPECT_EQ(ready.Serialize(mEngine, none), 1);

    EngineGameState loaded;
    ASSERT_TRUE(loaded.Unserialize(mEngine, none));
    EXPECT_EQ(loaded.mGameStateAfterUnserialize, 10);
}

TEST_F(GameStateDocumentTest, MissingEntriesAreSkippedNotInvented) {
    SGFieldGroup bare(u"Engine", nullptr);
    EngineGameState state = LockStateValues();
    RivoriRand rand(7);
    QuadrelHold hold;
    EngineGameStateParts parts;
    parts.mRand = &rand;
    parts.mHold[0] = &hold;
    EXPECT_EQ(state.Serialize(&bare, parts), 0);
    EXPECT_TRUE(bare.IsValid());
    EXPECT_EQ(bare.GetEntryCount(), 0u);

    EngineGameState loaded;
    EXPECT_TRUE(loaded.Unserialize(&bare, parts));
    EXPECT_EQ(loaded.mCurrentGameState, -1);
    EXPECT_EQ(rand.GetSeed(), 7u);
}

} // namespace

namespace {

// A saved game with a board and a falling T whose reference cell (column, row) was written into
// the save; the T in orientation 0 has cells (c, r), (c - 1, r - 1), (c, r - 1), (c + 1, r - 1).
class SavedPiecePositionTest : public GameStateDocumentTest {
protected:
    void SetUp() override {
        GameStateDocumentTest::SetUp();
        Zazi::RivoriCore::GroupMatrix matrix(10, 40, 10);
        matrix.CreateAt(Zazi::RivoriCore::Mino::kKindNormal, 0, 0);
        QuadrelManager pieces(&matrix, 0);
        pieces.SetSpawnRow(21);
        pieces.SetCurrent(QuadrelDescription::Plain(kQuadrelT));
        ASSERT_TRUE(pieces.SpawnCurrent());
        RivoriRand rand(77);
        EngineGameState state = LockStateValues();
        EngineGameStateParts parts;
        parts.mMatrix = &matrix;
        parts.mQuadrelManager = &pieces;
        parts.mRand = &rand;
        state.Serialize(mEngine, parts);
        ASSERT_TRUE(mEngine->FindGroup(u"QuadrelMan")->FindGroup(u"CurrentQuadrel")->IsValid());
    }

    void SetPosition(int32_t column, int32_t row) {
        SGFieldGroup* piece = mEngine->FindGroup(u"QuadrelMan")->FindGroup(u"CurrentQuadrel");
        piece->FindField(u"QuadrelCol")->SetInt(column);
        piece->FindField(u"QuadrelRow")->SetInt(row);
    }
};

TEST_F(SavedPiecePositionTest, APieceOffTheBoardRefusesTheWholeGame) {
    struct Case {
        int32_t mColumn;
        int32_t mRow;
        bool mTaken;
    };
    const Case cases[] = {
        {4, 20, true},         // where it was saved
        {1, 1, true},          // every cell at the lower left corner
        {8, 39, true},         // every cell at the upper right corner
        {-1, -1, true},        // the mark of a piece not on the board: taken, nothing placed
        {0, 10, false},        // the left arm in column -1
        {9, 10, false},        // the right arm in column 10
        {4, 0, false},         // the arms in row -1
        {4, 40, false},        // the nub in row 40
        {4, INT32_MAX, false}, // far above: must not wrap onto the board
        {INT32_MIN, 10, false},
        {INT32_MAX, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.mColumn << ", " << c.mRow << ")");
        SetPosition(c.mColumn, c.mRow);
        Zazi::RivoriCore::GroupMatrix matrix(10, 40, 10);
        QuadrelManager pieces(&matrix, 0);
        RivoriRand rand(1);
        EngineGameState loaded;
        EngineGameStateParts parts;
        parts.mMatrix = &matrix;
        parts.mQuadrelManager = &pieces;
        parts.mRand = &rand;
        EXPECT_EQ(loaded.Unserialize(mEngine, parts), c.mTaken);
        // Refused means nothing at all was taken: not the board, not the piece, not the fields.
        EXPECT_EQ(matrix.GetMino(0, 0) != nullptr, c.mTaken);
        EXPECT_EQ(pieces.GetCurrentKind(), c.mTaken ? kQuadrelT : kQuadrelNone);
        EXPECT_EQ(rand.GetSeed(), c.mTaken ? 77u : 1u);
        EXPECT_EQ(loaded.mTimeRemaining, c.mTaken ? 91000 : 0);
        const Quadrel* piece = pieces.GetQuadrel(kQuadrelT);
        const bool placed = c.mTaken && c.mColumn != -1;
        ASSERT_EQ(piece->IsPlaced(), placed);
        if (placed) {
            EXPECT_EQ(piece->GetCellColumn(0), c.mColumn);
            EXPECT_EQ(piece->GetCellRow(0), c.mRow);
            EXPECT_EQ(piece->GetCellColumn(1), c.mColumn - 1);
            EXPECT_EQ(piece->GetCellRow(1), c.mRow - 1);
        }
    }
}

} // namespace
