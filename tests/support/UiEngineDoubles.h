/*
 * Stands in for the two bridges through which the runtime reaches its scene graph and renderer,
 * answering from plain records. UiEngineScope ties the parts together: it owns the log and both
 * fakes, installs them with a hand-moved clock, and undoes that on destruction. Calls that mark a
 * step of a frame or of shutdown add a line to the log, while others change only counters or
 * fields that the test reads directly. Most handles given out are addresses of the fakes' own
 * members or of FakeNode records cast to engine types, so they serve as identities and must not be
 * dereferenced as those types.
 */
#pragma once
// Recording fakes of the UI engine's scene graph and rendering behind the runtime's bridges, so
// the director, the dispatcher and the GL view run without the layers above them. Every call
// the runtime makes through a bridge is appended to one shared log (with the director's events
// and the in-game delegate, when a test records those too), so a test reads the order of a
// frame from one list. Nodes, scenes and cameras are FakeNode records handed to the runtime as
// the opaque pointers it holds them by.
#include "palo/runtime/Application.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/SceneGraphBridge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

using UiLog = std::vector<std::string>;

// A node of the fake scene graph; scenes and cameras are nodes too.
struct FakeNode {
    explicit FakeNode(std::string name) : mName(std::move(name)) {}

    // Stores the bare pointer and takes no ownership, so the child must live as long as this node
    // is used. Returning the child lets a test build and keep it in one expression.
    FakeNode* AddChild(FakeNode* child) {
        mChildren.push_back(child);
        return child;
    }

    // The As and Of casts are inverses that keep the address, so one record can pass as node,
    // scene or camera. Of is valid only for pointers that came from a FakeNode.
    palo2d::Node* AsNode() { return reinterpret_cast<palo2d::Node*>(this); }
    palo2d::Scene* AsScene() { return reinterpret_cast<palo2d::Scene*>(this); }
    palo2d::Camera* AsCamera() { return reinterpret_cast<palo2d::Camera*>(this); }
    static FakeNode* Of(palo2d::Node* node) { return reinterpret_cast<FakeNode*>(node); }
    static FakeNode* Of(palo2d::Scene* scene) { return reinterpret_cast<FakeNode*>(scene); }
    static FakeNode* Of(palo2d::Camera* camera) { return reinterpret_cast<FakeNode*>(camera); }

    std::string mName;
    std::vector<FakeNode*> mChildren;
    int mLocalZ = 0;
    float mGlobalZ = 0.0f;
    bool mRunning = true;
    // Shares its bit with the default mCameraFlag, so mask & flag is nonzero until a test changes
    // one of them.
    uint16_t mCameraMask = 1;
    // As a camera.
    bool mVisible = true;
    uint16_t mCameraFlag = 1;
    // As a scene.
    std::vector<FakeNode*> mCameras;
    bool mTransition = false;
    // Counts only; nothing is deleted at zero. A return to 0 shows that retains and releases of
    // the scene balanced.
    int mReferences = 0;
};

// The log may be null: Write then drops the entry, while counters and fields still work.
class RecordingSceneGraph : public palo2d::SceneGraphBridge {
public:
    explicit RecordingSceneGraph(UiLog* log) : mLog(log) {}

    palo2d::ActionManager* createActionManager() override {
        // Fails before counting, so mActionManagers stays equal to the number of managers handed
        // out and not yet released.
        if (mFailActionManager) return nullptr;
        ++mActionManagers;
        return reinterpret_cast<palo2d::ActionManager*>(&mActionManagerToken);
    }
    void updateActions(palo2d::ActionManager*, float dt) override {
        // The step length is kept apart from the log, whose entry is the same for any dt; element
        // i of mActionSteps belongs to the i-th "actions" entry.
        mActionSteps.push_back(dt);
        Write("actions");
    }
    void releaseActionManager(palo2d::ActionManager*) override { --mActionManagers; }

