// The position, rotation and size tweeners as the board animations drive them: axes, target
// moves from where an object stands, repeats, paths of segments, endless sways, and the order in
// which a size is written.
#include "board/IGraphicalObject.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "runtime/GameMessaging.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp::UI;
using namespace Zazi::RivoriApp::UI::Easing;

// Records the writes of a tweener, in order.
class TweenTarget : public IGraphicalObject {
public:
    // The type matters because the position tweener treats an offset differently for quads than
    // for the other types tested here.
    explicit TweenTarget(int32_t type = kTypeQuad) : mType(type) {}
    void SetVisible(bool) override {}
    bool IsVisible() override { return true; }
    // Leaves no letter in mWrites, so that string holds the order of the size writes alone.
    void SetPosition(int32_t anchor, float x, float y) override {
        mAnchor = anchor;
        mLocalX = x;
        mLocalY = y;
    }
    int32_t GetType() override { return mType; }
    float GetWidth() override { return mWidth; }
    float GetHeight() override { return mHeight; }
    void SetWidth(float w) override {
        mWidth = w;
        mWrites += 'w';
    }
    void SetHeight(float h) override {
        mHeight = h;
        mWrites += 'h';
    }
    void GetTopLeft(float* x, float* y) override { GetTopLeftForAnchor(x, y, kAnchorTopLeft); }
    uint32_t GetColor() override { return 0xFFFFFFFFu; }
    void SetColor(int32_t, int32_t, int32_t, int32_t) override {}
    bool FadesByBrightness() override { return false; }
    void SetRotation(float degrees) override { mRotation = degrees; }
    float GetRotation() override { return mRotation; }
    void SetScale(float, float, bool) override {}

    int32_t mType;
    float mWidth = 10.0f, mHeight = 10.0f;
    float mRotation = 0.0f;
    // One letter for each size write; the final width and height could not tell which of them was
    // written first.
    std::string mWrites;
};

class PositionRotationSizeTweenerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr)); }
    void TearDown() override { Zazi::GameFoundation::GameMessaging::DestroyServer(); }
    // Each step is 30 ms. The durations used below are multiples of 30, so a pass can end exactly
    // on a step and its end value be compared directly.
    static void Steps(Tweener& t, int32_t count) {
        for (int32_t i = 0; i < count; ++i) t.Update(0, 30);
    }
};

TEST_F(PositionRotationSizeTweenerTest, AnAxisTurnedOffIsLeftAsItWas) {
    TweenTarget quad;
    quad.SetPosition(kAnchorTopLeft, 5.0f, 77.5f);
    PositionTweener t;
    t.SetTarget(&quad);
    t.Setup(90.0f, 0, 0, 90, 300);
    // Turned off before Start, because Start already writes a position: the target move test below
    // reads one before any update.
    t.mAnimateY = false;
    t.Start();
    Steps(t, 1);
    // After 30 of 90 ms x is a third of the way from 0 to 90. An animated y would stand at 100 by
    // now, a third of the way to 300.
    EXPECT_FLOAT_EQ(quad.GetX(), 30.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 77.5f);
    Steps(t, 2);
    EXPECT_FLOAT_EQ(quad.GetX(), 90.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 77.5f);
}

TEST_F(PositionRotationSizeTweenerTest, ATargetMoveStartsFromTheWholePixelTheObjectStandsOn) {
    TweenTarget quad;
    quad.SetPosition(kAnchorTopLeft, 100.7f, 200.2f);
    PositionTweener t;
    t.SetTarget(&quad);
    t.SetupTarget(60.0f, 0, -50);
    t.Start();
    // The fraction is dropped, not rounded: 100.7 becomes 100. The offset then counts from the
    // whole pixel, so y ends at 200 - 50 = 150 and not at 150.2.
    EXPECT_FLOAT_EQ(quad.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 200.0f);
    Steps(t, 2);
    EXPECT_FLOAT_EQ(quad.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 150.0f);
}

