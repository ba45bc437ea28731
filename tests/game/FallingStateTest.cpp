/*
 * Drives the generic falling state one Step at a time and checks where the piece ends up, which
 * state comes back and what is left in the engine's timers. The fixture wires a 10 by 40 matrix,
 * manager, bag, queue and rules into a test engine on which one row takes 1000 ms, then spawns a
 * T. A recorder subscribed to all messages fills a log, so a test can also assert that nothing was
 * sent.
 */
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/FallingState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/Rules.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"
#include "support/SecondPerRowEngine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using TestSupport::RecordingHandler;

using TestSupport::SecondPerRowEngine;

// An engine with a T piece just spawned and the generic falling state in charge.
class FallingStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (id == kMsgSoftDropRows) mSoftDropRows.push_back(GetPayloadInt(data));
        });
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        auto* matrix = new GroupMatrix(10, 40, 100);
        auto* manager = new QuadrelManager(matrix, 0);
        manager->SetSpawnRow(21);
        // The manager takes the matrix in its constructor, so the link back from the matrix can
        // only be set once both exist.
        matrix->SetQuadrelManager(manager);
        mEngine.AdoptMatrix(matrix);
        mEngine.AdoptQuadrelManager(manager);
        auto* bag = new QuadrelBag(mEngine.GetRand());
        mEngine.AdoptGenerator(bag);
        mEngine.AdoptQueue(new QuadrelQueue(bag, 5));
        mEngine.AdoptRules(new Rules());
        mState = new GenericFallingState(&mEngine);
        mEngine.AdoptFallingState(mState);
        mEngine.Reset();
        ASSERT_EQ(mEngine.SpawnQuadrel(QuadrelDescription::Plain(kQuadrelT)), stateFalling);
        mEngine.SetState(stateFalling, false);
        // The recorder has been listening since before Reset and the spawn; whatever they sent is
        // dropped here so that tests count only their own messages.
        mLog.clear();
    }
    void TearDown() override {
        // The engine lets go of the state while the message server still exists; the engine itself
        // is a member and is destroyed only after TearDown.
        mEngine.AdoptFallingState(nullptr);
        EngineMessaging::DestroyServer();
    }

    int32_t Low() const { return mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown); }
    void FloorAt(int32_t row) {
        for (int32_t column = 0; column < 10; ++column) mEngine.GetMatrix()->CreateAt(0, column, row);
    }

    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'f', &mLog};
    std::vector<int32_t> mSoftDropRows;
    SecondPerRowEngine mEngine;
    GenericFallingState* mState = nullptr;
};

TEST_F(FallingStateTest, FallsWholeRowsAndKeepsTheRemainder) {
    const int32_t start = Low();
    // 2500 ms is two rows of 1000 with 500 left in mFallTimer. The next 499 ms bring it to 999,
    // one short of a row, and the last 1 ms completes it.
    EXPECT_EQ(mState->Step(0, 2500), stateFalling);
    EXPECT_EQ(Low(), start - 2);
    EXPECT_EQ(mEngine.mFallTimer, 500);
    EXPECT_EQ(mEngine.mRowsFallen, 2);
    EXPECT_EQ(mEngine.mDeepestRowReached, start - 2);
    EXPECT_EQ(mState->Step(0, 499), stateFalling);
    EXPECT_EQ(Low(), start - 2);
    EXPECT_EQ(mState->Step(0, 1), stateFalling);
    EXPECT_EQ(Low(), start - 3);
}

TEST_F(FallingStateTest, LandsInTheSameStepWhenFewerRowsAreFree) {
    const int32_t start = Low();
    // A floor at start - 2 leaves one free row, so one of the two rows due is fallen and the time
    // left over is discarded, not carried into the lock.
    FloorAt(start - 2);
    // Any non-zero value will do: it makes the zero expected below proof that landing resets the
    // lock timer.
    mEngine.mLockTimer = 123;
    EXPECT_EQ(mState->Step(0, 2500), stateLock);
    EXPECT_EQ(Low(), start - 1);
    EXPECT_EQ(mEngine.mRowsFallen, 1);
    EXPECT_EQ(mEngine.mFallTimer, 0);
    EXPECT_EQ(mEngine.mLockTimer, 0);
    EXPECT_TRUE(mEngine.mHasEnterLockState);
}

TEST_F(FallingStateTest, RestingPieceWithNoTimeMovesNothingAndSaysNothing) {
    FloorAt(Low() - 1);
    const int32_t start = Low();
    EXPECT_EQ(mState->Step(0, 0), stateLock);
    EXPECT_EQ(Low(), start);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(FallingStateTest, NewLowestRowRestoresTheMoveBudget) {
    mEngine.mLockMovesRemaining = 4;
    mEngine.mHasEnterLockState = true;
    mState->Step(0, 1000);
    EXPECT_EQ(mEngine.mLockMovesRemaining, Rules::GetMaxLockMoves());
    EXPECT_FALSE(mEngine.mHasEnterLockState);

    // Without reaching a lower row the budget stays spent.
    mEngine.mLockMovesRemaining = 4;
    // The step before used up exactly one row of time, so 999 ms ends 1 ms short of the next row.
    mState->Step(0, 999);
    EXPECT_EQ(mEngine.mLockMovesRemaining, 4);
}

TEST_F(FallingStateTest, SoftDroppedRowsAreReported) {
    mState->Step(0, 1000);
    EXPECT_TRUE(mSoftDropRows.empty());
    mEngine.mIsSoftDropping = true;
    // Three rows in one step give a single message carrying 3, not three messages carrying 1.
    mState->Step(0, 3000);
    EXPECT_EQ(mSoftDropRows, std::vector<int32_t>{3});
}

TEST_F(FallingStateTest, EntryAnnounceAndActions) {
    mState->OnEnter();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].mId, kMsgGenericFallingEntered);
    EXPECT_EQ(mLog[0].mData, nullptr);
    mState->OnAnnounce();
    EXPECT_EQ(mEngine.mLockKind, 3);
    EXPECT_FALSE(mState->IsActionAllowed(kMsgActionShift));
    EXPECT_EQ(mState->HandleAction(kMsgActionShift, nullptr), 0);
    EXPECT_FALSE(mState->ClaimsStep());
}

} // namespace
