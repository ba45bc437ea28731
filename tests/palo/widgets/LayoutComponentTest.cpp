// The layout component: switches that exclude each other, placing against the parent's edges or
// by fractions of its size, stretching between margins, and its answers without a usable parent.
#include "WidgetTestFixtures.h"

#include "palo/widgets/LayoutComponent.h"

namespace {

using palo2d::Node;
using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::LayoutComponent;
using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

// Tests call Owned() to get a component on a fresh node inside a fresh parent, then change the
// parent or the component and read the result from mOwner.
class LayoutComponentTest : public PaloWidgetTests::WidgetTest {
protected:
    // A 40 x 20 node with its anchor at (0.25, 0.5) at (100, 50) in a 400 x 200 parent.
    LayoutComponent* Owned(Size parentSize = Size(400, 200)) {
        mParent = Node::create();
        mParent->setContentSize(parentSize);
        mOwner = Node::create();
        mOwner->setContentSize(Size(40, 20));
        // The anchor is off centre across the width, so 10 of the 40 lie left of the position and
        // 30 right of it. Mixing up the two sides would show in the results.
        mOwner->setAnchorPoint(Vec2(0.25f, 0.5f));
        mOwner->setPosition(Vec2(100, 50));
        mParent->addChild(mOwner);
        return LayoutComponent::bindToNode(mOwner);
    }

