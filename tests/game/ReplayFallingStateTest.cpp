// A watched game re-enacting its recording: when events fall due, how fast forward shortens the
// waits, where recorded locks put the piece and which state holds and developer commands leave
// the engine in.
#include "game/fervo/ReplayFallingState.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "game/fervo/FervoRecorder.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::RivoriCore;
using namespace Zazi::VududaDezor;
using TestSupport::RecordingHandler;

namespace {

using Cell = std::pair<int32_t, int32_t>;
using Cells = std::set<Cell>;

// Two steps of this length reach an event at 100 ms, and one passes the events the tests put at
// 10, 30 or 50 ms.
constexpr int32_t kFrameMs = 50;
constexpr int32_t kRespawnZ = 100;
// Performing this code moves the cursor but changes neither the piece nor the state, so it stands
// in for an event without effect.
constexpr int32_t kUnknownCommand = 99;

// Opens the flag a failed offer sets, which a real board only reaches when it is nearly full.
class OpenReplayState : public ReplayFallingState {
public:
    using ReplayFallingState::ReplayFallingState;
    void SetNoChoices(bool none) { mNoChoices = none; }
};

// Tokens of the recording's text form.
std::string Lock(int32_t column, int32_t row, int32_t rotation, int32_t extra, int32_t timeMs) {
    // Type digit 0, then column, two-digit row, rotation, two-character extra and six-digit time.
    // Lock(4, 1, 0, -1, 100) gives "04010-1000100": %02d prints -1 as "-1", so the token keeps its
    // 13 characters. The column and the rotation must stay single digits, or every later field
    // shifts.
    char token[32];
    std::snprintf(token, sizeof(token), "0%d%02d%d%02d%06d", column, row, rotation, extra, timeMs);
    return token;
}

std::string Other(int32_t type, int32_t extra, int32_t timeMs) {
    char token[32];
    // Also 13 characters while the values fit their fields: Hold(0, 10) gives "1000000000010".
    std::snprintf(token, sizeof(token), "%d%06d%06d", type, extra, timeMs);
    return token;
}

std::string Hold(int32_t slot, int32_t timeMs) { return Other(GameEvent::kHold, slot, timeMs); }
std::string Command(int32_t code, int32_t timeMs) { return Other(GameEvent::kDebugCommand, code, timeMs); }

// A watched game as the builder makes it, with the replay as its falling state, the timer running
// from 0 and a piece of the chosen kind just spawned.
class ReplayFallingStateTest : public ::testing::Test {
protected:
    // The servers must exist before Start builds an engine, and the session's mode must be set
    // before the builder receives the session.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(EngineMessaging::CreateServer());
        // The result tells whether this fixture made the game server. TearDown destroys it only
        // then, so a server that was already there is left to its owner.
        mOwnsGameServer = Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        ASSERT_NE(GameServer(), nullptr);
        // The limits object is shared through GetInstance, so the override is set to the same
        // value before every test and the quantity a test writes into the settings store can
        // count.
        OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
        mSession.SetGameMode(GameSession::kGameModeWatchRecording);
    }

