// Meshes on the pbuffer context: the command a draw queues (flags of a transparent draw, the
// state block it leaves), the material id two meshes share while texture, program state and
// buffers agree, the bone palette handed to the skinning uniform, and the renderer batching two
// meshes of one material.
#include "../scene/SceneGlFixture.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Configuration.h"
#include "palo/scene3d/Mesh.h"
#include "palo/scene3d/MeshSkin.h"
#include "palo/scene3d/MeshVertexData.h"
#include "palo/scene3d/Skeleton3D.h"

#include <GLES2/gl2.h>

namespace PaloScene3dTests {
namespace {

// A square of two triangles: position, normal and texture coordinate.
palo2d::MeshData SquareMeshData() {
    palo2d::MeshData mesh;
    // Each entry gives component count, type, semantic and size in bytes. The sizes add up to 12 +
    // 12 + 8 = 32 bytes, which is the eight floats pushed per corner below; the two must change
    // together.
    mesh.attributes = {{3, GL_FLOAT, 0, 12}, {3, GL_FLOAT, 6, 12}, {2, GL_FLOAT, 2, 8}};
    const float corners[4][2] = {{8, 8}, {56, 8}, {8, 56}, {56, 56}};
    for (const auto& c : corners) mesh.vertices.insert(mesh.vertices.end(), {c[0], c[1], 0, 0, 0, 1, 0, 0});
    // The triangles 0-1-2 and 3-2-1 share the edge between corners 1 and 2. Both run
    // counter-clockwise with y up, so face culling treats them alike.
    mesh.partIndices.push_back({0, 1, 2, 3, 2, 1});
    return mesh;
}

// Holds one set of vertex data and one program for all meshes of a test, so that meshes differ
// only in what the test itself gives them.
class MeshTest : public PaloSceneTests::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        // A skip raised in the base SetUp() returns only from that function, so it has to be
        // tested here before any GL work. mData then stays null, which TearDown() allows for.
        if (IsSkipped()) return;
        // Textures are checked against the driver's limits.
        palo2d::Configuration::getInstance()->gatherGPUInfo();
        mData = palo2d::MeshVertexData::create(SquareMeshData());
        ASSERT_NE(mData, nullptr);
        // The fixture keeps its own reference for the length of the test; TearDown() gives it back
        // before the base class tears down.
        mData->retain();
        mProgram = palo2d::GLProgramCache::getInstance()->getGLProgram(
            palo2d::GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE);
        ASSERT_NE(mProgram, nullptr);
    }
    void TearDown() override {
        if (mData) mData->release();
        SceneGlTest::TearDown();
    }

    // Every mesh draws part 0 of the shared data and gets a Material of its own. Equal material
    // ids therefore cannot come from a shared Material object; the caller decides through the
    // state it passes in.
    palo2d::Mesh* NewMesh(palo2d::GLProgramState* state) {
        palo2d::Mesh* mesh = palo2d::Mesh::create("square", mData->getMeshIndexDataByIndex(0));
        mesh->setMaterial(palo2d::Material::createWithGLProgramState(state));
        return mesh;
    }

    palo2d::MeshVertexData* mData = nullptr;
    // Borrowed from the program cache: it is neither retained nor released here.
    palo2d::GLProgram* mProgram = nullptr;
};

// One mesh is drawn twice, first with alpha 0.5 and then with alpha 1. The command and the state
// block are fetched once and read after both draws, so the second half also proves that an opaque
// draw undoes what the transparent one set.
TEST_F(MeshTest, ATransparentDrawSkipsBatchingInThe3DQueueWithBlendingAndDepthWrites) {
    palo2d::Mesh* mesh = NewMesh(palo2d::GLProgramState::create(mProgram));
    mesh->draw(mRenderer, 5.0f, palo2d::Mat4::IDENTITY, 0, 1, palo2d::Vec4(1, 1, 1, 0.5f), false);
    const palo2d::MeshCommand& command = mesh->getMeshCommand();
    // The draw asked for global order 5, but a transparent draw gives that up and queues at 0. The
    // opaque draw below keeps its 5.
    EXPECT_EQ(command.getGlobalOrder(), 0.0f);
    EXPECT_TRUE(command.isTransparent());
    EXPECT_TRUE(command.isSkipBatching());
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getIndexCount(), 6);
    palo2d::RenderState::StateBlock* block = mesh->getMaterial()->getStateBlock();
    EXPECT_TRUE(block->isBlendEnabled());
    EXPECT_TRUE(block->isDepthWriteEnabled());
    EXPECT_TRUE(block->isCullFaceEnabled());

    mesh->draw(mRenderer, 5.0f, palo2d::Mat4::IDENTITY, 0, 1, palo2d::Vec4(1, 1, 1, 1), false);
    EXPECT_EQ(command.getGlobalOrder(), 5.0f);
    EXPECT_FALSE(command.isTransparent());
    EXPECT_FALSE(command.isSkipBatching());
    EXPECT_FALSE(block->isBlendEnabled());
    // Rendering comes after the checks, so they see what draw() alone has set.
    mRenderer->render();
}

