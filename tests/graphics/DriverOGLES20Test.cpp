#include "GlContextFixture.h"
#include "graphics/DriverOGLES20.h"
#include "graphics/GraphicsDriver.h"
#include "graphics/OpenGLES20.h"
#include "support/CountingAllocator.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace GD = Zazi::GraphicsDriver;

namespace {

struct Rgba {
    int r, g, b, a;
};

// The text driver on the plain context of the shared GL ES 2.0 context.
class TextDriverTest : public GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        mContext = std::make_unique<Zazi::Graphics::OpenGLES20>(&mAllocator, 0);
        void* gl = mContext->QueryInterface("Zazi::Graphics::IOpenGLES20");
        ASSERT_TRUE(GD::CreateDriver(&mAllocator, gl, "Zazi::Graphics::IOpenGLES20"));
        mDriver = static_cast<GD::DriverOGLES20*>(GD::GetDriver());
        ::glViewport(0, 0, TestSupport::EglContext::kWidth, TestSupport::EglContext::kHeight);
    }
    void TearDown() override {
        GD::DestroyDriver();
        mContext.reset();
    }

    static Rgba Pixel(int x, int y) {
        unsigned char p[4] = {};
        ::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    static void ExpectPixel(int x, int y, Rgba expected, const char* what) {
        const Rgba got = Pixel(x, y);
        const int tolerance = 2;
        EXPECT_TRUE(std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
                    std::abs(got.b - expected.b) <= tolerance && std::abs(got.a - expected.a) <= tolerance)
            << what << " at (" << x << ", " << y << "): got " << got.r << ' ' << got.g << ' ' << got.b << ' '
            << got.a << ", expected " << expected.r << ' ' << expected.g << ' ' << expected.b << ' ' << expected.a;
    }

    // One batch of text in the text library's calling order: every run is a quad over the
    // whole target, drawn with the run's texture and colour.
    struct Run {
        uint32_t mTexture;
        bool mVertexColors;
        uint32_t mColor; // the run's first vertex colour, packed red first
    };
    void DrawBatch(const std::vector<Run>& runs) {
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        static const float kPositions[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        static const float kTexCoords[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        GD::BeginDraw();
        GD::SaveProgram();
        for (int index : {13, 14, 15, 16}) GD::SaveRenderState(index);
        GD::SetTransform(kIdentity);
        GD::SetRenderStateBit(13, 1);
        GD::SetRenderStateBit(14, 6);
        GD::SetRenderStateBit(15, 7);
        GD::SetRenderStateBit(16, 0);
        for (const Run& run : runs) {
            for (int i = 0; i < 6; ++i) {
                std::memcpy(&mColors[i * 4], &run.mColor, 4);
            }
            GD::SetVertexArray(GD::kArrayPosition, 2, 4, 0, kPositions);
            GD::SetVertexArray(GD::kArrayColor, 4, 1, 0, mColors);
            GD::SetVertexArray(GD::kArrayTexCoord, 2, 4, 0, kTexCoords);
            GD::EnableVertexArray(GD::kArrayPosition, true);
            GD::EnableVertexArray(GD::kArrayTexCoord, true);
            GD::EnableVertexArray(GD::kArrayColor, run.mVertexColors);
            GD::SetConstantColor(run.mColor);
            GD::SetTexture(run.mTexture);
            GD::DrawArrays(0, 6);
        }
        GD::EndDraw();
        GD::RestoreProgram();
        GD::RestoreRenderState();
        // Attribute arrays point at client memory that is gone after the batch.
        for (GLuint i = 0; i < 3; ++i) ::glDisableVertexAttribArray(i);
    }

    // A 2 x 2 glyph page made the way the glyph cache makes them: an empty page, nearest
    // filters, then the glyph's pixels. Row 0 is the bottom one.
    uint32_t MakeGlyphPage() {
        const uint32_t page = GD::CreateTexture(8, 2, 2, nullptr);
        GD::SetTextureParameter(page, 0, 0);
        GD::SetTextureParameter(page, 1, 0);
        const unsigned char texels[16] = {
            255, 0, 0, 255,   0, 255, 0, 255,   // bottom: opaque red, opaque green
            0, 0, 255, 0,     255, 255, 255, 128, // top: clear blue, half-covered white
        };
        GD::UpdateTexture(page, 8, 0, 0, 2, 2, texels);
        return page;
    }

    void ClearTo(float r, float g, float b) {
        ::glClearColor(r, g, b, 1.0f);
        ::glClear(GL_COLOR_BUFFER_BIT);
    }

    TestSupport::CountingAllocator mAllocator;
    std::unique_ptr<Zazi::Graphics::OpenGLES20> mContext;
    GD::DriverOGLES20* mDriver = nullptr;
    unsigned char mColors[24] = {};
};

TEST_F(TextDriverTest, AllFiveProgramsLinkWithTheirUniforms) {
    struct Row {
        int mProgram;
        bool mTexture0;
        bool mConstantColor;
    };
    const Row rows[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, false}, {4, true, true}};
    for (const Row& row : rows) {
        const GLuint program = mDriver->GetProgram(row.mProgram);
        GLint linked = GL_FALSE;
        ::glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << row.mProgram;
        EXPECT_NE(::glGetUniformLocation(program, "uMvpMatrix"), -1) << row.mProgram;
        EXPECT_EQ(::glGetUniformLocation(program, "texture0") != -1, row.mTexture0) << row.mProgram;
        EXPECT_EQ(::glGetUniformLocation(program, "constantColor") != -1, row.mConstantColor) << row.mProgram;
    }
}

// The glyph batch draws its texels, blended with source alpha over what was there.
TEST_F(TextDriverTest, GlyphBatchDrawsTheTexturedRunsBlended) {
    const uint32_t page = MakeGlyphPage();
    ClearTo(0.0f, 0.0f, 0.25f); // 64 in blue

    DrawBatch({{page, false, 0xFFFFFFFFu}});
    ExpectPixel(8, 8, {255, 0, 0, 255}, "opaque red texel");
    ExpectPixel(56, 8, {0, 255, 0, 255}, "opaque green texel");
    ExpectPixel(8, 56, {0, 0, 64, 255}, "clear texel leaves the background");
    ExpectPixel(56, 56, {128, 128, 160, 191}, "half-covered white over the background");
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Constant colour 0xFF00FF00 is opaque green: texture times constant colour.
    ClearTo(0.0f, 0.0f, 0.0f);
    DrawBatch({{page, false, 0xFF00FF00u}});
    ExpectPixel(8, 8, {0, 0, 0, 255}, "red texel times green");
    ExpectPixel(56, 8, {0, 255, 0, 255}, "green texel times green");

    // With vertex colours the colour array tints the texels.
    ClearTo(0.0f, 0.0f, 0.0f);
    DrawBatch({{page, true, 0xFFFF0000u}});
    ExpectPixel(56, 8, {0, 0, 0, 255}, "green texel times blue");
    ExpectPixel(56, 56, {0, 0, 128, 191}, "white texel times blue, half covered");
    GD::DeleteTexture(page);
}

// The constant colour reaches its uniform with red in the lowest byte: 0x800000FF is red at
// half alpha.
TEST_F(TextDriverTest, ConstantColourReachesTheProgramRedFirst) {
    const uint32_t page = MakeGlyphPage();
    DrawBatch({{page, false, 0x800000FFu}});
    const GLuint program = mDriver->GetProgram(GD::DriverOGLES20::kProgramTextureConstantColor);
    GLfloat color[4] = {-1, -1, -1, -1};
    ::glGetUniformfv(program, ::glGetUniformLocation(program, "constantColor"), color);
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 0.0f);
    EXPECT_FLOAT_EQ(color[2], 0.0f);
    EXPECT_FLOAT_EQ(color[3], 128.0f / 255.0f);
    GD::DeleteTexture(page);
}

