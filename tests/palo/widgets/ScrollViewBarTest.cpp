// The scroll bar of a 300-high view over a 900-high list: its length shows the share in view and
// shrinks fast past an edge, its place follows the content from the top of the view down, and it
// shows while the content moves and fades out in 0.2 s after.
#include "ScrollTestFixtures.h"
#include "palo/widgets/ScrollViewBar.h"

namespace PaloWidgetTests {

namespace {

using palo2d::ui::ScrollViewBar;

class ScrollViewBarTest : public ScrollTest {
protected:
    ScrollViewBarTest() {
        mList = MakeScrollView(Size(200.0f, 300.0f), Size(200.0f, 900.0f));
        mBar = mList->getVerticalScrollBar();
    }
    ScrollView* mList = nullptr;
    ScrollViewBar* mBar = nullptr;
};

TEST_F(ScrollViewBarTest, LengthAndPlaceFollowTheContent) {
    ASSERT_NE(mBar, nullptr);
    struct Case {
        const char* what;
        float innerY;
        float outOfBoundaryY;
        float length;
        float place;
    };
    const float inView = 260.0f * 300.0f / 900.0f;
    const float pulled = 260.0f * 300.0f / (900.0f + 10.0f * 20.0f);
    const Case cases[] = {
        {"top of the list", -600.0f, 0.0f, inView, 300.0f - inView - 40.0f + 20.0f},
        {"bottom of the list", 0.0f, 0.0f, inView, 20.0f},
        {"half way", -300.0f, 0.0f, inView, (300.0f - inView - 40.0f) * 0.5f + 20.0f},
        {"pulled 10 past the top", -610.0f, 10.0f, pulled, 300.0f - pulled - 40.0f + 20.0f},
    };
    for (const Case& c : cases) {
        mList->setInnerContainerPosition(Vec2(0.0f, c.innerY));
        mBar->onScrolled(Vec2(0.0f, c.outOfBoundaryY));
        EXPECT_NEAR(mBar->getLength(), c.length, 1e-3f) << c.what;
        EXPECT_NEAR(mBar->getPositionY(), c.place, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(mBar->getPositionX(), 200.0f - 20.0f) << c.what;
    }
}

TEST_F(ScrollViewBarTest, ContentNoLargerThanTheViewPutsTheBarAtTheBottom) {
    ScrollView* view = MakeScrollView(Size(200.0f, 300.0f), Size(200.0f, 100.0f));
    ScrollViewBar* bar = view->getVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    bar->onScrolled(Vec2::ZERO);
    EXPECT_FLOAT_EQ(bar->getLength(), 260.0f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 20.0f);
}

TEST_F(ScrollViewBarTest, ItShowsWhileTheContentMovesAndFadesOutAfter) {
    ASSERT_NE(mBar, nullptr);
    mBar->update(1.0f);
    EXPECT_EQ(mBar->getShownOpacity(), 0) << "the fade after setting up has run out";
    mList->jumpToBottom();
    EXPECT_EQ(mBar->getShownOpacity(), 102);
    mBar->update(0.05f);
    EXPECT_EQ(mBar->getShownOpacity(), static_cast<int>(102.0f * (0.15f / 0.2f)));
    mBar->update(0.15f);
    EXPECT_EQ(mBar->getShownOpacity(), 0);

    // A touch that does not move neither shows the bar nor starts a fade.
    Press(100.0f, 100.0f);
    AdvanceMs(16);
    Release(100.0f, 100.0f);
    EXPECT_EQ(mBar->getShownOpacity(), 0);
}

TEST_F(ScrollViewBarTest, AFingerDownHoldsTheBarAndItsReleaseRestartsTheFade) {
    ASSERT_NE(mBar, nullptr);
    Press(100.0f, 100.0f);
    AdvanceMs(600);
    Move(100.0f, 120.0f);
    EXPECT_EQ(mBar->getShownOpacity(), 102);
    mBar->update(1.0f);
    EXPECT_EQ(mBar->getShownOpacity(), 102) << "no fade while the finger is down";
    AdvanceMs(600);
    Release(100.0f, 120.0f);
    mBar->update(0.1f);
    EXPECT_EQ(mBar->getShownOpacity(), 51);
}

TEST_F(ScrollViewBarTest, SwitchingAutomaticHidingOffShowsTheBarOnlyWhenIdle) {
    ASSERT_NE(mBar, nullptr);
    Press(100.0f, 100.0f);
    mList->setScrollBarAutoHideEnabled(false);
    EXPECT_EQ(mBar->getShownOpacity(), 0) << "a finger is down";
    Release(100.0f, 100.0f);

    ScrollView* other = MakeScrollView(Size(200.0f, 300.0f), Size(200.0f, 900.0f));
    ScrollViewBar* bar = other->getVerticalScrollBar();
    bar->update(1.0f);
    other->setScrollBarAutoHideEnabled(false);
    EXPECT_EQ(bar->getShownOpacity(), 102);
}

TEST_F(ScrollViewBarTest, TheHorizontalBarIsTheVerticalOneTurnedAlongTheBottom) {
    ScrollView* view = MakeScrollView(Size(300.0f, 200.0f), Size(900.0f, 200.0f));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    ScrollViewBar* bar = view->getHorizontalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getRotation(), 90.0f);
    bar->setPositionFromCorner(Vec2(30.0f, 10.0f));
    EXPECT_TRUE(bar->getPositionFromCorner().equals(Vec2(30.0f, 10.0f)));
    bar->onScrolled(Vec2::ZERO);
    const float length = 240.0f * 300.0f / 900.0f;
    EXPECT_NEAR(bar->getLength(), length, 1e-3f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 10.0f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 30.0f) << "at the left end while the list shows its start";
}

} // namespace

} // namespace PaloWidgetTests
