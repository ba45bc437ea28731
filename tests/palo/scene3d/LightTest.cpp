// Lights as nodes: their kinds, the rotation a direction gives and the world direction it reads
// back, and the scene's light list they enter and leave.
#include "../scene/SceneGlFixture.h"
#include "palo/scene/Scene.h"
#include "palo/scene3d/Light.h"

#include <cmath>

namespace PaloScene3dTests {
namespace {

using LightTest = PaloSceneTests::SceneGlTest;

// Each row is checked both ways: the direction becomes pitch and yaw at creation, then
// getDirectionInWorld() must turn those angles back into the same unit vector. An error in only
// one of the two conversions therefore shows up.
TEST_F(LightTest, KindsAnglesAndDirections) {
    const palo2d::Color3B white{255, 255, 255};
    // The cone angles are radians and are compared through their cosines: 0 gives 1, and half a
    // turn's half, 1.5707964, gives nearly 0. As a float that angle is not exactly pi / 2, so the
    // outer cosine needs an absolute tolerance.
    palo2d::SpotLight* spot = palo2d::SpotLight::create({0, 0, -1}, {1, 2, 3}, white, 0.0f, 1.5707964f, 10.0f);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->getLightType(), palo2d::LightType::Spot);
    EXPECT_FLOAT_EQ(spot->getCosInnerAngle(), 1.0f);
    EXPECT_NEAR(spot->getCosOuterAngle(), 0.0f, 1e-6f);
    EXPECT_EQ(palo2d::PointLight::create({0, 0, 0}, white, 5)->getLightType(), palo2d::LightType::Point);
    EXPECT_EQ(palo2d::AmbientLight::create(white)->getLightType(), palo2d::LightType::Ambient);

    struct Row {
        palo2d::Vec3 direction;
        float pitch, yaw;
    };
    // Angles are in degrees, and -Z is the direction of an unrotated light. The sign of a half
    // turn matters: +Z must come out as yaw -180, since +180 would fail the comparison although it
    // points the same way.
    const Row rows[] = {{{0, 0, -1}, 0, 0}, {{1, 0, 0}, 0, -90}, {{0, 0, 1}, 0, -180}, {{0, -1, -1}, -45, 0}};
    for (const Row& row : rows) {
        palo2d::DirectionLight* light = palo2d::DirectionLight::create(row.direction, {255, 0, 0});
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->getLightType(), palo2d::LightType::Directional);
        const palo2d::Vec3 rotation = light->getRotation3D();
        EXPECT_NEAR(rotation.x, row.pitch, 1e-3f) << row.direction.x << row.direction.y << row.direction.z;
        EXPECT_NEAR(rotation.y, row.yaw, 1e-3f) << row.direction.x << row.direction.y << row.direction.z;
        // Without rotated parents the world direction is the (normalised) direction asked for.
        const palo2d::Vec3 world = light->getDirectionInWorld();
        // Only the last row is not of unit length: sqrt(2) is about 1.41421, so the light must
        // read back (0, -0.70711, -0.70711). A zero direction cannot be added as a row, because
        // this length divides below.
        const float length = std::sqrt(row.direction.x * row.direction.x + row.direction.y * row.direction.y +
                                       row.direction.z * row.direction.z);
        EXPECT_NEAR(world.x, row.direction.x / length, 1e-5f);
        EXPECT_NEAR(world.y, row.direction.y / length, 1e-5f);
        EXPECT_NEAR(world.z, row.direction.z / length, 1e-5f);
    }
}

TEST_F(LightTest, LightsEnterTheSceneListOnceAndLeaveItOnExit) {
    palo2d::Scene* scene = palo2d::Scene::create();
    ASSERT_NE(scene, nullptr);
    palo2d::Node* holder = palo2d::Node::create();
    scene->addChild(holder);
    palo2d::AmbientLight* ambient = palo2d::AmbientLight::create({10, 10, 10});
    palo2d::PointLight* point = palo2d::PointLight::create({0, 0, 0}, {10, 10, 10}, 1);
    holder->addChild(ambient);
    scene->addChild(point);
    EXPECT_TRUE(scene->getLights().empty()) << "not running: nothing entered";
    // Entering is called by hand and travels down the tree, so it reaches the ambient light below
    // the holder as well as the point light directly below the scene.
    scene->onEnter();
    ASSERT_EQ(scene->getLights().size(), 2u);
    // The ambient light comes first because its holder was added before the point light; swapping
    // the two addChild calls on the scene would change this index.
    EXPECT_EQ(scene->getLights()[0], ambient);
    ambient->onEnter();
    EXPECT_EQ(scene->getLights().size(), 2u) << "a second enter keeps one entry";
    // The ambient light has now been entered twice but leaves once, and that single exit has to
    // clear its entry. The point light then moves from index 1 to index 0.
    holder->removeChild(ambient, true);
    ASSERT_EQ(scene->getLights().size(), 1u);
    EXPECT_EQ(scene->getLights()[0], point);
    scene->onExit();
    EXPECT_TRUE(scene->getLights().empty());
    palo2d::AmbientLight* loose = palo2d::AmbientLight::create({1, 1, 1});
    loose->onEnter();
    EXPECT_TRUE(scene->getLights().empty()) << "a light in no scene lights nothing";
}

} // namespace
} // namespace PaloScene3dTests
