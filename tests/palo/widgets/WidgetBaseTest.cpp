// The widget's state, sizes and positions (absolute or as a fraction of the parent's size), flips
// folded into the node's scale, layout parameters and cloning.
#include "WidgetTestFixtures.h"

#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/LayoutParameter.h"

#include <functional>

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::LayoutComponent;
using palo2d::ui::LayoutParameter;
using palo2d::ui::LinearLayoutParameter;
using palo2d::ui::Margin;
using palo2d::ui::RelativeLayoutParameter;
using palo2d::ui::Widget;
using PaloWidgetTests::ProbeWidget;

// Checks the widget's own bookkeeping by setting values and reading them back, both on loose
// widgets and on widgets under the running scene. Loose widgets are enough for flips, layout
// parameters, cloning and press states, while percents are also tried in a live tree, where a
// change on the parent or the child recomputes the other values. Probe widgets stand in where a
// test must count hooks, give the renderer a size or reach inside a widget. The expected numbers
// are mostly small products or quotients of the parent's size, so they can be checked by hand.
class WidgetBaseTest : public PaloWidgetTests::WidgetTest {
protected:
    // A widget sized to its own content (not to its renderer), under the running scene.
    ProbeWidget* Sized(const std::string& name, Size size, palo2d::Node* parent = nullptr) {
        return Place(name, Vec2(0, 0), size, parent);
    }
};