// Text drawing leaves the game's blend, cull and program state as it found it.
TEST_F(TextDriverTest, BatchPutsBackBlendCullAndProgram) {
    const uint32_t page = MakeGlyphPage();
    struct Row {
        bool mBlend;
        GLenum mSource;
        GLenum mDestination;
        bool mCull;
        GLenum mFace;
    };
    const Row rows[] = {
        {false, GL_ONE, GL_ZERO, true, GL_FRONT},
        {true, GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, true, GL_FRONT_AND_BACK},
        {false, GL_ZERO, GL_ONE, false, GL_BACK},
    };
    const GLuint gameProgram = mDriver->GetProgram(GD::DriverOGLES20::kProgramVertexColor);
    for (const Row& row : rows) {
        row.mBlend ? ::glEnable(GL_BLEND) : ::glDisable(GL_BLEND);
        ::glBlendFunc(row.mSource, row.mDestination);
        row.mCull ? ::glEnable(GL_CULL_FACE) : ::glDisable(GL_CULL_FACE);
        ::glCullFace(row.mFace);
        ::glUseProgram(gameProgram);

        ClearTo(0.0f, 0.0f, 0.0f);
        DrawBatch({{page, false, 0xFFFFFFFFu}});
        // The glyphs were drawn, with culling off, whatever the game had set.
        ExpectPixel(8, 8, {255, 0, 0, 255}, "glyph drawn");

        GLint value = 0;
        EXPECT_EQ(::glIsEnabled(GL_BLEND), row.mBlend ? GL_TRUE : GL_FALSE);
        ::glGetIntegerv(GL_BLEND_SRC_RGB, &value);
        EXPECT_EQ(value, static_cast<GLint>(row.mSource));
        ::glGetIntegerv(GL_BLEND_DST_RGB, &value);
        EXPECT_EQ(value, static_cast<GLint>(row.mDestination));
        EXPECT_EQ(::glIsEnabled(GL_CULL_FACE), row.mCull ? GL_TRUE : GL_FALSE);
        if (row.mCull) {
            ::glGetIntegerv(GL_CULL_FACE_MODE, &value);
            EXPECT_EQ(value, static_cast<GLint>(row.mFace));
        }
        ::glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, static_cast<GLint>(gameProgram));
    }
    ::glDisable(GL_BLEND);
    ::glDisable(GL_CULL_FACE);
    ::glUseProgram(0);
    GD::DeleteTexture(page);
}

