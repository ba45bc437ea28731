#pragma once
// The base of actions that do their work at once: done from the moment they are made, they
// apply their whole effect on the first step after their start. Here also the two concrete
// ones: a callback, and the action that does nothing, which fills the second place of a
// sequence or spawn made of one action.
#include "palo/scene/Action.h"

#include <functional>

namespace palo2d {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;

    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
};

// Runs a function when it is reached: on its own on the first step after its start, in a
// sequence when the sequence's progress comes to its place. Every update runs the function, so
// a composite that updates it twice without a restart runs it twice.
class CallFunc : public ActionInstant {
public:
    // An empty function is allowed: the action then does nothing.
    static CallFunc* create(const std::function<void()>& function);

    CallFunc* clone() const override;
    // The same function: a callback has no opposite.
    CallFunc* reverse() const override;
    void update(float t) override;
    virtual void execute();

private:
    CallFunc() = default;

    std::function<void()> mFunction;
};

// Does nothing and is done at once. Not an instant action: stepping it does not even update it.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float t) override;

private:
    ExtraAction() = default;
};

} // namespace palo2d
