#include "palo/scene/SceneGraphServices.h"

#include "palo/scene/ActionManager.h"

#include <new>

namespace palo2d {

void SceneGraphServices::install() {
    static SceneGraphServices services;
    SceneGraphBridge::install(&services);
}

ActionManager* SceneGraphServices::createActionManager() { return new (std::nothrow) ActionManager(); }

void SceneGraphServices::updateActions(ActionManager* manager, float dt) { manager->update(dt); }

void SceneGraphServices::releaseActionManager(ActionManager* manager) { manager->release(); }

} // namespace palo2d