    void TearDown() override {
        // The listener is a member of the fixture, so it must be unregistered before the fixture
        // is destroyed. Without an engine, for instance after a failed SetUp, this step is
        // skipped.
        if (mEngine) {
            for (uint32_t id : mListened) EngineMessaging::GetServer()->RemoveHandler(&mListener, id);
            GameServer()->RemoveHandler(&mListener, kGameMsgDeveloperCommand);
        }
        // The engine is destroyed while both servers still exist, so anything it does with them
        // while shutting down finds them there.
        mEngine.reset();
        EngineMessaging::DestroyServer();
        if (mOwnsGameServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    static Zazi::Messaging::Server* GameServer() { return Zazi::GameFoundation::GameMessaging::GetServer(); }

    // Can be called several times in one test: each call builds a new engine and replaces the old
    // one, so settings made directly on the engine, its timer or mState must be made again
    // afterwards.
    void Start(int32_t kind, const std::string& events) {
        FervoEngineBuilder builder;
        mEngine.reset(builder.Build(&mSession));
        FervoEngine& engine = *mEngine;
        // The engine adopts the state. The fixture keeps this plain pointer only to call the state
        // directly and never deletes it; the next Start replaces it.
        mState = new OpenReplayState(&engine);
        engine.AdoptFallingState(mState);
        engine.GetQuadrelManager()->SetSpawnRow(engine.GetRules()->mSpawnRow);
        engine.GetQueue()->Fill();
        engine.SetPlayMode(kPlayModePlaying);
        engine.GetTimer()->Start();
        // Tests pass only the event tokens, as the leading "A" is added here. An empty string must
        // load as well, giving a recording with no events.
        ASSERT_TRUE(Recorder().LoadEventText(("A" + events).c_str()));
        // The state is set by hand so that the respawn starts from generating; the respawn itself
        // must then bring the engine to falling, which is checked next.
        engine.mState = stateGenerate;
        engine.RespawnCurrentPiece(kind);
        ASSERT_EQ(stateFalling, engine.GetState());
        ASSERT_NE(Piece(), nullptr);
        // Recorded times are compared with the running time, so the frame sums in the tests hold
        // only when it starts at 0.
        ASSERT_EQ(0, RunningTime());
    }

    void Frame(int32_t dtMs = kFrameMs) {
        // The absolute time keeps growing across several Start calls in one test; only the
        // engine's own timer begins again at 0.
        mNowMs += dtMs;
        mEngine->Update(mNowMs, dtMs);
    }

    // Handlers go to the engine message server made in SetUp, not to an engine, so this may be
    // called before Start. The ids are kept for TearDown to remove.
    void Listen(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) {
            EngineMessaging::GetServer()->AddHandler(&mListener, id);
            mListened.push_back(id);
        }
    }

    FervoRecorder& Recorder() const { return *mEngine->GetRecorder(); }
    RivoriTimer& Timer() const { return *mEngine->GetTimer(); }
    int32_t RunningTime() const { return Timer().GetRunningTotal(); }
    int32_t Cursor() const { return Recorder().GetCursor(); }
    Quadrel* Piece() const { return mEngine->GetQuadrelManager()->GetCurrent(); }

    Cells PieceCells() const {
        // A set makes the comparison independent of the order of the cells. Without a current
        // piece the result is empty.
        Cells cells;
        if (const Quadrel* piece = Piece()) {
            for (int32_t i = 0; i < Quadrel::kCellCount; ++i)
                cells.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});
        }
        return cells;
    }

    Cells BoardCells() const {
        // Holds only what is in the matrix, so a piece that is still falling does not show up
        // here; an empty set means nothing has locked.
        Cells cells;
        const GroupMatrix& matrix = *mEngine->GetMatrix();
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
                if (matrix.GetMino(column, row)) cells.insert({column, row});
            }
        }
        return cells;
    }

    // Where the current piece's cells would be with its reference cell at (column, row).
    Cells CellsAt(int32_t column, int32_t row, int32_t orientation) const {
        // The offsets come from the current piece, so this must be called before the frame that
        // locks it, after which Piece() is null.
        Cells cells;
        for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
            const CellPosition offset = Piece()->GetCellOffset(orientation, i);
            cells.insert({column + offset.mColumn, row + offset.mRow});
        }
        return cells;
    }

    // Full rows around the spawn position: the next piece to spawn cannot fit. The falling piece
    // is not part of the board, so it may overlap them.
    void BlockSpawn() {
        GroupMatrix& matrix = *mEngine->GetMatrix();
        const int32_t spawnRow = mEngine->GetRules()->mSpawnRow;
        // Covers seven rows; with a spawn row of 20 they are rows 16 to 22.
        for (int32_t row = spawnRow - 4; row <= spawnRow + 2; ++row) {
            for (int32_t column = 0; column < matrix.GetWidth(); ++column)
                matrix.CreateAt(Mino::kKindGarbage, column, row);
        }
    }

    // Members are destroyed in reverse order, so the game data outlives the session and the engine
    // declared below it.
    TestSupport::GameDataScope mData;
    FervoGameSession mSession;
    std::unique_ptr<FervoEngine> mEngine;
    OpenReplayState* mState = nullptr;
    bool mOwnsGameServer = false;
    int64_t mNowMs = 0;
    // Must stay above mListener, which is given its address.
    RecordingHandler::Log mLog;
    RecordingHandler mListener{'l', &mLog};
    std::vector<uint32_t> mListened;
};

// ---- When events fall due --------------------------------------------------------------------

TEST_F(ReplayFallingStateTest, RecordedLockLandsInTheStepWhoseRunningTimeReachesIt) {
    // With no choices offered the inherited lookup of the selected choice reads the search's
    // move; the recorded lock must still land where it was recorded.
    for (int32_t quantity : {3, 0}) {
        SCOPED_TRACE(quantity);
        ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetIntExisting(u"GameDesignerCoefficients.OneTouchChoiceQuantity",
                                                                     quantity));
        Start(kQuadrelT, Lock(4, 1, 0, -1, 100));
        const Cells spawned = PieceCells();
        // Taken while the piece still exists; after the lock there would be no offsets to read.
        const Cells recorded = CellsAt(4, 1, 0);

        // The running time is now 50, short of the recorded 100, so the cursor must not move.
        Frame();
        EXPECT_EQ(0, Cursor());
        EXPECT_EQ(stateFalling, mEngine->GetState());
        EXPECT_EQ(spawned, PieceCells()) << "the replay never lets the piece fall by itself";
        EXPECT_TRUE(BoardCells().empty());

        // The step whose running time is the recorded one locks the piece, as the recorder took
        // the time in the step that locked it.
        Frame();
        ASSERT_EQ(100, RunningTime());
        EXPECT_EQ(1, Cursor());
        EXPECT_EQ(recorded, BoardCells());
        EXPECT_NE(stateFalling, mEngine->GetState());
        EXPECT_EQ(nullptr, Piece());
    }
}

