#pragma once
// The components of one node, by name, each retained. Owned by its node, which removes them all
// before it deletes the container. Components are visited in the table's order, not in the
// order they were added.
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    Component* get(const kelvstl::string& name) const;
    // False, changing nothing, when a component of the same name is already held.
    bool add(Component* component);
    bool remove(const kelvstl::string& name);
    // Removes whatever is held under the component's name.
    bool remove(Component* component);
    // Also unschedules the owner's per-frame update; an empty container does nothing.
    void removeAll();
    // Updates every component; the owner stays alive meanwhile even when a component lets go of
    // it.
    void visit(float delta);
    void onEnter();
    void onExit();
    bool isEmpty() const { return mComponents.empty(); }

private:
    struct NameHasher {
        size_t operator()(const kelvstl::string& name) const;
    };

    kelvstl::hash_map<kelvstl::string, Component*, NameHasher> mComponents;
    Node* mOwner;
};

} // namespace palo2d
