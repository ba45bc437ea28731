// The first game's directed mode on a one-touch engine with the shipped tutorial data: which cells
// stay open to taps, the prepared board laid in, the clock and the piece held until the player
// picks, the moves a directed one-touch piece refuses, and the end of the mode giving the game
// its clock and its falling pieces back.
#include "game/core/CustomRules.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/GroupMatrix.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "support/BuiltEngineFixture.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;


TEST(DirectedModeCellsTest, OnlyTheGivenColumnsAndRowsStayOpen) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(EngineMessaging::CreateServer());
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(0);
    Zazi::VududaDezor::FervoEngineBuilder builder;
    std::unique_ptr<Zazi::VududaDezor::FervoEngine> engine(builder.Build(&session));
    struct Case {
        const char* name;
        int32_t columns[3];
        int32_t rows[4];
        std::set<int32_t> openColumns;
        std::set<int32_t> openRows;
    };
    const Case cases[] = {
        {"every place empty: all closed", {-1, -1, -1}, {-1, -1, -1, -1}, {}, {}},
        {"one column, four rows", {3, -1, -1}, {3, 4, 5, 6}, {3}, {3, 4, 5, 6}},
        {"three columns, two rows", {5, 6, 7}, {3, 4, -1, -1}, {5, 6, 7}, {3, 4}},
        {"the edges", {0, 9, -1}, {0, 19, -1, -1}, {0, 9}, {0, 19}},
        {"a number twice and one off the board", {2, 2, 12}, {7, 7, -3, 25}, {2}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->AllowOnlyColumns(c.columns[0], c.columns[1], c.columns[2]);
        engine->AllowOnlyRows(c.rows[0], c.rows[1], c.rows[2], c.rows[3]);
        for (int32_t column = 0; column < RivoriCore::kBlockColumns; ++column)
            EXPECT_EQ(engine->IsColumnBlocked(column), c.openColumns.count(column) == 0) << "column " << column;
        for (int32_t row = 0; row < RivoriCore::kBlockRows; ++row)
            EXPECT_EQ(engine->IsRowBlocked(row), c.openRows.count(row) == 0) << "row " << row;
        engine->OpenAllColumnsAndRows();
        for (int32_t column = 0; column < RivoriCore::kBlockColumns; ++column) EXPECT_FALSE(engine->IsColumnBlocked(column));
        for (int32_t row = 0; row < RivoriCore::kBlockRows; ++row) EXPECT_FALSE(engine->IsRowBlocked(row));
    }
    engine.reset();
    EngineMessaging::DestroyServer();
}

