/*
 * Draws real quads into an offscreen target and reads single pixels back, so tests can check where
 * colours land. SetUp fixes the projection, then builds one texture, one program state and one
 * renderer, which the quads share. Quad hands out raw command pointers, while the fixture keeps
 * both commands and vertices alive until TearDown. A test clears the target, adds commands,
 * renders, and only then reads pixels or saves a picture.
 */
#pragma once
// The renderer on the shared 64 x 64 pbuffer: a white texture, the world-space sprite program
// with the director's projection set to pixels, and quad commands the test fills with colours.
// Pictures go to the build folder's test-screenshots/ for a person to look at.
#include "PaloRendererFixtures.h"
#include "RenderCommandFixtures.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Mat4.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace PaloRendererTests {

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// The tolerance is inclusive and applies to each channel on its own: with 3, a red of 252 matches
// 255 and 251 does not, however close green and blue are.
inline ::testing::AssertionResult NearRgb(const Rgb& seen, const Rgb& expected, int tolerance = 3) {
    if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
        std::abs(seen.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "saw " << seen << ", expected " << expected;
}

class RendererPixelTest : public PaloGlTest {
protected:
    void SetUp() override {
        PaloGlTest::SetUp();
        // The base may skip the test, and then nothing below is made. TearDown still runs, hence
        // its null checks on the state and the texture.
        if (IsSkipped()) return;
        SetPixelProjection(kWidth, kHeight);
        const uint8_t white[4] = {255, 255, 255, 255};
        mWhite = new palo2d::Texture2D();
        ASSERT_TRUE(mWhite->initWithData(white, sizeof(white), palo2d::Texture2D::PixelFormat::RGBA8888, 1, 1,
                                         palo2d::Size(1, 1)));
        mState = palo2d::GLProgramState::getOrCreateWithGLProgramName(
            palo2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(mState, nullptr);
        // This reference is the fixture's own; TearDown gives it back.
        mState->retain();
        mRenderer = std::make_unique<palo2d::Renderer>();
        mRenderer->initGLView();
    }
    void TearDown() override {
        // Commands go before the quads whose addresses they were given.
        mCommands.clear();
        mQuads.clear();
        mRenderer.reset();
        if (mState) mState->release();
        if (mWhite) mWhite->release();
        PaloGlTest::TearDown();
    }

    // World coordinates are pixels of a target this size.
    static void SetPixelProjection(float width, float height) {
        // Maps x from 0..width to -1..1, so on a 64 wide target x = 16 lands at -0.5. Depth has to
        // stay within -1..1 or the quad is clipped.
        palo2d::Mat4 projection;
        palo2d::Mat4::createOrthographicOffCenter(0.0f, width, 0.0f, height, -1.0f, 1.0f, &projection);
        palo2d::DisplayLinkDirector::getInstance()->loadMatrix(
            palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    }

    // A quad command of one solid quad, in node space under this model view, for the renderer.
    palo2d::QuadCommand* Quad(float x, float y, float w, float h, palo2d::Color4B colour,
                              const palo2d::Mat4& modelView = palo2d::Mat4::IDENTITY, palo2d::Texture2D* texture = nullptr,
                              float z = 0.0f) {
        // Each quad has its own heap block, so the address given to the command stays valid when
        // the vector grows.
        mQuads.push_back(std::make_unique<palo2d::V3F_C4B_T2F_Quad>(MakeQuad(x, y, w, h, colour)));
        for (palo2d::V3F_C4B_T2F* v : {&mQuads.back()->tl, &mQuads.back()->bl, &mQuads.back()->tr, &mQuads.back()->br}) {
            v->vertices.z = z;
        }
        mCommands.push_back(std::make_unique<palo2d::QuadCommand>());
        palo2d::QuadCommand* command = mCommands.back().get();
        command->init(0.0f, texture ? texture : mWhite, mState, palo2d::BlendFunc::ALPHA_NON_PREMULTIPLIED,
                      mQuads.back().get(), 1, modelView, 0);
        return command;
    }

    // Static, so a custom command's function can call it without capturing the fixture. Only
    // colour is cleared; depth keeps its values.
    static void Clear(float r, float g, float b) {
        Zazi::palo2dx::glClearColor(r, g, b, 1.0f);
        Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT);
    }

    // (x, y) from the bottom left, as GL counts.
    static Rgb Pixel(int x, int y) {
        uint8_t p[4] = {};
        ::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    static void Shot(const std::string& name) {
        const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
        ::mkdir(shots.c_str(), 0755);
        TestSupport::WriteGlPixelsAsPng(shots + "/palo_renderer_" + name + ".png", kWidth, kHeight, ReadPixels());
    }

    palo2d::Texture2D* mWhite = nullptr;
    palo2d::GLProgramState* mState = nullptr;
    std::unique_ptr<palo2d::Renderer> mRenderer;
    std::vector<std::unique_ptr<palo2d::V3F_C4B_T2F_Quad>> mQuads;
    std::vector<std::unique_ptr<palo2d::QuadCommand>> mCommands;
};

} // namespace PaloRendererTests
