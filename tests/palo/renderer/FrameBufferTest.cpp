// Frame buffers on the pbuffer: the screen's own cleared at the start of a frame, a texture
// target drawn into through a viewport and then shown; and the frustum's box tests.
#include "RendererPixelFixture.h"
#include "palo/renderer/FrameBuffer.h"
#include "palo/runtime/GLView.h"

using PaloRendererTests::NearRgb;
using PaloRendererTests::RendererPixelTest;

namespace {

using palo2d::Color4B;
using palo2d::Color4F;
using palo2d::Mat4;
using palo2d::Vec3;
using palo2d::experimental::FrameBuffer;
using palo2d::experimental::RenderTarget;
using palo2d::experimental::RenderTargetDepthStencil;
using palo2d::experimental::RenderTargetRenderBuffer;

// Gives the tests a view and at most one held reference to the screen's frame buffer, on top of
// the pixel fixture. A test calls Screen() to have the default frame buffer made and kept alive,
// and ReleaseScreen() before it ends. TearDown then lets go of the view and the pooled objects and
// puts back the GL state the tests change.
class FrameBufferTest : public RendererPixelTest {
protected:
    void SetUp() override {
        RendererPixelTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here. mView then stays null, which TearDown checks for.
        if (IsSkipped()) return;
        mView = palo2d::GLViewImpl::create("test");
        // The view comes from create() owned by the autorelease pool. This reference keeps it
        // alive when a test clears the pool halfway through.
        mView->retain();
    }
    void TearDown() override {
        if (mView) mView->release();
        // Frees the pooled frame buffers and targets before the base teardown. The binding,
        // viewport and depth mask are reset after that, so nothing from this test carries over.
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        Zazi::palo2dx::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Zazi::palo2dx::glViewport(0, 0, kWidth, kHeight);
        Zazi::palo2dx::glDepthMask(GL_TRUE);
        RendererPixelTest::TearDown();
    }

    // The default frame buffer, held by the test as the director would hold it.
    FrameBuffer* Screen() {
        FrameBuffer* screen = FrameBuffer::getOrCreateDefaultFBO(mView);
        // Retains on the first call only. However often a test asks for the screen, the single
        // release in ReleaseScreen() balances it.
        if (screen && !mScreenHeld) {
            screen->retain();
            mScreenHeld = screen;
        }
        return screen;
    }
    void ReleaseScreen() {
        if (mScreenHeld) mScreenHeld->release();
        mScreenHeld = nullptr;
    }

    palo2d::GLViewImpl* mView = nullptr;
    FrameBuffer* mScreenHeld = nullptr;
};

TEST_F(FrameBufferTest, TheScreensFrameBufferIsMadeOnceForAViewAndClearsToOpaqueBlack) {
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr) << "no view, no frame buffer";
    FrameBuffer* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isDefaultFBO());
    EXPECT_EQ(screen->getFID(), 0u) << "what the pbuffer had bound";
    // Reset right before the second call, so the count covers that call alone.
    Counting()->Reset();
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(mView), screen);
    EXPECT_EQ(Counting()->Count("glGetIntegerv"), 0) << "the second call reads nothing from GL";

    // Yellow first, so the black read below can only come from clearAllFBOs().
    Clear(1, 1, 0);
    FrameBuffer::clearAllFBOs();
    EXPECT_TRUE(NearRgb(Pixel(10, 10), {0, 0, 0}));
    // Starts at a value GL would not report, so a 0 must have been read from it.
    GLint bound = -1;
    ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    screen->setClearColor(Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    FrameBuffer::clearAllFBOs();
    EXPECT_TRUE(NearRgb(Pixel(60, 60), {0, 0, 255}));
    ReleaseScreen();
    // Two holders have to go before the frame buffer does: the test's own reference, dropped
    // above, and the pool's.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr) << "gone with its last holder";
}

