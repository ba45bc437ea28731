#pragma once
// The widgets' tests run under a real director with the scene graph's own bridge, the real
// rendering over a scripted GL (widgets that draw pictures of their own, as the scroll bars do,
// make textures), and a 480 x 320 view whose design area matches its frame, so a touch at a view
// point reaches the listeners at the same point in GL coordinates (y up). The running scene is
// seen through its default camera.
#include "../renderer/TextureFixtures.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/RenderBridge.h"
#include "palo/scene/Scene.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/widgets/Widget.h"
#include "support/UiEngineDoubles.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace PaloWidgetTests {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Widget;

// A widget that writes its press-state hooks and refits to a shared log, with a renderer of a
// size of its own when one is given.
class ProbeWidget : public Widget {
public:
    static ProbeWidget* create(const std::string& name, std::vector<std::string>* log = nullptr,
                               Size rendererSize = Size(-1.0f, -1.0f)) {
        auto* widget = new (std::nothrow) ProbeWidget();
        widget->mLog = log;
        widget->mRendererSize = rendererSize;
        widget->setName(name.c_str());
        widget->init();
        widget->autorelease();
        return widget;
    }
    Size getVirtualRendererSize() const override {
        return mRendererSize.width < 0.0f ? Widget::getVirtualRendererSize() : mRendererSize;
    }
    void interceptTouchEvent(TouchEventType event, Widget* sender, palo2d::Touch* touch) override {
        Write("intercept " + std::to_string(static_cast<int>(event)) + " from " + sender->getName().c_str() +
              (getHittedByCamera() ? " with camera" : " without camera"));
        Widget::interceptTouchEvent(event, sender, touch);
    }

    // What the protected state holds.
    palo2d::ui::LayoutParameter* ParameterOfKind(palo2d::ui::LayoutParameter::Type kind) const {
        auto found = mLayoutParameterDictionary.find(static_cast<int>(kind));
        return found == mLayoutParameterDictionary.end() ? nullptr : found->second;
    }
    bool HasStudioEventCallback() const { return static_cast<bool>(mStudioEventCallback); }
    // A release on the highlighted widget, as a touch ends it.
    void ReleaseUp() { releaseUpEvent(); }

    int mSizeChanges = 0;
    int mRefits = 0;

protected:
    void onSizeChanged() override {
        ++mSizeChanges;
        Widget::onSizeChanged();
    }
    void onPressStateChangedToNormal() override { Write("normal"); }
    void onPressStateChangedToPressed() override { Write("pressed"); }
    void onPressStateChangedToDisabled() override { Write("disabled"); }
    void adaptRenderers() override { ++mRefits; }
    Widget* createCloneInstance() override { return ProbeWidget::create("", mLog, mRendererSize); }

private:
    void Write(const std::string& what) {
        if (mLog) mLog->push_back(std::string(getName().c_str()) + " " + what);
    }

    std::vector<std::string>* mLog = nullptr;
    Size mRendererSize;
};

class WidgetTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 480.0f;
    static constexpr float kHeight = 320.0f;

    WidgetTest() {
        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(&mGl));
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        palo2d::RenderState::initialize();
        // The largest texture the scripted GL reports is what lets a texture be made at all.
        palo2d::Configuration::destroyInstance();
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        palo2d::Director::setMonotonicClock(&TestSupport::ManualClock::Read);
        mDirector = palo2d::Director::getInstance();
        // The frame that makes the scene the running one draws nothing while there is no view:
        // no camera background wants a GL program. The view's size then reaches the scene's
        // default camera through the projection change.
        mScene = palo2d::Scene::create();
        mDirector->runWithScene(mScene);
        mDirector->mainLoop();
        mView = palo2d::GLViewImpl::create("widgets");
        mView->setFrameSize(kWidth, kHeight);
        mDirector->setOpenGLView(mView);
        mView->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
    }
    ~WidgetTest() override {
        // The widgets go first, then the director that served them.
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        PaloRendererTests::ReleaseEngineState();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::Director::setMonotonicClock(nullptr);
        palo2d::SceneGraphBridge::install(nullptr);
        palo2d::RenderBridge::install(nullptr);
        Zazi::palo2dx::UninstallDriver();
    }

    // A finger as the host reports it, at a point of the view (y up here, as the widgets see it).
    void Press(float x, float y, intptr_t finger = 1) { mView->handleTouchesBegin(1, &finger, &x, Flip(y)); }
    void Move(float x, float y, intptr_t finger = 1) { mView->handleTouchesMove(1, &finger, &x, Flip(y)); }
    void Release(float x, float y, intptr_t finger = 1) { mView->handleTouchesEnd(1, &finger, &x, Flip(y)); }
    void Cancel(float x, float y, intptr_t finger = 1) { mView->handleTouchesCancel(1, &finger, &x, Flip(y)); }

    // A widget of the given size centred on the point, in the running scene.
    ProbeWidget* Place(const std::string& name, Vec2 centre, Size size, palo2d::Node* parent = nullptr) {
        ProbeWidget* widget = ProbeWidget::create(name, &mLog);
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(size);
        widget->setPosition(centre);
        (parent ? parent : mScene)->addChild(widget);
        // The look set up by init and the size is not what the tests look at.
        mLog.clear();
        return widget;
    }
    // Records the widget's touch callback and clicks in the log.
    void Listen(Widget* widget) {
        const std::string name = widget->getName().c_str();
        widget->addTouchEventListener([this, name](palo2d::Ref*, Widget::TouchEventType type) {
            static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            mLog.push_back(name + " " + kNames[static_cast<int>(type)]);
        });
        widget->addClickEventListener([this, name](palo2d::Ref*) { mLog.push_back(name + " click"); });
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(mLog);
        return taken;
    }

    PaloRendererTests::TextureGl mGl;
    palo2d::DisplayLinkDirector* mDirector = nullptr;
    palo2d::GLViewImpl* mView = nullptr;
    palo2d::Scene* mScene = nullptr;
    std::vector<std::string> mLog;

private:
    float* Flip(float y) {
        mFlipped = kHeight - y;
        return &mFlipped;
    }
    float mFlipped = 0.0f;
};

} // namespace PaloWidgetTests
