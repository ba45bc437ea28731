// Touches from the view reach a widget through the director's dispatcher and the camera that
// visits it: the widget claims a touch that hits it, highlights while the finger is inside, tells
// its parent widgets of every phase before its own callback, and ends in ENDED and a click only
// when the finger was last seen inside.
#include "WidgetTestFixtures.h"

#include "palo/runtime/EventListener.h"
#include "palo/runtime/Touch.h"
#include "palo/scene/Camera.h"
#include "palo/widgets/Layout.h"

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;
using palo2d::ui::Widget;
using PaloWidgetTests::ProbeWidget;
using Log = std::vector<std::string>;

// Tests press, move and release through the view and then compare the whole log, so the order of
// look changes, parent calls and callbacks is part of what they fix. TakeLog empties the log as it
// reads it, which lets one test check several touches in turn.
class WidgetTouchTest : public PaloWidgetTests::WidgetTest {
protected:
    // A listener after every scene listener that claims what reaches it.
    void ListenBelow() {
        auto* below = palo2d::EventListenerTouchOneByOne::create();
        // Only the begin handler is set, so a touch claimed here leaves a single "below BEGAN" and
        // its release adds nothing.
        below->onTouchBegan = [this](palo2d::Touch*, palo2d::Event*) {
            mLog.push_back("below BEGAN");
            return true;
        };
        // The positive fixed priority puts this listener behind the widgets' own whatever the
        // order of registration, so tests may call this before or after they place widgets.
        mDirector->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    }
};

TEST_F(WidgetTouchTest, AFingerThatLeavesAndComesBackEndsInAClick) {
    // The button covers x 80 to 120 and y 90 to 110. The move to x 150 therefore leaves it and the
    // move to (110, 105) returns, and each crossing changes the look before MOVED is reported.
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20));
    button->setTouchEnabled(true);
    Listen(button);
    Press(100, 100);
    Move(150, 100);
    Move(110, 105);
    Release(110, 105);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "button BEGAN", "button normal", "button MOVED", "button pressed",
                              "button MOVED", "button normal", "button ENDED", "button click"}));
    EXPECT_FALSE(button->isHighlighted());
    // The director's 3D projection maps view points to GL points within a fraction of a point.
    EXPECT_NEAR(button->getTouchEndPosition().x, 110, 0.5);
    EXPECT_NEAR(button->getTouchEndPosition().y, 105, 0.5);
}

TEST_F(WidgetTouchTest, AFingerLastSeenOutsideEndsCanceledWithoutAClick) {
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20));
    button->setTouchEnabled(true);
    Listen(button);
    Press(90, 95);
    Move(300, 300);
    // This point is inside the button, yet the touch ends in CANCELED: the release goes by the
    // highlight the last move left, not by its own position. The look is already normal by then,
    // so no second "button normal" appears.
    Release(100, 100);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "button BEGAN", "button normal", "button MOVED", "button CANCELED"}));
    // Without a move the release is not tested: the press decided.
    Press(100, 100);
    Release(300, 300);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "button BEGAN", "button normal", "button ENDED", "button click"}));
}

TEST_F(WidgetTouchTest, ASystemCancelRestoresTheLookAndTellsNoParent) {
    ProbeWidget* panel = Place("panel", Vec2(240, 160), Size(400, 300));
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20), panel);
    button->setTouchEnabled(true);
    Listen(button);
    // The panel's corner is at (40, 10), so the button's centre lies at (140, 110) in the view.
    Press(240 - 200 + 100, 160 - 150 + 100);
    TakeLog();
    // The position does not matter for a cancel: the finger's id ties it to the earlier press. The
    // press entries were dropped just before, so a call to the panel would show up as an extra
    // line.
    Cancel(0, 0);
    EXPECT_EQ(TakeLog(), (Log{"button normal", "button CANCELED"}));
}

