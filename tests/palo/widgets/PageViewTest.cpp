// The page view: three pages the size of a 200 x 100 view, side by side. A release below 500
// points per second settles on the nearest page; a faster swipe turns one page its way, never
// past the ends; the eased turn lands exactly on the page once (1 - t)^5 is within 0.001.
#include "ScrollTestFixtures.h"
#include "palo/widgets/PageView.h"

#include <cmath>

namespace PaloWidgetTests {

namespace {

using palo2d::ui::Layout;
using palo2d::ui::PageView;

class PageViewTest : public ScrollTest {
protected:
    PageView* MakePages(int count) {
        PageView* pages = Show(PageView::create(), Size(200.0f, 100.0f));
        for (int i = 0; i < count; ++i) {
            Layout* page = Layout::create();
            page->setContentSize(Size(50.0f, 50.0f));
            pages->addPage(page);
        }
        pages->doLayout();
        return pages;
    }
    // A swipe of the given length along x in 100 ms, released at once, inside the view.
    void Swipe(float length) {
        const float start = length < 0.0f ? 150.0f : 50.0f;
        Press(start, 50.0f);
        AdvanceMs(100);
        Move(start + length, 50.0f);
        Release(start + length, 50.0f);
    }
};

TEST_F(PageViewTest, PagesTakeTheViewsSizeAndLieSideBySide) {
    PageView* pages = MakePages(3);
    for (Widget* page : pages->getItems()) EXPECT_TRUE(page->getContentSize().equals(Size(200.0f, 100.0f)));
    EXPECT_TRUE(pages->getInnerContainerSize().equals(Size(600.0f, 100.0f)));
    EXPECT_FLOAT_EQ(pages->getItem(2)->getLeftBoundary(), 400.0f);
    EXPECT_EQ(pages->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(pages->getHorizontalScrollBar(), nullptr);
}

// Both swipes leave page 0 nearest the centre (about 50 of the 100 points to the midpoint).
TEST_F(PageViewTest, ASwipeTurnsAPageOnlyFromFiveHundredPointsASecond) {
    struct Case {
        float length;
        float pageX;
    };
    const Case cases[] = {
        {-49.9f, 0.0f},     // 499 points a second: back to page 0
        {-50.1f, -200.0f},  // 501 points a second: on to page 1
    };
    for (const Case& c : cases) {
        PageView* pages = MakePages(3);
        Swipe(c.length);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.pageX == 0.0f ? 0 : 1) << c.length;
        RunAutoScroll(pages, 0.01f);
        EXPECT_FLOAT_EQ(InnerX(pages), c.pageX) << c.length;
        pages->removeFromParent();
    }
}

TEST_F(PageViewTest, AFastSwipeBackOnTheFirstPageStaysThere) {
    PageView* pages = MakePages(3);
    Swipe(60.0f);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    RunAutoScroll(pages, 0.01f);
    EXPECT_FLOAT_EQ(InnerX(pages), 0.0f);
}

TEST_F(PageViewTest, TheTurnLandsExactlyOnThePageWhenItsEaseIsWithinAThousandth) {
    PageView* pages = MakePages(3);
    Swipe(-60.0f);
    ASSERT_TRUE(pages->isAutoScrolling());
    // (1 - t)^5 <= 0.001 from t = 1 - 0.001^(1/5), about 0.7488 s.
    const float landing = 1.0f - std::pow(0.001f, 0.2f);
    pages->update(landing - 0.002f);
    EXPECT_TRUE(pages->isAutoScrolling());
    EXPECT_NE(InnerX(pages), -200.0f);
    pages->update(0.004f);
    EXPECT_FALSE(pages->isAutoScrolling());
    EXPECT_FLOAT_EQ(InnerX(pages), -200.0f);
}

TEST_F(PageViewTest, APageAddedLaterTakesTheViewsSizeAtTheNextLayout) {
    PageView* pages = MakePages(1);
    Layout* page = Layout::create();
    page->setContentSize(Size(30.0f, 300.0f));
    pages->addPage(page);
    pages->doLayout();
    EXPECT_TRUE(page->getContentSize().equals(Size(200.0f, 100.0f)));
}

} // namespace

} // namespace PaloWidgetTests