TEST_F(FrameBufferTest, TheDepthBufferIsClearedEvenWhileTheRendererKeepsDepthWritesOff) {
    Screen();
    mRenderer->setDepthTest(true);
    // A near quad writes depth everywhere.
    mRenderer->addCommand(Quad(0, 0, 64, 64, Color4B(255, 0, 0, 255), Mat4::IDENTITY, nullptr, 0.9f));
    mRenderer->render();
    // The frame's start as the director runs it: depth writes off, then every frame buffer
    // cleared.
    mRenderer->clear();
    // glClear leaves depth alone while the depth mask is off, so this call has to switch writes on
    // for the clear and then off again.
    FrameBuffer::clearAllFBOs();
    // A farther quad passes the depth test only where depth was cleared.
    mRenderer->addCommand(Quad(0, 0, 64, 64, Color4B(0, 255, 0, 255), Mat4::IDENTITY, nullptr, -0.5f));
    mRenderer->render();
    mRenderer->setDepthTest(false);
    Shot("depth_cleared");
    // Had the depth of the near quad survived, the green one would be rejected and the pixel would
    // show the black of the colour clear.
    EXPECT_TRUE(NearRgb(Pixel(32, 32), {0, 255, 0}));
    GLboolean write = GL_TRUE;
    ::glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
    EXPECT_EQ(write, GL_FALSE) << "the clear gives the renderer's depth mask back";
    ReleaseScreen();
}

