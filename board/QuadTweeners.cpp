/*
 * Turns elapsed time into alpha, scale, size, angle, colour or position and writes the result to a
 * graphical object. Setup or SetSegments stores the range and duration, Start begins the run, and
 * Update moves time on and calls Apply once the delay has passed. Apply asks ComputeValue for the
 * eased value between the two ends and does nothing without a target. The alpha, scale and
 * position tweeners can chain segments, and the arc and the spiral replace only the path of the
 * position tweener.
 */
#include "board/QuadTweeners.h"

#include "board/IGraphicalObject.h"

#include <cmath>

namespace Zazi::RivoriApp::UI::Easing {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Degrees in one radian. The spiral computes in radians, as atan2, cos and sin need, while
// SetRotation and SetFinalRotation take degrees.
constexpr float kRadiansToDegrees = 57.2957795130823208768f;
// Kind 8 has no class of its own in this kit; the drawing it stands for takes tweeners too.
constexpr int32_t kTypeTweenable8 = 8;

} // namespace

// Passing null does not detach the current target, so the old object must stay valid for as long
// as Apply can run. PositionTweener and the classes built on it do not derive from this class and
// are not bound by its list of kinds.
void BaseQuadTweener::SetTarget(IGraphicalObject* target) {
    if (target == nullptr)
        return;
    switch (target->GetType()) {
    case kTypeQuad:
    case kTypeButton:
    case kTypeSlicedImage:
    case kTypeSlicedButton:
    case kTypeBitmapNumber:
    case kTypeTweenable8:
        mTarget = target;
        break;
    default:
        break;
    }
}

// A segmented run: reaching the summed duration moves to the next segment, whose curve goes on
// from the start of the whole run; past the last segment the run ends.
#define VUDUDA_SEGMENTED_UPDATE(Class, payload)                                                    \
    void Class::Update(int32_t, int32_t tickMs) {                                                  \
        if (mFinished && !HandleFinished(payload))                                                 \
            return;                                                                                \
        if (!mRunning)                                                                             \
            return;                                                                                \
        mElapsedMs += tickMs;                                                                      \
        if (Reached()) {                                                                           \
            const int32_t old = mSegmentIndex++;                                                   \
            if (old < mSegmentCount - 1) {                                                         \
                Load(mSegmentIndex);                                                               \
                mDurationMs += static_cast<float>(mSegments[mSegmentIndex].durationMs);            \
            } else {                                                                               \
                Finish();                                                                          \
            }                                                                                      \
        }                                                                                          \
        if (mElapsedMs >= mDelayMs)                                                                \
            Apply();                                                                               \
    }

// A fade ends like every other tweener: one notification, then it stops (the payload of its end
// message is always null).
VUDUDA_SEGMENTED_UPDATE(AlphaTweener, nullptr)
VUDUDA_SEGMENTED_UPDATE(ScaleTweener, mEndMessagePayload)
VUDUDA_SEGMENTED_UPDATE(PositionTweener, mEndMessagePayload)

#undef VUDUDA_SEGMENTED_UPDATE

void AlphaTweener::Load(int32_t index) {
    // The duration is deliberately not loaded here, because Update adds it to a running sum:
    // segments of 300 and 200 ms end at 300 and 500 ms of elapsed time. Loading 200 in place of
    // 500 would end the second segment at once.
    const AlphaSegment& s = mSegments[index];
    mFromAlpha = static_cast<int32_t>(s.fromAlpha);
    mToAlpha = static_cast<int32_t>(s.toAlpha);
    SetEasing(s.interpolationType, s.easingType);
}

// Update has grown mDurationMs to the sum of the segments played, so a rerun must go back to the
// first one's duration: 300 ms again rather than 500. Without segments the range and duration stay
// as they are.
void AlphaTweener::Start() {
    if (mSegmentCount > 0) {
        const AlphaSegment& s = mSegments[0];
        mFromAlpha = static_cast<int32_t>(s.fromAlpha);
        mToAlpha = static_cast<int32_t>(s.toAlpha);
        mDurationMs = static_cast<float>(s.durationMs);
    }
    // A finished run leaves the index one past the last segment. Without this reset, a rerun would
    // end after its first segment.
    mSegmentIndex = 0;
    Tweener::Start();
}

void AlphaTweener::Start(float durationMs, int32_t fromAlpha, int32_t toAlpha) {
    kelvstl::vector<AlphaSegment> one;
    // The duration is cut to whole milliseconds, so 250.7 becomes 250.
    one.push_back(AlphaSegment{static_cast<float>(fromAlpha), static_cast<float>(toAlpha),
                               static_cast<int32_t>(durationMs), mInterpolationType, mEasingType});
    SetSegments(one);
}

