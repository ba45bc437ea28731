/*
 * Checks the easing curves and the tweeners built on them by comparing computed values with
 * figures worked out by hand. The curve cases call Ease directly and need no setup. The tweener
 * cases run under a fixture that creates a message server, and they move time on by hand: Tick
 * calls Update with a fixed step, the tweener writes into a float or a fake object, and the case
 * reads the result back. The end of a run is watched on two channels, a counting listener and a
 * handler on the server, so a missed or doubled notification shows up in either count.
 */
#include "board/IGraphicalObject.h"
#include "board/QuadTweeners.h"
#include "board/Tweener.h"
#include "palo/scene/TweenCurve.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zazi::RivoriApp::UI;
using namespace Zazi::RivoriApp::UI::Easing;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

namespace {

// An object that only records what the tweeners write into it.
class FakeObject : public IGraphicalObject {
public:
    explicit FakeObject(int32_t type = kTypeQuad) : mType(type) {}
    void SetVisible(bool) override {}
    bool IsVisible() override { return true; }
    // mAnchor, mLocalX and mLocalY are inherited, so a position written by a tweener can be read
    // back through the base class's GetX and GetY. mMoves is the fake's own count of writes.
    void SetPosition(int32_t anchor, float x, float y) override {
        mAnchor = anchor;
        mLocalX = x;
        mLocalY = y;
        ++mMoves;
    }
    int32_t GetType() override { return mType; }
    float GetWidth() override { return mWidth; }
    float GetHeight() override { return mHeight; }
    void SetWidth(float w) override { mWidth = w; }
    void SetHeight(float h) override { mHeight = h; }
    void GetTopLeft(float* x, float* y) override { GetTopLeftForAnchor(x, y, kAnchorTopLeft); }
    uint32_t GetColor() override { return mColor; }
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override {
        // Packs the channels as ARGB. Alpha is made unsigned before the shift because 255 << 24
        // does not fit a signed 32-bit int. The masks keep an out-of-range red, green or blue from
        // spilling into its neighbour: 256 becomes 0 instead of adding 1 to the next channel.
        mColor = static_cast<uint32_t>(a) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
    }
    // Switches an alpha fade from changing the alpha byte to changing the colour channels; a case
    // sets mBright before the run starts.
    bool FadesByBrightness() override { return mBright; }
    void SetRotation(float degrees) override { mRotation = degrees; }
    float GetRotation() override { return mRotation; }
    void SetScale(float sx, float sy, bool) override {
        mScaleX = sx;
        mScaleY = sy;
    }

    int32_t mType;
    int32_t mMoves = 0;
    float mWidth = 10.0f, mHeight = 10.0f;
    // Opaque, with three different colour bytes, so a fade that touches or swaps a channel it
    // should leave alone changes the value.
    uint32_t mColor = 0xFF102030u;
    bool mBright = false;
    float mRotation = 0.0f;
    float mScaleX = 1.0f, mScaleY = 1.0f;
};

// Counts end calls rather than setting a flag, so a second notification for the same run reads as
// 2 and fails the case.
class CountingListener : public IQuadBehaviorListener {
public:
    void OnBehaviorFrame(int32_t) override {}
    void OnBehaviorFinished() override { ++mFinished; }
    int32_t mFinished = 0;
};

// Each case gets a fresh game message server with a handler on the default end message.
class TweenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion, so the next line does not use a server that could not be created and
        // the test body is skipped.
        ASSERT_TRUE(GameMessaging::CreateServer(nullptr));
        GameMessaging::GetServer()->AddHandler(&mEnd, Tweener::kDefaultEndMessage);
    }
    // Runs before the fixture's members are destroyed, so the server is gone before mEnd, whose
    // address it was given.
    void TearDown() override { GameMessaging::DestroyServer(); }

    // Time passes only here. With the default step, elapsed time is the tick count times 30 ms,
    // which is where the figures in the cases come from: 16 ticks are 480 ms.
    static void Tick(Tweener& t, int32_t times = 1, int32_t step = 30) {
        for (int32_t i = 0; i < times; ++i)
            t.Update(0, step);
    }

    TestSupport::RecordingHandler mEnd;
};

