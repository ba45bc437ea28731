// The scroll view under a finger and on its own: drags that stop at the edges or, with bounce,
// follow at half speed and spring back; the throw worked out from the last five drag steps and
// their times; automatic scrolls that ease out, brake past an edge and stop at it; the distance
// after which a child's touch is taken over; and the scroll bars each direction makes.
#include "ScrollTestFixtures.h"
#include "palo/widgets/ScrollViewBar.h"

#include <cmath>
#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::ui::ScrollViewBar;

// A 200 x 300 window onto a column 200 wide.
constexpr Size kColumnView(200.0f, 300.0f);

TEST_F(ScrollTest, TheInnerContainerStartsAtTheTopAndIsNeverSmallerThanTheView) {
    ScrollView* view = MakeScrollView(kColumnView, Size(100.0f, 900.0f));
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(200.0f, 900.0f)));
    EXPECT_FLOAT_EQ(InnerY(view), 300.0f - 900.0f) << "its top edge on the view's top edge";
    Record(view);
    view->setInnerContainerPosition(view->getInnerContainerPosition());
    EXPECT_TRUE(TakeEvents().empty()) << "the same position raises nothing";
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(InnerY(view), 0.0f);
    EXPECT_EQ(TakeEvents(), std::vector<int>{int(EventType::CONTAINER_MOVED)});
}

TEST_F(ScrollTest, WithoutBounceADragStopsAtTheEdgeAndTellsOnlyTheStepsThatMoved) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    view->jumpToPercentVertical(90.0f);
    ASSERT_FLOAT_EQ(InnerY(view), -600.0f + 0.9f * 600.0f);
    Record(view);
    const int moved = int(EventType::CONTAINER_MOVED);
    const int scrolling = int(EventType::SCROLLING);
    const int toBottom = int(EventType::SCROLL_TO_BOTTOM);
    struct Step {
        float fingerY;
        float innerY;
        std::vector<int> events;
    };
    const Step steps[] = {
        {140.0f, -20.0f, {moved, scrolling}},
        {180.0f, 0.0f, {moved, scrolling, toBottom}},  // only 20 of the 40 points fit
        {220.0f, 0.0f, {}},                            // nothing left to move
    };
    Press(100.0f, 100.0f);
    for (const Step& step : steps) {
        AdvanceMs(16);
        Move(100.0f, step.fingerY);
        EXPECT_NEAR(InnerY(view), step.innerY, 1e-3f) << "finger at " << step.fingerY;
        EXPECT_EQ(TakeEvents(), step.events) << "finger at " << step.fingerY;
    }
    Release(100.0f, 220.0f);
}

TEST_F(ScrollTest, WithBouncePastTheTopTheContentFollowsAtHalfSpeedAndSpringsBackInOneSecond) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    view->setBounceEnabled(true);
    Record(view);
    Press(100.0f, 200.0f);
    AdvanceMs(16);
    Move(100.0f, 160.0f);
    EXPECT_NEAR(InnerY(view), -640.0f, 1e-3f) << "the step that leaves the edge is taken whole";
    AdvanceMs(16);
    Move(100.0f, 120.0f);
    EXPECT_NEAR(InnerY(view), -660.0f, 1e-3f) << "past the edge, half the finger's 40 points";
    const int bounceTop = int(EventType::BOUNCE_TOP);
    const int moved = int(EventType::CONTAINER_MOVED);
    const int scrolling = int(EventType::SCROLLING);
    const int toTop = int(EventType::SCROLL_TO_TOP);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{bounceTop, moved, scrolling, toTop, bounceTop, moved, scrolling, toTop}));

    AdvanceMs(16);
    Release(100.0f, 120.0f);
    ASSERT_TRUE(view->isAutoScrolling()) << "the spring back, not a throw";
    view->update(0.5f);
    EXPECT_NEAR(InnerY(view), -660.0f + 60.0f * Eased(0.5f), 1e-3f);
    view->update(0.5f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(InnerY(view), -600.0f);
    const std::vector<int> events = TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), moved);
    EXPECT_EQ(events[events.size() - 2], int(EventType::AUTOSCROLL_ENDED));
}

