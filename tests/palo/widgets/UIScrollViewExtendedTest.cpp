// The recycling list: a 450-high view with rows 100 high keeps ceil(4.5) + 2 = 7 row nodes
// whatever the number of rows, moves the nodes that leave the view to the rows that enter it and
// has the screen fill them; a docked row is pinned to the bottom or top edge while it is out of
// sight. Jumps and long moves refill every row that came into view.
#include "ScrollTestFixtures.h"
#include "palo/widgets/UIScrollViewExtended.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Node;
using palo2d::ui::MUIScrollViewDockingObserver;
using palo2d::ui::MUIScrollViewObserver;
using palo2d::ui::UIScrollViewExtended;

// A screen that makes plain row nodes and remembers what it was asked.
class RowScreen : public MUIScrollViewObserver, public MUIScrollViewDockingObserver {
public:
    Node* createItem(UIScrollViewExtended*, int index) override {
        // Records the index asked for, so a test can tell how many nodes were made and when; a
        // list set up as lazy never gets here.
        mCreated.push_back(index);
        Node* node = Node::create();
        node->setContentSize(Size(200.0f, 100.0f));
        return node;
    }
    void onItemsReloaded() override { ++mReloads; }
    void fillItem(UIScrollViewExtended*, int index, Node* node) override {
        mFilled.emplace_back(index, node);
        // A later fill of the same node overwrites its entry, so the map holds the row the node
        // was last filled for. Tests compare that with the node's position to catch a node that
        // was moved but not refilled.
        mRowOf[node] = index;
    }
    Node* createDockedNode(UIScrollViewExtended*) override {
        mDocked = Node::create();
        // The odd starting place is a probe: docking must replace y with an edge of the view,
        // while the 7 in x has to survive.
        mDocked->setPosition(Vec2(7.0f, 123.0f));
        return mDocked;
    }
    void dockStateChanged(UIScrollViewExtended*, Node* node, int state) override {
        EXPECT_EQ(node, mDocked);
        mDockStates.push_back(state);
    }

    // Drains the log: returns the rows filled since the last call, in fill order, and forgets
    // them. Tests also call it just to drop the fills of a reload before the step they measure.
    // mRowOf is not cleared.
    std::vector<int> FilledRows() {
        std::vector<int> rows;
        for (const auto& fill : mFilled) rows.push_back(fill.first);
        mFilled.clear();
        return rows;
    }

    std::vector<int> mCreated;
    std::vector<std::pair<int, Node*>> mFilled;
    std::map<Node*, int> mRowOf;
    int mReloads = 0;
    Node* mDocked = nullptr;
    // Only what the view reported, in order; the switch to hidden leaves no entry here.
    std::vector<int> mDockStates;
};

// Holds one RowScreen that serves as both observers. Googletest builds a new fixture for each
// test, so the logs start empty.
class ExtendedViewTest : public ScrollTest {
protected:
    // The order matters: setItemSize is the call that makes the row nodes, so the observer, the
    // direction and the spare count have to be in place before it. Its false argument asks for
    // recycled nodes instead of one node per row supplied by the screen.
    UIScrollViewExtended* MakeList(bool docking = true, int spare = 2) {
        UIScrollViewExtended* view = Show(UIScrollViewExtended::create(), Size(200.0f, 450.0f));
        view->setItemObserver(&mScreen);
        if (docking) view->setDockingObserver(&mScreen);
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setSpareItemCount(spare);
        view->setItemSize(Size(200.0f, 100.0f), false);
        return view;
    }
    // Puts row `row` (with half a row more) at the view's top edge: the content is scrolled up by
    // that many rows of the 20-row list.
    static void ShowRowAtTop(UIScrollViewExtended* view, float row) {
        // Turns rows into a percentage of the scrollable distance. With 20 rows that distance is
        // 2000 - 450 = 1550, so row 1.5 gives 150 / 1550, about 9.7 percent, and row 15.5 is the
        // very end. The content must be higher than the view, or the divisor is zero.
        view->jumpToPercentVertical(100.0f * row * 100.0f / (view->getInnerContainerSize().height - 450.0f));
    }
    // The row each node shows, read from where it stands, in ring order.
    static std::vector<int> RowsByPlace(const UIScrollViewExtended* view, int count) {
        std::vector<int> rows;
        for (Node* node : view->getItemNodes()) {
            // Positions count up from the content's bottom, so rows run the other way: with 20
            // rows, y 1900 gives 19 - 19 = row 0. Rounding absorbs float error. This holds only
            // when the rows fill the content exactly, not for a list shorter than the view.
            if (node->isVisible()) rows.push_back(count - 1 - static_cast<int>(std::lround(node->getPositionY() / 100.0f)));
        }
        return rows;
    }

