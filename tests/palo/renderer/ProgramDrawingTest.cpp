// The built-in programs draw what their texts say: one probe per program family on the 64 x 64
// pbuffer, through program states and the managed GL context. The pictures are saved in the
// build folder's test-screenshots/ for a person to look at.
#include "PaloRendererFixtures.h"
#include "graphics/State.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec4.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

using PaloRendererTests::PaloGlTest;

namespace {

using palo2d::GLProgram;
using palo2d::GLProgramState;
using palo2d::Texture2D;
using palo2d::Vec4;

namespace gles = Zazi::palo2dx;

// Channels are ints, although the pixels are bytes, so that they print as numbers and their
// differences can be negative before std::abs.
struct Rgba {
    int r, g, b, a;
};

// Lives in the same namespace as Rgba so that argument-dependent lookup finds it when Near streams
// a colour into its assertion result.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The engine's two-dimensional vertex: position, colour bytes, texture coordinate (20 bytes).
struct Vertex {
    // The three groups start at bytes 0, 8 and 12 with no padding between them. StateFor passes
    // sizeof(Vertex) as the stride and takes the offsets from member addresses, so a new or
    // reordered member is picked up there, but the brace lists in SetQuadColour depend on this
    // order.
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// The 2 x 2 texture of the probes, bottom row first: red, green / half-transparent blue, and
// white with no alpha at all.
constexpr uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 0};
// The centres of the four texels on the screen.
struct Probe {
    // Window coordinates in pixels, with y counted from the bottom as glReadPixels delivers the
    // rows.
    int x, y;
};
// Each texel covers 32 x 32 pixels of the 64 x 64 surface, so the centres lie at 16 and 48. The
// first texture row is the bottom one, which puts red and green at y = 16.
constexpr Probe kRed = {16, 16};
constexpr Probe kGreen = {48, 16};
constexpr Probe kBlue = {16, 48};
constexpr Probe kClear = {48, 48};

// Fixture that draws one textured quad over the whole surface. A test picks the vertex colour with
// SetQuadColour, gets a state from StateFor, sets its uniforms, and calls Draw, which refreshes
// mPixels; the probes then read that last picture until the next Draw.
class ProgramDrawingTest : public PaloGlTest {
protected:
    void SetUp() override {
        PaloGlTest::SetUp();
        // The base SetUp can skip the test, but a skip there does not end this function. Without
        // the return the texture calls below would run for a skipped test.
        if (IsSkipped()) return;
        // Pixel coordinates: the programs must be fed the projection to land on the screen.
        palo2d::Mat4 projection;
        // Maps x and y from 0..64 to -1..1, so a corner at (64, 64) lands on (1, 1) and the quad
        // fills the surface exactly.
        palo2d::Mat4::createOrthographicOffCenter(0.0f, kWidth, 0.0f, kHeight, -1.0f, 1.0f, &projection);
        // GLProgramState::apply is handed a model-view matrix alone, so the projection has to be
        // on the director's stack before the first Draw.
        palo2d::DisplayLinkDirector::getInstance()->loadMatrix(
            palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
        mTexture = new Texture2D();
        // A failed assertion leaves SetUp with mTexture already set, and TearDown still releases
        // it.
        ASSERT_TRUE(mTexture->initWithData(kTexels, sizeof(kTexels), Texture2D::PixelFormat::RGBA8888, 2, 2,
                                           palo2d::Size(2, 2)));
        // Acts on the texture currently bound, so it has to follow initWithData directly. Nearest
        // filtering keeps the probes exact: pixel 16 samples at 16.5 / 64 * 2 = 0.516 texels,
        // slightly past the centre at 0.5, and linear filtering would mix in about 1.6 % of the
        // neighbour, some 4 steps of 255 and more than the tolerance of 2.
        gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        SetQuadColour(255, 255, 255, 255);
    }
    void TearDown() override {
        // The pointer is still null when SetUp returned early for a skipped test.
        if (mTexture) mTexture->release();
        PaloGlTest::TearDown();
    }

    // Rewrites the quad in place with one colour on all corners. The states are given addresses
    // inside mQuad, so the array has to stay where it is, and a new colour has to be set before
    // the Draw that should show it.
    void SetQuadColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const float w = kWidth;
        const float h = kHeight;
        // Bottom left, bottom right, top left, top right: the order GL_TRIANGLE_STRIP needs for
        // two triangles that cover the rectangle. Texture coordinates run with the position, so v
        // = 0 is the bottom row.
        const Vertex quad[4] = {{0, 0, r, g, b, a, 0, 0}, {w, 0, r, g, b, a, 1, 0}, {0, h, r, g, b, a, 0, 1},
                                {w, h, r, g, b, a, 1, 1}};
        std::copy(std::begin(quad), std::end(quad), mQuad);
    }

