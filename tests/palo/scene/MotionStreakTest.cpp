// The motion streak: its capacity from the fade time, the minimum segment, how points age and
// fade out, the head that moves instead of the node, and the ribbon of a path that stops and
// goes on (repeated points), in fast mode and not.
#include "SpriteTestFixtures.h"
#include "palo/scene/MotionStreak.h"

#include <cmath>

namespace PaloSceneTests {
namespace {

using palo2d::MotionStreak;
using palo2d::Vec2;

class MotionStreakTest : public SpriteRecordingTest {
protected:
    MotionStreak* Streak(float fade, float minSegment, float stroke) {
        auto* streak = MotionStreak::create(fade, minSegment, stroke, palo2d::Color3B(255, 128, 0), "none.png");
        return streak;
    }
};

TEST_F(MotionStreakTest, CapacityAndMinimumSegment) {
    mDirector->setAnimationInterval(1.0f / 60);
    MotionStreak* streak = Streak(0.05f, -1, 80);
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getMaxPoints(), 4u);
    EXPECT_FLOAT_EQ(streak->getMinSegmentSquared(), 256.0f);
    // A fade that is not a positive number keeps the two points of the minimum.
    EXPECT_EQ(Streak(-1.0f, 1, 10)->getMaxPoints(), 2u);
    EXPECT_EQ(Streak(std::nanf(""), 1, 10)->getMaxPoints(), 2u);
}

TEST_F(MotionStreakTest, PointsFadeAndTheHeadMovesInsteadOfTheNode) {
    mDirector->setAnimationInterval(1.0f / 60);
    MotionStreak* streak = Streak(1.0f, 1, 10);
    streak->update(0.1f);
    EXPECT_EQ(streak->getPointCount(), 0u);  // no head yet
    streak->setPosition(Vec2(5, 5));
    EXPECT_EQ(streak->Node::getPosition().x, 0.0f);
    EXPECT_EQ(streak->getPosition().x, 5.0f);
    streak->update(0.1f);
    streak->update(0.1f);
    EXPECT_EQ(streak->getPointCount(), 1u);  // an unmoving head stores one point
    streak->update(0.25f);
    EXPECT_EQ(streak->getPointColors()[3], static_cast<uint8_t>(0.65f * 255.0f));  // life 1 - 0.1 - 0.25
    streak->setPosition(Vec2(20, 5));
    streak->update(0.5f);
    EXPECT_EQ(streak->getPointCount(), 2u);
    streak->update(0.2f);  // the first point's life runs out
    EXPECT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(streak->getPoints()[0].x, 20.0f);
}

TEST_F(MotionStreakTest, RepeatedPointsGiveAFiniteRibbon) {
    mDirector->setAnimationInterval(1.0f / 60);
    const Vec2 path[] = {{10, 10}, {10, 10}, {20, 10}, {20, 10}, {30, 10}, {40, 10}};
    for (const bool fast : {true, false}) {
        MotionStreak* streak = Streak(10.0f, 0, 4);
        streak->setFastMode(fast);
        for (const Vec2& at : path) {
            streak->setPosition(at);
            streak->update(0.01f);
        }
        ASSERT_EQ(streak->getPointCount(), 6u) << fast;
        for (unsigned int i = 0; i < 12; ++i) {
            const Vec2 v = streak->getRibbonVertices()[i];
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << fast << " vertex " << i;
            // In fast mode the first two pairs are written while the path has no direction yet.
            if (fast && i < 4) continue;
            EXPECT_NEAR(std::fabs(v.y - 10.0f), 2.0f, 1e-3f) << fast << " vertex " << i;
        }
        // The newest point has its own pair: across the line at its x.
        EXPECT_NEAR(streak->getRibbonVertices()[10].x, 40.0f, 1e-3f) << fast;
        EXPECT_NEAR(streak->getRibbonVertices()[11].x, 40.0f, 1e-3f) << fast;
    }
}

TEST_F(MotionStreakTest, TheHeadFollowsAHeldTarget) {
    mDirector->setAnimationInterval(1.0f / 60);
    palo2d::Node* target = palo2d::Node::create();
    target->setPositionXY(7, 8);
    auto* streak = MotionStreak::create(1.0f, 1, 10, palo2d::Color3B(255, 255, 255), "none.png", target);
    streak->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();  // the streak holds the target
    streak->update(0.1f);
    EXPECT_EQ(streak->getPosition().x, 7.0f);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->release();
}

} // namespace
} // namespace PaloSceneTests