    RowScreen mScreen;
};

TEST_F(ExtendedViewTest, AFourAndAHalfRowViewMakesSevenNodesAndFillsThemFromTheTop) {
    UIScrollViewExtended* view = MakeList();
    // Nodes exist before any row count is known; the indices here just number the nodes.
    EXPECT_EQ(mScreen.mCreated, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    view->reloadItems(20);
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(200.0f, 2000.0f)));
    EXPECT_FLOAT_EQ(InnerY(view), 450.0f - 2000.0f) << "at the start of the list";
    ASSERT_EQ(view->getItemNodes().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        Node* node = view->getItemNodes()[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(node->getPositionY(), 1900.0f - 100.0f * static_cast<float>(i)) << "row " << i;
        EXPECT_TRUE(node->isVisible());
        EXPECT_EQ(mScreen.mRowOf[node], i);
    }
    EXPECT_EQ(mScreen.FilledRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mScreen.mReloads, 1);
    EXPECT_EQ(view->getChildrenCount(), 7) << "the docked node is not among the list's children";
    // Its parent is the view itself, not the scrolled content, so it can stay at an edge while the
    // rows move.
    EXPECT_EQ(mScreen.mDocked->getParent(), view);
}

TEST_F(ExtendedViewTest, FewerRowsThanFillTheViewStackFromItsTop) {
    UIScrollViewExtended* view = MakeList();
    view->reloadItems(3);
    // Three rows need only 300 points, but the content never gets lower than the view. The first
    // row therefore stands at 450 - 100 = 350, and the four nodes left over are hidden and not
    // filled.
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(200.0f, 450.0f)));
    const float places[] = {350.0f, 250.0f, 150.0f};
    for (size_t i = 0; i < 7; ++i) {
        Node* node = view->getItemNodes()[i];
        EXPECT_EQ(node->isVisible(), i < 3) << "node " << i;
        if (i < 3) EXPECT_FLOAT_EQ(node->getPositionY(), places[i]) << "node " << i;
    }
    EXPECT_EQ(mScreen.FilledRows(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ExtendedViewTest, ThreeSpareNodesMakeOneMoreNodeAndOneMoreFilledRow) {
    UIScrollViewExtended* view = MakeList(false, 3);
    EXPECT_EQ(mScreen.mCreated.size(), 8u);
    view->reloadItems(20);
    // A reload fills every node, including those for rows still below the view.
    EXPECT_EQ(mScreen.FilledRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ExtendedViewTest, ADragOfOneRowMovesTheNodeThatLeftToTheRowThatEntered) {
    UIScrollViewExtended* view = MakeList(false);
    view->reloadItems(20);
    Node* rowZero = view->getItemNodes().front();
    mScreen.FilledRows();
    Press(100.0f, 100.0f);
    AdvanceMs(600);
    // The pointer goes up 100 points, one row, so row 0 leaves at the top. Its node goes to the
    // back of the ring and takes row 7, at 1900 - 700 = 1200.
    Move(100.0f, 200.0f);
    EXPECT_EQ(view->getFirstVisibleIndex(), 1);
    EXPECT_EQ(view->getItemNodes().back(), rowZero);
    EXPECT_FLOAT_EQ(rowZero->getPositionY(), 1200.0f);
    // Compares the raw log instead of FilledRows, because the node that was reused matters as much
    // as the row, and a second fill would show up too.
    EXPECT_EQ(mScreen.mFilled, (std::vector<std::pair<int, Node*>>{{7, rowZero}}));
    mScreen.FilledRows();
    AdvanceMs(600);
    Move(100.0f, 100.0f);
    EXPECT_EQ(view->getItemNodes().front(), rowZero);
    EXPECT_FLOAT_EQ(rowZero->getPositionY(), 1900.0f);
    EXPECT_EQ(mScreen.mFilled, (std::vector<std::pair<int, Node*>>{{0, rowZero}}));
    AdvanceMs(600);
    Release(100.0f, 100.0f);
}

// Each step puts half a row more than a whole number of rows above the view's top edge.
TEST_F(ExtendedViewTest, NearTheEndTheNodesKeepShowingTheLastRows) {
    UIScrollViewExtended* view = MakeList(false);
    view->reloadItems(20);
    mScreen.FilledRows();
    struct Step {
        float rowAtTop;
        int firstVisible;
        std::vector<int> filled;
    };
    // The steps build on each other, each list holding only the fills since the step before. Seven
    // nodes over 20 rows cap the first index at 20 - 7 = 13: at 13.5 the nodes cover 13 to 19, so
    // 14.5 and 15.5 move and fill nothing. Going back to 12.5 brings in row 12 at the front.
    const Step steps[] = {
        {1.5f, 1, {7}},    {2.5f, 2, {8}},    {3.5f, 3, {9}},     {4.5f, 4, {10}},    {5.5f, 5, {11}},
        {6.5f, 6, {12}},   {7.5f, 7, {13}},   {8.5f, 8, {14}},    {9.5f, 9, {15}},    {10.5f, 10, {16}},
        {11.5f, 11, {17}}, {12.5f, 12, {18}}, {13.5f, 13, {19}},  {14.5f, 13, {}},    {15.5f, 13, {}},
        {13.5f, 13, {}},   {12.5f, 12, {12}},
    };
    for (const Step& step : steps) {
        ShowRowAtTop(view, step.rowAtTop);
        EXPECT_EQ(view->getFirstVisibleIndex(), step.firstVisible) << "row " << step.rowAtTop << " at the top";
        EXPECT_EQ(mScreen.FilledRows(), step.filled) << "row " << step.rowAtTop << " at the top";
    }
    EXPECT_EQ(RowsByPlace(view, 20), (std::vector<int>{12, 13, 14, 15, 16, 17, 18}));
}

TEST_F(ExtendedViewTest, AJumpAcrossTheListReachesItsEndWithTheLastRowsFilled) {
    UIScrollViewExtended* view = MakeList(false);
    view->reloadItems(20);
    mScreen.FilledRows();
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(InnerY(view), 0.0f) << "the whole way, not one row";
    EXPECT_EQ(RowsByPlace(view, 20), (std::vector<int>{13, 14, 15, 16, 17, 18, 19}));
    std::vector<int> filled = mScreen.FilledRows();
    // The order of the fills after a jump is not part of the contract, only that each row comes
    // once. Rows 0 to 6 and 13 to 19 do not overlap, so all seven nodes are reused.
    std::sort(filled.begin(), filled.end());
    EXPECT_EQ(filled, (std::vector<int>{13, 14, 15, 16, 17, 18, 19})) << "each node filled once";
    for (Node* node : view->getItemNodes()) {
        EXPECT_EQ(mScreen.mRowOf[node], 19 - static_cast<int>(std::lround(node->getPositionY() / 100.0f)));
    }

    view->jumpToTop();
    EXPECT_EQ(RowsByPlace(view, 20), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (Node* node : view->getItemNodes()) {
        EXPECT_EQ(mScreen.mRowOf[node], 19 - static_cast<int>(std::lround(node->getPositionY() / 100.0f)));
    }
}

TEST_F(ExtendedViewTest, AThrowArrivesWithTheRowsItPassedRefilled) {
    UIScrollViewExtended* view = MakeList(false);
    view->reloadItems(200);
    mScreen.FilledRows();
    // Half of the 19550 scrollable points is 9775, covered in half a second. At 1/60 s a step that
    // averages over three rows a step, so the view has to cope with several rows passing at once.
    view->scrollToPercentVertical(50.0f, 0.5f, true);
    RunAutoScroll(view, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(InnerY(view), -(20000.0f - 450.0f) / 2.0f) << "an automatic scroll reaches its target";
    const int first = view->getFirstVisibleIndex();
    // 9775 / 100 is 97.75, cut to row 97, which leaves the nodes on rows 97 to 103.
    EXPECT_EQ(first, static_cast<int>((20000.0f - 450.0f) / 2.0f / 100.0f));
    std::vector<int> wanted;
    for (int row = first; row < first + 7; ++row) wanted.push_back(row);
    EXPECT_EQ(RowsByPlace(view, 200), wanted);
    for (Node* node : view->getItemNodes()) {
        EXPECT_EQ(mScreen.mRowOf[node], 199 - static_cast<int>(std::lround(node->getPositionY() / 100.0f)));
    }
}

TEST_F(ExtendedViewTest, AHorizontalListLaysItsColumnsFromTheLeft) {
    UIScrollViewExtended* view = Show(UIScrollViewExtended::create(), Size(450.0f, 100.0f));
    view->setItemObserver(&mScreen);
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setItemSize(Size(100.0f, 100.0f), false);
    // No spare count is set here, and the default gives the same seven nodes.
    ASSERT_EQ(mScreen.mCreated.size(), 7u);
    view->reloadItems(20);
    EXPECT_TRUE(view->getInnerContainerSize().equals(Size(2000.0f, 100.0f)));
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(view->getItemNodes()[i]->getPositionX(), 100.0f * static_cast<float>(i)) << "column " << i;
    }
    mScreen.FilledRows();
    view->jumpToRight();
    EXPECT_FLOAT_EQ(InnerX(view), 450.0f - 2000.0f);
    // The left edge is at 1550, inside column 15, but the index stops at 13 so that the seven
    // nodes end on column 19.
    EXPECT_EQ(view->getFirstVisibleIndex(), 13);
    for (size_t i = 0; i < 7; ++i) {
        Node* node = view->getItemNodes()[i];
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f * static_cast<float>(13 + i)) << "node " << i;
        EXPECT_EQ(mScreen.mRowOf[node], static_cast<int>(13 + i)) << "node " << i;
    }
}

// The screen supplies one node per row; the view only places them once and fills the rows that
// come into view, without moving a node.
TEST_F(ExtendedViewTest, ALazyListFillsTheRowsThatEnterWithoutMovingTheirNodes) {
    UIScrollViewExtended* view = Show(UIScrollViewExtended::create(), Size(200.0f, 450.0f));
    view->setItemObserver(&mScreen);
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setItemSize(Size(200.0f, 100.0f), true);
    EXPECT_TRUE(mScreen.mCreated.empty());
    std::vector<Node*> rows;
    for (int i = 0; i < 20; ++i) {
        // The screen adds the nodes in row order before the reload, which places the child at
        // index i as row i.
        rows.push_back(Node::create());
        view->addChild(rows.back());
    }
    view->reloadItems(20);
    EXPECT_EQ(mScreen.FilledRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ShowRowAtTop(view, 1.5f);
    // After the reload the view tracks a window of seven rows from the first visible one. First
    // row 1 gives 1 to 7, so row 7 is filled again although the reload had filled it; first row 5
    // gives 5 to 11, so 8 to 11 are new.
    EXPECT_EQ(mScreen.mFilled, (std::vector<std::pair<int, Node*>>{{7, rows[7]}}));
    mScreen.FilledRows();
    ShowRowAtTop(view, 5.5f);
    EXPECT_EQ(mScreen.FilledRows(), (std::vector<int>{8, 9, 10, 11}));
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(rows[static_cast<size_t>(i)]->getPositionY(), 1900.0f - 100.0f * i);
}

// Row 10 spans 1000 to 1100 points from the top of the content; the view shows 450 of them.
TEST_F(ExtendedViewTest, ADockedRowIsPinnedBelowThenHiddenThenPinnedAbove) {
    UIScrollViewExtended* view = MakeList();
    view->setDockedItemIndex(10);
    view->reloadItems(20);
    Node* docked = view->getDockedNode();
    ASSERT_EQ(docked, mScreen.mDocked);
    // At the start the view covers 0 to 450 and row 10 begins at 1000, so the reload alone pins it
    // to the bottom and reports that once.
    EXPECT_EQ(mScreen.mDockStates, std::vector<int>{UIScrollViewExtended::kDockedBottom});
    EXPECT_TRUE(docked->isVisible());
    EXPECT_FLOAT_EQ(docked->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(docked->getPositionX(), 7.0f) << "x is never touched";
    struct Step {
        float rowAtTop;
        bool shown;
        float y;
        std::vector<int> told;
    };
    // The observer is told only when the row becomes pinned to a different edge. At 10.5 the view
    // covers 1050 to 1500, so row 10 is already cut by the top edge and is pinned at 450 - 100 =
    // 350. At 12 the state is unchanged and nothing is reported.
    const Step steps[] = {
        {3.0f, true, 0.0f, {}},    // row 10's bottom edge at 800: still below the view
        {8.0f, false, 0.0f, {}},   // wholly in view: hidden, nobody told
        {10.5f, true, 350.0f, {UIScrollViewExtended::kDockedTop}},
        {12.0f, true, 350.0f, {}},
        {1.0f, true, 0.0f, {UIScrollViewExtended::kDockedBottom}},
    };
    for (const Step& step : steps) {
        mScreen.mDockStates.clear();
        ShowRowAtTop(view, step.rowAtTop);
        EXPECT_EQ(docked->isVisible(), step.shown) << "row " << step.rowAtTop << " at the top";
        // The height of a hidden docked node is not checked; the 0 in that step is only a filler.
        if (step.shown) EXPECT_FLOAT_EQ(docked->getPositionY(), step.y) << "row " << step.rowAtTop << " at the top";
        EXPECT_EQ(mScreen.mDockStates, step.told) << "row " << step.rowAtTop << " at the top";
    }
}

TEST_F(ExtendedViewTest, ADockedRowInTheFirstScreenStaysHiddenAndUntold) {
    UIScrollViewExtended* view = MakeList();
    // Row 2 spans 200 to 300, wholly inside the first 450 points, so the docked node goes straight
    // to hidden without a callback.
    view->setDockedItemIndex(2);
    view->reloadItems(20);
    EXPECT_FALSE(view->getDockedNode()->isVisible());
    EXPECT_TRUE(mScreen.mDockStates.empty());
    EXPECT_EQ(view->getDockState(), UIScrollViewExtended::kDockHidden);
}

} // namespace

} // namespace PaloWidgetTests
