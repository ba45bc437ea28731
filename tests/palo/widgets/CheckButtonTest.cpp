// The check box and the radio button: what a touch's end raises and in which order, the press
// and disabled looks, the fitting of the images to a set size, cloning, and a picture of a
// ticked box.
#include "WidgetGlFixture.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/CheckButton.h"

#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::AbstractCheckButton;
using palo2d::ui::CheckBox;
using palo2d::ui::RadioButton;
using palo2d::ui::Widget;

// The tests end touches by hand and compare the log that the callbacks fill. The callbacks capture
// the fixture, so a widget must not raise events after its test is over.
class CheckButtonTest : public WidgetGlTest {
protected:
    void SetUp() override {
        WidgetGlTest::SetUp();
        if (IsSkipped()) return;
        WriteFramed("box.png", 20, 3, Paint::Palette::kPanelRim, Paint::Palette::kPanel);
        WriteFramed("box_pressed.png", 20, 3, Paint::Palette::kPanelRim, Paint::Palette::kNight);
        WriteFlat("box_disabled.png", 20, 20, Paint::Palette::kGrey);
        // Both strokes pass through (10, 10), so the middle of the cross is gold, the point the
        // picture test samples.
        WritePicture("cross.png", 20, 20, [](Paint::Canvas& canvas) {
            Paint::Line(canvas, 5, 5, 15, 15, 3, Paint::Palette::kGold);
            Paint::Line(canvas, 15, 5, 5, 15, 3, Paint::Palette::kGold);
        });
    }
    // Writes every touch phase, click and state change of the widget to the log.
    void Listen(AbstractCheckButton* button) {
        button->addTouchEventListener([this](palo2d::Ref*, Widget::TouchEventType type) {
            // Indexed by the value of the touch type, so the names must stay in the order of that
            // enum.
            static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            mLog.push_back(kNames[static_cast<int>(type)]);
        });
        button->addClickEventListener([this](palo2d::Ref*) { mLog.push_back("click"); });
        // Code 0 is logged as SELECTED and every other code as UNSELECTED.
        button->setStudioEventCallback(
            [this](palo2d::Ref*, int code) { mLog.push_back(code == 0 ? "SELECTED" : "UNSELECTED"); });
    }
    // The end of a touch the widget claimed, inside its box or not.
    void EndTouch(Widget* widget, bool inside) {
        // The highlight decides the outcome, not the point, which is (10, 10) both times: a
        // highlighted widget reports ENDED and a click, one that is not highlighted reports
        // CANCELED.
        if (inside) widget->setHighlighted(true);
        widget->onTouchEnded(TouchAt(10, 10), nullptr);
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        // The swap leaves the log empty, so each check sees only what happened since the one
        // before.
        taken.swap(mLog);
        return taken;
    }
    static bool IsGrey(palo2d::Sprite* sprite) { return sprite->getGLProgramState() == Widget::getGrayGLProgramState(); }

    std::vector<std::string> mLog;
};

using Log = std::vector<std::string>;

