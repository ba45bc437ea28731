/*
 * Asks the owner node to run its per-frame update, both when the component is added and when it
 * enters, so either event is enough to get it scheduled. Without an owner neither does anything.
 */
#include "palo/legacy/ComController.h"

#include "palo/scene/Node.h"

#include <new>

namespace palostudio {

const char* const ComController::COMPONENT_NAME = "PLComController";

ComController::ComController() { mName = COMPONENT_NAME; }

ComController* ComController::create() {
    auto* component = new (std::nothrow) ComController();
    if (!component) return nullptr;
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

void ComController::onEnter() {
    if (mOwner) mOwner->scheduleUpdate();
}

void ComController::onAdd() {
    if (mOwner) mOwner->scheduleUpdate();
}

} // namespace palostudio
