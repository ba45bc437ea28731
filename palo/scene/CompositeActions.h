#pragma once
// Actions that time or combine other actions: a wait, one after the other, at the same time,
// again and again, and an action run on another node. Composites drive their parts only through
// startWithTarget, update and stop (their own clock decides the parts' progress); only the
// endless repetition steps its inner action, which is why it does nothing inside another
// composite.
#include "palo/scene/ActionInterval.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

private:
    DelayTime() = default;
};

// Two parts one after the other; a longer list nests to the left, so A, B, C, D becomes
// ((A, B), C), D. Each part is started when the progress first reaches it and gets update(1)
// and stop when the progress passes beyond it, also when a whole share is skipped in one frame.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // The list ends at the first null; one action alone is paired with an ExtraAction; a null
    // first action gives null.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        FiniteTimeAction* const list[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromList(list, sizeof...(Rest) + 1);
    }
    // The same rule from a list held elsewhere; an empty one gives null.
    static Sequence* create(const kelvstl::vector<FiniteTimeAction*>& actions);

    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ~Sequence() override;

private:
    Sequence() = default;

    static Sequence* createFromList(FiniteTimeAction* const* list, size_t count);
    bool initWithList(FiniteTimeAction* const* list, size_t count);

    FiniteTimeAction* mActions[2] = {nullptr, nullptr};
    // The share of the duration after which the second part runs.
    float mSplit = 0.0f;
    // The part updated last; -1 before the first update after a start.
    int mLast = -1;
};

// Two parts at the same time. The shorter one is followed by a wait, so both span the whole
// duration; the reverse puts the wait first, so the reversed shorter part ends with the longer.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        FiniteTimeAction* const list[] = {first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromList(list, sizeof...(Rest) + 1);
    }
    static Spawn* create(const kelvstl::vector<FiniteTimeAction*>& actions);

    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ~Spawn() override;

private:
    Spawn() = default;

    static Spawn* createFromList(FiniteTimeAction* const* list, size_t count);
    bool initWithList(FiniteTimeAction* const* list, size_t count);

    FiniteTimeAction* mOne = nullptr;
    FiniteTimeAction* mTwo = nullptr;
};

// Plays its inner action again and again and is never done. Its own duration stays 0. The time
// a pass overshoots is carried into the next one.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Composites reach the inner action only through step.
    void update(float t) override;
    float getElapsed() const override;

    ActionInterval* getInnerAction() const { return mInnerAction; }

    ~RepeatForever() override;

private:
    RepeatForever() = default;

    ActionInterval* mInnerAction = nullptr;
};

// Runs an action on a node of its own choosing instead of the node it is started on.
class TargetedAction : public ActionInterval {
public:
    // A null action is refused (null, with a log line); a null target leaves the action without
    // a node, so it changes nothing.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    // Stops the inner action; this action's own target stays set.
    void stop() override;
    void update(float t) override;

    Node* getForcedTarget() const { return mForcedTarget; }

    ~TargetedAction() override;

private:
    TargetedAction() = default;

    FiniteTimeAction* mAction = nullptr;
    Node* mForcedTarget = nullptr;
};

} // namespace palo2d
