/*
 * Lets the runtime and the renderer work with scenes, nodes and cameras through abstract bridges,
 * without knowing their classes. The methods forward to the object they are given and keep no
 * state, so a single instance can serve all three bridges. A caller must pass a valid object
 * wherever a method uses it without a test. Nothing works through the bridges until install has
 * been called.
 */
#include "palo/scene/SceneGraphServices.h"

#include "palo/scene/ActionManager.h"
#include "palo/scene/Animation.h"
#include "palo/scene/Camera.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/Scene.h"
#include "palo/scene/Node.h"
#include "palo/scene/SpriteFrameCache.h"

#include <new>

namespace palo2d {

void SceneGraphServices::install() {
    // The static object is built on the first call and lasts until the program ends, so the
    // bridges can keep its plain address. Calling install again hands over the same object.
    static SceneGraphServices services;
    // The three bridges are separate base classes, so the same address is converted to a different
    // base in each call and one installation does not cover the others.
    SceneGraphBridge::install(&services);
    CameraBridge::install(&services);
    NodeBridge::install(&services);
}

// A pass without a target node gets no state instead of a crash.
GLProgramState* SceneGraphServices::getGLProgramState(Node* node) { return node ? node->getGLProgramState() : nullptr; }

// Each call has to be matched by one releaseScene, or the scene is never freed.
void SceneGraphServices::retainScene(Scene* scene) { scene->retain(); }

void SceneGraphServices::releaseScene(Scene* scene) { scene->release(); }

void SceneGraphServices::onEnter(Scene* scene) { scene->onEnter(); }

void SceneGraphServices::onEnterTransitionDidFinish(Scene* scene) { scene->onEnterTransitionDidFinish(); }

void SceneGraphServices::onExitTransitionDidStart(Scene* scene) { scene->onExitTransitionDidStart(); }

void SceneGraphServices::onExit(Scene* scene) { scene->onExit(); }

void SceneGraphServices::cleanup(Scene* scene) { scene->cleanup(); }

void SceneGraphServices::renderScene(Scene* scene, Renderer* renderer, const Mat4& eyeTransform,
                                     const Mat4* eyeProjection) {
    scene->render(renderer, eyeTransform, eyeProjection);
}

// This upcast needs the full definition of Scene. Code that sees only a forward declaration cannot
// do it and asks here.
Node* SceneGraphServices::getSceneNode(Scene* scene) { return scene; }

void SceneGraphServices::getCameras(Scene* scene, kelvstl::vector<Camera*>* cameras) {
    const kelvstl::vector<Camera*>& own = scene->getCameras();
    // The caller's vector is overwritten with a copy in render order, so the caller may go on
    // walking it while cameras come and go in the scene. The cameras in it are not retained.
    cameras->assign(own.begin(), own.end());
}

bool SceneGraphServices::isVisible(Camera* camera) { return camera->isVisible(); }

uint16_t SceneGraphServices::getCameraFlag(Camera* camera) { return camera->getCameraFlag(); }

void SceneGraphServices::setVisitingCamera(Camera* camera) { Camera::setVisitingCamera(camera); }

void SceneGraphServices::setDefaultViewport(float x, float y, float width, float height) {
    Camera::setDefaultViewport(Viewport(x, y, width, height));
}

Camera* SceneGraphServices::getVisitingCamera() { return Camera::getVisitingCamera(); }

float SceneGraphServices::getDepthInView(Camera* camera, const Mat4& transform) {
    return camera->getDepthInView(transform);
}

bool SceneGraphServices::isRunningSceneDefaultCamera(Camera* camera) {
    // The first test matters when there is no default camera: comparing null with null would
    // otherwise report a match.
    return camera && camera == Camera::getDefaultCamera();
}

Vec2 SceneGraphServices::projectGL(Camera* camera, const Vec3& worldPoint) { return camera->projectGL(worldPoint); }

// The result is null when memory runs out. Otherwise the caller owns the first reference and gives
// it back through releaseActionManager.
ActionManager* SceneGraphServices::createActionManager() { return new (std::nothrow) ActionManager(); }

void SceneGraphServices::updateActions(ActionManager* manager, float dt) { manager->update(dt); }

void SceneGraphServices::releaseActionManager(ActionManager* manager) { manager->release(); }

void SceneGraphServices::sortAllChildren(Node* node) { node->sortAllChildren(); }

size_t SceneGraphServices::getChildrenCount(Node* node) { return node->getChildrenConst().size(); }

Node* SceneGraphServices::getChildAt(Node* node, size_t index) {
    const kelvstl::vector<Node*>& children = node->getChildrenConst();
    // An index past the end yields null, so a list that shrinks between getChildrenCount and this
    // call does no harm. An index names the same child only until the list is changed or sorted.
    return index < children.size() ? children[index] : nullptr;
}

int SceneGraphServices::getLocalZOrder(Node* node) { return node->getLocalZOrder(); }

float SceneGraphServices::getGlobalZOrder(Node* node) { return node->getGlobalZOrder(); }

bool SceneGraphServices::isRunning(Node* node) { return node->isRunning(); }

uint16_t SceneGraphServices::getCameraMask(Node* node) { return node->getCameraMask(); }

const uint16_t* SceneGraphServices::getCameraMaskLocation(Node* node) { return node->getCameraMaskLocation(); }

void SceneGraphServices::removeUnusedSpriteFrames() {
    if (SpriteFrameCache* frames = SpriteFrameCache::getInstance()) frames->removeUnusedSpriteFrames();
}

void SceneGraphServices::destroyCaches() {
    // Animations refer to sprite frames, so their cache goes before the cache of the frames.
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    DrawingPrimitives::releaseShader();
}

} // namespace palo2d
