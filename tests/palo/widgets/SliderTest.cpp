// The slider: the percent's clamping and truncation, what a touch raises in which order with
// which value, the ball's press looks, the nine-slice mode's hit area, and cloning.
#include "WidgetTouchGlFixture.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Scale9Sprite.h"
#include "palo/widgets/Slider.h"

#include <utility>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Slider;

// A 50-wide slider whose left edge is at x 0 of the pbuffer and whose middle is at y 32.
class SliderTest : public WidgetTouchGlTest {
protected:
    void SetUp() override {
        WidgetTouchGlTest::SetUp();
        if (IsSkipped()) return;
        WriteFlat("track.png", 50, 10, Paint::Palette::kPanel);
        WriteFlat("fill.png", 50, 10, Paint::Palette::kGold);
        WriteFlat("ball.png", 10, 10, Paint::Palette::kCyan);
        WriteFlat("ball_down.png", 10, 10, Paint::Palette::kNight);
    }

    Slider* MakeSlider() {
        Slider* slider = Slider::create();
        slider->loadBarTexture("track.png");
        slider->loadProgressBarTexture("fill.png");
        slider->loadSlidBallTextureNormal("ball.png");
        slider->setPosition(Vec2(25, 32));
        slider->setStudioEventCallback([this, slider](palo2d::Ref*, int code) {
            mEvents.emplace_back(code, slider->getPercent());
        });
        Draw(slider);
        return slider;
    }
    // Each scene-file event with the percent at that moment.
    std::vector<std::pair<int, int>> mEvents;
};

using SliderEvents = std::vector<std::pair<int, int>>;

TEST_F(SliderTest, ThePercentIsClampedAndMovesBallAndFill) {
    Slider* slider = MakeSlider();
    EXPECT_EQ(slider->getDescription(), "Slider");
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(slider->getMaxPercent(), 100);
    EXPECT_FLOAT_EQ(slider->getBarLength(), 50);
    struct Case {
        int given, kept;
        float ballX, fillWidth;
    };
    const Case cases[] = {{40, 40, 20, 20}, {150, 100, 50, 50}, {-5, 0, 0, 0}, {100, 100, 50, 50}, {1, 1, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        slider->setPercent(c.given);
        EXPECT_EQ(slider->getPercent(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPosition().x, c.ballX) << c.given;
        EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPosition().y, 5) << c.given;
        // The fill is cut from the image, not squeezed.
        EXPECT_NEAR(slider->getProgressBarRenderer()->getSprite()->getTextureRect().size.width, c.fillWidth, 1e-4)
            << c.given;
    }
}

TEST_F(SliderTest, ATouchSetsTheTruncatedPercentAndRaisesDownChangedUp) {
    Slider* slider = MakeSlider();
    // The slider's space starts at its left edge: x 49.9 is 99.8 percent of the bar.
    struct Case {
        float x;
        int percent;
    };
    const Case cases[] = {{49.9f, 99}, {50.2f, 100}, {12.6f, 25}, {0.3f, 0}, {25.4f, 50}};
    for (const Case& c : cases) {
        ASSERT_TRUE(slider->onTouchBegan(At(c.x, 32), nullptr)) << c.x;
        EXPECT_EQ(slider->getPercent(), c.percent) << c.x;
        slider->onTouchEnded(At(c.x, 32), nullptr);
        // A tap without moving: down, then changed and up at the end, all with the one code.
        EXPECT_EQ(mEvents, (SliderEvents{{0, c.percent}, {0, c.percent}, {0, c.percent}})) << c.x;
        mEvents.clear();
    }
}

TEST_F(SliderTest, ADragFollowsTheFingerBeyondTheEndsAndACancelTellsOnce) {
    Slider* slider = MakeSlider();
    ASSERT_TRUE(slider->onTouchBegan(At(10, 32), nullptr));
    struct Step {
        float x, y;
        int percent;
    };
    // Moves are not hit-tested: far above the slider and past its ends the value still follows.
    const Step steps[] = {{30, 32, 60}, {60, 32, 100}, {20, 60, 40}, {-10, 32, 0}, {45.2f, 5, 90}};
    for (const Step& s : steps) {
        slider->onTouchMoved(At(s.x, s.y), nullptr);
        EXPECT_EQ(slider->getPercent(), s.percent) << s.x << "," << s.y;
        EXPECT_EQ(mEvents.back(), std::make_pair(0, s.percent)) << s.x << "," << s.y;
    }
    EXPECT_EQ(mEvents.size(), 1u + std::size(steps));
    mEvents.clear();
    slider->onTouchCancelled(At(45.2f, 5), nullptr);
    EXPECT_EQ(mEvents, (SliderEvents{{0, 90}}));
    EXPECT_FALSE(slider->onTouchBegan(At(25, 50), nullptr)) << "above the bar";
    EXPECT_EQ(mEvents.size(), 1u);
}

TEST_F(SliderTest, NineSlicedOnlyTheFilledPartAndTheBallTakeATouch) {
    Slider* slider = MakeSlider();
    slider->setScale9Enabled(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize()) << "a nine-sliced slider keeps its size";
    slider->setContentSize(Size(50, 10));
    Draw(slider);
    slider->setPercent(40);
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getContentSize().width, 20);
    EXPECT_FALSE(slider->onTouchBegan(At(40, 32), nullptr)) << "the unfilled bar, away from the ball";
    EXPECT_TRUE(mEvents.empty());
    ASSERT_TRUE(slider->onTouchBegan(At(10.2f, 32), nullptr)) << "the filled part";
    slider->onTouchEnded(At(10.2f, 32), nullptr);
    // The fill now ends at x 10; the ball covers 5 to 15.
    ASSERT_TRUE(slider->onTouchBegan(At(14.2f, 32), nullptr)) << "the ball, past the fill";
    EXPECT_EQ(slider->getPercent(), 28);
    slider->onTouchEnded(At(14.2f, 32), nullptr);
    slider->setScale9Enabled(false);
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize()) << "the switch from before slicing comes back";
}

