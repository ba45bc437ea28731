// Layers: the colour layer's defaults, the gradient's corner colours with and without compressed
// interpolation, and the touch listener a layer registers and replaces.
#include "SpriteTestFixtures.h"
#include "palo/runtime/EventListener.h"
#include "palo/scene/Layer.h"

#include <string>

namespace PaloSceneTests {
namespace {

// Creates layers, changes them through their setters and reads back the corner arrays or the
// listener they hold. Corners are numbered bottom left, bottom right, top left, top right, and the
// index checks depend on that order. The gradient cases run one test body over a table of vectors,
// while the touch test checks the listener after each change of mode or switch.
class LayerTest : public SpriteRecordingTest {};

TEST_F(LayerTest, AColourLayerIsAWindowOfTransparentBlack) {
    palo2d::LayerColor* layer = palo2d::LayerColor::create();
    ASSERT_NE(layer, nullptr);
    const palo2d::Size window = mDirector->getWinSize();
    EXPECT_EQ(layer->getContentSize().width, window.width);
    EXPECT_EQ(layer->getContentSize().height, window.height);
    EXPECT_TRUE(layer->getBlendFunc() == palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(layer->getCornerColors()[3].a, 0.0f);
    EXPECT_EQ(layer->getCornerVertices()[3].x, window.width);
    // A resize has to reach the vertices at once: corner 1 takes the new width 30 as its x, corner
    // 2 the new height 20 as its y.
    layer->setContentSize(palo2d::Size(30, 20));
    EXPECT_EQ(layer->getCornerVertices()[1].x, 30.0f);
    EXPECT_EQ(layer->getCornerVertices()[2].y, 20.0f);
    layer->setOpacity(255);
    layer->setColor(palo2d::Color3B(255, 0, 51));
    // Corner colours are floats from 0 to 1, so the blue byte 51 reads as 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(layer->getCornerColors()[0].b, 0.2f);
    layer->setTag(5);
    EXPECT_EQ(std::string(layer->getDescription().c_str()), "<LayerColor | Tag = 5>");
    palo2d::Layer* plain = palo2d::Layer::create();
    plain->setTag(5);
    EXPECT_EQ(std::string(plain->getDescription().c_str()), "<Layer | Tag = 5>");
}

struct GradientCase {
    palo2d::Vec2 vector;
    bool compressed;
    float topStart, bottomStart;  // the share of the start colour at the top and bottom left corners
};

// LayerTest already brings in the gtest base class, so only the parameter interface is added;
// TestWithParam would inherit that base a second time.
class GradientTest : public LayerTest, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(GradientTest, CornerShares) {
    const GradientCase& c = GetParam();
    // Start white, end black: a corner's red channel is its share of the start colour.
    palo2d::LayerGradient* gradient =
        palo2d::LayerGradient::create(palo2d::Color4B(255, 255, 255, 255), palo2d::Color4B(0, 0, 0, 255));
    ASSERT_NE(gradient, nullptr);
    gradient->setCompressedInterpolation(c.compressed);
    gradient->setVector(c.vector);
    EXPECT_NEAR(gradient->getCornerColors()[2].r, c.topStart, 1e-4f);     // top left
    EXPECT_NEAR(gradient->getCornerColors()[0].r, c.bottomStart, 1e-4f);  // bottom left
}

// For the vertical vector, compression spans the full range, 1 to 0; without it the ends are (1 +
// 1/√2) / 2 = 0.85355 and 1 - 0.85355 = 0.14645. Along the diagonal both modes agree, with the top
// left corner halfway. A zero vector has no direction and leaves the start colour at both corners.
INSTANTIATE_TEST_SUITE_P(Vectors, GradientTest,
                         ::testing::Values(GradientCase{{0, -1}, true, 1.0f, 0.0f},
                                           GradientCase{{0, -1}, false, 0.85355f, 0.14645f},
                                           GradientCase{{1, 1}, true, 0.5f, 1.0f},
                                           GradientCase{{1, 1}, false, 0.5f, 1.0f},
                                           GradientCase{{0, 0}, true, 1.0f, 1.0f}));

TEST_F(LayerTest, TouchListenersFollowTheMode) {
    palo2d::Layer* layer = palo2d::Layer::create();
    layer->setTouchMode(palo2d::Layer::TouchMode::ONE_BY_ONE);  // disabled: registers nothing
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchEnabled(true);
    // The cast gives null for a missing listener as well as for one of the other kind, so the
    // assert covers both before the pointer is used.
    auto* oneByOne = dynamic_cast<palo2d::EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());
    // Changing the mode while touch is enabled swaps the listener without another setTouchEnabled
    // call.
    layer->setTouchMode(palo2d::Layer::TouchMode::ALL_AT_ONCE);
    EXPECT_NE(dynamic_cast<palo2d::EventListenerTouchAllAtOnce*>(layer->getTouchListener()), nullptr);
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setKeyboardEnabled(true);
    EXPECT_NE(layer->getKeyboardListener(), nullptr);
    EXPECT_TRUE(layer->isKeypadEnabled());
}

} // namespace
} // namespace PaloSceneTests
