// The layout managers place the widget children of a layout on its pass: down a column, along a
// row, or each against the layout or a named sibling, whatever the child order; a cycle of names
// ends and is logged.
#include "WidgetTestFixtures.h"

#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutParameter.h"

#include <string>

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;
using palo2d::ui::LayoutParameter;
using palo2d::ui::LinearLayoutParameter;
using palo2d::ui::Margin;
using palo2d::ui::RelativeLayoutParameter;
using palo2d::ui::Widget;
using Align = RelativeLayoutParameter::RelativeAlign;
using Gravity = LinearLayoutParameter::LinearGravity;

// Puts a layout into the test scene, adds plain widgets as children and casts their layout
// parameters to the kind a test wants to set. The order matters: the layout's type comes first,
// since it decides the kind of parameter a child gets on joining, and the tests run the pass after
// the margins, gravities and names are set. The expected positions are those of a widget's anchor
// point, with y growing upwards.
class LayoutManagerTest : public PaloWidgetTests::WidgetTest {
protected:
    // The default 300 x 200 is the base of most expected numbers: the top edge at 200, the right
    // edge at 300, the centre at (150, 100). A layout made in a loop stays in the scene beside the
    // ones before it.
    Layout* MakeLayout(Layout::Type type, Size size = Size(300, 200)) {
        Layout* layout = Layout::create();
        layout->setContentSize(size);
        layout->setLayoutType(type);
        mScene->addChild(layout);
        return layout;
    }
    static Widget* Child(Layout* layout, Size size, Vec2 anchor) {
        Widget* widget = Widget::create();
        // Adapting to the content is turned off before the size is set, so that the widget keeps
        // the size the test gives it and the expected numbers can be worked out from it.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(size);
        widget->setAnchorPoint(anchor);
        layout->addChild(widget);
        return widget;
    }
    // The cast is unchecked, so the widget must hold a linear parameter, as a child of a
    // HORIZONTAL or VERTICAL layout gets when it joins.
    static LinearLayoutParameter* Linear(Widget* widget) {
        return static_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    }
    // Unchecked as well: the widget must hold a relative parameter, as a child of a RELATIVE
    // layout does.
    static RelativeLayoutParameter* Relative(Widget* widget) {
        return static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    }
};

TEST_F(LayoutManagerTest, ARowPlacesChildrenOneAfterTheOtherWithTheirMargins) {
    Layout* row = MakeLayout(Layout::Type::HORIZONTAL);
    Widget* first = Child(row, Size(10, 10), Vec2(0.5f, 0.5f));
    Widget* loose = Widget::create();
    loose->setPosition(Vec2(-5, -5));
    Widget* second = Child(row, Size(20, 30), Vec2(0.25f, 0));
    Widget* third = Child(row, Size(10, 40), Vec2(0, 0.5f));
    Widget* fourth = Child(row, Size(10, 40), Vec2(0, 0.5f));
    // Margin takes left, top, right, bottom. Neighbouring margins add up instead of overlapping:
    // first covers x 5 to 15, its right 5 and second's left 5 put second's left edge at 25, and a
    // quarter of its width of 20 puts its anchor at 30.
    for (Widget* w : {first, second, third, fourth}) Linear(w)->setMargin(Margin(5, 0, 5, 0));
    Linear(second)->setGravity(Gravity::BOTTOM);
    Linear(third)->setGravity(Gravity::CENTER_VERTICAL);
    // A gravity of the other axis falls back to the top.
    Linear(fourth)->setGravity(Gravity::LEFT);
    // This replaces the whole margin from the loop, so fourth has no left margin: third ends at 65
    // and its right margin of 5 puts fourth at 70.
    Linear(fourth)->setMargin(Margin(0, 7, 0, 0));
    // A widget whose parameter is not a linear one keeps its place and takes no room.
    row->addChild(loose);
    // Set after the child has joined, because joining is when the row hands out linear parameters.
    loose->setLayoutParameter(RelativeLayoutParameter::create());
    row->forceDoLayout();
    EXPECT_FLOAT_EQ(first->getPosition().x, 5 + 0.5f * 10);
    EXPECT_FLOAT_EQ(first->getPosition().y, 200 - 0.5f * 10);
    EXPECT_FLOAT_EQ(second->getPosition().x, 10 + 5 + 5 + 5 + 0.25f * 20);
    EXPECT_FLOAT_EQ(second->getPosition().y, 0);
    EXPECT_FLOAT_EQ(third->getPosition().x, 45 + 5 + 5);
    // CENTER_VERTICAL centres the widget's box: 40 high around the middle at 100 it spans 80 to
    // 120, and the anchor at half its height lies at 100.
    EXPECT_FLOAT_EQ(third->getPosition().y, 100 - 40 * 0);
    EXPECT_FLOAT_EQ(fourth->getPosition().x, 65 + 5);
    // The top edge of fourth is 7 below 200 and its anchor half of 40 further down, so y is 173.
    EXPECT_FLOAT_EQ(fourth->getPosition().y, 200 - 20 - 7);
    EXPECT_EQ(loose->getPosition().x, -5);
    EXPECT_EQ(fourth->getContentSize().width, 10) << "managers never resize";
}

