#pragma once
// Runs the actions of the UI engine's nodes; the director advances it once per scheduler step,
// before every other update.
#include "palo/runtime/Ref.h"

namespace palo2d {

// Stand-in until the scene graph and its actions are built: no node can run an action yet, so
// it holds none and its update has nothing to advance.
class ActionManager : public Ref {
public:
    ActionManager() = default;

    void update(float dt);
};

} // namespace palo2d
