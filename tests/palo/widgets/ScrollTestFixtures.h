#pragma once
// The scrolling containers' tests: a scroll view placed at the scene's origin, fingers moved with
// the frame clock held by hand (touch times are read from it), a screen of known density, and
// every scroll event written to a log by its number.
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
        // Seen straight on, a finger's step is the content's step to the last bit; through the
        // perspective camera it would be off by rounding.
        mDirector->setProjection(palo2d::Director::Projection::_2D);
        UseDpi(160.0f);
    }
    ~ScrollTest() override { Zazi::Brasq::SetMainScreen(nullptr); }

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

    std::vector<int> mEvents;
    ScrollTestScreen mScreen{160.0f};
};

} // namespace PaloWidgetTests
