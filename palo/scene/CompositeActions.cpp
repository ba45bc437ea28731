/*
 * Drives several actions from one clock by turning a composite's progress, 0 to 1, into progress
 * for its parts. Sequence and Spawn hold two parts, so longer lists become nested pairs, and
 * creation gives null when a pair can't be made. A start must come before the updates: it hands
 * over the node and, in Sequence, works out the split that updates compare against. Composites
 * retain their parts until destroyed, and clone and reverse build new objects around clones or
 * reverses of those parts. RepeatForever differs in that it advances its inner action through
 * step.
 */
#include "palo/scene/CompositeActions.h"

#include "palo/runtime/Configuration.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace palo2d {

namespace {

// The length of a null-terminated list: the list ends at its first null.
size_t compositeListLength(FiniteTimeAction* const* list, size_t count) {
    size_t length = 0;
    while (length < count && list[length]) ++length;
    return length;
}

// Builds a composite from a list the way both composites do: one action is paired with an
// ExtraAction, more nest to the left, and the last pair is made by the object being built.
template <typename Composite>
bool initCompositeWithList(Composite* self, FiniteTimeAction* const* list, size_t count) {
    if (count == 0) return false;
    if (count == 1) return self->initWithTwoActions(list[0], ExtraAction::create());
    FiniteTimeAction* prev = list[0];
    // For A, B, C, D the loop makes (A, B) and then ((A, B), C), leaving D for the object itself.
    // A pair that can't be made is null and the next pair refuses a null part, so a failure
    // anywhere comes out as false.
    for (size_t i = 1; i + 1 < count; ++i) prev = Composite::createWithTwoActions(prev, list[i]);
    return self->initWithTwoActions(prev, list[count - 1]);
}

template <typename Composite>
Composite* finishComposite(Composite* action, bool ok) {
    if (!ok) {
        // Deleted directly because it has not been autoreleased yet; the destructor releases
        // whatever parts it had already taken.
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* action = new (std::nothrow) DelayTime();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const { return create(mDuration); }

DelayTime* DelayTime::reverse() const { return create(mDuration); }

// A wait changes nothing on its node; its duration alone matters, as the share of time it takes up
// in a composite.
void DelayTime::update(float /*t*/) {}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* action = new (std::nothrow) Sequence();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithTwoActions(one, two));
}

Sequence* Sequence::createFromList(FiniteTimeAction* const* list, size_t count) {
    const size_t length = compositeListLength(list, count);
    if (length == 0) return nullptr;
    auto* action = new (std::nothrow) Sequence();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithList(list, length));
}

Sequence* Sequence::create(const kelvstl::vector<FiniteTimeAction*>& actions) {
    auto* action = new (std::nothrow) Sequence();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithList(actions.data(), actions.size()));
}

bool Sequence::initWithList(FiniteTimeAction* const* list, size_t count) {
    return initCompositeWithList(this, list, count);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) {
        log("Sequence::initWithTwoActions error: action is nullptr!!");
        return false;
    }
    initWithDuration(one->getDuration() + two->getDuration());
    // The new parts are retained before the old ones are released, so a part passed in again
    // survives even if this object held its last reference.
    one->retain();
    two->retain();
    // An init run twice on one object lets go of the parts it held.
    if (mActions[0]) mActions[0]->release();
    if (mActions[1]) mActions[1]->release();
    mActions[0] = one;
    mActions[1] = two;
    return true;
}

Sequence::~Sequence() {
    if (mActions[0]) mActions[0]->release();
    if (mActions[1]) mActions[1]->release();
}

// The parts are cloned rather than shared, since each carries the state of its own run. The
// closing null only ends the list.
Sequence* Sequence::clone() const {
    if (!mActions[0] || !mActions[1]) return nullptr;
    return create(mActions[0]->clone(), mActions[1]->clone(), nullptr);
}

Sequence* Sequence::reverse() const {
    if (!mActions[0] || !mActions[1]) return nullptr;
    // Swapping the parts as well as reversing each turns the nesting around: ((A, B), C) becomes
    // (C', (B', A')), which plays C', B', A'.
    return createWithTwoActions(mActions[1]->reverse(), mActions[0]->reverse());
}

