// What reaches GL through the managed context, counted per entry point by a counting plain
// context underneath it: redundant state and binding calls stop at the shadow, everything else
// goes through every time.
#include "graphics/OpenGLES20Managed.h"

#include "GlContextFixture.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"
#include "support/CountingGl.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using Zazi::Graphics::OpenGLES20Managed;
using TestSupport::CountingGl;

namespace {


// Puts the managed context on top of a counting one: a test calls mGl, the shadow decides whether
// the call is needed, and what passes is counted by mCounting and sent on to the real, shared GL
// context. The fixture holds both ends so that a test can make calls on one and read the counts on
// the other.
class ManagedRedundantCallsTest : public GlContextTest {
protected:
    // Besides running before each test, this is called by hand for the rows of the tables below,
    // so it must give a fresh shadow and zero counts however often it runs. The viewport and
    // scissor are read first, before a test can change them.
    void SetUp() override {
        GlContextTest::SetUp();
        ::glGetIntegerv(GL_VIEWPORT, mViewport);
        ::glGetIntegerv(GL_SCISSOR_BOX, mScissor);
        mCounting = TestSupport::MakeCountingGl(Zazi::Allocator::GetDefaultAllocator(), 0);
        ASSERT_NE(mCounting, nullptr);
        mGl = std::make_unique<OpenGLES20Managed>(Zazi::Allocator::GetDefaultAllocator(), 0, mCounting);
        // Construction replays the shadow onto GL; only the calls after it count.
        mCounting->Reset();
    }
    // The managed context goes first, and the resets then call GL directly, so they pass through
    // neither the shadow nor the counter. They matter between table rows as well: a new shadow
    // starts from GL's defaults, and a setting left over in GL would make the two disagree. A
    // second run in a row does no harm, as mGl is null by then.
    void TearDown() override {
        mGl.reset();
        ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ::glUseProgram(0);
        ::glBindBuffer(GL_ARRAY_BUFFER, 0);
        ::glBindTexture(GL_TEXTURE_2D, 0);
        ::glActiveTexture(GL_TEXTURE0);
        // GL's starting state, for the tests that run on the shared context after these.
        ::glBlendColor(0, 0, 0, 0);
        ::glBlendEquation(GL_FUNC_ADD);
        ::glBlendFunc(GL_ONE, GL_ZERO);
        ::glClearColor(0, 0, 0, 0);
        ::glClearDepthf(1);
        ::glClearStencil(0);
        ::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ::glCullFace(GL_BACK);
        ::glFrontFace(GL_CCW);
        ::glDepthFunc(GL_LESS);
        ::glDepthMask(GL_TRUE);
        ::glDepthRangef(0, 1);
        ::glLineWidth(1);
        ::glPolygonOffset(0, 0);
        ::glSampleCoverage(1, GL_FALSE);
        ::glStencilFunc(GL_ALWAYS, 0, ~0u);
        ::glStencilMask(~0u);
        ::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        ::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        ::glDisable(GL_BLEND);
        ::glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        ::glScissor(mScissor[0], mScissor[1], mScissor[2], mScissor[3]);
        // Some rows make calls that GL refuses, such as an alignment of 3, so errors may be
        // pending here. GL can hold more than one, hence the loop.
        while (::glGetError() != GL_NO_ERROR) {
        }
    }

    // Read from GL because the initial values depend on the surface; the other settings reset in
    // TearDown have fixed defaults.
    GLint mViewport[4] = {};
    GLint mScissor[4] = {};