TEST_F(TextDriverTest, SavedStatesAreReadAndPutBack) {
    // Culling off saves 0, and putting it back turns culling off again.
    ::glDisable(GL_CULL_FACE);
    GD::SaveRenderState(16);
    ::glEnable(GL_CULL_FACE);
    GD::RestoreRenderState();
    EXPECT_EQ(::glIsEnabled(GL_CULL_FACE), GL_FALSE);

    // A stencil reference of 5 comes back as 5, with its function and mask.
    ::glStencilFunc(GL_EQUAL, 5, 0x3F);
    GD::SaveRenderState(10);
    ::glStencilFunc(GL_ALWAYS, 0, 0xFF);
    GD::RestoreRenderState();
    GLint value = 0;
    ::glGetIntegerv(GL_STENCIL_REF, &value);
    EXPECT_EQ(value, 5);
    ::glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_EQUAL);
    ::glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    EXPECT_EQ(value, 0x3F);

    ::glDepthFunc(GL_GEQUAL);
    ::glStencilOp(GL_REPLACE, GL_INVERT, GL_DECR_WRAP);
    ::glStencilMask(0x0F);
    ::glPolygonOffset(2.0f, 3.0f);
    for (int index : {2, 7, 12, 3}) GD::SaveRenderState(index);
    ::glDepthFunc(GL_LESS);
    ::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ::glStencilMask(0xFF);
    ::glPolygonOffset(0.0f, 0.0f);
    GD::RestoreRenderState();
    ::glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_GEQUAL);
    ::glGetIntegerv(GL_STENCIL_FAIL, &value);
    EXPECT_EQ(value, GL_REPLACE);
    ::glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_DECR_WRAP);
    ::glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    EXPECT_EQ(value, 0x0F);
    GLfloat offset = 0.0f;
    ::glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offset);
    EXPECT_EQ(offset, 3.0f);
    ::glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offset);
    EXPECT_EQ(offset, 2.0f);
    EXPECT_EQ(::glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_TRUE);

    // Putting back clears the saved set: a second restore changes nothing.
    ::glDepthFunc(GL_NEVER);
    GD::RestoreRenderState();
    ::glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_NEVER);

    ::glDepthFunc(GL_LESS);
    ::glStencilFunc(GL_ALWAYS, 0, 0xFF);
    ::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ::glStencilMask(0xFF);
    ::glPolygonOffset(0.0f, 0.0f);
    ::glDisable(GL_POLYGON_OFFSET_FILL);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The compressed image sizes are the ones GL checks uploads against.
TEST_F(TextDriverTest, CompressedUploadsCarryTheSizeGlExpects) {
    const std::vector<unsigned char> blocks(64, 0);
    struct Row {
        int mFormat;
        int mWidth;
        int mHeight;
    };
    const Row rows[] = {{13, 8, 8}, {14, 5, 3}, {15, 4, 4}, {16, 8, 4}};
    for (const Row& row : rows) {
        const uint32_t texture = GD::CreateTexture(row.mFormat, row.mWidth, row.mHeight, blocks.data());
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << row.mFormat;
        GD::UpdateTexture(texture, row.mFormat, 0, 0, row.mWidth, row.mHeight, blocks.data());
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << row.mFormat;
        GD::DeleteTexture(texture);
    }
}

} // namespace
