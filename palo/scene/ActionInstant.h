#pragma once
// The base of actions that do their work at once: done from the moment they are made, they
// apply their whole effect on the first step after their start.
#include "palo/scene/Action.h"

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

} // namespace palo2d