    // Points at the context that the current mGl was built on. Each SetUp replaces both, so a
    // pointer kept from an earlier row must not be used.
    CountingGl* mCounting = nullptr;
    std::unique_ptr<OpenGLES20Managed> mGl;
};

// One table row. The expected counts are compared as a whole map, so an entry point missing from
// the map must not be reached, and an empty map means that nothing got through to GL.
struct RedundantCase {
    const char* mName;
    std::function<void(OpenGLES20Managed&)> mCalls;
    CountingGl::Counts mReachGl; // every entry point GL hears from, with its count
};

// Rows repeat a call with the same arguments and expect GL to hear it once. Two rows show that the
// shadow starts from GL's defaults: a line width of 1 and turning off the depth test, which is off
// already, do not reach GL even the first time.
TEST_F(ManagedRedundantCallsTest, RepeatedStateCallsReachGlOnce) {
    // Not a number is unequal even to itself, so a stored one never matches the next call and both
    // calls in its row go through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every value differs from GL's initial one, so the first call of each must go through.
    const RedundantCase cases[] = {
        {"blend colour", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glBlendColor(0.5f, 0, 0, 1); }, {{"glBlendColor", 1}}},
        {"blend equation", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glBlendEquation(GL_FUNC_SUBTRACT); }, {{"glBlendEquation", 1}}},
        {"blend equation separate",
         [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_ADD); },
         {{"glBlendEquationSeparate", 1}}},
        {"blend function", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE); }, {{"glBlendFunc", 1}}},
        {"blend function after the separate form",
         [](auto& gl) {
             // The separate form stores four factors, colour and alpha. The plain form sets both
             // pairs to the same two values, which match what is stored, so it is dropped.
             gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
             gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         },
         {{"glBlendFuncSeparate", 1}}},
        {"clear colour", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glClearColor(0.25f, 0.5f, 0, 1); }, {{"glClearColor", 1}}},
        {"clear depth", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glClearDepthf(0.5f); }, {{"glClearDepthf", 1}}},
        {"clear stencil", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glClearStencil(3); }, {{"glClearStencil", 1}}},
        {"colour mask", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glColorMask(1, 0, 1, 0); }, {{"glColorMask", 1}}},
        {"cull face", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glCullFace(GL_FRONT); }, {{"glCullFace", 1}}},
        {"front face", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glFrontFace(GL_CW); }, {{"glFrontFace", 1}}},
        {"depth function", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glDepthFunc(GL_GREATER); }, {{"glDepthFunc", 1}}},
        {"depth mask", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glDepthMask(GL_FALSE); }, {{"glDepthMask", 1}}},
        {"depth range", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glDepthRangef(0.25f, 0.75f); }, {{"glDepthRangef", 1}}},
        {"line width", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glLineWidth(1.0f); }, {}},
        {"polygon offset", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glPolygonOffset(1, 2); }, {{"glPolygonOffset", 1}}},
        {"sample coverage", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glSampleCoverage(0.5f, GL_TRUE); }, {{"glSampleCoverage", 1}}},
        {"scissor", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glScissor(1, 2, 3, 4); }, {{"glScissor", 1}}},
        {"viewport", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glViewport(1, 2, 3, 4); }, {{"glViewport", 1}}},
        {"stencil function", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glStencilFunc(GL_LESS, 1, 0xF); }, {{"glStencilFunc", 1}}},
        {"stencil mask", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glStencilMask(0xF0); }, {{"glStencilMask", 1}}},
        {"stencil operations", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glStencilOp(GL_ZERO, GL_INCR, GL_DECR); }, {{"glStencilOp", 1}}},
        {"stencil function of both faces after the front one",
         [](auto& gl) {
             // Front and back are kept apart. The first call changes the front and the second is a
             // repeat, so one of the two gets through.
             gl.glStencilFuncSeparate(GL_FRONT, GL_LESS, 1, 0xF);
             gl.glStencilFuncSeparate(GL_FRONT, GL_LESS, 1, 0xF);
             // The back face still differs.
             gl.glStencilFunc(GL_LESS, 1, 0xF);
             // The call above has set both faces, so the back already holds these values and this
             // one is dropped.
             gl.glStencilFuncSeparate(GL_BACK, GL_LESS, 1, 0xF);
         },
         {{"glStencilFuncSeparate", 1}, {"glStencilFunc", 1}}},
        {"stencil mask and operations per face",
         [](auto& gl) {
             // A call for both faces is dropped when both already match; the first sets them and
             // the second finds nothing to change.
             for (int i = 0; i < 2; ++i) gl.glStencilMaskSeparate(GL_FRONT_AND_BACK, 0x3);
             for (int i = 0; i < 2; ++i) gl.glStencilOpSeparate(GL_BACK, GL_INVERT, GL_KEEP, GL_KEEP);
         },
         {{"glStencilMaskSeparate", 1}, {"glStencilOpSeparate", 1}}},
        {"active texture", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glActiveTexture(GL_TEXTURE3); }, {{"glActiveTexture", 1}}},
        // A unit beyond the 32 is never stored, so it goes to GL (which refuses it) each time.
        {"active texture out of range", [](auto& gl) { for (int i = 0; i < 2; ++i) gl.glActiveTexture(GL_TEXTURE0 + 40); }, {{"glActiveTexture", 2}}},
        {"enable", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glEnable(GL_BLEND); }, {{"glEnable", 1}}},
        {"disable of a capability already off", [](auto& gl) { gl.glDisable(GL_DEPTH_TEST); }, {}},
        {"enable of a capability the shadow does not keep", [](auto& gl) { for (int i = 0; i < 2; ++i) gl.glEnable(0x1234); }, {{"glEnable", 2}}},
        {"pixel storage", [](auto& gl) { for (int i = 0; i < 3; ++i) gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }, {{"glPixelStorei", 1}}},
        {"pixel storage refused by the shadow", [](auto& gl) { for (int i = 0; i < 2; ++i) gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }, {{"glPixelStorei", 2}}},
        {"not a number always differs", [nan](auto& gl) { for (int i = 0; i < 2; ++i) gl.glLineWidth(nan); }, {{"glLineWidth", 2}}},
        // Binding queries are answered from the shadow.
        {"binding queries",
         [](auto& gl) {
             // The values read are not compared. The row asserts that none of these queries, the
             // float form included, reaches GL.
             GLint value = 0;
             GLfloat asFloat = 0;
             gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
             gl.glGetFloatv(GL_ARRAY_BUFFER_BINDING, &asFloat);
             gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
             gl.glGetIntegerv(GL_CURRENT_PROGRAM, &value);
             gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
         },
         {}},
    };
    for (const RedundantCase& test : cases) {
        SCOPED_TRACE(test.mName);
        // Every row gets its own managed context and shadow, so no row depends on the settings
        // left by the one before.
        SetUp();
        test.mCalls(*mGl);
        // Read before TearDown, which ends the managed context these counts belong to.
        EXPECT_EQ(test.mReachGl, mCounting->GetCounts());
        TearDown();
    }
}

