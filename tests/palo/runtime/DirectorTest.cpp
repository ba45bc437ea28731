// The director on recording fakes of the scene graph and the rendering: one frame in its order,
// pause and resume, start-up without a service, and the purge that ends it.
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/Scheduler.h"
#include "palo/runtime/Touch.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using palo2d::Director;
using palo2d::DisplayLinkDirector;
using TestSupport::FakeNode;
using TestSupport::UiLog;

class DirectorTest : public ::testing::Test {
protected:
    // A director with a 320 x 480 view, a scene to run and the delegate, its log emptied.
    DisplayLinkDirector* Start() {
        DisplayLinkDirector* director = Director::getInstance();
        if (!director) return nullptr;
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
        view->setFrameSize(320.0f, 480.0f);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(320.0f, 480.0f, palo2d::ResolutionPolicy::SHOW_ALL);
        director->setIngameDelegate(&mDelegate);
        mEngine.RecordDirectorEvents(director->getEventDispatcher());
        director->getScheduler()->schedulePerFrame([this](float) { Log().push_back("scheduler"); }, this, 0, false);
        director->runWithScene(mScene.AsScene());
        Log().clear();
        return director;
    }
    UiLog& Log() { return mEngine.mLog; }
    bool Logged(const std::string& entry) const {
        return std::find(mEngine.mLog.begin(), mEngine.mLog.end(), entry) != mEngine.mLog.end();
    }

    // The scene outlives the engine, whose purge still calls on it.
    FakeNode mScene{"scene"};
    TestSupport::UiEngineScope mEngine;
    TestSupport::RecordingIngameDelegate mDelegate{&mEngine.mLog};
};

TEST_F(DirectorTest, AFrameRunsInItsOrderAndEndsWithTheAutoreleasePoolCleared) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    auto* autoreleased = new palo2d::Touch();
    autoreleased->autorelease();
    autoreleased->retain();

    director->mainLoop();
    EXPECT_EQ(Log(), (UiLog{"director_before_update", "actions", "scheduler", "director_after_update", "clear",
                            "clearAllFBOs", "delegate", "onEnter scene", "onEnterTransitionDidFinish scene",
                            "resetFrameCounters", "render scene", "director_after_visit", "render",
                            "director_after_draw"}));
    EXPECT_EQ(autoreleased->getReferenceCount(), 1u) << "the pool let go of its reference";
    autoreleased->release();
    EXPECT_EQ(director->getFrameCount(), 1u);
    EXPECT_EQ(FakeNode::Of(mScene.AsScene())->mReferences, 2) << "the stack's and the running scene's";

    // The switch happens once; later frames only render, and leave the model-view stack as
    // they found it.
    using Stack = Director::MATRIX_STACK_TYPE;
    palo2d::Mat4 moved;
    palo2d::Mat4::createTranslation(7.0f, 0.0f, 0.0f, &moved);
    director->pushMatrix(Stack::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, moved);
    Log().clear();
    director->mainLoop();
    EXPECT_FALSE(Logged("onEnter scene"));
    EXPECT_TRUE(Logged("render scene"));
    EXPECT_EQ(director->getMatrix(Stack::MATRIX_STACK_MODELVIEW).m[12], 7.0f);
    director->popMatrix(Stack::MATRIX_STACK_MODELVIEW);
    EXPECT_EQ(director->getMatrix(Stack::MATRIX_STACK_MODELVIEW).m[12], 0.0f);
}

