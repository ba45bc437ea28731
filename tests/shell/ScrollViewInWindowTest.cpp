// A scroll view of the UI engine's running scene, dragged in the window with the mouse: the
// content follows the pointer, a quick release throws it on, and the throw runs out over the
// following frames. The frame clock is held by hand, so the drag's timing is the test's own.
#include "ShellHostFixture.h"

#include "palo/runtime/Device.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Scene.h"
#include "palo/widgets/ScrollView.h"

namespace {

using ShellTest::ShellHostFixture;
using palo2d::ui::ScrollView;

struct WindowScrollClock {
    static int64_t& Now() {
        static int64_t now = 5000000;
        return now;
    }
    static int64_t Read() { return Now(); }
};

class ScrollViewInWindowTest : public ShellHostFixture {
protected:
    void TearDown() override {
        palo2d::Director::setMonotonicClock(nullptr);
        ShellHostFixture::TearDown();
    }
    // One event handled and one frame drawn, the given milliseconds later.
    void Step(uint32_t type, int32_t x, int32_t y, int64_t milliseconds) {
        WindowScrollClock::Now() += milliseconds * 1000;
        SDL_Event event{};
        event.type = type;
        const Uint32 window = SDL_GetWindowID(mDelegate->GetWindow());
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = window;
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = window;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        SDL_Event pending;
        while (SDL_PollEvent(&pending)) mDelegate->HandleEvent(pending);
        Frame();
    }
    void Frames(int count, int64_t milliseconds) {
        for (int i = 0; i < count; ++i) {
            WindowScrollClock::Now() += milliseconds * 1000;
            Frame();
        }
    }
};

TEST_F(ScrollViewInWindowTest, AMouseDragScrollsAndAQuickReleaseThrowsTheContentOn) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    EXPECT_GT(palo2d::Device::getDPI(), 0) << "the window system's density, or the usual one";
    palo2d::Director::setMonotonicClock(&WindowScrollClock::Read);

    // The left half of the design area, over content three times its height.
    const palo2d::Size area = director->getWinSize();
    palo2d::Scene* scene = palo2d::Scene::create();
    ScrollView* view = ScrollView::create();
    view->setContentSize(palo2d::Size(area.width / 2, area.height));
    view->setInnerContainerSize(palo2d::Size(area.width / 2, area.height * 3));
    scene->addChild(view);
    director->runWithScene(scene);
    Frames(2, 16);
    ASSERT_EQ(director->getRunningScene(), scene);
    const float top = view->getInnerContainerPosition().y;
    EXPECT_FLOAT_EQ(top, -2.0f * area.height) << "the list starts at its top";

    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
    // Upward in the window: the content follows the pointer up.
    int32_t y = height * 9 / 10;
    Step(SDL_MOUSEBUTTONDOWN, width / 4, y, 16);
    for (int i = 0; i < 5; ++i) {
        y -= height / 20;
        Step(SDL_MOUSEMOTION, width / 4, y, 32);
    }
    const float dragged = view->getInnerContainerPosition().y;
    EXPECT_GT(dragged, top) << "the content followed the pointer";
    Step(SDL_MOUSEBUTTONUP, width / 4, y, 0);
    EXPECT_TRUE(view->isAutoScrolling()) << "a quick release throws the content on";

    Frames(300, 16);
    EXPECT_FALSE(view->isAutoScrolling());
    // The throw carries the content on by 0.7 of the drag's speed: the last steps covered
    // (dragged - top) * 4 / 5 in 128 ms and the release came at once.
    const float speed = (dragged - top) * 4.0f / 5.0f / 0.128f;
    EXPECT_NEAR(view->getInnerContainerPosition().y, dragged + 0.7f * speed, 1.0f);
}

} // namespace
