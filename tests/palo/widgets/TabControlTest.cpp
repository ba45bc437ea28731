// The tab control and its headers: where headers and panels stand for each of the four docks,
// what selecting and tapping do (and raise, in which order), the header sizes and zoom, refused
// insertions, the title's font kinds, and cloning.
#include "WidgetTouchGlFixture.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/TabControl.h"

#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;
using palo2d::ui::TabControl;
using palo2d::ui::TabHeader;

using Log = std::vector<std::string>;

// A point or size as text, so that tables compare and print them.
std::string PlaceText(const Vec2& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
// std::to_string writes six decimals, so both sides of a comparison round alike. The "x" here
// against the comma for points keeps a size from matching a point with the same numbers.
std::string PlaceText(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Everything the tests listen to goes into the one log, so an expected list checks the order
// between control, header and touch events as well as their presence. TakeLog hands over what has
// gathered since the last look, so each check covers just the steps before it.
class TabControlTest : public WidgetTouchGlTest {
protected:
    // Writes the header's touch phases and clicks to the log.
    void Listen(palo2d::ui::Widget* widget) {
        // The name is read when the event fires, not when the listener is added. That is why
        // Append may call Listen before it names the header.
        widget->addTouchEventListener([this, widget](palo2d::Ref*, palo2d::ui::Widget::TouchEventType type) {
            // Indexed by the enum's value, so the names must stand in the order of TouchEventType.
            static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            mLog.push_back(std::string(widget->getName().c_str()) + " " + kNames[static_cast<int>(type)]);
        });
        widget->addClickEventListener(
            [this, widget](palo2d::Ref*) { mLog.push_back(std::string(widget->getName().c_str()) + " click"); });
    }

    // A 200 x 200 control with its lower-left corner at the scene's origin, holding count tabs.
    TabControl* MakeControl(int count, TabControl::Dock dock = TabControl::Dock::TOP) {
        TabControl* control = TabControl::create();
        // With the anchor in the corner, the control's own coordinates equal the scene's, and a
        // tap can be given in the same numbers as a header's position.
        control->setAnchorPoint(Vec2(0, 0));
        control->setHeaderDockPlace(dock);
        control->setTabChangedEventListener([this](int index, TabControl::EventType type) {
            mLog.push_back("changed " + std::to_string(index) + " " + std::to_string(static_cast<int>(type)));
        });
        // The first insertion selects its tab and raises a change, which the listener above
        // already records. Clearing the log afterwards lets each test start from an empty one.
        for (int i = 0; i < count; ++i) Append(control);
        mLog.clear();
        return control;
    }
    TabHeader* Append(TabControl* control) {
        TabHeader* header = TabHeader::create();
        // Taken before the insertion, so the number in the name is the index the tab is about to
        // get. It stays the same if a later tab is inserted in front.
        const std::string name = "header" + std::to_string(control->getTabCount());
        Listen(header);
        header->setName(name.c_str());
        header->setStudioEventCallback([this, name](palo2d::Ref*, int code) {
            mLog.push_back(name + (code == 0 ? " SELECTED" : " UNSELECTED"));
        });
        // An index equal to the count is still accepted and appends; one more would be refused.
        control->insertTab(control->getTabCount(), header, Layout::create());
        return header;
    }
    // Whether tab i is shown as the selected one, and the others not.
    static void ExpectSelected(TabControl* control, int selected) {
        // Passing -1 means that no tab is selected: i == selected then fails for each i, so the
        // loop demands plain headers and hidden panels throughout.
        EXPECT_EQ(control->getSelectedTabIndex(), selected);
        for (int i = 0; i < control->getTabCount(); ++i) {
            TabHeader* header = control->getTabHeader(i);
            const bool on = i == selected;
            EXPECT_EQ(header->isSelected(), on) << i;
            // The higher order draws the selected header over its neighbours, which it overlaps
            // once it is enlarged.
            EXPECT_EQ(header->getLocalZOrder(), on ? -1 : -2) << i;
            EXPECT_FLOAT_EQ(header->getScale(), on ? 1.0f + control->getHeaderSelectedZoom() : 1.0f) << i;
            EXPECT_EQ(control->getTabContainer(i)->isVisible(), on) << i;
        }
    }
};

// Headers are centred half a header into their place: along the top, x is 50 * i + 25, and down a
// side, y is 200 - 20 * i - 10, giving 190, 170 and 150. The anchor lies on the edge that touches
// the panel, so the zoom of the selected header grows away from the panel instead of over it. The
// panel takes what the header strip leaves, such as 200 - 50 = 150 across for the side docks.
TEST_F(TabControlTest, HeadersAndPanelsStandAlongEachDock) {
    struct Case {
        TabControl::Dock dock;
        Vec2 anchor;
        Vec2 header0, header1, header2;
        Vec2 panelAt;
        Size panelSize;
    };
    // A 200 x 200 control with 50 x 20 headers.
    const Case cases[] = {
        {TabControl::Dock::TOP, {0.5f, 0}, {25, 180}, {75, 180}, {125, 180}, {0, 0}, {200, 180}},
        {TabControl::Dock::LEFT, {1, 0.5f}, {50, 190}, {50, 170}, {50, 150}, {50, 0}, {150, 200}},
        {TabControl::Dock::BOTTOM, {0.5f, 1}, {25, 20}, {75, 20}, {125, 20}, {0, 20}, {200, 180}},
        {TabControl::Dock::RIGHT, {0, 0.5f}, {150, 190}, {150, 170}, {150, 150}, {0, 0}, {150, 200}},
    };
    for (const Case& c : cases) {
        const int dock = static_cast<int>(c.dock);
        // Docked before the tabs are inserted, and docked after.
        for (bool dockFirst : {true, false}) {
            TabControl* control = MakeControl(dockFirst ? 3 : 0, dockFirst ? c.dock : TabControl::Dock::TOP);
            if (!dockFirst) {
                for (int i = 0; i < 3; ++i) Append(control);
                // Here the tabs already stand along the top, so changing the dock has to move
                // headers, anchors and panels that exist.
                control->setHeaderDockPlace(c.dock);
            }
            ASSERT_EQ(control->getTabCount(), 3);
            const Vec2 expected[] = {c.header0, c.header1, c.header2};
            for (int i = 0; i < 3; ++i) {
                TabHeader* header = control->getTabHeader(i);
                EXPECT_EQ(PlaceText(header->getPosition()), PlaceText(expected[i])) << dock << " " << dockFirst << " header " << i;
                EXPECT_EQ(PlaceText(header->getAnchorPoint()), PlaceText(c.anchor)) << dock << " header " << i;
                // The headers are not turned for the side docks: width and height stay 50 and 20
                // for all four.
                EXPECT_EQ(header->getContentSize().width, 50) << dock;
                EXPECT_EQ(header->getContentSize().height, 20) << dock;
                Layout* panel = control->getTabContainer(i);
                EXPECT_EQ(PlaceText(panel->getPosition()), PlaceText(c.panelAt)) << dock << " " << dockFirst << " panel " << i;
                EXPECT_EQ(panel->getContentSize().width, c.panelSize.width) << dock << " panel " << i;
                EXPECT_EQ(panel->getContentSize().height, c.panelSize.height) << dock << " panel " << i;
            }
        }
    }
}

TEST_F(TabControlTest, HeaderSizesMoveHeadersOnlyAlongTheirEdge) {
    TabControl* control = MakeControl(2, TabControl::Dock::LEFT);
    // For a side dock the width is the strip's depth. It moves and narrows the panel at once (200
    // - 80 = 120), while the headers' x waits for the next time they are placed.
    control->setHeaderWidth(80.7f);
    EXPECT_EQ(control->getHeaderWidth(), 80) << "kept whole";
    EXPECT_EQ(PlaceText(control->getTabHeader(1)->getPosition()), PlaceText(Vec2(50, 170))) << "the headers stay";
    EXPECT_EQ(PlaceText(control->getTabContainer(0)->getPosition()), PlaceText(Vec2(80, 0)));
    EXPECT_EQ(control->getTabContainer(0)->getContentSize().width, 120);
    control->setHeaderHeight(30);
    // The height runs along the edge here, so the headers are placed anew: y is 200 - 30 * 1.5 =
    // 155, and x now catches up with the width of 80 set before.
    EXPECT_EQ(PlaceText(control->getTabHeader(1)->getPosition()), PlaceText(Vec2(80, 155)));
    EXPECT_EQ(control->getTabHeader(1)->getContentSize().height, 20) << "sizes are given at insertion only";

    TabControl* top = MakeControl(2);
    top->setHeaderHeight(40);
    EXPECT_EQ(PlaceText(top->getTabHeader(1)->getPosition()), PlaceText(Vec2(75, 180))) << "the headers stay";
    EXPECT_EQ(top->getTabContainer(1)->getContentSize().height, 160);
    top->setHeaderWidth(60);
    // The same with the axes swapped: x is 60 * 1.5 = 90, and y is 200 - 40 = 160, taking up the
    // height that had moved just the panel.
    EXPECT_EQ(PlaceText(top->getTabHeader(1)->getPosition()), PlaceText(Vec2(90, 160)));
}

TEST_F(TabControlTest, TheFirstTabIsSelectedAndLaterOnesWait) {
    // Built by hand because MakeControl would clear the very event that the first insertion
    // raises.
    TabControl* control = TabControl::create();
    EXPECT_EQ(PlaceText(control->getContentSize()), PlaceText(Size(200, 200)));
    control->setTabChangedEventListener([this](int index, TabControl::EventType) {
        mLog.push_back("changed " + std::to_string(index));
    });
    Append(control);
    EXPECT_EQ(TakeLog(), (Log{"changed 0"}));
    Append(control);
    Append(control);
    EXPECT_TRUE(TakeLog().empty());
    ExpectSelected(control, 0);
    EXPECT_FLOAT_EQ(control->getTabHeader(0)->getScale(), 1.1f);

    control->setSelectTab(2);
    ExpectSelected(control, 2);
    control->setSelectTab(2);
    ExpectSelected(control, 2);
    EXPECT_EQ(TakeLog(), (Log{"changed 2", "changed 2"})) << "selecting the selected tab raises again";
    control->setHeaderSelectedZoom(0.25f);
    EXPECT_FLOAT_EQ(control->getTabHeader(2)->getScale(), 1.25f);

    // Unselecting a tab that is not the selected one leaves the selection alone but still raises a
    // change, carrying the index that stays selected. Unselecting the selected tab raises -1.
    control->dispatchSelectedTabChanged(1, TabHeader::EventType::UNSELECTED);
    ExpectSelected(control, 2);
    control->dispatchSelectedTabChanged(2, TabHeader::EventType::UNSELECTED);
    ExpectSelected(control, -1);
    EXPECT_EQ(TakeLog(), (Log{"changed 2", "changed -1"}));
    // An index outside the row clears the selection instead of being ignored. Tab 1 is selected
    // first in each round so that there is something to clear; 3 is the first index past the end.
    for (int outside : {3, -1}) {
        control->setSelectTab(1);
        control->setSelectTab(outside);
        ExpectSelected(control, -1);
    }
}

TEST_F(TabControlTest, InsertingOutsideTheRowChangesNothing) {
    TabControl* control = MakeControl(2);
    // With two tabs the valid places are 0 to 2, so 3 is the nearest refused index above. A
    // refused header stays without a parent and keeps index -1.
    for (int index : {-1, -5, 3}) {
        TabHeader* header = TabHeader::create();
        Layout* panel = Layout::create();
        control->insertTab(index, header, panel);
        EXPECT_EQ(control->getTabCount(), 2) << index;
        EXPECT_EQ(header->getParent(), nullptr) << index;
        EXPECT_EQ(header->getIndexInTabControl(), -1) << index;
    }
    // In front: the new tab takes index 0 and every header moves one place along.
    TabHeader* first = TabHeader::create();
    // Fetched before the insertion, since index 0 names the new header afterwards.
    TabHeader* second = control->getTabHeader(0);
    control->insertTab(0, first, Layout::create());
    EXPECT_EQ(first->getIndexInTabControl(), 0);
    EXPECT_EQ(second->getIndexInTabControl(), 1);
    EXPECT_EQ(PlaceText(first->getPosition()), PlaceText(Vec2(25, 180)));
    EXPECT_EQ(PlaceText(second->getPosition()), PlaceText(Vec2(75, 180)));
    // The selection stays with its tab, not with its number: the index goes from 0 to 1, and no
    // change is raised for that.
    ExpectSelected(control, 1);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TabControlTest, ATapOnAnUnselectedHeaderSelectsItsTab) {
    TabControl* control = MakeControl(3);
    // Header 1 stands on 50..100 x 180..200.
    Tap(control->getTabHeader(1), 70, 190);
    // The touch and click listeners run before the selection changes, and the control reports
    // before the header does. Header 0 loses its selection without an UNSELECTED entry of its own.
    EXPECT_EQ(TakeLog(), (Log{"header1 BEGAN", "header1 ENDED", "header1 click", "changed 1 0", "header1 SELECTED"}));
    ExpectSelected(control, 1);
    // The selected header (enlarged now) takes the tap but changes nothing.
    Tap(control->getTabHeader(1), 75, 190);
    // Unlike setSelectTab, which raises again for the selected tab, a tap on it adds no "changed"
    // entry.
    EXPECT_EQ(TakeLog(), (Log{"header1 BEGAN", "header1 ENDED", "header1 click"}));
    ExpectSelected(control, 1);
}

TEST_F(TabControlTest, IgnoringTheImageSizeGivesEveryHeaderTheSetSize) {
    TabControl* control = MakeControl(2);
    EXPECT_FALSE(control->getTabHeader(0)->isIgnoreContentAdaptWithSize());
    // The two flags run opposite ways: ignoring the texture size on the control switches off the
    // headers' own adapting to content, and the other way round.
    control->ignoreHeadersTextureSize(false);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(control->getTabHeader(i)->isIgnoreContentAdaptWithSize()) << i;
    control->ignoreHeadersTextureSize(true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(control->getTabHeader(i)->isIgnoreContentAdaptWithSize()) << i;
        EXPECT_EQ(PlaceText(control->getTabHeader(i)->getContentSize()), PlaceText(Size(50, 20))) << i;
    }
}

TEST_F(TabControlTest, TheTitleIsCentredAndItsFontKindFollowsTheName) {
    TabControl* control = MakeControl(1);
    TabHeader* header = control->getTabHeader(0);
    header->setTitleText("Tab");
    EXPECT_EQ(header->getTitleText(), "Tab");
    // Half of the 50 x 20 header.
    EXPECT_EQ(PlaceText(header->getTitleRenderer()->getPosition()), PlaceText(Vec2(25, 10)));
    header->setTitleFontSize(18);
    EXPECT_EQ(header->getFontType(), TabHeader::FontType::SYSTEM);
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getSystemFontSize(), 18);
    // A name that is no font file is taken as a system font's name, and the size set earlier must
    // survive the switch.
    header->setTitleFontName("NoSuchFont");
    EXPECT_EQ(header->getTitleRenderer()->getSystemFontName(), "NoSuchFont");
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getSystemFontSize(), 18);
}

