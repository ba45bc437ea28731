/*
 * Turns key frames of the older editor's animations into engine actions. Each concrete frame
 * builds the action that reaches its own value in the given time and passes it through wrapInEase,
 * which picks the easing from mTweenType and mTweenParameters. A caller may also hand over the
 * preceding frame, which the rotation frame uses to turn by a difference instead of to an angle.
 * The create functions share CreateFrame and return autoreleased objects, so whoever keeps a frame
 * has to retain it.
 */
#include "palo/legacy/ActionFrame.h"

#include "palo/runtime/Configuration.h"
#include "palo/scene/ActionEase.h"
#include "palo/scene/PropertyActions.h"

#include <new>

namespace palostudio {

namespace {

using palo2d::ActionInterval;

template <typename Frame>
Frame* CreateFrame() {
    // A failed allocation yields null instead of throwing, so callers of the create functions can
    // get null.
    auto* frame = new (std::nothrow) Frame();
    if (frame) frame->autorelease();
    return frame;
}

// Ease codes in threes (in, out, in-out) from 1 on; code 11 eases out quadratically, as the files
// of the older editor were authored against.
ActionInterval* EaseOf(int32_t tweenType, ActionInterval* action) {
    using namespace palo2d;
    // A code outside 1 to 30 returns the action itself, which then runs linearly.
    switch (tweenType) {
    case 1: return EaseSineIn::create(action);
    case 2: return EaseSineOut::create(action);
    case 3: return EaseSineInOut::create(action);
    case 4: return EaseQuadraticActionIn::create(action);
    case 5: return EaseQuadraticActionOut::create(action);
    case 6: return EaseQuadraticActionInOut::create(action);
    case 7: return EaseCubicActionIn::create(action);
    case 8: return EaseCubicActionOut::create(action);
    case 9: return EaseCubicActionInOut::create(action);
    case 10: return EaseQuarticActionIn::create(action);
    case 11: return EaseQuadraticActionOut::create(action);
    case 12: return EaseQuarticActionInOut::create(action);
    case 13: return EaseQuinticActionIn::create(action);
    case 14: return EaseQuinticActionOut::create(action);
    case 15: return EaseQuinticActionInOut::create(action);
    case 16: return EaseExponentialIn::create(action);
    case 17: return EaseExponentialOut::create(action);
    case 18: return EaseExponentialInOut::create(action);
    case 19: return EaseCircleActionIn::create(action);
    case 20: return EaseCircleActionOut::create(action);
    case 21: return EaseCircleActionInOut::create(action);
    case 22: return EaseElasticIn::create(action, 0.3f);
    case 23: return EaseElasticOut::create(action, 0.3f);
    case 24: return EaseElasticInOut::create(action, 0.3f);
    case 25: return EaseBackIn::create(action);
    case 26: return EaseBackOut::create(action);
    case 27: return EaseBackInOut::create(action);
    case 28: return EaseBounceIn::create(action);
    case 29: return EaseBounceOut::create(action);
    case 30: return EaseBounceInOut::create(action);
    default: return action;
    }
}

} // namespace

// A fallback for kinds of frame that do not override it: it logs and returns null, so callers must
// be ready for no action.
ActionInterval* ActionFrame::getAction(float /*duration*/) {
    palo2d::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// Ignores the source frame. A kind whose motion depends on where it starts overrides this
// overload, as the rotation frame does.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame* /*source*/) { return getAction(duration); }

ActionInterval* ActionFrame::wrapInEase(ActionInterval* action) {
    // Lets the getAction methods pass a create result straight in: a failed action stays null and
    // is not wrapped.
    if (!action) return nullptr;
    if (mTweenType != kTweenCustomCurve) return EaseOf(mTweenType, action);
    // A custom curve needs all four control values; a frame that lists fewer (a damaged or
    // hand-edited file) moves linearly rather than read past its list.
    if (mTweenParameters.size() < 4) return action;
    palo2d::EaseBezierAction* ease = palo2d::EaseBezierAction::create(action);
    if (!ease) return nullptr;
    // The values go in as listed, and entries after the fourth are ignored.
    ease->setControlPoints(mTweenParameters[0], mTweenParameters[1], mTweenParameters[2], mTweenParameters[3]);
    return ease;
}

ActionMoveFrame* ActionMoveFrame::create() { return CreateFrame<ActionMoveFrame>(); }

// The target is absolute: the move starts from wherever the node is when the action begins, not
// from a stored earlier position.
ActionInterval* ActionMoveFrame::getAction(float duration) { return wrapInEase(palo2d::MoveTo::create(duration, mPosition)); }

ActionScaleFrame* ActionScaleFrame::create() { return CreateFrame<ActionScaleFrame>(); }

ActionInterval* ActionScaleFrame::getAction(float duration) {
    return wrapInEase(palo2d::ScaleTo::create(duration, mScaleX, mScaleY));
}

ActionRotationFrame* ActionRotationFrame::create() { return CreateFrame<ActionRotationFrame>(); }

ActionInterval* ActionRotationFrame::getAction(float duration) { return wrapInEase(palo2d::RotateTo::create(duration, mRotation)); }

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* source) {
    auto* from = dynamic_cast<ActionRotationFrame*>(source);
    // A null source, or one of another kind, fails the cast and falls back to turning to the
    // absolute angle.
    if (!from) return getAction(duration);
    // The difference keeps direction and whole turns: from 10 to 370 degrees is one full turn, and
    // from 90 to 30 is -60.
    return wrapInEase(palo2d::RotateBy::create(duration, mRotation - from->getRotation()));
}

ActionFadeFrame* ActionFadeFrame::create() { return CreateFrame<ActionFadeFrame>(); }

// The narrowing wraps instead of clamping: an opacity of 300 fades to 44, and -1 fades to 255.
ActionInterval* ActionFadeFrame::getAction(float duration) {
    // The opacity is kept as read; only its low byte reaches the widget.
    return wrapInEase(palo2d::FadeTo::create(duration, static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int64_t>(mOpacity)))));
}

ActionTintFrame* ActionTintFrame::create() { return CreateFrame<ActionTintFrame>(); }

// Passes on just red, green and blue; opacity is the fade frame's concern.
ActionInterval* ActionTintFrame::getAction(float duration) {
    return wrapInEase(palo2d::TintTo::create(duration, mColor.r, mColor.g, mColor.b));
}

} // namespace palostudio
