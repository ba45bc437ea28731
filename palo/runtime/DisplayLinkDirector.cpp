/*
 * Runs the engine's frame and owns what it needs, from the first getInstance to the purge that
 * destroys the director. Each mainLoop call either carries out an armed purge or draws one frame:
 * delta time, input, scheduler, the in-game delegate, a pending scene switch, then the scene
 * itself. Scenes and rendering are reached only through the two bridges that init fetches, so init
 * must succeed before anything else here may run. The matrix stacks, the window size and the view
 * are shared state: setOpenGLView and setProjection fill them, and drawing and convertToGL read
 * them.
 */
#include "palo/runtime/DisplayLinkDirector.h"

#include "palo/runtime/Application.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/Event.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/runtime/SceneGraphBridge.h"
#include "palo/runtime/Scheduler.h"
#include "palo/runtime/Vec4.h"
#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <new>

namespace palo2d {

namespace {

// A bare pointer that holds no reference of its own. The reference from creation is the one
// mainLoop gives up after the purge, and the destructor sets this back to null.
DisplayLinkDirector* gDirector = nullptr;
Director::MonotonicClock gClock = nullptr;

constexpr size_t kSceneStackRoom = 15;
constexpr int kDefaultFramesPerSecond = 60;
constexpr float kPausedInterval = 1.0f / 4.0f;
// Texture formats of the configuration's names.
constexpr int kPixelFormatRGBA8888 = 2;
constexpr int kPixelFormatRGBA4444 = 8;
constexpr int kPixelFormatRGB5A1 = 9;

// Start-up does not go on without a service: a log line names the one that is missing.
template <typename T>
bool Present(T* service, const char* name) {
    // Returns false for a null service, so init can stop at the first one missing. In a chain of
    // tests only that first name is logged.
    if (!service) log("palo2d: the director cannot start without its %s", name);
    return service != nullptr;
}

} // namespace

const char* const Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* const Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* const Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* const Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* const Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* const Director::EVENT_RESET = "director_reset";

// --- life cycle ---

DisplayLinkDirector* Director::getInstance() {
    if (gDirector) return gDirector;
    auto* director = new (std::nothrow) DisplayLinkDirector();
    if (!director) return nullptr;
    // Stored first: what init makes may already ask for the director.
    gDirector = director;
    // A failed init is undone through the destructor, which also clears gDirector, so a later call
    // starts afresh instead of finding a half-made director.
    if (!director->init()) {
        director->release();
        return nullptr;
    }
    return gDirector;
}

DisplayLinkDirector* Director::peekInstance() { return gDirector; }

// Does nothing when there is no director, rather than making one just to destroy it. The main loop
// is called directly because no further host frame may come to carry out the armed purge.
void Director::purgeDirector() {
    if (!gDirector) return;
    gDirector->end();
    gDirector->mainLoop();
}

void Director::setMonotonicClock(MonotonicClock clock) { gClock = clock; }

// Only differences between two readings are used for frame times, so the clock's starting point
// does not matter, but it must not run backwards.
int64_t Director::now() {
    if (gClock) return gClock();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Director::Director() = default;

bool Director::init() {
    mSceneGraph = SceneGraphBridge::get();
    mRenderBridge = RenderBridge::get();
    if (!Present(mSceneGraph, "scene graph") || !Present(mRenderBridge, "rendering")) return false;

    Configuration* configuration = Configuration::getInstance();
    int framesPerSecond = configuration->getValue("palo2d.x.fps", Value(kDefaultFramesPerSecond)).asInt();
    // Zero or a negative rate would give an endless or negative interval, so both fall back to 60,
    // an interval of about 0.0167 seconds.
    if (framesPerSecond <= 0) framesPerSecond = kDefaultFramesPerSecond;
    mAnimationInterval = static_cast<float>(1.0 / framesPerSecond);
    mOldAnimationInterval = mAnimationInterval;
    const kelvstl::string projection = configuration->getValue("palo2d.x.gl.projection", Value("3d")).asString();
    // A name that matches none of the three leaves the member's default, the 3D projection.
    if (projection == "2d") mProjection = Projection::_2D;
    if (projection == "3d") mProjection = Projection::_3D;
    if (projection == "custom") mProjection = Projection::CUSTOM;
    const kelvstl::string pixelFormat =
        configuration->getValue("palo2d.x.texture.pixel_format_for_png", Value("rgba8888")).asString();
    // An unknown name calls nothing, and the bridge keeps the format it already has.
    if (pixelFormat == "rgba8888") mRenderBridge->setDefaultAlphaPixelFormat(kPixelFormatRGBA8888);
    if (pixelFormat == "rgba4444") mRenderBridge->setDefaultAlphaPixelFormat(kPixelFormatRGBA4444);
    if (pixelFormat == "rgba5551") mRenderBridge->setDefaultAlphaPixelFormat(kPixelFormatRGB5A1);
    mRenderBridge->setPVRImagesHavePremultipliedAlpha(
        configuration->getValue("palo2d.x.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());

    mScenesStack.reserve(kSceneStackRoom);
    mTotalFrames = 0;
    mLastUpdate = now();

    mScheduler = new (std::nothrow) Scheduler();
    if (!Present(mScheduler, "scheduler")) return false;
    mActionManager = mSceneGraph->createActionManager();
    if (!Present(mActionManager, "action manager")) return false;
    // Local copies let the lambda capture the two pointers by value instead of the director. The
    // captured action manager is not retained here, so the scheduler must not run this callback
    // once the manager is gone.
    SceneGraphBridge* sceneGraph = mSceneGraph;
    ActionManager* actionManager = mActionManager;
    // Before every other update: actions move before the nodes that read them.
    mScheduler->schedulePerFrame([sceneGraph, actionManager](float dt) { sceneGraph->updateActions(actionManager, dt); },
                                 actionManager, Scheduler::PRIORITY_SYSTEM, false);

    mEventDispatcher = new (std::nothrow) EventDispatcher();
    if (!Present(mEventDispatcher, "event dispatcher")) return false;

    mEventAfterDraw = new (std::nothrow) EventCustom(EVENT_AFTER_DRAW);
    mEventAfterVisit = new (std::nothrow) EventCustom(EVENT_AFTER_VISIT);
    mEventBeforeUpdate = new (std::nothrow) EventCustom(EVENT_BEFORE_UPDATE);
    mEventAfterUpdate = new (std::nothrow) EventCustom(EVENT_AFTER_UPDATE);
    mEventProjectionChanged = new (std::nothrow) EventCustom(EVENT_PROJECTION_CHANGED);
    mEventResetDirector = new (std::nothrow) EventCustom(EVENT_RESET);
    if (!mEventAfterDraw || !mEventAfterVisit || !mEventBeforeUpdate || !mEventAfterUpdate || !mEventProjectionChanged ||
        !mEventResetDirector) {
        log("palo2d: the director cannot start without its events");
        return false;
    }
    // The reset event is left out, so it carries no director in its user data, unlike the other
    // five.
    for (EventCustom* event :
         {mEventAfterDraw, mEventAfterVisit, mEventBeforeUpdate, mEventAfterUpdate, mEventProjectionChanged}) {
        event->setUserData(this);
    }

    mSceneScale = 1.0f;
    mReferenceSize = Size(640.0f, 960.0f);
    mGameValue = -1;

    mTextureCache = mRenderBridge->createTextureCache();
    if (!Present(mTextureCache, "texture cache")) return false;
    // Gives each stack its base entry. Reading or loading a top calls back() without a check, so
    // this has to come before any projection is set or frame drawn.
    resetMatrixStack();
    mRenderer = mRenderBridge->createRenderer();
    if (!Present(mRenderer, "renderer")) return false;
    mRenderBridge->initializeRenderState();
    return true;
}

Director::~Director() {
    // Also the end of a start-up that failed half-way: only what was made goes.
    if (mRunningScene) mSceneGraph->releaseScene(mRunningScene);
    // The scheduler is released before the action manager because its system-priority callback
    // holds a bare pointer to that manager.
    if (mScheduler) mScheduler->release();
    if (mActionManager) mSceneGraph->releaseActionManager(mActionManager);
    if (mDefaultFBO) mRenderBridge->releaseFrameBuffer(mDefaultFBO);
    for (EventCustom* event : {mEventAfterDraw, mEventAfterVisit, mEventBeforeUpdate, mEventAfterUpdate,
                               mEventProjectionChanged, mEventResetDirector}) {
        if (event) event->release();
    }
    if (mRenderer) mRenderBridge->deleteRenderer(mRenderer);
    // Released by the purge; a director that never ran one still holds it.
    if (mTextureCache) {
        mRenderBridge->waitForQuit(mTextureCache);
        mRenderBridge->releaseTextureCache(mTextureCache);
    }
    if (mEventDispatcher) mEventDispatcher->release();
    Configuration::destroyInstance();
    // Compared first, so that only the director on record clears the record.
    if (gDirector == this) gDirector = nullptr;
    // These are the references runWithScene took. After a purge the list is already empty and
    // nothing is released twice.
    for (Scene* scene : mScenesStack) mSceneGraph->releaseScene(scene);
    mScenesStack.clear();
    if (mOpenGLView) mOpenGLView->release();
}

void Director::end() { mPurgeDirectorInNextLoop = true; }

// The test for an earlier pause matters: a second call would otherwise save the paused interval of
// 0.25 as the one to go back to.
void Director::pause() {
    if (mPaused) return;
    mOldAnimationInterval = mAnimationInterval;
    setAnimationInterval(kPausedInterval);
    mPaused = true;
}

void Director::resume() {
    if (!mPaused) return;
    setAnimationInterval(mOldAnimationInterval);
    mPaused = false;
    mDeltaTime = 0.0f;
    // Set here as well as in startAnimation, because setAnimationInterval does not restart a
    // stopped director. Either way the first frame after the pause has a delta of 0, not the
    // length of the pause.
    mNextDeltaTimeZero = true;
}

void Director::purgeCachedData() {
    mRenderBridge->purgeFontCaches();
    if (mOpenGLView) {
        mSceneGraph->removeUnusedSpriteFrames();
        // The cache's listing stays with getCachedTextureInfo: a purge is routine (every launch
        // does one) and its standard error is for faults.
        mRenderBridge->removeUnusedTextures(mTextureCache);
    }
    if (FileUtils* files = FileUtils::getInstance()) files->purgeCachedEntries();
}

// Takes the engine down in dependency order, with the scene first while every service still works.
// It uses the services without null checks, so it is only for a director whose init succeeded.
void Director::purge() {
    if (mRunningScene) {
        mSceneGraph->onExit(mRunningScene);
        mSceneGraph->cleanup(mRunningScene);
        mSceneGraph->releaseScene(mRunningScene);
    }
    mRunningScene = nullptr;
    // The pending scene is dropped without a release, since mNextScene holds no reference of its
    // own; the scene stack does.
    mNextScene = nullptr;
    // Sent before the listeners are removed below, or nobody would hear it.
    dispatchDirectorEvent(mEventResetDirector);
    // The action manager's system-priority update goes with everything else.
    mScheduler->unscheduleAll();
    mEventDispatcher->removeAllEventListeners();
    for (Scene* scene : mScenesStack) mSceneGraph->releaseScene(scene);
    mScenesStack.clear();
    stopAnimation();
    mRenderBridge->purgeFontCaches();
    mRenderBridge->shutdownFontsAndPrimitives();
    mSceneGraph->destroyCaches();
    mRenderBridge->destroyProgramCaches();
    mRenderBridge->invalidateStateCache();
    mRenderBridge->finalizeRenderState();
    mRenderBridge->waitForQuit(mTextureCache);
    mRenderBridge->releaseTextureCache(mTextureCache);
    // Tells the destructor that the cache is already gone, so it neither waits for the loader nor
    // releases it again.
    mTextureCache = nullptr;
    // Last: the texture loader's thread reads its files through the file utilities until the
    // wait above has ended it.
    FileUtils::destroyInstance();
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    mSendCleanupToScene = false;
    // This reference belongs to the scene stack and keeps the pending scene alive until the
    // switch. setNextScene takes a second one for the running scene, and purge gives up both.
    mSceneGraph->retainScene(scene);
    mScenesStack.push_back(scene);
    mNextScene = scene;
    startAnimation();
}

void Director::setNextScene() {
    // Both questions are asked before the release below, which may destroy the outgoing scene.
    const bool runningIsTransition = mRunningScene && mSceneGraph->isTransitionScene(mRunningScene);
    const bool newIsTransition = mSceneGraph->isTransitionScene(mNextScene);
    // A transition takes over the outgoing scene's exit, and the incoming scene's entry.
    if (!newIsTransition && mRunningScene) {
        mSceneGraph->onExitTransitionDidStart(mRunningScene);
        mSceneGraph->onExit(mRunningScene);
        if (mSendCleanupToScene) mSceneGraph->cleanup(mRunningScene);
    }
    if (mRunningScene) mSceneGraph->releaseScene(mRunningScene);
    mRunningScene = mNextScene;
    // Retained before the enter calls, so the running scene's own reference is in place whatever
    // those calls do.
    mSceneGraph->retainScene(mRunningScene);
    mNextScene = nullptr;
    if (!runningIsTransition && mRunningScene) {
        mSceneGraph->onEnter(mRunningScene);
        mSceneGraph->onEnterTransitionDidFinish(mRunningScene);
    }
}

// --- the frame ---

void Director::calculateDeltaTime() {
    const int64_t current = now();
    // Used after a start or resume. The clock reading is still stored below, so the following
    // frame measures from this one.
    if (mNextDeltaTimeZero) {
        mDeltaTime = 0.0f;
        mNextDeltaTimeZero = false;
    } else {
        // Microseconds to seconds: a reading 16,667 later than the last gives a delta of about
        // 0.0167.
        mDeltaTime = static_cast<float>(current - mLastUpdate) / 1000000.0f;
    }
    mLastUpdate = current;
}

void Director::dispatchDirectorEvent(EventCustom* event) { mEventDispatcher->dispatchEvent(event); }

void Director::drawScene() {
    calculateDeltaTime();
    // Input is polled before the scheduler runs, so updates in this frame can already act on it.
    // It is polled while paused too, which lets a touch lead to a resume.
    if (mOpenGLView) mOpenGLView->pollEvents();
    if (!mPaused) {
        dispatchDirectorEvent(mEventBeforeUpdate);
        mScheduler->update(mDeltaTime);
        dispatchDirectorEvent(mEventAfterUpdate);
    }
    mRenderBridge->clear(mRenderer);
    mRenderBridge->clearAllFBOs();
    // The board and the scene draw into the design area's part of the frame, whatever another
    // pass left of the viewport (a render target sets its own).
    applyViewport();
    // The application's states update and the board is drawn, under the UI engine's scene.
    if (mIngameDelegate) mIngameDelegate->UpdateStateMachine();
    // The switch comes after the scheduler and the delegate, so a scene that either of them passes
    // to runWithScene is entered and drawn in this same frame. One passed in while the scene is
    // being rendered waits for the next.
    if (mNextScene) setNextScene();
    // Applied again because the delegate and the scenes' enter and exit calls have run since the
    // first time and may have changed the viewport.
    applyViewport();
    // Paired with the pop after the drawing. A load made at this level goes to the second depth's
    // own matrix, so the base entry is unchanged when the frame ends.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (mRunningScene) {
        mRenderBridge->resetFrameCounters(mRenderer);
        // Counter-clockwise winding applies from here to the end of renderScene; what follows in
        // the frame starts from clockwise.
        Zazi::palo2dx::glFrontFace(GL_CCW);
        if (mOpenGLView) mOpenGLView->renderScene(mRunningScene, mRenderer);
        Zazi::palo2dx::glFrontFace(GL_CW);
        dispatchDirectorEvent(mEventAfterVisit);
    }
    mRenderBridge->render(mRenderer);
    // Sent in every frame, even with no running scene, whereas the after-visit event needs one.
    dispatchDirectorEvent(mEventAfterDraw);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    ++mTotalFrames;
    if (mOpenGLView) mOpenGLView->swapBuffers();
}

void DisplayLinkDirector::mainLoop() {
    // Tested before mInvalid, so a stopped director can still be purged. The flag is read only
    // here, so an end() called during a frame lets that frame finish.
    if (mPurgeDirectorInNextLoop) {
        mPurgeDirectorInNextLoop = false;
        purge();
        if (mOpenGLView) {
            GLView* view = mOpenGLView;
            // Cleared before the view ends itself; otherwise the destructor would release a view
            // that is already gone.
            mOpenGLView = nullptr;
            // It releases itself.
            view->end();
        }
        // The last reference: nothing of this object may be touched after it.
        release();
        return;
    }
    if (mInvalid) return;
    drawScene();
    // Done after the frame, so objects autoreleased during it stay usable until drawing is over. A
    // stopped director returns above and leaves the pool alone.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void DisplayLinkDirector::startAnimation() {
    mLastUpdate = now();
    mInvalid = false;
    if (Application* application = Application::getInstance()) application->setAnimationInterval(mAnimationInterval);
    mNextDeltaTimeZero = true;
}

void DisplayLinkDirector::stopAnimation() { mInvalid = true; }

void DisplayLinkDirector::setAnimationInterval(float interval) {
    mAnimationInterval = interval;
    // A running director is restarted so that the application receives the new interval. A stopped
    // one only stores it, and the next startAnimation passes it on.
    if (!mInvalid) {
        stopAnimation();
        startAnimation();
    }
}

// --- matrices ---

kelvstl::vector<Mat4>* Director::stackOf(MATRIX_STACK_TYPE type) {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return &mProjectionMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return &mTextureMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: break;
    }
    // Reached for the model-view kind and for a value outside the enum. Callers handle model-view
    // first, so for them null means an unknown kind and they do nothing.
    return nullptr;
}

// Grows the deque until it has a matrix for the current depth: with three entries on the stack the
// depth is 2, and matrices 0 to 2 exist afterwards. The stack must not be empty, or the
// subtraction wraps round. The deque never shrinks here, so deeper matrices are reused by later
// pushes.
Mat4* Director::modelViewMatrixOfTop() {
    const size_t depth = mModelViewMatrixStack.size() - 1;
    while (mModelViewMatrices.size() <= depth) mModelViewMatrices.emplace_back();
    return &mModelViewMatrices[depth];
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) {
        // The same address: a load into the new entry goes to that depth's own matrix.
        mModelViewMatrixStack.push_back(mModelViewMatrixStack.back());
    } else if (kelvstl::vector<Mat4>* stack = stackOf(type)) {
        // Copied out first, because back() refers into the very vector whose storage push_back may
        // move.
        const Mat4 top = stack->back();
        stack->push_back(top);
    }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) {
        popModelViewMatrix();
        return;
    }
    kelvstl::vector<Mat4>* stack = stackOf(type);
    if (stack && stack->size() > 1) stack->pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { loadMatrix(type, Mat4::IDENTITY); }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix) {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) {
        // After a push the top still points at the entry below's matrix, so writing through it
        // would change the parent as well. Say the base points at matrix 0 holding A: a push
        // repeats that address, loading B writes matrix 1 and redirects the top to it, and a pop
        // uncovers A untouched.
        Mat4* own = modelViewMatrixOfTop();
        *own = matrix;
        mModelViewMatrixStack.back() = own;
    } else if (kelvstl::vector<Mat4>* stack = stackOf(type)) {
        stack->back() = matrix;
    }
}