// With an event at 4050 the first frame runs to 50 and then skips the remaining 4000 ms. The event
// is not performed in that frame; the next one finds it due. An event at 30 or 50 is already due
// after the first frame, so nothing is skipped.
TEST_F(ReplayFallingStateTest, FastForwardJumpsTheTimerToTheNextEvent) {
    struct Case {
        const char* mWhat;
        int32_t mEventMs;
        bool mFastForward;
        int32_t mRunningAfterFirst;
        int32_t mCursorAfterFirst;
        int32_t mCursorAfterSecond;
    };
    const Case cases[] = {
        {"without fast forward the wait is spent", 4050, false, 50, 0, 0},
        {"fast forward jumps 4000 ms and performs it next step", 4050, true, 4050, 0, 1},
        {"an event due already needs no jump", 30, true, 50, 1, 1},
        {"an event at the running time is performed then", 50, true, 50, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Start(kQuadrelT, Lock(4, 1, 0, -1, c.mEventMs));
        // Set after Start, because the flag belongs to the engine that Start has just built.
        mEngine->mWatchFastForward = c.mFastForward;
        const int32_t duration = Timer().GetDuration();
        // Read before the first frame, so the clock must have lost exactly the running time: 50
        // for a normal step, 4050 after the jump.
        const int32_t remaining = Timer().GetRemaining();

        Frame();
        EXPECT_EQ(c.mRunningAfterFirst, RunningTime());
        EXPECT_EQ(remaining - c.mRunningAfterFirst, Timer().GetRemaining()) << "the game clock moves with it";
        EXPECT_EQ(duration, Timer().GetDuration()) << "the game is not lengthened";
        EXPECT_EQ(c.mCursorAfterFirst, Cursor());

        Frame();
        EXPECT_EQ(c.mCursorAfterSecond, Cursor());
    }
}

TEST_F(ReplayFallingStateTest, AfterTheLastEventThePieceStaysAndTheGameGoesOn) {
    Start(kQuadrelS, Command(kUnknownCommand, 10));
    // The loop below plays 200 frames of 100 ms, 20000 ms in all. With less time on the clock the
    // game could end by itself and the final checks would say nothing about the replay.
    ASSERT_GT(Timer().GetRemaining(), 20000);
    const Cells spawned = PieceCells();
    for (int32_t i = 0; i < 200; ++i) Frame(100);
    EXPECT_EQ(1, Cursor());
    EXPECT_EQ(stateFalling, mEngine->GetState());
    EXPECT_FALSE(mEngine->IsGameOver());
    EXPECT_EQ(spawned, PieceCells());
    EXPECT_TRUE(BoardCells().empty());
}

// ---- What each event does --------------------------------------------------------------------

TEST_F(ReplayFallingStateTest, RecordedSpecialMoveOfTheWatchedTReachesTheLock) {
    std::vector<int32_t> reported;
    Listen({kMsgSpecialMoveLocked});
    // The action captures a local vector by reference, so it is taken off the listener before the
    // test returns.
    mListener.SetAction([&](RecordingHandler&, uint32_t, void* data) { reported.push_back(GetPayloadInt(data)); });
    for (int32_t extra : {kSpecialMoveTSpin, kSpecialMoveMiniTSpin, kSpecialMoveNone}) {
        SCOPED_TRACE(extra);
        Start(kQuadrelT, Lock(4, 1, 0, extra, 10));
        // Cleared after Start, so that only messages from the frame that locks the piece are
        // counted.
        reported.clear();
        Frame();
        EXPECT_EQ(nullptr, Piece()) << "locked";
        // Exactly one message with the recorded value is expected, and this holds for
        // kSpecialMoveNone too.
        EXPECT_EQ(std::vector<int32_t>{extra}, reported);
    }
    mListener.SetAction(nullptr);
}

TEST_F(ReplayFallingStateTest, HoldAndCommandEventsHandOnTheStateTheEngineEntered) {
    struct Case {
        const char* mWhat;
        std::string mEvent;
        bool mBlockSpawn;
        int32_t mState;
        int32_t mKind; // of the current piece afterwards, -1 for none
    };
    // Means the kind at the front of the queue, known only at run time. It differs from -1, which
    // stands for no piece.
    constexpr int32_t kQueueFront = -2;
    const Case cases[] = {
        {"hold brings the next piece", Hold(0, 10), false, stateFalling, kQueueFront},
        {"hold whose next piece cannot spawn tops out", Hold(0, 10), true, stateWaiting, -1},
        {"respawn command", Command(kRespawnZ, 10), false, stateFalling, kQuadrelZ},
        {"respawn command that cannot spawn tops out", Command(kRespawnZ, 10), true, stateWaiting, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Start(kQuadrelT, c.mEvent);
        std::vector<int32_t> commands;
        GameServer()->AddHandler(&mListener, kGameMsgDeveloperCommand);
        mListener.SetAction([&](RecordingHandler&, uint32_t id, void* data) {
            if (id == kGameMsgDeveloperCommand) commands.push_back(GetPayloadWordInt(data));
        });
        QuadrelDescription next;
        // Peeked before the frame, since the hold takes this piece out of the queue.
        mEngine->GetQueue()->PeekFront(next);
        // Blocked only after Start, whose own spawn has to succeed.
        if (c.mBlockSpawn) BlockSpawn();

        Frame();
        EXPECT_EQ(c.mState, mEngine->GetState());
        EXPECT_EQ(1, Cursor());
        const int32_t expectedKind = c.mKind == kQueueFront ? next.mKind : c.mKind;
        EXPECT_EQ(expectedKind, Piece() ? mEngine->GetQuadrelManager()->GetCurrentKind() : -1);
        // The first character of a token is its event type, and 1 is the hold.
        const bool isHold = c.mEvent[0] == '1';
        if (isHold) {
            // Holds in the topped-out case as well: the T goes into the slot before the next piece
            // fails to spawn.
            EXPECT_EQ(kQuadrelT, mEngine->GetHold(0)->GetHeldKind());
            EXPECT_TRUE(commands.empty());
        } else {
            EXPECT_EQ(std::vector<int32_t>{kRespawnZ}, commands) << "sent again to the debug manager";
        }
        // The vector belongs to this pass of the loop, so the action that refers to it is removed
        // before the pass ends.
        mListener.SetAction(nullptr);
        GameServer()->RemoveHandler(&mListener, kGameMsgDeveloperCommand);
    }
}

TEST_F(ReplayFallingStateTest, LockWithoutChoicesEndsTheGameButOtherEventsStillPlay) {
    Start(kQuadrelT, Lock(4, 1, 0, -1, 10));
    mState->SetNoChoices(true);
    // Step(0, 0) brings no time of its own, so the timer is moved on by 20 ms by hand, past the
    // event at 10.
    Timer().AddTime(-20, false, true);
    // The state is stepped directly, without the engine, so the state it asks for can be read from
    // the return value.
    EXPECT_EQ(stateGameOver, mState->Step(0, 0));
    EXPECT_EQ(0, Cursor()) << "the lock is not performed";
    EXPECT_FALSE(mState->IsSelected());

    Start(kQuadrelT, Hold(0, 10));
    mState->SetNoChoices(true);
    Timer().AddTime(-20, false, true);
    // The same flag does not stop a hold, which needs no choice: the event is performed and the
    // piece goes on falling.
    EXPECT_EQ(stateFalling, mState->Step(0, 0));
    EXPECT_EQ(1, Cursor());
    EXPECT_EQ(kQuadrelT, mEngine->GetHold(0)->GetHeldKind());
}

TEST_F(ReplayFallingStateTest, ViewsCannotPlaceAWatchedPiece) {
    Start(kQuadrelT, "");
    // A value set by hand that must still be there at the end, after two frames in the falling
    // state.
    mEngine->mLockKind = 2;
    const Cells spawned = PieceCells();
    // Being allowed does not mean having an effect: the choice sent below is accepted and still
    // selects nothing.
    for (uint32_t id : {1008u, 1009u, 1010u, 1012u, 1048u, 4242u}) EXPECT_TRUE(mState->IsActionAllowed(id)) << id;

    int32_t choice = 0;
    // Sent once through the engine and once straight to the state, so both ways in are covered.
    mEngine->HandleAction(kMsgActionOneTouchChoose, &choice);
    EXPECT_EQ(1, mState->HandleAction(kMsgActionOneTouchChoose, &choice));
    EXPECT_FALSE(mState->IsSelected());
    // With no recorded events, a lock in these two frames could only come from the choice made
    // above.
    Frame();
    Frame();
    EXPECT_EQ(stateFalling, mEngine->GetState());
    EXPECT_EQ(spawned, PieceCells());
    EXPECT_TRUE(BoardCells().empty());
    EXPECT_EQ(2, mEngine->mLockKind) << "announcing the falling state leaves the recorded lock kind";
}

} // namespace
