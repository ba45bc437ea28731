// The renderer drawing for real on the pbuffer: batched quads land where their nodes' transforms
// put them, and the GL state it changes is given back.
#include "RendererPixelFixture.h"
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/RenderState.h"

using PaloRendererTests::NearRgb;
using PaloRendererTests::RendererPixelTest;
using PaloRendererTests::Rgb;

namespace {

using palo2d::Color4B;
using palo2d::Mat4;

// The two quads differ in colour and model view, and the program takes no model view matrix. One
// draw call can therefore only put both in place if their vertices were transformed before the
// upload.
TEST_F(RendererPixelTest, QuadsOfOneTextureUnderDifferentTransformsDrawInOneCallWhereTheyBelong) {
    Clear(0, 0, 0);
    // Both quads are the same 16 x 16 square in node space; their nodes stand apart.
    Mat4 left;
    Mat4::createTranslation(4.0f, 8.0f, 0.0f, &left);
    Mat4 right;
    Mat4::createTranslation(40.0f, 36.0f, 0.0f, &right);
    mRenderer->addCommand(Quad(0, 0, 16, 16, Color4B(255, 0, 0, 255), left));
    mRenderer->addCommand(Quad(0, 0, 16, 16, Color4B(0, 255, 0, 255), right));
    mRenderer->clearDrawStats();
    mRenderer->render();
    Shot("batched_quads");
    EXPECT_EQ(mRenderer->getDrawnBatches(), 1u);
    // The count is of indices, not corners: two quads of 6 indices give 12, where corners would
    // give 8.
    EXPECT_EQ(mRenderer->getDrawnVertices(), 12u);
    EXPECT_EQ(Counting()->Count("glDrawElements"), 1);
    // The red square covers x 4 to 20 and y 8 to 24, so (12, 16) is its centre. The green one
    // covers 40 to 56 and 36 to 52, with its centre at (48, 44).
    EXPECT_TRUE(NearRgb(Pixel(12, 16), {255, 0, 0}));
    EXPECT_TRUE(NearRgb(Pixel(48, 44), {0, 255, 0}));
    EXPECT_TRUE(NearRgb(Pixel(30, 30), {0, 0, 0})) << "nothing between them";
    EXPECT_TRUE(NearRgb(Pixel(2, 2), {0, 0, 0}));
}

TEST_F(RendererPixelTest, ACustomCommandBetweenTwoQuadsDrawsBetweenThem) {
    Clear(0, 0, 0);
    mRenderer->addCommand(Quad(0, 0, 64, 64, Color4B(255, 0, 0, 255)));
    // Paints the whole target blue between the quads, with its own GL calls.
    palo2d::CustomCommand paint;
    // The command lives on the test's stack and the renderer is given its address, so render has
    // to run before this scope ends.
    paint.init(0.0f, Mat4::IDENTITY, 0);
    paint.func = [] { Clear(0, 0, 1); };
    mRenderer->addCommand(&paint);
    mRenderer->addCommand(Quad(16, 16, 32, 32, Color4B(0, 255, 0, 255)));
    mRenderer->clearDrawStats();
    mRenderer->render();
    Shot("custom_between_quads");
    // Only the quads count as batches. They share a texture and state and would be one batch
    // without the custom command between them.
    EXPECT_EQ(mRenderer->getDrawnBatches(), 2u);
    // (4, 4) lies outside the second quad, which covers 16 to 48. It would be red had the clear
    // run first, and (32, 32) would be blue had it run last.
    EXPECT_TRUE(NearRgb(Pixel(4, 4), {0, 0, 255})) << "the first quad was drawn before the custom command";
    EXPECT_TRUE(NearRgb(Pixel(32, 32), {0, 255, 0})) << "the second after it";
}

TEST_F(RendererPixelTest, CullDepthAndDepthWritesAreGivenBackAfterTheFrame) {
    palo2d::RenderState::StateBlock* defaults = palo2d::RenderState::StateBlock::getDefaultState();
    ASSERT_NE(defaults, nullptr);
    struct Row {
        bool cull, depthTest, depthWrite;
    };
    // Over the three rows each flag is seen both on and off, so handing back a fixed value cannot
    // pass.
    const Row rows[] = {{true, true, false}, {false, false, true}, {true, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "cull " << row.cull << ", depth test " << row.depthTest << ", depth write "
                                          << row.depthWrite);
        // State is set through the managed GL and read back below with plain GL calls, so the
        // checks see what the driver really holds.
        Zazi::Graphics::OpenGLES20Managed& gl = *Managed();
        row.cull ? gl.glEnable(GL_CULL_FACE) : gl.glDisable(GL_CULL_FACE);
        row.depthTest ? gl.glEnable(GL_DEPTH_TEST) : gl.glDisable(GL_DEPTH_TEST);
        gl.glDepthMask(row.depthWrite ? GL_TRUE : GL_FALSE);
        // A 2D quad and a 3D opaque custom command: the groups set opposite states.
        mRenderer->addCommand(Quad(0, 0, 8, 8, Color4B(255, 255, 255, 255)));
        palo2d::CustomCommand opaque;
        opaque.setTransparent(false);
        opaque.init(0.0f, Mat4::IDENTITY, palo2d::RenderCommand::FLAGS_RENDER_AS_3D);
        // Both start at the value the checks reject, so a function that never runs fails the test.
        bool cullInside = false;
        GLboolean writeInside = GL_FALSE;
        opaque.func = [&] {
            cullInside = ::glIsEnabled(GL_CULL_FACE) != GL_FALSE;
            ::glGetBooleanv(GL_DEPTH_WRITEMASK, &writeInside);
        };
        mRenderer->addCommand(&opaque);
        mRenderer->render();
        EXPECT_TRUE(cullInside) << "opaque 3D draws with culling";
        EXPECT_EQ(writeInside, GL_TRUE) << "and depth writes";
        EXPECT_EQ(::glIsEnabled(GL_CULL_FACE) != GL_FALSE, row.cull);
        EXPECT_EQ(::glIsEnabled(GL_DEPTH_TEST) != GL_FALSE, row.depthTest);
        GLboolean write = GL_FALSE;
        ::glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
        EXPECT_EQ(write != GL_FALSE, row.depthWrite);
        // The renderer's own record of the state has to agree with the driver, or a later change
        // could be left out as already made.
        EXPECT_EQ(defaults->isCullFaceEnabled(), row.cull);
        EXPECT_EQ(defaults->isDepthTestEnabled(), row.depthTest);
        EXPECT_EQ(defaults->isDepthWriteEnabled(), row.depthWrite);
    }
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
