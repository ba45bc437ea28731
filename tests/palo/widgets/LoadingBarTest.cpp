// The loading bar: the percent's clamping and its crop of the image, the two directions as
// drawn, the nine-slice mode's stretch, and cloning.
#include "WidgetGlFixture.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Scale9Sprite.h"

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::LoadingBar;

// Writes two images: long.png, 200 wide so that one percent is 2 points, and bar.png, 64 wide so
// that a bar centred at x 32 spans 0 to 64.
class LoadingBarTest : public WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        // A skip in the base class returns from its own SetUp alone, so it is checked here before
        // the images are written.
        if (IsSkipped()) return;
        WriteFlat("long.png", 200, 10, Paint::Palette::kCyan);
        WritePicture("bar.png", 64, 12, [](Paint::Canvas& canvas) {
            Paint::FillRect(canvas, Paint::Rect{0, 0, 64, 12},
                            Paint::HorizontalGradient(Paint::Palette::kGold, Paint::Palette::kGoldDeep, 0, 64));
        });
    }
    // Reads the crop of the image, which is how the plain mode shows the percent; the nine-slice
    // mode changes the renderer's content size instead.
    static float ShownWidth(LoadingBar* bar) { return bar->getBarRenderer()->getSprite()->getTextureRect().size.width; }
};

TEST_F(LoadingBarTest, ThePercentIsClampedAndCropsThePlainImage) {
    LoadingBar* bar = LoadingBar::create();
    EXPECT_EQ(bar->getDescription(), "LoadingBar");
    EXPECT_EQ(bar->getPercent(), 100.0f);
    bar->loadTexture("long.png");
    EXPECT_EQ(bar->getContentSize().width, 200);
    EXPECT_EQ(bar->getTotalLength(), 200);
    struct Case {
        float given, kept, width;
    };
    // Values outside 0 to 100 are kept as the nearer end, and the crop follows the kept value:
    // 12.5 % of 200 is 25.
    const Case cases[] = {{40, 40, 80}, {150, 100, 200}, {-5, 0, 0}, {12.5f, 12.5f, 25}};
    for (const Case& c : cases) {
        bar->setPercent(c.given);
        EXPECT_EQ(bar->getPercent(), c.kept) << c.given;
        EXPECT_NEAR(ShownWidth(bar), c.width, 1e-4) << c.given;
    }
}

TEST_F(LoadingBarTest, ABarWithoutLengthIgnoresThePercentUntilItIsFitted) {
    LoadingBar* bar = LoadingBar::create();
    // With adapting off, loading does not set the bar's length, unlike in the test above, where it
    // is 200 straight after the load.
    bar->ignoreContentAdaptWithSize(false);
    bar->setPercent(30);
    bar->loadTexture("long.png");
    // The load crops to the kept percent and gives the bar the image's size, but its length
    // comes with the next fitting.
    EXPECT_NEAR(ShownWidth(bar), 60, 1e-4);
    EXPECT_EQ(bar->getContentSize().width, 200);
    EXPECT_EQ(bar->getTotalLength(), 0);
    bar->setPercent(50);
    // Half of the image would be 100 wide; with a length of 0 the crop stays at 30 % of 200.
    EXPECT_NEAR(ShownWidth(bar), 60, 1e-4);
    // Drawing does the fitting that sets the length, after which a new percent crops again: 75 %
    // of 200 is 150.
    Draw(bar);
    EXPECT_EQ(bar->getTotalLength(), 200);
    bar->setPercent(75);
    EXPECT_NEAR(ShownWidth(bar), 150, 1e-4);
}

TEST_F(LoadingBarTest, ARightBarGrowsFromTheRightEdge) {
    palo2d::Node* root = palo2d::Node::create();
    LoadingBar* left = LoadingBar::create();
    left->loadTexture("bar.png");
    left->setPercent(60);
    left->setPosition(Vec2(32, 44));
    LoadingBar* right = LoadingBar::create();
    right->loadTexture("bar.png");
    right->setDirection(LoadingBar::Direction::RIGHT);
    right->setPercent(25);
    right->setPosition(Vec2(32, 20));
    // The direction works through the renderer: anchored at the right edge with its image
    // mirrored, its cropped part ends at x 64.
    EXPECT_EQ(right->getBarRenderer()->getAnchorPoint().x, 1.0f);
    EXPECT_TRUE(right->getBarRenderer()->getSprite()->isFlippedX());
    root->addChild(left);
    root->addChild(right);
    Shoot(root, "loading_bar");
    // The bar is a gradient, so the points are tested against the background colour: a mismatch
    // means that the bar covers the point.
    const Rgb clear{51, 51, 51};
    // 60 % of 64 from the left: up to x 38.
    EXPECT_FALSE(ColourWithin(2, 44, clear, 3));
    EXPECT_FALSE(ColourWithin(36, 44, clear, 3));
    EXPECT_TRUE(ColourWithin(41, 44, clear, 3));
    // 25 % from the right: x 48 to 64.
    EXPECT_TRUE(ColourWithin(45, 20, clear, 3));
    EXPECT_TRUE(ColourWithin(20, 20, clear, 3));
    EXPECT_FALSE(ColourWithin(50, 20, clear, 3));
    EXPECT_FALSE(ColourWithin(62, 20, clear, 3));

    // Back to the left: the quarter moves to the left edge.
    right->setDirection(LoadingBar::Direction::LEFT);
    // The percent is not set again; the change of direction alone undoes the mirroring and keeps
    // the 25 %, now x 0 to 16.
    EXPECT_FALSE(right->getBarRenderer()->getSprite()->isFlippedX());
    Shoot(root, "loading_bar_left");
    EXPECT_FALSE(ColourWithin(2, 20, clear, 3));
    EXPECT_TRUE(ColourWithin(50, 20, clear, 3));
}

TEST_F(LoadingBarTest, NineSliceModeStretchesToThePercentOfTheLength) {
    LoadingBar* bar = LoadingBar::create();
    bar->loadTexture("bar.png");
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    // Nine-slice mode needs a size set from outside, so asking to adapt to the content again is
    // refused.
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->setContentSize(Size(60, 16));
    // Drawn first so that the length becomes the new width of 60; the percent below is taken from
    // that and not from the image's 64.
    Draw(bar);
    EXPECT_EQ(bar->getTotalLength(), 60);
    bar->setPercent(50);
    // The renderer is resized to 50 % of 60 = 30 at the bar's full height.
    EXPECT_EQ(bar->getBarRenderer()->getContentSize().width, 30);
    EXPECT_EQ(bar->getBarRenderer()->getContentSize().height, 16);

    auto* copy = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 50);
    // The virtual size is the image's own width, neither the bar's 60 nor the shown 30, so the
    // copy has the image loaded too.
    EXPECT_EQ(copy->getVirtualRendererSize().width, 64);
}

} // namespace

} // namespace PaloWidgetTests
