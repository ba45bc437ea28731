// An armature drawn into the pbuffer: every bone's skin lands where its pose puts it, the key
// frames switch the picture, and the shown skin's outline follows the bone.
#include "../scene/SceneGlFixture.h"
#include "ArmatureRuntimeFixtures.h"

#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/armature/Bone.h"
#include "palo/armature/ColliderDetector.h"
#include "palo/armature/DisplayManager.h"
#include "palo/armature/Skin.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <utility>
#include <vector>

namespace {

using PaloArmatureTests::GeneratedArmature;
using PaloSceneTests::Rgb;

// A 16 x 16 picture of one opaque colour.
palo2d::Texture2D* ArmatureFlatTexture(uint8_t red, uint8_t green, uint8_t blue) {
    // Four bytes a pixel in the order red, green, blue, alpha, as RGBA8888 expects, which gives 16
    // x 16 x 4 = 1024 bytes.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {red, green, blue, 255});
    auto* texture = new palo2d::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888,
                          16, 16, palo2d::Size(16, 16));
    // The pool owns the texture from here on, so a caller must not release it and has to retain it
    // to keep it.
    texture->autorelease();
    return texture;
}

class ArmaturePixelTest : public PaloSceneTests::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        // When the base class skips the test, both pointers stay null, which TearDown allows for.
        if (IsSkipped()) return;
        palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
        // The pictures are registered under their names before the armature is created, so that
        // its skins can find them.
        for (auto [name, texture] : {std::pair{"leg_a.png", ArmatureFlatTexture(0, 200, 0)},
                                     std::pair{"leg_b.png", ArmatureFlatTexture(220, 0, 0)}}) {
            frames->addSpriteFrame(palo2d::SpriteFrame::createWithTexture(texture, palo2d::Rect(0, 0, 16, 16), false,
                                                                          palo2d::Vec2(), palo2d::Size(16, 16)),
                                   name);
        }
        mData = new GeneratedArmature();
        mArmature = palostudio::Armature::create("duo");
        ASSERT_NE(mArmature, nullptr);
        // Holds the armature for the whole test; TearDown gives this reference back before it
        // deletes the generated data.
        mArmature->retain();
    }

    void TearDown() override {
        if (mArmature != nullptr) mArmature->release();
        delete mData;
        // The cache is a singleton, so it is destroyed here to keep these frames out of later
        // tests.
        palo2d::SpriteFrameCache::destroyInstance();
        SceneGlTest::TearDown();
    }

    void Step(int count) {
        // Advances one frame per call instead of taking one long step, so the animation passes
        // through each frame on the way.
        for (int i = 0; i < count; ++i) mArmature->update(GeneratedArmature::kFrame);
    }

    GeneratedArmature* mData = nullptr;
    palostudio::Armature* mArmature = nullptr;
};

TEST_F(ArmaturePixelTest, KeyFramesMoveAndSwitchTheDrawnSkin) {
    if (IsSkipped()) return;
    // Half width: the leg's 16-pixel picture covers 8 pixels around the leg's x.
    mArmature->setPosition(palo2d::Vec2(10, 32));
    mArmature->setScaleX(0.5f);
    mArmature->getAnimation()->play("walk");
    DrawAndShoot(mArmature, "palo_armature_walk_start");
    EXPECT_TRUE(ColourWithin(10, 32, Rgb{0, 200, 0}, 3));
    // Where the leg will be after the step; for now it shows the background, 0.2 x 255 = 51.
    EXPECT_TRUE(ColourWithin(35, 32, Rgb{51, 51, 51}, 3));

    // Frame 5: the leg at x 50 (25 pixels on screen) shows its second picture.
    Step(5);
    DrawAndShoot(mArmature, "palo_armature_walk_step");
    EXPECT_TRUE(ColourWithin(35, 32, Rgb{220, 0, 0}, 3));
    EXPECT_TRUE(ColourWithin(10, 32, Rgb{51, 51, 51}, 3));
    EXPECT_TRUE(ColourWithin(35, 42, Rgb{51, 51, 51}, 3)) << "the picture is 16 pixels tall";
    // Only the width is halved. The picture reaches from y 24 to 40, so 26 lies inside it and 42
    // above it.
    EXPECT_TRUE(ColourWithin(35, 26, Rgb{220, 0, 0}, 3));
}

