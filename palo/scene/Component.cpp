/*
 * Makes components and keeps a node's table of them. A component added is retained, given its
 * owner and then told through onAdd; on removal it leaves the table, hears onRemove while its
 * owner is still set, then loses the owner and the table's retain. The node's enter, exit and
 * per-frame update are passed on to whatever the table holds.
 */
#include "palo/scene/Component.h"

#include "palo/scene/ComponentContainer.h"
#include "palo/scene/Node.h"

#include <new>

namespace palo2d {

Component* Component::create() {
    Component* component = new (std::nothrow) Component();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

size_t ComponentContainer::NameHasher::operator()(const kelvstl::string& name) const { return NameHash(name); }

ComponentContainer::ComponentContainer(Node* owner) : mComponents(1), mOwner(owner) { mComponents.max_load_factor(1.0f); }

Component* ComponentContainer::get(const kelvstl::string& name) const {
    const auto found = mComponents.find(name);
    return found == mComponents.end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component) {
    if (!component) return false;
    // The key is the name at this moment, and removal by pointer looks up the current name, so a
    // component must keep its name while held.
    if (!mComponents.emplace(component->getName(), component).second) return false;
    component->retain();
    component->setOwner(mOwner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const kelvstl::string& name) {
    const auto found = mComponents.find(name);
    if (found == mComponents.end()) return false;
    Component* component = found->second;
    mComponents.erase(found);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component) { return component && remove(kelvstl::string(component->getName())); }

void ComponentContainer::removeAll() {
    if (mComponents.empty()) return;
    // Taken out first: a component's onRemove must not find the table half emptied.
    auto components = std::move(mComponents);
    mComponents.clear();
    for (auto& [name, component] : components) {
        component->onRemove();
        component->setOwner(nullptr);
        component->release();
    }
    // Only emptying the whole table stops the owner's update; removing components one at a time
    // leaves it scheduled.
    mOwner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (mComponents.empty()) return;
    Node* owner = mOwner;
    owner->retain();
    // A copy: an update may add or remove components of its node.
    kelvstl::vector<Component*> components;
    components.reserve(mComponents.size());
    for (auto& [name, component] : mComponents) {
        // Retained so that a component removed by an earlier one's update stays valid; it still
        // gets this frame's update, while one added now waits for the next visit.
        component->retain();
        components.push_back(component);
    }
    for (Component* component : components) {
        component->update(delta);
        component->release();
    }
    // This may delete the node and this container with it, so it uses the local pointer and comes
    // last.
    owner->release();
}

void ComponentContainer::onEnter() {
    for (auto& [name, component] : mComponents) component->onEnter();
}

void ComponentContainer::onExit() {
    for (auto& [name, component] : mComponents) component->onExit();
}

} // namespace palo2d
