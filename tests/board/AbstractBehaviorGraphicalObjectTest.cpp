/*
 * Drives a bare graphical object and a counting behaviour through adding, ticking, showing, hiding
 * and removal, and checks who owns a behaviour at each step. AddBehavior takes the pointer whether
 * it succeeds or not, so a count of destructor calls shows where the probes ended. Time passes
 * through Update(0, 30), one 30 ms step per call, and the expected moments for delays, limits and
 * tweens are sums of those steps. The tween test also runs a messaging server around its object.
 */
#include "board/AbstractBehaviorGraphicalObject.h"
#include "board/IQuadBehavior.h"
#include "board/QuadTweeners.h"

#include "runtime/GameMessaging.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zazi::RivoriApp::UI;

namespace {

class TestObject : public AbstractBehaviorGraphicalObject {
public:
    bool IsVisible() override { return mShown; }
    void ApplyVisibility(bool visible) override {
        mShown = visible;
        mApplied.push_back(visible);
    }
    void SetPosition(int32_t anchor, float x, float y) override {
        mAnchor = anchor;
        mLocalX = x;
        mLocalY = y;
    }
    int32_t GetType() override { return kTypeQuad; }
    float GetWidth() override { return mWidth; }
    float GetHeight() override { return mHeight; }
    void SetWidth(float w) override { mWidth = w; }
    void SetHeight(float h) override { mHeight = h; }
    void GetTopLeft(float* x, float* y) override { GetTopLeftForAnchor(x, y, kAnchorTopLeft); }

    bool mShown = false;
    std::vector<bool> mApplied;
    float mWidth = 10.0f, mHeight = 20.0f;
};

// Counts its ticks, starts and its own destruction.
class ProbeBehavior : public IQuadBehavior {
public:
    explicit ProbeBehavior(int32_t* deleted) : mDeleted(deleted) {}
    // Writes through a pointer the test owns, so the counter must outlive the probe. The tests
    // declare it before the object that holds the probes, which makes it die last.
    ~ProbeBehavior() override { ++*mDeleted; }
    void Update(int32_t, int32_t) override { ++mTicks; }
    void SetTarget(IGraphicalObject* target) override { mTarget = target; }
    IGraphicalObject* GetTarget() override { return mTarget; }
    // Counts the call without setting mRunning, so a probe that was shown still reports not
    // running until a test calls Start.
    void StartIfAutoStart() override { ++mStarts; }
    void Resume() override { mRunning = true; }
    void Stop() override { mRunning = false; }
    void Start() override { mRunning = true; }
    bool IsRunning() override { return mRunning; }
    void SetListener(IQuadBehaviorListener*) override {}