TEST_F(MeshTest, MeshesOfOneTextureStateAndPartShareAMaterialIdAndABatch) {
    palo2d::GLProgramState* state = palo2d::GLProgramState::create(mProgram);
    palo2d::Mesh* first = NewMesh(state);
    palo2d::Mesh* second = NewMesh(state);
    // A null texture is replaced by a dummy rather than left empty. Both meshes must receive the
    // same dummy object, since the texture takes part in the material id.
    first->setTexture(nullptr, palo2d::TextureUsage::Diffuse);
    second->setTexture(nullptr, palo2d::TextureUsage::Diffuse);
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(first->getTexture(), second->getTexture()) << "one dummy texture";
    EXPECT_EQ(first->getMeshCommand().getMaterialID(), second->getMeshCommand().getMaterialID());
    palo2d::Mesh* other = NewMesh(state);
    other->setTexture(nullptr, palo2d::TextureUsage::Diffuse);
    EXPECT_EQ(other->getMeshCommand().getMaterialID(), first->getMeshCommand().getMaterialID());
    // Program, texture and buffers are the same as for the first mesh and only the GLProgramState
    // object is new, so the id depends on the state object and not merely on its program.
    palo2d::Mesh* ownState = NewMesh(palo2d::GLProgramState::create(mProgram));
    ownState->setTexture(nullptr, palo2d::TextureUsage::Diffuse);
    EXPECT_NE(ownState->getMeshCommand().getMaterialID(), first->getMeshCommand().getMaterialID());

    // Both drawn, the second only as part of the first one's batch: no buffer is bound for it
    // outside its pass.
    mRenderer->clearDrawStats();
    // The counters were cleared just before, so they cover these two draws only. Sharing a
    // material does not merge the draw calls: the count is still 2, with 6 + 6 = 12 vertices.
    first->draw(mRenderer, 0, palo2d::Mat4::IDENTITY, 0, 1, palo2d::Vec4(1, 1, 1, 1), false);
    second->draw(mRenderer, 0, palo2d::Mat4::IDENTITY, 0, 1, palo2d::Vec4(1, 1, 1, 1), false);
    mRenderer->render();
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    EXPECT_EQ(mRenderer->getDrawnVertices(), 12u);
    // GL keeps an error until it is read, so this one check at the end also catches errors raised
    // by earlier calls.
    EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshTest, ASkinnedMeshHandsItsPaletteToTheSkinningUniform) {
    palo2d::NodeDatas records;
    auto* root = new palo2d::NodeData();
    root->id = "root";
    palo2d::Mat4::createTranslation(0, 2, 0, &root->transform);
    records.skeleton.push_back(root);
    palo2d::Skeleton3D* skeleton = palo2d::Skeleton3D::create(records.skeleton);
    // The single bone name is paired with a single matrix. That matrix adds no shift of its own,
    // so the 2 found in the box and in the palette comes from the root's transform.
    palo2d::MeshSkin* skin = palo2d::MeshSkin::create(skeleton, {"root"}, {palo2d::Mat4()});
    ASSERT_NE(skin, nullptr);
    palo2d::GLProgram* skinned =
        palo2d::GLProgramCache::getInstance()->getGLProgram(palo2d::GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE);
    ASSERT_NE(skinned, nullptr);
    palo2d::Mesh* mesh = palo2d::Mesh::create("square", mData->getMeshIndexDataByIndex(0), skin);
    mesh->setMaterial(palo2d::Material::createWithGLProgramState(palo2d::GLProgramState::create(skinned)));
    // The box follows the root bone: moved up by 2.
    EXPECT_FLOAT_EQ(mesh->getAABB().min.y, 10.0f);
    skeleton->updateBoneMatrix();
    mesh->draw(mRenderer, 0, palo2d::Mat4::IDENTITY, 0, 1, palo2d::Vec4(1, 1, 1, 1), false);
    palo2d::UniformValue* palette = mesh->getGLProgramState()->getUniformValue("u_matrixPalette");
    ASSERT_NE(palette, nullptr);
    // The count is in four-float vectors, not floats or bones: one bone takes three rows of four,
    // 12 floats in all.
    EXPECT_EQ(palette->getPointerCount(), 3);
    // The uniform refers to the skin's own array instead of a copy, so the skin has to outlive the
    // render() call below.
    EXPECT_EQ(palette->getPointer(), reinterpret_cast<const float*>(skin->getMatrixPalette()));
    // Index 7 is 1 * 4 + 3, the last float of the second row.
    EXPECT_FLOAT_EQ(palette->getPointer()[7], 2.0f) << "second row ends in the y translation";
    mRenderer->render();
}

} // namespace
} // namespace PaloScene3dTests
