// The panel's backgrounds and clipping as drawn: the scissor box of a clipping panel, nested and
// anchored; what a clipped panel shows by scissor and by stencil (rotated too); the colour,
// gradient and image backgrounds and their switches; and what a clone takes of them.
#include "WidgetGlFixture.h"
#include "palo/scene/DrawNode.h"
#include "palo/scene/Layer.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Scale9Sprite.h"
#include "support/RenderTimeProbe.h"

namespace PaloWidgetTests {

namespace {

using palo2d::Color3B;
using palo2d::Rect;
using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;

constexpr Rgb kClear{51, 51, 51};

palo2d::Color4B Opaque(const Paint::Colour& colour) {
    const Rgb shown = Shown(colour);
    return palo2d::Color4B(static_cast<uint8_t>(shown.r), static_cast<uint8_t>(shown.g), static_cast<uint8_t>(shown.b),
                           255);
}

Color3B Bytes(const Paint::Colour& colour) {
    const Rgb shown = Shown(colour);
    return Color3B(static_cast<uint8_t>(shown.r), static_cast<uint8_t>(shown.g), static_cast<uint8_t>(shown.b));
}

class LayoutDrawingTest : public WidgetGlTest {
protected:
    // A panel of the size at the position, with a solid colour background.
    static Layout* Panel(Size size, Vec2 position, const Paint::Colour& colour) {
        Layout* layout = Layout::create();
        layout->setContentSize(size);
        layout->setPosition(position);
        layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(Bytes(colour));
        return layout;
    }
    // A clipping panel over (16, 16)-(48, 48) whose child overflows it by 12 on every side.
    Layout* ClippedPanel(Layout::ClippingType type) {
        Layout* layout = Panel(Size(32, 32), Vec2(16, 16), Paint::Palette::kPanel);
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        palo2d::LayerColor* overflow = palo2d::LayerColor::create(Opaque(Paint::Palette::kGold), 56, 56);
        overflow->setPosition(Vec2(-12, -12));
        layout->addChild(overflow);
        return layout;
    }
};

TEST_F(LayoutDrawingTest, TheScissorBoxIsTheWorldBoxCutByTheClippingPanelAbove) {
    Layout* outer = Layout::create();
    outer->setContentSize(Size(100, 80));
    outer->setPosition(Vec2(10, 20));
    outer->setClippingEnabled(true);
    // Anchor (0, 0): exactly the world box.
    const Rect box = outer->getClippingRect();
    EXPECT_EQ(box.origin.x, 10);
    EXPECT_EQ(box.origin.y, 20);
    EXPECT_EQ(box.size.width, 100);
    EXPECT_EQ(box.size.height, 80);

    struct Case {
        const char* name;
        Vec2 position, anchor;
        float scale;
        Rect expected;
    };
    const Case cases[] = {
        // Inside the outer box: its own box.
        {"inside", Vec2(10, 10), Vec2(0, 0), 1.0f, Rect(20, 30, 40, 30)},
        // The anchor moves the box half a scaled size left of and below the node's world box
        // (20, 35); the cut by the box above starts from that world box.
        {"centred anchor", Vec2(30, 30), Vec2(0.5f, 0.5f), 1.0f, Rect(0, 20, 40, 30)},
        // Doubled, past the right and top edges: cut there.
        {"scaled past the top right", Vec2(50, 40), Vec2(0, 0), 2.0f, Rect(60, 60, 50, 40)},
        // Past the left and bottom edges: starts at the outer box.
        {"past the bottom left", Vec2(-15, -5), Vec2(0, 0), 1.0f, Rect(10, 20, 25, 25)},
        // Wholly outside: nothing.
        {"outside", Vec2(200, 10), Vec2(0, 0), 1.0f, Rect(210, 30, 0, 30)},
    };
    for (const Case& c : cases) {
        Layout* inner = Layout::create();
        inner->setContentSize(Size(40, 30));
        inner->setAnchorPoint(c.anchor);
        inner->setPosition(c.position);
        inner->setScale(c.scale);
        inner->setClippingEnabled(true);
        outer->addChild(inner);
        const Rect seen = inner->getClippingRect();
        EXPECT_TRUE(seen.equals(c.expected)) << c.name << ": (" << seen.origin.x << ", " << seen.origin.y << ", "
                                             << seen.size.width << ", " << seen.size.height << ")";
        outer->removeChild(inner);
    }
}

TEST_F(LayoutDrawingTest, AClippedPanelShowsNothingOutsideItsBoxAndRestoresTheScissor) {
    palo2d::Node* root = palo2d::Node::create();
    root->addChild(ClippedPanel(Layout::ClippingType::SCISSOR));
    // Drawn after the panel: not clipped.
    palo2d::LayerColor* after = palo2d::LayerColor::create(Opaque(Paint::Palette::kGreen), 8, 8);
    after->setPosition(Vec2(0, 0));
    root->addChild(after);
    Shoot(root, "layout_scissor");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kGold), 3));
    EXPECT_TRUE(ColourWithin(17, 47, Shown(Paint::Palette::kGold), 3));
    // The child reaches 4..60; the box ends at 16 and 48.
    EXPECT_TRUE(ColourWithin(10, 32, kClear, 3));
    EXPECT_TRUE(ColourWithin(32, 52, kClear, 3));
    EXPECT_TRUE(ColourWithin(50, 50, kClear, 3));
    EXPECT_TRUE(ColourWithin(2, 2, Shown(Paint::Palette::kGreen), 3));
    EXPECT_EQ(Zazi::palo2dx::glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
}

