// The push button: sizes from its images, the pictures of its states (normal, pressed with and
// without a pressed image, disabled with and without a disabled image), the nine-slice switch,
// the title as a key with its font kinds and sizes, cloning, and pictures of a button pressed.
#include "WidgetGlFixture.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Scale9Sprite.h"

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Button;
using palo2d::ui::Scale9Sprite;
using palo2d::ui::Widget;

// Every test gets its images written anew. The framed ones share one size and rim and differ in
// their fill, so a change of state alters the picture without altering the button's size.
class ButtonTest : public WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // images would still be written for a skipped test.
        if (IsSkipped()) return;
        // The sides differ so that a mix-up of width and height shows in the size checks.
        WriteFlat("wide.png", 120, 40, Paint::Palette::kGreen);
        WriteFramed("normal.png", 24, 4, Paint::Palette::kPanelRim, Paint::Palette::kGreen);
        WriteFramed("pressed.png", 24, 4, Paint::Palette::kPanelRim, Paint::Palette::kGold);
        WriteFramed("disabled.png", 24, 4, Paint::Palette::kPanelRim, Paint::Palette::kGrey);
    }
    // Runs the press animations to their end.
    void Settle() {
        // Four steps of 0.03 s make 0.12 s. A press animation longer than that would still be
        // under way when the tests read the scales.
        for (int i = 0; i < 4; ++i) RunActions(0.03f);
    }
    static bool IsGrey(Scale9Sprite* renderer) {
        // Compares pointers: it holds because the widget's grey state is one shared object, and a
        // renderer with an equal copy would not count as grey.
        return renderer->getGLProgramState() == Widget::getGrayGLProgramState();
    }
};

TEST_F(ButtonTest, AFreshButtonTakesTouchesAndHasNoTitle) {
    Button* button = Button::create();
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getContentSize().width, 0.0f);
    EXPECT_EQ(button->getContentSize().height, 0.0f);
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getDescription(), "Button");
    button->setTitleText("");
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
}

// The image is 120 x 40. Following the image gives that size, and so does switching the following
// off without setting a size; only a size set beforehand, 200 x 50, survives the loading.
TEST_F(ButtonTest, TheNormalImageGivesTheSizeUnlessOneWasSet) {
    struct Case {
        const char* name;
        bool ignoreSize;
        Size setSize;
        Size expected;
    };
    const Case cases[] = {
        {"fresh", true, Size(), Size(120, 40)},
        {"own size without one", false, Size(), Size(120, 40)},
        {"own size", false, Size(200, 50), Size(200, 50)},
    };
    for (const Case& c : cases) {
        Button* button = Button::create();
        // The switch goes off before the size is set, and both come before the image is loaded, so
        // loading is the step that has to respect the size.
        if (!c.ignoreSize) button->ignoreContentAdaptWithSize(false);
        if (c.setSize.width > 0) button->setContentSize(c.setSize);
        button->loadTextureNormal("wide.png");
        EXPECT_EQ(button->getContentSize().width, c.expected.width) << c.name;
        EXPECT_EQ(button->getContentSize().height, c.expected.height) << c.name;
        // The image's own size is reported apart from the button's, so it stays 120 even where the
        // button is 200 wide.
        EXPECT_EQ(button->getNormalTextureSize().width, 120.0f) << c.name;
    }
}