TEST_F(DirectorTest, WhilePausedFramesDrawButNothingIsScheduledAndTheFirstDeltaAfterResumeIsZero) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    director->mainLoop();
    TestSupport::ManualClock::Advance(20000);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.02f);

    director->pause();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);
    Log().clear();
    TestSupport::ManualClock::Advance(250000);
    director->mainLoop();
    EXPECT_EQ(Log(), (UiLog{"clear", "clearAllFBOs", "delegate", "resetFrameCounters", "render scene",
                            "director_after_visit", "render", "director_after_draw"}));

    director->resume();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    // However long the pause lasted, the scheduler does not see it.
    TestSupport::ManualClock::Advance(5000000);
    std::vector<float> deltas;
    director->getScheduler()->schedulePerFrame([&deltas](float dt) { deltas.push_back(dt); }, &deltas, 1, false);
    director->mainLoop();
    TestSupport::ManualClock::Advance(16000);
    director->mainLoop();
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], 0.0f);
    EXPECT_FLOAT_EQ(deltas[1], 0.016f);
    EXPECT_EQ(mEngine.mSceneGraph.mActionSteps.back(), 0.016f) << "actions advance with the scheduler";
}

TEST_F(DirectorTest, AStoppedDirectorDrawsNothingUntilItStartsAgain) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    director->stopAnimation();
    director->mainLoop();
    EXPECT_TRUE(Log().empty());
    director->startAnimation();
    director->mainLoop();
    EXPECT_TRUE(Logged("render scene"));
}

// Start-up checks every service it makes and every bridge it needs: without one there is no
// director, what was made is let go again, and a later call may still succeed.
TEST(DirectorStartupTest, AMissingServiceFailsStartUpCleanly) {
    struct Case {
        const char* name;
        void (*breakIt)(TestSupport::UiEngineScope&);
    };
    const Case cases[] = {
        {"no scene graph", [](TestSupport::UiEngineScope&) { palo2d::SceneGraphBridge::install(nullptr); }},
        {"no rendering", [](TestSupport::UiEngineScope&) { palo2d::RenderBridge::install(nullptr); }},
        {"no action manager", [](TestSupport::UiEngineScope& engine) { engine.mSceneGraph.mFailActionManager = true; }},
        {"no texture cache", [](TestSupport::UiEngineScope& engine) { engine.mRenderer.mFailTextureCache = true; }},
        {"no renderer", [](TestSupport::UiEngineScope& engine) { engine.mRenderer.mFailRenderer = true; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestSupport::UiEngineScope engine;
        test.breakIt(engine);
        EXPECT_EQ(Director::getInstance(), nullptr);
        EXPECT_EQ(Director::peekInstance(), nullptr);
        EXPECT_EQ(engine.mSceneGraph.mActionManagers, 0);
        EXPECT_EQ(engine.mRenderer.mTextureCaches, 0);
        EXPECT_EQ(engine.mRenderer.mRenderers, 0);

        palo2d::SceneGraphBridge::install(&engine.mSceneGraph);
        palo2d::RenderBridge::install(&engine.mRenderer);
        engine.mSceneGraph.mFailActionManager = false;
        engine.mRenderer.mFailTextureCache = false;
        engine.mRenderer.mFailRenderer = false;
        EXPECT_NE(Director::getInstance(), nullptr) << "the next call tries again";
    }
}

TEST_F(DirectorTest, TheTextureLoaderFinishesItsFilesBeforeTheFileUtilitiesGo) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    palo2d::FileUtils::getInstance()->setSearchPaths({"/loader-folder/"});
    bool foundItsFolder = false;
    mEngine.mRenderer.mOnWaitForQuit = [&] {
        // The loader's thread reads its last file through the file utilities the game set up.
        const auto& paths = palo2d::FileUtils::getInstance()->getSearchPaths();
        foundItsFolder = std::find(paths.begin(), paths.end(), "/loader-folder/") != paths.end();
    };
    director->end();
    director->mainLoop();
    mEngine.mRenderer.mOnWaitForQuit = nullptr;
    EXPECT_TRUE(foundItsFolder) << "the file utilities were made anew from scratch behind the loader";
    palo2d::FileUtils::destroyInstance();
}

TEST_F(DirectorTest, ThePurgeLetsGoOfEverythingAndEndsTheDirector) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    director->mainLoop();
    Log().clear();
    director->end();
    EXPECT_NE(Director::peekInstance(), nullptr) << "the purge waits for the next main loop";
    director->mainLoop();
    EXPECT_EQ(Director::peekInstance(), nullptr);
    EXPECT_EQ(Log(), (UiLog{"onExit scene", "cleanup scene", "director_reset", "purgeFontCaches",
                            "shutdownFontsAndPrimitives", "destroy animation and sprite frame caches",
                            "destroyProgramCaches", "invalidateStateCache", "finalizeRenderState", "waitForQuit",
                            "releaseTextureCache"}));
    EXPECT_EQ(FakeNode::Of(mScene.AsScene())->mReferences, 0);
    EXPECT_EQ(mEngine.mSceneGraph.mActionManagers, 0);
    EXPECT_EQ(mEngine.mRenderer.mRenderers, 0);
    EXPECT_EQ(mEngine.mRenderer.mTextureCaches, 0);
    EXPECT_EQ(mEngine.mRenderer.mFrameBufferReferences, 0);

    palo2d::DisplayLinkDirector* next = Director::getInstance();
    ASSERT_NE(next, nullptr) << "a new director starts from scratch";
    EXPECT_EQ(next->getRunningScene(), nullptr);
    EXPECT_EQ(next->getFrameCount(), 0u);
}

