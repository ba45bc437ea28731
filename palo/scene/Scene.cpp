/*
 * Ties a node tree to the cameras that look at it. Construction adds a default camera as a child
 * and listens for projection changes; rendering walks the whole tree once per visible camera, with
 * that camera's matrix on the director's projection stack. The camera list is sorted late, just
 * before it is handed out or drawn, and only when mCameraOrderPending is set. The listener and the
 * cameras refer to the scene by plain pointer, so the destructor has to cut both ties.
 */
#include "palo/scene/Scene.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/runtime/StringUtils.h"
#include "palo/scene/Camera.h"

#include <algorithm>
#include <new>

namespace palo2d {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    mCameraOrderPending = true;
    mDefaultCamera = Camera::create();
    // The child list is what keeps this camera alive; mDefaultCamera takes no reference of its
    // own.
    if (mDefaultCamera) addChild(mDefaultCamera);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        mProjectionListener = dispatcher->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                                 [this](EventCustom*) { onProjectionChanged(); });
        // This reference keeps the pointer valid for the destructor even if the dispatcher has
        // dropped the listener by then.
        if (mProjectionListener) mProjectionListener->retain();
    }
    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene() {
    if (mProjectionListener) {
        // The director may already be gone at shutdown. The scene's own reference to the listener
        // is released either way.
        if (Director* director = Director::peekInstance()) {
            if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
                dispatcher->removeEventListener(mProjectionListener);
            }
        }
        mProjectionListener->release();
    }
    // The cameras still registered point back at this scene: they forget it before it goes.
    const kelvstl::vector<Camera*> cameras = mCameras;
    // Walking a copy lets setScene take a camera out of mCameras during the loop.
    for (Camera* camera : cameras) camera->setScene(nullptr);
}

Scene* Scene::create() {
    auto* scene = new (std::nothrow) Scene();
    if (!scene) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

kelvstl::string Scene::getDescription() const { return StringUtils::format("<Scene | tag = %d>", getTag()); }

void Scene::removeAllChildren() {
    if (!mDefaultCamera) {
        Node::removeAllChildrenWithCleanup(true);
        return;
    }
    Camera* camera = mDefaultCamera;
    // Removing the children drops the tree's reference. Without this extra one the camera could be
    // destroyed and mDefaultCamera would dangle.
    camera->retain();
    Node::removeAllChildrenWithCleanup(true);
    addChild(camera);
    camera->release();
}

void Scene::onProjectionChanged() {
    if (mDefaultCamera) mDefaultCamera->initDefault();
}

void Scene::sortCameras() {
    if (!mCameraOrderPending) return;
    // The stable sort keeps cameras of equal order as they were listed: orders 1, 0, 1 become 0,
    // then the first 1, then the second.
    std::stable_sort(mCameras.begin(), mCameras.end(),
                     [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
    mCameraOrderPending = false;
}

const kelvstl::vector<Camera*>& Scene::getCameras() {
    sortCameras();
    return mCameras;
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection) {
    Director* director = Director::getInstance();
    const Mat4 transform = getNodeToParentTransform();
    sortCameras();
    using Stack = Director::MATRIX_STACK_TYPE;
    // By index on a copy: a camera's pass may add or remove cameras.
    const kelvstl::vector<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        Camera::setVisitingCamera(camera);
        if (eyeProjection) {
            Mat4 additional;
            // The camera's own projection is cancelled in advance: with eye projection E and
            // camera projection P, E * P^-1 followed by P comes out as E.
            Mat4::multiply(*eyeProjection, camera->getProjectionMatrix().getInversed(), &additional);
            camera->setAdditionalProjection(additional);
        }
        // The eye's matrices are set before the view projection matrix is fetched below, so that
        // they can take part in it.
        camera->setAdditionalTransform(eyeTransform.getInversed());
        director->pushMatrix(Stack::MATRIX_STACK_PROJECTION);
        director->loadMatrix(Stack::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        camera->applyFrameBuffer();
        camera->clearBackground();
        visit(renderer, transform, 0);
        // The visit only queues commands. They have to be rendered now, while this camera's frame
        // buffer and projection are still in place.
        if (RenderBridge* rendering = RenderBridge::get()) rendering->render(renderer);
        camera->restoreFrameBuffer();
        director->popMatrix(Stack::MATRIX_STACK_PROJECTION);
    }
    Camera::setVisitingCamera(nullptr);
}

} // namespace palo2d
