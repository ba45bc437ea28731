/*
 * Turns elapsed game time into an eased value and runs the life of a tween around it. Update adds
 * the tick, Finish pins the time to the end of the run, and Apply, supplied by the subclass,
 * writes what ComputeValue returns. The end is handled one Update later, where HandleFinished
 * either starts the next repeat or notifies and stops. Elapsed time includes the start delay, so
 * the position in the run is mElapsedMs - mDelayMs.
 */
#include "board/Tweener.h"

#include "palo/scene/TweenCurve.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cmath>

namespace Zazi::RivoriApp::UI::Easing {

namespace tweencurve = palo2d::tweencurve;

namespace {

float Pow2(float v) { return static_cast<float>(std::pow(2.0, static_cast<double>(v))); }

// The kit's exponential curves differ from the UI engine's: the in form has no 0.001 offset and
// the in-out form is pinned to its ends, so they stay the kit's own.
float KitExpoIn(float p) { return p == 0.0f ? 0.0f : Pow2(10.0f * (p - 1.0f)); }

// Two mirrored halves that meet at 0.5. At p = 0.25, q is 0.5 and the result is 0.5 * 2^-5 =
// 0.015625; at p = 0.75 it is 0.984375. Without the pinned ends, p = 0 would give about 0.0005.
float KitExpoInOut(float p) {
    if (p == 0.0f) return 0.0f;
    if (p == 1.0f) return 1.0f;
    const float q = 2.0f * p;
    if (q < 1.0f) return 0.5f * Pow2(10.0f * (q - 1.0f));
    return 0.5f * (2.0f - Pow2(-10.0f * (q - 1.0f)));
}

// The kit's in-out elastic curve swings with a period half as long again as the in and out ones.
constexpr float kKitElasticInOutPeriod = 0.45f;

// Every other curve of the kit is the UI engine's curve of the same shape: its number there for
// each curve (rows, in the kit's numbering) and easing type (columns).
constexpr int32_t kKitCurveNumbers[kSine + 1][kInOut + 1] = {
    {tweencurve::BackIn, tweencurve::BackOut, tweencurve::BackInOut},
    {tweencurve::BounceIn, tweencurve::BounceOut, tweencurve::BounceInOut},
    {tweencurve::CircIn, tweencurve::CircOut, tweencurve::CircInOut},
    {tweencurve::CubicIn, tweencurve::CubicOut, tweencurve::CubicInOut},
    {tweencurve::ElasticIn, tweencurve::ElasticOut, tweencurve::ElasticInOut},
    {tweencurve::ExpoIn, tweencurve::ExpoOut, tweencurve::ExpoInOut},
    {tweencurve::Linear, tweencurve::Linear, tweencurve::Linear},
    {tweencurve::QuadIn, tweencurve::QuadOut, tweencurve::QuadInOut},
    {tweencurve::QuartIn, tweencurve::QuartOut, tweencurve::QuartInOut},
    {tweencurve::QuintIn, tweencurve::QuintOut, tweencurve::QuintInOut},
    {tweencurve::SineIn, tweencurve::SineOut, tweencurve::SineInOut},
};

// The table is indexed without a check, so both types must already be in range; Ease sees to that.
// The kit's own curves have to be picked before the table lookup.
float KitCurve(int32_t interpolationType, int32_t easingType, float p) {
    if (interpolationType == kExpo && easingType == kIn) return KitExpoIn(p);
    if (interpolationType == kExpo && easingType == kInOut) return KitExpoInOut(p);
    if (interpolationType == kElastic && easingType == kInOut) return tweencurve::elasticInOut(p, kKitElasticInOutPeriod);
    return tweencurve::evaluate(p, kKitCurveNumbers[interpolationType][easingType], nullptr);
}

} // namespace

float Ease(int32_t interpolationType, int32_t easingType, float t, float b, float c, float d) {
    // Written as a negation so that a NaN length also ends here instead of reaching the division.
    if (!(d > 0.0f))
        return b + c;
    // A bad easing type makes the curve linear too, so this test has to run before the easing type
    // is replaced below. Types 99 and 7 with t 0.25, b 10, c 20, d 1 give 10 + 20 * 0.25 = 15.
    if (interpolationType < kBack || interpolationType > kSine || easingType < kIn || easingType > kInOut)
        interpolationType = kLinear;
    if (easingType < kIn || easingType > kInOut)
        easingType = kIn;
    return b + c * KitCurve(interpolationType, easingType, t / d);
}

Tweener::~Tweener() {
    mTarget = nullptr;
    mListener = nullptr;
}

void Tweener::Update(int32_t, int32_t tickMs) {
    // A run that ended on the previous tick is dealt with first, so its last value has been
    // applied before anyone hears of the end. If a repeat starts, this tick already counts towards
    // it.
    if (mFinished && !HandleFinished(mEndMessagePayload))
        return;
    if (!mRunning)
        return;
    mElapsedMs += tickMs;
    if (Reached())
        Finish();
    // Runs even when Finish has just stopped the tweener; this is what writes the exact end value.
    if (mElapsedMs >= mDelayMs)
        Apply();
}

bool Tweener::HandleFinished(void* payload) {
    // mLoopsLeft counts repeats after the first run: 2 gives three runs, then the notification. -1
    // passes both tests unchanged and repeats for good.
    if (mLoopsLeft != -1 && mLoopsLeft < 1) {
        NotifyEnd(payload);
        mFinished = false;
        Stop();
        return false;
    }
    if (mLoopsLeft >= 1)
        --mLoopsLeft;
    Start();
    return true;
}

void Tweener::NotifyEnd(void* payload) {
    if (mListener != nullptr)
        mListener->OnBehaviorFinished();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(mEndMessageId, payload);
}

void Tweener::Finish() {
    Stop();
    // Cuts off the overshoot: with a 300 ms run and a 100 ms delay, 390 + 16 = 406 becomes 400, so
    // the curve is read at its end and not past it.
    mElapsedMs = static_cast<int32_t>(mDurationMs + static_cast<float>(mDelayMs));
    mFinished = true;
}

void Tweener::StartIfAutoStart() {
    if (mAutoStart)
        Start();
}

void Tweener::Resume() {
    mRunning = true;
    Apply();
}

void Tweener::Start() {
    mElapsedMs = 0;
    mRunning = true;
    mFinished = false;
    mDelayMs = mStartDelayMs;
    // Without a delay the first value is written at once, not a tick later. With one, nothing is
    // written until the delay has passed.
    if (mDelayMs == 0)
        Apply();
}

void Tweener::Reverse() {
    if (mPlayMode == kForward)
        mPlayMode = kBackward;
    else if (mPlayMode == kBackward)
        mPlayMode = kForward;
    // The time is mirrored so the value does not jump. With duration 400, delay 100 and elapsed
    // 200, 100 ms are played and elapsed becomes 400; played backwards, 300 ms in reads the curve
    // at 100 again. Ping-pong keeps its mode, as the mirrored time alone turns it round.
    const float played = static_cast<float>(mElapsedMs - mDelayMs);
    mElapsedMs = static_cast<int32_t>(static_cast<float>(mDelayMs) + (mDurationMs - played));
}

void Tweener::SetEasing(int32_t interpolationType, int32_t easingType) {
    mInterpolationType = interpolationType;
    mEasingType = easingType;
}

void Tweener::SetEndMessage(uint32_t id, void* payload) {
    mEndMessageId = id;
    mEndMessagePayload = payload;
}

float Tweener::ComputeValue(float start, float end) const {
    float tMs = static_cast<float>(mElapsedMs - mDelayMs);
    // Resume can apply a value during the delay; it then gets the first value of the run.
    if (tMs < 0.0f)
        tMs = 0.0f;
    float length = mDurationMs;
    if (mPlayMode == kBackward) {
        tMs = static_cast<float>(static_cast<int32_t>(length - tMs));
    } else if (mPlayMode == kPingPong) {
        // Each half runs the whole curve: in a 1000 ms run, 700 ms reads the curve at 300 of 500.
        length = mDurationMs / 2.0f;
        if (tMs > length)
            tMs = static_cast<float>(static_cast<int32_t>(mDurationMs - tMs));
    }
    // A run of no length is over as soon as it starts: the value the play mode ends on.
    if (!(length > 0.0f))
        return mPlayMode == kForward ? end : start;
    return Ease(mInterpolationType, mEasingType, tMs / 1000.0f, start, end - start, length / 1000.0f);
}

// Neither starts nor rewinds the tweener. The output pointer is kept and written on each Apply, so
// the float must outlive its use here.
void IntegerTweener::Configure(float durationMs, float start, float end, float* output) {
    mDurationMs = durationMs;
    mStartValue = start;
    mEndValue = end;
    mOutput = output;
}

void IntegerTweener::Apply() {
    if (mOutput != nullptr)
        *mOutput = ComputeValue(mStartValue, mEndValue);
}

} // namespace Zazi::RivoriApp::UI::Easing