TEST_F(FrameBufferTest, ATextureTargetIsDrawnThroughItsViewportAndShownOnTheScreen) {
    FrameBuffer* target = FrameBuffer::create(32, 32);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->isDefaultFBO());
    EXPECT_NE(target->getFID(), 0u);
    RenderTarget* colour = RenderTarget::create(32, 32);
    RenderTargetDepthStencil* depth = RenderTargetDepthStencil::create(32, 32);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    target->attachRenderTarget(colour);
    target->attachDepthStencilTarget(depth);
    target->setClearColor(Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    Screen();

    // The start of a frame clears both: the target red, the screen black.
    FrameBuffer::clearAllFBOs();
    target->applyFBO();
    EXPECT_EQ(::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A viewport of the target's left half: the green quad over the whole target lands there.
    const palo2d::Viewport half(0.0f, 0.0f, 16.0f, 32.0f);
    Zazi::palo2dx::glViewport(static_cast<GLint>(half.left), static_cast<GLint>(half.bottom),
                              static_cast<GLsizei>(half.width), static_cast<GLsizei>(half.height));
    // The projection spans the full 32 by 32 target, so the quad fills clip space and the viewport
    // squeezes it into x from 0 to 16.
    SetPixelProjection(32, 32);
    mRenderer->addCommand(Quad(0, 0, 32, 32, Color4B(0, 255, 0, 255)));
    // Commands are only queued until render(), so this must run before restoreFBO() or the quad
    // would be drawn to the screen.
    mRenderer->render();
    target->restoreFBO();
    GLint bound = -1;
    ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the screen is bound again";

    // The target's texture over the whole screen.
    Zazi::palo2dx::glViewport(0, 0, kWidth, kHeight);
    SetPixelProjection(kWidth, kHeight);
    mRenderer->addCommand(Quad(0, 0, 64, 64, Color4B(255, 255, 255, 255), Mat4::IDENTITY, colour->getTexture()));
    mRenderer->render();
    Shot("render_target");
    // The 32 texel target covers 64 pixels, so screen x 12 reads texel 6, inside the green half,
    // and x 52 reads texel 26, right of 16, where only the clear reached.
    EXPECT_TRUE(NearRgb(Pixel(12, 32), {0, 255, 0})) << "the viewport's half";
    EXPECT_TRUE(NearRgb(Pixel(52, 32), {255, 0, 0})) << "the clear colour beside it";
    // GL keeps an error flag until it is read, so this one check covers the calls before it too.
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ReleaseScreen();
}

TEST_F(FrameBufferTest, ARenderBufferTargetTakesTheClearAndReadsBack) {
    FrameBuffer* target = FrameBuffer::create(8, 8);
    RenderTargetRenderBuffer* colour = RenderTargetRenderBuffer::create(8, 8);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getType(), RenderTargetRenderBuffer::Type::RenderBuffer);
    EXPECT_NE(colour->getBuffer(), 0u);
    target->attachRenderTarget(colour);
    target->setClearColor(Color4F(0.0f, 1.0f, 1.0f, 1.0f));
    target->clearFBO();
    // Binds the target again so that the status check and the pixel read look at it and not at the
    // screen.
    target->applyFBO();
    EXPECT_EQ(::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Four bits give 16 levels, 255 / 15 = 17 apart, so the tolerance is one step.
    EXPECT_TRUE(NearRgb(Pixel(4, 4), {0, 255, 255}, 17)) << "four bits a channel";
    target->restoreFBO();
    // A zero in either dimension gives null, tried once as a width and once as a height.
    EXPECT_EQ(RenderTarget::create(0, 8), nullptr);
    EXPECT_EQ(FrameBuffer::create(8, 0), nullptr);
}

TEST(FrustumTest, BoxesOutsideOnePlaneAreOutAndBoxesAcrossAPlaneAreNot) {
    // An orthographic view of x and y from -10 to 10 and z from -1 to -100 in front of it.
    Mat4 projection;
    Mat4::createOrthographicOffCenter(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 100.0f, &projection);
    palo2d::Frustum frustum;
    EXPECT_FALSE(frustum.isOutOfFrustum(Vec3(50, 50, 50), Vec3(60, 60, 60))) << "not made yet: nothing is out";
    ASSERT_TRUE(frustum.initFrustum(projection));
    struct Row {
        const char* what;
        Vec3 min, max;
        bool out;
    };
    // A box is out only if it lies wholly beyond one plane. With the left plane at x = -10, a box
    // from -30 to -20 is out, while one from -15 to -5 straddles it and stays in. In z, -150 to
    // -50 crosses the far plane at -100 in the same way.
    const Row rows[] = {
        {"inside", {-1, -1, -10}, {1, 1, -5}, false},
        {"beyond the left plane", {-30, -1, -10}, {-20, 1, -5}, true},
        {"beyond the top plane", {-1, 11, -10}, {1, 12, -5}, true},
        {"across the left plane", {-15, -1, -10}, {-5, 1, -5}, false},
        {"behind the near plane", {-1, -1, 2}, {1, 1, 5}, true},
        {"beyond the far plane", {-1, -1, -300}, {1, 1, -200}, true},
        {"across the far plane", {-1, -1, -150}, {1, 1, -50}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(frustum.isOutOfFrustum(row.min, row.max), row.out) << row.what;
    // Takes effect without another initFrustum(). The far box is no longer rejected, while the
    // side planes still count.
    frustum.setClipZ(false);
    EXPECT_FALSE(frustum.isOutOfFrustum(Vec3(-1, -1, -300), Vec3(1, 1, -200))) << "beyond the far plane without clip Z";
    EXPECT_TRUE(frustum.isOutOfFrustum(Vec3(-30, -1, -10), Vec3(-20, 1, -5)));
}

TEST(FrustumTest, PlanesAreNormalisedAndTellTheSidesOfAPoint) {
    // Normal and distance are both divided by the normal's length: (0, 0, 2) and 4 become (0, 0,
    // 1) and 2, which is the plane z = 2. The points below at z 2, 3 and 1 are on it, in front and
    // behind.
    palo2d::Plane plane(Vec3(0, 0, 2), 4);
    EXPECT_FLOAT_EQ(plane.getNormal().z, 1.0f);
    EXPECT_FLOAT_EQ(plane.getDist(), 2.0f);
    EXPECT_EQ(plane.getSide(Vec3(5, 5, 2)), palo2d::PointSide::IN_PLANE);
    EXPECT_EQ(plane.getSide(Vec3(0, 0, 3)), palo2d::PointSide::FRONT_PLANE);
    EXPECT_EQ(plane.getSide(Vec3(0, 0, 1)), palo2d::PointSide::BEHIND_PLANE);
    const palo2d::Plane standard;
    EXPECT_EQ(standard.getNormal().z, 1.0f);
    const palo2d::Viewport whole;
    EXPECT_EQ(whole.width, 1.0f);
    EXPECT_EQ(whole.height, 1.0f);
}

} // namespace
