/*
 * Drives the view's frame loop by hand and checks when frames come due, what each one sends and
 * how the loop starts, stops and catches up. Time comes from one global counter that the view
 * reads through a function pointer, so no test sleeps. Each test moves that counter, asks the view
 * to draw if due, and counts the frame ticks that reach a recording handler through the message
 * server.
 */
#include "host/GLView.h"
#include "platform/PlatformMessages.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

namespace {

using Zazi::Brasq::GLView;

uint64_t gNow = 0;
uint64_t FakeClock() { return gNow; }

constexpr uint64_t kMillisecond = 1000000ull;
constexpr uint64_t kSecond = 1000000000ull;

// A GL view without a window on a message server of its own, driven by a fake clock.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting well above zero keeps the current time distinct from the 0 that a stopped view
        // gives as its next frame time.
        gNow = 5 * kSecond;
        ASSERT_TRUE(mServer.Init());
        mServer.AddHandler(&mTicks, Zazi::Brasq::MessageId::kFrameTick, false, 0);
        mView.InitWithWindow(nullptr, true, 0, false);
        mView.SetClock(&FakeClock);
        mView.SetMMsgDispatcher(&mServer);
        mView.SetMMsgAllocator(Zazi::Allocator::GetDefaultAllocator());
    }
    void TearDown() override { mServer.Shutdown(); }

    // Steps the clock by one millisecond at a time and runs what is due; answers the frames.
    int RunFor(uint64_t duration) {
        int frames = 0;
        // One step yields at most one frame, so a limit above 1000 frames per second could not be
        // measured here.
        for (uint64_t passed = 0; passed < duration; passed += kMillisecond) {
            gNow += kMillisecond;
            if (mView.DrawIfDue()) ++frames;
        }
        return frames;
    }

    // Declared before the view, which is given its address, so the server is destroyed after it.
    Zazi::Messaging::Server mServer{Zazi::Allocator::GetDefaultAllocator()};
    TestSupport::RecordingHandler mTicks{'t'};
    GLView mView;
};

TEST_F(FrameLoopTest, OneTickPerFramePeriod) {
    struct Case {
        uint32_t mFps;
        int mFramesPerSecond;
    };
    // At 60 the period is 16666666 ns, but the first step past it is at 17 ms. Counting each
    // period from the last due time still fits 60 frames in the second; counting from the late
    // draw would give only 58.
    const Case cases[] = {{60, 60}, {30, 30}, {25, 25}, {1, 1}};
    for (const Case& c : cases) {
        mView.SetFpsLimit(c.mFps);
        mView.StartAnimation();
        const int before = mTicks.GetCallCount();
        EXPECT_EQ(RunFor(kSecond), c.mFramesPerSecond) << c.mFps;
        EXPECT_EQ(mTicks.GetCallCount() - before, c.mFramesPerSecond) << c.mFps;
        mView.StopAnimation();
    }
}

TEST_F(FrameLoopTest, NothingRunsWhileStoppedAndTheFirstFrameWaitsOnePeriod) {
    mView.SetFpsLimit(30);
    EXPECT_EQ(RunFor(kSecond), 0);
    mView.StartAnimation();
    EXPECT_EQ(mView.GetNextFrameTime(), gNow + kSecond / 30);
    // The period is 33333333 ns: 33 steps fall just short of it and the 34th passes it.
    EXPECT_EQ(RunFor(33 * kMillisecond), 0);
    EXPECT_EQ(RunFor(1 * kMillisecond), 1);
    mView.StopAnimation();
    EXPECT_EQ(RunFor(kSecond), 0);
    EXPECT_EQ(mView.GetNextFrameTime(), 0u);
}

TEST_F(FrameLoopTest, ZeroLimitIsTakenAsOneFramePerSecond) {
    mView.SetFpsLimit(0);
    EXPECT_EQ(mView.GetFpsLimit(), 1u);
    EXPECT_EQ(mView.GetFrameInterval(), kSecond);
    mView.StartAnimation();
    EXPECT_EQ(RunFor(3 * kSecond), 3);
}

TEST_F(FrameLoopTest, NewLimitTakesEffectAtOnceWhileRunning) {
    mView.StartAnimation();
    gNow += 10 * kMillisecond;
    mView.SetFpsLimit(10);
    EXPECT_TRUE(mView.IsAnimating());
    // The new period runs from the change, not from the start 10 ms earlier.
    EXPECT_EQ(mView.GetNextFrameTime(), gNow + 100 * kMillisecond);
}

TEST_F(FrameLoopTest, AStallRunsOneFrameNotTheMissedOnes) {
    mView.SetFpsLimit(60);
    mView.StartAnimation();
    gNow += 2 * kSecond;
    EXPECT_TRUE(mView.DrawIfDue());
    EXPECT_FALSE(mView.DrawIfDue());
    EXPECT_EQ(mTicks.GetCallCount(), 1);
    // After a stall the schedule restarts from the present, dropping the missed periods.
    EXPECT_EQ(mView.GetNextFrameTime(), gNow + kSecond / 60);
}

TEST_F(FrameLoopTest, ADrawWithinADrawDoesNothing) {
    int nested = 0;
    mTicks.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) {
        ++nested;
        mView.DrawView();  // from inside the frame's queue pass
    });
    mView.DrawView();
    mView.DrawView();
    // One call per outer draw; without the guard the handler would recurse endlessly.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(mTicks.GetCallCount(), 2);
    EXPECT_FALSE(mView.GetMDrawingView());
}

TEST_F(FrameLoopTest, EveryFramePumpsTheWaitingSourcesBeforeTheTick) {
    std::string order;
    struct Context {
        std::string* mOrder;
    } context{&order};
    mView.SetPump([](void* c) { *static_cast<Context*>(c)->mOrder += "p"; }, &context);
    mTicks.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void*) { order += "t"; });
    mView.DrawView();
    mView.DrawView();
    EXPECT_EQ(order, "ptpt");
}

} // namespace