// A one-touch game whose start is directed as the tutorial directs it: its announcement lays the
// prepared board in, and pieces no longer fall by themselves.
class DirectedModeTest : public TestSupport::BuiltEngineFixture {
protected:
    static constexpr int32_t kGameMs = 30000;

    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->Load(u"Coefficients/Tutorial.json"));
        mSavedQuantity = OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride();
        mSession.SetUsingOneInput(true);
        auto* rules = new CustomRules();
        rules->mGameTimeMs = kGameMs;
        mSession.SetCustomRules(rules);
        Build();
        mLog.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            ++mSent[id];
            if (id == kMsgGameStartBegins && mDirectAtStart) {
                mEngine->DisableFallWhileChoosing();
                mEngine->StartDirectedMode();
            }
            if (id == kMsgOneTouchInputGate && data) mGates.push_back(*static_cast<const uint8_t*>(data));
            if (id == kMsgStateGenerateEntered) {
                mOffered.clear();
                // As the tutorial's step for each piece: the designer's ghost count.
                OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
            }
            if (id == kMsgOneTouchChoiceOffered && data) mOffered.push_back(*static_cast<const OneInputControlGhost*>(data));
        });
        for (uint32_t id : {static_cast<uint32_t>(kMsgGameStartBegins), static_cast<uint32_t>(kMsgOneTouchInputGate),
                            static_cast<uint32_t>(kMsgStateGenerateEntered), static_cast<uint32_t>(kMsgOneTouchChoiceOffered),
                            static_cast<uint32_t>(kMsgRowsCleared), static_cast<uint32_t>(kMsgTutorialTakeTime),
                            static_cast<uint32_t>(kMsgTutorialScriptedIntro)})
            EngineMessaging::GetServer()->AddHandler(&mLog, id, false, 1000);
    }

    void TearDown() override {
        if (Zazi::Messaging::Server* server = EngineMessaging::GetServer()) server->RemoveHandlerFromAll(&mLog);
        OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(mSavedQuantity);
        TestSupport::BuiltEngineFixture::TearDown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mNow += 16;
            mEngine->Update(mNow, 16);
        }
    }

    // Starts the game and runs it until a piece falls with its placements offered.
    bool StartUntilPieceFalls() {
        uint32_t seed = 7;
        mEngine->HandleAction(kMsgActionStartGame, &seed);
        mEngine->HandleAction(kMsgActionResumePlay, nullptr);
        for (int i = 0; i < 3000; ++i) {
            // Swipe play offers no placements.
            const bool offered = !mOffered.empty() || !mSession.IsUsingOneInput();
            if (mEngine->GetState() == stateFalling && mEngine->GetQuadrelManager()->GetCurrent() && offered) return true;
            Frames(1);
        }
        return false;
    }

    int32_t PieceRow() const { return mEngine->GetQuadrelManager()->CurrentGetExtent(kDirectionDown); }
    int32_t MinosOnBoard() const {
        int32_t count = 0;
        const GroupMatrix* matrix = mEngine->GetMatrix();
        for (int32_t column = 0; column < matrix->GetWidth(); ++column)
            for (int32_t row = 0; row < matrix->GetHeight(); ++row) count += matrix->GetMino(column, row) ? 1 : 0;
        return count;
    }

    bool mDirectAtStart = true;
    int64_t mNow = 0;
    int32_t mSavedQuantity = -1;
    TestSupport::RecordingHandler mLog{'d'};
    std::map<uint32_t, int> mSent;
    std::vector<uint8_t> mGates;
    std::vector<OneInputControlGhost> mOffered;
};

TEST_F(DirectedModeTest, TheDirectedStartHoldsTheClockAndThePieceUntilThePlayerPicks) {
    ASSERT_TRUE(StartUntilPieceFalls());
    EXPECT_TRUE(mEngine->IsDirectedMode());
    EXPECT_EQ(mGates, std::vector<uint8_t>{0}) << "the ghost choices are told that taps are directed";
    EXPECT_GT(MinosOnBoard(), 0) << "the prepared board is laid in";
    EXPECT_EQ(mEngine->mPiecesGenerated, 1);
    ASSERT_NE(mEngine->GetFrenzy(), nullptr);
    EXPECT_TRUE(mEngine->GetFrenzy()->IsMeterEnabled()) << "the prepared board is no resumed game: line clears fill the meter";
    // The clock is started by the board's settling, but does not count.
    mEngine->HandleAction(kMsgActionStartTimer, nullptr);
    const int32_t row = PieceRow();
    const int32_t remaining = mEngine->GetTimer()->GetRemaining();
    EXPECT_EQ(remaining, kGameMs);
    Frames(600);
    EXPECT_EQ(mEngine->GetState(), stateFalling) << "ten seconds on, the piece still waits";
    EXPECT_EQ(PieceRow(), row);
    EXPECT_EQ(mEngine->GetTimer()->GetRemaining(), remaining);
    EXPECT_EQ(mEngine->mPiecesGenerated, 1);

    // The first piece's second placement, which the tutorial shows, clears a row of the board.
    const OneInputControlGhost* second = nullptr;
    for (const OneInputControlGhost& ghost : mOffered)
        if (ghost.mIndex == 1) second = &ghost;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mColumn, 3) << "the column the tutorial opens for the first piece";
    int32_t choice = second->mChoiceIndex;
    mEngine->HandleAction(kMsgActionOneTouchChoose, &choice);
    for (int i = 0; i < 600 && mSent[kMsgRowsCleared] == 0; ++i) Frames(1);
    EXPECT_EQ(mSent[kMsgRowsCleared], 1) << "the pick places the piece, and its row goes";
    EXPECT_EQ(mEngine->GetTimer()->GetRemaining(), remaining) << "the clock still stands";
}