// A drag of six steps and a release on the last point: only the last five samples (four steps
// and the release's own, which has no distance) make the throw.
TEST_F(ScrollTest, AThrowTakesTheLastFiveSamplesAndEasesOutOverTheFourthRootOfItsSpeed) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 3000.0f));
    const float startY = InnerY(view);
    Press(100.0f, 20.0f);
    AdvanceMs(300);
    Move(100.0f, 60.0f);  // slow and long: would slow the throw if it still counted
    float finger = 60.0f;
    for (int i = 0; i < 5; ++i) {
        AdvanceMs(10);
        finger += 20.0f;
        Move(100.0f, finger);
    }
    const float releasedAt = InnerY(view);
    EXPECT_FLOAT_EQ(releasedAt, startY + 140.0f);
    AdvanceMs(10);
    Release(100.0f, finger);
    // Four steps of 20 points in 40 ms and the release's 10 ms.
    const float speed = 80.0f / 0.05f;
    const float distance = 0.7f * speed;
    const float duration = std::sqrt(std::sqrt(speed / 5.0f));
    ASSERT_TRUE(view->isAutoScrolling());
    Record(view);
    const float times[] = {0.5f, 1.0f, 2.0f, 4.0f};
    float elapsed = 0.0f;
    for (float t : times) {
        view->update(t - elapsed);
        elapsed = t;
        EXPECT_NEAR(InnerY(view), releasedAt + distance * Eased(t / duration), 0.01f) << "after " << t << " s";
    }
    view->update(duration - elapsed);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(InnerY(view), releasedAt + distance, 0.01f);
    EXPECT_EQ(TakeEvents().back(), int(EventType::CONTAINER_MOVED));
}

TEST_F(ScrollTest, ADragThatSpansHalfASecondOrMoreThrowsNothing) {
    struct Case {
        int stepMs;
        int restMs;
        bool throws;
    };
    // Five steps and the release: the last four steps and the release's rest make the history.
    const Case cases[] = {
        {124, 0, true},   // 496 ms
        {125, 0, false},  // exactly 0.5 s
        {20, 419, true},  // 80 ms of steps and a 419 ms rest
        {20, 430, false},
    };
    for (const Case& c : cases) {
        ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 3000.0f));
        Press(100.0f, 20.0f);
        float finger = 20.0f;
        for (int i = 0; i < 5; ++i) {
            AdvanceMs(c.stepMs);
            finger += 10.0f;
            Move(100.0f, finger);
        }
        AdvanceMs(c.restMs);
        Release(100.0f, finger);
        EXPECT_EQ(view->isAutoScrolling(), c.throws) << c.stepMs << " ms steps, " << c.restMs << " ms rest";
        view->removeFromParent();
    }
}

TEST_F(ScrollTest, AnAutomaticScrollPastAnEdgeBrakesToATwentiethAndThenSpringsBack) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    view->setBounceEnabled(true);
    Record(view);
    // 900 points up in one second, linearly: 300 points past the bottom edge.
    view->scrollToPercentVertical(150.0f, 1.0f, false);
    view->update(0.5f);
    EXPECT_FLOAT_EQ(InnerY(view), -150.0f);
    view->update(0.25f);
    EXPECT_FLOAT_EQ(InnerY(view), 75.0f) << "the frame that crosses the edge is taken whole";
    // From here time runs twenty times faster and a twentieth of the remaining motion is taken.
    view->update(0.005f);
    EXPECT_FLOAT_EQ(InnerY(view), 75.0f + (-600.0f + 0.85f * 900.0f - 75.0f) * 0.05f);
    TakeEvents();
    view->update(0.0075f);
    EXPECT_FLOAT_EQ(InnerY(view), 75.0f + (300.0f - 75.0f) * 0.05f);
    const std::vector<int> events = TakeEvents();
    EXPECT_EQ(events.front(), int(EventType::AUTOSCROLL_ENDED));
    EXPECT_TRUE(view->isAutoScrolling()) << "the last frame started the spring back";
    RunAutoScroll(view, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(InnerY(view), 0.0f);
}

