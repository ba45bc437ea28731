/*
 * Sends view messages to a MatrixViewManager and feeds it 30 ms ticks by hand, then checks its
 * row, speed and arrival message. One message makes the view jump to a row, the other sets a
 * target to glide to, and the manager stays registered for game time while a target is pending.
 * The message server and time system are shared through static calls, so each test creates and
 * destroys them around its own manager.
 */
#include "game/core/EngineMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Zazi::RivoriApp::MatrixViewManager;
using namespace Zazi::RivoriCore;

class MatrixViewManagerTest : public ::testing::Test {
protected:
    // The server has to exist before handlers are added to it, and both it and the time system are
    // ready before the manager is activated.
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        EngineMessaging::GetServer()->AddHandler(&mArrived, kMsgActionLowerMatrix);
        mManager.Activate();
    }
    // Runs in the reverse order of SetUp. The manager is a member and is destroyed after this, so
    // it must let go of the server and time system here.
    void TearDown() override {
        mManager.Deactivate();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        EngineMessaging::DestroyServer();
    }
    // As the engine sends them: the row in the payload word.
    void Send(uint32_t id, int32_t value) { EngineMessaging::Send(id, MakePayloadWord(value)); }
    // Row 20 with fraction 0.5 gives 20.5.
    float Position() const { return static_cast<float>(mManager.GetRow()) + mManager.GetRowFraction(); }

    TestSupport::RecordingHandler mArrived;
    MatrixViewManager mManager{nullptr};
};

TEST_F(MatrixViewManagerTest, ActivationRestsOnRow19) {
    EXPECT_EQ(mManager.GetRow(), 19);
    EXPECT_EQ(mManager.GetRowFraction(), 0.0f);
    EXPECT_FALSE(mManager.IsRegistered());
}

TEST_F(MatrixViewManagerTest, AJumpThenATargetGlidesBackAndArrivesOnce) {
    Send(kMsgMatrixViewShowRows, 21);
    EXPECT_EQ(mManager.GetRow(), 21);
    Send(kMsgMatrixViewRow19, 19);
    EXPECT_TRUE(mManager.IsRegistered()) << "the glide runs on game time";
    float previous = Position();
    float fastest = 0.0f;
    int ticks = 0;
    // The limit of 200 ticks, 6 seconds, keeps a glide that never arrives from looping forever.
    // Two rows at 2 rows a second or more take about 1 second.
    for (; ticks < 200 && mManager.IsRegistered(); ++ticks) {
        mManager.Update(0, 30);
        const float now = Position();
        // The tick that arrives is left out, as it may cover less than a full step before stopping
        // on row 19.
        if (mManager.IsRegistered()) {
            // Positive while the row number falls: 0.06 rows in one tick is 2 rows a second, 0.6
            // is 20.
            const float speed = (previous - now) / 0.030f;
            // Never slower than 2 rows a second, never faster than 20.
            EXPECT_GE(speed, 2.0f - 1e-3f) << "tick " << ticks;
            EXPECT_LE(speed, 20.0f + 1e-3f) << "tick " << ticks;
            EXPECT_GE(mManager.GetRowFraction(), 0.0f);
            EXPECT_LT(mManager.GetRowFraction(), 1.0f);
            if (ticks < 3) EXPECT_GT(speed, fastest) << "it accelerates at first";
            fastest = std::max(fastest, speed);
        }
        previous = now;
    }
    EXPECT_FALSE(mManager.IsRegistered());
    EXPECT_EQ(mManager.GetRow(), 19);
    EXPECT_EQ(mManager.GetRowFraction(), 0.0f);
    EXPECT_EQ(mManager.GetVelocity(), 0.0f);
    EXPECT_EQ(mArrived.GetCallCount(), 1);
    // Further ticks change nothing and tell nothing.
    mManager.Update(0, 30);
    EXPECT_EQ(mArrived.GetCallCount(), 1);
}

TEST_F(MatrixViewManagerTest, ATargetAtThePositionWaitsWithoutArriving) {
    Send(kMsgMatrixViewRow19, 19);
    for (int i = 0; i < 10; ++i) mManager.Update(0, 30);
    EXPECT_TRUE(mManager.IsRegistered());
    EXPECT_EQ(Position(), 19.0f);
    EXPECT_EQ(mArrived.GetCallCount(), 0);
}

TEST_F(MatrixViewManagerTest, AJumpDuringAGlideStopsItThereAndTheGlideGoesOn) {
    Send(kMsgMatrixViewShowRows, 24);
    Send(kMsgMatrixViewRow19, 19);
    for (int i = 0; i < 5; ++i) mManager.Update(0, 30);
    // Shows that the view was moving, so that the zero velocity after the jump means something.
    EXPECT_NE(mManager.GetVelocity(), 0.0f);
    Send(kMsgMatrixViewShowRows, 22);
    EXPECT_EQ(mManager.GetVelocity(), 0.0f);
    EXPECT_EQ(Position(), 22.0f);
    // No new target is sent after the jump, so reaching 19 shows that the old one was kept.
    for (int i = 0; i < 200 && mManager.IsRegistered(); ++i) mManager.Update(0, 30);
    EXPECT_EQ(Position(), 19.0f);
    EXPECT_EQ(mArrived.GetCallCount(), 1);
}

TEST_F(MatrixViewManagerTest, DeactivationLeavesGameTimeAndStopsListening) {
    Send(kMsgMatrixViewRow19, 15);
    ASSERT_TRUE(mManager.IsRegistered());
    // TearDown calls Deactivate again, so this test also covers a second call on an inactive
    // manager.
    mManager.Deactivate();
    EXPECT_FALSE(mManager.IsRegistered());
    EXPECT_FALSE(EngineMessaging::GetServer()->IsHandlerRegistered(&mManager, kMsgMatrixViewRow19));
    EXPECT_FALSE(EngineMessaging::GetServer()->IsHandlerRegistered(&mManager, kMsgMatrixViewShowRows));
}

} // namespace
