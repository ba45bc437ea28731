/*
 * Draws a single mesh through a stock Irrlicht scene manager and checks what arrives at a driver
 * that records its draws. The fixture builds a file system, a driver and a scene manager in that
 * order, each later one taking the earlier ones, and releases them in reverse. Two tests pass a
 * buffer to DrawOneNode and then compare the recorded vertex layout, primitive count and material
 * with values worked out by hand. The remaining two leave the scene alone: one gives the factory
 * null arguments, the other calls the driver's own texture, light and flag methods.
 */
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "support/RecordingDriver.h"

#include <irrlicht.h>
#include <gtest/gtest.h>

using namespace Zazi::Engine3D;
using TestSupport::RecordingDriver;

namespace {

// A stock scene manager over a driver of ours: if the package's unexported factory changes,
// these fail before any game code runs into it.
class SceneManagerShimTest : public ::testing::Test {
protected:
    SceneManagerShimTest() {
        mFiles = new CFileSystem();
        mDriver = new RecordingDriver(mFiles, irr::core::dimension2du(64, 64));
        mScene = CreateStockSceneManager(mDriver, mFiles, nullptr, nullptr);
    }
    // Releases in reverse order of creation, so the scene manager goes while its driver and file
    // system still exist. It is tested for null because the factory can return null.
    ~SceneManagerShimTest() override {
        if (mScene) mScene->drop();
        mDriver->drop();
        mFiles->drop();
    }

    // A camera looking at the origin and one mesh node holding the buffer.
    void DrawOneNode(irr::scene::IMeshBuffer* buffer) {
        // The caller keeps its own reference to the buffer and drops it after its checks. The mesh
        // box is merged from the buffer boxes, so the buffer's box has to be up to date before
        // this call, or the node may be culled.
        irr::scene::SMesh* mesh = new irr::scene::SMesh();
        mesh->addMeshBuffer(buffer);
        mesh->recalculateBoundingBox();
        mScene->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, 0.0f, -10.0f), irr::core::vector3df(0.0f, 0.0f, 0.0f));
        irr::scene::IMeshSceneNode* node = mScene->addMeshSceneNode(mesh);
        // An ASSERT inside a helper leaves the helper, not the test that called it.
        ASSERT_NE(node, nullptr);
        node->setMaterialFlag(irr::video::EMF_LIGHTING, false);
        // The node holds the mesh from here on, so the reference from new can go before drawing.
        mesh->drop();
        mDriver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0), irr::video::SExposedVideoData(), nullptr);
        mScene->drawAll();
        mDriver->endScene();
    }

    CFileSystem* mFiles;
    RecordingDriver* mDriver;
    irr::scene::ISceneManager* mScene;
};

TEST_F(SceneManagerShimTest, DrawsAStockMeshNodeThroughOurDriver) {
    ASSERT_NE(mScene, nullptr);
    EXPECT_EQ(mScene->getVideoDriver(), mDriver);
    EXPECT_EQ(mScene->getFileSystem(), mFiles);

    irr::scene::SMeshBuffer* buffer = new irr::scene::SMeshBuffer();
    const irr::video::SColor white(255, 255, 255, 255);
    buffer->Vertices.push_back(irr::video::S3DVertex(-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, 0.0f, 0.0f));
    buffer->Vertices.push_back(irr::video::S3DVertex(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, 0.5f, 1.0f));
    buffer->Vertices.push_back(irr::video::S3DVertex(1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f, white, 1.0f, 0.0f));
    buffer->Indices.push_back(0);
    buffer->Indices.push_back(1);
    buffer->Indices.push_back(2);
    buffer->recalculateBoundingBox();
    DrawOneNode(buffer);

    ASSERT_EQ(mDriver->mDraws.size(), 1u);
    const RecordingDriver::Draw& draw = mDriver->mDraws[0];
    // Compares addresses, not contents: the stock node has to hand over the buffer's own vertex
    // memory.
    EXPECT_EQ(draw.mVertices, buffer->getVertices());
    EXPECT_EQ(draw.mVertexCount, 3u);
    EXPECT_EQ(draw.mPrimitiveCount, 1u);
    EXPECT_EQ(draw.mPrimitiveType, irr::scene::EPT_TRIANGLES);
    // Position 12, normal 12, colour 4 and texture coordinates 8 bytes make 36, with the colour
    // after the first two at 24.
    EXPECT_EQ(draw.mLayout.Stride, 36u);
    EXPECT_EQ(draw.mLayout.ColorOffset, 24u);
    EXPECT_EQ(draw.mMaterialType, irr::video::EMT_SOLID);
    ASSERT_EQ(mDriver->mAnimated.size(), 1u);
    EXPECT_EQ(mDriver->mAnimated[0], buffer);
    EXPECT_EQ(mDriver->getPrimitiveCountDrawn(0), 1u);
    buffer->drop();
}