TEST_F(LayoutManagerTest, AColumnPlacesChildrenDownFromTheTop) {
    Layout* column = MakeLayout(Layout::Type::VERTICAL);
    Widget* first = Child(column, Size(40, 20), Vec2(0.5f, 0.5f));
    Widget* second = Child(column, Size(60, 10), Vec2(0, 1));
    Widget* third = Child(column, Size(20, 10), Vec2(1, 0));
    Widget* fourth = Child(column, Size(20, 10), Vec2(0, 0));
    Linear(first)->setMargin(Margin(3, 4, 0, 6));
    // RIGHT puts second's right edge at 300, so its left edge, where its anchor is, lies at 240.
    Linear(second)->setGravity(Gravity::RIGHT);
    Linear(third)->setGravity(Gravity::CENTER_HORIZONTAL);
    Linear(third)->setMargin(Margin(0, 2, 0, 0));
    Linear(fourth)->setGravity(Gravity::BOTTOM);
    column->forceDoLayout();
    // The first child's top edge sits its top margin below the layout's top.
    EXPECT_FLOAT_EQ(first->getTopBoundary(), 200 - 4);
    EXPECT_FLOAT_EQ(first->getPosition().x, 20 + 3);
    EXPECT_FLOAT_EQ(second->getTopBoundary(), 200 - 4 - 20 - 6);
    EXPECT_FLOAT_EQ(second->getPosition().x, 300 - 60);
    // Centred, third spans x 140 to 160; with its anchor on the right edge the position is 160,
    // not 150.
    EXPECT_FLOAT_EQ(third->getPosition().x, 150 - 20 * (0.5f - 1));
    // The top of second is at 170 and it is 10 high; third's top margin takes 2 more, which gives
    // 158.
    EXPECT_FLOAT_EQ(third->getTopBoundary(), 170 - 10 - 2);
    EXPECT_FLOAT_EQ(fourth->getPosition().x, 0) << "a gravity of the other axis falls back to the left";
    EXPECT_FLOAT_EQ(fourth->getTopBoundary(), 158 - 10);
}

