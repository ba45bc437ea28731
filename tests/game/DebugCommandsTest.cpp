// Developer commands on a built engine: each command code arrives as message 1184 on the game
// server and acts on the piece, the clock, the board, the frenzy, the holds or the score.
#include "game/fervo/FervoDebugManager.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoFrenzy.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/Mino.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zazi::RivoriCore;
using namespace Zazi::VududaDezor;
using Zazi::GameFoundation::GameMessaging::GetServer;
using TestSupport::RecordingHandler;

namespace {

// Keeps the event values in order, so a test can check both how many came and which.
class CountingObserver : public Zazi::RivoriBaseApp::IObserver {
public:
    void OnNotify(int32_t event) override { mEvents.push_back(event); }
    std::vector<int32_t> mEvents;
};

class DebugCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        // False is accepted as long as a server exists afterwards; TearDown then leaves that
        // server alone, because the fixture did not create it.
        mOwnsGameServer = Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        ASSERT_NE(GetServer(), nullptr);
        mSession.SetGameMode(0);
    }

    void TearDown() override {
        // The engine goes first: its debug manager is registered with the game server and takes
        // itself off on destruction, so the server must still be there.
        mEngine.reset();
        EngineMessaging::DestroyServer();
        if (mOwnsGameServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // Built engine, waiting to generate the first piece, its frenzy meter running.
    FervoEngine& Build() {
        FervoEngineBuilder builder;
        // When a test builds again, the new engine is made before reset destroys the old one.
        // References taken from the earlier engine are dead after this line.
        mEngine.reset(builder.Build(&mSession));
        mEngine->GetQuadrelManager()->SetSpawnRow(mEngine->GetRules()->mSpawnRow);
        mEngine->GetFrenzy()->EnableMeter();
        // The respawn commands work only in Generate or Falling, so the state is set by hand
        // instead of running the engine up to it.
        mEngine->mState = stateGenerate;
        return *mEngine;
    }

    // As the developer views send it.
    void Command(int32_t code) { GetServer()->MessageSend(kGameMsgDeveloperCommand, MakePayloadWord(code)); }

    const QuadrelDescription& Current() const { return mEngine->GetQuadrelManager()->GetCurrentDescription(); }
    RivoriTimer& Timer() const { return *mEngine->GetTimer(); }
    FervoFrenzy& Frenzy() const { return *mEngine->GetFrenzy(); }
    // The cast is unchecked and relies on the builder having given the engine a FervoScore.
    FervoScore& Score() const { return *static_cast<FervoScore*>(mEngine->GetScore()); }

    void SetRemaining(int32_t ms) {
        // AddTime is relative, so the difference is passed: going from 120000 to 45000 adds
        // -75000. A failed assertion below leaves only this helper; the calling test carries on.
        Timer().AddTime(ms - Timer().GetRemaining(), false, false);
        ASSERT_EQ(ms, Timer().GetRemaining());
    }

    TestSupport::GameDataScope mData;
    // The engine is built with a pointer to this session, so the session is declared before it and
    // outlives it.
    FervoGameSession mSession;
    std::unique_ptr<FervoEngine> mEngine;
    bool mOwnsGameServer = false;
};

TEST_F(DebugCommandsTest, AnswersEveryDeveloperCommandAndNothingElse) {
    Build();
    FervoDebugManager& manager = *mEngine->GetDebugManager();
    EXPECT_TRUE(GetServer()->IsHandlerRegistered(&manager, kGameMsgDeveloperCommand));
    const int32_t remaining = Timer().GetRemaining();
    const int32_t points = Score().GetPoints();
    // Unknown codes are still answered with true but change nothing. 99 and 142 lie just outside
    // the codes used in these tests, 100 to 141, and -131 is a score command with its sign
    // flipped.
    for (int32_t unknown : {0, 99, 142, 1000, -131}) {
        EXPECT_TRUE(manager.HandleMessage(kGameMsgDeveloperCommand, MakePayloadWord(unknown))) << unknown;
    }
    EXPECT_EQ(remaining, Timer().GetRemaining());
    EXPECT_EQ(points, Score().GetPoints());
    // -1 means there is no current piece: Build stops before the first one is generated.
    EXPECT_EQ(-1, Current().mKind);
    // The same payload under the developer id would bring a Z piece. Under another id the manager
    // has to return false, leaving the message to others.
    EXPECT_FALSE(manager.HandleMessage(kMsgActionHold, MakePayloadWord(100)));
    EXPECT_EQ(-1, Current().mKind) << "another id carries no command";

    // A manager registers in its constructor and unregisters in its destructor, so the server
    // keeps no pointer to a deleted handler.
    FervoDebugManager* extra = new FervoDebugManager(mEngine.get());
    EXPECT_TRUE(GetServer()->IsHandlerRegistered(extra, kGameMsgDeveloperCommand));
    delete extra;
    EXPECT_FALSE(GetServer()->IsHandlerRegistered(extra, kGameMsgDeveloperCommand));
}

TEST_F(DebugCommandsTest, RespawnCommandsGiveTheirPieceKinds) {
    Build();
    // The index is the code minus 100, so 100 gives Z and 106 gives I.
    const int32_t expected[] = {kQuadrelZ, kQuadrelS, kQuadrelJ, kQuadrelL, kQuadrelT, kQuadrelO, kQuadrelI};
    for (int32_t i = 0; i < 7; ++i) {
        Command(100 + i);
        EXPECT_EQ(expected[i], Current().mKind) << "command " << 100 + i;
        // The first command takes the engine from Generate to Falling; the other six then replace
        // a piece that is already falling.
        EXPECT_EQ(stateFalling, mEngine->GetState());
    }
    Command(110);
    EXPECT_EQ(kQuadrelI, Current().mKind);
    EXPECT_EQ(36, Current().mPowerUpType) << "the current piece carries a golden mino";

    mEngine->mState = stateWaiting;
    Command(101);
    EXPECT_EQ(kQuadrelI, Current().mKind) << "respawning needs Generate or Falling";
}

TEST_F(DebugCommandsTest, SlotCommandsCountOnlySlotsHoldingAPowerUp) {
    Zazi::RivoriApp::FervoHelperManager* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    ASSERT_TRUE(mSession.SetChosenPowerUp(helpers->FindPowerUp(4), 0));
    // Slot 1 stays empty on purpose: 107, 108 and 109 ask for the first, second and third filled
    // slot, so 108 has to skip it and 109 finds nothing.
    ASSERT_TRUE(mSession.SetChosenPowerUp(helpers->FindPowerUp(11), 2));
    Build();
    // Brings a piece into play first, since the slot commands put the power-up on the current one.
    Command(105);
    Command(107);
    EXPECT_EQ(4, Current().mPowerUpType);
    Command(108);
    EXPECT_EQ(11, Current().mPowerUpType) << "the second filled slot is slot 2";
    const int32_t serial = Current().mPowerUpSerial;
    Command(109);
    EXPECT_EQ(serial, Current().mPowerUpSerial) << "there is no third power-up";
    EXPECT_EQ(11, Current().mPowerUpType);
}

TEST_F(DebugCommandsTest, ClockCommandsMoveTheRemainingTime) {
    struct Case {
        int32_t mCommand;
        int32_t mDuration;
        int32_t mRemaining;
        int32_t mExpectedRemaining;
        int32_t mExpectedDuration;
    };
    // 111 adds 5000 ms, 112 adds 30000, and 113 and 114 take the same amounts away. 115 and 130 go
    // to 0, while 116 goes to 10000 from either side. In the first row 118000 + 5000 = 123000
    // passes the duration of 120000, which rises to match.
    const Case cases[] = {
        {111, 120000, 118000, 123000, 123000}, // the duration grows with it
        {112, 120000, 60000, 90000, 120000},
        {113, 120000, 3000, -2000, 120000},    // may go below 0
        {114, 120000, 60000, 30000, 120000},
        {115, 120000, 45000, 0, 120000},
        {116, 120000, 3000, 10000, 120000},
        {116, 120000, 50000, 10000, 120000},
        {116, 8000, 3000, 8000, 8000},         // never beyond the duration
        {130, 120000, 45000, 0, 120000},
    };
    for (const Case& c : cases) {
        // The engine takes its duration from this setting while it is built, so the value must be
        // stored before Build; the assertion below confirms that it arrived.
        JsonSettingsStore::GetInstance()->SetIntExisting(u"CoreMechanicsCoefficients.GameTimeInMs", c.mDuration);
        Build();
        ASSERT_EQ(c.mDuration, Timer().GetDuration());
        SetRemaining(c.mRemaining);
        Command(c.mCommand);
        EXPECT_EQ(c.mExpectedRemaining, Timer().GetRemaining()) << c.mCommand << " from " << c.mRemaining;
        EXPECT_EQ(c.mExpectedDuration, Timer().GetDuration()) << c.mCommand << " from " << c.mRemaining;
    }
    // Looks at the engine left by the last case, so the row for 130 has to stay at the end of the
    // table.
    EXPECT_TRUE(mEngine->GetEndSequence().IsLastHurrahStarted()) << "130 also takes a step of the end sequence";
}

TEST_F(DebugCommandsTest, FrenzyCommandsDriveTheMeterAndThePhase) {
    Build();
    const int32_t size = mEngine->GetRules()->mFrenzySize;
    ASSERT_EQ(20, size);
    // Starting partly full shows that 124 fills up to a level: it adds 14 to reach 19, not a fixed
    // amount.
    Frenzy().AddToMeter(5);

    Command(124);
    EXPECT_EQ(size - 1, Frenzy().GetMeter()) << "one line short of the phase";
    EXPECT_FALSE(Frenzy().IsActive());
    Command(126);
    EXPECT_EQ(size - 2, Frenzy().GetMeter());
    Command(125);
    EXPECT_EQ(size - 1, Frenzy().GetMeter());
    Command(122);
    EXPECT_TRUE(Frenzy().IsActive()) << "a full meter starts the phase";

    // While the phase runs, the same codes act on the misses instead of the meter: 125 gives one,
    // 126 spends one, 124 spends all but one and 122 spends the rest.
    const int32_t misses = Frenzy().GetMissesLeft();
    // With a single miss at the start, 124 would have nothing to spend and its check would prove
    // nothing.
    ASSERT_GT(misses, 1);
    Command(125);
    EXPECT_EQ(misses + 1, Frenzy().GetMissesLeft());
    Command(126);
    EXPECT_EQ(misses, Frenzy().GetMissesLeft());
    Command(124);
    EXPECT_EQ(1, Frenzy().GetMissesLeft());
    EXPECT_TRUE(Frenzy().IsActive());
    Command(124);
    EXPECT_EQ(1, Frenzy().GetMissesLeft()) << "nothing to spend when only one is left";
    Command(122);
    EXPECT_FALSE(Frenzy().IsActive()) << "spending the last miss ends the phase";

    // 123 is a toggle: it starts the phase whatever the meter holds, and the second call ends it.
    Command(123);
    EXPECT_TRUE(Frenzy().IsActive());
    Command(123);
    EXPECT_FALSE(Frenzy().IsActive());
}

// An allowance of misses from the data can be huge; spending it must not take a step per miss.
TEST_F(DebugCommandsTest, FillingAPhaseWithAHugeAllowanceEndsIt) {
    Build();
    // Set before Start, which takes the allowance from the rules. Two billion still fits an
    // int32_t, whose maximum is 2147483647.
    mEngine->GetRules()->mFrenzyInvalidMoves = 2000000000;
    Frenzy().Start();
    ASSERT_EQ(2000000000, Frenzy().GetMissesLeft());
    Command(124);
    EXPECT_EQ(1, Frenzy().GetMissesLeft());
    Command(122);
    EXPECT_FALSE(Frenzy().IsActive());
}

TEST_F(DebugCommandsTest, EmptyHoldsReopensAndEmptiesBothSlots) {
    Build();
    CountingObserver observers[2];
    for (int32_t slot = 0; slot < 2; ++slot) {
        QuadrelHold* hold = mEngine->GetHold(slot);
        QuadrelDescription out;
        // A swap fills the hold and closes it, which gives the command both things to undo. The
        // two slots get different kinds.
        hold->Swap(out, QuadrelDescription::Plain(kQuadrelT + slot));
        ASSERT_FALSE(hold->CanHold());
        // Added only after the swap, so the list holds nothing but what the command causes: a
        // single event with the value 0.
        hold->AddObserver(&observers[slot]);
    }
    Command(127);
    for (int32_t slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(-1, mEngine->GetHold(slot)->GetHeldKind()) << slot;
        EXPECT_TRUE(mEngine->GetHold(slot)->CanHold()) << slot;
        EXPECT_EQ(std::vector<int32_t>{0}, observers[slot].mEvents) << slot;
        // The observers are locals and die before TearDown destroys the engine, so the holds must
        // not keep pointers to them.
        mEngine->GetHold(slot)->RemoveObserver(&observers[slot]);
    }
}

TEST_F(DebugCommandsTest, ScoreCommandsAddTheirPointsAndTellTheView) {
    Build();
    RecordingHandler::Log log;
    std::vector<int32_t> told;
    RecordingHandler view('v', &log);
    view.SetAction([&](RecordingHandler&, uint32_t, void* data) { told.push_back(GetPayloadInt(data)); });
    // The commands arrive on the game server, but the view is told through the engine's own
    // message server, so it listens there.
    EngineMessaging::GetServer()->AddHandler(&view, kMsgDebugViewRequest);
    const int32_t points[] = {100, 1000, 5000, 10000, 50000, 100000, 500000, 1000000};
    for (int32_t i = 0; i < 8; ++i) {
        // Read anew for each command, so that one wrong amount does not spoil the checks after it.
        // Code 131 + i adds points[i]: 131 gives 100 and 138 gives 1000000.
        const int32_t before = Score().GetPoints();
        Command(131 + i);
        EXPECT_EQ(before + points[i], Score().GetPoints()) << 131 + i;
    }
    // The view is told the points added by each command, not the running total.
    EXPECT_EQ(std::vector<int32_t>(points, points + 8), told);
}

TEST_F(DebugCommandsTest, MultiplierCommandsStepAndReset) {
    Build();
    ASSERT_EQ(1, Score().GetMultiplier());
    Command(140);
    EXPECT_EQ(1, Score().GetMultiplier()) << "never below 1";
    Command(139);
    Command(139);
    EXPECT_EQ(3, Score().GetMultiplier());
    Command(140);
    EXPECT_EQ(2, Score().GetMultiplier());
    Command(141);
    EXPECT_EQ(1, Score().GetMultiplier());
}

// Each layout replaces the board; cells are garbage minos, one group per row for the rows.
TEST_F(DebugCommandsTest, TestLayoutsBuildTheirBoards) {
    struct Cell {
        int32_t mColumn;
        int32_t mRow;
        int32_t mColour; // -1: the cell is empty
    };
    // mMinos counts the whole board and mPiece is the kind that is current afterwards. mCells
    // samples filled cells and gaps, so a layout with the right count in the wrong places still
    // fails.
    struct Case {
        int32_t mCommand;
        int32_t mMinos;
        int32_t mPiece;
        std::vector<Cell> mCells;
    };
    // 117 fills columns 1 to 9 of rows 0 to 3, which makes 4 * 9 = 36 minos and leaves column 0
    // open as a well.
    const Case cases[] = {
        {117, 36, kQuadrelI, {{0, 0, -1}, {1, 0, 5}, {9, 3, 5}, {1, 4, -1}}},
        {118, 109, kQuadrelT, {{0, 9, -1}, {9, 9, 5}, {8, 10, 0}, {9, 10, -1}, {0, 20, 1}, {0, 21, -1}}},
        {119, 29, kQuadrelT, {{1, 0, -1}, {2, 0, 5}, {2, 1, -1}, {3, 1, 5}, {0, 4, 1}, {1, 4, 1}, {1, 3, -1}}},
        {120, 158, kQuadrelI, {{0, 0, -1}, {1, 1, -1}, {6, 6, -1}, {0, 7, -1}, {5, 12, -1}, {0, 7 + 1, 0}, {9, 13, -1},
                               {8, 13, 2}, {7, 17, 4}, {8, 17, -1}}},
        {121, 158, kQuadrelI, {{0, 0, -1}, {0, 1, -1}, {1, 2, -1}, {1, 3, -1}, {6, 12, -1}, {0, 12, 0}}},
    };
    for (const Case& c : cases) {
        Build();
        FervoMatrix& matrix = *mEngine->GetFervoMatrix();
        // A leftover from before the command. If the layout were merely added to the board, this
        // mino would raise the count by one and fail the garbage check.
        matrix.CreateInGroup(Mino::kKindNormal, 5, 30, 0);
        Command(c.mCommand);
        int32_t minos = 0;
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
                const Mino* mino = matrix.GetMino(column, row);
                if (!mino) continue;
                ++minos;
                EXPECT_EQ(Mino::kKindGarbage, mino->GetKind()) << c.mCommand;
            }
        }
        EXPECT_EQ(c.mMinos, minos) << c.mCommand;
        for (const Cell& cell : c.mCells) {
            const Mino* mino = matrix.GetMino(cell.mColumn, cell.mRow);
            if (cell.mColour < 0) {
                EXPECT_EQ(nullptr, mino) << c.mCommand << " at " << cell.mColumn << "," << cell.mRow;
            } else {
                // Has to be an assertion, because the next line dereferences the mino.
                ASSERT_NE(nullptr, mino) << c.mCommand << " at " << cell.mColumn << "," << cell.mRow;
                EXPECT_EQ(cell.mColour, mino->mColour) << c.mCommand << " at " << cell.mColumn << "," << cell.mRow;
            }
        }
        EXPECT_EQ(c.mPiece, Current().mKind) << c.mCommand;
    }
}

TEST_F(DebugCommandsTest, LayoutRowsHangTogetherAsGroups) {
    Build();
    Command(117);
    const FervoMatrix& matrix = *mEngine->GetFervoMatrix();
    for (int32_t row = 0; row <= 3; ++row) {
        // Column 0 is empty in this layout, so column 1 supplies the group for the row. The id
        // equals the row number: the nine minos of row 2 all carry 2.
        const int32_t group = matrix.GetMino(1, row)->mGroupId;
        EXPECT_EQ(row, group);
        for (int32_t column = 2; column <= 9; ++column) EXPECT_EQ(group, matrix.GetMino(column, row)->mGroupId);
    }
}

TEST_F(DebugCommandsTest, ResetCommandResetsTheEngine) {
    Build();
    // Proves that the flag is false on a built engine, so the true found below comes from the
    // command. A reset engine counts its last hurrah as done.
    ASSERT_FALSE(mEngine->GetEndSequence().IsLastHurrahDone());
    Command(129);
    EXPECT_TRUE(mEngine->GetEndSequence().IsLastHurrahDone());
    EXPECT_EQ(0, mEngine->GetRain().GetTotal());
}

} // namespace
