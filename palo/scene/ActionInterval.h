#pragma once
// The base of actions that run for a duration: progress is the elapsed time over the duration,
// clamped to [0, 1]. The first step after every start reports 0 and drops that frame's delta,
// so an action of duration d ends on the step at which the later deltas add up to d.
#include "palo/scene/Action.h"

namespace palo2d {

class ActionInterval : public FiniteTimeAction {
public:
    // The smallest duration an interval action takes: zero and negative durations become it.
    static constexpr float MIN_DURATION = 1.1920929e-7f;

    // The time since the start; an endless repetition answers its inner action's.
    virtual float getElapsed() const { return mElapsed; }
    bool initWithDuration(float duration);

    bool isDone() const override { return mElapsed >= mDuration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;

    float mElapsed = 0.0f;
    bool mFirstTick = true;
};

} // namespace palo2d
