#pragma once
// The UI engine's director: the root object that owns the engine-wide services (scheduler,
// action manager, event dispatcher, renderer, texture cache), holds the running scene and the
// scene stack, keeps the matrix stacks and the projection, and runs one frame of the 2D scene
// graph each time the host calls its main loop. It has no timer or thread of its own: the
// application calls the main loop once per host frame, after game time has ticked and before the
// frame is presented, and the frame calls the application's in-game delegate between the clears
// and the UI engine's own scene. The scene graph and the rendering sit in layers above this one;
// the director reaches them through their bridges and does not start without both.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class ActionManager;
class DisplayLinkDirector;
class EventCustom;
class EventDispatcher;
class GLView;
class MIngameDelegate;
class RenderBridge;
class Renderer;
class Scene;
class SceneGraphBridge;
class Scheduler;
class TextureCache;

namespace experimental {
class FrameBuffer;
} // namespace experimental

class Director : public Ref {
public:
    enum class Projection : int { _2D = 0, _3D = 1, CUSTOM = 2, DEFAULT = _3D };
    // The matrix stacks by kind.
    enum class MATRIX_STACK_TYPE : int {
        MATRIX_STACK_MODELVIEW = 0,
        MATRIX_STACK_PROJECTION = 1,
        MATRIX_STACK_TEXTURE = 2,
    };

    // The director's own custom events, sent through its dispatcher.
    static const char* const EVENT_PROJECTION_CHANGED;
    static const char* const EVENT_BEFORE_UPDATE;
    static const char* const EVENT_AFTER_UPDATE;
    static const char* const EVENT_AFTER_VISIT;
    static const char* const EVENT_AFTER_DRAW;
    static const char* const EVENT_RESET;

    // Microseconds of a monotonic clock.
    using MonotonicClock = int64_t (*)();

    // Made and initialised at the first call. Null when start-up fails: a bridge is not installed
    // or a service could not be made (a log line says which); the next call tries again.
    static DisplayLinkDirector* getInstance();
    // Null before the first getInstance and after the director is destroyed.
    static DisplayLinkDirector* peekInstance();
    // The host's shutdown: end, then one main loop, which purges and destroys the director.
    static void purgeDirector();
    // Tests drive the frame clock; null restores the steady clock.
    static void setMonotonicClock(MonotonicClock clock);
    // Microseconds of the frame clock: what times a touch must share the frames' time base.
    static int64_t now();

    ~Director() override;

    virtual bool init();
    // The host decides when frames run; the interval only restarts the clock.
    virtual void setAnimationInterval(float interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    // Arms the purge: the next main loop purges the engine and destroys the director.
    void end();
    // While paused frames are drawn but the scheduler, and every action and timer, stands.
    void pause();
    void resume();
    // The font caches, unused sprite frames and textures, and the file utilities' path cache.
    void purgeCachedData();
    // Called once per drawn frame after the clears; null removes it.
    void setIngameDelegate(MIngameDelegate* delegate) { mIngameDelegate = delegate; }
    MIngameDelegate* getIngameDelegate() const { return mIngameDelegate; }

    // Puts the scene on the stack and switches to it in the next frame. A null scene is refused.
    void runWithScene(Scene* scene);

    void pushMatrix(MATRIX_STACK_TYPE type);
    // The base entry stays: a stack is never empty.
    void popMatrix(MATRIX_STACK_TYPE type);
    // What a node's visit does with the model-view stack, inline: the same as pushMatrix then
    // loadMatrix, and popMatrix, without copying the matrix. The stack holds it by address until
    // the matching pop, so it must stay in place and unchanged until then: a node's own world
    // matrix, which only its own visit writes, before the push.
    void pushModelViewMatrix(const Mat4& matrix) { mModelViewMatrixStack.push_back(&matrix); }
    void popModelViewMatrix() {
        if (mModelViewMatrixStack.size() > 1) mModelViewMatrixStack.pop_back();
    }
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    // The model-view top for a kind outside the three.
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    // Each stack back to the identity as its one entry.
    void resetMatrixStack();

    void setOpenGLView(GLView* openGLView);
    GLView* getOpenGLView() const { return mOpenGLView; }
    // Nothing at all while the window size is zero, not even the kind stored: the next GL view
    // applies the kind in force before.
    void setProjection(Projection projection);
    Projection getProjection() const { return mProjection; }
    float getZEye() const;
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return mContentScaleFactor; }
    const Size& getWinSize() const { return mWinSizeInPoints; }
    Size getVisibleSize() const;
    Vec2 getVisibleOffset() const;
    // A point of the view (origin top left, y down, design units) on the GL plane z = 0; the
    // point as it is while there is no view with a size to convert from.
    Vec2 convertToGL(const Vec2& uiPoint) const;
    // Projection top times model-view top.
    void GLToClipTransform(Mat4* transformOut) const;

