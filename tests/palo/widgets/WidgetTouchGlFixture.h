#pragma once
// Touches for the widgets drawn on the pbuffer: a camera of the pbuffer's size stands in as the
// camera the event dispatcher is visiting, so that a widget's own touch handlers hit-test as
// they would in a running scene; the tests call the handlers directly.
#include "WidgetGlFixture.h"
#include "palo/scene/Camera.h"
#include "palo/widgets/Widget.h"

#include <string>
#include <vector>

namespace PaloWidgetTests {

class WidgetTouchGlTest : public WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        if (IsSkipped()) return;
        mCamera = palo2d::Camera::create();
        mCamera->retain();
        palo2d::Camera::setVisitingCamera(mCamera);
    }
    void TearDown() override {
        palo2d::Camera::setVisitingCamera(nullptr);
        if (mCamera) mCamera->release();
        mCamera = nullptr;
        WidgetGlTest::TearDown();
    }

    // A touch at a point counted from the pbuffer's bottom-left corner, as widgets see it.
    static palo2d::Touch* At(float x, float y) { return TouchAt(x, kHeight - y); }
    // A finger put down and lifted again at the point.
    static void Tap(palo2d::ui::Widget* widget, float x, float y) {
        if (widget->onTouchBegan(At(x, y), nullptr)) widget->onTouchEnded(At(x, y), nullptr);
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(mLog);
        return taken;
    }

    palo2d::Camera* mCamera = nullptr;
    std::vector<std::string> mLog;
};

} // namespace PaloWidgetTests