// The counterpart of the test above. A comparison that overlooked one argument would drop a call
// that GL needs, and the count in that row would come out too low.
TEST_F(ManagedRedundantCallsTest, ACallDifferingInOneArgumentReachesGl) {
    // Each call differs from the one before it in one argument only, so every one must go
    // through; reachGl counts them.
    const RedundantCase cases[] = {
        {"blend colour",
         [](auto& gl) {
             // The first call differs from the default, then red, green, blue and alpha change one
             // at a time, which makes five.
             gl.glBlendColor(0.5f, 0, 0, 1), gl.glBlendColor(0.25f, 0, 0, 1), gl.glBlendColor(0.25f, 1, 0, 1);
             gl.glBlendColor(0.25f, 1, 1, 1), gl.glBlendColor(0.25f, 1, 1, 0);
         },
         {{"glBlendColor", 5}}},
        {"blend equation separate",
         [](auto& gl) {
             gl.glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_ADD);
             gl.glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
             gl.glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT);
         },
         {{"glBlendEquationSeparate", 3}}},
        {"blend function",
         [](auto& gl) {
             // The last pair is GL's own initial one, yet it goes through: the comparison is with
             // the value last set, here GL_ONE and GL_ONE, and not with the default.
             gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE), gl.glBlendFunc(GL_ONE, GL_ONE), gl.glBlendFunc(GL_ONE, GL_ZERO);
         },
         {{"glBlendFunc", 3}}},
        {"blend function separate",
         [](auto& gl) {
             // After the first call one factor changes at a time: colour source, colour
             // destination, alpha source, alpha destination.
             gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
             gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_SRC_ALPHA, GL_ONE);
             gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE);
             gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE);
             gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
         },
         {{"glBlendFuncSeparate", 5}}},
        // The colour factors match; the alpha ones the plain form sets do not.
        {"blend function after a separate one with other alpha factors",
         [](auto& gl) {
             // This leaves the alpha factors at GL_ONE, GL_ONE. The plain call wants GL_SRC_ALPHA
             // as the alpha source, so it must go through although the colour pair is equal. The
             // second pair of calls does the same for the alpha destination, where GL_ZERO is
             // stored and GL_ONE is wanted.
             gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
             gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
             gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ZERO);
             gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         },
         {{"glBlendFuncSeparate", 2}, {"glBlendFunc", 2}}},
        {"clear colour",
         [](auto& gl) {
             gl.glClearColor(0.25f, 0.5f, 0, 1), gl.glClearColor(0, 0.5f, 0, 1), gl.glClearColor(0, 0, 0, 1);
             gl.glClearColor(0, 0, 1, 1), gl.glClearColor(0, 0, 1, 0);
         },
         {{"glClearColor", 5}}},
        {"colour mask",
         [](auto& gl) {
             // The default mask is all true, so the first call already differs; the four channels
             // then flip one by one.
             gl.glColorMask(1, 0, 1, 0), gl.glColorMask(0, 0, 1, 0), gl.glColorMask(0, 1, 1, 0);
             gl.glColorMask(0, 1, 0, 0), gl.glColorMask(0, 1, 0, 1);
         },
         {{"glColorMask", 5}}},
        {"depth range",
         [](auto& gl) { gl.glDepthRangef(0.25f, 0.75f), gl.glDepthRangef(0.5f, 0.75f), gl.glDepthRangef(0.5f, 1); },
         {{"glDepthRangef", 3}}},
        {"polygon offset", [](auto& gl) { gl.glPolygonOffset(1, 2), gl.glPolygonOffset(3, 2), gl.glPolygonOffset(3, 4); },
         {{"glPolygonOffset", 3}}},
        {"sample coverage",
         [](auto& gl) {
             // The value changes first and then the invert flag, with the value staying at 0.25.
             gl.glSampleCoverage(0.5f, GL_TRUE), gl.glSampleCoverage(0.25f, GL_TRUE), gl.glSampleCoverage(0.25f, GL_FALSE);
         },
         {{"glSampleCoverage", 3}}},
        {"scissor",
         [](auto& gl) {
             // The first box differs from the initial one, then x, y, width and height change in
             // turn; the viewport row below does the same.
             gl.glScissor(1, 2, 3, 4), gl.glScissor(0, 2, 3, 4), gl.glScissor(0, 0, 3, 4), gl.glScissor(0, 0, 5, 4);
             gl.glScissor(0, 0, 5, 6);
         },
         {{"glScissor", 5}}},
        {"viewport",
         [](auto& gl) {
             gl.glViewport(1, 2, 3, 4), gl.glViewport(0, 2, 3, 4), gl.glViewport(0, 0, 3, 4), gl.glViewport(0, 0, 5, 4);
             gl.glViewport(0, 0, 5, 6);
         },
         {{"glViewport", 5}}},
        {"stencil function",
         [](auto& gl) {
             // The function, the reference value and the mask are each changed alone, so all three
             // must be part of the comparison.
             gl.glStencilFunc(GL_LESS, 1, 0xF), gl.glStencilFunc(GL_EQUAL, 1, 0xF), gl.glStencilFunc(GL_EQUAL, 2, 0xF);
             gl.glStencilFunc(GL_EQUAL, 2, 0x3);
         },
         {{"glStencilFunc", 4}}},
        {"stencil operations",
         [](auto& gl) {
             // The three operations, for stencil fail, depth fail and pass, change in that order.
             gl.glStencilOp(GL_ZERO, GL_INCR, GL_DECR), gl.glStencilOp(GL_KEEP, GL_INCR, GL_DECR);
             gl.glStencilOp(GL_KEEP, GL_KEEP, GL_DECR), gl.glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
         },
         {{"glStencilOp", 4}}},
        {"stencil function of one face",
         [](auto& gl) {
             gl.glStencilFuncSeparate(GL_BACK, GL_LESS, 1, 0xF), gl.glStencilFuncSeparate(GL_BACK, GL_EQUAL, 1, 0xF);
             gl.glStencilFuncSeparate(GL_BACK, GL_EQUAL, 2, 0xF), gl.glStencilFuncSeparate(GL_BACK, GL_EQUAL, 2, 0x3);
             // The values are the ones the back face has just received, but the front still holds
             // its defaults, so the call goes through. A shadow with one record for both faces
             // would drop it.
             gl.glStencilFuncSeparate(GL_FRONT, GL_EQUAL, 2, 0x3);
         },
         {{"glStencilFuncSeparate", 5}}},
        {"stencil operations of one face",
         [](auto& gl) {
             gl.glStencilOpSeparate(GL_FRONT, GL_ZERO, GL_INCR, GL_DECR);
             gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR, GL_DECR);
             gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_DECR);
             gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INVERT);
             // The same check from the other side: the front already has these operations and the
             // back does not.
             gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INVERT);
         },
         {{"glStencilOpSeparate", 5}}},
        {"stencil mask of each face",
         [](auto& gl) {
             // The two calls give each face the same mask, so both go through, one per face.
             gl.glStencilMaskSeparate(GL_FRONT, 0x3), gl.glStencilMaskSeparate(GL_BACK, 0x3);
             // This row also has a call that must be dropped: 0x3 matches both faces by now, and
             // only 0x7 is new. That makes one glStencilMask beside the two separate calls.
             gl.glStencilMask(0x3), gl.glStencilMask(0x7);
         },
         {{"glStencilMaskSeparate", 2}, {"glStencilMask", 1}}},
    };
    for (const RedundantCase& test : cases) {
        SCOPED_TRACE(test.mName);
        SetUp();
        test.mCalls(*mGl);
        EXPECT_EQ(test.mReachGl, mCounting->GetCounts());
        TearDown();
    }

    // And GL holds the last call's factors.
    SetUp();
    // Ends on factors that depend on the plain form overwriting the alpha pair too: the separate
    // call sets alpha to GL_ONE, GL_ONE, and the last plain call must leave GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA in both pairs.
    mGl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    mGl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    mGl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The queries below go straight to GL, so they show what GL holds and not what the shadow
    // believes.
    GLint factors[4] = {};
    ::glGetIntegerv(GL_BLEND_SRC_RGB, &factors[0]);
    ::glGetIntegerv(GL_BLEND_DST_RGB, &factors[1]);
    ::glGetIntegerv(GL_BLEND_SRC_ALPHA, &factors[2]);
    ::glGetIntegerv(GL_BLEND_DST_ALPHA, &factors[3]);
    EXPECT_EQ(factors[0], GL_ONE);
    EXPECT_EQ(factors[1], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(factors[2], GL_ONE);
    EXPECT_EQ(factors[3], GL_ONE_MINUS_SRC_ALPHA);
    mGl->glBlendFunc(GL_ONE, GL_ZERO);
}