    // A state of its own for the program under the key, with the quad's attributes.
    GLProgramState* StateFor(const char* key) {
        GLProgram* program = Cache()->getGLProgram(key);
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_NE(program, nullptr) << key;
        if (!program) return nullptr;
        GLProgramState* state = GLProgramState::create(program);
        // Two floats are enough for the position; GL fills the missing components with z = 0 and w
        // = 1.
        state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 2, GL_FLOAT, false, sizeof(Vertex), &mQuad[0].x);
        // Normalised, so a byte of 255 reaches the shader as 1.0 and 128 as 0.502. Without
        // normalisation the shader would see 255.0.
        state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(Vertex), &mQuad[0].r);
        state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_TEX_COORD, 2, GL_FLOAT, false, sizeof(Vertex), &mQuad[0].u);
        return state;
    }

    // Clears to opaque grey, draws the quad with the state over the texture and reads back.
    void Draw(GLProgramState* state, const char* shotName, const std::function<void()>& beforeDraw = {}) {
        // Grey 0.5 reads back as about 128, a value that tells an undrawn pixel apart from the
        // colours of the texture.
        gles::glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        gles::glClear(GL_COLOR_BUFFER_BIT);
        palo2d::GL::bindTexture2D(mTexture);
        // The identity leaves the vertices in pixel coordinates, so the projection alone places
        // them.
        state->apply(palo2d::Mat4::IDENTITY);
        // Runs between apply and the draw call: glUniform calls write to the current program, and
        // apply is what makes this state's program current. It lets a test set a uniform directly
        // on the program instead of through the state.
        if (beforeDraw) beforeDraw();
        gles::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EXPECT_EQ(gles::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << shotName;
        mPixels = ReadPixels();
        // The result of mkdir is ignored, since it also fails when the directory is there from an
        // earlier picture.
        const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
        ::mkdir(shots.c_str(), 0755);
        TestSupport::WriteGlPixelsAsPng(shots + "/palo_renderer_" + shotName + ".png", kWidth,
                                        kHeight, mPixels);
    }

    // Four bytes per pixel, rows from the bottom up. The green probe (48, 16) starts at byte (16 *
    // 64 + 48) * 4 = 4288.
    Rgba At(Probe probe) const {
        const size_t at = (static_cast<size_t>(probe.y) * kWidth + probe.x) * 4;
        return {mPixels[at], mPixels[at + 1], mPixels[at + 2], mPixels[at + 3]};
    }

    // Each channel within the tolerance.
    static ::testing::AssertionResult Near(const Rgba& seen, const Rgba& expected, int tolerance = 2) {
        // The tolerance absorbs rounding: 0.5 * 255 = 127.5 may be stored as 127 or 128. Alpha
        // counts like the colour channels, so a wrong alpha fails even where the picture looks
        // right.
        if (std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
            std::abs(seen.b - expected.b) <= tolerance && std::abs(seen.a - expected.a) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "saw " << seen << ", expected " << expected;
    }

    // Non-fatal checks, so one run reports all four texels. The expected values are raw shader
    // output: Draw switches no blending on, and alpha arrives in the pixels as written.
    void ExpectTexels(const char* what, const Rgba& red, const Rgba& green, const Rgba& blue, const Rgba& clear) {
        EXPECT_TRUE(Near(At(kRed), red)) << what << " over the red texel";
        EXPECT_TRUE(Near(At(kGreen), green)) << what << " over the green texel";
        EXPECT_TRUE(Near(At(kBlue), blue)) << what << " over the half-transparent blue texel";
        EXPECT_TRUE(Near(At(kClear), clear)) << what << " over the transparent white texel";
    }

    Texture2D* mTexture = nullptr;
    Vertex mQuad[4] = {};
    std::vector<uint8_t> mPixels;
};

TEST_F(ProgramDrawingTest, PositionColourFamilyFillsWithTheVertexOrTheUniformColour) {
    // The four probes expect the same colour, which shows that the texture bound by Draw does not
    // enter the result.
    SetQuadColour(255, 128, 0, 255);
    Draw(StateFor("ShaderPositionColor"), "position_color");
    ExpectTexels("vertex colour", {255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255});

    Draw(StateFor("ShaderPositionColor_noMVP"), "position_color_nomvp");
    EXPECT_TRUE(Near(At(kRed), {255, 128, 0, 255})) << "world-space vertices through the projection alone";

    // This program takes its colour from u_color; the white or orange of the vertices must not
    // show. 0.5 comes out as 128.
    GLProgramState* state = StateFor("ShaderPosition_uColor");
    state->setUniformVec4("u_color", Vec4(0.0f, 0.5f, 1.0f, 1.0f));
    state->setUniformFloat("u_pointSize", 3.0f);
    Draw(state, "position_ucolor");
    EXPECT_TRUE(Near(At(kGreen), {0, 128, 255, 255}));

    // The values GL holds are the ones set.
    GLProgram* program = state->getGLProgram();
    // Reads the uniforms back from GL, which also catches a value that was stored in the state but
    // not uploaded. u_pointSize can be checked in no other way here, as triangles do not use it.
    GLfloat colour[4] = {};
    Managed()->glGetUniformfv(program->getProgram(), program->getUniformLocation("u_color"), colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    GLfloat size = 0.0f;
    Managed()->glGetUniformfv(program->getProgram(), program->getUniformLocation("u_pointSize"), &size);
    EXPECT_EQ(size, 3.0f);
    GLfloat mvp[16] = {};
    Managed()->glGetUniformfv(program->getProgram(), program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), mvp);
    const palo2d::Mat4& projection = palo2d::DisplayLinkDirector::getInstance()->getMatrix(
        palo2d::DisplayLinkDirector::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Draw applied the identity as model-view, so the combined matrix equals the projection
    // element by element. The float comparison allows for rounding in the multiplication.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mvp[i], projection.m[i]) << i;
}

TEST_F(ProgramDrawingTest, TextureFamilyShowsTheTexels) {
    Draw(StateFor("ShaderPositionTexture"), "position_texture");
    ExpectTexels("texture", {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 0});

    GLProgramState* tinted = StateFor("ShaderPositionTexture_uColor");
    // Only alpha is halved: 255 * 0.5 gives 128 while red stays at 255, so colour is not
    // premultiplied by the tint's alpha.
    tinted->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 0.5f));
    Draw(tinted, "position_texture_ucolor");
    EXPECT_TRUE(Near(At(kRed), {255, 0, 0, 128}));
}

