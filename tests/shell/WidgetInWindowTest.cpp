// A widget of the UI engine's running scene, pressed in the window with the mouse: the press
// reaches it through the host's touch screen, the application's touches and the director's
// dispatcher, and the widget hears the press, the moves out and back in, and the release, in order.
#include "ShellHostFixture.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Scene.h"
#include "palo/widgets/Widget.h"

namespace {

using ShellTest::ShellHostFixture;
using palo2d::ui::Widget;

class WidgetInWindowTest : public ShellHostFixture {
protected:
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
        Frame();
    }
    void PushMouse(uint32_t type, int32_t x, int32_t y) {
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
    }
};

TEST_F(WidgetInWindowTest, AWidgetPressedWithTheMouseHearsItsTouchInOrder) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    // The left half of the design area: whatever the window's scale, its left quarter lies inside
    // and its right quarter outside.
    const palo2d::Size area = director->getWinSize();
    palo2d::Scene* scene = palo2d::Scene::create();
    Widget* panel = Widget::create();
    panel->ignoreContentAdaptWithSize(false);
    panel->setContentSize(palo2d::Size(area.width / 2, area.height));
    panel->setAnchorPoint(palo2d::Vec2(0, 0));
    panel->setPosition(palo2d::Vec2(0, 0));
    panel->setTouchEnabled(true);
    std::vector<std::string> heard;
    panel->addTouchEventListener([&heard, panel](palo2d::Ref*, Widget::TouchEventType type) {
        static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
        heard.push_back(std::string(kNames[static_cast<int>(type)]) + (panel->isHighlighted() ? " pressed" : ""));
    });
    panel->addClickEventListener([&heard](palo2d::Ref*) { heard.push_back("click"); });
    scene->addChild(panel);
    director->runWithScene(scene);
    Pump();
    ASSERT_EQ(director->getRunningScene(), scene);

    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
    PushMouse(SDL_MOUSEBUTTONDOWN, width / 4, height / 2);
    PushMouse(SDL_MOUSEMOTION, width * 3 / 4, height / 2);
    PushMouse(SDL_MOUSEMOTION, width / 4, height / 2 + 10);
    PushMouse(SDL_MOUSEBUTTONUP, width / 4, height / 2 + 10);
    Pump();
    Pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"BEGAN pressed", "MOVED", "MOVED pressed", "ENDED", "click"}));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), panel);

    // Released outside: canceled, no click.
    heard.clear();
    PushMouse(SDL_MOUSEBUTTONDOWN, width / 4, height / 2);
    PushMouse(SDL_MOUSEMOTION, width * 3 / 4, height / 2);
    PushMouse(SDL_MOUSEBUTTONUP, width * 3 / 4, height / 2);
    Pump();
    Pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"BEGAN pressed", "MOVED", "CANCELED"}));
    panel->dispatchFocusEvent(panel, nullptr);
}

} // namespace