TEST_F(LayoutManagerTest, EveryRelativeAlignmentPlacesAgainstTheLayoutOrTheSibling) {
    // The layout is 300 x 200; the sibling R (60 x 40, anchor 0.5) has left 100, bottom 50, so
    // right 160, top 90. The placed child is 20 x 10 with anchor (0.25, 0.5); margins l 1, t 2,
    // r 3, b 4.
    const float l = 1, t = 2, r = 3, b = 4;
    // x and y are the expected anchor point, which lies 5 right of the placed child's left edge
    // (0.25 of 20) and 5 above its bottom edge (0.5 of 10).
    struct Case {
        Align align;
        float x, y;
    };
    // The base numbers follow from the edges. At the layout's right edge: 300 - 20 + 5 = 285; in
    // its middle: 150 - 10 + 5 = 145. Above R: 90 + 5 = 95; right-aligned with R: 160 - 20 + 5 =
    // 145; centred on R: 130 - 10 + 5 = 125. A margin counts on the side where the child is held
    // to an edge, and along a centred axis none is added.
    const Case cases[] = {
        {Align::NONE, 5 + l, 195 - t},
        {Align::PARENT_TOP_LEFT, 5 + l, 195 - t},
        {Align::PARENT_TOP_CENTER_HORIZONTAL, 145, 195 - t},
        {Align::PARENT_TOP_RIGHT, 285 - r, 195 - t},
        {Align::PARENT_LEFT_CENTER_VERTICAL, 5 + l, 100},
        {Align::CENTER_IN_PARENT, 145, 100},
        {Align::PARENT_RIGHT_CENTER_VERTICAL, 285 - r, 100},
        {Align::PARENT_LEFT_BOTTOM, 5 + l, 5 + b},
        {Align::PARENT_BOTTOM_CENTER_HORIZONTAL, 145, 5 + b},
        {Align::PARENT_RIGHT_BOTTOM, 285 - r, 5 + b},
        {Align::LOCATION_ABOVE_LEFTALIGN, 105 + l, 95 + b},
        {Align::LOCATION_ABOVE_CENTER, 125, 95 + b},
        {Align::LOCATION_ABOVE_RIGHTALIGN, 145 - r, 95 + b},
        {Align::LOCATION_LEFT_OF_TOPALIGN, 85 - r, 85 - t},
        {Align::LOCATION_LEFT_OF_CENTER, 85 - r, 70},
        {Align::LOCATION_LEFT_OF_BOTTOMALIGN, 85 - r, 55 + b},
        {Align::LOCATION_RIGHT_OF_TOPALIGN, 165 + l, 85 - t},
        {Align::LOCATION_RIGHT_OF_CENTER, 165 + l, 70},
        {Align::LOCATION_RIGHT_OF_BOTTOMALIGN, 165 + l, 55 + b},
        {Align::LOCATION_BELOW_LEFTALIGN, 105 + l, 45 - t},
        {Align::LOCATION_BELOW_CENTER, 125, 45 - t},
        {Align::LOCATION_BELOW_RIGHTALIGN, 145 - r, 45 - t},
        // Beyond the table: the corner, no margin.
        {static_cast<Align>(22), 0, 0},
        {static_cast<Align>(40), 0, 0},
    };
    for (const Case& c : cases) {
        Layout* layout = MakeLayout(Layout::Type::RELATIVE);
        // The placed child comes first: it waits for its sibling.
        Widget* placed = Child(layout, Size(20, 10), Vec2(0.25f, 0.5f));
        Widget* sibling = Child(layout, Size(60, 40), Vec2(0.5f, 0.5f));
        // Siblings are found by the name in their relative parameter, so this name and the one the
        // placed child refers to must match.
        Relative(sibling)->setRelativeName("R");
        Relative(sibling)->setAlign(Align::PARENT_LEFT_BOTTOM);
        Relative(sibling)->setMargin(Margin(100, 0, 0, 50));
        Relative(placed)->setAlign(c.align);
        Relative(placed)->setRelativeToWidgetName("R");
        Relative(placed)->setMargin(Margin(l, t, r, b));
        // A start away from the origin, so that the last two cases, which expect (0, 0), show that
        // the pass did write a position.
        placed->setPosition(Vec2(-1, -1));
        layout->forceDoLayout();
        // The expected numbers rest on R's edges, so the test stops here if R itself is misplaced.
        ASSERT_FLOAT_EQ(sibling->getLeftBoundary(), 100);
        ASSERT_FLOAT_EQ(sibling->getBottomBoundary(), 50);
        EXPECT_FLOAT_EQ(placed->getPosition().x, c.x) << "align " << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(placed->getPosition().y, c.y) << "align " << static_cast<int>(c.align);
    }
}

