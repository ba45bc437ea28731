/*
 * Bends the progress of a wrapped interval action. The ease runs ActionInterval's clock on the
 * inner action's duration; each step ends in the ease's own update, which maps the linear progress
 * through a tweencurve function and calls update on the inner action. Starting and stopping are
 * passed on to the inner action too. Creation goes through initWithAction, which refuses a null
 * action, and finishEase, which turns that refusal into a null result. Since clone and reverse
 * build on create, an inner action that cannot be copied or reversed yields null as well.
 */
#include "palo/scene/ActionEase.h"

#include "palo/runtime/Configuration.h"
#include "palo/scene/TweenCurve.h"

#include <new>

namespace palo2d {

namespace {

// The factory's end: a refused inner action destroys the new ease.
template <typename Ease>
Ease* finishEase(Ease* ease, bool ok) {
    if (!ease) return nullptr;
    if (!ok) {
        delete ease;
        return nullptr;
    }
    // The autorelease pool takes over the reference from new, so a caller that wants to keep the
    // ease has to retain it.
    ease->autorelease();
    return ease;
}

} // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The duration is copied at this moment; a later setDuration on the inner action does not
    // change the ease's.
    initWithDuration(action->getDuration());
    // Retaining before the release lets the action already held be passed again without losing its
    // last reference in between.
    action->retain();
    if (mInner) mInner->release();
    mInner = action;
    return true;
}

ActionEase::~ActionEase() {
    if (mInner) mInner->release();
}