void Sequence::startWithTarget(Node* target) {
    if (!target) {
        log("Sequence::startWithTarget error: target is nullptr!");
        return;
    }
    if (!mActions[0] || !mActions[1]) {
        log("Sequence::startWithTarget error: _actions[0] or _actions[1] is nullptr!");
        return;
    }
    // A sequence at the duration floor keeps its split: its parts have no length to share.
    if (mDuration > MIN_DURATION) mSplit = mActions[0]->getDuration() / mDuration;
    ActionInterval::startWithTarget(target);
    // No part counts as running after a start, so the first update starts one even when the
    // sequence has been played before.
    mLast = -1;
}

void Sequence::stop() {
    // Only the part updated last can need a stop: update has already stopped the other on leaving
    // it, or never started it.
    if (mLast != -1 && mActions[mLast]) mActions[mLast]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // A sequence whose start was refused has no node to hand its parts.
    if (!mTarget || !mActions[0] || !mActions[1]) return;
    int found = 0;
    float partT = 0.0f;
    // With parts of 2 and 3 seconds the split is 0.4. A t of 0.2 gives the first part 0.2 / 0.4 =
    // 0.5, and a t of 0.7 gives the second (0.7 - 0.4) / 0.6 = 0.5. When the first part has no
    // length the split is 0, so even t = 0 goes to the other branch, which runs the first part to
    // its end before starting the second.
    if (t < mSplit) {
        found = 0;
        partT = mSplit != 0.0f ? t / mSplit : 1.0f;
        if (mLast == 1) {
            // Time moved back across the boundary: the second part is undone first.
            mActions[1]->update(0.0f);
            mActions[1]->stop();
        }
    } else {
        found = 1;
        // A split of 1 means the second part has no length; it goes straight to its end, which
        // also avoids dividing by zero.
        partT = mSplit == 1.0f ? 1.0f : (t - mSplit) / (1.0f - mSplit);
        if (mLast == -1) {
            // The first part was skipped entirely in one frame: it still runs to its end.
            mActions[0]->startWithTarget(mTarget);
            mActions[0]->update(1.0f);
            mActions[0]->stop();
        } else if (mLast == 0) {
            mActions[0]->update(1.0f);
            mActions[0]->stop();
        }
    }
    FiniteTimeAction* part = mActions[found];
    // A part that is already running and reports itself done is left alone. One just entered is
    // started and updated whatever it reports, so an instant part still gets its one update.
    if (found == mLast && part->isDone()) return;
    if (found != mLast) part->startWithTarget(mTarget);
    part->update(partT);
    mLast = found;
}

// ---------------------------------------------------------------------------------------------
// Spawn

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* action = new (std::nothrow) Spawn();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithTwoActions(one, two));
}

Spawn* Spawn::createFromList(FiniteTimeAction* const* list, size_t count) {
    const size_t length = compositeListLength(list, count);
    if (length == 0) return nullptr;
    auto* action = new (std::nothrow) Spawn();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithList(list, length));
}

Spawn* Spawn::create(const kelvstl::vector<FiniteTimeAction*>& actions) {
    auto* action = new (std::nothrow) Spawn();
    if (!action) return nullptr;
    return finishComposite(action, action->initWithList(actions.data(), actions.size()));
}

bool Spawn::initWithList(FiniteTimeAction* const* list, size_t count) { return initCompositeWithList(this, list, count); }

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) {
        log("Spawn::initWithTwoActions error: action is nullptr!");
        return false;
    }
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    initWithDuration(std::max(d1, d2));
    // Both parts get the same t, so they must span the same time. With 2 and 5 seconds the first
    // becomes a sequence of itself and a 3 second wait; its split of 0.4 lets it finish at t =
    // 0.4, which is 2 seconds in. Equal durations need no wait.
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    // Making the padded sequence can fail. Checking before the retains and releases leaves the
    // parts held earlier in place.
    if (!one || !two) return false;
    one->retain();
    two->retain();
    if (mOne) mOne->release();
    if (mTwo) mTwo->release();
    mOne = one;
    mTwo = two;
    return true;
}

Spawn::~Spawn() {
    if (mOne) mOne->release();
    if (mTwo) mTwo->release();
}

