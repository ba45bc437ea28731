#pragma once
// Interval actions that drive one property of their node from the value it has when the action
// starts to an end value: rotation, position, scale, opacity and colour, and a number handed to
// a callback. Start values are read at every start, so a restarted action continues from where
// the node is. Progress may leave [0, 1] under an overshooting ease: the formulas extrapolate,
// and opacity and colour then stop at 0 and 255.
#include "palo/runtime/Colors.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"
#include "palo/scene/ActionInterval.h"

#include <cstdint>
#include <functional>

namespace palo2d {

// Turns both skew angles the short way round to an angle. The node ends at its start plus the
// difference, which may be the destination plus or minus 360.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;

    Vec3 mDstAngle;
    Vec3 mStartAngle;
    Vec3 mDiffAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float angle);
    static RotateBy* create(float duration, float angleX, float angleY);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;

    Vec3 mDeltaAngle;
    Vec3 mStartAngle;
};

// Moves by an offset. A move made by anyone else meanwhile shifts the path, so moves running at
// once on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& offset);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec3 mPositionDelta;
    Vec3 mStartPosition;
    Vec3 mPreviousPosition;
};

// Moves to a point; the 2D form moves the node to z 0 along the way.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo* clone() const override;
    // A move to a point has no opposite.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;

    Vec3 mEndPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    // Sets z to 1.
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo() = default;

    float mStartScaleX = 1.0f, mStartScaleY = 1.0f, mStartScaleZ = 1.0f;
    float mEndScaleX = 1.0f, mEndScaleY = 1.0f, mEndScaleZ = 1.0f;
    float mDeltaX = 0.0f, mDeltaY = 0.0f, mDeltaZ = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The opacity the node had when this fade last started; a fade made by reverse returns there.
    uint8_t getStartOpacity() const { return mFromOpacity; }
    bool hasStarted() const { return mStarted; }

    ~FadeTo() override;

protected:
    FadeTo() = default;

    // The reversed fade holds the fade it was made from, so that it can read that fade's start
    // opacity whenever it starts, however long after the original was let go.
    static void linkReversed(FadeTo* reversed, const FadeTo* original);
    // The end value: the linked fade's start opacity once it has started, else fallback.
    uint8_t linkedOpacityOr(uint8_t fallback) const;

    uint8_t mToOpacity = 0;
    uint8_t mFromOpacity = 0;
    bool mStarted = false;
    FadeTo* mReverseAction = nullptr;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    // A fade out back to the opacity this fade starts from.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    // A fade in back to the opacity this fade starts from.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo() = default;

    Color3B mTo = Color3B(0, 0, 0);
    Color3B mFrom = Color3B(0, 0, 0);
};

// Hands a number eased from one value to another to a callback; touches no node. The last
// value is exactly the end value.
class ActionFloat : public ActionInterval {
public:
    using Callback = std::function<void(float value)>;

    static ActionFloat* create(float duration, float from, float to, const Callback& callback);

    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ActionFloat() = default;

    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mDelta = 0.0f;
    Callback mCallback;
};

} // namespace palo2d
