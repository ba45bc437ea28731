#pragma once
// The scene graph's side of the runtime's bridge: what the director, the event dispatcher and
// the GL view ask of nodes, scenes, cameras and the action manager.
#include "palo/renderer/CameraBridge.h"
#include "palo/renderer/NodeBridge.h"
#include "palo/runtime/SceneGraphBridge.h"

namespace palo2d {

// It also serves the rendering below as its camera bridge, so the renderer sees the visiting
// camera, and as its node bridge, so a material's pass can draw with its target node's program.
class SceneGraphServices : public SceneGraphBridge, public CameraBridge, public NodeBridge {
public:
    // Installs the one instance in the runtime and in the rendering.
    static void install();

    ActionManager* createActionManager() override;
    void updateActions(ActionManager* manager, float dt) override;
    void releaseActionManager(ActionManager* manager) override;

    void retainScene(Scene* scene) override;
    void releaseScene(Scene* scene) override;
    // No transition scene exists in this system yet.
    bool isTransitionScene(Scene*) override { return false; }
    void onEnter(Scene* scene) override;
    void onEnterTransitionDidFinish(Scene* scene) override;
    void onExitTransitionDidStart(Scene* scene) override;
    void onExit(Scene* scene) override;
    void cleanup(Scene* scene) override;
    void renderScene(Scene* scene, Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection) override;
    Node* getSceneNode(Scene* scene) override;
    void getCameras(Scene* scene, kelvstl::vector<Camera*>* cameras) override;

    void sortAllChildren(Node* node) override;
    size_t getChildrenCount(Node* node) override;
    Node* getChildAt(Node* node, size_t index) override;
    int getLocalZOrder(Node* node) override;
    float getGlobalZOrder(Node* node) override;
    bool isRunning(Node* node) override;
    uint16_t getCameraMask(Node* node) override;
    const uint16_t* getCameraMaskLocation(Node* node) override;

    bool isVisible(Camera* camera) override;
    uint16_t getCameraFlag(Camera* camera) override;
    void setVisitingCamera(Camera* camera) override;
    void setDefaultViewport(float x, float y, float width, float height) override;

    // What the renderer asks of cameras.
    Camera* getVisitingCamera() override;
    float getDepthInView(Camera* camera, const Mat4& transform) override;
    bool isRunningSceneDefaultCamera(Camera* camera) override;
    Vec2 projectGL(Camera* camera, const Vec3& worldPoint) override;

    // What a material's pass asks of its target node.
    GLProgramState* getGLProgramState(Node* node) override;

    // No sprite frame or animation is cached yet.
    void removeUnusedSpriteFrames() override;
    // The drawing primitives' shared program goes with the caches.
    void destroyCaches() override;
};

} // namespace palo2d
