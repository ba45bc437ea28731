// Particle systems under a driven clock: emission counts and lifetimes, the gravity and radius
// motions, definitions read from files (written by the asset generator's definition writer)
// with keys missing, out of range or pointing outside the asset folder, and the quads they
// write. The random draws come from a seeded rand(), so the tests check invariants.
#include "ParticleDefinitionWriter.h"
#include "SpriteTestFixtures.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/scene/ParticleSystemQuad.h"

#include <cmath>
#include <cstdlib>

namespace PaloSceneTests {
namespace {

using palo2d::ParticleSystem;
using palo2d::ParticleSystemQuad;

class ParticleSystemTest : public SpriteRecordingTest {
protected:
    void SetUp() override {
        SpriteRecordingTest::SetUp();
        std::srand(7);
    }

    // The definition written into the asset folder and read back; none when refused.
    ParticleSystemQuad* Load(const AssetGen::ParticleDefinition& definition, const std::string& name = "fx.plist") {
        TestSupport::EngineFolders::Write(mFolder + name, AssetGen::ParticleDefinitionPlist(definition));
        return ParticleSystemQuad::create(name.c_str());
    }

    // A system set up in code: every particle born in the first update (a microsecond is enough),
    // standing still.
    static ParticleSystemQuad* StillSystem(int count, float life) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(count);
        system->setLife(life);
        system->setEmissionRate(1e9f);
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setStartColor(palo2d::Color4F(1, 1, 1, 1));
        system->setEndColor(palo2d::Color4F(1, 1, 1, 1));
        system->setStartSize(4);
        system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        return system;
    }
};

TEST_F(ParticleSystemTest, EmissionFollowsTheRateAndLifetimesEndOnTime) {
    ParticleSystemQuad* system = Load(AssetGen::GravityFountain());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 50.0f);
    // 50 a second, 0.05 s a frame: about 2.5 a frame until the system is full after 1 s.
    for (int frame = 1; frame <= 30; ++frame) {
        system->update(0.05f);
        // From 1 s on, the first-born die as fast as new ones come.
        if (frame < 20) {
            EXPECT_NEAR(system->getParticleCount(), static_cast<int>(frame * 2.5f), 1) << "frame " << frame;
        } else {
            EXPECT_GE(system->getParticleCount(), 46) << "frame " << frame;
        }
        EXPECT_LE(system->getParticleCount(), 50);
        const palo2d::ParticleData& data = system->getParticleData();
        for (int i = 0; i < system->getParticleCount(); ++i) {
            ASSERT_GT(data.timeToLive[i], 0.0f);
            ASSERT_LE(data.timeToLive[i], 1.0f);
        }
    }
    // Stopped, the live particles finish their lives and none is born.
    system->stopSystem();
    system->update(0.5f);
    EXPECT_GT(system->getParticleCount(), 0);
    system->update(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
    // Restarted, emission starts over.
    system->resetSystem();
    system->update(0.05f);
    EXPECT_GT(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ADurationOfZeroEmitsInOneUpdateOnly) {
    ParticleSystemQuad* system = Load(AssetGen::GravityFountain().Number("duration", 0));
    ASSERT_NE(system, nullptr);
    system->update(0.1f);
    const int born = system->getParticleCount();
    EXPECT_GT(born, 0);
    EXPECT_FALSE(system->isActive());
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), born);
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesEveryParticle) {
    ParticleSystemQuad* system = StillSystem(10, 10);
    system->setGravity(palo2d::Vec2(0, -40));
    system->setSpeed(60);
    system->setAngle(90);
    system->update(0.1f);
    ASSERT_EQ(system->getParticleCount(), 10);
    system->update(0.1f);
    const palo2d::ParticleData& data = system->getParticleData();
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(data.dirY[i], 52.0f, 1e-3f);      // 60 - 40 x 0.2
        EXPECT_NEAR(data.posy[i], 10.8f, 1e-3f);      // 5.6 + 5.2
        EXPECT_NEAR(data.posx[i], 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(data.size[i], 4.0f);          // an end size of -1 keeps the size
    }
    // Radial acceleration pushes along the offset from the emitter.
    ParticleSystemQuad* pushed = StillSystem(4, 10);
    pushed->setPosVar(palo2d::Vec2(10, 0));
    pushed->setRadialAccel(100);
    pushed->update(1e-6f);
    pushed->update(0.1f);
    const palo2d::ParticleData& p = pushed->getParticleData();
    for (int i = 0; i < 4; ++i) {
        if (p.startPosX[i] == 0 && std::fabs(p.posx[i]) < 1e-3f) continue;
        EXPECT_GT(p.dirX[i] * p.posx[i], 0.0f) << "particle " << i;
    }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    ParticleSystemQuad* system = Load(AssetGen::RadiusRing()
                                          .Number("angleVariance", 0)
                                          .Number("particleLifespanVariance", 0)
                                          .Number("minRadius", 10)
                                          .Number("particleLifespan", 1)
                                          .Number("maxParticles", 5));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    system->setEmissionRate(1e9f);
    system->update(1e-6f);
    ASSERT_EQ(system->getParticleCount(), 5);
    system->update(0.5f);
    const palo2d::ParticleData& data = system->getParticleData();
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(data.radius[i], 20.0f, 1e-3f);    // 30 toward 10 over a life of 1 s
        EXPECT_NEAR(data.angle[i], 0.7853982f, 1e-4f); // 90 degrees a second for 0.5 s
        EXPECT_NEAR(data.posx[i], -std::cos(0.7853982f) * 20.0f, 1e-3f);
        EXPECT_NEAR(data.posy[i], -std::sin(0.7853982f) * 20.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, DefinitionsWithMissingOrOutOfRangeValues) {
    // Refused.
    EXPECT_EQ(Load(AssetGen::GravityFountain().Number("maxParticles", 20000)), nullptr);
    EXPECT_EQ(Load(AssetGen::GravityFountain().Number("maxParticles", -5)), nullptr);
    EXPECT_EQ(Load(AssetGen::GravityFountain().Number("emitterType", 2)), nullptr);
    EXPECT_EQ(Load(AssetGen::GravityFountain().Text("textureImageData", "!!not base64 of an image!!")), nullptr);

    // A file found nowhere reads as an empty definition.
    ParticleSystemQuad* none = ParticleSystemQuad::create("nowhere.plist");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTotalParticles(), 0);
    none->update(1.0f);
    EXPECT_EQ(none->getParticleCount(), 0);

    // Absent keys: no variance, not flipped, plain floats without a name, whole numbers with one.
    ParticleSystemQuad* ring = Load(AssetGen::RadiusRing().Number("maxRadius", 7.9).Without("minRadiusVariance"));
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->getStartRadius(), 7.9f);
    EXPECT_EQ(ring->getEndRadiusVar(), 0.0f);
    EXPECT_EQ(ring->getYCoordFlipped(), 1);
    ParticleSystemQuad* named = Load(AssetGen::RadiusRing().Number("maxRadius", 7.9).Text("configName", "ring"));
    ASSERT_NE(named, nullptr);
    EXPECT_FLOAT_EQ(named->getStartRadius(), 7.0f);

    // Lives of zero, below zero or not a number emit nothing that lasts and write no colour past
    // its byte.
    for (const double life : {0.0, -2.0, std::nan("")}) {
        ParticleSystemQuad* odd = Load(AssetGen::GravityFountain().Number("particleLifespan", life));
        ASSERT_NE(odd, nullptr) << life;
        for (int frame = 0; frame < 3; ++frame) {
            odd->update(0.1f);
            EXPECT_GE(odd->getParticleCount(), 0);
            EXPECT_LE(odd->getParticleCount(), odd->getTotalParticles());
        }
    }
}

