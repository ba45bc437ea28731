#include "palo/scene/SceneGraphServices.h"

#include "palo/scene/ActionManager.h"
#include "palo/scene/Animation.h"
#include "palo/scene/Node.h"
#include "palo/scene/SpriteFrameCache.h"

#include <new>

namespace palo2d {

void SceneGraphServices::install() {
    static SceneGraphServices services;
    SceneGraphBridge::install(&services);
}

ActionManager* SceneGraphServices::createActionManager() { return new (std::nothrow) ActionManager(); }

void SceneGraphServices::updateActions(ActionManager* manager, float dt) { manager->update(dt); }

void SceneGraphServices::releaseActionManager(ActionManager* manager) { manager->release(); }

void SceneGraphServices::sortAllChildren(Node* node) { node->sortAllChildren(); }

size_t SceneGraphServices::getChildrenCount(Node* node) { return node->getChildrenConst().size(); }

Node* SceneGraphServices::getChildAt(Node* node, size_t index) {
    const kelvstl::vector<Node*>& children = node->getChildrenConst();
    return index < children.size() ? children[index] : nullptr;
}

int SceneGraphServices::getLocalZOrder(Node* node) { return node->getLocalZOrder(); }

float SceneGraphServices::getGlobalZOrder(Node* node) { return node->getGlobalZOrder(); }

bool SceneGraphServices::isRunning(Node* node) { return node->isRunning(); }

uint16_t SceneGraphServices::getCameraMask(Node* node) { return node->getCameraMask(); }

void SceneGraphServices::removeUnusedSpriteFrames() {
    if (SpriteFrameCache* frames = SpriteFrameCache::getInstance()) frames->removeUnusedSpriteFrames();
}

void SceneGraphServices::destroyCaches() {
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
}

} // namespace palo2d