// For projection and texture the reference points into a vector, so it must not be kept across a
// push or reset of that stack.
const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return mProjectionMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return mTextureMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: break;
    }
    return *mModelViewMatrixStack.back();
}

void Director::resetMatrixStack() {
    for (kelvstl::vector<Mat4>* stack : {&mProjectionMatrixStack, &mTextureMatrixStack}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
    mModelViewMatrixStack.clear();
    // A placeholder that gives the stack a depth of 0 to load into. The load on the next line
    // replaces the null before anything can read it.
    mModelViewMatrixStack.push_back(nullptr);
    loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, Mat4::IDENTITY);
}

// --- view and projection ---

void Director::setOpenGLView(GLView* openGLView) {
    if (openGLView == mOpenGLView) return;
    Configuration::getInstance()->gatherGPUInfo();
    if (mOpenGLView) mOpenGLView->release();
    mOpenGLView = openGLView;
    // Passing null detaches the view but keeps the last window size and projection.
    if (!mOpenGLView) return;
    mOpenGLView->retain();
    // Must come before setProjection, which does nothing while the window size is zero.
    mWinSizeInPoints = mOpenGLView->getDesignResolutionSize();
    mRenderBridge->blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mRenderBridge->setDepthTest(mRenderer, false);
    setProjection(mProjection);
    mRenderBridge->initGLView(mRenderer);
    mEventDispatcher->setEnabled(true);
    // The frame buffer belongs to the view before, so its reference is dropped before the new
    // view's is stored.
    if (mDefaultFBO) mRenderBridge->releaseFrameBuffer(mDefaultFBO);
    mDefaultFBO = mRenderBridge->retainDefaultFBO(mOpenGLView);
}

