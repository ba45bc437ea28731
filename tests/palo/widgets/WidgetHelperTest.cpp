// The shared widget helpers: UTF-8 cuts by character, cap insets held inside their texture, the
// search by action tag and the refresh of the children's layout components.
#include "WidgetTestFixtures.h"

#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/WidgetHelper.h"

#include <string>

namespace {

using palo2d::Rect;
using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::LayoutComponent;
using palo2d::ui::Widget;
using palo2d::ui::WidgetHelper;

// This is the largest size_t, so adding a start to it wraps: 1 + kToTheEnd is 0. The case that
// begins at 1 only passes if that wrapped sum does not cut the text short.
constexpr size_t kToTheEnd = static_cast<size_t>(-1);

TEST(WidgetHelperTest, Utf8SubstringsCountCharactersNotBytes) {
    // "a" (1 byte), "é" (2), "€" (3), "𝄞" (4).
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";
    struct Case {
        std::string text;
        size_t start;
        size_t length;
        std::string expected;
    };
    // The text holds four characters in 10 bytes, starting at offsets 0, 1, 3 and 6, so start 2
    // means byte 3. Start 4 is just past the last character and gives an empty string, and a
    // length of 100 stops at the end. The literals are split after \xFF and \x80 because a hex
    // escape would otherwise swallow the letters that follow as more digits.
    const Case cases[] = {
        {text, 1, 1, "\xC3\xA9"},
        {text, 0, 2, "a\xC3\xA9"},
        {text, 2, 1, "\xE2\x82\xAC"},
        {text, 3, 1, "\xF0\x9D\x84\x9E"},
        {text, 1, kToTheEnd, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {text, 2, 100, "\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {text, 4, 1, ""},
        {text, 0, 0, ""},
        {"", 0, 5, ""},
        // A byte that cannot lead a character spoils the whole text.
        {"ab\xFF" "c", 0, 1, ""},
        {"ab\xFF" "c", 0, kToTheEnd, ""},
        {"\x80" "abc", 1, 1, ""},
        // A last character cut short is not read past the text's end.
        {"ab\xE2\x82", 0, 1, ""},
        {"ab\xF0", 0, kToTheEnd, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidgetHelper::getSubStringOfUTF8String(c.text.c_str(), c.start, c.length).c_str(), c.expected)
            << "start " << c.start << " length " << c.length << " of " << c.text.size() << " bytes";
    }
}

TEST(WidgetHelperTest, CapInsetsWiderOrTallerThanTheTextureShrinkToItsMiddle) {
    struct Case {
        Rect insets;
        Size texture;
        Rect expected;
    };
    // Each axis is handled alone. A width of 50 on a 40 wide texture moves x to 40 / 2 = 20 and
    // leaves one pixel; on a texture of width 0 both x and width become 0. A size equal to the
    // texture's is not larger, so the last rect comes back unchanged.
    const Case cases[] = {
        {{10, 10, 50, 5}, {40, 30}, {20, 10, 1, 5}},
        {{10, 10, 50, 5}, {0, 30}, {0, 10, 0, 5}},
        {{10, 10, 20, 40}, {40, 30}, {10, 15, 20, 1}},
        {{1, 2, 3, 4}, {0, 0}, {0, 0, 0, 0}},
        {{3, 3, 40, 30}, {40, 30}, {3, 3, 40, 30}},
    };
    for (const Case& c : cases) {
        const Rect got = WidgetHelper::restrictCapInsetRect(c.insets, c.texture);
        EXPECT_TRUE(got.equals(c.expected)) << got.origin.x << ", " << got.origin.y << ", " << got.size.width << ", "
                                            << got.size.height;
    }
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the cases that need nodes and a
// director get a fixture class of their own.
class WidgetHelperTreeTest : public PaloWidgetTests::WidgetTest {};

TEST_F(WidgetHelperTreeTest, TheActionTagSearchGoesDepthFirstThroughWidgetsOnly) {
    Widget* root = Widget::create();
    Widget* first = Widget::create();
    Widget* deep = Widget::create();
    Widget* second = Widget::create();
    palo2d::Node* plain = palo2d::Node::create();
    Widget* hidden = Widget::create();
    Widget* part = Widget::create();
    root->setActionTag(1);
    first->setActionTag(2);
    deep->setActionTag(3);
    // The tag is shared with deep on purpose: a search level by level would meet second before
    // deep, so the result tells the two orders apart.
    second->setActionTag(3);
    hidden->setActionTag(4);
    part->setActionTag(5);
    root->addChild(first);
    first->addChild(deep);
    root->addChild(second);
    root->addChild(plain);
    plain->addChild(hidden);
    root->addProtectedChild(part);
    EXPECT_EQ(WidgetHelper::findWidgetByActionTag(root, 3), deep) << "depth first";
    EXPECT_EQ(WidgetHelper::findWidgetByActionTag(root, 4), nullptr) << "below a plain node";
    EXPECT_EQ(WidgetHelper::findWidgetByActionTag(root, 5), nullptr) << "protected children";
    EXPECT_EQ(WidgetHelper::findWidgetByActionTag(nullptr, 1), nullptr);
    // Now root and first both carry tag 1, which shows that a widget is compared before its
    // children are searched.
    first->setActionTag(1);
    EXPECT_EQ(WidgetHelper::findWidgetByActionTag(root, 1), root) << "the root first";
}

TEST_F(WidgetHelperTreeTest, ChildLayoutsRefreshDownTheTree) {
    palo2d::Node* screen = palo2d::Node::create();
    screen->setContentSize(Size(300, 200));
    palo2d::Node* panel = palo2d::Node::create();
    palo2d::Node* icon = palo2d::Node::create();
    palo2d::Node* loose = palo2d::Node::create();
    loose->setContentSize(Size(7, 7));
    screen->addChild(panel);
    panel->addChild(icon);
    screen->addChild(loose);
    LayoutComponent* panelLayout = LayoutComponent::bindToNode(panel);
    panelLayout->setPercentWidthEnabled(true);
    panelLayout->setPercentHeightEnabled(true);
    panelLayout->setPercentContentSize(Vec2(0.5f, 0.5f));
    LayoutComponent* iconLayout = LayoutComponent::bindToNode(icon);
    iconLayout->setPercentWidthEnabled(true);
    iconLayout->setPercentWidth(0.1f);
    // Half of 600 x 400 makes the panel 300 x 200, and a tenth of that new width makes the icon 30
    // wide. The panel has to be sized before its child: a panel still at half of 300 would give
    // the icon 15.
    screen->setContentSize(Size(600, 400));
    WidgetHelper::refreshChildLayouts(screen);
    EXPECT_FLOAT_EQ(panel->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(panel->getContentSize().height, 200);
    EXPECT_FLOAT_EQ(icon->getContentSize().width, 30) << "the panel's refresh reached its child";
    EXPECT_EQ(loose->getContentSize().width, 7);
    // Children without components: nothing happens.
    WidgetHelper::refreshChildLayouts(loose);
    // No expectation follows, since returning from a null root without a crash is all that is
    // tested.
    WidgetHelper::refreshChildLayouts(nullptr);
}

} // namespace