TEST_F(ParticleSystemTest, TextureNamesStayInsideTheAssetFolder) {
    TestSupport::EngineFolders::Write(mFolder + "dot.png", AssetGen::WritePng(SheetBlock("dot", 4, 4, 0xFFFFFFFF)));
    TestSupport::EngineFolders::Write(mFolder + "../outside.png", AssetGen::WritePng(SheetBlock("o", 4, 4, 0xFFFFFFFF)));
    ParticleSystemQuad* inside = Load(AssetGen::GravityFountain().Text("textureFileName", "dot.png"));
    ASSERT_NE(inside, nullptr);
    EXPECT_NE(inside->getTexture(), nullptr);
    for (const char* name : {"../outside.png", "/etc/hostname"}) {
        ParticleSystemQuad* outside = Load(AssetGen::GravityFountain().Text("textureFileName", name));
        ASSERT_NE(outside, nullptr) << name;
        EXPECT_EQ(outside->getTexture(), nullptr) << name;
    }
    // A texture carried inside the definition.
    ParticleSystemQuad* carried =
        Load(AssetGen::GravityFountain().EmbeddedTexture(SheetBlock("dot", 8, 8, 0xFFFF0000)), "carried.plist");
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried->getTexture(), nullptr);
    EXPECT_EQ(carried->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleSystemTest, BlendFollowsTheTexturesAlpha) {
    ParticleSystemQuad* system = StillSystem(4, 1);
    palo2d::Texture2D* plain = PlainTexture(4, 4);
    ASSERT_FALSE(plain->hasPremultipliedAlpha());
    system->setTexture(plain);
    EXPECT_TRUE(system->getBlendFunc() == palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    EXPECT_TRUE(system->getBlendFunc() == palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(ParticleSystemTest, QuadsCarryPositionSizeAndPremultipliedColour) {
    ParticleSystemQuad* system = StillSystem(3, 10);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setStartColor(palo2d::Color4F(1, 0, 0, 0.5f));
    system->setEndColor(palo2d::Color4F(1, 0, 0, 0.5f));
    system->setSourcePosition(palo2d::Vec2(5, 6));
    system->setOpacityModifyRGB(true);
    system->update(1e-6f);
    ASSERT_EQ(system->getParticleCount(), 3);
    const palo2d::V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    EXPECT_FLOAT_EQ(quad.bl.vertices.x, 3.0f);
    EXPECT_FLOAT_EQ(quad.bl.vertices.y, 4.0f);
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 7.0f);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 8.0f);
    EXPECT_EQ(quad.tl.colors.r, 127);
    EXPECT_EQ(quad.tl.colors.a, 127);
    system->setTag(7);
    EXPECT_EQ(std::string(system->getDescription().c_str()), "<ParticleSystemQuad | Tag = 7, Total Particles = 3>");
}

TEST_F(ParticleSystemTest, GrowingTheCapacityKeepsTheOldArraysWhenRefused) {
    ParticleSystemQuad* system = StillSystem(8, 10);
    system->update(1e-6f);
    ASSERT_EQ(system->getParticleCount(), 8);
    EXPECT_FALSE(system->trySetTotalParticles(ParticleSystem::kMaxParticles + 1));
    EXPECT_EQ(system->getTotalParticles(), 8);
    EXPECT_TRUE(system->trySetTotalParticles(20));
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 2.0f);  // 20 over a life of 10 s
    system->update(1e-6f);  // the old particles die
    EXPECT_EQ(system->getParticleCount(), 0);
    system->setEmissionRate(1e9f);
    system->update(1e-6f);  // and the new capacity fills
    EXPECT_EQ(system->getParticleCount(), 20);
    system->setTotalParticles(5);
    system->setEmissionRate(1e9f);
    system->update(1e-6f);  // emission comes before the deaths: the first update only clears
    EXPECT_EQ(system->getParticleCount(), 0);
    system->update(1e-6f);
    EXPECT_EQ(system->getParticleCount(), 5);
}

TEST_F(ParticleSystemTest, AutoRemovalTakesAFinishedSystemOffItsParent) {
    palo2d::Node* parent = palo2d::Node::create();
    ParticleSystemQuad* system = StillSystem(4, 0.5f);
    system->setDuration(0.0f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(0.1f);
    ASSERT_EQ(system->getParticleCount(), 4);
    system->update(0.5f);
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

} // namespace
} // namespace PaloSceneTests
