/*
 * Turns the prefabs collected from a Collada document into scene nodes under a given parent. A
 * CScenePrefab makes a transform node and instances its children beneath it, so one call builds a
 * whole subtree; the others make a single node. Null means that nothing was made.
 */
#include "engine3d/scene/ColladaPrefabs.h"

#include <ICameraSceneNode.h>
#include <IDummyTransformationSceneNode.h>
#include <ILightSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>

namespace Zazi::Engine3D {

irr::scene::ISceneNode* CPrefab::instantiate(irr::scene::ISceneNode*, irr::scene::ISceneManager*) { return nullptr; }

irr::scene::ISceneNode* CScenePrefab::instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) {
    // A hierarchy node without children makes no scene node at all, so its transform and name are
    // lost.
    if (Children.empty() || !sceneManager) return nullptr;
    irr::scene::IDummyTransformationSceneNode* node = sceneManager->addDummyTransformationSceneNode(parent, -1);
    if (!node) return nullptr;
    node->setName(Id);
    node->getRelativeTransformationMatrix() = Transform;
    for (IColladaPrefab* child : Children)
        if (child) child->instantiate(node, sceneManager);
    return node;
}

irr::scene::ISceneNode* CGeometryPrefab::instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) {
    if (!sceneManager) return nullptr;
    // The final false makes the scene manager return null for a null Mesh instead of adding an
    // empty node.
    irr::scene::IMeshSceneNode* node =
        sceneManager->addMeshSceneNode(Mesh, parent, -1, irr::core::vector3df(0.0f, 0.0f, 0.0f),
                                       irr::core::vector3df(0.0f, 0.0f, 0.0f), irr::core::vector3df(1.0f, 1.0f, 1.0f), false);
    if (!node) return nullptr;
    node->setName(Id);
    return node;
}

irr::scene::ISceneNode* CCameraPrefab::instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) {
    if (!sceneManager) return nullptr;
    // The final true makes the new camera active, so the camera instanced last is the one in use.
    irr::scene::ICameraSceneNode* camera =
        sceneManager->addCameraSceneNodeFPS(parent, 2.0f, 0.5f, -1, nullptr, 0, false, 6.0f, false, true);
    if (!camera) return nullptr;
    camera->setFOV(FieldOfViewY);
    camera->setNearValue(NearPlane);
    camera->setFarValue(FarPlane);
    camera->setName(Id);
    return camera;
}

irr::scene::ISceneNode* CLightPrefab::instantiate(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager) {
    if (!sceneManager) return nullptr;
    irr::scene::ILightSceneNode* light = sceneManager->addLightSceneNode(
        parent, irr::core::vector3df(0.0f, 0.0f, 0.0f), irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 100.0f, -1);
    if (!light) return nullptr;
    // Replaces the white colour and radius of 100 given at creation.
    light->setLightData(Light);
    light->setName(Id);
    return light;
}

} // namespace Zazi::Engine3D
