// The list view: items stacked from the top with their gap, the item a touch went to, and the
// magnetic snap that brings the nearest item to the view's centre after a slow drag or at the
// end of a throw.
#include "ScrollTestFixtures.h"
#include "palo/widgets/ListView.h"

#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::ui::LayoutParameter;
using palo2d::ui::LinearLayoutParameter;
using palo2d::ui::ListView;

class ListViewTest : public ScrollTest {
protected:
    // A vertical list at the origin with count items of the given size, laid out.
    ListView* MakeList(Size viewSize, int count, Size itemSize, float margin = 0.0f) {
        ListView* list = Show(ListView::create(), viewSize);
        list->setItemsMargin(margin);
        for (int i = 0; i < count; ++i) {
            ProbeWidget* item = ProbeWidget::create("item" + std::to_string(i), &mLog);
            item->ignoreContentAdaptWithSize(false);
            item->setContentSize(itemSize);
            list->pushBackCustomItem(item);
        }
        list->doLayout();
        return list;
    }
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheGapAboveAllButTheFirst) {
    ListView* list = MakeList(Size(200.0f, 250.0f), 3, Size(200.0f, 100.0f), 10.0f);
    EXPECT_TRUE(list->getInnerContainerSize().equals(Size(200.0f, 320.0f)));
    const float tops[] = {320.0f, 210.0f, 100.0f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(list->getItem(i)->getTopBoundary(), tops[i]) << "item " << i;
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);

    ListView* empty = MakeList(Size(200.0f, 250.0f), 0, Size(200.0f, 100.0f), 10.0f);
    EXPECT_TRUE(empty->getInnerContainerSize().equals(Size(200.0f, 250.0f)));
}

TEST_F(ListViewTest, ATapOnAnItemSelectsItAndRemovalsKeepTheSelectionOnIt) {
    ListView* list = MakeList(Size(200.0f, 300.0f), 3, Size(200.0f, 100.0f));
    std::vector<int> events;
    list->setStudioEventCallback([&events](palo2d::Ref*, int type) { events.push_back(type); });
    for (Widget* item : list->getItems()) item->setTouchEnabled(true);
    // Item 2 lies at the bottom of the view.
    Press(100.0f, 50.0f);
    AdvanceMs(16);
    Release(100.0f, 50.0f);
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
    EXPECT_EQ(events, (std::vector<int>{int(ListView::EventType::ON_SELECTED_ITEM_START),
                                        int(ListView::EventType::ON_SELECTED_ITEM_END)}));
    list->removeChild(list->getItem(0));
    EXPECT_EQ(list->getCurSelectedIndex(), 1) << "the item before it went";
    EXPECT_EQ(list->getItems().size(), 2u);
    list->removeChild(list->getItem(1));
    EXPECT_EQ(list->getCurSelectedIndex(), -1) << "the selected one went";
}

TEST_F(ListViewTest, AVerticalListsGravityDoesNotReachARow) {
    ListView* list = MakeList(Size(200.0f, 300.0f), 2, Size(50.0f, 100.0f));
    list->setDirection(ListView::Direction::HORIZONTAL);
    list->setGravity(ListView::Gravity::BOTTOM);
    list->doLayout();
    list->setGravity(ListView::Gravity::LEFT);
    list->doLayout();
    for (Widget* item : list->getItems()) {
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getGravity(), LinearLayoutParameter::LinearGravity::BOTTOM);
    }
    list->setDirection(ListView::Direction::VERTICAL);
    list->requestDoLayout();
    list->doLayout();
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(list->getItem(0)->getLayoutParameter());
    EXPECT_EQ(parameter->getGravity(), LinearLayoutParameter::LinearGravity::LEFT);
}

// Five items 100 high in a 250-high view; the item centres lie at 450, 350, 250, 150 and 50 in
// the inner container.
TEST_F(ListViewTest, ASlowDragSnapsTheNearestItemToTheCentreInOneSecond) {
    ListView* list = MakeList(Size(200.0f, 250.0f), 5, Size(200.0f, 100.0f));
    list->setMagneticType(ListView::MagneticType::CENTER);
    ASSERT_FLOAT_EQ(InnerY(list), -250.0f);
    Press(100.0f, 100.0f);
    AdvanceMs(16);
    Move(100.0f, 110.0f);
    AdvanceMs(600);
    Release(100.0f, 110.0f);
    // The view's centre is at 125 + 240 = 365: item 1 (350) is nearest.
    ASSERT_TRUE(list->isAutoScrolling());
    list->update(0.5f);
    EXPECT_NEAR(InnerY(list), -240.0f + 15.0f * Eased(0.5f), 1e-3f);
    list->update(0.5f);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(InnerY(list), 125.0f - 350.0f);
}

TEST_F(ListViewTest, TheFirstItemMayBeCentredThoughThatLeavesRoomBeforeIt) {
    ListView* list = MakeList(Size(200.0f, 250.0f), 5, Size(200.0f, 100.0f));
    list->setMagneticType(ListView::MagneticType::CENTER);
    list->scrollToItem(0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    RunAutoScroll(list, 0.1f);
    EXPECT_FLOAT_EQ(InnerY(list), 125.0f - 450.0f) << "75 points of room above item 0 stay";

    list->setMagneticAllowedOutOfBoundary(false);
    list->scrollToItem(0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    RunAutoScroll(list, 0.1f);
    EXPECT_FLOAT_EQ(InnerY(list), -250.0f) << "without the slack the top edge holds";
}

// Twenty items: centres at 1950 - 100 i. A throw of 500 points per second would carry the
// content 350 points; it is bent to end with the item nearest that point (item 4) centred.
TEST_F(ListViewTest, AThrowEndsWithAnItemExactlyCentred) {
    ListView* list = MakeList(Size(200.0f, 250.0f), 20, Size(200.0f, 100.0f));
    list->setMagneticType(ListView::MagneticType::CENTER);
    ASSERT_FLOAT_EQ(InnerY(list), -1750.0f);
    Press(100.0f, 60.0f);
    for (int i = 1; i <= 3; ++i) {
        AdvanceMs(10);
        Move(100.0f, 60.0f + 5.0f * static_cast<float>(i));
    }
    Release(100.0f, 75.0f);
    ASSERT_FLOAT_EQ(InnerY(list), -1735.0f);
    ASSERT_TRUE(list->isAutoScrolling());
    RunAutoScroll(list, 0.01f);
    EXPECT_FLOAT_EQ(InnerY(list), 125.0f - 1550.0f);
}

TEST_F(ListViewTest, ClonesKeepItemsMarginAndGravity) {
    ListView* list = MakeList(Size(200.0f, 300.0f), 3, Size(120.0f, 100.0f), 6.0f);
    list->setGravity(ListView::Gravity::RIGHT);
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getItems().size(), 3u);
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 6.0f);
    EXPECT_EQ(copy->getGravity(), ListView::Gravity::RIGHT);
    EXPECT_EQ(copy->getChildrenCount(), 3);
}

} // namespace

} // namespace PaloWidgetTests