TEST_F(ScrollTest, WithoutBounceAnAutomaticScrollStopsAtTheEdge) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    Record(view);
    view->scrollToPercentVertical(150.0f, 1.0f, false);
    view->update(0.5f);
    view->update(0.25f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(InnerY(view), 0.0f);
    const std::vector<int> events = TakeEvents();
    EXPECT_EQ(events, (std::vector<int>{int(EventType::CONTAINER_MOVED), int(EventType::AUTOSCROLL_ENDED),
                                        int(EventType::CONTAINER_MOVED)}));
}

TEST_F(ScrollTest, APressStopsAnAutomaticScrollWhereItIsWithoutEndingIt) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    Record(view);
    view->scrollToBottom(1.0f, true);
    view->update(0.25f);
    const float where = InnerY(view);
    TakeEvents();
    Press(100.0f, 100.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    view->update(0.25f);
    EXPECT_FLOAT_EQ(InnerY(view), where);
    EXPECT_TRUE(TakeEvents().empty());
    AdvanceMs(600);
    Release(100.0f, 100.0f);
}

TEST_F(ScrollTest, TheCallbackMayRemoveItselfWhenTheScrollEndsAndTheSceneFileCallbackStillHears) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    std::vector<std::string> heard;
    // The captured text lives in the callback: it must survive the callback's own removal.
    const std::string name(64, 'x');
    view->addEventListener([view, &heard, name](palo2d::Ref*, EventType type) {
        if (type != EventType::AUTOSCROLL_ENDED) return;
        view->removeEventListener();
        heard.push_back("ended " + name.substr(0, 3));
    });
    view->setStudioEventCallback([&heard](palo2d::Ref*, int type) {
        if (type == int(EventType::AUTOSCROLL_ENDED)) heard.push_back("scene file");
    });
    view->scrollToBottom(0.5f, true);
    RunAutoScroll(view, 0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"ended xxx", "scene file"}));
}

// A button in a vertical view, pressed at (100, 100); the density decides how far 7/160 inch is.
TEST_F(ScrollTest, AChildsTouchIsTakenOverOnceTheFingerTravelsSevenHundredSixtiethsOfAnInchAlongTheAxis) {
    struct Case {
        float dpi;
        float dx;
        float dy;
        bool takenOver;
    };
    const Case cases[] = {
        {160.0f, 0.0f, 6.9f, false},  // 7 points make 7/160 inch
        {160.0f, 0.0f, 7.1f, true},
        {160.0f, 0.0f, -7.1f, true},
        {160.0f, 30.0f, 0.0f, false},  // sideways does not count in a vertical view
        {320.0f, 0.0f, 13.9f, false},
        {320.0f, 0.0f, 14.1f, true},
    };
    for (const Case& c : cases) {
        UseDpi(c.dpi);
        ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
        view->jumpToPercentVertical(50.0f);
        ProbeWidget* button = Place("button", Vec2(100.0f, 100.0f - InnerY(view)), Size(80.0f, 40.0f), view);
        button->setTouchEnabled(true);
        Listen(button);
        const float startY = InnerY(view);
        Press(100.0f, 100.0f);
        AdvanceMs(16);
        Move(100.0f + c.dx, 100.0f + c.dy);
        EXPECT_EQ(button->isHighlighted(), !c.takenOver) << c.dpi << " dpi, " << c.dx << ", " << c.dy;
        EXPECT_NEAR(InnerY(view), startY + (c.takenOver ? c.dy : 0.0f), 1e-3f) << c.dpi << " dpi, " << c.dy;
        AdvanceMs(600);
        Release(100.0f + c.dx, 100.0f + c.dy);
        const std::vector<std::string> log = TakeLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.takenOver ? "button CANCELED" : "button click") << c.dpi << " dpi, " << c.dy;
        view->removeFromParent();
    }
}