TEST_F(SliderTest, TheBallGrowsWhilePressedWithoutAPressedImage) {
    Slider* slider = MakeSlider();
    palo2d::Sprite* ball = slider->getSlidBallNormalRenderer();
    ASSERT_TRUE(slider->onTouchBegan(At(5, 32), nullptr));
    EXPECT_FLOAT_EQ(ball->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(ball->getScaleY(), 1.1f);
    slider->onTouchEnded(At(5, 32), nullptr);
    EXPECT_FLOAT_EQ(ball->getScaleX(), 1.0f);

    slider->loadSlidBallTexturePressed("ball_down.png");
    ASSERT_TRUE(slider->onTouchBegan(At(5, 32), nullptr));
    EXPECT_FALSE(ball->isVisible());
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    EXPECT_FLOAT_EQ(ball->getScaleX(), 1.0f);
    slider->onTouchEnded(At(5, 32), nullptr);
    EXPECT_TRUE(ball->isVisible());
    EXPECT_FALSE(slider->getSlidBallPressedRenderer()->isVisible());

    slider->setEnabled(false);
    EXPECT_TRUE(ball->isVisible()) << "no disabled image: the normal ball in grey";
    EXPECT_EQ(ball->getGLProgramState(), palo2d::ui::Widget::getGrayGLProgramState());
}

TEST_F(SliderTest, ACloneKeepsImagesPercentAndCallback) {
    Slider* slider = MakeSlider();
    slider->setPercent(30);
    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    Draw(copy);
    EXPECT_EQ(copy->getPercent(), 30);
    EXPECT_FLOAT_EQ(copy->getBarLength(), 50);
    EXPECT_NEAR(copy->getProgressBarRenderer()->getSprite()->getTextureRect().size.width, 15, 1e-4);
    EXPECT_FLOAT_EQ(copy->getSlidBallNormalRenderer()->getContentSize().width, 10);
}

TEST_F(SliderTest, TheFillIsDrawnUpToTheBall) {
    Slider* slider = MakeSlider();
    slider->setPercent(60);
    Shoot(slider, "slider");
    // The bar's middle row: gold fill up to x 30 (the ball covers 25..35), the track beyond.
    EXPECT_TRUE(ColourWithin(10, 32, Shown(Paint::Palette::kGold), 8));
    EXPECT_TRUE(ColourWithin(30, 32, Shown(Paint::Palette::kCyan), 8));
    EXPECT_TRUE(ColourWithin(45, 32, Shown(Paint::Palette::kPanel), 8));
}

} // namespace

} // namespace PaloWidgetTests