TEST_F(ArmaturePixelTest, TheShownSkinsOutlineFollowsTheBoneIntoTheArmaturesParentSpace) {
    if (IsSkipped()) return;
    mArmature->setPosition(palo2d::Vec2(20, 30));
    palostudio::Bone* leg = mArmature->getBone("leg");
    palostudio::ColliderDetector* detector = leg->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    mArmature->getAnimation()->play("swing");
    // Hip 25 and leg 25 after half the movement: the leg's origin at (20 + 50, 30).
    Step(5);
    ASSERT_EQ(detector->getColliderBodyList().size(), 1u);
    // A reference into the detector's own list, not a copy, so it shows later refreshes and can be
    // read again after the display has changed.
    const auto& points = detector->getColliderBodyList()[0]->getCalculatedVertexList();
    // The 16-pixel square centred on (70, 30) reaches 8 to each side: x from 62 to 78 and y from
    // 22 to 38.
    const std::pair<float, float> expected[] = {{62.0f, 22.0f}, {78.0f, 22.0f}, {78.0f, 38.0f}, {62.0f, 38.0f}};
    ASSERT_EQ(points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].first, 1e-3f) << i;
        EXPECT_NEAR(points[i].y, expected[i].second, 1e-3f) << i;
    }

    // The second picture has no outline, and the first one's is no longer refreshed.
    leg->changeDisplayWithIndex(1, true);
    EXPECT_EQ(leg->getColliderDetector(), nullptr);
    Step(2);
    // The swing has gone on for two more frames, so an outline that was still refreshed would have
    // left 62.
    EXPECT_NEAR(points[0].x, 62.0f, 1e-3f);
}

TEST_F(ArmaturePixelTest, OutlinesAreDrawnAsClosedLoopsAroundTheShownSkin) {
    if (IsSkipped()) return;
    // Half a pixel in, so the lines run through pixel centres.
    mArmature->setPosition(palo2d::Vec2(20.5f, 30.5f));
    mArmature->getAnimation()->play("walk");
    // The leg's outline: the square from (12.5, 22.5) to (28.5, 38.5).
    Zazi::palo2dx::glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
    // The outline is drawn directly and not through a scene, so the test clears the buffer, resets
    // the modelview matrix and reads the pixels back itself. With an identity matrix the points
    // land at their parent-space coordinates.
    mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, palo2d::Mat4());
    mRenderer->clearDrawStats();
    mArmature->drawContour();
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // Four vertices are enough for four sides, because the loop closes itself without repeating
    // the first corner.
    EXPECT_EQ(mRenderer->getDrawnVertices(), 4u);
    mPixels = ReadPixels();
    // The left side runs at x 12.5, the centre of pixel column 12. The next three probes take the
    // bottom, right and top sides in the same way.
    EXPECT_TRUE(ColourWithin(12, 30, Rgb{255, 255, 255}, 3));
    EXPECT_TRUE(ColourWithin(20, 22, Rgb{255, 255, 255}, 3));
    EXPECT_TRUE(ColourWithin(28, 30, Rgb{255, 255, 255}, 3));
    EXPECT_TRUE(ColourWithin(20, 38, Rgb{255, 255, 255}, 3));
    // The middle of the square keeps the background, so the outline is not filled.
    EXPECT_TRUE(ColourWithin(20, 30, Rgb{51, 51, 51}, 3));
    EXPECT_TRUE(ColourWithin(40, 30, Rgb{51, 51, 51}, 3));
}

TEST_F(ArmaturePixelTest, TheTweenColourTintsTheShownSkin) {
    if (IsSkipped()) return;
    palostudio::Bone* leg = mArmature->getBone("leg");
    leg->getTweenData()->r = 255;
    leg->getTweenData()->g = 128;
    leg->getTweenData()->b = 0;
    leg->getTweenData()->a = 255;
    // The bone's own opacity is combined with the tween's alpha: at 255 the 200 passes through
    // unchanged, and a lower alpha reduces it.
    leg->setOpacity(200);
    leg->updateColor();
    palo2d::Node* skin = leg->getDisplayRenderNode();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getColor().r, 255);
    EXPECT_EQ(skin->getColor().g, 128);
    EXPECT_EQ(skin->getColor().b, 0);
    EXPECT_EQ(skin->getOpacity(), 200);
    leg->getTweenData()->a = 128;
    leg->updateColor();
    // 200 x 128 / 255, truncated.
    EXPECT_EQ(skin->getOpacity(), 100);
}

TEST_F(ArmaturePixelTest, AHiddenStateSetBeforeAnyDisplayReachesTheNextShownSkin) {
    if (IsSkipped()) return;
    palostudio::DisplayManager* displays = mArmature->getBone("leg")->getDisplayManager();
    // Index -1 shows no display, so there is no node for setVisible to act on. The manager has to
    // remember the state and apply it once a display is chosen.
    displays->changeDisplayWithIndex(-1, false);
    ASSERT_EQ(displays->getDisplayRenderNode(), nullptr);
    displays->setVisible(false);
    displays->changeDisplayWithIndex(1, true);
    ASSERT_NE(displays->getDisplayRenderNode(), nullptr);
    EXPECT_FALSE(displays->getDisplayRenderNode()->isVisible());
}

} // namespace
