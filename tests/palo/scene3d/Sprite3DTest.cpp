// 3D sprites: the model's node tree made into meshes and nodes, the cache that serves a second
// sprite of a path without its file, the built-in material kinds by vertex layout and light, the
// material ids that decide batching, and the lit cube as a player sees it on the pbuffer.
#include "Sprite3DFixture.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/Technique.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/Renderer.h"
#include "palo/scene3d/AttachNode.h"
#include "palo/scene3d/Light.h"
#include "palo/scene3d/Mesh.h"
#include "palo/scene3d/MeshVertexData.h"
#include "palo/scene3d/Skeleton3D.h"

#include <cstdio>

namespace PaloScene3dTests {
namespace {

using palo2d::Sprite3D;
using palo2d::Sprite3DMaterial;
using Kind = Sprite3DMaterial::MaterialType;

Kind MaterialKind(const palo2d::Mesh* mesh) {
    const auto* material = dynamic_cast<const Sprite3DMaterial*>(mesh->getMaterial());
    return material ? material->getMaterialType() : static_cast<Kind>(-1);
}

TEST_F(Sprite3DTest, TheModelTreeGivesTheSpriteItsMeshNameTransformAndBones) {
    Sprite3D* sprite = Sprite3D::create(mCube.c_str());
    ASSERT_NE(sprite, nullptr);
    // One root node with one part: the sprite carries the mesh itself and takes the root's name
    // and transform, which for a skinned part of this version lives in the bones alone.
    ASSERT_EQ(sprite->getMeshCount(), 1u);
    EXPECT_EQ(sprite->getName(), "cube");
    EXPECT_FLOAT_EQ(sprite->getPosition3D().z, 0.0f);
    ASSERT_NE(sprite->getSkeleton(), nullptr);
    EXPECT_EQ(sprite->getSkeleton()->getBoneCount(), 2u);
    EXPECT_NE(sprite->getMeshByIndex(0)->getSkin(), nullptr);
    EXPECT_EQ(MaterialKind(sprite->getMeshByIndex(0)), Kind::UnlitNoTexture) << "no texture, no light";

    palo2d::AttachNode* hand = sprite->getAttachNode("bone");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(sprite->getAttachNode("bone"), hand);
    EXPECT_EQ(sprite->getChildrenCount(), 1) << "one attachment child for two asks";
    EXPECT_EQ(sprite->getAttachNode("elbow"), nullptr);
    sprite->removeAllAttachNode();
    EXPECT_EQ(sprite->getChildrenCount(), 0);

    // A box around the cube where its root bone holds it: moved 1 along x.
    sprite->setPosition3D(palo2d::Vec3(0, 0, 5));
    const palo2d::AABB& box = sprite->getAABB();
    EXPECT_NEAR(box.min.x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.max.x, 2.0f, 1e-5f);
    EXPECT_NEAR(box.min.z, 4.0f, 1e-5f);
    EXPECT_NEAR(box.max.z, 6.0f, 1e-5f);
}

TEST_F(Sprite3DTest, FilesThatDoNotLoadLeaveTheSpriteEmpty) {
    const std::string capitals = mFolder.Write("SHOUT.C3T", TestSupport::CubeBundleText("0.6"));
    const std::string text = mFolder.Write("cube.txt", TestSupport::CubeBundleText("0.6"));
    const std::string broken = mFolder.Write("broken.c3t", "{\"version\":\"0.6\",\"meshes\":[");
    struct Row {
        std::string path;
        bool loads;
    };
    const Row rows[] = {{capitals, true}, {text, false}, {broken, false}, {mFolder.Root() + "/absent.c3b", false}};
    for (const Row& row : rows) {
        Sprite3D* sprite = Sprite3D::create();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->initWithFile(row.path.c_str()), row.loads) << row.path;
        EXPECT_EQ(sprite->getMeshCount(), row.loads ? 1u : 0u) << row.path;
        EXPECT_EQ(sprite->getSkeleton() != nullptr, row.loads) << row.path;
    }
    // Loading again empties the sprite first.
    Sprite3D* sprite = Sprite3D::create(mCube.c_str());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->initWithFile(text.c_str()));
    EXPECT_EQ(sprite->getMeshCount(), 0u);
    EXPECT_EQ(sprite->getSkeleton(), nullptr);
}