void AlphaTweener::SetSegments(const kelvstl::vector<AlphaSegment>& segments) {
    mSegments = segments;
    mSegmentCount = static_cast<int32_t>(mSegments.size());
    mSegmentIndex = 0;
    // An empty list leaves the range, easing and duration of before in place, and Update then
    // treats them as a single segment.
    if (mSegmentCount > 0) {
        Load(0);
        mDurationMs = static_cast<float>(mSegments[0].durationMs);
    }
}

void AlphaTweener::Apply() {
    if (mTarget == nullptr)
        return;
    const float value = ComputeValue(static_cast<float>(mFromAlpha), static_cast<float>(mToAlpha));
    // Converting a negative float to an unsigned integer is undefined in C++, so a curve that dips
    // below zero is held at 0. Fractions are cut: 127.9 becomes 127.
    const int32_t v = value > 0.0f ? static_cast<int32_t>(static_cast<uint32_t>(value)) : 0;
    // Such a target stays opaque and gets the value as a grey level instead: 128 sets (128, 128,
    // 128, 255) and replaces whatever colour it had.
    if (mTarget->FadesByBrightness()) {
        mTarget->SetColor(v, v, v, 255);
        return;
    }
    // Only alpha may change, so the other channels are read back at each step: 0x80FF4020 with a
    // value of 64 becomes red 255, green 64, blue 32, alpha 64.
    const uint32_t argb = mTarget->GetColor();
    mTarget->SetColor(static_cast<int32_t>((argb >> 16) & 0xFF), static_cast<int32_t>((argb >> 8) & 0xFF),
                      static_cast<int32_t>(argb & 0xFF), v);
}

ScaleTweener* ScaleTweener::Create() { return new ScaleTweener(); }

void ScaleTweener::Load(int32_t index) {
    const ScaleSegment& s = mSegments[index];
    mFromScaleX = s.fromScaleX;
    mFromScaleY = s.fromScaleY;
    mToScaleX = s.toScaleX;
    mToScaleY = s.toScaleY;
    SetEasing(s.interpolationType, s.easingType);
}

// Goes back to the first segment's scales and duration for the same reason as AlphaTweener::Start:
// Update has moved both on during the last run.
void ScaleTweener::Start() {
    if (mSegmentCount > 0) {
        const ScaleSegment& s = mSegments[0];
        mFromScaleX = s.fromScaleX;
        mFromScaleY = s.fromScaleY;
        mToScaleX = s.toScaleX;
        mToScaleY = s.toScaleY;
        mDurationMs = static_cast<float>(s.durationMs);
    }
    mSegmentIndex = 0;
    Tweener::Start();
}

// Stores a single segment with the current easing and does not begin the run; the Start without
// arguments does that.
void ScaleTweener::Start(float durationMs, float fromX, float fromY, float toX, float toY) {
    kelvstl::vector<ScaleSegment> one;
    one.push_back(ScaleSegment{fromX, fromY, toX, toY, static_cast<int32_t>(durationMs), mInterpolationType,
                               mEasingType});
    SetSegments(one);
}

void ScaleTweener::SetSegments(const kelvstl::vector<ScaleSegment>& segments) {
    mSegments = segments;
    mSegmentCount = static_cast<int32_t>(mSegments.size());
    mSegmentIndex = 0;
    if (mSegmentCount > 0) {
        Load(0);
        mDurationMs = static_cast<float>(mSegments[0].durationMs);
    }
}

void ScaleTweener::Apply() {
    if (mTarget == nullptr)
        return;
    mTarget->SetScale(ComputeValue(mFromScaleX, mToScaleX), ComputeValue(mFromScaleY, mToScaleY), false);
}

SizeTweener* SizeTweener::Create() { return new SizeTweener(); }

void SizeTweener::Setup(float durationMs, float startWidth, float startHeight, float endWidth, float endHeight) {
    mDurationMs = durationMs;
    mStartWidth = startWidth;
    mStartHeight = startHeight;
    mEndWidth = endWidth;
    mEndHeight = endHeight;
}

void SizeTweener::Apply() {
    if (mTarget == nullptr)
        return;
    mTarget->SetWidth(ComputeValue(mStartWidth, mEndWidth));
    mTarget->SetHeight(ComputeValue(mStartHeight, mEndHeight));
}

RotateTweener* RotateTweener::Create() { return new RotateTweener(); }