// One sequence on one managed context, unlike the tables above: later steps rely on the objects
// and bindings of earlier ones, and the counts are cleared between steps.
TEST_F(ManagedRedundantCallsTest, RepeatedBindingsReachGlOnceAndOtherCallsEveryTime) {
    GLuint buffer = 0, texture = 0, framebuffer = 0, renderbuffer = 0;
    mGl->glGenBuffers(1, &buffer);
    mGl->glGenTextures(1, &texture);
    mGl->glGenFramebuffers(1, &framebuffer);
    mGl->glGenRenderbuffers(1, &renderbuffer);
    // Leaves the four calls that made the names out of the counts.
    mCounting->Reset();

    for (int i = 0; i < 3; ++i) {
        // A new name differs from the 0 bound at the start, so the first round reaches GL and the
        // next two are dropped.
        mGl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        mGl->glBindTexture(GL_TEXTURE_2D, texture);
        mGl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        mGl->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    }
    EXPECT_EQ((CountingGl::Counts{{"glBindBuffer", 1}, {"glBindTexture", 1}, {"glBindFramebuffer", 1},
                                  {"glBindRenderbuffer", 1}}),
              mCounting->GetCounts());

    // The same texture on another unit is a new binding.
    mCounting->Reset();
    // Texture bindings are kept per unit. Unit 1 has nothing bound yet, so the first bind goes
    // through although unit 0 holds this texture, and the second is a repeat.
    mGl->glActiveTexture(GL_TEXTURE1);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ((CountingGl::Counts{{"glActiveTexture", 1}, {"glBindTexture", 1}}), mCounting->GetCounts());

    // Calls that are never dropped: parameters, data, draws and clears.
    mCounting->Reset();
    const unsigned char texel[4] = {1, 2, 3, 4};
    // The arguments are the same in both rounds, but an equal pointer says nothing about the bytes
    // behind it, so an upload cannot be judged redundant by its arguments.
    for (int i = 0; i < 2; ++i) {
        mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        mGl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        mGl->glBufferData(GL_ARRAY_BUFFER, 4, texel, GL_STATIC_DRAW);
        mGl->glVertexAttrib4f(0, 1, 2, 3, 4);
        mGl->glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        mGl->glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_EQ((CountingGl::Counts{{"glTexParameteri", 2},
                                  {"glTexImage2D", 2},
                                  {"glBufferData", 2},
                                  {"glVertexAttrib4f", 2},
                                  {"glHint", 2},
                                  {"glClear", 2}}),
              mCounting->GetCounts());

    // A refused binding is put back, so asking for it again reaches GL again: a 2D texture
    // cannot be bound as a cube map.
    mCounting->Reset();
    // The first bind above made this a 2D texture for good, so GL refuses it here. If the shadow
    // kept the refused name, the second attempt would look like a repeat and be dropped, and the
    // count would be 1.
    mGl->glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    mGl->glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(2, mCounting->Count("glBindTexture"));
    // Starts at -1 so that a query that wrote nothing could not pass for the expected 0, the
    // binding from before the refused calls.
    GLint bound = -1;
    mGl->glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);

    // The names are deleted through mGl, which made them, so this has to happen before TearDown
    // destroys it.
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mGl->glDeleteFramebuffers(1, &framebuffer);
    mGl->glDeleteRenderbuffers(1, &renderbuffer);
    mGl->glDeleteTextures(1, &texture);
    mGl->glDeleteBuffers(1, &buffer);
}

// Unlike the bindings above, a program is passed on to GL even when the same name is given twice
// in a row. Only the calls that arrive are counted here.
TEST_F(ManagedRedundantCallsTest, UseProgramIsNeverDropped) {
    const GLuint program = mGl->glCreateProgram();
    mCounting->Reset();
    mGl->glUseProgram(program);
    mGl->glUseProgram(program);
    EXPECT_EQ(2, mCounting->Count("glUseProgram"));
    // GL puts off deleting a program while it is current, so 0 is made current first.
    mGl->glUseProgram(0);
    mGl->glDeleteProgram(program);
}

} // namespace