TEST_F(ProgramDrawingTest, TextureColourFamilyMultipliesTheVertexColour) {
    // Grey is 128 / 255 = 0.502, so a full channel drops to 128. The vertex alpha of 255 leaves
    // the texel's alpha as it is, 128 for blue.
    SetQuadColour(128, 128, 128, 255);
    Draw(StateFor("ShaderPositionTextureColor_noMVP"), "position_texture_color");
    ExpectTexels("texture x grey", {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 128}, {128, 128, 128, 0});

    // White vertices make the source of each channel visible: red, green and blue come from the
    // vertex, alpha from the texture.
    SetQuadColour(255, 255, 255, 255);
    Draw(StateFor("ShaderPositionTextureA8Color"), "position_texture_a8_color");
    ExpectTexels("alpha of the texture", {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 128},
                 {255, 255, 255, 0});

    // What is not above the threshold is not drawn: the clear colour stays.
    GLProgramState* alphaTest = StateFor("ShaderPositionTextureColorAlphaTest");
    GLProgram* program = alphaTest->getGLProgram();
    // The threshold is set on the program through the hook, once apply has made it current. Blue
    // has alpha 128 / 255 = 0.502 and white has 0, both below 0.6, so these two pixels keep the
    // clear colour; red and green have 1.0 and are drawn.
    Draw(alphaTest, "position_texture_alpha_test",
         [program] { program->setUniform1f(program->getUniformLocation("PL_alpha_value"), 0.6f); });
    ExpectTexels("alpha test at 0.6", {255, 0, 0, 255}, {0, 255, 0, 255}, {128, 128, 128, 255}, {128, 128, 128, 255});
}