TEST_F(ScrollTest, ADirectionOfNoneTakesNoTouchOverButItsOwnDragMovesBothAxes) {
    ScrollView* view = MakeScrollView(kColumnView, Size(400.0f, 900.0f));
    view->setDirection(ScrollView::Direction::NONE);
    ProbeWidget* button = Place("button", Vec2(150.0f, 250.0f - InnerY(view)), Size(40.0f, 40.0f), view);
    button->setTouchEnabled(true);
    Press(150.0f, 250.0f);
    Move(150.0f, 240.0f);
    EXPECT_TRUE(button->isHighlighted()) << "no take-over";
    Release(150.0f, 240.0f);
    const Vec2 before = view->getInnerContainerPosition();
    Press(50.0f, 100.0f);
    AdvanceMs(16);
    Move(20.0f, 130.0f);
    EXPECT_NEAR(InnerX(view), before.x - 30.0f, 1e-3f);
    EXPECT_NEAR(InnerY(view), before.y + 30.0f, 1e-3f);
    Release(20.0f, 130.0f);
}

TEST_F(ScrollTest, EachDirectionHasTheBarsOfItsAxes) {
    struct Case {
        ScrollView::Direction direction;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, true, false},
        {ScrollView::Direction::HORIZONTAL, false, true},
        {ScrollView::Direction::NONE, true, true},
        {ScrollView::Direction::BOTH, true, true},
    };
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        EXPECT_EQ(view->getVerticalScrollBar() != nullptr, c.vertical) << int(c.direction);
        EXPECT_EQ(view->getHorizontalScrollBar() != nullptr, c.horizontal) << int(c.direction);
    }
    view->setScrollBarEnabled(false);
    EXPECT_EQ(view->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
}

TEST_F(ScrollTest, CornerJumpsNeedBothDirections) {
    ScrollView* view = MakeScrollView(kColumnView, Size(500.0f, 900.0f));
    view->jumpToBottomRight();
    EXPECT_FLOAT_EQ(InnerY(view), -600.0f) << "a vertical view ignores a corner";
    view->setDirection(ScrollView::Direction::BOTH);
    view->jumpToBottomRight();
    EXPECT_FLOAT_EQ(InnerX(view), 200.0f - 500.0f);
    EXPECT_FLOAT_EQ(InnerY(view), 0.0f);
    view->jumpToPercentBothDirection(Vec2(50.0f, 50.0f));
    EXPECT_FLOAT_EQ(InnerX(view), -150.0f);
    EXPECT_FLOAT_EQ(InnerY(view), -300.0f);
}

TEST_F(ScrollTest, AClonesInnerContainerBarsAndSettingsFollowItsModel) {
    ScrollView* view = MakeScrollView(kColumnView, Size(200.0f, 900.0f));
    view->setBounceEnabled(true);
    view->setLayoutType(palo2d::ui::Layout::Type::VERTICAL);
    view->setScrollBarAutoHideTime(0.5f);
    view->getVerticalScrollBar()->setPositionFromCorner(Vec2(8.0f, 12.0f));
    view->jumpToPercentVertical(50.0f);
    view->addChild(ProbeWidget::create("row"));
    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(copy->getLayoutType(), palo2d::ui::Layout::Type::VERTICAL);
    EXPECT_TRUE(copy->getInnerContainerSize().equals(Size(200.0f, 900.0f)));
    EXPECT_EQ(copy->getChildrenCount(), 1);
    ASSERT_NE(copy->getVerticalScrollBar(), nullptr);
    EXPECT_TRUE(copy->getVerticalScrollBar()->getPositionFromCorner().equals(Vec2(8.0f, 12.0f)));
    EXPECT_FLOAT_EQ(copy->getVerticalScrollBar()->getAutoHideTime(), 0.5f);
}

} // namespace

} // namespace PaloWidgetTests