TEST_F(Sprite3DTest, TheCacheServesASecondSpriteWithoutReadingTheFile) {
    Sprite3D* first = Sprite3D::create(mCube.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(palo2d::Sprite3DCache::getInstance()->getEntryCount(), 1u);
    // Gone from the disk: only the cache can serve it now.
    ASSERT_EQ(std::remove(mCube.c_str()), 0);
    Sprite3D* second = Sprite3D::create(mCube.c_str());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getMeshCount(), 1u);
    EXPECT_EQ(palo2d::Sprite3DCache::getInstance()->getEntryCount(), 1u);
    const palo2d::Mesh* a = first->getMeshByIndex(0);
    const palo2d::Mesh* b = second->getMeshByIndex(0);
    EXPECT_EQ(a->getMeshIndexData()->getMeshVertexData(), b->getMeshIndexData()->getMeshVertexData())
        << "the GPU data is shared";
    ASSERT_NE(b->getGLProgramState(), nullptr);
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState()) << "each mesh has a program state of its own";
    EXPECT_EQ(a->getGLProgramState()->getGLProgram(), b->getGLProgramState()->getGLProgram());
    EXPECT_NE(second->getSkeleton(), first->getSkeleton()) << "bones are per sprite";
    EXPECT_EQ(second->getName(), "cube");
}

TEST_F(Sprite3DTest, BuiltInMaterialsAreClonesOfTheirKind) {
    struct Row {
        Kind kind;
        bool skinned;
        const char* program;
    };
    const Row rows[] = {
        {Kind::Unlit, false, palo2d::GLProgram::SHADER_3D_POSITION_TEXTURE},
        {Kind::Unlit, true, palo2d::GLProgram::SHADER_3D_SKINPOSITION_TEXTURE},
        {Kind::UnlitNoTexture, true, palo2d::GLProgram::SHADER_3D_POSITION},
        {Kind::Diffuse, false, palo2d::GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE},
        {Kind::Diffuse, true, palo2d::GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE},
        {Kind::DiffuseNoTexture, true, palo2d::GLProgram::SHADER_3D_POSITION_NORMAL},
        {Kind::BumpedDiffuse, false, palo2d::GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE},
        {Kind::BumpedDiffuse, true, palo2d::GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE},
    };
    for (const Row& row : rows) {
        Sprite3DMaterial* one = Sprite3DMaterial::createBuiltInMaterial(row.kind, row.skinned);
        Sprite3DMaterial* two = Sprite3DMaterial::createBuiltInMaterial(row.kind, row.skinned);
        ASSERT_NE(one, nullptr) << row.program;
        EXPECT_EQ(one->getMaterialType(), row.kind) << row.program;
        palo2d::GLProgramState* state = one->getTechnique()->getPassByIndex(0)->getGLProgramState();
        ASSERT_NE(state, nullptr) << row.program;
        EXPECT_EQ(state->getGLProgram(), palo2d::GLProgramCache::getInstance()->getGLProgram(row.program)) << row.program;
        EXPECT_NE(one, two) << row.program;
        EXPECT_NE(state, two->getTechnique()->getPassByIndex(0)->getGLProgramState()) << row.program;
        auto* copy = dynamic_cast<Sprite3DMaterial*>(one->clone());
        ASSERT_NE(copy, nullptr) << row.program;
        EXPECT_EQ(copy->getMaterialType(), row.kind) << row.program;
    }
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(static_cast<Kind>(2), false), nullptr);
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(static_cast<Kind>(6), true), nullptr);
}