// The order in the log is the point: the touch phase first, then the click, and the box's own
// change last.
TEST_F(CheckButtonTest, ACheckBoxFlipsAtEveryEndAndTellsAfterTheTouch) {
    CheckBox* box = CheckBox::create();
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_EQ(box->getDescription(), "CheckBox");
    Listen(box);
    EndTouch(box, true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(TakeLog(), (Log{"ENDED", "click", "SELECTED"}));
    // Ended outside: still flips, after the cancel.
    EndTouch(box, false);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(TakeLog(), (Log{"CANCELED", "UNSELECTED"}));
    // Set from code: no event.
    box->setSelected(true);
    // Setting from code updates the cross on the spot, without a draw, yet writes nothing to the
    // log.
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    EXPECT_TRUE(TakeLog().empty());
}

// Unlike the check box, a cancelled touch leaves the radio button as it was. A second click still
// reports ENDED and click but no change, because the button is already selected.
TEST_F(CheckButtonTest, ARadioButtonIsSelectedOnlyByAClickAndStaysSelected) {
    RadioButton* radio = RadioButton::create();
    EXPECT_EQ(radio->getDescription(), "RadioButton");
    Listen(radio);
    EndTouch(radio, false);
    EXPECT_FALSE(radio->isSelected());
    EXPECT_EQ(TakeLog(), (Log{"CANCELED"}));
    EndTouch(radio, true);
    EXPECT_TRUE(radio->isSelected());
    EXPECT_EQ(TakeLog(), (Log{"ENDED", "click", "SELECTED"}));
    EndTouch(radio, true);
    EXPECT_TRUE(radio->isSelected());
    EXPECT_EQ(TakeLog(), (Log{"ENDED", "click"}));

    // A second radio button is not touched by the first's selection.
    RadioButton* other = RadioButton::create();
    other->setSelected(true);
    EndTouch(radio, true);
    // Clearing the others in a group is not done by the radio button itself.
    EXPECT_TRUE(other->isSelected());
}

// Each case runs a ticked box through pressed, released and disabled. The box is 40 x 30 over a 20
// x 20 image, so the two axes have different scales and cannot be confused.
TEST_F(CheckButtonTest, PressedAndDisabledLooks) {
    struct Case {
        const char* name;
        const char* selectedBackground;
        const char* disabledBackground;
        const char* disabledCross;
        bool pressedGrows, disabledShowsItsOwn;
    };
    const Case cases[] = {
        {"plain", "", "", "", true, false},
        {"with a pressed background", "box_pressed.png", "", "", false, false},
        {"with a disabled background only", "", "box_disabled.png", "", true, false},
        {"with both disabled images", "", "box_disabled.png", "cross.png", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckBox* box = CheckBox::create();
        box->loadTextures("box.png", c.selectedBackground, "cross.png", c.disabledBackground, c.disabledCross);
        EXPECT_EQ(box->getContentSize().width, 20);
        box->ignoreContentAdaptWithSize(false);
        box->setContentSize(Size(40, 30));
        box->setSelected(true);
        Draw(box);
        palo2d::Sprite* background = box->getRendererBackground();
        // 40 / 20 = 2 across and 30 / 20 = 1.5 up, with the picture centred at half the box, (20,
        // 15).
        EXPECT_EQ(background->getScaleX(), 2.0f);
        EXPECT_EQ(background->getScaleY(), 1.5f);
        EXPECT_TRUE(background->getPosition().equals(Vec2(20, 15)));

        box->setHighlighted(true);
        if (c.pressedGrows) {
            // The zoom of 0.1 is added to the fitted scale and not multiplied with it: 2 becomes
            // 2.1 and the cross's 1.5 becomes 1.6. It applies at once, so no actions are run.
            EXPECT_NEAR(background->getScaleX(), 2.1f, 1e-5);
            EXPECT_NEAR(box->getRendererFrontCross()->getScaleY(), 1.6f, 1e-5);
        } else {
            // With a pressed background the picture is exchanged instead of enlarged.
            EXPECT_FALSE(background->isVisible());
            EXPECT_TRUE(box->getRendererBackgroundSelected()->isVisible());
        }
        box->setHighlighted(false);
        EXPECT_EQ(background->getScaleX(), 2.0f);
        EXPECT_TRUE(background->isVisible());

        box->setEnabled(false);
        // The box uses its own disabled look only when both the background and the cross have a
        // disabled image. With the background alone, the normal background stays and turns grey.
        EXPECT_EQ(box->getRendererBackgroundDisabled()->isVisible(), c.disabledShowsItsOwn);
        EXPECT_EQ(IsGrey(background), !c.disabledShowsItsOwn);
        EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
        // The box is ticked, so the disabled cross takes the place of the normal one in all four
        // cases, even where it has no image.
        EXPECT_TRUE(box->getRendererFrontCrossDisabled()->isVisible());
    }
}

// With no image there is no size to divide the 30 by, so the scale has to stay at 1 and the
// position at the origin instead of turning into an infinite scale.
TEST_F(CheckButtonTest, AnEmptyBackgroundKeepsScaleOneWhereItWas) {
    CheckBox* box = CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(30, 30));
    Draw(box);
    EXPECT_EQ(box->getRendererBackground()->getScaleX(), 1.0f);
    EXPECT_TRUE(box->getRendererBackground()->getPosition().equals(Vec2::ZERO));
}

// The clone is made after Listen, so it writes to the same log as the box it came from.
TEST_F(CheckButtonTest, AClonedBoxKeepsItsStateImagesAndEvent) {
    CheckBox* box = CheckBox::create();
    box->loadTextures("box.png", "box_pressed.png", "cross.png", "", "");
    box->setSelected(true);
    Listen(box);
    auto* copy = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getContentSize().width, 20);
    EXPECT_EQ(copy->getRendererFrontCross()->getContentSize().width, 20);
    // The pressed background came along: a press shows it.
    copy->setHighlighted(true);
    EXPECT_TRUE(copy->getRendererBackgroundSelected()->isVisible());
    copy->setHighlighted(false);
    EndTouch(copy, true);
    // UNSELECTED because the clone started out ticked, as its source was, and the click flips it.
    EXPECT_EQ(TakeLog(), (Log{"ENDED", "click", "UNSELECTED"}));
}