// ---------------------------------------------------------------------------------------
// The curves

TEST(EaseTest, EveryCurveAndEasingTypeStartsAndEndsOnItsValues) {
    // Walks the curves and easing types as plain integers, so it relies on kBack and kSine being
    // the lowest and highest curve numbers. A curve numbered outside that range would not be
    // covered.
    for (int32_t curve = kBack; curve <= kSine; ++curve) {
        for (int32_t easing = kIn; easing <= kInOut; ++easing) {
            SCOPED_TRACE(testing::Message() << "curve " << curve << " easing " << easing);
            // The arguments are time, start value, change and duration. The fifth is a distance
            // and not an end value, so 10 changed by 90 ends on 100.
            EXPECT_FLOAT_EQ(Ease(curve, easing, 0.0f, 10.0f, 90.0f, 0.5f), 10.0f);
            EXPECT_FLOAT_EQ(Ease(curve, easing, 0.5f, 10.0f, 90.0f, 0.5f), 100.0f);
        }
    }
}

TEST(EaseTest, CurvesBetweenTheirEnds) {
    struct Case {
        int32_t curve, easing;
        float p;
        float value; // from 0 by 1
    };
    // The expected values come from the curve formulas. Quad in-out at 0.75 is 1 - 2 x 0.25 x 0.25
    // = 0.875, and bounce out at 0.2 is 7.5625 x 0.04 = 0.3025. Back goes below 0 on the way in
    // and above 1 on the way out, so results are not confined to the range between start and end.
    const Case cases[] = {
        {kLinear, kIn, 0.3f, 0.3f},
        {kQuad, kIn, 0.5f, 0.25f},
        {kQuad, kOut, 0.5f, 0.75f},
        {kQuad, kInOut, 0.75f, 0.875f},
        {kCubic, kOut, 0.5f, 0.875f},
        {kCubic, kInOut, 0.25f, 0.0625f},
        {kQuart, kInOut, 0.25f, 0.03125f},
        {kQuart, kIn, 0.5f, 0.0625f},
        {kQuint, kOut, 0.5f, 0.96875f},
        {kQuint, kIn, 0.5f, 0.03125f},
        {kSine, kInOut, 0.5f, 0.5f},
        {kSine, kOut, 1.0f / 3.0f, 0.5f},
        {kSine, kIn, 2.0f / 3.0f, 0.5f},
        {kExpo, kOut, 0.5f, 0.96875f},
        {kExpo, kIn, 0.5f, 0.03125f},
        {kCirc, kIn, 0.5f, 0.1339746f},
        {kCirc, kOut, 0.5f, 0.8660254f},
        {kBack, kIn, 0.5f, -0.0876975f},
        {kBack, kOut, 0.5f, 1.0876975f},
        {kBounce, kOut, 0.5f, 0.765625f},
        {kBounce, kIn, 0.5f, 0.234375f},
        {kBounce, kOut, 0.2f, 0.3025f},
        // Elastic Out at p = 0.25: 1 + 2^-2.5 sin((0.25 - 0.075) 2 pi / 0.3)
        {kElastic, kOut, 0.25f, 1.0f + 0.1767767f * -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << c.curve << " easing " << c.easing << " p " << c.p);
        // The table's decimals are rounded to about seven digits, so an exact comparison would
        // fail on the rounding alone.
        EXPECT_NEAR(Ease(c.curve, c.easing, c.p, 0.0f, 1.0f, 1.0f), c.value, 2e-6f);
    }
}