TEST_F(ProgramDrawingTest, LabelNormalTakesCoverageFromTheTexturesAlpha) {
    GLProgramState* state = StateFor("ShaderLabelNormal");
    state->setUniformVec4("u_textColor", Vec4(1.0f, 1.0f, 0.0f, 1.0f));
    Draw(state, "label_normal");
    // Colour is the text colour everywhere, even where alpha is 0. The texel's own colour is
    // ignored and its alpha scales the text's: 255, 255, 128, 0.
    ExpectTexels("label", {255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 128}, {255, 255, 0, 0});
    GLfloat colour[4] = {};
    GLProgram* program = state->getGLProgram();
    Managed()->glGetUniformfv(program->getProgram(), program->getUniformLocation("u_textColor"), colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 0.0f);
}

TEST_F(ProgramDrawingTest, OutlineAndGlowMixTextAndEffectColours) {
    // Glyph coverage in alpha, outline coverage in red: the red texel is both, the transparent
    // white one outline only.
    const Vec4 text(0.0f, 0.0f, 1.0f, 1.0f);
    const Vec4 effect(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case {
        int effectType;
        Rgba red, green, blue, clear;
    };
    // Type 0 writes the text colour with the glyph coverage as alpha. The alphas for type 1 fit
    // red * (1 - alpha): red texel 1 * (1 - 1) = 0, transparent white 1 * (1 - 0) = 255. For type
    // 2 they follow the red channel alone, so the red texel is opaque as well.
    const Case cases[] = {
        {0, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 128}, {0, 0, 255, 0}},
        {1, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 255}},
        {2, {255, 0, 0, 255}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        GLProgramState* state = StateFor("ShaderLabelOutline");
        state->setUniformVec4("u_textColor", text);
        state->setUniformVec4("u_effectColor", effect);
        GLProgram* program = state->getGLProgram();
        const int type = c.effectType;
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() stays valid for the whole Draw call. The lambda copies the program pointer and
        // the type.
        Draw(state, ("label_outline_" + std::to_string(type)).c_str(),
             [program, type] { program->setUniform1i(program->getUniformLocation("u_effectType"), type); });
        ExpectTexels(("effect type " + std::to_string(type)).c_str(), c.red, c.green, c.blue, c.clear);
    }

    // Distance fields: an edge at 0.5 with a soft band, a glow of the effect colour outside.
    GLProgramState* glow = StateFor("ShaderLabelDFGlow");
    glow->setUniformVec4("u_textColor", text);
    glow->setUniformVec4("u_effectColor", effect);
    Draw(glow, "label_df_glow");
    // The blue texel's 128 / 255 = 0.502 lies just above the edge, inside the soft band, and
    // yields a text share of 0.537. That gives blue 0.537 * 255 = 137, red 0.463 * 255 = 118 from
    // the effect colour, and alpha 137.
    ExpectTexels("glow", {0, 0, 255, 255}, {0, 0, 255, 255}, {118, 0, 137, 137}, {255, 0, 0, 0});

    GLProgramState* field = StateFor("ShaderLabelDFNormal");
    field->setUniformVec4("u_textColor", text);
    Draw(field, "label_df_normal");
    // Without a glow the soft band changes alpha alone: the same 137 over the blue texel, with the
    // text colour unmixed.
    ExpectTexels("distance field", {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 137}, {0, 0, 255, 0});
}

