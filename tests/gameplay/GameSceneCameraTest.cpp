#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "gameplay/views/CoGameSceneCamera.h"
#include "support/BoardMeshFixture.h"

#include <ICameraSceneNode.h>
#include <gtest/gtest.h>

namespace {

using namespace Zazi::RivoriApp;

struct CameraCase {
    uint32_t mWidth;
    uint32_t mHeight;
};

class GameSceneCameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void TearDown() override {
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }
    TestSupport::BoardMeshScope mBoard;
};

TEST_P(GameSceneCameraTest, OneUnitIsOnePixelOverThePortraitScreen) {
    const CameraCase c = GetParam();
    RuntimeFeatureSet::DestroyInstance();
    DeviceInfo::SetDisplaySize(c.mWidth, c.mHeight);
    const float w = static_cast<float>(std::min(c.mWidth, c.mHeight));
    const float h = static_cast<float>(std::max(c.mWidth, c.mHeight));
    CoGameSceneCamera camera;
    camera.Init();
    irr::scene::ICameraSceneNode* node = camera.GetCamera();
    ASSERT_NE(node, nullptr);
    const irr::core::matrix4& m = node->getProjectionMatrix();
    EXPECT_FLOAT_EQ(m[0], 2.0f / w);
    EXPECT_FLOAT_EQ(m[5], 2.0f / h);
    EXPECT_FLOAT_EQ(m[10], 1.0f / 20.0f);
    const float distance = Layout::GetCameraDistance();
    EXPECT_FLOAT_EQ(m[14], (distance - 10.0f) / ((distance - 10.0f) - (distance + 10.0f)));
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}) EXPECT_EQ(m[i], 0.0f) << i;
    EXPECT_TRUE(node->isOrthogonal());
    // The longer side sets the distance; the camera looks at the screen centre from there.
    EXPECT_FLOAT_EQ(distance, static_cast<float>(h * 0.5 / 0.031426267664236236));
    EXPECT_FLOAT_EQ(node->getPosition().X, w * 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().Y, h * 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().Z, distance);
    EXPECT_FLOAT_EQ(node->getTarget().Z, 0.0f);
    EXPECT_FLOAT_EQ(node->getUpVector().Y, -1.0f);
    EXPECT_FLOAT_EQ(node->getNearValue(), distance - 10.0f);
    EXPECT_FLOAT_EQ(node->getFarValue(), distance + 10.0f);

    // Depths 10 units in front of the plane and behind it are the two ends of the clip range.
    node->updateAbsolutePosition();
    // The camera works out its view when the scene draws it.
    node->render();
    for (float z : {-10.0f, 0.0f, 10.0f}) {
        irr::core::vector3df point(w * 0.5f, h * 0.5f, z);
        node->getViewMatrix().transformVect(point);
        const float depth = point.Z * m[10] + m[14];
        EXPECT_GE(depth, -1e-3f) << z;
        EXPECT_LE(depth, 1.0f + 1e-3f) << z;
    }
    // The plane's depth lies halfway.
    irr::core::vector3df centre(w * 0.5f, h * 0.5f, 0.0f);
    node->getViewMatrix().transformVect(centre);
    EXPECT_NEAR(centre.Z * m[10] + m[14], 0.5f, 1e-3f);
    EXPECT_NEAR(centre.X, 0.0f, 1e-2f);
    EXPECT_NEAR(centre.Y, 0.0f, 1e-2f);

    // Opened, the view makes it the scene's camera; released, the node leaves the scene.
    camera.Open();
    EXPECT_EQ(mBoard.mScene->getActiveCamera(), node);
    camera.Release();
    EXPECT_EQ(camera.GetCamera(), nullptr);
    EXPECT_TRUE(mBoard.mScene->getRootSceneNode()->getChildren().empty());
}

INSTANTIATE_TEST_SUITE_P(Displays, GameSceneCameraTest,
                         ::testing::Values(CameraCase{640, 1136}, CameraCase{1136, 640}, CameraCase{320, 480}));

} // namespace