TEST_F(WidgetBaseTest, ANewWidgetIsEnabledBrightAndSizedByItsRenderer) {
    Widget* widget = Widget::create();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->isBright());
    EXPECT_EQ(widget->getBrightStyle(), Widget::BrightStyle::NORMAL);
    EXPECT_FALSE(widget->isTouchEnabled());
    // With this on, the size comes from the renderer, and a plain widget's renderer gives 0 x 0
    // below.
    EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(widget->getContentSize().width, 0);
    EXPECT_EQ(widget->getContentSize().height, 0);
    EXPECT_EQ(widget->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(widget->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(widget->getDescription(), "Widget");
    EXPECT_EQ(widget->getLayoutParameter(), nullptr);
}

TEST_F(WidgetBaseTest, TheRendererSizeWinsWhileSizeIsIgnored) {
    ProbeWidget* widget = ProbeWidget::create("image", nullptr, Size(30, 20));
    // The size asked for is kept as the custom size but not shown, since the renderer's 30 x 20
    // wins for now.
    widget->setContentSize(Size(100, 50));
    EXPECT_EQ(widget->getContentSize().width, 30);
    EXPECT_EQ(widget->getContentSize().height, 20);
    EXPECT_EQ(widget->getCustomSize().width, 100);
    EXPECT_EQ(widget->getCustomSize().height, 50);
    // Switching this off brings out the 100 x 50 remembered from before, with no new call to set
    // it.
    widget->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(widget->getContentSize().width, 100);
    EXPECT_EQ(widget->getContentSize().height, 50);
    // The same size again changes nothing and tells nobody.
    const int changes = widget->mSizeChanges;
    widget->setContentSize(Size(100, 50));
    EXPECT_EQ(widget->mSizeChanges, changes);
    // In unify-size mode the ignore switch only re-applies the size asked for.
    widget->setUnifySizeEnabled(true);
    // The argument is true, yet the flag must still read false afterwards.
    widget->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(widget->isIgnoreContentAdaptWithSize());
    widget->updateContentSizeWithTextureSize(Size(64, 32));
    EXPECT_EQ(widget->getContentSize().width, 64) << "unify size takes the texture's size";
}

TEST_F(WidgetBaseTest, SizesAndPositionsFollowTheParentByTheirPercentRules) {
    struct Case {
        // Serves both as the widget's name and as the message when a check fails.
        const char* what;
        Widget::SizeType sizeType;
        Vec2 sizePercent;
        Size customSize;
        Widget::PositionType positionType;
        Vec2 positionPercent;
        Vec2 position;
        Size parent;
        Size expectedSize;
        Vec2 expectedSizePercent;
        Vec2 expectedPosition;
        Vec2 expectedPositionPercent;
    };
    using S = Widget::SizeType;
    using P = Widget::PositionType;
    // In the first row 0.5 of 400 and 0.25 of 200 give 200 x 50, and the fixed position 100, 50
    // gives percents of 0.25 each. In the third row the percents win over the position 1, 1: 0.75
    // of 400 is 300 and 0.5 of 200 is 100. With a parent of 200 x 0 the size percent is worked out
    // per axis, 20 / 200 = 0.1 and 0, but the position percent becomes 0 on both axes.
    const Case cases[] = {
        {"percent size", S::PERCENT, {0.5f, 0.25f}, {10, 10}, P::ABSOLUTE, {0, 0}, {100, 50}, {400, 200},
         {200, 50}, {0.5f, 0.25f}, {100, 50}, {0.25f, 0.25f}},
        {"absolute size", S::ABSOLUTE, {0, 0}, {100, 40}, P::ABSOLUTE, {0, 0}, {0, 0}, {400, 200},
         {100, 40}, {0.25f, 0.2f}, {0, 0}, {0, 0}},
        {"percent position", S::ABSOLUTE, {0, 0}, {20, 20}, P::PERCENT, {0.75f, 0.5f}, {1, 1}, {400, 200},
         {20, 20}, {0.05f, 0.1f}, {300, 100}, {0.75f, 0.5f}},
        {"flat parent", S::ABSOLUTE, {0, 0}, {20, 20}, P::ABSOLUTE, {0, 0}, {30, 30}, {200, 0},
         {20, 20}, {0.1f, 0}, {30, 30}, {0, 0}},
        {"narrow parent", S::ABSOLUTE, {0, 0}, {20, 20}, P::ABSOLUTE, {0, 0}, {30, 30}, {0, 100},
         {20, 20}, {0, 0.2f}, {30, 30}, {0, 0}},
        {"flat parent, percent size", S::PERCENT, {0.5f, 0.5f}, {20, 20}, P::ABSOLUTE, {0, 0}, {0, 0}, {0, 100},
         {0, 50}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        ProbeWidget* widget = ProbeWidget::create(c.what);
        // Without this the renderer's size would be shown and none of the size rules could be
        // seen.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(c.customSize);
        widget->setSizeType(c.sizeType);
        widget->setSizePercent(c.sizePercent);
        widget->setPositionType(c.positionType);
        widget->setPositionPercent(c.positionPercent);
        widget->setPosition(c.position);
        // The widget has no parent, so the parent's size is passed in directly and everything is
        // worked out from it in this one call.
        widget->updateSizeAndPosition(c.parent);
        EXPECT_FLOAT_EQ(widget->getContentSize().width, c.expectedSize.width) << c.what;
        EXPECT_FLOAT_EQ(widget->getContentSize().height, c.expectedSize.height) << c.what;
        // The custom size follows the result: in the first row the 10 x 10 set earlier is replaced
        // by 200 x 50.
        EXPECT_FLOAT_EQ(widget->getCustomSize().width, c.expectedSize.width) << c.what;
        // An absolute widget gets its percents derived from its size, while a percent widget keeps
        // the ones it was given.
        EXPECT_FLOAT_EQ(widget->getSizePercent().x, c.expectedSizePercent.x) << c.what;
        EXPECT_FLOAT_EQ(widget->getSizePercent().y, c.expectedSizePercent.y) << c.what;
        EXPECT_FLOAT_EQ(widget->getPosition().x, c.expectedPosition.x) << c.what;
        EXPECT_FLOAT_EQ(widget->getPosition().y, c.expectedPosition.y) << c.what;
        EXPECT_FLOAT_EQ(widget->getPositionPercent().x, c.expectedPositionPercent.x) << c.what;
        EXPECT_FLOAT_EQ(widget->getPositionPercent().y, c.expectedPositionPercent.y) << c.what;
    }
}

TEST_F(WidgetBaseTest, ARunningWidgetKeepsItsPercentsInStepWithItsParent) {
    ProbeWidget* parent = Sized("parent", Size(400, 200));
    ProbeWidget* child = Sized("child", Size(100, 50), parent);
    // Nobody set a percent here: 100 / 400 and 50 / 200 were worked out from the sizes when the
    // child was placed.
    EXPECT_FLOAT_EQ(child->getSizePercent().x, 0.25f);
    EXPECT_FLOAT_EQ(child->getSizePercent().y, 0.25f);
    // Setting the position updates the percents as well: 100 / 400 = 0.25 and 150 / 200 = 0.75.
    child->setPosition(Vec2(100, 150));
    EXPECT_FLOAT_EQ(child->getPositionPercent().x, 0.25f);
    EXPECT_FLOAT_EQ(child->getPositionPercent().y, 0.75f);
    // It works the other way too: half of 400 x 200 puts the child at 200, 100 at once.
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(child->getPosition().x, 200);
    EXPECT_FLOAT_EQ(child->getPosition().y, 100);
    // Sizes behave alike: 0.5 of 400 is 200 and 0.1 of 200 is 20.
    child->setSizePercent(Vec2(0.5f, 0.1f));
    EXPECT_FLOAT_EQ(child->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 20);
    // A resized parent refits its percent children.
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setPositionType(Widget::PositionType::PERCENT);
    // The stored percents are applied to the new size: 0.5 and 0.1 of 800 x 100 give 400 x 10, and
    // the half-way position becomes 400, 50.
    parent->setContentSize(Size(800, 100));
    EXPECT_FLOAT_EQ(child->getContentSize().width, 400);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 10);
    EXPECT_FLOAT_EQ(child->getPosition().x, 400);
    EXPECT_FLOAT_EQ(child->getPosition().y, 50);
    // Under a parent without height no percent is divided out.
    parent->setContentSize(Size(200, 0));
    // On x alone 10 / 200 would be 0.05, but a zero on either axis sets both percents to 0.
    child->setPosition(Vec2(10, 10));
    EXPECT_EQ(child->getPositionPercent().x, 0);
    EXPECT_EQ(child->getPositionPercent().y, 0);
}

TEST_F(WidgetBaseTest, FlipsChangeTheStoredSignButNotTheScaleShown) {
    struct Case {
        float scaleX, scaleY;
        bool flipX, flipY;
        float storedX, storedY;
    };
    // The last row starts from a negative scale: flipping -1 stores 1, so a flip negates the sign
    // and does not force it to minus.
    const Case cases[] = {
        {2, 3, false, false, 2, 3}, {2, 3, true, false, -2, 3}, {2, 3, false, true, 2, -3},
        {2, 3, true, true, -2, -3}, {-1, 0.5f, true, true, 1, -0.5f},
    };
    for (const Case& c : cases) {
        Widget* widget = Widget::create();
        widget->setScaleX(c.scaleX);
        widget->setScaleY(c.scaleY);
        widget->setFlippedX(c.flipX);
        widget->setFlippedY(c.flipY);
        // The getter takes the flip out again, so callers read back the scale they set.
        EXPECT_EQ(widget->getScaleX(), c.scaleX);
        EXPECT_EQ(widget->getScaleY(), c.scaleY);
        // In the column-major matrix of an unrotated node, m[0] holds the x scale and m[5] the y
        // scale, which shows the stored sign.
        EXPECT_EQ(widget->getNodeToParentTransform().m[0], c.storedX) << c.scaleX << " flipped " << c.flipX;
        EXPECT_EQ(widget->getNodeToParentTransform().m[5], c.storedY) << c.scaleY << " flipped " << c.flipY;
        // A scale set while flipped is stored negated; unflipping restores it.
        widget->setScale(4);
        EXPECT_EQ(widget->getScale(), 4);
        EXPECT_EQ(widget->getNodeToParentTransform().m[0], c.flipX ? -4 : 4);
        widget->setFlippedX(false);
        widget->setFlippedY(false);
        EXPECT_EQ(widget->getNodeToParentTransform().m[0], 4);
        EXPECT_EQ(widget->getNodeToParentTransform().m[5], 4);
        // Flips touch x and y only, so z has the plain 4 from setScale.
        EXPECT_EQ(widget->getScaleZ(), 4);
    }
}

TEST_F(WidgetBaseTest, OneLayoutParameterIsKeptPerKind) {
    Widget* widget = Widget::create();
    // Null is accepted and leaves the widget without a parameter.
    widget->setLayoutParameter(nullptr);
    EXPECT_EQ(widget->getLayoutParameter(), nullptr);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    // Measured right after creation, so the checks below compare differences and need not know the
    // starting count.
    const uint32_t references = linear->getReferenceCount();
    widget->setLayoutParameter(linear);
    EXPECT_EQ(linear->getReferenceCount(), references + 1);
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    // A relative parameter becomes the current one but does not push out the linear one, which is
    // of another kind.
    widget->setLayoutParameter(relative);
    EXPECT_EQ(widget->getLayoutParameter(), relative);
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    // This one is of the same kind as the first, so it takes that place and the widget's reference
    // to the first is released.
    widget->setLayoutParameter(second);
    EXPECT_EQ(widget->getLayoutParameter(), second);
    EXPECT_EQ(linear->getReferenceCount(), references) << "the replaced parameter is let go";
}

// The model gets values unlike the defaults wherever it can, so that a property the clone misses
// shows up as a difference.
TEST_F(WidgetBaseTest, AClonedTreeCopiesPropertiesParametersAndWidgetChildren) {
    ProbeWidget* model = ProbeWidget::create("model");
    model->ignoreContentAdaptWithSize(false);
    model->setContentSize(Size(60, 30));
    model->setPosition(Vec2(12, 34));
    model->setAnchorPoint(Vec2(0.25f, 1));
    model->setScaleX(2);
    model->setFlippedX(true);
    model->setRotation(30);
    model->setTag(7);
    model->setActionTag(99);
    model->setLocalZOrder(3);
    model->setOpacity(128);
    model->setTouchEnabled(true);
    model->setFocusEnabled(false);
    model->setPropagateTouchEvents(false);
    model->setSizeType(Widget::SizeType::PERCENT);
    model->setSizePercent(Vec2(0.3f, 0.4f));
    model->setLayoutComponentEnabled(true);
    model->setCallbackName("onPlay");
    // Both counters are captured by reference and must outlive the callbacks that use them,
    // including the clone's copy of the click listener.
    int clicks = 0;
    int events = 0;
    model->addClickEventListener([&clicks](palo2d::Ref*) { ++clicks; });
    model->setStudioEventCallback([&events](palo2d::Ref*, int) { ++events; });
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    relative->setRelativeName("b");
    relative->setRelativeToWidgetName("a");
    relative->setMargin(Margin(1, 2, 3, 4));
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    model->setLayoutParameter(relative);
    // The linear parameter is set last and so is the model's current one, which makes the
    // different choice in the clone visible below.
    model->setLayoutParameter(linear);
    model->addChild(Widget::create());
    // A plain node among the children, which the clone is expected to leave out.
    model->addChild(palo2d::Node::create());
    // The front child is the widget added first, so the grandchild hangs under a child that does
    // get cloned.
    model->getChildren().front()->addChild(Widget::create());

    Widget* copy = model->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<ProbeWidget*>(copy), nullptr) << "the clone is of the model's class";
    // The size type is percent, but the copy has no parent to refit it, so it keeps the model's 60
    // x 30.
    EXPECT_EQ(copy->getContentSize().width, 60);
    EXPECT_EQ(copy->getPosition().x, 12);
    EXPECT_EQ(copy->getAnchorPoint().x, 0.25f);
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_TRUE(copy->isFlippedX());
    // Only the sign is compared, because the rotation of 30 degrees is mixed into the entry: about
    // -2 * 0.87 = -1.73.
    EXPECT_EQ(copy->getNodeToParentTransform().m[0] < 0, true);
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getActionTag(), 99);
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isFocusEnabled());
    EXPECT_FALSE(copy->isPropagateTouchEvents());
    EXPECT_EQ(copy->getSizeType(), Widget::SizeType::PERCENT);
    // Not copied: the layout-component switch, the scene file's callback and the event callback.
    EXPECT_FALSE(copy->isLayoutComponentEnabled());
    EXPECT_EQ(copy->getCallbackName(), "");
    // The clone's current parameter is that of the highest kind, whatever the model's current one.
    auto* copiedRelative = dynamic_cast<RelativeLayoutParameter*>(copy->getLayoutParameter());
    ASSERT_NE(copiedRelative, nullptr);
    // The clone must own a parameter object of its own; sharing one would let a change on the copy
    // alter the model.
    EXPECT_NE(copiedRelative, relative);
    EXPECT_EQ(copiedRelative->getAlign(), RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    EXPECT_EQ(copiedRelative->getRelativeName(), "b");
    EXPECT_EQ(copiedRelative->getRelativeToWidgetName(), "a");
    EXPECT_EQ(copiedRelative->getMargin().bottom, 4);
    // The probe type is needed to look up a parameter by kind, since the public getter gives only
    // the current one.
    auto* copy2 = static_cast<ProbeWidget*>(copy);
    auto* copiedLinear =
        dynamic_cast<LinearLayoutParameter*>(copy2->ParameterOfKind(LayoutParameter::Type::LINEAR));
    ASSERT_NE(copiedLinear, nullptr) << "both kinds travel";
    EXPECT_NE(copiedLinear, linear);
    EXPECT_EQ(copiedLinear->getGravity(), LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    ASSERT_EQ(copy->getChildrenCount(), 1) << "only widget children are cloned";
    EXPECT_EQ(copy->getChildren().front()->getChildrenCount(), 1) << "cloned to any depth";
    // Callbacks: the click one travels, the scene-file event one does not.
    EXPECT_FALSE(copy2->HasStudioEventCallback());
    EXPECT_TRUE(model->HasStudioEventCallback());
    // The model itself is never released in this test, so the single click can only come from the
    // copy.
    copy2->ReleaseUp();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetBaseTest, TheLayoutComponentTakesOverThePercents) {
    ProbeWidget* parent = Sized("parent", Size(400, 200));
    Widget* child = Widget::create();
    child->setLayoutComponentEnabled(true);
    // Turning the switch on does not make the component yet; it is made on first use.
    EXPECT_EQ(child->getComponent(LayoutComponent::COMPONENT_NAME), nullptr);
    // Called for its side effect; the value itself is not needed.
    child->getSizePercent();
    ASSERT_NE(dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::COMPONENT_NAME)), nullptr)
        << "asking for the percent makes the component";
    child->ignoreContentAdaptWithSize(false);
    parent->addChild(child);
    // The percents now go through the component but follow the same sums: 0.5 of 400 is 200 and
    // 0.25 of 200 is 50.
    child->setSizePercent(Vec2(0.5f, 0.25f));
    EXPECT_FLOAT_EQ(child->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 50);
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(child->getPosition().x, 200);
    EXPECT_FLOAT_EQ(child->getPosition().y, 100);
    // Read back through the widget's ordinary getters, which must agree with what was set although
    // the component does the work.
    EXPECT_FLOAT_EQ(child->getPositionPercent().x, 0.5f);
    EXPECT_EQ(child->getSizePercent().x, 0.5f);
}

