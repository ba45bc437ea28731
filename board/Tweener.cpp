#include "board/Tweener.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cmath>

namespace Zazi::RivoriApp::UI::Easing {

namespace {

constexpr double kPi = 3.14159265358979323846;

float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Pow2(float v) { return static_cast<float>(std::pow(2.0, static_cast<double>(v))); }

float Bounce(float u) {
    const double x = u;
    if (x < 1.0 / 2.75)
        return 7.5625f * u * u;
    if (x < 2.0 / 2.75) {
        const float v = u - 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (x < 2.5 / 2.75) {
        const float v = u - 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = u - 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}

float Elastic(int32_t easing, float t, float b, float c, float d) {
    const float twoPi = static_cast<float>(2.0 * kPi);
    if (easing == kInOut) {
        const float q = 2.0f * t / d;
        if (t == 0.0f)
            return b;
        if (q == 2.0f)
            return b + c;
        const float period = 0.45f * d;
        const float s = period / 4.0f;
        const float u = q - 1.0f;
        if (q < 1.0f)
            return b - c / 2.0f * Pow2(10.0f * u) * Sin((u * d - s) * twoPi / period);
        return b + c + c / 2.0f * Pow2(-10.0f * u) * Sin((u * d - s) * twoPi / period);
    }
    const float p = t / d;
    if (t == 0.0f)
        return b;
    if (p == 1.0f)
        return b + c;
    const float period = 0.3f * d;
    const float s = period / 4.0f;
    if (easing == kIn) {
        const float u = p - 1.0f;
        return b - c * Pow2(10.0f * u) * Sin((u * d - s) * twoPi / period);
    }
    return b + c + c * Pow2(-10.0f * p) * Sin((p * d - s) * twoPi / period);
}

} // namespace

float Ease(int32_t interpolationType, int32_t easingType, float t, float b, float c, float d) {
    if (!(d > 0.0f))
        return b + c;
    if (interpolationType < kBack || interpolationType > kSine || easingType < kIn || easingType > kInOut)
        interpolationType = kLinear;
    const float p = t / d;
    const float q = 2.0f * t / d;
    const float halfC = c / 2.0f;
    switch (interpolationType) {
    case kBack: {
        const float s = 1.70158f;
        const float s2 = 2.5949095f;
        if (easingType == kIn)
            return b + c * p * p * ((s + 1.0f) * p - s);
        if (easingType == kOut) {
            const float u = p - 1.0f;
            return b + c * (u * u * ((s + 1.0f) * u + s) + 1.0f);
        }
        if (q < 1.0f)
            return b + halfC * (q * q * ((s2 + 1.0f) * q - s2));
        const float r = q - 2.0f;
        return b + halfC * (r * r * ((s2 + 1.0f) * r + s2) + 2.0f);
    }
    case kBounce:
        if (easingType == kIn)
            return b + c - c * Bounce((d - t) / d);
        if (easingType == kOut)
            return b + c * Bounce(p);
        if (t < d / 2.0f)
            return b + (c - c * Bounce((d - 2.0f * t) / d)) / 2.0f;
        return b + halfC + c * Bounce((2.0f * t - d) / d) / 2.0f;
    case kCirc:
        if (easingType == kIn)
            return b - c * (Sqrt(1.0f - p * p) - 1.0f);
        if (easingType == kOut)
            return b + c * Sqrt(1.0f - (p - 1.0f) * (p - 1.0f));
        if (q < 1.0f)
            return b - halfC * (Sqrt(1.0f - q * q) - 1.0f);
        return b + halfC * (Sqrt(1.0f - (q - 2.0f) * (q - 2.0f)) + 1.0f);
    case kCubic:
        if (easingType == kIn)
            return b + c * p * p * p;
        if (easingType == kOut) {
            const float u = p - 1.0f;
            return b + c * (u * u * u + 1.0f);
        }
        if (q < 1.0f)
            return b + halfC * q * q * q;
        {
            const float r = q - 2.0f;
            return b + halfC * (r * r * r + 2.0f);
        }
    case kElastic:
        return Elastic(easingType, t, b, c, d);
    case kExpo:
        if (easingType == kIn)
            return t == 0.0f ? b : b + c * Pow2(10.0f * (p - 1.0f));
        if (easingType == kOut)
            return t == d ? b + c : b + c * (1.0f - Pow2(-10.0f * p));
        if (t == 0.0f)
            return b;
        if (t == d)
            return b + c;
        if (q < 1.0f)
            return b + halfC * Pow2(10.0f * (q - 1.0f));
        return b + halfC * (2.0f - Pow2(-10.0f * (q - 1.0f)));
    case kQuad:
        if (easingType == kIn)
            return b + c * p * p;
        if (easingType == kOut)
            return b - c * p * (p - 2.0f);
        if (q < 1.0f)
            return b + halfC * q * q;
        return b - halfC * ((q - 1.0f) * (q - 3.0f) - 1.0f);
    case kQuart:
        if (easingType == kIn)
            return b + c * p * p * p * p;
        if (easingType == kOut) {
            const float u = p - 1.0f;
            return b - c * (u * u * u * u - 1.0f);
        }
        if (q < 1.0f)
            return b + halfC * q * q * q * q;
        {
            const float r = q - 2.0f;
            return b - halfC * (r * r * r * r - 2.0f);
        }
    case kQuint:
        if (easingType == kIn)
            return b + c * p * p * p * p * p;
        if (easingType == kOut) {
            const float u = p - 1.0f;
            return b + c * (u * u * u * u * u + 1.0f);
        }
        if (q < 1.0f)
            return b + halfC * q * q * q * q * q;
        {
            const float r = q - 2.0f;
            return b + halfC * (r * r * r * r * r + 2.0f);
        }
    case kSine: {
        const float halfPi = static_cast<float>(kPi / 2.0);
        if (easingType == kIn)
            return b + c - c * Cos(p * halfPi);
        if (easingType == kOut)
            return b + c * Sin(p * halfPi);
        return b - halfC * (Cos(static_cast<float>(kPi) * t / d) - 1.0f);
    }
    default:
        return b + c * t / d;
    }
}

Tweener::~Tweener() {
    mTarget = nullptr;
    mListener = nullptr;
}

void Tweener::Update(int32_t, int32_t tickMs) {
    if (mFinished && !HandleFinished(mEndMessagePayload))
        return;
    if (!mRunning)
        return;
    mElapsedMs += tickMs;
    if (Reached())
        Finish();
    if (mElapsedMs >= mDelayMs)
        Apply();
}

bool Tweener::HandleFinished(void* payload) {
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
    if (mDelayMs == 0)
        Apply();
}

void Tweener::Reverse() {
    if (mPlayMode == kForward)
        mPlayMode = kBackward;
    else if (mPlayMode == kBackward)
        mPlayMode = kForward;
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
    if (tMs < 0.0f)
        tMs = 0.0f;
    float length = mDurationMs;
    if (mPlayMode == kBackward) {
        tMs = static_cast<float>(static_cast<int32_t>(length - tMs));
    } else if (mPlayMode == kPingPong) {
        length = mDurationMs / 2.0f;
        if (tMs > length)
            tMs = static_cast<float>(static_cast<int32_t>(mDurationMs - tMs));
    }
    // A run of no length is over as soon as it starts: the value the play mode ends on.
    if (!(length > 0.0f))
        return mPlayMode == kForward ? end : start;
    return Ease(mInterpolationType, mEasingType, tMs / 1000.0f, start, end - start, length / 1000.0f);
}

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