    void retainScene(palo2d::Scene* scene) override { ++FakeNode::Of(scene)->mReferences; }
    void releaseScene(palo2d::Scene* scene) override { --FakeNode::Of(scene)->mReferences; }
    bool isTransitionScene(palo2d::Scene* scene) override { return FakeNode::Of(scene)->mTransition; }
    void onEnter(palo2d::Scene* scene) override { Write("onEnter " + FakeNode::Of(scene)->mName); }
    void onEnterTransitionDidFinish(palo2d::Scene* scene) override {
        Write("onEnterTransitionDidFinish " + FakeNode::Of(scene)->mName);
    }
    void onExitTransitionDidStart(palo2d::Scene* scene) override {
        Write("onExitTransitionDidStart " + FakeNode::Of(scene)->mName);
    }
    void onExit(palo2d::Scene* scene) override { Write("onExit " + FakeNode::Of(scene)->mName); }
    void cleanup(palo2d::Scene* scene) override { Write("cleanup " + FakeNode::Of(scene)->mName); }
    void renderScene(palo2d::Scene* scene, palo2d::Renderer*, const palo2d::Mat4&, const palo2d::Mat4* projection) override {
        // Only the presence of a projection is recorded, not its values: a scene named "menu"
        // gives "render menu" or "render menu with a projection".
        Write("render " + FakeNode::Of(scene)->mName + (projection ? " with a projection" : ""));
    }
    palo2d::Node* getSceneNode(palo2d::Scene* scene) override { return FakeNode::Of(scene)->AsNode(); }
    void getCameras(palo2d::Scene* scene, kelvstl::vector<palo2d::Camera*>* cameras) override {
        // Cleared first, so a vector reused between scenes holds just this scene's cameras.
        cameras->clear();
        for (FakeNode* camera : FakeNode::Of(scene)->mCameras) cameras->push_back(camera->AsCamera());
    }

    void sortAllChildren(palo2d::Node* node) override {
        std::vector<FakeNode*>& children = FakeNode::Of(node)->mChildren;
        // Stable, so siblings with equal mLocalZ keep the order they were added in: a, b, c with
        // 1, 0, 1 become b, a, c. The node's own list is reordered, so indexes passed to
        // getChildAt afterwards mean the new order.
        std::stable_sort(children.begin(), children.end(),
                         [](const FakeNode* a, const FakeNode* b) { return a->mLocalZ < b->mLocalZ; });
    }
    size_t getChildrenCount(palo2d::Node* node) override { return FakeNode::Of(node)->mChildren.size(); }
    palo2d::Node* getChildAt(palo2d::Node* node, size_t index) override {
        // No bounds check: index must be below getChildrenCount.
        return FakeNode::Of(node)->mChildren[index]->AsNode();
    }
    int getLocalZOrder(palo2d::Node* node) override { return FakeNode::Of(node)->mLocalZ; }
    float getGlobalZOrder(palo2d::Node* node) override { return FakeNode::Of(node)->mGlobalZ; }
    bool isRunning(palo2d::Node* node) override { return FakeNode::Of(node)->mRunning; }
    uint16_t getCameraMask(palo2d::Node* node) override { return FakeNode::Of(node)->mCameraMask; }
    // Points at the field itself, so the caller sees later changes to the mask and may use the
    // pointer only while the node lives.
    const uint16_t* getCameraMaskLocation(palo2d::Node* node) override { return &FakeNode::Of(node)->mCameraMask; }

    bool isVisible(palo2d::Camera* camera) override { return FakeNode::Of(camera)->mVisible; }
    uint16_t getCameraFlag(palo2d::Camera* camera) override { return FakeNode::Of(camera)->mCameraFlag; }
    void setVisitingCamera(palo2d::Camera* camera) override { mVisitingCamera = camera ? FakeNode::Of(camera) : nullptr; }
    void setDefaultViewport(float x, float y, float width, float height) override {
        // Holds the latest call as x, y, width, height; empty until the first one.
        mDefaultViewport = {x, y, width, height};
    }