TEST_F(LayoutManagerTest, ASiblingNamedButMissingPlacesAtTheCornerWithTheMargins) {
    Layout* layout = MakeLayout(Layout::Type::RELATIVE);
    Widget* placed = Child(layout, Size(20, 10), Vec2(0, 0));
    Relative(placed)->setAlign(Align::LOCATION_BELOW_LEFTALIGN);
    Relative(placed)->setRelativeToWidgetName("nobody");
    // With no sibling to measure from, the base is (0, 0): the left margin moves the child to x 6,
    // and the top margin pushes it down to y -7, below the layout's bottom edge. Unlike a cycle, a
    // missing name does move the widget.
    Relative(placed)->setMargin(Margin(6, 7, 0, 0));
    placed->setPosition(Vec2(50, 50));
    layout->forceDoLayout();
    EXPECT_EQ(placed->getPosition().x, 6);
    EXPECT_EQ(placed->getPosition().y, -7);
}

TEST_F(LayoutManagerTest, AChainInReverseChildOrderIsPlacedAndACycleEndsInTheLog) {
    Layout* layout = MakeLayout(Layout::Type::RELATIVE);
    // c below b below a, added last to first; x and y name each other.
    Widget* c = Child(layout, Size(10, 10), Vec2(0, 0));
    Widget* b = Child(layout, Size(10, 10), Vec2(0, 0));
    Widget* a = Child(layout, Size(10, 10), Vec2(0, 0));
    Widget* x = Child(layout, Size(10, 10), Vec2(0, 0));
    Widget* y = Child(layout, Size(10, 10), Vec2(0, 0));
    Relative(a)->setRelativeName("a");
    Relative(a)->setAlign(Align::PARENT_TOP_LEFT);
    Relative(b)->setRelativeName("b");
    Relative(b)->setRelativeToWidgetName("a");
    Relative(b)->setAlign(Align::LOCATION_BELOW_LEFTALIGN);
    Relative(c)->setRelativeToWidgetName("b");
    Relative(c)->setAlign(Align::LOCATION_BELOW_LEFTALIGN);
    Relative(x)->setRelativeName("x");
    Relative(x)->setRelativeToWidgetName("y");
    Relative(x)->setAlign(Align::LOCATION_RIGHT_OF_CENTER);
    Relative(y)->setRelativeName("y");
    Relative(y)->setRelativeToWidgetName("x");
    Relative(y)->setAlign(Align::LOCATION_ABOVE_CENTER);
    // Starting places off the corner, so that a pair left untouched by the pass can be told from
    // one placed at (0, 0).
    x->setPosition(Vec2(11, 12));
    y->setPosition(Vec2(13, 14));
    // Googletest allows one capture of stderr at a time; fetching the text ends it, so the second
    // pass below can start its own.
    testing::internal::CaptureStderr();
    layout->forceDoLayout();
    const std::string log = testing::internal::GetCapturedStderr();
    // One pass must do for the whole chain, though c waits for b and b for a. The three are 10
    // high, so their bottom edges lie at 190, 180 and 170.
    EXPECT_EQ(a->getPosition().y, 190);
    EXPECT_EQ(b->getPosition().y, 180);
    EXPECT_EQ(c->getPosition().y, 170);
    EXPECT_EQ(x->getPosition().x, 11) << "a cycle keeps its places";
    EXPECT_EQ(y->getPosition().y, 14);
    // Both members of the cycle are reported, with the widget's own name first and then the
    // sibling it waits for.
    EXPECT_NE(log.find("\"x\" stays where it was: \"y\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"y\" stays where it was: \"x\""), std::string::npos) << log;
    // A layout without a cycle logs nothing.
    Relative(x)->setRelativeToWidgetName("a");
    testing::internal::CaptureStderr();
    layout->forceDoLayout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Right of a, which spans x 0 to 10, gives 10. The widget y still refers to x, but that is now
    // a chain ending at a.
    EXPECT_EQ(x->getPosition().x, 10);
}