TEST_F(Sprite3DTest, MeshesOfOneProgramStateShareAMaterialIdAndOthersDoNot) {
    Sprite3D* first = Sprite3D::create(mCube.c_str());
    Sprite3D* second = Sprite3D::create(mCube.c_str());
    ASSERT_TRUE(first && second);
    palo2d::Mesh* a = first->getMeshByIndex(0);
    palo2d::Mesh* b = second->getMeshByIndex(0);
    EXPECT_NE(a->getMeshCommand().getMaterialID(), b->getMeshCommand().getMaterialID())
        << "own program states draw apart";
    second->setGLProgramState(a->getGLProgramState());
    EXPECT_EQ(a->getMeshCommand().getMaterialID(), b->getMeshCommand().getMaterialID());

    // Every mesh is one draw of its 36 indices, batched or not.
    palo2d::Node* root = palo2d::Node::create();
    root->addChild(first);
    root->addChild(second);
    first->setPosition3D(palo2d::Vec3(12, 32, 0));
    second->setPosition3D(palo2d::Vec3(44, 32, 0));
    for (Sprite3D* sprite : {first, second}) {
        sprite->setScale(8.0f);
        sprite->setCullFace(GL_FRONT);
    }
    // The depth left by earlier pictures would hide them.
    Zazi::palo2dx::glDepthMask(GL_TRUE);
    Zazi::palo2dx::glClear(GL_DEPTH_BUFFER_BIT);
    DrawAndShoot(root, "palo_scene3d_two_cubes");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    EXPECT_EQ(mRenderer->getDrawnVertices(), 72u);
    // Both drawn in their plain colour, each at its own place.
    EXPECT_TRUE(ColourWithin(12, 32, {255, 255, 255}, 3));
    EXPECT_TRUE(ColourWithin(44, 32, {255, 255, 255}, 3));
    EXPECT_TRUE(ColourWithin(28, 32, {51, 51, 51}, 3));
}

class Sprite3DFrameTest : public Sprite3DTest {};

TEST_F(Sprite3DFrameTest, ALitCubeShowsItsLightAndGoesUnlitWhenTheLightIsNotForIt) {
    palo2d::Scene* scene = palo2d::Scene::create();
    ASSERT_NE(scene, nullptr);
    Sprite3D* cube = CentredCube();
    ASSERT_NE(cube, nullptr);
    cube->setLightMask(1);
    scene->addChild(cube);
    // Red light shining into the picture, as the camera looks.
    palo2d::DirectionLight* light = palo2d::DirectionLight::create(palo2d::Vec3(0, 0, -1), {255, 0, 0});
    scene->addChild(light);
    RunScene(scene);

    Frame("lit_cube");
    EXPECT_TRUE(cube->isShaderUsingLight());
    EXPECT_EQ(MaterialKind(cube->getMeshByIndex(0)), Kind::DiffuseNoTexture);
    // The cube's middle faces the light: red, without green or blue; the corners are background.
    const PaloSceneTests::Rgb middle = PixelAt(32, 32);
    EXPECT_GT(middle.r, 120) << middle.g;
    EXPECT_LT(middle.g, 8);
    EXPECT_LT(middle.b, 8);
    EXPECT_TRUE(ColourWithin(2, 2, {0, 0, 0}, 3));
    EXPECT_TRUE(ColourWithin(61, 61, {0, 0, 0}, 3));
    // The shading falls off towards the silhouette, where the surface turns from the light.
    int darker = 0;
    for (int x = 33; x < 64; ++x) {
        const PaloSceneTests::Rgb seen = PixelAt(x, 32);
        if (seen.r > 0 && seen.r + 20 < middle.r) ++darker;
    }
    EXPECT_GT(darker, 0) << "a shaded band towards the right edge";

    // A light for another mask lights nothing: the next frame draws the plain colour.
    light->setLightFlag(2);
    Frame("unlit_cube");
    EXPECT_FALSE(cube->isShaderUsingLight());
    EXPECT_EQ(MaterialKind(cube->getMeshByIndex(0)), Kind::UnlitNoTexture);
    EXPECT_TRUE(ColourWithin(32, 32, {255, 255, 255}, 3));
}

} // namespace
} // namespace PaloScene3dTests