TEST_F(TabControlTest, ClonesKeepHeaderOptionsButNoTabs) {
    TabControl* control = MakeControl(2, TabControl::Dock::RIGHT);
    control->setHeaderWidth(40);
    control->setHeaderSelectedZoom(0.3f);
    auto* copy = dynamic_cast<TabControl*>(control->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTabCount(), 0);
    EXPECT_EQ(copy->getHeaderDockPlace(), TabControl::Dock::RIGHT);
    EXPECT_EQ(copy->getHeaderWidth(), 40);
    EXPECT_FLOAT_EQ(copy->getHeaderSelectedZoom(), 0.3f);
    TabHeader* header = TabHeader::create();
    copy->insertTab(0, header, Layout::create());
    // The copied listener still writes to this test's log. The header was made without Append, so
    // no entries of its own appear.
    EXPECT_EQ(TakeLog(), (Log{"changed 0 0"})) << "the callback came along";

    header->setTitleFontSize(15);
    auto* headerCopy = dynamic_cast<TabHeader*>(header->clone());
    ASSERT_NE(headerCopy, nullptr);
    EXPECT_FLOAT_EQ(headerCopy->getTitleFontSize(), 15);
    // The original header is tab 0 of the copied control, but its clone belongs to no control and
    // so starts at -1.
    EXPECT_EQ(headerCopy->getIndexInTabControl(), -1);
}

} // namespace

} // namespace PaloWidgetTests