TEST_F(SceneManagerShimTest, DrawsAnExtendedBufferByItsOwnLayout) {
    // Byte components shrink a vertex to 3 position, 3 normal, 4 colour and 2 texture coordinate
    // bytes, the stride of 12 expected below.
    auto* buffer = new CMeshExtBuffer(kVertexStandard, kComponentByte, kColorRGBA);
    buffer->setVertices(nullptr, 4);
    buffer->setPositionValue(0, {-1.0f, -1.0f, 0.0f});
    buffer->setPositionValue(1, {-1.0f, 1.0f, 0.0f});
    buffer->setPositionValue(2, {1.0f, -1.0f, 0.0f});
    buffer->setPositionValue(3, {1.0f, 1.0f, 0.0f});
    const irr::u16 indices[] = {0, 1, 2, 3};
    buffer->setIndices(indices, 4);
    buffer->setPrimitiveType(irr::scene::EPT_TRIANGLE_STRIP);
    buffer->recalculateBoundingBox();
    // The stock mesh node copies the buffer's material when it is created, so the type is set
    // before DrawOneNode.
    buffer->getMaterial().MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    DrawOneNode(buffer);

    ASSERT_EQ(mDriver->mDraws.size(), 1u);
    const RecordingDriver::Draw& draw = mDriver->mDraws[0];
    EXPECT_EQ(draw.mLayout.Stride, 12u);
    EXPECT_EQ(draw.mLayout.ComponentType, kComponentByte);
    EXPECT_EQ(draw.mLayout.ColorFormat, kColorRGBA);
    EXPECT_EQ(draw.mPrimitiveType, irr::scene::EPT_TRIANGLE_STRIP);
    // A strip makes one triangle per index after the first two, so 4 indices give 2.
    EXPECT_EQ(draw.mPrimitiveCount, 2u);
    EXPECT_EQ(draw.mMaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    buffer->drop();
}

// The last two arguments are null in the fixture as well, so just the driver and the files are
// required.
TEST_F(SceneManagerShimTest, NoSceneManagerWithoutDriverOrFiles) {
    EXPECT_EQ(CreateStockSceneManager(nullptr, mFiles, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateStockSceneManager(mDriver, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(SceneManagerShimTest, DriverBaseKeepsTexturesLightsAndRenderers) {
    EXPECT_EQ(mDriver->getMaterialRendererCount(), 24u);
    EXPECT_STREQ(mDriver->getMaterialRendererName(irr::video::EMT_ONETEXTURE_BLEND), "onetexture_blend");

    irr::video::ITexture* texture = mDriver->addTexture(irr::core::dimension2du(4, 2), "made", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(mDriver->getTextureCount(), 1u);
    EXPECT_EQ(mDriver->findTexture("made"), texture);
    EXPECT_EQ(texture->getSize(), irr::core::dimension2du(4, 2));
    EXPECT_NE(texture->lock(), nullptr);
    texture->unlock();
    mDriver->removeTexture(texture);
    EXPECT_EQ(mDriver->getTextureCount(), 0u);

    irr::video::SLight light;
    light.Radius = 7.0f;
    EXPECT_EQ(mDriver->addDynamicLight(light), 0);
    EXPECT_EQ(mDriver->getDynamicLight(0).Radius, 7.0f);
    mDriver->deleteAllDynamicLights();
    EXPECT_EQ(mDriver->getDynamicLightCount(), 0u);

    mDriver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    EXPECT_FALSE(mDriver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS));
    mDriver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_16_BIT, true);
    mDriver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_32_BIT, true);
    // The two depth flags exclude each other: asking for 32 bits clears the 16-bit request made
    // just before.
    EXPECT_FALSE(mDriver->getTextureCreationFlag(irr::video::ETCF_ALWAYS_16_BIT));

    mDriver->draw3DTriangle(irr::core::triangle3df({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), irr::video::SColor(255, 1, 2, 3));
    ASSERT_EQ(mDriver->mDraws.size(), 1u);
    EXPECT_EQ(mDriver->mDraws[0].mPrimitiveCount, 1u);
    EXPECT_EQ(mDriver->mDraws[0].mLayout.Stride, 36u);
}

} // namespace
