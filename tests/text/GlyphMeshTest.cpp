/*
 * Turns hand-made or typeset lines of glyphs into textured triangles and checks the vertices,
 * colours, batches and GL calls that result. Both fixtures go through the same order: create the
 * driver, start the glyph cache on it, tie the mesh to the cache, hand it a layout, Build, then
 * Draw. One fixture logs GL calls without drawing; the other draws on a real context and reads
 * pixels back. Tear-down drops the cache while the driver still exists.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicsDriver.h"
#include "graphics/OpenGLES20.h"
#include "support/CountingAllocator.h"
#include "support/CountingGl.h"
#include "support/EglContext.h"
#include "support/FixedFont.h"
#include "support/RecordingGl.h"
#include "text/cache/GlyphCacheGLES.h"
#include "text/cache/GlyphMesh.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"
#include "text/layout/Typesetter.h"

using namespace Zazi::Text;
using TestSupport::FixedFont;
using TestSupport::GlCall;
namespace GD = Zazi::GraphicsDriver;

namespace {

// A recording GL that hands out texture names 1, 2, 3, ... so that pages tell apart.
class NamingGl : public TestSupport::RecordingGl {
public:
    // The base call runs first and its names are then overwritten. A first request with n = 2
    // yields 1 and 2, and the next request goes on from 3.
    void glGenTextures(GLsizei n, GLuint* textures) override {
        RecordingGl::glGenTextures(n, textures);
        for (GLsizei i = 0; i < n; ++i)
            textures[i] = ++mNextName;
    }
    // The last name handed out. It is raised before use, so 0, which GL keeps for the default
    // texture, is not given to a page.
    GLuint mNextName = 0;
};

// Appends one glyph that stands for exactly one character, growing the parallel arrays together so
// that one index fits them all. The box is stored unrounded, and font and style are kept as
// pointers that must outlive the layout's use.
void AddGlyph(LineLayout& layout, Font* font, GlyphId id, float x1, float y1, float x2, float y2,
              const TextStyle* style = nullptr) {
    // Taken before the pushes, so it is the position of the new entry in both the character and
    // the glyph arrays, which makes the two maps the identity.
    const int32_t index = layout.GetGlyphCount();
    layout.mText.PushBack(char16_t(id));
    CharAnalysis record;
    record.mStyle = style;
    record.mFont = font;
    layout.mAnalysis.PushBack(record);
    layout.mCharToGlyph.PushBack(index);
    layout.mGlyphToChar.PushBack(index);
    layout.mGlyphIds.PushBack(id);
    layout.mGlyphInfo.PushBack(GlyphInfo());
    GlyphLayout g;
    g.mFont = font;
    g.mX1 = x1;
    g.mY1 = y1;
    g.mX2 = x2;
    g.mY2 = y2;
    layout.mGlyphLayout.PushBack(g);
    // The character count is a field of its own and does not follow from the pushes: the first
    // glyph, at index 0, sets it to 1.
    layout.mCharCount = uint32_t(index + 1);
}

// The mesh over the GL ES glyph cache on a recording GL.
class GlyphMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver takes an untyped pointer together with an interface name, so the cast has to
        // produce the address of that very interface; a class with several bases may hold it at
        // another address.
        ASSERT_TRUE(GD::CreateDriver(&mDriverAlloc, static_cast<Zazi::Graphics::IOpenGLES20*>(&mGl),
                                     "Zazi::Graphics::IOpenGLES20"));
        mCache = std::make_unique<GlyphCacheGLES>(&mAlloc);
        mCache->Init(2, 1);
        mMesh.Init(&mAlloc, mCache.get());
        // The layout is still empty here. Tests add glyphs later and Build sees them, because the
        // mesh holds the pointer and not a copy.
        mMesh.SetLayout(&mLayout);
    }
    void TearDown() override {
        // The mesh member lives on after this with a pointer to the cache, so nothing may build or
        // draw with it past this line.
        mCache.reset();
        GD::DestroyDriver();
    }
    // Counts logged calls by exact name, whatever their arguments, since the log was last cleared.
    int Count(const char* name) const {
        int n = 0;
        for (const GlCall& c : mGl.mLog.mCalls)
            n += c.mName == name;
        return n;
    }

    // Members are destroyed in reverse order, so the GL and the allocators stand before the cache
    // and the mesh that use them.
    NamingGl mGl;
    TestSupport::CountingAllocator mDriverAlloc;
    TestSupport::CountingAllocator mAlloc;
    std::unique_ptr<GlyphCacheGLES> mCache;
    FixedFont mFont;
    LineLayout mLayout;
    GlyphMesh mMesh;
};

}  // namespace

TEST_F(GlyphMeshTest, ProjectionMapsTheOriginToTheUpperLeft) {
    mMesh.SetProjection(0, 320, 0, 200);
    const float* m = mMesh.GetProjection();
    // Column by column as GL reads it, with the translation in elements 12 and 13. x = 320 gives
    // 320 * 2/320 - 1 = 1, and y = 200 gives -200 * 2/200 + 1 = -1, the lower right corner.
    const float expected[16] = {2.0f / 320, 0, 0, 0, 0, -2.0f / 200, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST_F(GlyphMeshTest, QuadsFollowTheRoundedBoxes) {
    AddGlyph(mLayout, &mFont, u'a', 1.7f, 2.2f, 9.9f, 12.5f);
    // Both 20.2 and 20.9 round down to 20, so this glyph adds no vertices and the count stays at
    // the 6 of the first.
    AddGlyph(mLayout, &mFont, u'b', 20.2f, 3.0f, 20.9f, 13.0f);  // zero wide once rounded down
    mMesh.Build(1.0f);
    ASSERT_EQ(mMesh.GetVertexCount(), 6);
    const float* p = mMesh.GetPositions();
    // Two triangles as x, y pairs: upper left, lower left, upper right, then lower left, lower
    // right, upper right. The box 1.7, 2.2, 9.9, 12.5 has become 1, 2, 9, 12.
    const std::vector<float> expected = {1, 2, 1, 12, 9, 2, 1, 12, 9, 12, 9, 2};
    EXPECT_EQ(std::vector<float>(p, p + 12), expected);
    const float* uv = mMesh.GetTexCoords();
    // Texture coordinates run in the same vertex order: index 4 is u of the upper right vertex and
    // index 3 is v of the lower left one.
    EXPECT_LT(uv[0], uv[4]) << "u grows to the right";
    EXPECT_LT(uv[1], uv[3]) << "v grows downwards";
    ASSERT_EQ(mMesh.GetBatchCount(), 1);
    EXPECT_EQ(mMesh.GetBatch(0).mUniformColor, 1);
    EXPECT_EQ(mMesh.GetColors()[5], 0xFF000000u) << "opaque black by default";
}

TEST_F(GlyphMeshTest, NegativeYDirectionExchangesTopAndBottom) {
    // A layout with y growing upwards: y1 above the baseline is the larger value.
    AddGlyph(mLayout, &mFont, u'a', 0, 8, 8, -2);
    mMesh.Build(1.0f);
    EXPECT_EQ(mMesh.GetVertexCount(), 0) << "top below bottom: nothing to draw";
    mMesh.Build(-1.0f);
    ASSERT_EQ(mMesh.GetVertexCount(), 6);
    const float* p = mMesh.GetPositions();
    // The direction of -1 makes y2 = -2 the first vertex's y and y1 = 8 the second's. The v
    // coordinates must change places with them, or the image would stand on its head.
    EXPECT_EQ(p[1], -2.0f);
    EXPECT_EQ(p[3], 8.0f);
    GlyphTextureInfo tex;
    ASSERT_TRUE(mCache->GetGlyphTextureInfo(&mFont, u'a', tex));
    const float* uv = mMesh.GetTexCoords();
    EXPECT_EQ(uv[1], tex.mVBottom) << "the top vertex takes the bottom of the glyph image";
    EXPECT_EQ(uv[3], tex.mVTop);
}

TEST_F(GlyphMeshTest, ClippingCutsQuadAndTextureTogether) {
    AddGlyph(mLayout, &mFont, u'a', 0, 0, 8, 10);
    AddGlyph(mLayout, &mFont, u'b', 30, 0, 38, 10);  // wholly outside
    // With these edges only the right one, x = 4, cuts anything. The quad from 0 to 8 loses its
    // right half, so u must stop midway as well; moving the vertices alone would squeeze the whole
    // image into half the width.
    mMesh.SetClip(true, -100, -100, 4, 100);
    mMesh.Build(1.0f);
    ASSERT_EQ(mMesh.GetVertexCount(), 6);
    GlyphTextureInfo tex;
    ASSERT_TRUE(mCache->GetGlyphTextureInfo(&mFont, u'a', tex));
    const float* p = mMesh.GetPositions();
    const float* uv = mMesh.GetTexCoords();
    EXPECT_EQ(p[4], 4.0f) << "right vertices on the clip edge";
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[4], (tex.mULeft + tex.mURight) * 0.5f) << "half the glyph image";
    EXPECT_FLOAT_EQ(uv[0], tex.mULeft);
}

TEST_F(GlyphMeshTest, StyleColoursAndUniformBatches) {
    TextStyle red;
    red.mColor = 0xFFFF0000u;  // A, R, G, B
    TextStyle blue;
    blue.mColor = 0x800000FFu;
    AddGlyph(mLayout, &mFont, u'a', 0, 0, 8, 10, &red);
    AddGlyph(mLayout, &mFont, u'b', 10, 0, 18, 10, &blue);
    // The colour now comes from the style in each glyph's analysis record instead of the mesh's
    // own colour.
    mMesh.SetUseStyleColors(true);
    mMesh.Build(1.0f);
    // Both glyphs lie on one texture, and a change of colour does not split a batch; it clears the
    // uniform flag instead.
    ASSERT_EQ(mMesh.GetBatchCount(), 1);
    EXPECT_EQ(mMesh.GetBatch(0).mUniformColor, 0) << "two colours in one batch";
    // R, G, B, A in memory: on this little-endian machine red sits in the low byte.
    EXPECT_EQ(mMesh.GetColors()[0], 0xFF0000FFu);
    // Entry 6 is the first vertex of the second quad. 0x800000FF has A = 80, R = 0, G = 0, B = FF,
    // which stored as bytes R, G, B, A reads back as 0x80FF0000.
    EXPECT_EQ(mMesh.GetColors()[6], 0x80FF0000u);

    // Build logs its texture upload too, so the log is emptied to leave Draw's calls alone in the
    // counts.
    mGl.mLog.mCalls.clear();
    mMesh.Draw();
    EXPECT_EQ(Count("glDrawArrays"), 1);
    // Positions and texture coordinates account for two of the enables; the third is the colour
    // array.
    EXPECT_EQ(Count("glEnableVertexAttribArray") - 2, 1) << "the colour array is on for a mixed batch";
}

TEST_F(GlyphMeshTest, DrawIsOneCallPerBatchAndLeavesGlAsItFoundIt) {
    AddGlyph(mLayout, &mFont, u'a', 0, 0, 8, 10);
    AddGlyph(mLayout, &mFont, u'b', 10, 0, 18, 10);
    mMesh.SetColor(0xFF0000FFu);
    mMesh.Build(1.0f);
    mGl.mLog.mCalls.clear();
    mMesh.Draw();
    ASSERT_EQ(Count("glDrawArrays"), 1);
    // Count compares names alone, so the arguments are checked here: two quads of 6 vertices make
    // one call for 12, starting at 0.
    for (const GlCall& c : mGl.mLog.mCalls) {
        if (c.mName == "glDrawArrays") {
            EXPECT_EQ(c, TestSupport::Call("glDrawArrays", GL_TRIANGLES, 0, 12));
        }
    }
    EXPECT_EQ(Count("glUseProgram"), 2) << "the batch's program, then the saved one";
    EXPECT_EQ(Count("glDisableVertexAttribArray"), 1) << "a uniform batch draws without colours";

    // A mesh without a layout that was never built: Draw has to return before it saves or sets any
    // state.
    GlyphMesh empty;
    empty.Init(&mAlloc, mCache.get());
    mGl.mLog.mCalls.clear();
    empty.Draw();
    EXPECT_TRUE(mGl.mLog.mCalls.empty()) << "no batches, no GL";
}

TEST_F(GlyphMeshTest, CachedGlyphsUploadNothing) {
    AddGlyph(mLayout, &mFont, u'a', 0, 0, 8, 10);
    mGl.mLog.mCalls.clear();  // the page's clear on the driver
    mMesh.Build(1.0f);
    EXPECT_EQ(Count("glTexSubImage2D"), 1);
    EXPECT_EQ(mFont.mRenderCount, 1);
    mGl.mLog.mCalls.clear();
    // The glyph is found in the cache this time. The log was cleared, so uploads are expected at
    // 0, while the font's render count runs on from the first build and stays at 1.
    mMesh.Build(1.0f);
    EXPECT_EQ(Count("glTexSubImage2D"), 0);
    EXPECT_EQ(mFont.mRenderCount, 1);
}

TEST_F(GlyphMeshTest, FailuresKeepWhatWasAppended) {
    GlyphMesh noLayout;
    noLayout.Init(&mAlloc, mCache.get());
    EXPECT_FALSE(noLayout.AppendGlyphs(1.0f, 0, -1));
    EXPECT_EQ(noLayout.GetVertexCount(), 0);

    AddGlyph(mLayout, &mFont, u'a', 0, 0, 8, 10);
    FixedFont broken;
    broken.mFailRender = true;
    // The failing font sits in the middle on purpose: 'a' gives 6 vertices, 'b' ends the pass, and
    // 'c' would have raised the count to 12 had the pass gone on.
    AddGlyph(mLayout, &broken, u'b', 10, 0, 18, 10);
    AddGlyph(mLayout, &mFont, u'c', 20, 0, 28, 10);
    EXPECT_FALSE(mMesh.AppendGlyphs(1.0f, 0, -1));
    EXPECT_EQ(mMesh.GetVertexCount(), 6) << "the pass stops at the glyph its font cannot render";
}

TEST_F(GlyphMeshTest, SteadyStateRebuildAllocatesNothing) {
    // The typesetter, its layouts, the mesh and the glyph cache all allocate through one
    // counting allocator. After a first build has sized every array and cached the glyphs,
    // laying the same text out and rebuilding the mesh must not allocate at all.
    TestSupport::CountingAllocator counting;
    GlyphCacheGLES cache(&counting);
    cache.Init(1, 1);
    Typesetter typesetter(&counting);
    typesetter.GetSettings().mUseFontServer = false;
    typesetter.GetSettings().mFontSet.Insert(&mFont);
    LineLayout output(&counting);
    GlyphMesh mesh;
    mesh.Init(&counting, &cache);
    mesh.SetLayout(&output);
    TextStyle style;
    style.mHAlign = 3;
    // Digits, a dash, a forced line break and Hebrew letters, so the measured rebuild also covers
    // a right-to-left run. The line break alone gives two lines; the third comes from wrapping
    // within the width of 120.
    const std::u16string text = u"Score 12,480 \u2014 the quick minos fall (level 7)\nnext: \u05D0\u05D1\u05D2 row";
    const auto rebuild = [&] {
        // Emptied so that every round lays out the same content; the arrays must keep their
        // storage through this or the count below would rise.
        output.Clear();
        typesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, 120, 200, style, output,
                              LineLayout::kAppendAll);
        mesh.Build(1.0f);
    };
    rebuild();
    ASSERT_GT(mesh.GetVertexCount(), 0);
    ASSERT_GT(output.mLineCount, 2u);
    const uint64_t before = counting.GetAllocCount();
    for (int i = 0; i < 3; ++i)
        rebuild();
    EXPECT_EQ(counting.GetAllocCount(), before);
    cache.Shutdown();
}

namespace {

// Ints rather than bytes, so that a failing check prints numbers and not characters.
struct Rgba {
    int r, g, b, a;
};

// The mesh drawn for real on the tests' surfaceless GL ES 2.0 context.
class GlyphMeshGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::Shared();
        ASSERT_TRUE(context.IsReady()) << context.GetFailure();
        // The context is shared, and glGetError hands back one flag per call, so errors left by
        // earlier work are drained until none remains.
        while (::glGetError() != GL_NO_ERROR) {
        }
        mContext = std::make_unique<TestSupport::CountingGl>(&mAlloc, 0);
        void* gl = mContext->QueryInterface("Zazi::Graphics::IOpenGLES20");
        ASSERT_TRUE(GD::CreateDriver(&mAlloc, gl, "Zazi::Graphics::IOpenGLES20"));
        ::glViewport(0, 0, TestSupport::EglContext::kWidth, TestSupport::EglContext::kHeight);
        ::glClearColor(0, 0, 0, 1);
        ::glClear(GL_COLOR_BUFFER_BIT);
        mCache = std::make_unique<GlyphCacheGLES>(&mAlloc);
        // Given before Init. The test with 150-pixel images relies on pages of this height holding
        // just one of them.
        mCache->SetOption(GlyphCache::kOptionPageSize, 256);
        mCache->Init(2, 2);
        mMesh.Init(&mAlloc, mCache.get());
        // The projection spans the whole viewport, so one layout unit is one pixel.
        mMesh.SetProjection(0, TestSupport::EglContext::kWidth, 0, TestSupport::EglContext::kHeight);
    }
    void TearDown() override {
        mCache.reset();
        GD::DestroyDriver();
        // The context outlives the fixture, so the arrays for positions, texture coordinates and
        // colours are not left enabled for the next test.
        for (GLuint i = 0; i < 3; ++i)
            ::glDisableVertexAttribArray(i);
        mContext.reset();
    }
    // (x, y) from the top-left corner, as the layout counts.
    static Rgba Pixel(int x, int y) {
        // GL counts rows from the bottom, so y = 0 has to read row kHeight - 1. The zeros are what
        // comes back if the read fails.
        unsigned char p[4] = {};
        ::glReadPixels(x, TestSupport::EglContext::kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Rgba got, Rgba want) {
        return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2;
    }

    TestSupport::CountingAllocator mAlloc;
    std::unique_ptr<TestSupport::CountingGl> mContext;
    std::unique_ptr<GlyphCacheGLES> mCache;
    FixedFont mFont;
    GlyphMesh mMesh;
};

}  // namespace

TEST_F(GlyphMeshGlTest, LaidOutGlyphShowsInItsBox) {
    // One 'a' laid out at (0, 0): its box runs from the pen + 1 to + 9 across and, below the
    // baseline at 9, from 1 to 11 down.
    Typesetter typesetter;
    typesetter.GetSettings().mUseFontServer = false;
    typesetter.GetSettings().mFontSet.Insert(&mFont);
    LineLayout layout;
    TextStyle style;
    const std::u16string text = u"a";
    typesetter.LayoutText(text.data(), 1, 0, 0, 64, 64, style, layout, LineLayout::kAppendAll);
    mMesh.SetLayout(&layout);
    mMesh.SetColor(0xFF0000FFu);  // opaque red, R first in memory
    mMesh.Build(1.0f);
    mMesh.Draw();
    EXPECT_EQ(mContext->Count("glDrawArrays"), 1);
    const Rgba red = {255, 0, 0, 255};
    const Rgba black = {0, 0, 0, 255};
    struct Probe {
        int x, y;
        bool inside;
    };
    // The box is half open: from 1 to 9 across it fills pixels 1 to 8, and from 1 to 11 down it
    // fills rows 1 to 10. The probes lie on both sides of each edge.
    const Probe probes[] = {{1, 1, true},  {8, 10, true},  {5, 6, true},   {0, 5, false},
                            {9, 5, false}, {5, 0, false},  {5, 11, false}, {30, 30, false}};
    for (const Probe& p : probes) {
        const Rgba got = Pixel(p.x, p.y);
        EXPECT_TRUE(Near(got, p.inside ? red : black))
            << "(" << p.x << ", " << p.y << ") got " << got.r << ' ' << got.g << ' ' << got.b;
    }
    // The layout is local while the mesh belongs to the fixture, so the pointer is taken back
    // before the layout goes.
    mMesh.SetLayout(nullptr);
}

TEST_F(GlyphMeshGlTest, OneDrawPerRunOfGlyphsOnOnePage) {
    // Glyph images 150 pixels high on 256-pixel pages: one per page, so A B A A makes
    // three runs.
    GlyphMetrics big;
    big.mWidth = 100;
    big.mHeight = 150;
    big.mAdvance = 100;
    mFont.mMetricsOverride[u'A'] = big;
    mFont.mMetricsOverride[u'B'] = big;
    LineLayout layout;
    AddGlyph(layout, &mFont, u'A', 0, 0, 40, 40);
    AddGlyph(layout, &mFont, u'B', 0, 0, 40, 40);
    AddGlyph(layout, &mFont, u'A', 0, 0, 40, 40);
    AddGlyph(layout, &mFont, u'A', 0, 0, 40, 40);
    mMesh.SetLayout(&layout);
    mMesh.Build(1.0f);
    ASSERT_EQ(mMesh.GetBatchCount(), 3);
    EXPECT_NE(mMesh.GetBatch(0).mTexture, mMesh.GetBatch(1).mTexture);
    EXPECT_EQ(mMesh.GetBatch(0).mTexture, mMesh.GetBatch(2).mTexture);
    // The first A takes vertices 0 to 5 and B takes 6 to 11. The last two A's share one batch from
    // 12, which is not merged with the first although the texture is the same, so the drawing
    // order is kept.
    EXPECT_EQ(mMesh.GetBatch(2).mFirstVertex, 12u);
    mMesh.Draw();
    EXPECT_EQ(mContext->Count("glDrawArrays"), 3);
    EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 0, 255})) << "black text on black";
    mMesh.SetLayout(nullptr);
}