TEST_F(WidgetBaseTest, OnlyAVisibleWidgetRefitsItsRenderersWhenVisited) {
    ProbeWidget* widget = ProbeWidget::create("w");
    widget->visit(nullptr, palo2d::Mat4(), 0);
    EXPECT_EQ(widget->mRefits, 1);
    // Visiting a hidden widget must skip the refit, so the count stays at 1 below.
    widget->setVisible(false);
    widget->visit(nullptr, palo2d::Mat4(), 0);
    EXPECT_EQ(widget->mRefits, 1);
}

TEST_F(WidgetBaseTest, PressStateHooksFollowBrightAndHighlight) {
    std::vector<std::string> log;
    ProbeWidget* widget = ProbeWidget::create("w", &log);
    // Making the widget may already have called the hooks, so the log starts clean here.
    log.clear();
    widget->setHighlighted(true);
    widget->setHighlighted(true);
    widget->setHighlighted(false);
    widget->setBright(true);
    widget->setEnabled(false);
    widget->setHighlighted(true);
    // Six calls give five entries: the repeated highlight is dropped, whereas setBright(true)
    // calls the normal hook again even though the widget was bright already. Once disabled, a
    // highlight reports the disabled state and not the pressed one.
    EXPECT_EQ(log, (std::vector<std::string>{"w pressed", "w normal", "w normal", "w disabled", "w disabled"}));
    EXPECT_FALSE(widget->isEnabled());
}

