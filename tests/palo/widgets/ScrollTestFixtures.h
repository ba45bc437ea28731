#pragma once
// The scrolling containers' tests: a scroll view placed at the scene's origin, fingers moved with
// the frame clock held by hand (touch times are read from it), a screen of known density, and
// every scroll event written to a log by its number. The scroll bars' pictures are textures, so
// the director runs with the real rendering over a scripted GL instead of the recording renderer.
#include "../renderer/TextureFixtures.h"
#include "WidgetTestFixtures.h"
#include "palo/widgets/ScrollView.h"
#include "platform/MainScreen.h"

#include <cmath>
#include <string>
#include <vector>

namespace PaloWidgetTests {

// A screen whose window system measured the given density.
class ScrollTestScreen : public Zazi::Brasq::IMainScreen {
public:
    explicit ScrollTestScreen(float dpi) { mMetrics.mMeasuredDpi = dpi; }
    Zazi::Brasq::MainScreenMetrics GetMetrics() override { return mMetrics; }

private:
    Zazi::Brasq::MainScreenMetrics mMetrics;
};

class ScrollTest : public WidgetTest {
protected:
    using ScrollView = palo2d::ui::ScrollView;
    using EventType = ScrollView::EventType;

    ScrollTest() {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::Director::purgeDirector();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
        palo2d::RenderServices::install();
        palo2d::RenderState::initialize();
        // The largest texture the scripted GL reports is what lets a texture be made at all.
        palo2d::Configuration::destroyInstance();
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        mDirector = palo2d::Director::getInstance();
        mScene = palo2d::Scene::create();
        mDirector->runWithScene(mScene);
        mDirector->mainLoop();
        mView = palo2d::GLViewImpl::create("scrolling");
        mView->setFrameSize(kWidth, kHeight);
        mDirector->setOpenGLView(mView);
        mView->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
        // Seen straight on, a finger's step is the content's step to the last bit; through the
        // perspective camera it would be off by rounding.
        mDirector->setProjection(palo2d::Director::Projection::_2D);
        UseDpi(160.0f);
    }
    ~ScrollTest() override {
        Zazi::Brasq::SetMainScreen(nullptr);
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        PaloRendererTests::ReleaseEngineState();
        Zazi::palo2dx::UninstallDriver();
    }

    void UseDpi(float dpi) {
        mScreen = ScrollTestScreen(dpi);
        Zazi::Brasq::SetMainScreen(&mScreen);
    }

    // Puts the view, with its lower-left corner at the origin, into the running scene.
    template <typename View>
    View* Show(View* view, Size viewSize) {
        view->setContentSize(viewSize);
        view->setPosition(Vec2(0.0f, 0.0f));
        mScene->addChild(view);
        return view;
    }
    ScrollView* MakeScrollView(Size viewSize, Size innerSize) {
        ScrollView* view = Show(ScrollView::create(), viewSize);
        view->setInnerContainerSize(innerSize);
        return view;
    }
    void Record(ScrollView* view) {
        view->addEventListener([this](palo2d::Ref*, EventType type) { mEvents.push_back(static_cast<int>(type)); });
    }
    std::vector<int> TakeEvents() {
        std::vector<int> taken;
        taken.swap(mEvents);
        return taken;
    }

    static void AdvanceMs(int64_t milliseconds) { TestSupport::ManualClock::Advance(milliseconds * 1000); }
    static float InnerY(const ScrollView* view) { return view->getInnerContainerPosition().y; }
    static float InnerX(const ScrollView* view) { return view->getInnerContainerPosition().x; }

    // Runs frames of dt seconds until the automatic scroll ends (at most the given count).
    static int RunAutoScroll(ScrollView* view, float dt, int maxFrames = 10000) {
        int frames = 0;
        while (view->isAutoScrolling() && frames < maxFrames) {
            view->update(dt);
            ++frames;
        }
        return frames;
    }

    // The quintic ease-out that eased scrolls follow.
    static float Eased(float progress) { return 1.0f - std::pow(1.0f - progress, 5.0f); }

    PaloRendererTests::TextureGl mGl;
    std::vector<int> mEvents;
    ScrollTestScreen mScreen{160.0f};
};

} // namespace PaloWidgetTests