// A list slides in by moving its own position (a timeline, a scroll-in) while nothing above it
// moves: its scissor box goes with it.
TEST_F(LayoutDrawingTest, AClippedPanelMovedByItsOwnPositionClipsWhereItNowIs) {
    palo2d::Node* root = palo2d::Node::create();
    Layout* panel = ClippedPanel(Layout::ClippingType::SCISSOR);
    panel->setPosition(Vec2(0, 0));
    root->addChild(panel);
    root->visit(mRenderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
    mRenderer->render();
    EXPECT_EQ(panel->getClippingRect().origin.x, 0);
    // The next frame: the root is unchanged, only the panel moved.
    panel->setPosition(Vec2(28, 28));
    root->visit(mRenderer, palo2d::Mat4(), 0);
    mRenderer->render();
    EXPECT_EQ(panel->getClippingRect().origin.x, 28) << "the box went with the panel";
    EXPECT_EQ(panel->getClippingRect().origin.y, 28);
}

TEST_F(LayoutDrawingTest, AStencilClippedPanelClipsToItsTurnedShape) {
    Layout* layout = ClippedPanel(Layout::ClippingType::STENCIL);
    ASSERT_NE(layout->getClippingStencil(), nullptr);
    // Turned by 45 degrees about its centre: a diamond no scissor box could cut.
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(32, 32));
    layout->setRotation(45.0f);
    palo2d::Node* root = palo2d::Node::create();
    root->addChild(layout);
    Shoot(root, "layout_stencil");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kGold), 3));
    // The diamond's tips lie about 22.6 from the centre along the axes.
    EXPECT_TRUE(ColourWithin(32, 52, Shown(Paint::Palette::kGold), 3));
    EXPECT_TRUE(ColourWithin(12, 32, Shown(Paint::Palette::kGold), 3));
    // The corners of the unturned box are outside the diamond.
    EXPECT_TRUE(ColourWithin(18, 18, kClear, 3));
    EXPECT_TRUE(ColourWithin(46, 46, kClear, 3));
    EXPECT_TRUE(ColourWithin(32, 58, kClear, 3));
    EXPECT_EQ(Zazi::palo2dx::glIsEnabled(GL_STENCIL_TEST), GL_FALSE);

    // The stencil exists only while stencil clipping is on.
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_EQ(layout->getClippingStencil(), nullptr);
    EXPECT_TRUE(layout->isClippingEnabled());
}

