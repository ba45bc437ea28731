// The armature's hit test: a world point is taken into the node's space and tested against its
// content rectangle, edges included.
#include "SceneTestFixtures.h"
#include "palo/scene/UtilMath.h"

#include <gtest/gtest.h>

namespace PaloSceneTests {
namespace {

using palo2d::Vec2;

class UtilMathTest : public SceneTest {};

TEST_F(UtilMathTest, PointsInsideTheContentRectangleHitEdgesIncluded) {
    palo2d::Node* node = palo2d::Node::create();
    node->setContentSize(palo2d::Size(40, 20));
    node->setPositionXY(100, 50);
    node->setScale(2.0f);
    const struct {
        Vec2 world;
        bool hit;
        Vec2 local;
    } cases[] = {
        {Vec2(100, 50), true, Vec2(0, 0)},
        {Vec2(180, 90), true, Vec2(40, 20)},  // the far corner
        {Vec2(140, 70), true, Vec2(20, 10)},
        {Vec2(182, 90), false, Vec2(41, 20)},
        {Vec2(98, 60), false, Vec2(-1, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world.x);
        Vec2 local(-99, -99);
        EXPECT_EQ(palostudio::isSpriteContainPoint(node, c.world, local), c.hit);
        EXPECT_FLOAT_EQ(local.x, c.local.x);
        EXPECT_FLOAT_EQ(local.y, c.local.y);
    }
    Vec2 untouched(5, 5);
    EXPECT_FALSE(palostudio::isSpriteContainPoint(nullptr, Vec2(0, 0), untouched));
}

} // namespace
} // namespace PaloSceneTests