    Scheduler* getScheduler() const { return mScheduler; }
    ActionManager* getActionManager() const { return mActionManager; }
    EventDispatcher* getEventDispatcher() const { return mEventDispatcher; }
    Renderer* getRenderer() const { return mRenderer; }
    TextureCache* getTextureCache() const { return mTextureCache; }
    Scene* getRunningScene() const { return mRunningScene; }
    float getDeltaTime() const { return mDeltaTime; }
    bool isPaused() const { return mPaused; }
    float getAnimationInterval() const { return mAnimationInterval; }
    // Frames drawn since the director was made.
    uint32_t getFrameCount() const { return mTotalFrames; }
    // The scene-file readers multiply what they read by it.
    void setSceneScale(float scale) { mSceneScale = scale; }
    float getSceneScale() const { return mSceneScale; }
    // Kept for the host, not read by the engine: the size screens were drawn for, and a value.
    void setReferenceSize(float width, float height) { mReferenceSize = Size(width, height); }
    const Size& getReferenceSize() const { return mReferenceSize; }
    void setGameValue(int32_t value) { mGameValue = value; }
    int32_t getGameValue() const { return mGameValue; }

protected:
    Director();

    // One frame: delta time, the scheduler between its events, clears, the in-game delegate,
    // the scene switch, the scene rendered and drawn, then the after-draw event.
    void drawScene();
    // Switches to the pending scene, with the enter and exit calls a transition allows.
    void setNextScene();
    // Everything the engine holds let go, before the director is destroyed.
    void purge();
    void calculateDeltaTime();

    bool mPurgeDirectorInNextLoop = false;
    bool mNextDeltaTimeZero = false;
    bool mPaused = false;
    float mAnimationInterval = 0.0f;
    float mOldAnimationInterval = 0.0f;
    int64_t mLastUpdate = 0;
    GLView* mOpenGLView = nullptr;
    SceneGraphBridge* mSceneGraph = nullptr;
    RenderBridge* mRenderBridge = nullptr;

private:
    friend class GLView;

    // The GL view's design resolution changed: the window size follows and the projection is
    // applied again.
    void onDesignResolutionChanged(const Size& designSize);
    // The GL viewport on the design area as the view places it in the frame.
    void applyViewport();
    // The projection and texture stacks; null for the model-view stack, which is held by address.
    kelvstl::vector<Mat4>* stackOf(MATRIX_STACK_TYPE type);
    // The model-view stack top's own matrix, where a load into the top goes.
    Mat4* modelViewMatrixOfTop();
    void dispatchDirectorEvent(EventCustom* event);

    // The model-view stack holds its entries by address: a visit pushes a node's matrix without
    // copying 64 bytes per node. What is loaded into an entry is kept in that depth's own matrix
    // (a deque, so that growing it moves none), never written through the pointer.
    kelvstl::vector<const Mat4*> mModelViewMatrixStack;
    kelvstl::deque<Mat4> mModelViewMatrices;
    kelvstl::vector<Mat4> mProjectionMatrixStack;
    kelvstl::vector<Mat4> mTextureMatrixStack;
    Scheduler* mScheduler = nullptr;
    ActionManager* mActionManager = nullptr;
    EventDispatcher* mEventDispatcher = nullptr;
    EventCustom* mEventProjectionChanged = nullptr;
    EventCustom* mEventAfterDraw = nullptr;
    EventCustom* mEventAfterVisit = nullptr;
    EventCustom* mEventBeforeUpdate = nullptr;
    EventCustom* mEventAfterUpdate = nullptr;
    EventCustom* mEventResetDirector = nullptr;
    float mDeltaTime = 0.0f;
    TextureCache* mTextureCache = nullptr;
    uint32_t mTotalFrames = 0;
    Scene* mRunningScene = nullptr;
    Scene* mNextScene = nullptr;
    bool mSendCleanupToScene = false;
    kelvstl::vector<Scene*> mScenesStack;
    Projection mProjection = Projection::DEFAULT;
    Size mWinSizeInPoints;
    float mContentScaleFactor = 1.0f;
    Renderer* mRenderer = nullptr;
    experimental::FrameBuffer* mDefaultFBO = nullptr;
    float mSceneScale = 1.0f;
    Size mReferenceSize;
    int32_t mGameValue = -1;
    MIngameDelegate* mIngameDelegate = nullptr;
};

// The one director the host runs.
class DisplayLinkDirector : public Director {
public:
    void setAnimationInterval(float interval) override;
    void stopAnimation() override;
    // Valid again; the clock restarts and the next frame's delta is 0.
    void startAnimation() override;
    // The purge when it is armed; otherwise one frame (nothing while stopped), then the
    // current autorelease pool is cleared.
    void mainLoop() override;
    bool isInvalid() const { return mInvalid; }

private:
    friend class Director;
    DisplayLinkDirector() = default;

    bool mInvalid = false;
};

} // namespace palo2d