// The angles are eased as plain numbers, with no search for the shorter way round: 350 to 10 turns
// back through 180, while 350 to 370 goes 20 degrees forward.
void RotateTweener::Setup(float durationMs, int32_t startAngle, int32_t endAngle) {
    mDurationMs = durationMs;
    mStartAngle = startAngle;
    mEndAngle = endAngle;
}

void RotateTweener::Apply() {
    if (mTarget == nullptr)
        return;
    mTarget->SetRotation(ComputeValue(static_cast<float>(mStartAngle), static_cast<float>(mEndAngle)));
}

ColorTweener* ColorTweener::Create() { return new ColorTweener(); }

void ColorTweener::Setup(float durationMs, uint32_t fromArgb, uint32_t toArgb) {
    mDurationMs = durationMs;
    mFromColor = fromArgb;
    mToColor = toArgb;
}

void ColorTweener::Apply() {
    if (mTarget == nullptr)
        return;
    // Each byte is eased alone, since easing the packed number would carry from one channel into
    // the next. For example, shift 16 takes red 0x20 out of 0xFF204080. Alpha, at shift 24, goes
    // last because SetColor takes it after blue.
    auto channel = [this](int shift) {
        const float value = ComputeValue(static_cast<float>((mFromColor >> shift) & 0xFF),
                                         static_cast<float>((mToColor >> shift) & 0xFF));
        return value > 0.0f ? static_cast<int32_t>(static_cast<uint32_t>(value)) : 0;
    };
    mTarget->SetColor(channel(16), channel(8), channel(0), channel(24));
}

PositionTweener* PositionTweener::Create() { return new PositionTweener(); }

// The start point is read at each Start, not here, so repeated runs add up: a target at x 100 with
// offset 50 moves to 150, and the next Start takes it on to 200.
void PositionTweener::SetupTarget(float durationMs, int32_t offsetX, int32_t offsetY) {
    mDurationMs = durationMs;
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    mFromTarget = true;
}

void PositionTweener::Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    mDurationMs = durationMs;
    mStartX = startX;
    mStartY = startY;
    mEndX = endX;
    mEndY = endY;
}

// Coordinates lose their fraction toward zero: 10.9 becomes 10 and -10.9 becomes -10.
void PositionTweener::Load(int32_t index) {
    const PositionSegment& s = mSegments[index];
    mStartX = static_cast<int32_t>(s.startX);
    mStartY = static_cast<int32_t>(s.startY);
    mEndX = static_cast<int32_t>(s.endX);
    mEndY = static_cast<int32_t>(s.endY);
    SetEasing(s.interpolationType, s.easingType);
}

// Call this before each segmented run: it puts the index, the points and the duration back to the
// first segment, which Start leaves to it.
void PositionTweener::SetSegments(const kelvstl::vector<PositionSegment>& segments) {
    mSegments = segments;
    mSegmentCount = static_cast<int32_t>(mSegments.size());
    mSegmentIndex = 0;
    if (mSegmentCount > 0) {
        Load(0);
        mDurationMs = static_cast<float>(mSegments[0].durationMs);
    }
}

void PositionTweener::Start() {
    if (mFromTarget && mTarget != nullptr) {
        if (mAnimateX)
            mStartX = static_cast<int32_t>(mTarget->GetX());
        if (mAnimateY)
            mStartY = static_cast<int32_t>(mTarget->GetY());
        int32_t dx = mOffsetX;
        int32_t dy = mOffsetY;
        // Only plain quads adapt the offset to their rotation; other kinds use it as given. An
        // offset of (10, 4) becomes (-10, -4) at 180 degrees, (4, 10) at 90 or -270, and (-4, -10)
        // at -90 or 270. The angles are compared exactly, so 90.5 leaves the offset unchanged.
        if (mTarget->GetType() == kTypeQuad) {
            const float angle = mTarget->GetRotation();
            if (angle == 180.0f || angle == -180.0f) {
                dx = -mOffsetX;
                dy = -mOffsetY;
            } else if (angle == 90.0f || angle == -270.0f) {
                dx = mOffsetY;
                dy = mOffsetX;
            } else if (angle == -90.0f || angle == 270.0f) {
                dx = -mOffsetY;
                dy = -mOffsetX;
            }
        }
        if (mAnimateX)
            mEndX = mStartX + dx;
        if (mAnimateY)
            mEndY = mStartY + dy;
    }
    Tweener::Start();
}

void PositionTweener::Apply() {
    if (mTarget == nullptr)
        return;
    // An axis switched off is not written at all, so other code can move the target along it
    // during the run. The arc and the spiral write both axes regardless of these flags.
    if (mAnimateX)
        mTarget->SetX(ComputeValue(static_cast<float>(mStartX), static_cast<float>(mEndX)));
    if (mAnimateY)
        mTarget->SetY(ComputeValue(static_cast<float>(mStartY), static_cast<float>(mEndY)));
}

