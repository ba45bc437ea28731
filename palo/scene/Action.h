#pragma once
// Actions change a node over time. A node hands one to the action manager, which starts it on
// the node and steps it once per frame until it is done. The bases here fix what every action
// answers; interval actions add the time model (the first step after a start always reports
// progress 0, and a duration never falls below the single-precision epsilon). The same action
// object drives one node at a time: clone it to run the effect on several.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Node;

// Objects that can be copied through their base.
class Clonable {
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    virtual kelvstl::string getDescription() const;
    // A new autoreleased action of the same kind and settings with no target; null for a kind
    // that cannot be copied.
    Action* clone() const override { return nullptr; }
    // A new autoreleased action that plays the opposite; null when the kind has none.
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Leaves the node the action was started on known to the manager.
    virtual void stop() { mTarget = nullptr; }
    virtual void step(float dt);
    // Applies the effect for progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return mTarget; }
    void setTarget(Node* target) { mTarget = target; }
    Node* getOriginalTarget() const { return mOriginalTarget; }
    void setOriginalTarget(Node* target) { mOriginalTarget = target; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    uint32_t getFlags() const { return mFlags; }
    void setFlags(uint32_t flags) { mFlags = flags; }

protected:
    Action() = default;

    // The node the action was last started on; kept after stop, so that the manager finds the
    // action's entry when it is removed.
    Node* mOriginalTarget = nullptr;
    // The node the action drives now; null before a start and after stop.
    Node* mTarget = nullptr;
    int mTag = INVALID_TAG;
    uint32_t mFlags = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float mDuration = 0.0f;
};

} // namespace palo2d
