// What the effect nodes look like on the 64 x 64 pbuffer: a particle system whose particles
// stand still in a row, drawn in one draw call in their colour over the grey background, and a
// progress timer's sweep at a quarter, a half and in full. The
// pictures are saved in the build folder's test-screenshots/ for a person to look at.
#include "SceneGlFixture.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/ProgressTimer.h"
#include "palo/scene/Sprite.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>

namespace PaloSceneTests {
namespace {

using Shade = Rgb;

class EffectPixelTest : public SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        if (IsSkipped()) return;
        std::vector<uint8_t> pixels(8 * 8 * 4, 255);
        mWhite = new palo2d::Texture2D();
        mWhite->initWithData(pixels.data(), ssize_t(pixels.size()), palo2d::Texture2D::PixelFormat::RGBA8888, 8, 8,
                             palo2d::Size(8, 8));
    }
    void TearDown() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (mWhite) mWhite->release();
        SceneGlTest::TearDown();
    }

    void Draw(palo2d::Node* root, const char* shotName) { DrawAndShoot(root, std::string("palo_scene_") + shotName); }

    ::testing::AssertionResult ShadeAt(int x, int y, Shade expected) const { return ColourWithin(x, y, expected, 3); }

    palo2d::Texture2D* mWhite = nullptr;
};

constexpr Shade kGrey{51, 51, 51};

TEST_F(EffectPixelTest, StandingParticlesDrawInTheirColour) {
    std::srand(3);
    palo2d::ParticleSystemQuad* system = palo2d::ParticleSystemQuad::createWithTotalParticles(40);
    ASSERT_NE(system, nullptr);
    system->setTexture(mWhite);
    system->setDuration(palo2d::ParticleSystem::DURATION_INFINITY);
    system->setLife(100);
    system->setStartSize(8);
    system->setEndSize(palo2d::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    // Opaque orange, spread along a 40-point row across the middle.
    system->setStartColor(palo2d::Color4F(1, 0.5f, 0, 1));
    system->setEndColor(palo2d::Color4F(1, 0.5f, 0, 1));
    system->setPosVar(palo2d::Vec2(20, 0));
    system->setPosition(palo2d::Vec2(32, 32));
    system->setEmissionRate(1e9f);
    system->update(1e-6f);
    ASSERT_EQ(system->getParticleCount(), 40);
    Draw(system, "particles_row");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    EXPECT_EQ(mRenderer->getDrawnVertices(), 40u * 6);
    EXPECT_TRUE(ShadeAt(32, 32, Shade{255, 127, 0}));
    EXPECT_TRUE(ShadeAt(32, 50, kGrey));
    EXPECT_TRUE(ShadeAt(32, 14, kGrey));
    // Dead, they draw nothing.
    system->resetSystem();
    system->setEmissionRate(0);
    system->update(0.1f);
    Draw(system, "particles_gone");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 0u);
    EXPECT_TRUE(ShadeAt(32, 32, kGrey));
}

TEST_F(EffectPixelTest, AProgressTimerShowsItsSweep) {
    palo2d::Sprite* sprite = palo2d::Sprite::createWithTexture(mWhite);
    ASSERT_NE(sprite, nullptr);
    sprite->setColor(palo2d::Color3B(0, 200, 255));
    palo2d::ProgressTimer* timer = palo2d::ProgressTimer::create(sprite);
    timer->setPosition(palo2d::Vec2(32, 32));
    timer->setScale(6.0f);  // 48 points square: 8 .. 56 on both axes
    const Shade cyan{0, 200, 255};
    struct Quadrant {
        int x, y;
    };
    // Top right, bottom right, bottom left, top left: the order of the clockwise sweep.
    const Quadrant quadrants[] = {{44, 44}, {44, 20}, {20, 20}, {20, 44}};
    for (const int shown : {1, 2, 4}) {
        timer->setPercentage(25.0f * shown);
        Draw(timer, shown == 1 ? "progress_25" : shown == 2 ? "progress_50" : "progress_100");
        EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(ShadeAt(quadrants[q].x, quadrants[q].y, q < shown ? cyan : kGrey)) << shown << " " << q;
        }
        EXPECT_TRUE(ShadeAt(4, 4, kGrey));
    }
}

} // namespace
} // namespace PaloSceneTests