TEST_F(DirectedModeTest, EndingTheModeGivesTheClockItsWholeTimeAndLetsPiecesFall) {
    struct Case {
        const char* name;
        bool directed;
    };
    for (const Case& c : {Case{"after directed mode", true}, Case{"an undirected game", false}}) {
        SCOPED_TRACE(c.name);
        mDirectAtStart = c.directed;
        Build();
        mSent.clear();
        mGates.clear();
        ASSERT_TRUE(StartUntilPieceFalls());
        if (c.directed) {
            Frames(100);
            mEngine->EndDirectedMode();
            EXPECT_FALSE(mEngine->IsDirectedMode());
            EXPECT_EQ(mGates, (std::vector<uint8_t>{0, 1})) << "taps are no longer directed";
            EXPECT_EQ(mSent[kMsgTutorialTakeTime], 1);
            EXPECT_EQ(mSent[kMsgTutorialScriptedIntro], 1) << "the game-play state shows the clock's introduction";
            EXPECT_EQ(mEngine->GetTimer()->GetRemaining(), kGameMs);
        } else {
            EXPECT_FALSE(mEngine->IsDirectedMode());
            EXPECT_TRUE(mGates.empty());
        }
        // The remaining-time prompt's close starts the clock.
        mEngine->HandleAction(kMsgActionStartTimer, nullptr);
        const int32_t row = PieceRow();
        const int32_t remaining = mEngine->GetTimer()->GetRemaining();
        Frames(120);
        EXPECT_LT(PieceRow(), row) << "the piece drops on its own";
        EXPECT_LT(mEngine->GetTimer()->GetRemaining(), remaining) << "the clock counts down";
    }
}

// While the first game directs a one-touch piece to its placement, the actions that would move
// it off the placements on offer, or offer others, are refused where actions are accepted,
// whichever key, gesture or view sends them; a swipe game's directed piece takes them (they are
// what it teaches), and so does every piece once its cells are all open again or the game is
// not directed.
TEST_F(DirectedModeTest, OnlyADirectedOneTouchPieceRefusesTheMovesThatLeaveItsPlacements) {
    struct Case {
        const char* name;
        bool oneTouch;
        bool directed;
        bool confined;
        bool refused;
    };
    const Case cases[] = {
        {"one-touch, a directed piece", true, true, true, true},
        {"one-touch, directed, every cell open again (past the directed pieces)", true, true, false, false},
        {"one-touch, not directed", true, false, false, false},
        {"swipe, a directed piece", false, true, true, false},
    };
    struct Move {
        uint32_t id;
        int32_t value;
    };
    const Move moves[] = {{kMsgActionShift, kDirectionLeft}, {kMsgActionRotate, 0},
                          {kMsgActionHardDrop, 0},           {kMsgActionSoftDrop, 0},
                          {kMsgActionHold, -1},              {kMsgActionOneTouchRecycle, 0},
                          {kMsgActionOneTouchColumn, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSession.SetUsingOneInput(c.oneTouch);
        mDirectAtStart = c.directed;
        Build();
        mOffered.clear();
        ASSERT_TRUE(StartUntilPieceFalls());
        if (c.confined) {
            // As the tutorial confines the first piece: one column, four rows.
            mEngine->AllowOnlyColumns(3, -1, -1);
            mEngine->AllowOnlyRows(3, 4, 5, 6);
        } else {
            mEngine->OpenAllColumnsAndRows();
        }
        for (const Move& move : moves) EXPECT_EQ(mEngine->IsActionAllowed(move.id), !c.refused) << "action " << move.id;
        EXPECT_TRUE(mEngine->IsActionAllowed(kMsgActionOneTouchChoose)) << "a placement on offer is always taken";
        // What the game-play state does with an action: it is handled once it is allowed.
        QuadrelManager* pieces = mEngine->GetQuadrelManager();
        const int32_t left = pieces->CurrentGetExtent(kDirectionLeft);
        int32_t right = kDirectionRight;
        if (mEngine->IsActionAllowed(kMsgActionShift)) mEngine->HandleAction(kMsgActionShift, &right);
        EXPECT_EQ(pieces->CurrentGetExtent(kDirectionLeft), c.refused ? left : left + 1);
    }
}

} // namespace
