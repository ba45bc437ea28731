/*
 * Draws text through a real GL ES context and judges it by the pixels read back and by how often
 * certain GL calls were made. The fixture puts a graphics driver on a call-counting GL wrapper,
 * gives the display the pbuffer's size and then starts the text generator; teardown goes back in
 * the opposite order. A test creates meshes on a layer, shows them, may prepare the layer, draws
 * it and probes the middles of the laid-out glyph boxes. The GL context is shared between tests,
 * so state left in it would reach the next one.
 */
#include "board/TextGenerator.h"

#include "app/DeviceInfo.h"
#include "graphics/GraphicsDriver.h"
#include "support/CountingAllocator.h"
#include "support/CountingGl.h"
#include "support/EglContext.h"
#include "support/TestTextFonts.h"
#include "text/layout/LineLayout.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Zazi::RivoriApp;
namespace GD = Zazi::GraphicsDriver;
using TestSupport::EglContext;

namespace {

struct Rgba {
    int r, g, b;
};

// A text batch drawn for real on the tests' surfaceless GL ES 2.0 pbuffer, the screen being
// exactly the pbuffer.
class TextBatchPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EglContext& context = EglContext::Shared();
        ASSERT_TRUE(context.IsReady()) << context.GetFailure();
        // GL keeps an error flag until it is read and hands out one per call, so the loop drains
        // what an earlier user of the shared context left.
        while (::glGetError() != GL_NO_ERROR) {
        }
        // The driver below works through an interface queried from this wrapper, so the wrapper
        // must outlive it; TearDown resets it last.
        mGl = std::make_unique<TestSupport::CountingGl>(&mAlloc, 0);
        ASSERT_TRUE(GD::CreateDriver(&mAlloc, mGl->QueryInterface("Zazi::Graphics::IOpenGLES20"),
                                     "Zazi::Graphics::IOpenGLES20"));
        ::glViewport(0, 0, EglContext::kWidth, EglContext::kHeight);
        ::glClearColor(0, 0, 0, 1);
        ::glClear(GL_COLOR_BUFFER_BIT);
        // With the display as large as the pbuffer, layout coordinates are pixel coordinates and
        // can go to Pixel() unscaled. The size is static state, hence the reset in TearDown.
        DeviceInfo::SetDisplaySize(EglContext::kWidth, EglContext::kHeight);
        mGenerator = TestSupport::StartTextGenerator();
    }
    void TearDown() override {
        TestSupport::StopTextGenerator();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
        GD::DestroyDriver();
        // Enabled attribute arrays belong to the context, not to the driver, and would stay on for
        // the next test.
        for (GLuint i = 0; i < 3; ++i) ::glDisableVertexAttribArray(i);
        mGl.reset();
    }
    // (x, y) from the top-left corner, as the screen counts.
    static Rgba Pixel(float x, float y) {
        // GL counts rows from the bottom, so y = 0 reads row kHeight - 1. Fractions are cut off:
        // 12.5 reads pixel 12.
        unsigned char p[4] = {};
        ::glReadPixels(static_cast<int>(x), EglContext::kHeight - 1 - static_cast<int>(y), 1, 1, GL_RGBA,
                       GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgba got, Rgba want) {
        // Each channel may be off by 8: against 255, 247 still passes and 246 does not.
        return std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8;
    }

    TestSupport::CountingAllocator mAlloc;
    std::unique_ptr<TestSupport::CountingGl> mGl;
    TextGenerator* mGenerator = nullptr;
};