    void removeUnusedSpriteFrames() override { Write("removeUnusedSpriteFrames"); }
    void destroyCaches() override { Write("destroy animation and sprite frame caches"); }

    FakeNode* VisitingCamera() const { return mVisitingCamera; }

    bool mFailActionManager = false;
    int mActionManagers = 0;
    std::vector<float> mActionSteps;
    std::vector<float> mDefaultViewport;

private:
    void Write(const std::string& entry) {
        if (mLog) mLog->push_back(entry);
    }

    UiLog* mLog;
    int mActionManagerToken = 0;
    FakeNode* mVisitingCamera = nullptr;
};

// Creation and retain raise the counters, release lowers them, so 0 after teardown means they
// balanced. Each handle is the address of a member token, which makes it non-null and the same on
// every call.
class RecordingRenderer : public palo2d::RenderBridge {
public:
    explicit RecordingRenderer(UiLog* log) : mLog(log) {}

    palo2d::TextureCache* createTextureCache() override {
        if (mFailTextureCache) return nullptr;
        ++mTextureCaches;
        return reinterpret_cast<palo2d::TextureCache*>(&mTextureCacheToken);
    }
    palo2d::Renderer* createRenderer() override {
        if (mFailRenderer) return nullptr;
        ++mRenderers;
        return reinterpret_cast<palo2d::Renderer*>(&mRendererToken);
    }
    void deleteRenderer(palo2d::Renderer*) override { --mRenderers; }
    void initializeRenderState() override { Write("initializeRenderState"); }
    void finalizeRenderState() override { Write("finalizeRenderState"); }
    void setDefaultAlphaPixelFormat(int format) override { mPixelFormat = format; }
    void setPVRImagesHavePremultipliedAlpha(bool premultiplied) override { mPvrPremultiplied = premultiplied; }

    void blendFunc(uint32_t source, uint32_t destination) override {
        // Both factors are logged as decimal numbers, so blendFunc(1, 771) gives "blendFunc 1
        // 771".
        Write("blendFunc " + std::to_string(source) + " " + std::to_string(destination));
    }
    void setDepthTest(palo2d::Renderer*, bool enabled) override { Write(enabled ? "depth test on" : "depth test off"); }
    void initGLView(palo2d::Renderer*) override { Write("initGLView"); }
    palo2d::experimental::FrameBuffer* retainDefaultFBO(palo2d::GLView*) override {
        ++mFrameBufferReferences;
        return reinterpret_cast<palo2d::experimental::FrameBuffer*>(&mFrameBufferToken);
    }
    void releaseFrameBuffer(palo2d::experimental::FrameBuffer*) override { --mFrameBufferReferences; }

    void clear(palo2d::Renderer*) override { Write("clear"); }
    void clearAllFBOs() override { Write("clearAllFBOs"); }
    void resetFrameCounters(palo2d::Renderer*) override { Write("resetFrameCounters"); }
    void render(palo2d::Renderer*) override { Write("render"); }

    void purgeFontCaches() override { Write("purgeFontCaches"); }
    void removeUnusedTextures(palo2d::TextureCache*) override { Write("removeUnusedTextures"); }
    kelvstl::string getCachedTextureInfo(palo2d::TextureCache*) override { return "no textures"; }

    void shutdownFontsAndPrimitives() override { Write("shutdownFontsAndPrimitives"); }
    void destroyProgramCaches() override { Write("destroyProgramCaches"); }
    void invalidateStateCache() override { Write("invalidateStateCache"); }
    void waitForQuit(palo2d::TextureCache*) override {
        Write("waitForQuit");
        // Called after the entry is written, so whatever the hook logs falls between "waitForQuit"
        // and the entries of later calls. An unset hook is skipped, since calling an empty
        // std::function throws.
        if (mOnWaitForQuit) mOnWaitForQuit();
    }
    void releaseTextureCache(palo2d::TextureCache*) override {
        --mTextureCaches;
        // Logged as well as counted, so a test can check its place relative to "waitForQuit".
        Write("releaseTextureCache");
    }