TEST_F(DirectorTest, WithoutASceneAFrameStillClearsAndDrawsButSendsNoAfterVisit) {
    DisplayLinkDirector* director = Director::getInstance();
    ASSERT_NE(director, nullptr);
    palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
    view->setFrameSize(320.0f, 480.0f);
    director->setOpenGLView(view);
    mEngine.RecordDirectorEvents(director->getEventDispatcher());
    Log().clear();
    director->mainLoop();
    EXPECT_EQ(Log(), (UiLog{"director_before_update", "actions", "director_after_update", "clear", "clearAllFBOs",
                            "render", "director_after_draw"}));
}

TEST_F(DirectorTest, PausingTwiceAndResumingOnceRestoresTheIntervalBeforeTheFirstPause) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    director->setAnimationInterval(0.05f);
    director->pause();
    director->pause();
    director->resume();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.05f);
    EXPECT_FALSE(director->isPaused());
}

TEST_F(DirectorTest, AProjectionAsksForAWindowSizeAndIsAnnounced) {
    DisplayLinkDirector* director = Director::getInstance();
    ASSERT_NE(director, nullptr);
    using Stack = Director::MATRIX_STACK_TYPE;
    // No window yet: nothing is loaded or stored.
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_EQ(director->getMatrix(Stack::MATRIX_STACK_PROJECTION).m[0], 1.0f);

    palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("test");
    view->setFrameSize(200.0f, 100.0f);
    view->setDesignResolutionSize(200.0f, 100.0f, palo2d::ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    mEngine.RecordDirectorEvents(director->getEventDispatcher());
    Log().clear();
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(Log(), (UiLog{"director_projection_changed"}));
    // The orthographic projection maps the window onto clip space, and a view point at the
    // top left is the GL origin's top.
    EXPECT_FLOAT_EQ(director->getMatrix(Stack::MATRIX_STACK_PROJECTION).m[0], 2.0f / 200.0f);
    const palo2d::Vec2 topLeft = director->convertToGL(palo2d::Vec2(0.0f, 0.0f));
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 100.0f, 1e-3f);
    // The default three-dimensional projection shows the plane z = 0 as the window; the inverse
    // is taken in floats, so a point lands within a fraction of a design unit.
    director->setProjection(Director::Projection::_3D);
    const palo2d::Vec2 point = director->convertToGL(palo2d::Vec2(50.0f, 25.0f));
    EXPECT_NEAR(point.x, 50.0f, 0.25f);
    EXPECT_NEAR(point.y, 75.0f, 0.25f);
}