void ActionEase::startWithTarget(Node* target) {
    // A refused start leaves both actions as they were, with no clock reset and no target set.
    if (!target || !mInner) {
        log("ActionEase::startWithTarget error: target or _inner is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    // The base call comes first because it sets mTarget, which is handed on here. As the inner
    // action is never stepped, its own elapsed time stays 0 after this, and the end of the ease is
    // judged by the wrapper's clock alone.
    mInner->startWithTarget(mTarget);
}

void ActionEase::stop() {
    if (mInner) mInner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (mInner) mInner->update(t);
}

// The eases without a parameter: the curve and the class their reverse makes.
#define PALO_EASE_PLAIN(Name, Reverse, Curve)                                                                         \
    Name* Name::create(ActionInterval* action) {                                                                      \
        auto* ease = new (std::nothrow) Name();                                                                       \
        return finishEase(ease, ease && ease->initWithAction(action));                                                \
    }                                                                                                                 \
    Name* Name::clone() const { return mInner ? create(mInner->clone()) : nullptr; }                                  \
    ActionEase* Name::reverse() const { return mInner ? Reverse::create(mInner->reverse()) : nullptr; }               \
    void Name::update(float t) {                                                                                      \
        if (mInner) mInner->update(tweencurve::Curve(t));                                                             \
    }

// The rate eases: the reverse takes the rate that ReverseRate computes from mRate.
#define PALO_EASE_RATE(Name, Curve, ReverseRate)                                                                      \
    Name* Name::create(ActionInterval* action, float rate) {                                                          \
        auto* ease = new (std::nothrow) Name();                                                                       \
        if (ease) ease->mRate = rate;                                                                                 \
        return finishEase(ease, ease && ease->initWithAction(action));                                                \
    }                                                                                                                 \
    Name* Name::clone() const { return mInner ? create(mInner->clone(), mRate) : nullptr; }                           \
    ActionEase* Name::reverse() const { return mInner ? create(mInner->reverse(), ReverseRate) : nullptr; }           \
    void Name::update(float t) {                                                                                      \
        if (mInner) mInner->update(tweencurve::Curve(t, mRate));                                                      \
    }

// The elastic eases keep their period in the reverse.
#define PALO_EASE_ELASTIC(Name, Reverse, Curve)                                                                       \
    Name* Name::create(ActionInterval* action, float period) {                                                        \
        auto* ease = new (std::nothrow) Name();                                                                       \
        if (ease) ease->mPeriod = period;                                                                             \
        return finishEase(ease, ease && ease->initWithAction(action));                                                \
    }                                                                                                                 \
    Name* Name::clone() const { return mInner ? create(mInner->clone(), mPeriod) : nullptr; }                         \
    ActionEase* Name::reverse() const { return mInner ? Reverse::create(mInner->reverse(), mPeriod) : nullptr; }      \
    void Name::update(float t) {                                                                                      \
        if (mInner) mInner->update(tweencurve::Curve(t, mPeriod));                                                    \
    }

// Each line defines create, clone, reverse and update for one ease declared in the header. The
// rate goes to the curve anew on every update, so setRate acts from the next one. The third
// argument is pasted into reverse as an expression: an EaseIn of rate 2 reverses into an EaseIn of
// rate 0.5 around the reversed inner action, while EaseInOut keeps its rate. In the plain and
// elastic lines below, the second name is instead the class that reverse creates.
PALO_EASE_RATE(EaseIn, powerIn, 1.0f / mRate)
PALO_EASE_RATE(EaseOut, powerOut, 1.0f / mRate)
PALO_EASE_RATE(EaseInOut, powerInOut, mRate)

PALO_EASE_PLAIN(EaseExponentialIn, EaseExponentialOut, expoIn)
PALO_EASE_PLAIN(EaseExponentialOut, EaseExponentialIn, expoOut)
PALO_EASE_PLAIN(EaseExponentialInOut, EaseExponentialInOut, expoInOut)
PALO_EASE_PLAIN(EaseSineIn, EaseSineOut, sineIn)
PALO_EASE_PLAIN(EaseSineOut, EaseSineIn, sineOut)
PALO_EASE_PLAIN(EaseSineInOut, EaseSineInOut, sineInOut)

PALO_EASE_ELASTIC(EaseElasticIn, EaseElasticOut, elasticIn)
PALO_EASE_ELASTIC(EaseElasticOut, EaseElasticIn, elasticOut)
PALO_EASE_ELASTIC(EaseElasticInOut, EaseElasticInOut, elasticInOut)

PALO_EASE_PLAIN(EaseBounceIn, EaseBounceOut, bounceIn)
PALO_EASE_PLAIN(EaseBounceOut, EaseBounceIn, bounceOut)
PALO_EASE_PLAIN(EaseBounceInOut, EaseBounceInOut, bounceInOut)
PALO_EASE_PLAIN(EaseBackIn, EaseBackOut, backIn)
PALO_EASE_PLAIN(EaseBackOut, EaseBackIn, backOut)
PALO_EASE_PLAIN(EaseBackInOut, EaseBackInOut, backInOut)

// The polynomial and circle families reverse into their own class.
PALO_EASE_PLAIN(EaseQuadraticActionIn, EaseQuadraticActionIn, quadIn)
PALO_EASE_PLAIN(EaseQuadraticActionOut, EaseQuadraticActionOut, quadOut)
PALO_EASE_PLAIN(EaseQuadraticActionInOut, EaseQuadraticActionInOut, quadInOut)
PALO_EASE_PLAIN(EaseQuarticActionIn, EaseQuarticActionIn, quartIn)
PALO_EASE_PLAIN(EaseQuarticActionInOut, EaseQuarticActionInOut, quartInOut)
PALO_EASE_PLAIN(EaseQuinticActionIn, EaseQuinticActionIn, quintIn)
PALO_EASE_PLAIN(EaseQuinticActionOut, EaseQuinticActionOut, quintOut)
PALO_EASE_PLAIN(EaseQuinticActionInOut, EaseQuinticActionInOut, quintInOut)
PALO_EASE_PLAIN(EaseCircleActionIn, EaseCircleActionIn, circIn)
PALO_EASE_PLAIN(EaseCircleActionOut, EaseCircleActionOut, circOut)
PALO_EASE_PLAIN(EaseCircleActionInOut, EaseCircleActionInOut, circInOut)
PALO_EASE_PLAIN(EaseCubicActionIn, EaseCubicActionIn, cubicIn)
PALO_EASE_PLAIN(EaseCubicActionOut, EaseCubicActionOut, cubicOut)
PALO_EASE_PLAIN(EaseCubicActionInOut, EaseCubicActionInOut, cubicInOut)

#undef PALO_EASE_PLAIN
#undef PALO_EASE_RATE
#undef PALO_EASE_ELASTIC

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    auto* ease = new (std::nothrow) EaseBezierAction();
    return finishEase(ease, ease && ease->initWithAction(action));
}

EaseBezierAction* EaseBezierAction::clone() const {
    if (!mInner) return nullptr;
    // The inner action is copied, not shared, since one action object drives one node at a time.
    // The control points are no part of create, so they are set afterwards.
    EaseBezierAction* copy = create(mInner->clone());
    if (copy) copy->setControlPoints(mP0, mP1, mP2, mP3);
    return copy;
}

ActionEase* EaseBezierAction::reverse() const {
    if (!mInner) return nullptr;
    // A null reverse of the inner action makes create return null, hence the check before the
    // points are set.
    EaseBezierAction* opposite = create(mInner->reverse());
    if (opposite) opposite->setControlPoints(mP3, mP2, mP1, mP0);
    return opposite;
}

void EaseBezierAction::update(float t) {
    if (mInner) mInner->update(tweencurve::bezier(mP0, mP1, mP2, mP3, t));
}

// Values are taken as given, inside or outside [0, 1]. As update reads them each time, a change
// during a run shows on the next step.
void EaseBezierAction::setControlPoints(float p0, float p1, float p2, float p3) {
    mP0 = p0;
    mP1 = p1;
    mP2 = p2;
    mP3 = p3;
}

} // namespace palo2d