    // Runs where the texture loader's thread would be finishing its last file.
    std::function<void()> mOnWaitForQuit;
    bool mFailTextureCache = false;
    bool mFailRenderer = false;
    int mTextureCaches = 0;
    int mRenderers = 0;
    int mFrameBufferReferences = 0;
    int mPixelFormat = 0;
    // Starts true, so only a call passing false shows as a change.
    bool mPvrPremultiplied = true;

private:
    void Write(const std::string& entry) {
        if (mLog) mLog->push_back(entry);
    }

    UiLog* mLog;
    int mTextureCacheToken = 0;
    int mRendererToken = 0;
    int mFrameBufferToken = 0;
};

// The application's hook in the frame, as the log sees it.
class RecordingIngameDelegate : public palo2d::MIngameDelegate {
public:
    // Entries are written without a null check, so the log must be a live list.
    explicit RecordingIngameDelegate(UiLog* log) : mLog(log) {}
    void UpdateStateMachine() override {
        mLog->push_back("delegate");
        // Runs after "delegate" is logged, so the effects of the hook appear below that entry.
        if (mDuringFrame) mDuringFrame();
    }
    std::function<void()> mDuringFrame;

private:
    UiLog* mLog;
};

// A frame clock the test moves by hand, in microseconds.
struct ManualClock {
    // One value for the whole process, starting at 1000000, and UiEngineScope does not reset it.
    // Tests should therefore rely on differences: the first Advance(16000) moves it to 1016000,
    // and the next test carries on from there.
    static int64_t& Now() {
        static int64_t now = 1000000;
        return now;
    }
    static int64_t Read() { return Now(); }
    static void Advance(int64_t microseconds) { Now() += microseconds; }
};

// Installs both fakes and the manual clock for the life of a test; the director made under it
// is purged at the end, and the bridges and clock are taken away again.
class UiEngineScope {
public:
    // Installs everything before the test body runs, so a director first requested inside the
    // scope is made against the fakes and the manual clock.
    UiEngineScope() : mSceneGraph(&mLog), mRenderer(&mLog) {
        palo2d::SceneGraphBridge::install(&mSceneGraph);
        palo2d::RenderBridge::install(&mRenderer);
        palo2d::Director::setMonotonicClock(&ManualClock::Read);
    }
    ~UiEngineScope() {
        // The director goes first, while the bridges and clock are still in place, so whatever it
        // releases through them reaches the fakes. Clearing the pool next does the same for
        // objects left there for later release.
        palo2d::Director::purgeDirector();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
    }
    // The installed pointers refer to this object's members, and a copy's destructor would
    // uninstall them while the original is still in use.
    UiEngineScope(const UiEngineScope&) = delete;
    UiEngineScope& operator=(const UiEngineScope&) = delete;

    // Every director event appended to the log by its name.
    void RecordDirectorEvents(palo2d::EventDispatcher* dispatcher) {
        for (const char* name :
             {palo2d::Director::EVENT_BEFORE_UPDATE, palo2d::Director::EVENT_AFTER_UPDATE, palo2d::Director::EVENT_AFTER_VISIT,
              palo2d::Director::EVENT_AFTER_DRAW, palo2d::Director::EVENT_PROJECTION_CHANGED, palo2d::Director::EVENT_RESET}) {
            // The listener captures this scope, so it must not fire after the scope is gone. Each
            // call adds a new set of listeners: recording the same dispatcher twice logs each
            // event twice.
            dispatcher->addCustomEventListener(name, [this](palo2d::EventCustom* event) {
                mLog.push_back(event->getEventName().c_str());
            });
        }
    }

    // Declared before the fakes that point to it; members are destroyed in reverse order, so the
    // log outlives both.
    UiLog mLog;
    RecordingSceneGraph mSceneGraph;
    RecordingRenderer mRenderer;
};

} // namespace TestSupport
