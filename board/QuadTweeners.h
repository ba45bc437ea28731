#pragma once
// The tweeners that drive a graphical object: fade, scale, size, rotation, straight and
// segmented moves, a quadratic arc and an outward spiral.
#include "board/Tweener.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI::Easing {

struct AlphaSegment {
    float fromAlpha;
    float toAlpha;
    int32_t durationMs;
    int32_t interpolationType;
    int32_t easingType;
};

struct PositionSegment {
    float startX;
    float startY;
    float endX;
    float endY;
    int32_t durationMs;
    int32_t interpolationType;
    int32_t easingType;
};

struct ScaleSegment {
    float fromScaleX;
    float fromScaleY;
    float toScaleX;
    float toScaleY;
    int32_t durationMs;
    int32_t interpolationType;
    int32_t easingType;
};

// Accepts only the kinds whose drawing it can change (quads, buttons, sliced images and
// buttons, bitmap numbers, kind 8); any other keeps the previous target. Without a target it
// applies nothing.
class BaseQuadTweener : public Tweener {
public:
    void SetTarget(IGraphicalObject* target) override;
};

class AlphaTweener : public BaseQuadTweener {
public:
    void Update(int32_t nowMs, int32_t tickMs) override;
    void Start() override;
    void Apply() override;

    // One segment with the current curve and easing type; does not start the tweener.
    void Start(float durationMs, int32_t fromAlpha, int32_t toAlpha);
    void SetSegments(const kelvstl::vector<AlphaSegment>& segments);

private:
    void Load(int32_t index);

    int32_t mFromAlpha = 0;
    int32_t mToAlpha = 0;
    kelvstl::vector<AlphaSegment> mSegments;
    int32_t mSegmentCount = 0;
    int32_t mSegmentIndex = 0;
};

class ScaleTweener : public BaseQuadTweener {
public:
    static ScaleTweener* Create();

    void Update(int32_t nowMs, int32_t tickMs) override;
    void Start() override;
    void Apply() override;

    void Start(float durationMs, float fromX, float fromY, float toX, float toY);
    void SetSegments(const kelvstl::vector<ScaleSegment>& segments);

private:
    void Load(int32_t index);

    kelvstl::vector<ScaleSegment> mSegments;
    int32_t mSegmentCount = 0;
    int32_t mSegmentIndex = 0;
    float mFromScaleX = 0.0f;
    float mFromScaleY = 0.0f;
    float mToScaleX = 0.0f;
    float mToScaleY = 0.0f;
};

class SizeTweener : public BaseQuadTweener {
public:
    static SizeTweener* Create();
    void Setup(float durationMs, float startWidth, float startHeight, float endWidth, float endHeight);
    void Apply() override;

private:
    float mStartWidth = 0.0f;
    float mStartHeight = 0.0f;
    float mEndWidth = 0.0f;
    float mEndHeight = 0.0f;
};

class RotateTweener : public BaseQuadTweener {
public:
    static RotateTweener* Create();
    // Degrees.
    void Setup(float durationMs, int32_t startAngle, int32_t endAngle);
    void Apply() override;

private:
    int32_t mStartAngle = 0;
    int32_t mEndAngle = 0;
};

// Eases each colour channel on its own from one ARGB colour to another.
class ColorTweener : public BaseQuadTweener {
public:
    static ColorTweener* Create();
    void Setup(float durationMs, uint32_t fromArgb, uint32_t toArgb);
    void Apply() override;

private:
    uint32_t mFromColor = 0;
    uint32_t mToColor = 0;
};

class PositionTweener : public Tweener {
public:
    static PositionTweener* Create();

    void Update(int32_t nowMs, int32_t tickMs) override;
    // With fromTarget, takes the start point from the target and the end from the offsets
    // (turned with a quad's right-angle rotation).
    void Start() override;
    void Apply() override;

    // Start point from the target at Start, end point offset from it.
    void SetupTarget(float durationMs, int32_t offsetX, int32_t offsetY);
    void Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY);
    void SetSegments(const kelvstl::vector<PositionSegment>& segments);

    bool mAnimateX = true;
    bool mAnimateY = true;

protected:
    void Load(int32_t index);

    int32_t mStartX = 0;
    int32_t mStartY = 0;
    int32_t mEndX = 0;
    int32_t mEndY = 0;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    bool mFromTarget = false;
    kelvstl::vector<PositionSegment> mSegments;
    int32_t mSegmentCount = 0;
    int32_t mSegmentIndex = 0;
};

// Along a quadratic curve whose control point is (end x, start y); the path is linear in the
// time after the delay, the optional rotation eased.
class ArcTweener : public PositionTweener {
public:
    static ArcTweener* Create();
    void Apply() override;
    virtual void Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY);

    bool mRotate = false;
    float mStartAngle = 0.0f;
    float mEndAngle = 0.0f;

protected:
    float mPathFraction = 0.0f;
};

// Circles outward from the start point with extra revolutions and ends at the end point
// (mirrored left to right with direction -1).
class SpiralTweener : public PositionTweener {
public:
    static SpiralTweener* Create();
    void Start() override;
    void Apply() override;
    virtual void SetupTarget(float durationMs, int32_t offsetX, int32_t offsetY, int32_t direction);
    virtual void Setup(float durationMs, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                       int32_t direction);

    void UpdateSpiral();
    // Degrees the object ends turned to (direction 1).
    void SetFinalRotation(float degrees);

    int32_t mRevolutions = 0;
    bool mRotateAlong = false;

private:
    float mSpiralStartAngle = 0.0f;
    int32_t mStartRadius = 0;
    float mSpiralEndAngle = 0.0f;
    int32_t mEndRadius = 0;
    float mRotationOffset = 0.0f;
    int32_t mDirection = 1;
};

} // namespace Zazi::RivoriApp::UI::Easing