TEST_F(LayoutDrawingTest, ColourBackgroundsSwitchLayersAndKeepTheirSettings) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(64, 64));
    // A new panel clips by scissor and has no stencil until asked.
    layout->setClippingEnabled(true);
    EXPECT_EQ(layout->getClippingStencil(), nullptr);
    layout->setClippingEnabled(false);

    layout->setBackGroundColor(Bytes(Paint::Palette::kPanel));
    layout->setBackGroundColor(Bytes(Paint::Palette::kGold), Bytes(Paint::Palette::kNight));
    layout->setBackGroundColorOpacity(200);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ASSERT_NE(layout->getBackGroundColorLayer(), nullptr);
    EXPECT_EQ(layout->getBackGroundColorLayer()->getLocalZOrder(), -2);
    EXPECT_EQ(layout->getBackGroundColorLayer()->getOpacity(), 200);
    EXPECT_EQ(layout->getBackGroundColorLayer()->getContentSize().width, 64);

    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getBackGroundColorLayer(), nullptr);
    ASSERT_NE(layout->getBackGroundGradientLayer(), nullptr);
    EXPECT_EQ(layout->getProtectedChildren().size(), 1u);
    palo2d::LayerGradient* gradient = layout->getBackGroundGradientLayer();
    EXPECT_EQ(gradient->getColor(), Bytes(Paint::Palette::kGold));
    EXPECT_EQ(gradient->getEndColor(), Bytes(Paint::Palette::kNight));
    EXPECT_EQ(gradient->getOpacity(), 200);
    EXPECT_TRUE(gradient->getVector().equals(Vec2(0, -1)));

    layout->setBackGroundColorOpacity(255);
    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_TRUE(layout->getProtectedChildren().empty());
    // The size reaches the layer.
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    layout->setContentSize(Size(48, 40));
    EXPECT_EQ(layout->getBackGroundGradientLayer()->getContentSize().height, 40);
    layout->setContentSize(Size(64, 64));
    Shoot(layout, "layout_gradient");
    // Gold above, night below.
    EXPECT_TRUE(ColourWithin(32, 62, Shown(Paint::Palette::kGold), 8));
    EXPECT_TRUE(ColourWithin(32, 1, Shown(Paint::Palette::kNight), 8));
}

// A panel's colour background leaves out what the colour background of a child panel drawn after
// it will overwrite: not under a child that clips, is hidden, has no colour, or is drawn before
// the background. A probe between the two reads the middle; the frame shows the same.
TEST_F(LayoutDrawingTest, AColourBackgroundLeavesOutWhatAChildPanelsOpaqueBackgroundCovers) {
    struct Case {
        const char* mWhat;
        Layout::BackGroundColorType mChildColour;
        bool mClipping, mHidden;
        int mZ;
        bool mCovered;
        Rgb mMiddle;
    };
    const Rgb gold = Shown(Paint::Palette::kGold);
    const Rgb green = Shown(Paint::Palette::kGreen);
    const Case cases[] = {
        {"a solid child", Layout::BackGroundColorType::SOLID, false, false, 0, true, green},
        {"a gradient child", Layout::BackGroundColorType::GRADIENT, false, false, 0, true, green},
        {"a clipping child", Layout::BackGroundColorType::SOLID, true, false, 0, false, green},
        {"a hidden child", Layout::BackGroundColorType::SOLID, false, true, 0, false, gold},
        {"a child without colour", Layout::BackGroundColorType::NONE, false, false, 0, false, gold},
        {"a child drawn before the background", Layout::BackGroundColorType::SOLID, false, false, -1, false, gold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Layout* panel = Panel(Size(64, 64), Vec2(0, 0), Paint::Palette::kGold);
        Layout* child = Panel(Size(32, 32), Vec2(16, 16), Paint::Palette::kGreen);
        child->setBackGroundColorType(c.mChildColour);
        child->setBackGroundColor(Bytes(Paint::Palette::kGreen), Bytes(Paint::Palette::kGreen));
        child->setClippingEnabled(c.mClipping);
        child->setVisible(!c.mHidden);
        bool coveredAtProbe = false;
        panel->addChild(TestSupport::RenderTimeProbe::create([&] {
            mPixels = ReadPixels();
            coveredAtProbe = ColourWithin(32, 32, kClear, 3);
        }));
        child->setLocalZOrder(c.mZ);
        panel->addChild(child);
        Shoot(panel, "layout_covered_background");
        EXPECT_EQ(coveredAtProbe, c.mCovered);
        EXPECT_TRUE(ColourWithin(32, 32, c.mMiddle, 3)) << "the middle";
        EXPECT_TRUE(ColourWithin(8, 32, gold, 3)) << "the band";
    }
}

TEST_F(LayoutDrawingTest, TheBackgroundImageIsCentredAtItsSizeUntilNineSliced) {
    WriteFramed("rim.png", 24, 6, Paint::Palette::kPanelRim, Paint::Palette::kPanel);
    Layout* layout = Layout::create();
    layout->setContentSize(Size(60, 48));
    layout->setPosition(Vec2(2, 8));
    layout->setBackGroundImage("");
    EXPECT_EQ(layout->getBackGroundImage(), nullptr);
    layout->setBackGroundImageCapInsets(Rect(6, 6, 12, 12));
    layout->setBackGroundImage("rim.png");
    palo2d::ui::Scale9Sprite* image = layout->getBackGroundImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getLocalZOrder(), -1);
    EXPECT_EQ(layout->getBackGroundImageTextureSize().width, 24);
    EXPECT_EQ(image->getContentSize().width, 24);
    EXPECT_TRUE(image->getPosition().equals(Vec2(30, 24)));
    // The stored insets wait for nine-slicing.
    EXPECT_EQ(image->getCapInsets().size.width, 0);

    layout->setBackGroundImageScale9Enabled(true);
    EXPECT_EQ(image->getContentSize().width, 60);
    EXPECT_EQ(image->getContentSize().height, 48);
    EXPECT_EQ(image->getCapInsets().size.width, 12);
    Shoot(layout, "layout_image");
    // The rim hugs the panel's edges; the centre stretches.
    EXPECT_TRUE(ColourWithin(2 + 2, 8 + 24, Shown(Paint::Palette::kPanelRim), 6));
    EXPECT_TRUE(ColourWithin(2 + 57, 8 + 24, Shown(Paint::Palette::kPanelRim), 6));
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kPanel), 6));

    layout->setBackGroundImageScale9Enabled(false);
    EXPECT_EQ(image->getContentSize().width, 24);
    layout->removeBackGroundImage();
    EXPECT_EQ(layout->getBackGroundImage(), nullptr);
    EXPECT_TRUE(layout->getBackGroundImageFileName().empty());
}