ArcTweener* ArcTweener::Create() { return new ArcTweener(); }

void ArcTweener::Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
    PositionTweener::Setup(durationMs, startX, startY, endX, endY);
}

void ArcTweener::Apply() {
    if (mTarget == nullptr)
        return;
    // The path starts when the delay has passed, like the eased value of every other tweener.
    const float played = static_cast<float>(mElapsedMs - mDelayMs);
    float u = 1.0f;
    // A duration of zero or less would make the division meaningless, so u stays 1 and the object
    // goes straight to the end point.
    if (mDurationMs > 0.0f)
        u = played <= 0.0f ? 0.0f : played >= mDurationMs ? 1.0f : played / mDurationMs;
    mPathFraction = u;
    const float v = 1.0f - u;
    const float sx = static_cast<float>(mStartX), sy = static_cast<float>(mStartY);
    const float ex = static_cast<float>(mEndX), ey = static_cast<float>(mEndY);
    // A quadratic Bezier curve that leaves the start horizontally and reaches the end vertically.
    // From (0, 0) to (100, 80), u = 0.5 gives x = 0.5 * 100 + 0.25 * 100 = 75 and y = 0.25 * 80 =
    // 20.
    const float x = v * v * sx + 2.0f * u * v * ex + u * u * ex;
    const float y = v * v * sy + 2.0f * u * v * sy + u * u * ey;
    mTarget->SetX(x);
    mTarget->SetY(y);
    if (mRotate)
        mTarget->SetRotation(ComputeValue(mStartAngle, mEndAngle));
}

SpiralTweener* SpiralTweener::Create() { return new SpiralTweener(); }

void SpiralTweener::SetupTarget(float durationMs, int32_t offsetX, int32_t offsetY, int32_t direction) {
    PositionTweener::SetupTarget(durationMs, offsetX, offsetY);
    mDirection = direction;
    UpdateSpiral();
}

void SpiralTweener::Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                          int32_t direction) {
    PositionTweener::Setup(durationMs, startX, startY, endX, endY);
    mDirection = direction;
    UpdateSpiral();
}

void SpiralTweener::Start() {
    // The base class must run first: it may take new start and end points from the target, and the
    // angle and radius are derived from those.
    PositionTweener::Start();
    UpdateSpiral();
}

// Describes the end point as an angle and a distance from the start. For an offset of (30, 40) the
// radius is 50 and the angle about 0.927 radians, or 13.494 with two revolutions. The radius loses
// its fraction, so an offset of (10, 10) gives 14. mRevolutions is read only here, so set it
// before Setup or Start.
void SpiralTweener::UpdateSpiral() {
    mSpiralStartAngle = 0.0f;
    mStartRadius = 0;
    const float dx = static_cast<float>(mEndX - mStartX);
    const float dy = static_cast<float>(mEndY - mStartY);
    mSpiralEndAngle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) +
                      static_cast<float>(mRevolutions) * kTwoPi;
    mEndRadius = static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Needs the end angle that UpdateSpiral computes, so call it after that, and again if the points
// or revolutions change. With an end angle of 13.494 radians, 90 degrees stores 1.571 - 13.494 =
// -11.923, which Apply adds back to finish at 1.571 radians. It shows only while mRotateAlong is
// set.
void SpiralTweener::SetFinalRotation(float degrees) { mRotationOffset = degrees / kRadiansToDegrees - mSpiralEndAngle; }

void SpiralTweener::Apply() {
    if (mTarget == nullptr)
        return;
    // Angle and radius follow the same curve, so the object circles and moves outward in step:
    // halfway to radius 50 with two revolutions it is 25 away, a little past one full turn. The
    // direction scales only x, so -1 mirrors the path about the start point.
    const float a = ComputeValue(mSpiralStartAngle, mSpiralEndAngle);
    const float r = ComputeValue(static_cast<float>(mStartRadius), static_cast<float>(mEndRadius));
    const float x = static_cast<float>(mStartX) +
                    static_cast<float>(std::cos(static_cast<double>(a))) * r * static_cast<float>(mDirection);
    const float y = static_cast<float>(mStartY) + static_cast<float>(std::sin(static_cast<double>(a))) * r;
    mTarget->SetX(x);
    mTarget->SetY(y);
    if (mRotateAlong)
        mTarget->SetRotation((a + static_cast<float>(mDirection) * mRotationOffset) * kRadiansToDegrees);
}

} // namespace Zazi::RivoriApp::UI::Easing
