// What sprites look like on the 64 x 64 pbuffer: a sprite of a four-coloured picture, the same
// sprite flipped, a turned frame, and 100 sprites of one atlas through a batch node and drawn
// alone, each group in one draw call. The pictures are saved in the build folder's
// test-screenshots/ for a person to look at.
#include "SceneGlFixture.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Camera.h"
#include "palo/scene/Node.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteBatchNode.h"
#include "palo/scene/SpriteFrameCache.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>

namespace PaloSceneTests {
namespace {

using palo2d::Rect;
using palo2d::Sprite;
using palo2d::Vec2;

using Colour = Rgb;

constexpr Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBackdropGrey{51, 51, 51};

class SpritePixelTest : public SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        if (IsSkipped()) return;
        mTexture = QuarterTexture();
    }
    void TearDown() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (mTexture) mTexture->release();
        palo2d::SpriteFrameCache::destroyInstance();
        SceneGlTest::TearDown();
    }

    // A 16 x 16 picture in four 8 x 8 quarters: red top left, green top right, blue bottom
    // left, yellow bottom right (rows from the top).
    static palo2d::Texture2D* QuarterTexture() {
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Colour c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
                uint8_t* p = &pixels[(static_cast<size_t>(y) * 16 + x) * 4];
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
            }
        }
        auto* texture = new palo2d::Texture2D();
        texture->initWithData(pixels.data(), ssize_t(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888, 16, 16,
                              palo2d::Size(16, 16));
        texture->setAliasTexParameters();
        return texture;
    }

    void Draw(palo2d::Node* root, const char* shotName) { DrawAndShoot(root, std::string("palo_scene_") + shotName); }

    ::testing::AssertionResult ColourAt(int x, int y, Colour expected) const { return ColourWithin(x, y, expected, 2); }

    palo2d::Texture2D* mTexture = nullptr;
};

TEST_F(SpritePixelTest, ASpriteAndItsMirrorImages) {
    Sprite* sprite = Sprite::createWithTexture(mTexture);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(32, 32));
    sprite->setScale(2.0f);  // covers 16 .. 48 on both axes
    Draw(sprite, "sprite");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    EXPECT_TRUE(ColourAt(24, 40, kRed));
    EXPECT_TRUE(ColourAt(40, 40, kGreen));
    EXPECT_TRUE(ColourAt(24, 24, kBlue));
    EXPECT_TRUE(ColourAt(40, 24, kYellow));
    EXPECT_TRUE(ColourAt(8, 8, kBackdropGrey));

    sprite->setFlippedX(true);
    Draw(sprite, "sprite_flipped_x");
    EXPECT_TRUE(ColourAt(24, 40, kGreen));
    EXPECT_TRUE(ColourAt(40, 40, kRed));
    EXPECT_TRUE(ColourAt(24, 24, kYellow));

    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    Draw(sprite, "sprite_flipped_y");
    EXPECT_TRUE(ColourAt(24, 40, kBlue));
    EXPECT_TRUE(ColourAt(40, 24, kGreen));
}

TEST_F(SpritePixelTest, ATurnedRectangleShowsUpright) {
    // The top half of the picture (red left, green right) read as a rectangle stored turned a
    // quarter clockwise: the region's right column is the picture's top row, so what shows is
    // 8 wide and 16 high, green above red.
    Sprite* sprite = Sprite::createWithTexture(mTexture, Rect(0, 0, 8, 16), true);
    sprite->setPosition(Vec2(32, 32));
    sprite->setScale(2.0f);  // 16 wide (24 .. 40), 32 high (16 .. 48)
    Draw(sprite, "sprite_turned");
    EXPECT_TRUE(ColourAt(32, 44, kGreen));
    EXPECT_TRUE(ColourAt(32, 20, kRed));
    EXPECT_TRUE(ColourAt(20, 32, kBackdropGrey));
}

// 100 sprites in a 10 x 10 grid of 6-point cells, each showing one quarter of the texture in
// turn: drawn through a batch node, and then alone, both in one draw call.
TEST_F(SpritePixelTest, AHundredSpritesOfOneAtlasInOneDraw) {
    const Rect quarters[] = {Rect(0, 0, 8, 8), Rect(8, 0, 8, 8), Rect(0, 8, 8, 8), Rect(8, 8, 8, 8)};
    const Colour colours[] = {kRed, kGreen, kBlue, kYellow};
    palo2d::SpriteBatchNode* batch = palo2d::SpriteBatchNode::createWithTexture(mTexture, 100);
    palo2d::Node* loose = palo2d::Node::create();
    for (int i = 0; i < 100; ++i) {
        for (palo2d::Node* parent : {static_cast<palo2d::Node*>(batch), loose}) {
            Sprite* sprite = Sprite::createWithTexture(mTexture, quarters[i % 4]);
            sprite->setAnchorPoint(Vec2(0, 0));
            sprite->setScale(0.75f);
            sprite->setPosition(Vec2(2.0f + 6 * (i % 10), 2.0f + 6 * (i / 10)));
            parent->addChild(sprite);
        }
    }
    ASSERT_EQ(batch->getChildrenCount(), 100);
    for (palo2d::Node* root : {static_cast<palo2d::Node*>(batch), loose}) {
        Draw(root, root == batch ? "batch_100" : "alone_100");
        EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
        EXPECT_EQ(mRenderer->getDrawnVertices(), 600u);
        for (int i = 0; i < 100; ++i) {
            const int x = 2 + 6 * (i % 10) + 3, y = 2 + 6 * (i / 10) + 3;
            EXPECT_TRUE(ColourAt(x, y, colours[i % 4])) << "sprite " << i;
        }
        EXPECT_TRUE(ColourAt(63, 63, kBackdropGrey));
    }
}


// The driver keeps memory for every program linked, drawn with or not: a texture, a batch node
// and a depth brush link none of their own until they draw with it, and then the one they
// always drew with.
TEST_F(SpritePixelTest, ProgramsAreLinkedOnlyByTheDrawsThatUseThem) {
    palo2d::GLProgramCache::destroyInstance();
    Counting()->Reset();
    palo2d::Texture2D* texture = QuarterTexture();
    palo2d::SpriteBatchNode* batch = palo2d::SpriteBatchNode::createWithTexture(texture, 4);
    palo2d::CameraBackgroundDepthBrush* brush = palo2d::CameraBackgroundBrush::createDepthBrush(1.0f);
    ASSERT_NE(batch, nullptr);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0) << "made, nothing drawn";

    // The brush's clear writes the depth without a program.
    brush->drawBackground(nullptr);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 0) << "a depth clear";
    brush->setClearColor(true);
    brush->drawBackground(nullptr);
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 1) << "the brush's quad";

    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(Vec2(32, 32));
    batch->addChild(sprite);
    Counting()->Reset();
    Draw(batch, "batch_program_at_draw");
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 1) << "the batch's program";
    EXPECT_EQ(batch->getGLProgram(), Cache()->getGLProgram(palo2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    EXPECT_TRUE(ColourAt(28, 36, kRed));
    EXPECT_TRUE(ColourAt(36, 28, kYellow));

    Counting()->Reset();
    EXPECT_EQ(texture->getGLProgram(), Cache()->getGLProgram(palo2d::GLProgram::SHADER_NAME_POSITION_TEXTURE));
    EXPECT_EQ(Counting()->Count("glLinkProgram"), 1) << "asked for at last";
    texture->release();
}

} // namespace
} // namespace PaloSceneTests