void Director::applyViewport() {
    if (mOpenGLView) mOpenGLView->setViewPortInPoints(0.0f, 0.0f, mWinSizeInPoints.width, mWinSizeInPoints.height);
}

void Director::onDesignResolutionChanged(const Size& designSize) {
    mWinSizeInPoints = designSize;
    // Passes the kind already in force, which rebuilds its matrices for the new size and sends the
    // projection-changed event to listeners.
    setProjection(mProjection);
}

// The eye's height above the z = 0 plane, chosen to suit the 60 degree perspective in
// setProjection. For a height of 960 it is about 830, from where that angle covers about 958 units
// of the plane, so one design unit there is very nearly one unit of the view.
float Director::getZEye() const { return mWinSizeInPoints.height / 1.1566f; }

void Director::setProjection(Projection projection) {
    const Size size = mWinSizeInPoints;
    if (size.width == 0.0f || size.height == 0.0f) return;
    if (mOpenGLView) mOpenGLView->setViewPortInPoints(0.0f, 0.0f, size.width, size.height);
    switch (projection) {
    case Projection::_2D: {
        Mat4 orthographic;
        Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f, &orthographic);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        const float zeye = getZEye();
        Mat4 perspective;
        Mat4 lookAt;
        // The far plane lies half a window height behind z = 0. With a height of 960 the eye is at
        // about 830 and the far plane about 1310 away, so content is visible back to z = -480.
        Mat4::createPerspective(60.0f, size.width / size.height, 10.0f, zeye + size.height / 2.0f, &perspective);
        const Vec3 eye(size.width / 2.0f, size.height / 2.0f, zeye);
        const Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
        const Vec3 up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &lookAt);
        Mat4 product;
        // The camera is folded into the projection matrix, which lets the model-view stack start
        // from the identity and hold node transforms alone.
        Mat4::multiply(perspective, lookAt, &product);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, product);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    // Leaves the matrices as they are. The event below still goes out, and a listener can load its
    // own projection in answer to it.
    case Projection::CUSTOM: break;
    }
    // Stored before the event, so a listener that asks for the projection gets the new kind.
    mProjection = projection;
    dispatchDirectorEvent(mEventProjectionChanged);
}