TEST_F(LayoutManagerTest, TheLayoutSuppliesParametersAndLaysOutOnlyWhenAsked) {
    Layout* layout = MakeLayout(Layout::Type::VERTICAL);
    Widget* widget = Child(layout, Size(10, 10), Vec2(0, 0));
    ASSERT_NE(widget->getLayoutParameter(), nullptr);
    EXPECT_EQ(widget->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::LINEAR);
    // Changing the type gives the children the kind of parameter that the new type reads, so the
    // fixture's unchecked casts have to fit the current type.
    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_EQ(widget->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::RELATIVE);
    layout->setLayoutType(Layout::Type::VERTICAL);
    // The visit carries out the pass that is due, here without a renderer, and clears the request.
    // The child is 10 high and hangs from the top: 200 - 10 = 190.
    layout->visit(nullptr, palo2d::Mat4(), 0);
    EXPECT_EQ(widget->getPosition().y, 190);
    EXPECT_FALSE(layout->isLayoutRequested());
    // No pass until something asks for one.
    widget->setPosition(Vec2(0, 0));
    layout->visit(nullptr, palo2d::Mat4(), 0);
    EXPECT_EQ(widget->getPosition().y, 0);
    // A new size asks for a pass by itself, and the child follows the new top: 100 - 10 = 90.
    layout->setContentSize(Size(300, 100));
    layout->visit(nullptr, palo2d::Mat4(), 0);
    EXPECT_EQ(widget->getPosition().y, 90);
    EXPECT_EQ(layout->getDescription(), "Layout");
}

TEST_F(LayoutManagerTest, AClonedLayoutKeepsItsTypeClippingFocusAndChildren) {
    Layout* layout = MakeLayout(Layout::Type::RELATIVE);
    layout->setClippingEnabled(true);
    layout->setClippingType(Layout::ClippingType::STENCIL);
    layout->setLoopFocus(true);
    layout->setPassFocusToChild(false);
    Widget* child = Child(layout, Size(10, 10), Vec2(0, 0));
    Relative(child)->setAlign(Align::PARENT_RIGHT_BOTTOM);
    // The cast yields null if the clone is not a Layout, and the assertion then stops the test
    // before the copy is used.
    auto* copy = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::RELATIVE);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::STENCIL);
    EXPECT_TRUE(copy->isLoopFocus());
    EXPECT_FALSE(copy->isPassFocusToChild());
    EXPECT_EQ(copy->getContentSize().width, 300);
    // Asserted rather than expected, because front() needs a child to be there.
    ASSERT_EQ(copy->getChildrenCount(), 1);
    auto* copiedChild = static_cast<Widget*>(copy->getChildren().front());
    EXPECT_EQ(Relative(copiedChild)->getAlign(), Align::PARENT_RIGHT_BOTTOM);
    // The copy is laid out without being added to the scene: 300 - 10 = 290 shows that the copied
    // size and the copied alignment both reach the pass.
    copy->forceDoLayout();
    EXPECT_EQ(copiedChild->getPosition().x, 290);
}

TEST_F(LayoutManagerTest, ParametersCloneTheirOwnSettings) {
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(Align::LOCATION_LEFT_OF_CENTER);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("you");
    relative->setMargin(Margin(1, 2, 3, 4));
    auto* relativeCopy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(relativeCopy, nullptr);
    EXPECT_EQ(relativeCopy->getAlign(), Align::LOCATION_LEFT_OF_CENTER);
    EXPECT_EQ(relativeCopy->getRelativeName(), "me");
    EXPECT_EQ(relativeCopy->getRelativeToWidgetName(), "you");
    EXPECT_TRUE(relativeCopy->getMargin().equals(Margin(1, 2, 3, 4)));
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(Gravity::CENTER_HORIZONTAL);
    linear->setMargin(Margin(5, 6, 7, 8));
    auto* linearCopy = dynamic_cast<LinearLayoutParameter*>(linear->clone());
    ASSERT_NE(linearCopy, nullptr);
    EXPECT_EQ(linearCopy->getGravity(), Gravity::CENTER_HORIZONTAL);
    EXPECT_EQ(linearCopy->getMargin().bottom, 8);
    // A parameter of another kind lends only its margin.
    linearCopy->copyProperties(relative);
    // The margin goes from (5, 6, 7, 8) to (1, 2, 3, 4), while the gravity, which a relative
    // parameter does not have, stands.
    EXPECT_EQ(linearCopy->getGravity(), Gravity::CENTER_HORIZONTAL);
    EXPECT_EQ(linearCopy->getMargin().left, 1);
}

} // namespace
