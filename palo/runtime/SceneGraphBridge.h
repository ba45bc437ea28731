#pragma once
// What the runtime asks of the UI engine's scene graph (nodes, scenes, cameras and the action
// manager), which sits in the layer above it. The director, the event dispatcher and the GL view
// hold the scene graph's objects by their own types and reach them only through this bridge;
// the scene graph installs its bridge before the director is first made, and the director does
// not start without one.
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace palo2d {

class ActionManager;
class Camera;
class Mat4;
class Node;
class Renderer;
class Scene;

class SceneGraphBridge {
public:
    // Null uninstalls. The bridge is not owned: it outlives every director made with it.
    static void install(SceneGraphBridge* bridge);
    static SceneGraphBridge* get();

    virtual ~SceneGraphBridge() = default;

    // The director's action manager: made with one reference (null when that fails), advanced
    // once per scheduler step, released when the director goes.
    virtual ActionManager* createActionManager() = 0;
    virtual void updateActions(ActionManager* manager, float dt) = 0;
    virtual void releaseActionManager(ActionManager* manager) = 0;

    // Scenes, as the director runs and switches them.
    virtual void retainScene(Scene* scene) = 0;
    virtual void releaseScene(Scene* scene) = 0;
    virtual bool isTransitionScene(Scene* scene) = 0;
    virtual void onEnter(Scene* scene) = 0;
    virtual void onEnterTransitionDidFinish(Scene* scene) = 0;
    virtual void onExitTransitionDidStart(Scene* scene) = 0;
    virtual void onExit(Scene* scene) = 0;
    virtual void cleanup(Scene* scene) = 0;
    // Visits the scene once per camera and queues its render commands.
    virtual void renderScene(Scene* scene, Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection) = 0;
    // The scene as the root node of its tree.
    virtual Node* getSceneNode(Scene* scene) = 0;
    // Replaces the content of `cameras` with a copy of the scene's cameras in their order; the
    // caller's storage is reused, so a touch delivery allocates nothing for it.
    virtual void getCameras(Scene* scene, kelvstl::vector<Camera*>* cameras) = 0;

    // Nodes, as the event dispatcher orders the listeners of the scene graph.
    // Sorts the children (stable, by local Z then arrival) before they are read.
    virtual void sortAllChildren(Node* node) = 0;
    virtual size_t getChildrenCount(Node* node) = 0;
    virtual Node* getChildAt(Node* node, size_t index) = 0;
    virtual int getLocalZOrder(Node* node) = 0;
    virtual float getGlobalZOrder(Node* node) = 0;
    virtual bool isRunning(Node* node) = 0;
    virtual uint16_t getCameraMask(Node* node) = 0;
    // Where the node keeps its camera mask while it lives, or null: the event dispatcher reads
    // the mask there for every listener of a touch, and forgets the place when the listener
    // leaves the node (a node that goes removes its listeners first).
    virtual const uint16_t* getCameraMaskLocation(Node* node) = 0;

    // Cameras, as touches are delivered camera by camera.
    virtual bool isVisible(Camera* camera) = 0;
    virtual uint16_t getCameraFlag(Camera* camera) = 0;
    // The camera the hit tests of nodes read; null when none is visiting.
    virtual void setVisitingCamera(Camera* camera) = 0;
    // The viewport cameras use by default, set by the GL view.
    virtual void setDefaultViewport(float x, float y, float width, float height) = 0;

    // Caches: the sprite frames only the cache holds go; the animation and sprite frame caches
    // are destroyed when the director is purged.
    virtual void removeUnusedSpriteFrames() = 0;
    virtual void destroyCaches() = 0;
};

} // namespace palo2d
