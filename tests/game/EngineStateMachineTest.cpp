/*
 * Drives a core engine through its states by hand: player actions and chosen time steps go in, and
 * the state, the board and the messages sent come out. A piece goes from generate to falling,
 * perhaps through lock, then to eliminate, and by way of waiting and gravitation when rows clear,
 * to completion and the next generate. The fixture records messages in order and copies their
 * short-lived integers as they arrive. The message server has to exist before an engine is built
 * and outlive it. Later tests cover saving in mid-lock and the repeatable deal of a seed.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/FallingState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using TestSupport::RecordingHandler;

// Rows count upwards from 0 at the floor, so this lies just above the twenty rows the block-out
// test counts as visible.
constexpr int32_t kSpawnRow = 21;
// The tests step to both sides of this limit: 499 ms in lock leaves the piece movable, and 500 ms
// locks it.
constexpr int32_t kLockTimeMs = 500;

// A falling state that counts the engine's entry and exit calls.
class CountingFallingState : public GenericFallingState {
public:
    using GenericFallingState::GenericFallingState;
    // The count goes up before the base class runs, so it is already right if entry work sends
    // messages.
    void OnEnter() override {
        ++mEnters;
        GenericFallingState::OnEnter();
    }
    void OnExit() override { ++mExits; }
    int mEnters = 0;
    int mExits = 0;
};

// The core with the row times a real variant would give: a second per row, 50 ms soft dropping.
class TestEngine : public RivoriCore {
public:
    // The 20 to 1 ratio of these times is what the soft-drop test relies on when it converts the
    // fall timer from one pace to the other.
    int32_t GetFallTimePerRow() override { return mIsSoftDropping ? 50 : 1000; }

    // Assembles a complete engine in the order its parts depend on each other. The caller owns the
    // result and deletes just the engine, not the parts handed to it.
    static TestEngine* Build() {
        TestEngine* engine = new TestEngine();
        auto* matrix = new GroupMatrix(10, 40, 100);
        auto* manager = new QuadrelManager(matrix, 0);
        manager->SetSpawnRow(kSpawnRow);
        // Matrix and manager refer to each other, so this second link can be made only once both
        // exist.
        matrix->SetQuadrelManager(manager);
        engine->AdoptMatrix(matrix);
        engine->AdoptQuadrelManager(manager);
        // The bag draws from the engine's own random source, which is why the seed given at the
        // start of a game decides the deal.
        auto* bag = new QuadrelBag(engine->GetRand());
        engine->AdoptGenerator(bag);
        engine->AdoptQueue(new QuadrelQueue(bag, 5));
        engine->AdoptHold(0, new QuadrelHold());
        engine->AdoptHold(1, new QuadrelHold());
        engine->AdoptTimer(new RivoriTimer(0, 1000, 0, 0, 0));
        auto* rules = new Rules();
        rules->mLockTimeMs = kLockTimeMs;
        engine->AdoptRules(rules);
        // The pointer is kept beside the adopted state so that tests can read its counters; it
        // must not be used once the engine is gone.
        engine->mFalling = new CountingFallingState(engine);
        engine->AdoptFallingState(engine->mFalling);
        // Reset comes last, when every part above is in place, and leaves the engine in
        // stateReady.
        engine->Reset();
        return engine;
    }

    CountingFallingState* mFalling = nullptr;
};

// Ids whose payload points at an int that lives only for the call; read it there.
bool CarriesIntPayload(uint32_t id) {
    // Add an id here only if its payload really points at an int. A value packed into the payload
    // word, as the stack height's is, would be taken for an address and read through. An id left
    // out is still logged, just without its value.
    switch (id) {
    case kMsgHardDrop:
    case kMsgSpecialMoveLocked:
    case kMsgMoveBlocked:
    case kMsgQuadrelMoved:
    case kMsgQuadrelRotated:
    case kMsgRotationBlocked:
    case kMsgQuadrelHeld:
    case kMsgHoldRefused:
    case kMsgGameOver:
    case kMsgGameOverRowCleared:
    case kMsgSoftDropRows:
        return true;
    default:
        return false;
    }
}

class EngineStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server and the recorder come before the engine so that messages sent while it is
        // being built are logged too. mEngine is still null during that time, hence the check in
        // the action below.
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (CarriesIntPayload(id)) mValues.emplace_back(id, GetPayloadInt(data));
            // What the announcement's handlers read of the generated-piece count.
            if (id == kMsgStateGenerateEntered && mEngine) mCountsAnnounced.push_back(mEngine->mPiecesGenerated);
            // The test's own hook runs after the recording, still inside the delivery, so it can
            // change the engine in the middle of an update.
            if (mOnMessage) mOnMessage(id);
        });
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        mEngine = TestEngine::Build();
    }
    void TearDown() override {
        // The engine goes first, while the server it may still send to exists.
        delete mEngine;
        EngineMessaging::DestroyServer();
    }

    // Starts a game and runs the first step, which spawns the first piece.
    void StartPlaying(uint32_t seed = 7) {
        // The first action takes the engine from ready to generate, and the update of zero length
        // then spawns the piece without using up any fall time. mNow stays 0.
        mEngine->HandleAction(1069, &seed);
        mEngine->HandleAction(1071, nullptr);
        mEngine->Update(0, 0);
        ASSERT_EQ(mEngine->GetState(), stateFalling);
    }

    // Moves the clock and the step together. Short steps let a test watch states one by one, while
    // a long one lets a piece fall many rows within a single update.
    void Step(int32_t dtMs = 16) {
        mNow += dtMs;
        mEngine->Update(mNow, dtMs);
    }

    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& call : mLog) ids.push_back(call.mId);
        return ids;
    }
    // Counts since the last mLog.clear(), or since set-up if the test has not cleared the log.
    int Count(uint32_t id) const {
        return static_cast<int>(std::count_if(mLog.begin(), mLog.end(), [id](const auto& c) { return c.mId == id; }));
    }
    int32_t LastPayloadInt(uint32_t id) const {
        // Searches from the newest value back. Clearing mLog does not clear mValues, so a value
        // sent before the clear can still be found here; pair this with Count when that matters.
        for (auto it = mValues.rbegin(); it != mValues.rend(); ++it)
            if (it->first == id) return it->second;
        // A number no test expects, so a message that was not sent cannot pass for one that
        // carried 0 or -1.
        return -12345;
    }

    Quadrel* Piece() const { return mEngine->GetQuadrelManager()->GetCurrent(); }

    // Fills a row except under the current piece's columns.
    void FillRowAroundPiece(int32_t row) {
        std::vector<int32_t> open;
        for (int32_t i = 0; i < Quadrel::kCellCount; ++i) open.push_back(Piece()->GetCellColumn(i));
        for (int32_t column = 0; column < 10; ++column)
            if (std::find(open.begin(), open.end(), column) == open.end())
                mEngine->GetMatrix()->CreateAt(0, column, row);
    }

    // Declared ahead of mRecorder, which holds its address, so the log is constructed before the
    // recorder and destroyed after it.
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'e', &mLog};
    std::vector<std::pair<uint32_t, int32_t>> mValues;
    // One entry for each generate announcement, taken during delivery; reading the counter after
    // the update would not show what handlers saw.
    std::vector<int32_t> mCountsAnnounced;
    std::function<void(uint32_t)> mOnMessage;
    TestEngine* mEngine = nullptr;
    int64_t mNow = 0;
};

TEST_F(EngineStateMachineTest, ReadyWaitsUntilStartThenGeneratesAPiece) {
    EXPECT_EQ(mEngine->GetState(), stateReady);
    EXPECT_TRUE(mEngine->IsReady());
    Step();
    Step();
    EXPECT_EQ(mEngine->GetState(), stateReady);
    EXPECT_EQ(Count(kMsgStateReadyEntered), 1) << "a state is announced once per entry";

    uint32_t seed = 3;
    EXPECT_EQ(mEngine->HandleAction(1069, &seed), 1);
    QuadrelDescription front;
    // Looked at before the step, because generating the piece takes it off the queue; the last
    // check compares the two.
    mEngine->GetQueue()->PeekFront(front);
    EXPECT_EQ(mEngine->GetState(), stateGenerate);
    Step();
    EXPECT_EQ(mEngine->GetState(), stateFalling);
    EXPECT_EQ(mEngine->mPiecesGenerated, 1);
    EXPECT_EQ(mCountsAnnounced, std::vector<int32_t>{1}) << "the first piece's announcement already counts it";
    EXPECT_NE(Piece(), nullptr);
    EXPECT_EQ(mEngine->mFalling->mEnters, 1);
    EXPECT_EQ(Count(kMsgGenericFallingEntered), 1);
    // The piece spawns and steps down two rows at once.
    EXPECT_EQ(mEngine->mLockMovesRemaining, RivoriCore::kMaxLockMoves);
    // The deepest row starts at the piece's lowest cell after those first steps, not at the spawn
    // row.
    EXPECT_EQ(mEngine->mDeepestRowReached, mEngine->GetQuadrelManager()->CurrentGetExtent(kDirectionDown));
    EXPECT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), front.mKind);
}

TEST_F(EngineStateMachineTest, HardDropWithoutLinesRunsEliminateCompletionGenerate) {
    StartPlaying();
    mLog.clear();
    // The drop locks the piece and changes the state within the call, without waiting for an
    // update.
    EXPECT_TRUE(mEngine->HardDrop());
    EXPECT_EQ(mEngine->GetState(), stateEliminate);
    EXPECT_EQ(mEngine->mFalling->mExits, 1);
    EXPECT_EQ(Count(kMsgHardDrop), 1);
    // The payload is the number of rows dropped. From a spawn at row 21 to an empty floor that is
    // well over ten for every kind.
    EXPECT_GT(LastPayloadInt(kMsgHardDrop), 10);
    EXPECT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), kQuadrelNone);
    EXPECT_FALSE(mEngine->GetMatrix()->RowTest(0, kRowTestEmpty)) << "the piece locked on the floor";

    std::vector<int32_t> states;
    // Each update carries the engine one state further, so three of them pass through completion
    // and generate to the next falling piece.
    for (int i = 0; i < 3; ++i) {
        Step();
        states.push_back(mEngine->GetState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{stateCompletion, stateGenerate, stateFalling}));
    EXPECT_EQ(Count(kMsgLockedWithoutClear), 1);
    EXPECT_EQ(Count(kMsgFullRowsFound), 0);
    EXPECT_EQ(mEngine->mPiecesGenerated, 2);
    EXPECT_EQ(mCountsAnnounced, (std::vector<int32_t>{1, 2})) << "each announcement counts the piece it announces";
}

TEST_F(EngineStateMachineTest, FullRowGoesEliminateWaitingThenGravitationToCompletion) {
    StartPlaying();
    // The seed decides the first kind, so the piece is replaced by an I, which has cells enough to
    // close the gap left in the row.
    mEngine->ForceQuadrel(QuadrelDescription::Plain(kQuadrelI));
    ASSERT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), kQuadrelI);
    FillRowAroundPiece(0);
    mEngine->HardDrop();
    ASSERT_EQ(mEngine->GetState(), stateEliminate);
    Step();
    EXPECT_EQ(mEngine->GetState(), stateWaiting);
    ASSERT_EQ(mEngine->GetLineClearInfo().GetClearedRowCount(), 1);
    EXPECT_EQ(mEngine->GetLineClearInfo().GetClearedRow(0), 0);
    const std::vector<uint32_t> ids = Ids();
    // Gives the place of an id's first sending in the log; an id that was not sent gets the log's
    // size, behind everything else.
    const auto order = [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(order(kMsgFullRowsFound), order(kMsgRowsCleared));
    EXPECT_LT(order(kMsgRowsCleared), order(kMsgRowsClearedAfterScoring));
    EXPECT_LT(order(kMsgRowsClearedAfterScoring), order(kMsgEliminationFinished));
    EXPECT_EQ(Count(kMsgFourRowsFound), 0);
    // -1 says the lock was no special move. It also proves the message was sent, as the helper
    // answers -12345 otherwise.
    EXPECT_EQ(LastPayloadInt(kMsgSpecialMoveLocked), -1);

    // The variant leaves stateWaiting when its clear animation ends.
    Step();
    // Time alone does not end this state; it lasts until something outside sets the next one.
    EXPECT_EQ(mEngine->GetState(), stateWaiting);
    mEngine->SetState(stateGravitation, false);
    Step();
    EXPECT_EQ(mEngine->mGravitationPasses, 1);
    EXPECT_EQ(mEngine->GetState(), stateCompletion) << "nothing fell, so no further elimination";
    Step();
    EXPECT_EQ(mEngine->GetState(), stateGenerate);
}

TEST_F(EngineStateMachineTest, EliminationHandlerSwitchingToWaitingIsHonoured) {
    StartPlaying();
    // The handler changes the state while the eliminate step is still announcing itself. The step
    // must then keep that state and not finish the elimination, or the handler's choice would be
    // overwritten.
    mOnMessage = [this](uint32_t id) {
        if (id == kMsgStateEliminateEntered) mEngine->SetState(stateWaiting, false);
    };
    mEngine->HardDrop();
    Step();
    EXPECT_EQ(mEngine->GetState(), stateWaiting);
    EXPECT_EQ(Count(kMsgEliminationFinished), 0);
}

TEST_F(EngineStateMachineTest, LockDelayRestartsOnMovesUntilTheBudgetIsSpent) {
    StartPlaying();
    // At 1000 ms a row this is time for 60 rows, more than the 40 the matrix has, so the piece
    // lands wherever it started.
    Step(60000); // straight to the floor
    ASSERT_EQ(mEngine->GetState(), stateLock);
    EXPECT_TRUE(mEngine->mHasEnterLockState);

    Step(kLockTimeMs - 100);
    ASSERT_EQ(mEngine->GetState(), stateLock);
    // Left and right alternate, so the piece stays within one column of its place and no wall can
    // refuse a move. Two waits of 400 ms add up to more than the 500 ms limit, so staying in lock
    // proves that the move between them restarted the timer.
    for (int move = 0; move < RivoriCore::kMaxLockMoves; ++move) {
        ASSERT_TRUE(mEngine->Shift(move % 2 == 0 ? kDirectionLeft : kDirectionRight)) << move;
        EXPECT_EQ(mEngine->mLockTimer, 0);
        // No wait follows the last move: with the budget at zero, the next update locks the piece
        // however short it is.
        if (move + 1 < RivoriCore::kMaxLockMoves) {
            Step(kLockTimeMs - 100);
            ASSERT_EQ(mEngine->GetState(), stateLock) << "each move restarts the delay, move " << move;
        }
    }
    EXPECT_EQ(mEngine->mLockMovesRemaining, 0);
    Step(1);
    EXPECT_EQ(mEngine->GetState(), stateEliminate) << "the spent budget locks at once";
}

TEST_F(EngineStateMachineTest, LockDelayElapsesWithoutMoves) {
    StartPlaying();
    Step(60000);
    ASSERT_EQ(mEngine->GetState(), stateLock);
    // 499 ms is still inside the delay, and one more makes 500 and locks: reaching the limit is
    // enough.
    Step(kLockTimeMs - 1);
    EXPECT_EQ(mEngine->GetState(), stateLock);
    Step(1);
    EXPECT_EQ(mEngine->GetState(), stateEliminate);
}

TEST_F(EngineStateMachineTest, BlockedMovesReportAndChangeNothing) {
    StartPlaying();
    // Runs the piece against the left wall; the loop ends on the first refused move, whose message
    // the clear below drops.
    while (mEngine->Shift(kDirectionLeft)) {
    }
    mLog.clear();
    EXPECT_FALSE(mEngine->Shift(kDirectionLeft));
    // The whole log is compared, so a blocked move must send this one message and nothing else.
    EXPECT_EQ(Ids(), std::vector<uint32_t>{kMsgMoveBlocked});
    EXPECT_EQ(LastPayloadInt(kMsgMoveBlocked), 0);

    // Outside stateFalling and stateLock nothing is tried and nothing is said.
    mEngine->SetState(stateWaiting, false);
    mLog.clear();
    EXPECT_FALSE(mEngine->Shift(kDirectionRight));
    EXPECT_FALSE(mEngine->Rotate(false));
    EXPECT_FALSE(mEngine->HardDrop());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EngineStateMachineTest, RotateReportsDirection) {
    StartPlaying();
    mEngine->ForceQuadrel(QuadrelDescription::Plain(kQuadrelT));
    // Rotate(false) takes the orientation from 0 to 1 and reports 0; Rotate(true) brings it back
    // and reports 1.
    EXPECT_TRUE(mEngine->Rotate(false));
    EXPECT_EQ(LastPayloadInt(kMsgQuadrelRotated), 0);
    EXPECT_EQ(Piece()->GetOrientation(), 1);
    EXPECT_TRUE(mEngine->Rotate(true));
    EXPECT_EQ(LastPayloadInt(kMsgQuadrelRotated), 1);
    EXPECT_EQ(Piece()->GetOrientation(), 0);
}

TEST_F(EngineStateMachineTest, HardDropFromTheFloorStillLocksSilently) {
    StartPlaying();
    Step(60000);
    ASSERT_EQ(mEngine->GetState(), stateLock);
    mLog.clear();
    EXPECT_TRUE(mEngine->HardDrop());
    EXPECT_EQ(mEngine->GetState(), stateEliminate);
    // The piece already rests on the floor and falls no rows, so there is no distance to report,
    // yet it locks all the same.
    EXPECT_EQ(Count(kMsgHardDrop), 0);
}

TEST_F(EngineStateMachineTest, BlockOutEndsTheGameAndTheEngineStops) {
    StartPlaying();
    // Dropping the first piece leaves no current piece, so the fill below cannot land on one that
    // is in play.
    mEngine->HardDrop();
    // Bury the spawn area so the next piece cannot appear; a gap keeps the rows from clearing.
    for (int32_t row = 15; row < 25; ++row)
        for (int32_t column = 1; column < 10; ++column) mEngine->GetMatrix()->CreateAt(0, column, row);
    // Counted before the game ends, since that removes the minos. It takes in the buried rows 15
    // to 19 and those of the piece on the floor.
    int visibleRows = 0;
    for (int32_t row = 0; row < 20; ++row) visibleRows += mEngine->GetMatrix()->RowTest(row, kRowTestEmpty) ? 0 : 1;
    Step(); // eliminate
    Step(); // completion
    Step(); // generate fails
    EXPECT_EQ(mEngine->GetState(), stateGameOver);
    EXPECT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), kQuadrelNone);
    // This update does the game-over work, reports the rows and leaves the engine in stateInvalid,
    // where further updates do nothing.
    Step();
    EXPECT_EQ(mEngine->GetState(), stateInvalid);
    EXPECT_TRUE(mEngine->IsGameOver());
    EXPECT_EQ(Count(kMsgStateGameOverEntered), 1);
    EXPECT_EQ(LastPayloadInt(kMsgGameOver), kPlayModeEnded);
    // Every visible non-empty row was reported and the normal minos are gone.
    EXPECT_EQ(Count(kMsgGameOverRowCleared), visibleRows);
    EXPECT_TRUE(mEngine->GetMatrix()->RowTest(19, kRowTestEmpty));

    mLog.clear();
    Step();
    Step();
    EXPECT_EQ(mEngine->GetState(), stateInvalid);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EngineStateMachineTest, ForcedGameOverAction) {
    StartPlaying();
    mEngine->HandleAction(1077, nullptr);
    EXPECT_EQ(mEngine->GetState(), stateGameOver);
    EXPECT_EQ(mEngine->mFalling->mExits, 1);
    EXPECT_EQ(Count(kMsgStateGameOverEntered), 0) << "the state is set, not announced";
    // Asking again must not leave the falling state a second time, so the exit count stays at 1.
    mEngine->HandleAction(1077, nullptr);
    EXPECT_EQ(mEngine->mFalling->mExits, 1);
    EXPECT_EQ(mEngine->GetState(), stateGameOver);

    mEngine->HandleAction(1079, nullptr);
    EXPECT_EQ(mEngine->GetState(), stateReady);
    EXPECT_EQ(mEngine->GetPlayMode(), kPlayModeIdle);
}

TEST_F(EngineStateMachineTest, HoldSwapsAndRefusesUntilTheNextPiece) {
    StartPlaying();
    const int32_t first = mEngine->GetQuadrelManager()->GetCurrentKind();
    QuadrelDescription next;
    // The slot is empty, so holding brings in the next piece from the queue; its kind has to be
    // read before that.
    mEngine->GetQueue()->PeekFront(next);
    int32_t anySlot = -1;
    EXPECT_EQ(mEngine->HandleAction(1048, &anySlot), 1);
    EXPECT_EQ(mEngine->GetHold(0)->GetHeld().mKind, first);
    EXPECT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), next.mKind);
    EXPECT_EQ(LastPayloadInt(kMsgQuadrelHeld), 0);
    EXPECT_EQ(mEngine->GetState(), stateFalling);

    // One hold slot in use and it was spent on this piece: slot -1 falls back to slot 0.
    mLog.clear();
    // The slot was used for this piece, so the hold is refused with a message until the piece
    // completes.
    EXPECT_FALSE(mEngine->Hold(-1));
    EXPECT_EQ(Ids(), std::vector<uint32_t>{kMsgHoldRefused});

    // After the piece completes, holding again brings the first piece back.
    mEngine->HardDrop();
    // Completion, generate and falling take one update each; the new piece may then hold again.
    Step();
    Step();
    Step();
    ASSERT_EQ(mEngine->GetState(), stateFalling);
    // The slot is now full, so this exchanges the two pieces and draws none from the queue.
    EXPECT_TRUE(mEngine->Hold(0));
    EXPECT_EQ(mEngine->GetQuadrelManager()->GetCurrentKind(), first);
    EXPECT_TRUE(mEngine->mHoldSwapped);
}

TEST_F(EngineStateMachineTest, HoldIsIgnoredWhileTheComputerPlays) {
    StartPlaying();
    bool ai = true;
    mEngine->HandleAction(1058, &ai);
    EXPECT_TRUE(mEngine->mIsAIPlaying);
    mEngine->HandleAction(1058, nullptr);
    EXPECT_TRUE(mEngine->mIsAIPlaying) << "no payload, no change";
    int32_t slot = 0;
    mEngine->HandleAction(1048, &slot);
    EXPECT_FALSE(mEngine->GetHold(0)->HasHeld());
}

TEST_F(EngineStateMachineTest, InputIsAcceptedOnlyWhilePlayingAPiece) {
    EXPECT_FALSE(mEngine->IsActionAllowed(1000));
    EXPECT_TRUE(mEngine->IsActionAllowed(1069));
    StartPlaying();
    EXPECT_TRUE(mEngine->IsActionAllowed(1000));
    EXPECT_TRUE(mEngine->IsActionAllowed(1048));
    // The falling piece is still there, but the finishing play mode now refuses input; mFreeInput
    // below lifts that refusal.
    mEngine->HandleAction(1073, nullptr);
    EXPECT_EQ(mEngine->GetPlayMode(), kPlayModeFinishing);
    EXPECT_FALSE(mEngine->IsActionAllowed(1002));
    mEngine->mFreeInput = true;
    EXPECT_TRUE(mEngine->IsActionAllowed(1002));
}

TEST_F(EngineStateMachineTest, SoftDropKeepsTheFallenFractionOfTheRow) {
    StartPlaying();
    // A quarter of the 1000 ms row becomes a quarter of 50 ms, 12.5 cut to 12. Going back, 12 of
    // 50 is 240 of 1000, so the round trip loses 10 ms to whole numbers.
    mEngine->mFallTimer = 250;
    // In this payload 0 starts the soft drop and 1 stops it.
    int32_t start = 0;
    mEngine->HandleAction(1003, &start);
    EXPECT_TRUE(mEngine->mIsSoftDropping);
    EXPECT_EQ(mEngine->mFallTimer, 12);
    int32_t stop = 1;
    mEngine->HandleAction(1003, &stop);
    EXPECT_FALSE(mEngine->mIsSoftDropping);
    EXPECT_EQ(mEngine->mFallTimer, 240);
}

TEST_F(EngineStateMachineTest, DelayLeavesAfterASecond) {
    struct Case {
        int32_t dt;
        std::vector<int32_t> states;
    };
    // 1000 ms reaches the limit in the first call. With 600 ms the first call stays, and the
    // second makes 1200 and leaves.
    for (const Case& c : {Case{1000, {stateGravitation}}, Case{600, {stateDelay, stateGravitation}}}) {
        mEngine->SetState(stateDelay, false);
        // Clearing the announced state makes the next call count as a new entry, so no case
        // inherits the one before it.
        mEngine->mAnnouncedState = stateInvalid;
        std::vector<int32_t> states;
        for (size_t i = 0; i < c.states.size(); ++i) {
            // Step the delay handler alone; gravitation would run on.
            states.push_back(mEngine->OnStateDelay(0, c.dt));
        }
        EXPECT_EQ(states, c.states) << c.dt;
    }
}

TEST_F(EngineStateMachineTest, MatrixRemovalActionsStayInsideTheMatrix) {
    GroupMatrix* matrix = mEngine->GetMatrix();
    for (int32_t column = 0; column < 10; ++column) matrix->CreateAt(0, column, 3);
    // The payload is a column followed by a row.
    int32_t cell[2] = {4, 3};
    mEngine->HandleAction(1041, cell);
    EXPECT_EQ(matrix->GetMino(4, 3), nullptr);
    EXPECT_NE(matrix->GetMino(5, 3), nullptr);
    // Column 40 lies beyond the ten columns, and row 400 beyond the forty rows. These calls and
    // the null payload must leave the board as it is.
    int32_t outside[2] = {40, 3};
    mEngine->HandleAction(1041, outside);
    int32_t badRow = 400;
    mEngine->HandleAction(1038, &badRow);
    mEngine->HandleAction(1038, nullptr);
    EXPECT_NE(matrix->GetMino(5, 3), nullptr);
    int32_t row = 3;
    mEngine->HandleAction(1038, &row);
    EXPECT_TRUE(matrix->RowTest(3, kRowTestEmpty));
}

TEST_F(EngineStateMachineTest, ForcedEliminationsSearchOnlyWhileCounted) {
    // The top row of a tall matrix counts too.
    for (int32_t column = 0; column < 10; ++column) mEngine->GetMatrix()->CreateAt(0, column, 39);
    // With normal clearing switched off, only the forced count can make the engine look for full
    // rows.
    mEngine->mLinesClearEnabled = false;
    mEngine->mForcedEliminations = 2;
    EXPECT_EQ(mEngine->OnStateEliminate(0, 0), stateWaiting);
    EXPECT_EQ(mEngine->GetLineClearInfo().GetClearedRow(0), 39);
    // The second call uses up the count of 2. It must also empty the record, or row 39 would seem
    // to be cleared again.
    EXPECT_EQ(mEngine->OnStateIterate(0, 0), stateCompletion) << "the last forced pass reports nothing";
    EXPECT_EQ(mEngine->mForcedEliminations, 0);
    EXPECT_EQ(mEngine->GetLineClearInfo().GetClearedRowCount(), 0);
}

TEST_F(EngineStateMachineTest, StateNames) {
    EXPECT_STREQ(mEngine->GetStateName(-1), "stateInvalid");
    EXPECT_STREQ(mEngine->GetStateName(0), "stateGenerate");
    EXPECT_STREQ(mEngine->GetStateName(6), "stateGravitation");
    EXPECT_STREQ(mEngine->GetStateName(11), "stateGameOver");
    // Names run from -1 to 11; a number on either side gives an empty string, not null, so the
    // result can be printed.
    EXPECT_STREQ(mEngine->GetStateName(12), "");
    EXPECT_STREQ(mEngine->GetStateName(-2), "");
}

TEST_F(EngineStateMachineTest, InputRestrictionFlags) {
    mEngine->AllowOnlyColumns(2, 3, 9);
    mEngine->AllowOnlyRows(0, 1, 2, 19);
    for (int32_t column = 0; column < 10; ++column)
        EXPECT_EQ(mEngine->IsColumnBlocked(column), column != 2 && column != 3 && column != 9) << column;
    EXPECT_FALSE(mEngine->IsRowBlocked(19));
    EXPECT_TRUE(mEngine->IsRowBlocked(10));
    EXPECT_FALSE(mEngine->IsColumnBlocked(10)) << "outside the table nothing is blocked";
    mEngine->OpenAllColumnsAndRows();
    EXPECT_FALSE(mEngine->IsColumnBlocked(0));
    EXPECT_FALSE(mEngine->IsRowBlocked(10));
}

TEST_F(EngineStateMachineTest, MinCellDistance) {
    // Two O pieces side by side touch at distance 1; far apart the gap is measured cell to cell.
    EXPECT_FLOAT_EQ(mEngine->MinCellDistance(kQuadrelO, {0, 0}, 0, kQuadrelO, {2, 0}, 0), 1.0f);
    EXPECT_FLOAT_EQ(mEngine->MinCellDistance(kQuadrelO, {0, 0}, 0, kQuadrelO, {0, 0}, 0), 0.0f);
    // An unknown kind has no cells to measure, and infinity keeps it from ever counting as near.
    EXPECT_TRUE(std::isinf(mEngine->MinCellDistance(-1, {0, 0}, 0, kQuadrelO, {0, 0}, 0)));
}

TEST_F(EngineStateMachineTest, SavedInLockResumesTheLockDelay) {
    StartPlaying();
    Step(60000);
    ASSERT_EQ(mEngine->GetState(), stateLock);
    // These 250 ms are wiped out by the shift, so the timer to be saved holds just the 100 ms that
    // follow it.
    Step(kLockTimeMs / 2);
    ASSERT_TRUE(mEngine->Shift(kDirectionLeft));
    Step(100);
    const int32_t movesLeft = mEngine->mLockMovesRemaining;
    const int32_t kind = mEngine->GetQuadrelManager()->GetCurrentKind();

    Zazi::SGSystem::SGFieldGroup root{u"Root", nullptr};
    Zazi::RivoriApp::SaveFileUpdaterV1 layout;
    // Builds the tree of groups in which the engine's group is then looked up, so it has to run
    // before Serialize.
    ASSERT_EQ(layout.Update(&root), 1);
    Zazi::SGSystem::SGFieldGroup* group = root.FindGroup(u"SavedGames")->FindGroup(u"Marathon")->FindGroup(u"Engine");
    ASSERT_NE(group, nullptr);
    mEngine->Serialize(group);

    // A second engine built from scratch shows that what is checked below comes from the save and
    // not from the first engine.
    TestEngine* loaded = TestEngine::Build();
    loaded->Unserialize(group);
    EXPECT_EQ(loaded->GetState(), stateLock);
    EXPECT_EQ(loaded->mLockTimer, 100);
    EXPECT_EQ(loaded->mLockMovesRemaining, movesLeft);
    EXPECT_EQ(loaded->GetQuadrelManager()->GetCurrentKind(), kind);
    uint32_t noSeed = 0;
    // On a loaded game the start action must not go to generate, as it does from ready: the saved
    // piece is still in play.
    loaded->HandleAction(1069, &noSeed);
    loaded->HandleAction(1071, nullptr);
    EXPECT_EQ(loaded->GetState(), stateLock);
    // The saved 100 ms plus 399 make 499, one short of the limit; the next millisecond locks the
    // piece.
    loaded->Update(0, kLockTimeMs - 101);
    EXPECT_EQ(loaded->GetState(), stateLock);
    loaded->Update(0, 1);
    EXPECT_EQ(loaded->GetState(), stateEliminate);
    delete loaded;
}

// Plays a game by hard-dropping every piece where it spawns, recording the kinds dealt.
std::vector<int32_t> PlayDrops(uint32_t seed, int pieces) {
    // Builds an engine of its own, so each call starts a fresh game; the fixture's message server
    // has to be up.
    TestEngine* engine = TestEngine::Build();
    engine->HandleAction(1069, &seed);
    engine->HandleAction(1071, nullptr);
    std::vector<int32_t> kinds;
    int64_t now = 0;
    // The guard ends the loop even if pieces stop coming.
    for (int guard = 0; guard < 1000 && static_cast<int>(kinds.size()) < pieces; ++guard) {
        engine->Update(now += 16, 16);
        if (engine->GetState() == stateFalling) {
            kinds.push_back(engine->GetQuadrelManager()->GetCurrentKind());
            // The kind is already in the list, so the first piece goes left, the second right, and
            // so on.
            engine->Shift(kinds.size() % 2 ? kDirectionLeft : kDirectionRight);
            engine->HardDrop();
        }
        // The stack reached the top, so the list comes back shorter than asked; the caller checks
        // its size.
        if (engine->GetState() == stateInvalid) break;
    }
    delete engine;
    return kinds;
}

TEST_F(EngineStateMachineTest, SameSeedDealsTheSameGame) {
    const std::vector<int32_t> a = PlayDrops(1234, 14);
    const std::vector<int32_t> b = PlayDrops(1234, 14);
    // Stops the test on a short game, since taking the first seven below needs at least that many.
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(a, b);
    // A bag deals every kind once in each run of seven.
    std::vector<int32_t> firstBag(a.begin(), a.begin() + 7);
    std::sort(firstBag.begin(), firstBag.end());
    EXPECT_EQ(firstBag, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_NE(PlayDrops(99, 14), a);
}

} // namespace