TEST_F(LayoutDrawingTest, AClonedPanelTakesItsBackgroundsButNotTheImageTint) {
    WriteFlat("flat.png", 16, 16, Paint::Palette::kPanel);
    Layout* layout = Layout::create();
    layout->setContentSize(Size(40, 30));
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImage("flat.png");
    layout->setBackGroundImageCapInsets(Rect(4, 4, 8, 8));
    layout->setBackGroundImageColor(Bytes(Paint::Palette::kRed));
    layout->setBackGroundImageOpacity(100);
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColor(Bytes(Paint::Palette::kGold), Bytes(Paint::Palette::kNight));
    layout->setBackGroundColorOpacity(120);
    layout->setBackGroundColorVector(Vec2(1, 0));
    layout->setClippingType(Layout::ClippingType::STENCIL);
    layout->setClippingEnabled(true);

    auto* copy = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isBackGroundImageScale9Enabled());
    EXPECT_EQ(copy->getBackGroundImageFileName(), "flat.png");
    EXPECT_TRUE(copy->getBackGroundImageCapInsets().equals(Rect(4, 4, 8, 8)));
    ASSERT_NE(copy->getBackGroundImage(), nullptr);
    EXPECT_EQ(copy->getBackGroundImage()->getContentSize().width, 40);
    EXPECT_EQ(copy->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    ASSERT_NE(copy->getBackGroundGradientLayer(), nullptr);
    EXPECT_EQ(copy->getBackGroundGradientLayer()->getEndColor(), Bytes(Paint::Palette::kNight));
    EXPECT_EQ(copy->getBackGroundColorOpacity(), 120);
    EXPECT_TRUE(copy->getBackGroundColorVector().equals(Vec2(1, 0)));
    EXPECT_NE(copy->getClippingStencil(), nullptr);
    EXPECT_EQ(copy->getBackGroundImageColor(), Color3B::WHITE);
    EXPECT_EQ(copy->getBackGroundImageOpacity(), 255);
}

TEST_F(LayoutDrawingTest, TheStencilFollowsTheCameraMask) {
    Layout* layout = Layout::create();
    layout->setClippingType(Layout::ClippingType::STENCIL);
    layout->setClippingEnabled(true);
    layout->setCameraMask(4);
    EXPECT_EQ(layout->getClippingStencil()->getCameraMask(), 4);
}

} // namespace

} // namespace PaloWidgetTests