// The 20 x 20 images are doubled to 40 x 40 around (32, 32), so the box covers 12 to 52 on both
// axes.
TEST_F(CheckButtonTest, ATickedBoxShowsItsCrossOverTheBackground) {
    CheckBox* box = CheckBox::create();
    box->loadTextures("box.png", "", "cross.png", "", "");
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(40, 40));
    box->setPosition(Vec2(32, 32));
    Shoot(box, "check_box");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kPanel), 4));
    box->setSelected(true);
    Shoot(box, "check_box_ticked");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kGold), 12));
    // One in from the left edge; the rim of 3 is doubled to 6, so it reaches from 12 to 18.
    EXPECT_TRUE(ColourWithin(13, 32, Shown(Paint::Palette::kPanelRim), 6));
    box->setEnabled(false);
    Shoot(box, "check_box_disabled");
    // (32, 20) lies 8 in from the edge, past the rim, and clear of the cross, whose strokes start
    // about 10 in. What is left there is the greyed background.
    EXPECT_TRUE(ColourWithin(32, 20, Greyed(Paint::Palette::kPanel), 6));
}

// The images are doubled from 24 to 48, so the dot's radius of 5 becomes 10 and the ring's 11
// becomes 22, both around (32, 32).
TEST_F(CheckButtonTest, AClickedRadioButtonShowsItsDot) {
    WritePicture("ring.png", 24, 24, [](Paint::Canvas& canvas) {
        Paint::FillDisc(canvas, 12, 12, 11, Paint::Solid(Paint::Palette::kPanel));
        Paint::StrokeCircle(canvas, 12, 12, 11, 2.5f, Paint::Palette::kPanelRim);
    });
    WritePicture("dot.png", 24, 24, [](Paint::Canvas& canvas) {
        Paint::FillDisc(canvas, 12, 12, 5, Paint::Solid(Paint::Palette::kCyan));
    });
    RadioButton* radio = RadioButton::create();
    radio->loadTextures("ring.png", "", "dot.png", "", "");
    radio->ignoreContentAdaptWithSize(false);
    radio->setContentSize(Size(48, 48));
    radio->setPosition(Vec2(32, 32));
    Shoot(radio, "radio_button");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kPanel), 4));
    EndTouch(radio, true);
    Shoot(radio, "radio_button_selected");
    EXPECT_TRUE(ColourWithin(32, 32, Shown(Paint::Palette::kCyan), 4));
    // 12 from the centre: outside the dot's 10 and well inside the ring, so the ring's fill must
    // still show.
    EXPECT_TRUE(ColourWithin(32, 44, Shown(Paint::Palette::kPanel), 6));
    // The button covers 8 to 56, so (1, 1) is outside it and keeps the colour of the empty
    // background.
    EXPECT_TRUE(ColourWithin(1, 1, Rgb{51, 51, 51}, 3));
}

} // namespace

} // namespace PaloWidgetTests