TEST_F(WidgetBaseTest, APlainWidgetWithoutHooksOfItsOwnStillTakesItsPressedAndDisabledStyles) {
    Widget* widget = Widget::create();
    widget->setHighlighted(true);
    EXPECT_EQ(widget->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    widget->setBright(false);
    EXPECT_FALSE(widget->isBright());
    // On a dark widget this clears the highlight flag but leaves the style alone, so the two
    // disagree until it is bright again.
    widget->setHighlighted(false);
    EXPECT_FALSE(widget->isHighlighted());
    EXPECT_EQ(widget->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT) << "a dark widget keeps its style until it is bright again";
    // Becoming bright resets the style to normal, whatever it was before.
    widget->setBright(true);
    EXPECT_EQ(widget->getBrightStyle(), Widget::BrightStyle::NORMAL);
}

TEST_F(WidgetBaseTest, BoundariesAndTheWorldPositionFollowTheAnchor) {
    ProbeWidget* parent = Sized("parent", Size(400, 200));
    // With the anchor at its corner, the parent's inner origin lies exactly at its position, which
    // keeps the sums below simple.
    parent->setAnchorPoint(Vec2(0, 0));
    parent->setPosition(Vec2(10, 20));
    ProbeWidget* child = Sized("child", Size(100, 50), parent);
    child->setAnchorPoint(Vec2(0.25f, 0.5f));
    child->setPosition(Vec2(100, 100));
    // The left edge is the position less the anchor's share of the width, 100 - 0.25 * 100 = 75,
    // and the right edge is 100 further on. Vertically 100 - 0.5 * 50 = 75, and the top is 50
    // above that.
    EXPECT_EQ(child->getLeftBoundary(), 75);
    EXPECT_EQ(child->getRightBoundary(), 175);
    EXPECT_EQ(child->getBottomBoundary(), 75);
    EXPECT_EQ(child->getTopBoundary(), 125);
    // The world position is that of the anchor point, not of a corner: the parent's 10, 20 plus
    // the child's 100, 100. A small tolerance allows for rounding in the transforms.
    EXPECT_NEAR(child->getWorldPosition().x, 110, 1e-4);
    EXPECT_NEAR(child->getWorldPosition().y, 120, 1e-4);
}

} // namespace