Spawn* Spawn::clone() const {
    if (!mOne || !mTwo) return nullptr;
    return createWithTwoActions(mOne->clone(), mTwo->clone());
}

Spawn* Spawn::reverse() const {
    if (!mOne || !mTwo) return nullptr;
    // The parts are reversed with their padding: 2 seconds followed by a 3 second wait becomes the
    // wait followed by the 2 seconds, so the reversed action begins at t = 0.6.
    return createWithTwoActions(mOne->reverse(), mTwo->reverse());
}

void Spawn::startWithTarget(Node* target) {
    if (!target) {
        log("Spawn::startWithTarget error: target is nullptr!");
        return;
    }
    if (!mOne || !mTwo) {
        log("Spawn::startWithTarget error: _one or _two is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    // Both parts start here, before any update, whereas a sequence starts each part only when
    // progress reaches it.
    mOne->startWithTarget(target);
    mTwo->startWithTarget(target);
}

void Spawn::stop() {
    if (mOne) mOne->stop();
    if (mTwo) mTwo->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // The order matters when both parts set the same property: the second part's value is the one
    // that stays.
    if (mOne) mOne->update(t);
    if (mTwo) mTwo->update(t);
}

// ---------------------------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new (std::nothrow) RepeatForever();
    if (!repeat) return nullptr;
    if (!action) {
        log("RepeatForever::initWithAction error:action is nullptr!");
        delete repeat;
        return nullptr;
    }
    action->retain();
    repeat->mInnerAction = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    if (mInnerAction) mInnerAction->release();
}

// If the inner action gives no clone, create receives null, logs it and returns null.
RepeatForever* RepeatForever::clone() const { return mInnerAction ? create(mInnerAction->clone()) : nullptr; }

RepeatForever* RepeatForever::reverse() const { return mInnerAction ? create(mInnerAction->reverse()) : nullptr; }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (mInnerAction) mInnerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!mInnerAction) return;
    mInnerAction->step(dt);
    if (!mInnerAction->isDone()) return;
    const float innerDuration = mInnerAction->getDuration();
    float diff = mInnerAction->getElapsed() - innerDuration;
    // With an inner duration of 1 second and an elapsed time of 1.3, the next pass begins 0.3 in.
    // At 3.4 the overshoot of 2.4 is cut to 0.4, so after a long frame the whole passes in between
    // are skipped, not played.
    if (diff > innerDuration) diff = std::fmod(diff, innerDuration);
    // The restart uses the node recorded by startWithTarget, so a start must come before the first
    // step.
    mInnerAction->startWithTarget(mTarget);
    // The restarted action's first tick (progress 0), then the overshoot of this frame.
    mInnerAction->step(0.0f);
    mInnerAction->step(diff);
}

void RepeatForever::update(float /*t*/) {}

// The inner action's time within its current pass is reported, because step never advances this
// object's own clock.
float RepeatForever::getElapsed() const { return mInnerAction ? mInnerAction->getElapsed() : 0.0f; }

// ---------------------------------------------------------------------------------------------
// TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!action) {
        log("TargetedAction::create error: action is nullptr!");
        return nullptr;
    }
    auto* targeted = new (std::nothrow) TargetedAction();
    if (!targeted) return nullptr;
    // Taking over the inner action's duration lets an enclosing composite give it the right share
    // of time, and lets update pass t on unchanged.
    targeted->initWithDuration(action->getDuration());
    if (target) target->retain();
    action->retain();
    targeted->mForcedTarget = target;
    targeted->mAction = action;
    targeted->autorelease();
    return targeted;
}

TargetedAction::~TargetedAction() {
    if (mForcedTarget) mForcedTarget->release();
    if (mAction) mAction->release();
}

// The clone acts on the same node, which create retains again, but through its own copy of the
// action. The action needs no null check because create refuses a null one.
TargetedAction* TargetedAction::clone() const { return create(mForcedTarget, mAction->clone()); }

TargetedAction* TargetedAction::reverse() const { return create(mForcedTarget, mAction->reverse()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The node passed in is recorded by the base only; the inner action is started on the forced
    // one.
    mAction->startWithTarget(mForcedTarget);
}

void TargetedAction::stop() { mAction->stop(); }

void TargetedAction::update(float t) { mAction->update(t); }

} // namespace palo2d
