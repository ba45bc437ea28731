// The pbuffer pictures of the scene graph's nodes: the director with an orthographic projection
// over the 64 x 64 pbuffer, a root visited as the scene would visit it, and the pixels read back
// and saved in the build folder's test-screenshots/ for a person to look at.
#pragma once

#include "../renderer/PaloRendererFixtures.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"
#include "palo/scene/Node.h"
#include "palo/scene/SceneGraphServices.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace PaloSceneTests {

struct Rgb {
    int r, g, b;
};

class SceneGlTest : public PaloRendererTests::PaloGlTest {
protected:
    // The programs are built with the director, which needs the scene graph's bridges: a test of
    // another suite may have taken them away.
    static void SetUpTestSuite() {
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        PaloGlTest::SetUpTestSuite();
    }

    void SetUp() override {
        PaloGlTest::SetUp();
        if (IsSkipped()) return;
        mDirector = palo2d::DisplayLinkDirector::getInstance();
        palo2d::Mat4 projection;
        palo2d::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        mDirector->loadMatrix(palo2d::Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        mRenderer = mDirector->getRenderer();
        mRenderer->initGLView();
    }

    // Clears to dark grey, visits the root as the scene would and draws the queue; the picture
    // goes to test-screenshots/<shotFile>.png.
    void DrawAndShoot(palo2d::Node* root, const std::string& shotFile) {
        Zazi::palo2dx::glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
        mRenderer->clearDrawStats();
        root->visit(mRenderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
        mRenderer->render();
        EXPECT_EQ(Zazi::palo2dx::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << shotFile;
        mPixels = ReadPixels();
        const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
        ::mkdir(shots.c_str(), 0755);
        TestSupport::WriteGlPixelsAsPng(shots + "/" + shotFile + ".png", kWidth, kHeight, mPixels);
    }

    Rgb PixelAt(int x, int y) const {
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
        return Rgb{mPixels[at], mPixels[at + 1], mPixels[at + 2]};
    }

    // The colour at (x, y), y counted up from the bottom as GL reads, within a few steps.
    ::testing::AssertionResult ColourWithin(int x, int y, Rgb expected, int tolerance) const {
        const Rgb seen = PixelAt(x, y);
        if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
            std::abs(seen.b - expected.b) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is (" << seen.r << ", " << seen.g << ", "
                                             << seen.b << ")";
    }

    palo2d::DisplayLinkDirector* mDirector = nullptr;
    palo2d::Renderer* mRenderer = nullptr;
    std::vector<uint8_t> mPixels;
};

} // namespace PaloSceneTests
