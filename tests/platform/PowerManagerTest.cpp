/*
 * Checks when the power manager asks for the screen to stay awake, and how orientation codes and
 * masks are converted. The message tracer and the fake idle timer write into one shared trace, so
 * a test sees both the announcement and its effect in their real order. Life-cycle messages are
 * sent at once, while the resulting change waits in the queue until a pass delivers it, which is
 * why the traces are taken with Run.
 */
#include "PlatformFixture.h"

#include "platform/OrientationHelper.h"
#include "platform/PlatformMessages.h"
#include "platform/PowerManager.h"

#include <gtest/gtest.h>

namespace {

using namespace PlatformTest;
namespace MessageId = Zazi::Brasq::MessageId;

class KeepAwakeTracer : public Zazi::Messaging::IHandler {
public:
    explicit KeepAwakeTracer(Trace* trace) : mTrace(trace) {}
    bool HandleMessage(unsigned int id, void* data) override {
        if (id == MessageId::kKeepAwakeChanged)
            mTrace->push_back("post " + std::to_string(static_cast<Zazi::Brasq::MessageToggle*>(data)->mValue));
        return true;
    }

private:
    Trace* mTrace;
};

class RecordingIdleTimer : public Zazi::Brasq::IIdleTimerControl {
public:
    explicit RecordingIdleTimer(Trace* trace) : mTrace(trace) {}
    void SetIdleTimerDisabled(bool disabled) override { mTrace->push_back(disabled ? "awake" : "idle"); }

private:
    Trace* mTrace;
};

class PowerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        mServer = mSystem.GetMessageDispatcher();
        // The expected traces put "post" ahead of "awake", so the tracer has to hear this message
        // before the power manager acts on it.
        mServer->AddHandler(&mTracer, MessageId::kKeepAwakeChanged, false, 10);
    }
    void TearDown() override { mSystem.Shutdown(); }

    // Sends the life-cycle announcements, then runs one queue pass.
    Trace Run(std::initializer_list<uint32_t> ids) {
        // Clearing first limits the result to what this one call causes.
        mTrace.clear();
        for (uint32_t id : ids) mServer->MessageSend(id);
        mServer->ProcessQueue();
        return mTrace;
    }

    TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    Trace mTrace;
    KeepAwakeTracer mTracer{&mTrace};
    RecordingIdleTimer mIdle{&mTrace};
    Zazi::Brasq::PowerManagerLinux mPower{&mIdle};
};

TEST_F(PowerManagerTest, KeepsAwakeFromTheStartOneQueuePassLater) {
    mPower.Init(&mSystem, mSystem.GetAllocator());
    EXPECT_TRUE(mPower.IsKeepAwakeActive());
    EXPECT_TRUE(mTrace.empty());
    EXPECT_EQ(Run({}), (Trace{"post 1", "awake"}));
    EXPECT_EQ(Run({}), Trace{});
    mPower.Shutdown();
}

TEST_F(PowerManagerTest, PauseAndResumePostOnlyChanges) {
    mPower.Init(&mSystem, mSystem.GetAllocator());
    Run({});
    EXPECT_EQ(Run({MessageId::kLifeCyclePaused}), (Trace{"post 0", "idle"}));
    EXPECT_EQ(Run({MessageId::kLifeCyclePaused}), Trace{});
    EXPECT_EQ(Run({MessageId::kLifeCycleActive}), (Trace{"post 1", "awake"}));
    // Both changes survive although one pass delivers them: 1 to 0 to 1 is not folded into
    // nothing.
    EXPECT_EQ(Run({MessageId::kLifeCyclePaused, MessageId::kLifeCycleActive}), (Trace{"post 0", "idle", "post 1", "awake"}));
    mPower.Shutdown();
}

TEST_F(PowerManagerTest, RequestOffOutweighsActivity) {
    mPower.Init(&mSystem, mSystem.GetAllocator());
    Run({});
    mPower.SetKeepAwake(false);
    EXPECT_FALSE(mPower.IsKeepAwakeActive());
    EXPECT_EQ(Run({}), (Trace{"post 0", "idle"}));
    // The result is already off, so neither pausing nor resuming changes it and nothing is posted.
    EXPECT_EQ(Run({MessageId::kLifeCyclePaused}), Trace{});
    EXPECT_EQ(Run({MessageId::kLifeCycleActive}), Trace{});
    mPower.SetKeepAwake(true);
    EXPECT_EQ(Run({}), (Trace{"post 1", "awake"}));
    // Shutting down lets the screen sleep again.
    mPower.Shutdown();
    EXPECT_EQ(Run({}), (Trace{"post 0"}));  // the power manager no longer listens
}

TEST_F(PowerManagerTest, HeadlessPowerManagerAppliesNothing) {
    // Built without an idle timer: the state is still announced as "post 1", but no "awake"
    // follows. The fixture's own mPower is not initialised here and adds no lines.
    Zazi::Brasq::PowerManagerLinux headless;
    headless.Init(&mSystem, mSystem.GetAllocator());
    EXPECT_EQ(Run({}), (Trace{"post 1"}));
    EXPECT_TRUE(headless.IsKeepAwakeActive());
    headless.Shutdown();
}

} // namespace

namespace {

using Zazi::Brasq::OrientationHelper;

TEST(OrientationHelperTest, TranslatesOrientationsAndMasks) {
    const int32_t raw[][2] = {{0, 0}, {1, 1}, {2, 4}, {3, 2}, {4, 8}, {5, 0}, {-1, 0}};
    for (const auto& c : raw) EXPECT_EQ(OrientationHelper::RawToStdOrientation(c[0]), c[1]) << c[0];
    // Code 1 sets bit 1, 2 sets bit 3, 4 sets bit 2 and 8 sets bit 4, so 5 = 1 + 4 gives 2 + 4 =
    // 6. Bits above the low four are dropped, as 0x105 shows.
    const uint32_t masks[][2] = {{15, 30}, {5, 6}, {0x105, 6}, {1, 2}, {2, 8}, {8, 16}, {0xF0, 0}, {0, 0}};
    for (const auto& c : masks)
        EXPECT_EQ(OrientationHelper::StdOrientationMaskToRawOrientationMask(static_cast<int32_t>(c[0])), c[1]) << c[0];
}

} // namespace
