#pragma once
// A component that is also an input delegate: attached to a node it makes the node's per-frame
// update run, which drives the node's components; input is switched on by the game as it needs.
#include "palo/legacy/InputDelegate.h"
#include "palo/scene/Component.h"

namespace palostudio {

class ComController : public palo2d::Component, public InputDelegate {
public:
    static const char* const COMPONENT_NAME;

    // Null when the allocation fails. Also what the object factory creates for "ComController".
    static ComController* create();
    ~ComController() override = default;

    void update(float /*delta*/) override {}
    void onEnter() override;
    void onExit() override {}
    void onAdd() override;
    void onRemove() override {}

protected:
    ComController();
};

} // namespace palostudio
