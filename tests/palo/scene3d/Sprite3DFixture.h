// 3D sprites on the 64 x 64 pbuffer: the model writer's cube in a temporary folder, and frames of
// a scene that the director runs through its default camera, as the game would, so that the
// scene's lights reach the meshes. Pictures go to the build folder's test-screenshots/.
#pragma once

#include "../scene/SceneGlFixture.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/Scene.h"
#include "palo/scene3d/Animation3D.h"
#include "palo/scene3d/Sprite3D.h"
#include "palo/scene3d/Sprite3DMaterial.h"
#include "support/ModelBundleWriter.h"
#include "support/ModelFolder.h"

#include <string>

namespace PaloScene3dTests {

class Sprite3DTest : public PaloSceneTests::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        if (IsSkipped()) return;
        mCube = mFolder.Write("cube.c3t", TestSupport::CubeBundleText("0.6"));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            if (palo2d::Scene* scene = mDirector->getRunningScene()) scene->removeAllChildren();
            palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
            // Both hold program states of this suite's program cache.
            palo2d::Sprite3DCache::destroyInstance();
            palo2d::Sprite3DMaterial::releaseBuiltInMaterial();
            palo2d::Animation3DCache::destroyInstance();
        }
        SceneGlTest::TearDown();
    }

    // Makes the director's window the pbuffer and runs the scene: the next frame enters it.
    void RunScene(palo2d::Scene* scene) {
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("scene3d");
        view->setFrameSize(kWidth, kHeight);
        mDirector->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, palo2d::ResolutionPolicy::EXACT_FIT);
        mDirector->setProjection(palo2d::Director::Projection::_2D);
        mDirector->runWithScene(scene);
        mDirector->startAnimation();
    }

    // One frame of the director; its picture goes to test-screenshots/palo_scene3d_<shot>.png.
    void Frame(const std::string& shot) {
        mRenderer->clearDrawStats();
        mDirector->mainLoop();
        EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << shot;
        mPixels = ReadPixels();
        const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
        ::mkdir(shots.c_str(), 0755);
        TestSupport::WriteGlPixelsAsPng(shots + "/palo_scene3d_" + shot + ".png", kWidth, kHeight, mPixels);
    }

    // The cube model as a sprite standing in the middle of the picture, turned to show three faces.
    palo2d::Sprite3D* CentredCube() {
        palo2d::Sprite3D* sprite = palo2d::Sprite3D::create(mCube.c_str());
        if (!sprite) return nullptr;
        sprite->setPosition3D(palo2d::Vec3(32, 32, 0));
        sprite->setScale(13.0f);
        sprite->setRotation3D(palo2d::Vec3(30, 40, 0));
        // The writer's cube winds its faces clockwise seen from outside, as a flipped model does:
        // culling the front faces keeps the outside, as scene files ask for flipped models.
        sprite->setCullFace(GL_FRONT);
        return sprite;
    }

    TestSupport::ModelFolder mFolder;
    std::string mCube;
};

} // namespace PaloScene3dTests
