#pragma once
// The scene graph's side of the runtime's bridge: what the director, the event dispatcher and
// the GL view ask of nodes, scenes, cameras and the action manager.
#include "palo/runtime/SceneGraphBridge.h"

namespace palo2d {

// Stand-in until scenes and cameras are built: the action manager and the nodes are real, but no
// scene or camera can be made yet, so the operations on them are never reached; they answer as
// an empty graph would.
class SceneGraphServices : public SceneGraphBridge {
public:
    // Installs the one instance in the runtime.
    static void install();

    ActionManager* createActionManager() override;
    void updateActions(ActionManager* manager, float dt) override;
    void releaseActionManager(ActionManager* manager) override;

    void retainScene(Scene*) override {}
    void releaseScene(Scene*) override {}
    bool isTransitionScene(Scene*) override { return false; }
    void onEnter(Scene*) override {}
    void onEnterTransitionDidFinish(Scene*) override {}
    void onExitTransitionDidStart(Scene*) override {}
    void onExit(Scene*) override {}
    void cleanup(Scene*) override {}
    void renderScene(Scene*, Renderer*, const Mat4&, const Mat4*) override {}
    Node* getSceneNode(Scene*) override { return nullptr; }
    kelvstl::vector<Camera*> getCameras(Scene*) override { return {}; }

    void sortAllChildren(Node* node) override;
    size_t getChildrenCount(Node* node) override;
    Node* getChildAt(Node* node, size_t index) override;
    int getLocalZOrder(Node* node) override;
    float getGlobalZOrder(Node* node) override;
    bool isRunning(Node* node) override;
    uint16_t getCameraMask(Node* node) override;

    bool isVisible(Camera*) override { return false; }
    uint16_t getCameraFlag(Camera*) override { return 0; }
    void setVisitingCamera(Camera*) override {}
    // No camera keeps a default viewport yet.
    void setDefaultViewport(float, float, float, float) override {}

    // No sprite frame or animation is cached yet.
    void removeUnusedSpriteFrames() override;
    void destroyCaches() override;
};

} // namespace palo2d