TEST_F(WidgetTouchTest, ParentWidgetsHearEveryPhaseBeforeTheChildsCallbackWithItsCamera) {
    ProbeWidget* outer = Place("outer", Vec2(240, 160), Size(400, 300));
    ProbeWidget* inner = Place("inner", Vec2(200, 150), Size(200, 200), outer);
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20), inner);
    button->setTouchEnabled(true);
    Listen(button);
    // The button's centre in the world: outer's corner (40, 10), inner's (140, 60).
    const Vec2 centre(140 + 100, 60 + 100);
    Press(centre.x, centre.y);
    Move(centre.x + 1, centre.y);
    Release(centre.x + 1, centre.y);
    // The numbers are the touch phases: 0 began, 1 moved, 2 ended. The nearest parent hears first,
    // then its own parent. On a press the look changes before the parents are told, on a release
    // after them. The small move stays inside the button, so it changes no look.
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "inner intercept 0 from button with camera",
                              "outer intercept 0 from button with camera", "button BEGAN",
                              "inner intercept 1 from button with camera", "outer intercept 1 from button with camera",
                              "button MOVED", "inner intercept 2 from button with camera",
                              "outer intercept 2 from button with camera", "button normal", "button ENDED",
                              "button click"}));
    EXPECT_EQ(inner->getHittedByCamera(), nullptr) << "the camera is handed over for the call only";
    // A widget that does not propagate keeps its parents out.
    button->setPropagateTouchEvents(false);
    Press(centre.x, centre.y);
    Release(centre.x, centre.y);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "button BEGAN", "button normal", "button ENDED", "button click"}));
}

TEST_F(WidgetTouchTest, ADisabledOrHiddenWidgetLetsTheTouchThrough) {
    ListenBelow();
    ProbeWidget* panel = Place("panel", Vec2(240, 160), Size(400, 300));
    // Its centre is at (40 + 200, 10 + 150) = (240, 160) in the view, the point pressed below.
    ProbeWidget* button = Place("button", Vec2(200, 150), Size(40, 20), panel);
    button->setTouchEnabled(true);
    Listen(button);
    struct Case {
        const char* what;
        std::function<void(bool)> apply;
    };
    const Case cases[] = {
        {"disabled", [&](bool on) { button->setEnabled(!on); }},
        {"disabled parent widget", [&](bool on) { panel->setEnabled(!on); }},
        {"hidden parent", [&](bool on) { panel->setVisible(!on); }},
    };
    // Each state is undone before the next is applied, so a case tests one obstacle at a time. The
    // log is emptied after the change so that entries written by the change itself do not count as
    // touch results.
    for (const Case& c : cases) {
        c.apply(true);
        TakeLog();
        Press(240, 160);
        Release(240, 160);
        Log log = TakeLog();
        EXPECT_EQ(log, (Log{"below BEGAN"})) << c.what;
        c.apply(false);
    }
    // With every state restored, the same touch is claimed again, and "below BEGAN" is absent
    // because the button swallows it.
    Press(240, 160);
    Release(240, 160);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "panel intercept 0 from button with camera", "button BEGAN",
                              "panel intercept 2 from button with camera", "button normal", "button ENDED",
                              "button click"}));
}

TEST_F(WidgetTouchTest, ClippingLayoutsBoundTheTouchesTheirDescendantsTake) {
    ListenBelow();
    Layout* outer = Layout::create();
    outer->setContentSize(Size(200, 200));
    outer->setPosition(Vec2(0, 0));
    outer->setClippingEnabled(true);
    mScene->addChild(outer);
    Layout* inner = Layout::create();
    inner->setContentSize(Size(100, 100));
    // In the world the inner layout covers x 150 to 250 and the outer one 0 to 200. So 125 hits
    // the bar but is refused by the inner layout, and 250 is refused by the outer one.
    inner->setPosition(Vec2(150, 0));
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    // Spans x 100 to 300 in the world: inside both layouts only from 150 to 200.
    ProbeWidget* bar = Place("bar", Vec2(50, 50), Size(200, 20), inner);
    bar->setTouchEnabled(true);
    Listen(bar);
    struct Case {
        float x;
        bool claimed;
    };
    for (const Case c : {Case{175, true}, Case{125, false}, Case{250, false}, Case{199, true}}) {
        Press(c.x, 50);
        Release(c.x, 50);
        const Log log = TakeLog();
        // front() on an empty log is undefined, so the test stops here if neither the bar nor the
        // listener below heard the touch.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front() == "below BEGAN", !c.claimed) << "x " << c.x;
        EXPECT_EQ(bar->isAffectedByClipping(), true);
    }
    // Without clipping the layouts no longer bound it.
    outer->setClippingEnabled(false);
    inner->setClippingEnabled(false);
    // The bar reaches x 300, so this point, refused while the layouts clipped, now counts as a
    // hit.
    Press(250, 50);
    Release(250, 50);
    EXPECT_EQ(TakeLog().back(), "bar click");
    EXPECT_FALSE(bar->isAffectedByClipping());
}