TEST_F(TextBatchPixelTest, ShownTextsOfALayerDrawInTheLayerColour) {
    // Two full blocks on one layer, one hidden block on it too, and one on another layer.
    const int32_t left = mGenerator->CreateTextMesh(40, u"\u2588", 4, 4, TestSupport::kTestTextStyle, 0);
    const int32_t right = mGenerator->CreateTextMesh(40, u"\u2588", 36, 4, TestSupport::kTestTextStyle, 0);
    // This mesh is left out of the loop that shows the others, so it keeps the hidden state it was
    // created with.
    const int32_t hidden = mGenerator->CreateTextMesh(40, u"\u2588", 4, 34, TestSupport::kTestTextStyle, 0);
    const int32_t other = mGenerator->CreateTextMesh(41, u"\u2588", 36, 34, TestSupport::kTestTextStyle, 0);
    for (int32_t h : {left, right, other}) mGenerator->SetTextMeshVisible(h, true);
    const uint32_t drawsBefore = static_cast<uint32_t>(mGl->Count("glDrawArrays"));
    ASSERT_TRUE(mGenerator->DrawLayer(40, 1, 0xFFFF0000u));
    EXPECT_EQ(mGl->Count("glDrawArrays") - drawsBefore, 1u) << "one batch, one glyph page, one draw";

    // The blocks' boxes as laid out; each is probed at its middle.
    auto middle = [&](int32_t h, float& x, float& y) {
        float w = 0, height = 0;
        mGenerator->GetTextMeshSize(h, &w, &height);
        const auto& g = mGenerator->GetTextMeshLayout(h)->mGlyphLayout[0];
        // The middle stays clear of the glyph's edges, where blending could give an in-between
        // colour.
        x = (g.mX1 + g.mX2) / 2.0f;
        y = (g.mY1 + g.mY2) / 2.0f;
    };
    float x = 0, y = 0;
    const Rgba red = {255, 0, 0};
    const Rgba black = {0, 0, 0};
    middle(left, x, y);
    EXPECT_TRUE(Near(Pixel(x, y), red)) << x << ", " << y;
    middle(right, x, y);
    EXPECT_TRUE(Near(Pixel(x, y), red)) << x << ", " << y;
    middle(hidden, x, y);
    EXPECT_TRUE(Near(Pixel(x, y), black)) << "a hidden text draws nothing";
    middle(other, x, y);
    EXPECT_TRUE(Near(Pixel(x, y), black)) << "another layer waits for its own turn";
    EXPECT_TRUE(Near(Pixel(30, 62), black));

    // x and y still hold the middle of the other layer's block, the pixel that was black a moment
    // ago.
    ASSERT_TRUE(mGenerator->DrawLayer(41, 1, 0xFF00FF00u));
    EXPECT_TRUE(Near(Pixel(x, y), Rgba{0, 255, 0})) << "the layer colour, red and blue in their places";
}

// A layer prepared before the pass draws without writing a glyph page, and draws the same pixels;
// only changed texts are prepared again.
TEST_F(TextBatchPixelTest, APreparedLayerDrawsTheSamePixelsWithoutWritingAPage) {
    const int32_t block = mGenerator->CreateTextMesh(40, u"\u2588", 4, 4, TestSupport::kTestTextStyle, 0);
    mGenerator->SetTextMeshVisible(block, true);
    EXPECT_FALSE(mGenerator->PrepareLayer(41)) << "a layer without texts";
    // Writes to a glyph page are counted as glTexSubImage2D calls, so equal counts before and
    // after a step mean it wrote none.
    const int32_t pagesBefore = mGl->Count("glTexSubImage2D");
    ASSERT_TRUE(mGenerator->PrepareLayer(40));
    const int32_t pagesPrepared = mGl->Count("glTexSubImage2D");
    EXPECT_GT(pagesPrepared, pagesBefore) << "the new glyph went up";
    ASSERT_TRUE(mGenerator->DrawLayer(40, 1, 0xFFFF0000u));
    EXPECT_EQ(mGl->Count("glTexSubImage2D"), pagesPrepared) << "the draw wrote no page";
    const auto& g = mGenerator->GetTextMeshLayout(block)->mGlyphLayout[0];
    // The point is copied out before the text changes. The longer text starts at the same place,
    // so its first block covers this pixel again in the last check.
    const float x = (g.mX1 + g.mX2) / 2.0f, y = (g.mY1 + g.mY2) / 2.0f;
    EXPECT_TRUE(Near(Pixel(x, y), Rgba{255, 0, 0})) << x << ", " << y;

    EXPECT_FALSE(mGenerator->PrepareLayer(40)) << "nothing changed since the draw";
    mGenerator->SetTextMeshText(block, u"\u2588\u2588");
    EXPECT_TRUE(mGenerator->PrepareLayer(40));
    EXPECT_FALSE(mGenerator->PrepareLayer(40)) << "prepared once";
    const int32_t pagesAfter = mGl->Count("glTexSubImage2D");
    ASSERT_TRUE(mGenerator->DrawLayer(40, 1, 0xFF00FF00u));
    EXPECT_EQ(mGl->Count("glTexSubImage2D"), pagesAfter);
    EXPECT_TRUE(Near(Pixel(x, y), Rgba{0, 255, 0}));
}

} // namespace