    // Both are null until Owned() runs. Each call points them at a new pair, so a component from
    // an earlier call no longer belongs to mOwner.
    Node* mParent = nullptr;
    Node* mOwner = nullptr;
};

TEST_F(LayoutComponentTest, SwitchesExcludeTheirCounterparts) {
    LayoutComponent* layout = Owned();
    EXPECT_EQ(LayoutComponent::bindToNode(mOwner), layout) << "one component per node";
    // Each pair is tried in both directions: the setter called last wins and clears the other.
    // Here the percent switch drops the Left edge, then the Right edge drops the percent switch.
    layout->setHorizontalEdge(HEdge::Left);
    layout->setPositionPercentXEnabled(true);
    EXPECT_EQ(layout->getHorizontalEdge(), HEdge::None);
    layout->setHorizontalEdge(HEdge::Right);
    EXPECT_FALSE(layout->isPositionPercentXEnabled());
    layout->setVerticalEdge(VEdge::Top);
    layout->setPositionPercentYEnabled(true);
    EXPECT_EQ(layout->getVerticalEdge(), VEdge::None);
    layout->setVerticalEdge(VEdge::Bottom);
    EXPECT_FALSE(layout->isPositionPercentYEnabled());
    layout->setStretchWidthEnabled(true);
    layout->setPercentWidthEnabled(true);
    EXPECT_FALSE(layout->isStretchWidthEnabled());
    layout->setStretchWidthEnabled(true);
    EXPECT_FALSE(layout->isPercentWidthEnabled());
    layout->setStretchHeightEnabled(true);
    layout->setPercentHeightEnabled(true);
    EXPECT_FALSE(layout->isStretchHeightEnabled());
    layout->setStretchHeightEnabled(true);
    EXPECT_FALSE(layout->isPercentHeightEnabled());
    // At this point both stretch switches are on and both percent switches off. Unlike the single
    // setters, this call leaves stretch and percent on together.
    layout->setUsingPercentContentSize(true);
    EXPECT_TRUE(layout->isPercentWidthEnabled());
    EXPECT_TRUE(layout->isPercentHeightEnabled());
    EXPECT_TRUE(layout->isStretchWidthEnabled()) << "the content-size switch leaves stretching alone";
}

TEST_F(LayoutComponentTest, ARefreshPlacesTheNodeByItsEdgesAndPercents) {
    // The expected values are those after the parent has doubled. A position is that of the
    // anchor, so a left margin of 90 with a width of 200 gives x = 90 + 0.25 * 200 = 140.
    struct Case {
        const char* what;
        HEdge horizontal;
        VEdge vertical;
        bool percentX, percentY, percentWidth, percentHeight, stretchWidth, stretchHeight;
        Size expectedSize;
        Vec2 expectedPosition;
    };
    // Margins taken from the starting place: left 90, right 270, bottom 40, top 140. Percents:
    // position (0.5, 0.25), size (0.25, 0.5). The parent then doubles to 800 x 400.
    const Case cases[] = {
        {"none keeps", HEdge::None, VEdge::None, false, false, false, false, false, false, {40, 20}, {100, 50}},
        {"percents", HEdge::None, VEdge::None, true, true, true, true, false, false, {200, 200}, {400, 100}},
        {"stretch without edge", HEdge::None, VEdge::None, false, false, false, false, true, true, {200, 200},
         {90 + 50, 40 + 100}},
        {"left and bottom", HEdge::Left, VEdge::Bottom, false, false, false, false, false, false, {40, 20},
         {90 + 10, 40 + 10}},
        {"left and bottom, percent size", HEdge::Left, VEdge::Bottom, false, false, true, true, false, false,
         {200, 200}, {90 + 50, 40 + 100}},
        {"right and top", HEdge::Right, VEdge::Top, false, false, false, false, false, false, {40, 20},
         {800 - (270 + 30), 400 - (140 + 10)}},
        {"both edges stretched", HEdge::Center, VEdge::Center, false, false, false, false, true, true,
         {800 - 90 - 270, 400 - 40 - 140}, {90 + 440 * 0.25f, 40 + 220 * 0.5f}},
        {"both edges by percent", HEdge::Center, VEdge::Center, false, false, true, true, false, false, {200, 200},
         {400, 100}},
    };
    // Stretching fills the space between margins only with both edges set: 800 - 90 - 270 = 440.
    // Without an edge it falls back on the stored percent size, 0.25 * 800 = 200, placed from the
    // left and bottom margins. Both edges with a percent size place the node by the position
    // percents, 0.5 * 800 = 400 and 0.25 * 400 = 100, though those switches are off.
    for (const Case& c : cases) {
        LayoutComponent* layout = Owned();
        // The starting margins come from a placement under the first parent size.
        layout->setPosition(Vec2(100, 50));
        // These follow setPosition because placing the node works out the position percents anew,
        // here 100 / 400 and 50 / 200, and would overwrite them.
        layout->setPositionPercentX(0.5f);
        layout->setPositionPercentY(0.25f);
        layout->setPercentWidth(0.25f);
        layout->setPercentHeight(0.5f);
        layout->setHorizontalEdge(c.horizontal);
        layout->setVerticalEdge(c.vertical);
        // The switches come after the edges, since an edge set later would turn the percent
        // position of its axis off again.
        if (c.percentX) layout->setPositionPercentXEnabled(true);
        if (c.percentY) layout->setPositionPercentYEnabled(true);
        if (c.percentWidth) layout->setPercentWidthEnabled(true);
        if (c.percentHeight) layout->setPercentHeightEnabled(true);
        if (c.stretchWidth) layout->setStretchWidthEnabled(true);
        if (c.stretchHeight) layout->setStretchHeightEnabled(true);
        // Left is 100 - 0.25 * 40 = 90 and right 400 - 90 - 40 = 270; bottom is 50 - 0.5 * 20 = 40
        // and top 200 - 40 - 20 = 140. The expected positions build on these, so a wrong margin
        // ends the test here.
        ASSERT_FLOAT_EQ(layout->getLeftMargin(), 90) << c.what;
        ASSERT_FLOAT_EQ(layout->getRightMargin(), 270) << c.what;
        ASSERT_FLOAT_EQ(layout->getBottomMargin(), 40) << c.what;
        ASSERT_FLOAT_EQ(layout->getTopMargin(), 140) << c.what;
        mParent->setContentSize(Size(800, 400));
        layout->refreshLayout();
        EXPECT_FLOAT_EQ(mOwner->getContentSize().width, c.expectedSize.width) << c.what;
        EXPECT_FLOAT_EQ(mOwner->getContentSize().height, c.expectedSize.height) << c.what;
        EXPECT_FLOAT_EQ(mOwner->getPosition().x, c.expectedPosition.x) << c.what;
        EXPECT_FLOAT_EQ(mOwner->getPosition().y, c.expectedPosition.y) << c.what;
    }
}

TEST_F(LayoutComponentTest, ANarrowParentStretchesToNothingAndAnInactiveComponentWaits) {
    LayoutComponent* layout = Owned();
    layout->setHorizontalEdge(HEdge::Center);
    layout->setStretchWidthEnabled(true);
    layout->setLeftMargin(60);
    layout->setRightMargin(60);
    // The margins need 60 + 60 = 120 of a width of 100; the remainder of -20 must become 0, not a
    // negative width.
    mParent->setContentSize(Size(100, 200));
    layout->refreshLayout();
    EXPECT_EQ(mOwner->getContentSize().width, 0);
    layout->setActiveEnabled(false);
    // An active component would now stretch the node to 1000 - 120 = 880, so a width still at 0
    // shows that the refresh did nothing.
    mParent->setContentSize(Size(1000, 200));
    layout->refreshLayout();
    EXPECT_EQ(mOwner->getContentSize().width, 0) << "inactive";
}

TEST_F(LayoutComponentTest, AParentWithoutWidthGivesPercentsOfZero) {
    LayoutComponent* layout = Owned(Size(0, 200));
    layout->setPositionPercentXEnabled(true);
    // The x percent would be 30 / 0; it is taken as 0, and with the switch on the node lands at x
    // = 0 instead of 30. The y switch is off, so 40 is kept, but its percent is still recorded as
    // 40 / 200 = 0.2.
    layout->setPosition(Vec2(30, 40));
    EXPECT_EQ(layout->getPositionPercentX(), 0);
    EXPECT_EQ(mOwner->getPosition().x, 0);
    EXPECT_FLOAT_EQ(layout->getPositionPercentY(), 0.2f);
    EXPECT_EQ(mOwner->getPosition().y, 40);
    layout->setPercentWidthEnabled(true);
    // The same holds for sizes: the width becomes 0, while the height's percent is recorded as 60
    // / 200 = 0.3 with its switch off.
    layout->setSize(Size(50, 60));
    EXPECT_EQ(layout->getPercentWidth(), 0);
    EXPECT_EQ(mOwner->getContentSize().width, 0);
    EXPECT_FLOAT_EQ(layout->getPercentHeight(), 0.3f);
    // Without a parent the node takes what it is given and nothing is computed.
    Node* alone = Node::create();
    LayoutComponent* aloneLayout = LayoutComponent::bindToNode(alone);
    aloneLayout->setPositionPercentXEnabled(true);
    // Must survive the placement below: with no parent size to divide by, setPosition leaves the
    // 0.5 as it is and x becomes the plain 5.
    aloneLayout->setPositionPercentX(0.5f);
    aloneLayout->setPosition(Vec2(5, 6));
    aloneLayout->setSize(Size(7, 8));
    aloneLayout->refreshLayout();
    EXPECT_EQ(alone->getPosition().x, 5);
    EXPECT_EQ(alone->getContentSize().width, 7);
    EXPECT_EQ(aloneLayout->getPositionPercentX(), 0.5f);
}

} // namespace
