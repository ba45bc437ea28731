#pragma once
// A named part attached to a node: it hears when its node enters and leaves the running scene
// and takes the node's per-frame update. Kinds of component override what they need; the base
// does nothing.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class Node;

class Component : public Ref {
public:
    static Component* create();

    virtual bool init() { return true; }
    virtual void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    virtual void setName(const kelvstl::string& name) { mName = name; }
    const kelvstl::string& getName() const { return mName; }
    virtual void setOwner(Node* owner) { mOwner = owner; }
    Node* getOwner() const { return mOwner; }
    virtual void update(float /*delta*/) {}
    // Whether the node's per-frame update is to run this component's update: a kind that keeps
    // the base's update, which does nothing, says no, and its node is not woken every frame for
    // it (a scene file's nodes each carry such components).
    virtual bool updatesEachFrame() const { return true; }
    // Kinds read from scene files take their settings from the record here.
    virtual bool serialize(void* /*data*/) { return true; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;

    // The node, not retained.
    Node* mOwner = nullptr;
    kelvstl::string mName;
    bool mEnabled = true;
};

} // namespace palo2d