TEST_F(ProgramDrawingTest, GreyScaleWeighsTheChannelsByLuminance) {
    Draw(StateFor("ShaderUIGrayScale"), "ui_grayscale");
    // The results match the usual weights 0.2126, 0.7152 and 0.0722: 255 times each gives 54, 182
    // and 18. The weights add up to 1, so white stays 255. Alpha passes through unchanged.
    ExpectTexels("grey", {54, 54, 54, 255}, {182, 182, 182, 255}, {18, 18, 18, 128}, {255, 255, 255, 0});
}

TEST_F(ProgramDrawingTest, AlphaTextureProgramsTakeAlphaFromUnitOne) {
    // Unit 1 holds the alpha in its red channel: the red texel is opaque, the rest clear.
    auto* alpha = new Texture2D();
    const uint8_t alphas[16] = {255, 0, 0, 255, 0, 0, 0, 255, 128, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_TRUE(alpha->initWithData(alphas, sizeof(alphas), Texture2D::PixelFormat::RGBA8888, 2, 2, palo2d::Size(2, 2)));
    // Applies to the alpha texture, which initWithData has just bound; filtering is kept per
    // texture, so the settings made in SetUp do not cover it.
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mTexture->setAlphaTexture(alpha);
    // Gives up this test's own reference. It has to come after setAlphaTexture, and the pointer is
    // not used again below.
    alpha->release();

    // A sprite asking for the plain program gets the alpha-texture one for this texture.
    GLProgramState* shared = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP", mTexture);
    EXPECT_EQ(shared->getGLProgram(), Cache()->getGLProgram("#ShaderETC1ASPositionTextureColor_noMVP"));
    // Draws with a state of its own on the same program, because the shared one was not given the
    // quad's attributes.
    Draw(StateFor("#ShaderETC1ASPositionTextureColor_noMVP"), "etc1_alpha");
    // Colour is multiplied by the separate alpha: green becomes 255 * 0 = 0 and blue 255 * 0.502 =
    // 128. The blue result also shows that the base texture's own alpha is left out, as 0.502 *
    // 0.502 would give 64.
    ExpectTexels("colour x separate alpha", {255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 128, 128}, {0, 0, 0, 0});

    Draw(StateFor("#ShaderETC1ASPositionTextureGray_noMVP"), "etc1_alpha_gray");
    EXPECT_TRUE(Near(At(kRed), {54, 54, 54, 255}));
}

// The shared states, and the redundant calls that the engine's caches and the managed
// context's shadow keep from GL.
TEST_F(ProgramDrawingTest, SharedStatesAndRedundantCallsStopBeforeGl) {
    GLProgramState* sprite = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(sprite, nullptr);
    // Has to run before mTexture gets its alpha texture below; from then on the same call picks
    // another program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP", mTexture), sprite)
        << "a texture without an alpha texture changes nothing";
    // An unknown name gives null instead of a state without a program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderNoSuchProgram"), nullptr);
    auto* alpha = new Texture2D();
    ASSERT_TRUE(alpha->initWithData(kTexels, sizeof(kTexels), Texture2D::PixelFormat::RGBA8888, 2, 2, palo2d::Size(2, 2)));
    mTexture->setAlphaTexture(alpha);
    alpha->release();
    // With an alpha texture attached, a name that has a separate-alpha counterpart is exchanged
    // for it. The label program has none and is returned as asked.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale", mTexture)->getGLProgram(),
              Cache()->getGLProgram("#ShaderETC1ASPositionTextureGray_noMVP"));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor", mTexture)->getGLProgram(),
              Cache()->getGLProgram("#ShaderETC1ASPositionTextureColor"));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderLabelNormal", mTexture)->getGLProgram(),
              Cache()->getGLProgram("ShaderLabelNormal"));

    GLProgramState* state = StateFor("ShaderLabelNormal");
    state->setUniformVec4("u_textColor", Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    state->apply(palo2d::Mat4::IDENTITY);
    // The apply just before fills the caches; resetting the counters after it leaves the three
    // repeats as the only calls counted.
    Counting()->Reset();
    for (int i = 0; i < 3; ++i) state->apply(palo2d::Mat4::IDENTITY);
    // The uploads stop at the program's value cache, the bindings at the shadow. (Making the
    // program current and enabling the arrays are passed on by the managed context.)
    for (const char* name : {"glUniform4f", "glUniformMatrix4fv", "glUniform1i", "glBindTexture", "glActiveTexture"}) {
        EXPECT_EQ(Counting()->Count(name), 0) << name << " reached GL for an unchanged draw";
    }
    palo2d::GL::bindTexture2D(mTexture);
    // Binding a texture that has an alpha texture touches units 0 and 1 and leaves unit 1 active,
    // so code that binds a texture directly afterwards has to select its unit first.
    EXPECT_EQ(Managed()->GetState()->mActiveTexture, static_cast<GLenum>(GL_TEXTURE1)) << "the alpha texture's unit";
    Counting()->Reset();
    for (int i = 0; i < 3; ++i) palo2d::GL::bindTexture2D(mTexture);
    EXPECT_EQ(Counting()->Count("glBindTexture"), 0) << "both units hold their textures already";

    Counting()->Reset();
    // Three equal requests cause one glEnable and one glBlendFunc: the first changes the state,
    // the other two find the pair recorded. The count relies on this pair not having been set
    // earlier in the test.
    for (int i = 0; i < 3; ++i) palo2d::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(Counting()->Count("glEnable"), 1);
    EXPECT_EQ(Counting()->Count("glBlendFunc"), 1);

    // The shadow holds what the engine set.
    const Zazi::Graphics::OGLES20::State& shadow = *Managed()->GetState();
    EXPECT_EQ(shadow.mCurrentProgram, state->getGLProgram()->getProgram());
    EXPECT_TRUE(shadow.mCapabilities[Zazi::Graphics::OGLES20::State::kBlend]);
    EXPECT_EQ(shadow.mBlendSrcRgb, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(shadow.mBlendDstRgb, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    palo2d::RenderState::StateBlock* cull = palo2d::RenderState::StateBlock::create();
    cull->setCullFace(true);
    cull->setCullFaceSide(GL_FRONT);
    cull->bind();
    EXPECT_TRUE(shadow.mCapabilities[Zazi::Graphics::OGLES20::State::kCullFace]);
    EXPECT_EQ(shadow.mCullFaceMode, static_cast<GLenum>(GL_FRONT));
    // Asks GL directly, past the managed context, so that shadow and real state are compared
    // independently.
    EXPECT_EQ(::glIsEnabled(GL_CULL_FACE), GL_TRUE) << "and so does GL";
    // The argument is a mask of the bits to keep; 0 keeps none, so culling returns to its default,
    // off.
    palo2d::RenderState::StateBlock::restore(0);
    EXPECT_EQ(::glIsEnabled(GL_CULL_FACE), GL_FALSE);
}

TEST_F(ProgramDrawingTest, UserSamplersGetTheirUnitsInGl) {
    GLProgram* terrain = Cache()->getGLProgram("Shader3DTerrain");
    GLProgramState* state = GLProgramState::create(terrain);
    // One sampler is set from a texture object and the next from a GL texture name; both ways must
    // end in a unit number in the sampler uniform.
    state->setUniformTexture("u_texture2", mTexture);
    state->setUniformTexture("u_lightMap", mTexture->getName());
    const float details[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Hands over the address of a local array that is read in apply, so the array has to live
    // until then.
    state->setUniformFloatv("u_detailSize", 4, details);
    state->apply(palo2d::Mat4::IDENTITY);
    // Starts at a value no unit has, so a read that writes nothing cannot pass. For the second
    // sampler the leftover 4 does the same job against the expected 5.
    GLint unit = -1;
    Managed()->glGetUniformiv(terrain->getProgram(), terrain->getUniformLocation("u_texture2"), &unit);
    EXPECT_EQ(unit, 4);
    Managed()->glGetUniformiv(terrain->getProgram(), terrain->getUniformLocation("u_lightMap"), &unit);
    EXPECT_EQ(unit, 5);
    // The array is read at apply time, element by element.
    GLfloat third = 0.0f;
    Managed()->glGetUniformfv(terrain->getProgram(), terrain->getUniformLocation("u_detailSize[2]"), &third);
    EXPECT_EQ(third, 3.0f);
}

} // namespace