    int32_t* mDeleted;
    IGraphicalObject* mTarget = nullptr;
    int32_t mTicks = 0;
    int32_t mStarts = 0;
    bool mRunning = false;
};

// The counter ends at 11: one refused probe, one removed probe and the nine still held, one of
// which took the freed slot.
TEST(AbstractBehaviorGraphicalObjectTest, ATenthBehaviourIsRefusedAndDeleted) {
    int32_t deleted = 0;
    {
        TestObject object;
        ProbeBehavior* first = nullptr;
        for (int32_t i = 0; i < AbstractBehaviorGraphicalObject::kMaxBehaviors; ++i) {
            auto* b = new ProbeBehavior(&deleted);
            if (first == nullptr)
                first = b;
            EXPECT_TRUE(object.AddBehavior(b));
            EXPECT_EQ(b->GetTarget(), &object);
        }
        // A false result means the probe is already deleted, so a caller must not use or delete
        // the pointer afterwards.
        EXPECT_FALSE(object.AddBehavior(new ProbeBehavior(&deleted)));
        EXPECT_EQ(deleted, 1);
        // The shortcuts hand back nothing they could not attach (and leak nothing).
        EXPECT_EQ(object.MoveTo(5.0f, 5.0f, 100, 0.0f), nullptr);
        EXPECT_EQ(object.SizeTo(5.0f, 5.0f, 100, 0.0f), nullptr);
        EXPECT_EQ(object.SpiralTo(5.0f, 5.0f, 100, 0.0f, 1), nullptr);

        object.RemoveBehavior(first);
        EXPECT_EQ(deleted, 2);
        // Removing null is accepted and deletes nothing: the count is still 2 below.
        object.RemoveBehavior(nullptr);
        EXPECT_TRUE(object.AddBehavior(new ProbeBehavior(&deleted)));
        EXPECT_EQ(deleted, 2);
    }
    EXPECT_EQ(deleted, 11); // the nine held ones died with the object
}

TEST(AbstractBehaviorGraphicalObjectTest, BehavioursTickOnlyWhileVisibleAndStartWhenShown) {
    int32_t deleted = 0;
    TestObject object;
    auto* b = new ProbeBehavior(&deleted);
    object.AddBehavior(b);
    object.Update(0, 30);
    EXPECT_EQ(b->mTicks, 0);
    object.SetVisible(true);
    EXPECT_EQ(b->mStarts, 1);
    object.Update(0, 30);
    EXPECT_EQ(b->mTicks, 1);
    EXPECT_FALSE(object.HasRunningBehavior());
    b->Start();
    EXPECT_TRUE(object.HasRunningBehavior());
    object.SetVisible(false);
    EXPECT_TRUE(object.IsFullyHidden());
    object.Update(0, 30);
    EXPECT_EQ(b->mTicks, 1);
}

TEST(AbstractBehaviorGraphicalObjectTest, DelayedAndLimitedVisibility) {
    TestObject object;
    // The second argument delays the show by 100 ms. Until it runs out the object is invisible but
    // not fully hidden, which tells a pending show from a settled hide.
    object.SetVisible(true, 100, 0);
    EXPECT_FALSE(object.IsVisible());
    EXPECT_FALSE(object.IsFullyHidden());
    for (int32_t i = 0; i < 3; ++i)
        object.Update(0, 30); // 90 ms
    EXPECT_FALSE(object.IsVisible());
    object.Update(0, 30); // 120 > 100
    EXPECT_TRUE(object.IsVisible());

    TestObject limited;
    // With no delay the show happens inside the call, and the third argument then limits how long
    // it lasts.
    limited.SetVisible(true, 0, 2000);
    EXPECT_TRUE(limited.IsVisible());
    for (int32_t i = 0; i < 66; ++i)
        limited.Update(0, 30); // 1980 ms
    EXPECT_TRUE(limited.IsVisible());
    limited.Update(0, 30); // 2010
    EXPECT_FALSE(limited.IsVisible());
}

TEST(AbstractBehaviorGraphicalObjectTest, PauseHidesAndResumeRestores) {
    TestObject object;
    object.SetVisible(true);
    object.Pause();
    EXPECT_FALSE(object.IsVisible());
    object.Resume();
    EXPECT_TRUE(object.IsVisible());
    // Passing true pauses without hiding, unlike the plain call above.
    object.Pause(true);
    EXPECT_TRUE(object.IsVisible());
}

TEST(AbstractBehaviorGraphicalObjectTest, ShortcutsTweenFromTheCurrentValues) {
    // The inner scope destroys the object, and the tweens it owns, before the server goes.
    ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr));
    {
        TestObject object;
        object.SetPosition(kAnchorTopLeft, 10.7f, 20.2f);
        object.SetVisible(true);
        // Start and target lose their fractions, so x runs from 10 to 110. Ten steps of 30 ms then
        // make up the whole 300 ms.
        auto* move = object.MoveTo(110.9f, 120.0f, 300, 0.0f);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetTarget(), &object);
        EXPECT_FLOAT_EQ(object.GetLocalX(), 10.0f); // whole numbers, applied at once
        move->Start();
        for (int32_t i = 0; i < 10; ++i)
            object.Update(0, 30);
        EXPECT_FLOAT_EQ(object.GetLocalX(), 110.0f);
        EXPECT_FLOAT_EQ(object.GetLocalY(), 120.0f);

        auto* size = object.SizeTo(30.0f, 40.0f, 60, 90.0f);
        ASSERT_NE(size, nullptr);
        EXPECT_FLOAT_EQ(object.GetWidth(), 10.0f); // before the delay: the start value
        // The third argument of SizeTo is the duration and the fourth the delay: 90 + 60 = 150 ms,
        // exactly the five steps below.
        size->Start();
        for (int32_t i = 0; i < 5; ++i)
            object.Update(0, 30);
        EXPECT_FLOAT_EQ(object.GetWidth(), 30.0f);
        EXPECT_FLOAT_EQ(object.GetHeight(), 40.0f);
    }
    Zazi::GameFoundation::GameMessaging::DestroyServer();
}

} // namespace