// Takes one button per case through fresh, pressed, released, disabled and enabled again. Each
// state must fully undo the one before, because the same three renderers are read throughout.
TEST_F(ButtonTest, EachStateShowsItsPicture) {
    struct Case {
        const char* name;
        bool pressedImage, disabledImage;
        // Which renderers show when pressed and when disabled, and whether the normal one is grey.
        bool pressedShowsNormal, disabledShowsNormal, disabledGrey;
    };
    const Case cases[] = {
        {"normal image only", false, false, true, true, true},
        {"with a pressed image", true, false, false, true, true},
        {"with a disabled image", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = Button::create("normal.png", c.pressedImage ? "pressed.png" : "",
                                        c.disabledImage ? "disabled.png" : "");
        ASSERT_NE(button, nullptr);
        // Actions run only on a node in the running tree.
        button->onEnter();
        Scale9Sprite* normal = button->getRendererNormal();
        Scale9Sprite* pressed = button->getRendererClicked();
        Scale9Sprite* disabled = button->getRendererDisabled();
        EXPECT_TRUE(normal->isVisible());
        EXPECT_FALSE(pressed->isVisible());
        EXPECT_FALSE(disabled->isVisible());

        button->setHighlighted(true);
        // With a pressed image the normal renderer gives way to it; without one the normal picture
        // has to stay, since it is all there is to see.
        EXPECT_EQ(normal->isVisible(), c.pressedShowsNormal);
        EXPECT_TRUE(pressed->isVisible());
        // The normal renderer is tinted in every case, even where the pressed image hides it.
        EXPECT_EQ(normal->getDisplayedColor(), palo2d::Color3B(166, 166, 166));
        Settle();
        // The x scale is read from the renderer that is on show. The zoom is -0.01, so it shrinks
        // to 1 - 0.01 = 0.99.
        Scale9Sprite* shrinking = c.pressedImage ? pressed : normal;
        EXPECT_NEAR(shrinking->getScaleX(), 0.99f, 1e-5);
        EXPECT_NEAR(normal->getScaleY(), 0.99f, 1e-5);
        // The virtual renderer follows the state and not the images: it is the pressed one even
        // when no pressed image was given.
        EXPECT_EQ(button->getVirtualRenderer(), pressed);

        // Released: back at once, and white.
        button->setHighlighted(false);
        // No Settle in between: the release must set the scale directly instead of animating back.
        EXPECT_EQ(normal->getScaleX(), 1.0f);
        // Without a pressed image the expected value is the renderer's own scale, so this line
        // bears on the pressed-image case alone.
        EXPECT_EQ(pressed->getScaleX(), c.pressedImage ? 1.0f : pressed->getScaleX());
        EXPECT_EQ(normal->getDisplayedColor(), palo2d::Color3B::WHITE);
        EXPECT_TRUE(normal->isVisible());
        EXPECT_FALSE(pressed->isVisible());

        // A disabled image replaces the normal picture, which then keeps its usual shader. Without
        // one the normal picture stays and turns grey.
        button->setEnabled(false);
        EXPECT_EQ(normal->isVisible(), c.disabledShowsNormal);
        EXPECT_EQ(disabled->isVisible(), c.disabledImage);
        EXPECT_EQ(IsGrey(normal), c.disabledGrey);
        EXPECT_FALSE(pressed->isVisible());
        EXPECT_EQ(button->getVirtualRenderer(), disabled);
        button->setEnabled(true);
        EXPECT_FALSE(IsGrey(normal));
        // Pairs with the onEnter above, so each case leaves its button out of the running state.
        button->onExit();
    }
}

// Switching nine-slice on forces the follow-the-image switch off, and switching it off again
// brings back the value from before, here true, and with it the image's width of 24.
TEST_F(ButtonTest, NineSliceModeKeepsItsSizeAndGivesBackTheEarlierSwitch) {
    Button* button = Button::create("normal.png");
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    // The image is 24 wide, so a centre of 16 starting at 4 leaves 4 on either side.
    button->setCapInsets(palo2d::Rect(4, 4, 16, 16));
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(button->getRendererNormal()->getRenderingType(), Scale9Sprite::RenderingType::SLICE);
    EXPECT_EQ(button->getRendererNormal()->getCapInsets().size.width, 16);
    // While nine-slice is on this request has no visible effect: the switch still reads false.
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->setContentSize(Size(60, 30));
    // The renderer's size is read after a draw, once the new button size has been passed on to it.
    Draw(button);
    EXPECT_EQ(button->getRendererNormal()->getContentSize().width, 60);
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(button->getContentSize().width, 24);
    // Insets wider than the image shrink to its middle.
    button->setCapInsets(palo2d::Rect(0, 0, 100, 8));
    // 100 does not fit into 24, so the inset falls back to the middle of the image, 24 / 2 = 12,
    // with a width of 1.
    EXPECT_EQ(button->getCapInsetsNormalRenderer().origin.x, 12);
    EXPECT_EQ(button->getCapInsetsNormalRenderer().size.width, 1);
}

// Walks one button through its title settings in sequence. Later checks build on earlier ones: the
// size of 12 set first is the one the TTF font must pick up.
TEST_F(ButtonTest, TheTitleIsAKeyWithItsFontKindAndWholeSize) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    Button* button = Button::create("wide.png");
    button->setTitleText("STRID_CORE_GENERIC_HOLDSHORT");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    // The getter gives the translated text while the label keeps the key, so both are checked.
    EXPECT_EQ(button->getTitleText(), "Hold");
    EXPECT_EQ(button->getTitleRenderer()->getLocalizationKey(), "STRID_CORE_GENERIC_HOLDSHORT");
    // Half of the 120 x 40 button: the title sits at its centre.
    EXPECT_TRUE(button->getTitleRenderer()->getPosition().equals(Vec2(60, 20)));

    // Cut to a whole number, not rounded, which would have given 13.
    button->setTitleFontSize(12.7f);
    EXPECT_EQ(button->getTitleFontSize(), 12);
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::SYSTEM);
    button->setTitleFontName(SansFont().c_str());
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::TTF);
    EXPECT_EQ(button->getTitleRenderer()->getTTFConfig().fontSize, 12.0f);
    EXPECT_EQ(button->getTitleFontName(), SansFont().c_str());
    // A bitmap font is known by its extension in any case.
    const std::string grid = WriteGridFont();
    // The same font under an upper-case extension. copy_file throws if the target exists, so the
    // folder must not hold a TITLE.FNT yet.
    std::filesystem::copy_file(mFolder + grid, mFolder + "TITLE.FNT");
    button->setTitleFontName("TITLE.FNT");
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::BMFONT);
    button->setTitleFontName("NoSuchFace");
    // A name that matches no font file is taken as a system font, and the name is kept as given.
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::SYSTEM);
    EXPECT_EQ(button->getTitleFontName(), "NoSuchFace");

    // The larger of the title's and the image's sides.
    button->getTitleRenderer()->setDimensions(200, 30);
    // Width: the title's 200 beats the image's 120. Height: the image's 40 beats the title's 30.
    // The two sides are chosen independently.
    EXPECT_EQ(button->getNormalSize().width, 200);
    EXPECT_EQ(button->getNormalSize().height, 40);

    button->setTitleColor(palo2d::Color3B(1, 2, 3));
    // The clone has to carry the title, its colour, the image and the size. The zoom of -0.01 is
    // negative, which is why a pressed button shrinks.
    auto* copy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "Hold");
    EXPECT_EQ(copy->getTitleColor(), palo2d::Color3B(1, 2, 3));
    EXPECT_EQ(copy->getNormalTextureSize().width, 120);
    EXPECT_EQ(copy->getContentSize().width, 120);
    EXPECT_NEAR(copy->getZoomScale(), -0.01f, 1e-7);
}

