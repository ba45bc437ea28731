/*
 * Implements actions that move a value from a start to an end as progress t runs. The create
 * functions store the end values or offsets and pass the action to finishPropertyAction for its
 * duration and autorelease. startWithTarget then records the start values, and update computes
 * start plus difference times t; it does nothing without a target. Because update relies on what
 * startWithTarget recorded, the start must come first. MoveBy also keeps its last written
 * position, and reversed fades keep a reference to the fade they came from.
 */
#include "palo/scene/PropertyActions.h"

#include "palo/scene/Node.h"

#include <cmath>
#include <new>

namespace palo2d {

namespace {

// Passes null through, so a failed nothrow allocation becomes a null result from create, clone or
// reverse. The action returned is autoreleased: a caller that keeps it must retain it.
template <typename Action>
Action* finishPropertyAction(Action* action, float duration) {
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Reduces a start angle below one turn, keeping its sign.
float reduceStartAngle(float angle) { return angle > 0.0f ? std::fmod(angle, 360.0f) : std::fmod(angle, -360.0f); }

// The short way round: a difference beyond half a turn goes the other way; exactly half a turn
// stays.
float shortRotation(float difference) {
    // From 350 to 10 the difference is -340, which becomes 20. At most one turn is added or taken
    // off, so a difference of 720 comes out as 360.
    if (difference > 180.0f) difference -= 360.0f;
    if (difference < -180.0f) difference += 360.0f;
    return difference;
}

// One channel between its start and end values at progress t. Under an overshooting ease the
// value leaves 0..255; it stops there rather than wrapping round, which would flash a fading
// node from opaque to clear.
uint8_t channelAt(uint8_t from, uint8_t to, float t) {
    // The fraction is cut off, not rounded: from 0 to 255 at t 0.5 the value 127.5 gives 127. The
    // limits come before the cast because converting a float outside the range of uint8_t is
    // undefined in C++. The negated test also sends NaN to 0.
    const int difference = static_cast<int>(to) - static_cast<int>(from);
    const float value = static_cast<float>(from) + static_cast<float>(difference) * t;
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rotation

RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new (std::nothrow) RotateTo();
    if (action) action->mDstAngle = Vec3(angle, angle, 0.0f);
    return finishPropertyAction(action, duration);
}

// Passing x alone is enough, since create gives x and y the same angle.
RotateTo* RotateTo::clone() const { return create(mDuration, mDstAngle.x); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    // Whole turns are dropped from the start so that they do not count in the difference. A node
    // at 725 starts from 5 and, bound for 90, turns by 85 and ends at 90; the first update
    // therefore writes a smaller number for the same direction.
    mStartAngle.x = reduceStartAngle(mStartAngle.x);
    mStartAngle.y = reduceStartAngle(mStartAngle.y);
    mStartAngle.z = reduceStartAngle(mStartAngle.z);
    mDiffAngle.x = shortRotation(mDstAngle.x - mStartAngle.x);
    mDiffAngle.y = shortRotation(mDstAngle.y - mStartAngle.y);
    mDiffAngle.z = shortRotation(mDstAngle.z - mStartAngle.z);
}

void RotateTo::update(float t) {
    if (!mTarget) return;
    mTarget->setRotationSkewX(mStartAngle.x + mDiffAngle.x * t);
    mTarget->setRotationSkewY(mStartAngle.y + mDiffAngle.y * t);
}

RotateBy* RotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    auto* action = new (std::nothrow) RotateBy();
    if (action) action->mDeltaAngle = Vec3(angleX, angleY, 0.0f);
    return finishPropertyAction(action, duration);
}

RotateBy* RotateBy::clone() const { return create(mDuration, mDeltaAngle.x, mDeltaAngle.y); }

RotateBy* RotateBy::reverse() const { return create(mDuration, -mDeltaAngle.x, -mDeltaAngle.y); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Not reduced, unlike in RotateTo: the offset applies to the angle as it stands, so repeated
    // turns keep adding up past 360.
    mStartAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
}

void RotateBy::update(float t) {
    if (!mTarget) return;
    mTarget->setRotationSkewX(mStartAngle.x + t * mDeltaAngle.x);
    mTarget->setRotationSkewY(mStartAngle.y + t * mDeltaAngle.y);
}

// ---------------------------------------------------------------------------------------------
// Position

MoveBy* MoveBy::create(float duration, const Vec2& offset) {
    auto* action = new (std::nothrow) MoveBy();
    if (action) action->mPositionDelta = Vec3(offset.x, offset.y, 0.0f);
    return finishPropertyAction(action, duration);
}

MoveBy* MoveBy::clone() const {
    // Built by hand because create takes a Vec2 and sets z to 0, which would lose the z part of
    // the offset.
    auto* action = new (std::nothrow) MoveBy();
    if (action) action->mPositionDelta = mPositionDelta;
    return finishPropertyAction(action, mDuration);
}

MoveBy* MoveBy::reverse() const {
    auto* action = new (std::nothrow) MoveBy();
    if (action) action->mPositionDelta = Vec3(-mPositionDelta.x, -mPositionDelta.y, -mPositionDelta.z);
    return finishPropertyAction(action, mDuration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartPosition = target->getPosition3D();
    // With both equal, the first update finds no outside movement unless the node is moved after
    // the start.
    mPreviousPosition = mStartPosition;
}

void MoveBy::update(float t) {
    if (!mTarget) return;
    // Whatever the node moved since the last update came from elsewhere, and it is added to the
    // start. With a start of 100 and an offset of 50, t 0.2 writes 110. If something else then
    // moves the node to 115, the start becomes 105 and t 0.4 writes 125. mPreviousPosition must
    // hold exactly what was written, or the action would take its own step for an outside one.
    const Vec3 current = mTarget->getPosition3D();
    mStartPosition.x += current.x - mPreviousPosition.x;
    mStartPosition.y += current.y - mPreviousPosition.y;
    mStartPosition.z += current.z - mPreviousPosition.z;
    const Vec3 next(mStartPosition.x + mPositionDelta.x * t, mStartPosition.y + mPositionDelta.y * t,
                    mStartPosition.z + mPositionDelta.z * t);
    mTarget->setPosition3D(next);
    mPreviousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    auto* action = new (std::nothrow) MoveTo();
    if (action) action->mEndPosition = position;
    return finishPropertyAction(action, duration);
}

// Uses the Vec3 form so that the end point's z is kept.
MoveTo* MoveTo::clone() const { return create(mDuration, mEndPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    if (!target) return;
    const Vec3 position = target->getPosition3D();
    // The offset is worked out anew at each start, and MoveBy::update does the rest. Since that
    // update carries outside movement along, a node pushed by 5 during the move ends 5 past the
    // end point.
    mPositionDelta = Vec3(mEndPosition.x - position.x, mEndPosition.y - position.y, mEndPosition.z - position.z);
}

// ---------------------------------------------------------------------------------------------
// Scale

ScaleTo* ScaleTo::create(float duration, float scale) {
    auto* action = new (std::nothrow) ScaleTo();
    if (action) action->mEndScaleX = action->mEndScaleY = action->mEndScaleZ = scale;
    return finishPropertyAction(action, duration);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleTo();
    if (action) {
        action->mEndScaleX = scaleX;
        action->mEndScaleY = scaleY;
        action->mEndScaleZ = 1.0f;
    }
    return finishPropertyAction(action, duration);
}

ScaleTo* ScaleTo::clone() const {
    // Copies the three end values one by one, because the create forms cannot express every
    // combination: one sets z to the common scale, the other to 1.
    auto* action = new (std::nothrow) ScaleTo();
    if (action) {
        action->mEndScaleX = mEndScaleX;
        action->mEndScaleY = mEndScaleY;
        action->mEndScaleZ = mEndScaleZ;
    }
    return finishPropertyAction(action, mDuration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    mStartScaleX = target->getScaleX();
    mStartScaleY = target->getScaleY();
    mStartScaleZ = target->getScaleZ();
    // Differences are fixed here, so a scale set by other code during the action is overwritten by
    // the next update.
    mDeltaX = mEndScaleX - mStartScaleX;
    mDeltaY = mEndScaleY - mStartScaleY;
    mDeltaZ = mEndScaleZ - mStartScaleZ;
}

void ScaleTo::update(float t) {
    if (!mTarget) return;
    mTarget->setScaleX(mStartScaleX + t * mDeltaX);
    mTarget->setScaleY(mStartScaleY + t * mDeltaY);
    mTarget->setScaleZ(mStartScaleZ + t * mDeltaZ);
}

// ---------------------------------------------------------------------------------------------
// Opacity

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new (std::nothrow) FadeTo();
    if (action) action->mToOpacity = opacity;
    return finishPropertyAction(action, duration);
}

FadeTo::~FadeTo() {
    // Gives back the reference taken in linkReversed.
    if (mReverseAction) mReverseAction->release();
}

FadeTo* FadeTo::clone() const { return create(mDuration, mToOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // A fade linked to this one reads the value through linkedOpacityOr, which trusts it only once
    // mStarted is set. A later start overwrites it, so the linked fade follows the latest run.
    mFromOpacity = target->getOpacity();
    mStarted = true;
}

void FadeTo::update(float t) {
    if (!mTarget) return;
    mTarget->setOpacity(channelAt(mFromOpacity, mToOpacity, t));
}

void FadeTo::linkReversed(FadeTo* reversed, const FadeTo* original) {
    // Holding the original changes nothing about it; only its reference count moves.
    auto* held = const_cast<FadeTo*>(original);
    // Retained before the old link is released, so linking the same fade again cannot destroy it
    // in between. References run only from the reversed fade to its original, so the two do not
    // keep each other alive.
    held->retain();
    if (reversed->mReverseAction) reversed->mReverseAction->release();
    reversed->mReverseAction = held;
}

uint8_t FadeTo::linkedOpacityOr(uint8_t fallback) const {
    // If a fade in started from opacity 80, its reverse fades out to 80 rather than 0. When the
    // original has not started there is no such value, and the fallback, 0 for a fade out and 255
    // for a fade in, is used.
    return mReverseAction && mReverseAction->hasStarted() ? mReverseAction->getStartOpacity() : fallback;
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn();
    if (action) action->mToOpacity = 255;
    return finishPropertyAction(action, duration);
}

FadeIn* FadeIn::clone() const { return create(mDuration); }

FadeTo* FadeIn::reverse() const {
    FadeOut* opposite = FadeOut::create(mDuration);
    // The link is stored instead of an opacity because reverse may be called before this fade has
    // run, when its start opacity is not yet known.
    if (opposite) linkReversed(opposite, this);
    return opposite;
}

void FadeIn::startWithTarget(Node* target) {
    // Chosen again at every start, since the linked fade may have started, or started over, in the
    // meantime. Any earlier value of mToOpacity is replaced.
    mToOpacity = linkedOpacityOr(255);
    FadeTo::startWithTarget(target);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut();
    if (action) action->mToOpacity = 0;
    return finishPropertyAction(action, duration);
}

FadeOut* FadeOut::clone() const { return create(mDuration); }

FadeTo* FadeOut::reverse() const {
    FadeIn* opposite = FadeIn::create(mDuration);
    if (opposite) linkReversed(opposite, this);
    return opposite;
}

void FadeOut::startWithTarget(Node* target) {
    // The mirror of FadeIn: a fade out made by reversing a fade in ends at that fade's start
    // opacity.
    mToOpacity = linkedOpacityOr(0);
    FadeTo::startWithTarget(target);
}

// ---------------------------------------------------------------------------------------------
// Colour

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* action = new (std::nothrow) TintTo();
    if (action) action->mTo = Color3B(red, green, blue);
    return finishPropertyAction(action, duration);
}

TintTo* TintTo::clone() const { return create(mDuration, mTo.r, mTo.g, mTo.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) mFrom = target->getColor();
}

void TintTo::update(float t) {
    if (!mTarget) return;
    // Each channel is cut to a whole number and limited by itself, so an overshooting ease can
    // hold one channel at 255 while the others still move.
    mTarget->setColor(Color3B(channelAt(mFrom.r, mTo.r, t), channelAt(mFrom.g, mTo.g, t), channelAt(mFrom.b, mTo.b, t)));
}

// ---------------------------------------------------------------------------------------------
// A number for a callback

ActionFloat* ActionFloat::create(float duration, float from, float to, const Callback& callback) {
    auto* action = new (std::nothrow) ActionFloat();
    if (action) {
        action->mFrom = from;
        action->mTo = to;
        action->mCallback = callback;
    }
    return finishPropertyAction(action, duration);
}

ActionFloat* ActionFloat::clone() const { return create(mDuration, mFrom, mTo, mCallback); }

// Swapping the ends is enough, because mDelta is not copied but worked out when the new action
// starts.
ActionFloat* ActionFloat::reverse() const { return create(mDuration, mTo, mFrom, mCallback); }

void ActionFloat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mDelta = mTo - mFrom;
}

void ActionFloat::update(float t) {
    // A target is required even though the node is not touched, so an action without one makes no
    // calls. The callback test matters because calling an empty std::function throws. Going from 2
    // to 10, t 0.25 gives 10 - 8 * 0.75 = 4.
    if (!mTarget || !mCallback) return;
    // Counted back from the end value, so that progress 1 gives exactly that value.
    mCallback(mTo - mDelta * (1.0f - t));
}

} // namespace palo2d