TEST_F(DirectorTest, ANullSceneIsRefusedAndATransitionTakesOverTheEntry) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    director->runWithScene(nullptr);
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), mScene.AsScene());

    FakeNode transition("transition");
    transition.mTransition = true;
    director->runWithScene(transition.AsScene());
    Log().clear();
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), transition.AsScene());
    // The outgoing scene's exit belongs to the transition, and so does its own entry call.
    EXPECT_FALSE(Logged("onExit scene"));
    EXPECT_TRUE(Logged("onEnter transition"));
    EXPECT_TRUE(Logged("render transition"));

    // Out of a transition: its exit calls run, and the scene it leads to gets no entry calls.
    director->runWithScene(mScene.AsScene());
    Log().clear();
    director->mainLoop();
    EXPECT_TRUE(Logged("onExit transition"));
    EXPECT_FALSE(Logged("onEnter scene"));
    director->end();
    director->mainLoop();
    EXPECT_EQ(transition.mReferences, 0);
}

} // namespace

namespace {

palo2d::Mat4 MovedTo(float x) {
    palo2d::Mat4 matrix;
    palo2d::Mat4::createTranslation(x, 0.0f, 0.0f, &matrix);
    return matrix;
}

} // namespace

// A visit pushes a node's own matrix by address: what is loaded, made identity or pushed above
// it never writes into that matrix, and each depth gets its value back when the depths above it
// are popped, however deep the stack grew in between.
TEST_F(DirectorTest, TheModelViewStackNeverWritesIntoAPushedMatrixAndGivesEachDepthItsValueBack) {
    DisplayLinkDirector* director = Start();
    ASSERT_NE(director, nullptr);
    using Stack = Director::MATRIX_STACK_TYPE;
    auto topX = [&] { return director->getMatrix(Stack::MATRIX_STACK_MODELVIEW).m[12]; };
    struct Case {
        const char* what;
        void (*change)(DisplayLinkDirector*);
        float topAfterChange;
    };
    const Case cases[] = {
        {"a load into the pushed entry",
         [](DisplayLinkDirector* d) { d->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, MovedTo(9.0f)); }, 9.0f},
        {"identity loaded into the pushed entry",
         [](DisplayLinkDirector* d) { d->loadIdentityMatrix(Stack::MATRIX_STACK_MODELVIEW); }, 0.0f},
        {"a copy pushed above it and loaded",
         [](DisplayLinkDirector* d) {
             d->pushMatrix(Stack::MATRIX_STACK_MODELVIEW);
             d->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, MovedTo(8.0f));
         },
         8.0f},
        {"a copy pushed above it",
         [](DisplayLinkDirector* d) { d->pushMatrix(Stack::MATRIX_STACK_MODELVIEW); }, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director->resetMatrixStack();
        const palo2d::Mat4 own = MovedTo(5.0f);
        director->pushModelViewMatrix(own);
        EXPECT_EQ(topX(), 5.0f);
        c.change(director);
        EXPECT_EQ(topX(), c.topAfterChange);
        EXPECT_EQ(own.m[12], 5.0f) << "the pushed matrix itself";
        director->popMatrix(Stack::MATRIX_STACK_MODELVIEW);
        director->popMatrix(Stack::MATRIX_STACK_MODELVIEW);
        EXPECT_EQ(topX(), 0.0f) << "the base entry";
    }

    // Depth d holds d: pushed matrices and loaded ones alternate, far past any first capacity.
    constexpr int kDepth = 300;
    director->resetMatrixStack();
    std::vector<palo2d::Mat4> pushed(kDepth + 1);
    for (int d = 1; d <= kDepth; ++d) {
        if (d % 2 == 0) {
            pushed[static_cast<size_t>(d)] = MovedTo(static_cast<float>(d));
            director->pushModelViewMatrix(pushed[static_cast<size_t>(d)]);
        } else {
            director->pushMatrix(Stack::MATRIX_STACK_MODELVIEW);
            director->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, MovedTo(static_cast<float>(d)));
        }
    }
    for (int d = kDepth; d >= 1; --d) {
        EXPECT_EQ(topX(), static_cast<float>(d)) << "depth " << d;
        director->popModelViewMatrix();
    }
    EXPECT_EQ(topX(), 0.0f);
    director->popModelViewMatrix();
    EXPECT_EQ(topX(), 0.0f) << "the base entry stays";
}