// Checks drawn pixels for normal, pressed and disabled. The point (8, 20) is sampled in all three
// pictures, so only the button's state can change its colour.
TEST_F(ButtonTest, APressedButtonIsDrawnGreyAndTheTitleOverIt) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    WriteFramed("face.png", 48, 4, Paint::Palette::kPanelRim, Paint::Palette::kPanel);
    Button* button = Button::create("face.png");
    button->setScale9Enabled(true);
    // A centre of 36 starting at 6 leaves 6 on each side of the 48 wide image, more than the frame
    // of 4, so the rim is not stretched when the button becomes 60 x 36.
    button->setCapInsets(palo2d::Rect(6, 6, 36, 36));
    button->setContentSize(Size(60, 36));
    button->setTitleFontName(SansFont().c_str());
    button->setTitleFontSize(18);
    const Rgb gold = Shown(Paint::Palette::kGold);
    button->setTitleColor(palo2d::Color3B(static_cast<uint8_t>(gold.r), static_cast<uint8_t>(gold.g),
                                          static_cast<uint8_t>(gold.b)));
    button->setTitleText("STRID_CORE_GENERIC_HOLDSHORT");
    button->setPosition(Vec2(32, 32));
    Shoot(button, "button");
    const Rgb panel = Shown(Paint::Palette::kPanel);
    // The button is 60 x 36 around (32, 32), so it covers x 2 to 62 and y 14 to 50. (8, 20) is 6
    // in from the corner on both axes, past the rim, while (3, 32) is 1 in from the left edge and
    // hits the rim.
    EXPECT_TRUE(ColourWithin(8, 20, panel, 4));
    EXPECT_TRUE(ColourWithin(3, 32, Shown(Paint::Palette::kPanelRim), 6));

    // The press animation runs only on an entered node; without this the scales below would stay
    // at 1.
    button->onEnter();
    button->setHighlighted(true);
    Settle();
    EXPECT_NEAR(button->getRendererNormal()->getScaleX(), 0.99f, 1e-5);
    EXPECT_NEAR(button->getTitleRenderer()->getScaleX(), 0.99f, 1e-5);
    Shoot(button, "button_pressed");
    // The pressed tint of 166 applied to a channel in whole numbers: 255 gives 166, and 100 gives
    // 65.
    const auto dim = [](int channel) { return channel * 166 / 255; };
    EXPECT_TRUE(ColourWithin(8, 20, Rgb{dim(panel.r), dim(panel.g), dim(panel.b)}, 4));

    // Released before it is disabled, so the grey picture is not darkened by the pressed tint as
    // well.
    button->setHighlighted(false);
    button->setEnabled(false);
    Shoot(button, "button_disabled");
    EXPECT_TRUE(ColourWithin(8, 20, Greyed(Paint::Palette::kPanel), 6));
    button->onExit();
}

} // namespace

} // namespace PaloWidgetTests