TEST_F(PositionRotationSizeTweenerTest, OnlyQuadsTurnTheOffsetWithTheirRotation) {
    struct Case {
        int32_t type;
        float endX, endY;
    };
    // Rotated by 90 degrees: a quad swaps the offset's axes, a text keeps them.
    const Case cases[] = {{kTypeQuad, 120.0f, 210.0f}, {kTypeText, 110.0f, 220.0f}, {kTypeBitmapNumber, 110.0f, 220.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TweenTarget object(c.type);
        object.SetPosition(kAnchorTopLeft, 100.0f, 200.0f);
        object.mRotation = 90.0f;
        PositionTweener t;
        t.SetTarget(&object);
        // For the quad at 90 degrees the offset (10, 20) acts as (20, 10) and leads to (120, 210);
        // the other two types add it unturned and reach (110, 220).
        t.SetupTarget(30.0f, 10, 20);
        t.Start();
        Steps(t, 1);
        EXPECT_FLOAT_EQ(object.GetX(), c.endX);
        EXPECT_FLOAT_EQ(object.GetY(), c.endY);
    }
}

TEST_F(PositionRotationSizeTweenerTest, ARepeatedTargetMoveGoesOnFromWhereThePassBeforeLeftIt) {
    TweenTarget quad;
    quad.SetPosition(kAnchorTopLeft, 0.0f, 0.0f);
    PositionTweener t;
    t.SetTarget(&quad);
    t.SetupTarget(30.0f, 10, 0);
    // Two repeats after the first pass make three passes, which start at 0, 10 and 20 and leave
    // the object at 30.
    t.mLoopsLeft = 2;
    t.Start();
    // 600 ms is far more than three passes of 30 ms need, so a pass too many would push x beyond
    // 30.
    Steps(t, 20);
    EXPECT_FLOAT_EQ(quad.GetX(), 30.0f) << "three offsets in all";
    // Set up with points again, it stays in target mode: the points give way to the object's.
    t.Setup(30.0f, 500, 500, 600, 600);
    t.Start();
    Steps(t, 2);
    // The offset of 10 from SetupTarget still applies, from where the object stands: 30 + 10. The
    // second step adds nothing, so this start ran a single pass.
    EXPECT_FLOAT_EQ(quad.GetX(), 40.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 0.0f);
}

TEST_F(PositionRotationSizeTweenerTest, APathPlaysItsSegmentsInOrderAndEndsOnce) {
    TweenTarget quad;
    PositionTweener t;
    t.SetTarget(&quad);
    int32_t ends = 0;
    struct EndCounter : IQuadBehaviorListener {
        // Holds a reference to the test's counter, which is declared first and so outlives the
        // listener.
        explicit EndCounter(int32_t& n) : mCount(n) {}
        void OnBehaviorFrame(int32_t) override {}
        void OnBehaviorFinished() override { ++mCount; }
        int32_t& mCount;
    } listener(ends);
    t.SetListener(&listener);
    kelvstl::vector<PositionSegment> path;
    path.push_back({0.0f, 0.0f, 30.0f, 0.0f, 60, kLinear, kOut});
    path.push_back({30.0f, 0.0f, 30.0f, 90.0f, 90, kLinear, kOut});
    path.push_back({30.0f, 90.0f, 0.0f, 90.0f, 30, kLinear, kOut});
    t.SetSegments(path);
    t.Start();
    Steps(t, 1);
    EXPECT_FLOAT_EQ(quad.GetX(), 15.0f) << "half way along the first segment";
    EXPECT_FLOAT_EQ(quad.GetY(), 0.0f);
    // The later segments take over on the path's running time: the second runs x at 30 only.
    Steps(t, 3);
    // 120 ms have run: the first segment ended at 60 and the second lasts until 150, so x rests at
    // 30 while y is on its way to 90.
    EXPECT_FLOAT_EQ(quad.GetX(), 30.0f);
    EXPECT_GT(quad.GetY(), 0.0f);
    Steps(t, 2);
    EXPECT_FLOAT_EQ(quad.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 90.0f) << "the third's, after 180 ms in all";
    // Updates past the end must neither report a second finish nor start the path again.
    Steps(t, 10);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(t.IsRunning());
}

TEST_F(PositionRotationSizeTweenerTest, ASwayThereAndBackWithoutEndNeverStops) {
    TweenTarget quad;
    RotateTweener t;
    t.SetTarget(&quad);
    t.Setup(120.0f, 10, -10);
    t.mPlayMode = kPingPong;
    t.mLoopsLeft = -1;
    t.Start();
    // Both start outside the range of -10 to 10, so the first angle read replaces them.
    float lowest = 100.0f, highest = -100.0f;
    for (int32_t i = 0; i < 100; ++i) {
        Steps(t, 1);
        lowest = std::min(lowest, quad.mRotation);
        highest = std::max(highest, quad.mRotation);
    }
    EXPECT_FALSE(t.IsFinished()) << "no last pass";
    const float before = quad.mRotation;
    // By the clock, the 3000 ms so far are 25 passes of 120 ms, which puts the sway at a turn. Two
    // steps more are half a pass, where the angle differs clearly; eight steps would bring it back
    // to the same value.
    Steps(t, 2);
    EXPECT_NE(quad.mRotation, before) << "still swaying after 3 s";
    EXPECT_FLOAT_EQ(lowest, -10.0f);
    EXPECT_FLOAT_EQ(highest, 10.0f);
}

TEST_F(PositionRotationSizeTweenerTest, ASizeIsWrittenWidthFirst) {
    TweenTarget quad;
    SizeTweener t;
    t.SetTarget(&quad);
    t.Setup(60.0f, 0.0f, 0.0f, 60.0f, 30.0f);
    t.Start();
    Steps(t, 2);
    // Start writes the first pair at the starting size, and each of the two steps writes one more.
    EXPECT_EQ(quad.mWrites, "whwhwh");
    EXPECT_FLOAT_EQ(quad.mWidth, 60.0f);
    EXPECT_FLOAT_EQ(quad.mHeight, 30.0f);
}

} // namespace
