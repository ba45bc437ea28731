// The image view: loading and its sizes, the nine-slice switch, the grey look while disabled (as
// drawn), the blend function handed down a tree of image views, and cloning.
#include "WidgetGlFixture.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Scale9Sprite.h"

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::ImageView;
using palo2d::ui::Scale9Sprite;

// Every test writes its own picture before creating a view from it. The picture sizes are chosen
// so that an image's size and a view's own size can be told apart in the results.
class ImageViewTest : public WidgetGlTest {};

TEST_F(ImageViewTest, LoadingGivesTheImageSizeAndAnEmptyNameChangesNothing) {
    WriteFlat("tile.png", 40, 24, Paint::Palette::kGreen);
    ImageView* view = ImageView::create();
    EXPECT_EQ(view->getDescription(), "ImageView");
    view->loadTexture("tile.png");
    EXPECT_EQ(view->getContentSize().width, 40);
    EXPECT_EQ(view->getContentSize().height, 24);
    EXPECT_EQ(view->getTextureFile(), "tile.png");
    // The empty name also asks for another resource type, yet the file name and the renderer's
    // width of 40 stay as the first load left them.
    view->loadTexture("", palo2d::ui::Widget::TextureResType::PLIST);
    EXPECT_EQ(view->getTextureFile(), "tile.png");
    EXPECT_EQ(view->getVirtualRendererSize().width, 40);

    // A view of its own size keeps it; one without a size takes the image's.
    ImageView* sized = ImageView::create();
    // Set while the view still has no size, so the first load fills in 40. After 80 x 30 is given,
    // the same load must leave the size alone.
    sized->ignoreContentAdaptWithSize(false);
    sized->loadTexture("tile.png");
    EXPECT_EQ(sized->getContentSize().width, 40);
    sized->setContentSize(Size(80, 30));
    sized->loadTexture("tile.png");
    EXPECT_EQ(sized->getContentSize().width, 80);
    // The renderer is read after a draw: by then it is stretched to the view's 80 and centred at
    // half of 80 x 30, which is (40, 15).
    Draw(sized);
    EXPECT_EQ(sized->getImageRenderer()->getContentSize().width, 80);
    EXPECT_TRUE(sized->getImageRenderer()->getPosition().equals(Vec2(40, 15)));
}

TEST_F(ImageViewTest, NineSliceModeDropsARequestToIgnoreTheSize) {
    WriteFlat("tile.png", 40, 24, Paint::Palette::kGreen);
    ImageView* view = ImageView::create("tile.png");
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(view->getImageRenderer()->getRenderingType(), Scale9Sprite::RenderingType::SLICE);
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    // The inset width of 50 exceeds the image's 40, so it becomes a width of 1 at x = 40 / 2 = 20.
    view->setCapInsets(palo2d::Rect(4, 4, 50, 10));
    // Wider than the image: one point in its middle.
    EXPECT_EQ(view->getCapInsets().origin.x, 20);
    EXPECT_EQ(view->getCapInsets().size.width, 1);
    // The corrected insets must reach the renderer too, as it does the slicing.
    EXPECT_EQ(view->getImageRenderer()->getCapInsets().size.width, 1);
    view->setScale9Enabled(false);
    // Ignoring the size comes back with the mode's end, although it was refused while slicing was
    // on.
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());
}

TEST_F(ImageViewTest, ADisabledViewDrawsItsImageGrey) {
    WritePicture("gem.png", 32, 32, [](Paint::Canvas& canvas) {
        Paint::FillRect(canvas, Paint::Rect{0, 0, 32, 32}, Paint::Solid(Paint::Palette::kPanel));
        Paint::FillRoundedRect(canvas, Paint::Rect{4, 4, 24, 24}, 6,
                               Paint::VerticalGradient(Paint::Palette::kRed, Paint::Palette::kDarkOrange, 4, 28));
    });
    ImageView* view = ImageView::create("gem.png");
    // The view is centred here and covers 16 to 48 on both axes. Pixel (18, 18) is 2 in from its
    // corner, inside the flat border of 4; (32, 32) falls in the gradient.
    view->setPosition(Vec2(32, 32));
    Shoot(view, "image_view");
    EXPECT_TRUE(ColourWithin(18, 18, Shown(Paint::Palette::kPanel), 4));
    view->setEnabled(false);
    Shoot(view, "image_view_disabled");
    EXPECT_TRUE(ColourWithin(18, 18, Greyed(Paint::Palette::kPanel), 4));
    // The gradient's colour here is not a palette entry, so equal channels are the test for grey.
    const Rgb centre = PixelAt(32, 32);
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    view->setEnabled(true);
    Shoot(view, "image_view_enabled_again");
    EXPECT_TRUE(ColourWithin(18, 18, Shown(Paint::Palette::kPanel), 4));
}

TEST_F(ImageViewTest, ABlendFunctionReachesEveryImageViewBelow) {
    WriteFlat("tile.png", 8, 8, Paint::Palette::kGreen);
    ImageView* top = ImageView::create("tile.png");
    ImageView* child = ImageView::create("tile.png");
    ImageView* grandchild = ImageView::create("tile.png");
    top->addChild(child);
    child->addChild(grandchild);
    // Called on the top view alone, after the tree is joined; the grandchild shows that the call
    // passes through the child.
    top->setCustomBlendFuncRecursive(palo2d::BlendFunc::ADDITIVE);
    EXPECT_EQ(top->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);
    EXPECT_EQ(grandchild->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);
    // The custom function outlives a new image.
    grandchild->loadTexture("tile.png");
    EXPECT_EQ(grandchild->getBlendFunc(), palo2d::BlendFunc::ADDITIVE);
}

TEST_F(ImageViewTest, AClonedViewShowsTheSameImage) {
    WriteFlat("tile.png", 40, 24, Paint::Palette::kGreen);
    ImageView* view = ImageView::create("tile.png");
    view->setScale9Enabled(true);
    // These insets fit the 40 x 24 image (4 + 30 = 34, 4 + 10 = 14), so the width of 30 is kept
    // and can be looked for in the copy.
    view->setCapInsets(palo2d::Rect(4, 4, 30, 10));
    // Differs from the image's size, so the copy's width of 50 cannot come from loading the image.
    view->setContentSize(Size(50, 30));
    auto* copy = dynamic_cast<ImageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    ASSERT_NE(copy->getImageRenderer()->getSprite(), nullptr);
    EXPECT_EQ(copy->getVirtualRendererSize().width, 40);
    EXPECT_EQ(copy->getCapInsets().size.width, 30);
    EXPECT_EQ(copy->getContentSize().width, 50);
}

} // namespace

} // namespace PaloWidgetTests
