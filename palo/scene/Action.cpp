/*
 * Turns frame time into progress: startWithTarget sets the node and rewinds the clock, step adds
 * the delta, and update receives the fraction of the duration that has passed. Instant actions
 * skip the clock and get progress 1 on each step.
 */
#include "palo/scene/Action.h"

#include "palo/runtime/StringUtils.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/ActionInterval.h"

#include <algorithm>

namespace palo2d {

kelvstl::string Action::getDescription() const { return StringUtils::format("<Action | Tag = %d", mTag); }

void Action::startWithTarget(Node* target) {
    mOriginalTarget = target;
    mTarget = target;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*t*/) {}

bool ActionInterval::initWithDuration(float duration) {
    // The floor keeps the division in step away from zero; setDuration stores its value without
    // it.
    mDuration = std::max(duration, MIN_DURATION);
    mElapsed = 0.0f;
    mFirstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    mElapsed = 0.0f;
    mFirstTick = true;
}

void ActionInterval::step(float dt) {
    if (mFirstTick) {
        mFirstTick = false;
        mElapsed = 0.0f;
    } else {
        mElapsed += dt;
    }
    const float ratio = mElapsed / mDuration;
    // A ratio that is not a number counts as finished.
    float t = 1.0f;
    // With duration 2 and steps of 0.5, update receives 0, 0.25, 0.5, 0.75 and 1.
    if (ratio <= 0.0f) {
        t = 0.0f;
    } else if (ratio < 1.0f) {
        t = ratio;
    }
    update(t);
}

void ActionInstant::step(float /*dt*/) { update(1.0f); }

} // namespace palo2d