TEST(EaseTest, TheKitsCurvesAreTheUiEnginesWhereTheyHaveTheSameShape) {
    namespace tc = palo2d::tweencurve;
    struct Case {
        int32_t curve, easing;
        float (*engine)(float);
    };
    // Holds only the pairs that agree bit for bit through a plain one-argument function. Quart
    // out, the elastic curves and the exponential in and in-out curves are compared separately
    // below.
    const Case same[] = {
        {kBack, kIn, tc::backIn},       {kBack, kOut, tc::backOut},       {kBack, kInOut, tc::backInOut},
        {kBounce, kIn, tc::bounceIn},   {kBounce, kOut, tc::bounceOut},   {kBounce, kInOut, tc::bounceInOut},
        {kCirc, kIn, tc::circIn},       {kCirc, kOut, tc::circOut},       {kCirc, kInOut, tc::circInOut},
        {kCubic, kIn, tc::cubicIn},     {kCubic, kOut, tc::cubicOut},     {kCubic, kInOut, tc::cubicInOut},
        {kExpo, kOut, tc::expoOut},     {kLinear, kIn, tc::linear},       {kQuad, kIn, tc::quadIn},
        {kQuad, kOut, tc::quadOut},     {kQuad, kInOut, tc::quadInOut},   {kQuart, kIn, tc::quartIn},
        {kQuart, kInOut, tc::quartInOut}, {kQuint, kIn, tc::quintIn},     {kQuint, kOut, tc::quintOut},
        {kQuint, kInOut, tc::quintInOut}, {kSine, kIn, tc::sineIn},       {kSine, kOut, tc::sineOut},
        {kSine, kInOut, tc::sineInOut},
    };
    const float points[] = {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.95f, 1.0f};
    // Compared with EXPECT_EQ and no tolerance, so rearranging the arithmetic on one side can fail
    // this even when the curve's shape is unchanged.
    for (const Case& c : same)
        for (float p : points)
            EXPECT_EQ(Ease(c.curve, c.easing, p, 0.0f, 1.0f, 1.0f), c.engine(p)) << "curve " << c.curve << " easing " << c.easing << " p " << p;
    for (float p : points) {
        EXPECT_EQ(Ease(kQuart, kOut, p, 0.0f, 1.0f, 1.0f), tc::evaluate(p, tc::QuartOut, nullptr)) << p;
        // The engine's elastic functions take the period as an argument. The kit's curves match a
        // period of 0.3 for in and out, but 0.45 for in-out.
        EXPECT_EQ(Ease(kElastic, kIn, p, 0.0f, 1.0f, 1.0f), tc::elasticIn(p, 0.3f)) << p;
        EXPECT_EQ(Ease(kElastic, kOut, p, 0.0f, 1.0f, 1.0f), tc::elasticOut(p, 0.3f)) << p;
        EXPECT_EQ(Ease(kElastic, kInOut, p, 0.0f, 1.0f, 1.0f), tc::elasticInOut(p, 0.45f)) << p;
    }
    // The kit's own exponential in and in-out curves reach their ends, where the engine's stop
    // short.
    EXPECT_EQ(Ease(kExpo, kIn, 1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(tc::expoIn(1.0f), 0.999f);
    EXPECT_EQ(Ease(kExpo, kInOut, 0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(Ease(kExpo, kInOut, 1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
    // Away from the ends the two in-out curves are only required to agree within a tolerance,
    // unlike the exact matches above.
    EXPECT_NEAR(Ease(kExpo, kInOut, 0.25f, 0.0f, 1.0f, 1.0f), tc::expoInOut(0.25f), 1e-6f);
}

TEST(EaseTest, CurveNumbersOutsideTheTablesEaseLinearly) {
    // Linear easing gives 100 x 0.25 = 25, while quad out would give 43.75, so the result shows
    // that a bad number really falls back to linear and not to some other curve.
    const int32_t curves[] = {-1, 11, 99};
    for (int32_t curve : curves)
        EXPECT_FLOAT_EQ(Ease(curve, kOut, 0.25f, 0.0f, 100.0f, 1.0f), 25.0f) << curve;
    // The easing type is checked as well as the curve: a valid curve with type 3 or -1 is also
    // linear. Quad would give 6.25, 43.75 or 12.5 with its three real types.
    EXPECT_FLOAT_EQ(Ease(kQuad, 3, 0.25f, 0.0f, 100.0f, 1.0f), 25.0f);
    EXPECT_FLOAT_EQ(Ease(kBounce, -1, 0.25f, 0.0f, 100.0f, 1.0f), 25.0f);
}

TEST_F(TweenerTest, ACurveFromDataOutsideTheTableKeepsTheDelay) {
    // Starting at -1, a value outside the tween's range, lets a case tell "nothing written yet"
    // from a written 0.
    float out = -1.0f;
    IntegerTweener t;
    t.Configure(300.0f, 0.0f, 300.0f, &out);
    t.SetEasing(42, kOut);
    t.mStartDelayMs = 60;
    t.Start();
    Tick(t, 4); // 120 ms elapsed, 60 of them played
    // 60 of 300 ms played gives 300 x 60 / 300 = 60. Had the unknown curve lost the delay, the
    // value would be 120.
    EXPECT_FLOAT_EQ(out, 60.0f);
}

// ---------------------------------------------------------------------------------------
// The run

TEST_F(TweenerTest, ARunEndsOnTheTickThatReachesItAndNotifiesOnceOnTheNext) {
    float out = -1.0f;
    IntegerTweener t;
    CountingListener listener;
    t.SetListener(&listener);
    t.Configure(500.0f, 0.0f, 1000.0f, &out);
    t.Start();
    EXPECT_FLOAT_EQ(out, 0.0f); // no delay: the start value at once
    Tick(t, 16);                // 480 ms
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FLOAT_EQ(out, 960.0f);
    Tick(t); // 510 ms reaches the end
    EXPECT_FLOAT_EQ(out, 1000.0f);
    // The run stops on the tick that writes the end value, but the listener and the message wait
    // for the next Update. Code that polls IsRunning therefore sees the stop one tick before the
    // notification.
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(listener.mFinished, 0);
    EXPECT_EQ(mEnd.GetCallCount(), 0);
    Tick(t);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);
    // IsFinished reads false once the end has been reported, and the ten further ticks must not
    // report it again.
    EXPECT_FALSE(t.IsFinished());
    Tick(t, 10);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);
}

TEST_F(TweenerTest, TheEndMessageCarriesItsIdAndPayload) {
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler own('o', &log);
    GameMessaging::GetServer()->AddHandler(&own, 77);
    // Only the address is compared below, so the handler must receive this very pointer.
    int payload = 5;
    float out = 0.0f;
    IntegerTweener t;
    t.Configure(30.0f, 0.0f, 1.0f, &out);
    t.SetEndMessage(77, &payload);
    t.Start();
    // The first tick completes the 30 ms run and the second sends the message; a single tick would
    // leave the log empty.
    Tick(t, 2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mId, 77u);
    EXPECT_EQ(log[0].mData, &payload);
    // Setting an end message replaces the default one, so the fixture's handler hears nothing.
    EXPECT_EQ(mEnd.GetCallCount(), 0);
}

TEST_F(TweenerTest, ADelayHoldsTheStartUnlessResumed) {
    float out = -1.0f;
    IntegerTweener t;
    t.Configure(300.0f, 10.0f, 20.0f, &out);
    t.mStartDelayMs = 120;
    t.Start();
    Tick(t, 3); // 90 ms
    // Still the initial -1: during the delay not even the start value is written, so a target
    // keeps its old look until the delay is over.
    EXPECT_FLOAT_EQ(out, -1.0f);
    Tick(t); // 120 ms: the delay has passed, the start value
    EXPECT_FLOAT_EQ(out, 10.0f);

    float resumed = -1.0f;
    IntegerTweener r;
    r.Configure(300.0f, 10.0f, 20.0f, &resumed);
    // Both the remaining and the configured delay are set, so the immediate write below shows that
    // Resume passes over a delay that is really there.
    r.mDelayMs = r.mStartDelayMs = 120;
    r.Resume();
    EXPECT_FLOAT_EQ(resumed, 10.0f);
}

TEST_F(TweenerTest, RepeatsPlayAgainAndNotifyOnlyAtTheLastEnd) {
    float out = 0.0f;
    CountingListener listener;
    IntegerTweener t;
    t.SetListener(&listener);
    t.Configure(60.0f, 0.0f, 1.0f, &out);
    // Counts the repeats after the first run, so 2 gives three runs in total.
    t.mLoopsLeft = 2;
    t.Start();
    // Each run ends by stopping on the tick that reaches the end value.
    int32_t ends = 0;
    // 20 ticks are 600 ms, well over the 180 ms that three runs of 60 ms play, which leaves room
    // for the ticks between runs and for an unwanted fourth run to show.
    for (int32_t i = 0; i < 20; ++i) {
        // Sampled on both sides of the tick to catch the moment of stopping. This works because
        // the restart comes on a later tick than the stop.
        const bool wasRunning = t.IsRunning();
        Tick(t);
        if (wasRunning && !t.IsRunning()) {
            EXPECT_FLOAT_EQ(out, 1.0f);
            ++ends;
        }
    }
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);

    IntegerTweener forever;
    forever.SetListener(&listener);
    forever.Configure(60.0f, 0.0f, 1.0f, &out);
    // A negative count repeats without end. The listener and handler are shared with the first
    // tweener, so their counts must stay at the 1 it left behind.
    forever.mLoopsLeft = -1;
    forever.Start();
    Tick(forever, 100);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);
    EXPECT_FALSE(forever.IsFinished());
}

TEST_F(TweenerTest, PingPongTurnsAtHalfTime) {
    float out = -1.0f;
    IntegerTweener t;
    t.Configure(600.0f, 0.0f, 100.0f, &out);
    // The configured 600 ms covers the way out and the way back. Each half takes 300 ms, so one 30
    // ms tick moves the value by 10.
    t.mPlayMode = kPingPong;
    t.Start();
    Tick(t, 5); // 150 of a 300 ms half
    EXPECT_FLOAT_EQ(out, 50.0f);
    Tick(t, 5); // 300: the far end
    EXPECT_FLOAT_EQ(out, 100.0f);
    Tick(t, 5); // 450: half way back
    EXPECT_FLOAT_EQ(out, 50.0f);
    Tick(t, 5); // 600: home
    EXPECT_FLOAT_EQ(out, 0.0f);
}

TEST_F(TweenerTest, ReverseContinuesFromTheSamePointTowardsTheStart) {
    float out = -1.0f;
    IntegerTweener t;
    t.Configure(300.0f, 0.0f, 100.0f, &out);
    t.Start();
    Tick(t, 3); // 90 ms: 30 %
    EXPECT_FLOAT_EQ(out, 30.0f);
    // Turning round keeps the position: 90 ms were played, so three ticks lead back to 0 through
    // 20. Starting afresh in backward mode would have jumped close to 100 instead.
    t.Reverse();
    EXPECT_EQ(t.mPlayMode, kBackward);
    Tick(t); // 30 ms further towards the start
    EXPECT_FLOAT_EQ(out, 20.0f);
    Tick(t, 2);
    EXPECT_FLOAT_EQ(out, 0.0f);
    EXPECT_FALSE(t.IsRunning());
}

TEST_F(TweenerTest, AZeroDurationAppliesTheEndValueAtOnce) {
    float out = -1.0f;
    CountingListener listener;
    IntegerTweener t;
    t.SetListener(&listener);
    t.Configure(0.0f, 5.0f, 9.0f, &out);
    t.Start();
    // With no duration there is no progress to work out, so Start writes 9 directly and the start
    // value 5 is not what remains. The end is still reported through later ticks, and only once.
    EXPECT_FLOAT_EQ(out, 9.0f);
    Tick(t);
    EXPECT_FLOAT_EQ(out, 9.0f);
    EXPECT_FALSE(t.IsRunning());
    Tick(t, 3);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);
}

// ---------------------------------------------------------------------------------------
// The quad tweeners

TEST_F(TweenerTest, QuadTweenersRefuseKindsTheyCannotChange) {
    FakeObject quad(kTypeQuad), text(kTypeText), sprite(kTypeSpriteAnimation), number(kTypeBitmapNumber);
    RotateTweener t;
    // A refused kind leaves the target null here, because there was none before.
    t.SetTarget(&text);
    EXPECT_EQ(t.GetTarget(), nullptr);
    t.Setup(30.0f, 0, 90);
    t.Start(); // no target: nothing to write, no crash
    Tick(t, 3);
    t.SetTarget(&quad);
    EXPECT_EQ(t.GetTarget(), &quad);
    // Refusing a kind does not clear what is already set: the quad stays the target. A caller that
    // needs to know whether its object was taken has to compare GetTarget.
    t.SetTarget(&sprite);
    EXPECT_EQ(t.GetTarget(), &quad);
    t.SetTarget(&number);
    EXPECT_EQ(t.GetTarget(), &number);
}

TEST_F(TweenerTest, TwoAlphaSegmentsShareOneCurveAndTheFadeEndsOnce) {
    FakeObject quad;
    CountingListener listener;
    AlphaTweener t;
    t.SetTarget(&quad);
    t.SetListener(&listener);
    t.SetEasing(kLinear, kOut);
    // Each segment is from, to, duration in ms, curve and easing type. The two durations add up to
    // a run of 266 ms.
    t.SetSegments({{255.0f, 127.0f, 133, kLinear, kOut}, {127.0f, 255.0f, 133, kLinear, kOut}});
    t.Start();
    EXPECT_EQ(quad.GetColor(), 0xFF102030u);
    // Progress is measured over the whole run even after the second segment has taken over: 127 +
    // 128 x 140 / 266 = 194.4. Measured from the segment's own start, 7 of 133 ms would give only
    // 133.
    Tick(t, 4, 35); // 140 ms: past the first segment, the second is loaded
    // 127 + 128 x 140 / 266, truncated
    EXPECT_EQ(quad.GetColor() >> 24, 194u);
    EXPECT_EQ(quad.GetColor() & 0xFFFFFFu, 0x102030u);
    Tick(t, 4, 35); // 280 ms: the end
    EXPECT_EQ(quad.GetColor() >> 24, 255u);
    EXPECT_FALSE(t.IsRunning());
    Tick(t, 5);
    EXPECT_EQ(listener.mFinished, 1);
    EXPECT_EQ(mEnd.GetCallCount(), 1);
}

TEST_F(TweenerTest, TheSecondAlphaSegmentStartsPartWayAlongTheRun) {
    FakeObject quad;
    AlphaTweener t;
    t.SetTarget(&quad);
    t.SetSegments({{255.0f, 127.0f, 133, kLinear, kOut}, {127.0f, 255.0f, 133, kLinear, kOut}});
    t.Start();
    Tick(t, 1, 133);
    // 133 ms is half of the 266 ms run, so alpha is 127 + 128 x 0.5 = 191 and not the 127 at which
    // the two segments meet.
    EXPECT_EQ(quad.GetColor() >> 24, 191u);
}

TEST_F(TweenerTest, BrightnessFadesDarkenTheColour) {
    FakeObject quad;
    quad.mBright = true;
    AlphaTweener t;
    t.SetTarget(&quad);
    t.Start(300.0f, 0, 200);
    t.Start();
    Tick(t, 5);
    // Half way from 0 to 200 is 100, or 0x64, written to red, green and blue alike. The quad's own
    // 0x102030 is replaced rather than scaled, and alpha stays at 0xFF.
    EXPECT_EQ(quad.GetColor(), 0xFF646464u);
}

TEST_F(TweenerTest, SizeRotateAndScaleWriteTheirValues) {
    FakeObject quad;
    SizeTweener size;
    size.SetTarget(&quad);
    // Both start sizes come before both end sizes. At half time the width is 10 + 100 / 2 = 60 and
    // the height 20 + 200 / 2 = 120.
    size.Setup(100.0f, 10.0f, 20.0f, 110.0f, 220.0f);
    size.Start();
    Tick(size, 1, 50);
    EXPECT_FLOAT_EQ(quad.mWidth, 60.0f);
    EXPECT_FLOAT_EQ(quad.mHeight, 120.0f);

    RotateTweener rotate;
    rotate.SetTarget(&quad);
    rotate.Setup(100.0f, 0, -90);
    rotate.Start();
    Tick(rotate, 1, 100);
    EXPECT_FLOAT_EQ(quad.mRotation, -90.0f);

    ScaleTweener scale;
    scale.SetTarget(&quad);
    // Same order as the size: start x and y, then end x and y. After a quarter of the run x is 1 +
    // 0.25 x 1 and y is 1 + 0.25 x 2, so swapped axes would be noticed.
    scale.Start(100.0f, 1.0f, 1.0f, 2.0f, 3.0f);
    scale.Start();
    Tick(scale, 1, 25);
    EXPECT_FLOAT_EQ(quad.mScaleX, 1.25f);
    EXPECT_FLOAT_EQ(quad.mScaleY, 1.5f);
}

TEST_F(TweenerTest, PositionFromTheTargetTurnsTheOffsetWithTheQuad) {
    struct Case {
        float rotation;
        float endX, endY;
    };
    // The offset (10, 20) is added to (100, 200) after allowing for the rotation. 180 degrees
    // negates it, 90 and -270 exchange its parts to (20, 10), and -90 and 270 exchange and negate
    // them. An angle that is no quarter turn, such as 45, leaves the offset as given.
    const Case cases[] = {{0.0f, 110.0f, 220.0f},  {180.0f, 90.0f, 180.0f}, {-180.0f, 90.0f, 180.0f},
                          {90.0f, 120.0f, 210.0f}, {-270.0f, 120.0f, 210.0f}, {-90.0f, 80.0f, 190.0f},
                          {270.0f, 80.0f, 190.0f}, {45.0f, 110.0f, 220.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        FakeObject quad;
        // Position and rotation are in place before the tweener is set up, because SetupTarget
        // receives only an offset and the end point depends on both.
        quad.SetPosition(kAnchorTopLeft, 100.0f, 200.0f);
        quad.mRotation = c.rotation;
        PositionTweener t;
        t.SetTarget(&quad);
        t.SetupTarget(90.0f, 10, 20);
        t.Start();
        Tick(t, 3);
        EXPECT_FLOAT_EQ(quad.GetX(), c.endX);
        EXPECT_FLOAT_EQ(quad.GetY(), c.endY);
    }
}

TEST_F(TweenerTest, AnArcPassesItsControlPointSideAndHonoursItsDelay) {
    FakeObject quad;
    // Create hands back a heap object that the case owns and deletes itself; the second half uses
    // a tweener on the stack instead.
    ArcTweener* t = ArcTweener::Create();
    t->SetTarget(&quad);
    t->Setup(300.0f, 0, 0, 100, 100);
    t->Start();
    Tick(*t, 5); // 150 ms: half way
    // The arc is a quadratic curve from (0, 0) to (100, 100) bent towards (100, 0). Half way the
    // weights are 0.25, 0.5 and 0.25, so x is 50 + 25 = 75 and y is 25, while a straight move
    // would be at (50, 50).
    EXPECT_FLOAT_EQ(quad.GetX(), 75.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 25.0f);
    Tick(*t, 5);
    EXPECT_FLOAT_EQ(quad.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(quad.GetY(), 100.0f);
    delete t;

    FakeObject late;
    ArcTweener delayed;
    delayed.SetTarget(&late);
    delayed.Setup(300.0f, 0, 0, 100, 100);
    delayed.mStartDelayMs = 150;
    delayed.Resume(); // before the delay: the start point
    EXPECT_FLOAT_EQ(late.GetX(), 0.0f);
    delayed.Start();
    Tick(delayed, 10); // 300 ms, 150 of them played: half way
    EXPECT_FLOAT_EQ(late.GetX(), 75.0f);
    EXPECT_FLOAT_EQ(late.GetY(), 25.0f);
}

TEST_F(TweenerTest, ASpiralEndsOnItsEndPointMirroredByDirection) {
    for (int32_t direction : {1, -1}) {
        SCOPED_TRACE(direction);
        FakeObject quad;
        SpiralTweener t;
        t.SetTarget(&quad);
        t.mRevolutions = 1;
        t.Setup(300.0f, 0, 0, 100, 0, direction);
        t.Start();
        // Both extremes begin at 0, the height of the line between start and end, so they move
        // only if the path really leaves that line.
        float minY = 0.0f, maxY = 0.0f;
        for (int32_t i = 0; i < 10; ++i) {
            Tick(t);
            minY = std::min(minY, quad.GetY());
            maxY = std::max(maxY, quad.GetY());
        }
        // Direction -1 mirrors the path in x, so the end point given as 100 is reached at -100.
        // The tolerance absorbs rounding in the curve.
        EXPECT_NEAR(quad.GetX(), 100.0f * direction, 1e-3f);
        EXPECT_NEAR(quad.GetY(), 0.0f, 1e-3f);
        // A full extra circle goes both above and below the line.
        EXPECT_LT(minY, -10.0f);
        EXPECT_GT(maxY, 10.0f);
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------
// The colour tweener

// Every colour a fake object was given, in order, as ARGB.
class ColorRecorder : public FakeObject {
public:
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override {
        // The base class runs first because it packs the channels into mColor, which the next line
        // records.
        FakeObject::SetColor(r, g, b, a);
        mColors.push_back(mColor);
    }
    std::vector<uint32_t> mColors;
};

TEST_F(TweenerTest, ColourTweensEndExactlyOnTheirChannels) {
    struct Case {
        const char* mName;
        uint32_t mFrom;
        uint32_t mTo;
        int32_t mPlayMode;
        uint32_t mFirst;
        uint32_t mLast;
    };
    const Case cases[] = {
        {"retro pop", 0xFF000000u, 0xFFCDDFC0u, kForward, 0xFF000000u, 0xFFCDDFC0u},
        {"equal colours", 0xFFF0F0F0u, 0xFFF0F0F0u, kForward, 0xFFF0F0F0u, 0xFFF0F0F0u},
        {"backwards", 0xFF16D9FFu, 0xFFB72CFFu, kBackward, 0xFFB72CFFu, 0xFF16D9FFu},
        {"alpha fades too", 0x00FF0000u, 0xFF00FF00u, kForward, 0x00FF0000u, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ColorRecorder target;
        ColorTweener* t = ColorTweener::Create();
        t->SetTarget(&target);
        t->Setup(90.0f, c.mFrom, c.mTo);
        // Set before Start, since Start already writes the first colour and the play mode decides
        // which end that is.
        t->mPlayMode = c.mPlayMode;
        t->Start();
        Tick(*t, 3);
        // One write from Start and one from each of three ticks make four. The assertion is fatal
        // because front and back must not be called on an empty vector.
        ASSERT_GE(target.mColors.size(), 4u);
        EXPECT_EQ(target.mColors.front(), c.mFirst);
        EXPECT_EQ(target.mColors.back(), c.mLast);
        // Equal ends must not be treated as nothing to do: the colour is still written each time,
        // so a colour set by something else in between would be overwritten.
        if (c.mFrom == c.mTo) {
            for (uint32_t colour : target.mColors) EXPECT_EQ(colour, c.mFrom) << "written on every update";
        }
        // Checks the steps in between as well as the ends: when both colours are opaque, rounding
        // on the way must not let alpha slip to 0xFE.
        if ((c.mFrom >> 24) == 0xFF && (c.mTo >> 24) == 0xFF) {
            for (uint32_t colour : target.mColors) EXPECT_EQ(colour >> 24, 0xFFu) << "alpha stays";
        }
        delete t;
    }
}

TEST_F(TweenerTest, AColourTweenOnAKindItCannotColourWritesNothingAndEndsOnce) {
    ColorRecorder text;
    // Changed after construction because ColorRecorder has no constructor that takes a kind. It
    // has to happen before SetTarget, which decides by it.
    text.mType = kTypeText;
    ColorTweener t;
    t.SetTarget(&text);
    EXPECT_EQ(t.GetTarget(), nullptr);
    t.Setup(60.0f, 0xFF000000u, 0xFFFFFFFFu);
    t.Start();
    // The 60 ms run is over on the second tick and reported on the third; the last two would
    // reveal a repeated message. A tweener without a target still runs its time and reports its
    // end, so whoever waits for the message is not left hanging.
    Tick(t, 5);
    EXPECT_TRUE(text.mColors.empty());
    EXPECT_EQ(mEnd.GetCallCount(), 1) << "the default end message, once";
}

} // namespace