void Director::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor != mContentScaleFactor) mContentScaleFactor = scaleFactor;
}

Size Director::getVisibleSize() const { return mOpenGLView ? mOpenGLView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOffset() const { return mOpenGLView ? mOpenGLView->getVisibleOffset() : Vec2::ZERO; }

void Director::GLToClipTransform(Mat4* transformOut) const {
    if (!transformOut) return;
    Mat4::multiply(getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
                   getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), transformOut);
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    if (!mOpenGLView) return uiPoint;
    const Size glSize = mOpenGLView->getDesignResolutionSize();
    if (glSize.width == 0.0f || glSize.height == 0.0f) return uiPoint;
    Mat4 transform;
    // Includes the current model-view top, so the result is in that matrix's space: world
    // coordinates while the top is the identity, a node's own space if called during its visit.
    GLToClipTransform(&transform);
    const Mat4 transformInv = transform.getInversed();
    // Where z = 0 lands in clip space: transform x (0, 0, 0, 1), divided by w.
    const float zClip = transform.m[14] / transform.m[15];
    // Maps the view to the range -1 to 1 and turns y upwards. In a 640 by 960 design, the point
    // (160, 240) becomes (-0.5, 0.5); with the 2D projection and an identity model-view it comes
    // back as (160, 720).
    const Vec4 clipCoord(2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip, 1.0f);
    Vec4 glCoord;
    transformInv.transformVector(clipCoord, &glCoord);
    // The inverse of a perspective matrix gives a w other than 1, so x and y count only after this
    // division.
    const float factor = 1.0f / glCoord.w;
    return Vec2(glCoord.x * factor, glCoord.y * factor);
}

} // namespace palo2d