TEST_F(WidgetTouchTest, AWidgetSeenByAMovedCameraIsHitWhereThatCameraShowsIt) {
    // A second camera looking 100 points further right: what it shows at screen x 140 lies at
    // world x 240.
    palo2d::Camera* camera = palo2d::Camera::create();
    // The flag must match the camera mask given to the widget further down; that pairing makes
    // this camera the one that shows it.
    camera->setCameraFlag(2);
    camera->setDepth(1);
    const palo2d::Vec3 eye = mScene->getDefaultCamera()->getPosition3D();
    camera->setPosition3D(palo2d::Vec3(eye.x + 100, eye.y, eye.z));
    // Eye and target share x and y, so the camera looks straight ahead and its view differs from
    // the default one only by the shift of 100.
    camera->lookAt(palo2d::Vec3(eye.x + 100, eye.y, 0), palo2d::Vec3(0, 1, 0));
    mScene->addChild(camera);
    ProbeWidget* seen = Place("seen", Vec2(240, 160), Size(40, 40));
    seen->setCameraMask(2);
    seen->setTouchEnabled(true);
    Listen(seen);
    Press(240, 160);
    Release(240, 160);
    EXPECT_TRUE(TakeLog().empty()) << "the default camera does not show it, the other camera shows it elsewhere";
    Press(140, 160);
    Move(141, 161);
    Release(141, 161);
    EXPECT_EQ(TakeLog(), (Log{"seen pressed", "seen BEGAN", "seen MOVED", "seen normal", "seen ENDED", "seen click"}));
    // The stored position is the point on the screen, 140, not the widget's place in the world,
    // 240.
    EXPECT_NEAR(seen->getTouchBeganPosition().x, 140, 0.5);
}

TEST_F(WidgetTouchTest, TheListenerIsMadeOnceAndSwallows) {
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20));
    // There is no listener to hold this setting yet, so it is not remembered: enabling touches
    // below makes a listener that swallows.
    button->setSwallowTouches(false);
    EXPECT_FALSE(button->isSwallowTouches()) << "no listener yet";
    button->setTouchEnabled(true);
    button->setTouchEnabled(true);
    EXPECT_TRUE(button->isSwallowTouches());
    ListenBelow();
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "button normal"})) << "one listener, and it swallows";
    // With the listener in place the setting takes effect, and one press reaches both, the button
    // first.
    button->setSwallowTouches(false);
    Press(100, 100);
    EXPECT_EQ(TakeLog(), (Log{"button pressed", "below BEGAN"}));
    Release(100, 100);
    TakeLog();
    button->setTouchEnabled(false);
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(TakeLog(), (Log{"below BEGAN"}));
}

TEST_F(WidgetTouchTest, ACallbackMayRemoveItsWidget) {
    ProbeWidget* button = Place("button", Vec2(100, 100), Size(40, 20));
    button->setTouchEnabled(true);
    bool clicked = false;
    button->addTouchEventListener([&](palo2d::Ref* sender, Widget::TouchEventType type) {
        // One release reports ENDED and then the click, so the widget leaves the scene between its
        // two callbacks.
        if (type == Widget::TouchEventType::ENDED) static_cast<Widget*>(sender)->removeFromParent();
    });
    button->addClickEventListener([&](palo2d::Ref*) { clicked = true; });
    Press(100, 100);
    Release(100, 100);
    EXPECT_TRUE(clicked) << "the widget lived on to its click";
    // Finding no child of that name proves the removal really happened during the release, so the
    // click did come to a widget already outside the scene.
    EXPECT_EQ(mScene->getChildByName("button"), nullptr);
}

} // namespace
