/*
 * Checks the OpenGL ES wrapper objects from two sides: the position of virtual functions in each
 * interface, and what a call through a slot does in a live GL context. The tests that need GL
 * share a fixture, which makes a context current, builds an OpenGLES20 on a counting allocator and
 * hands out its interface. Many of them act through one side, the wrapper or the global GL
 * functions, and read back through the other, so a crossed slot or a lost argument shows as a
 * wrong value. The later tests cover lookup by interface name, the ES 3.0 slots that do nothing,
 * the held-back error and the table of extension entries. GL state belongs to the context and not
 * to a test, so what one test leaves set is seen by the next.
 */
#include "GlContextFixture.h"
#include "VirtualSlot.h"
#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Ext.h"
#include "support/CountingAllocator.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <memory>

using Zazi::Graphics::IGraphicsContext;
using Zazi::Graphics::IOpenGLES20;
using Zazi::Graphics::IOpenGLES20Ext;
using Zazi::Graphics::IOpenGLES20Impl;
using Zazi::Graphics::OpenGLES20;
using Zazi::Graphics::OpenGLES20Ext;

namespace {

// Other code calls the interfaces by slot number, so each name must sit where it belongs.
TEST(GlInterfaceSlots, EveryInterfaceKeepsItsSlotOrder) {
    // One function and the slot it must hold; mName only labels a failure.
    struct Row {
        const char* mName;
        int mSlot;
        int mExpected;
    };
    // The rows sample positions and do not list each function. A function added or removed in an
    // interface moves those declared after it, so the next sampled row notices. With one more
    // function between glBlendFunc (10) and glCompileShader (20), the second would report 21, and
    // the later rows of IOpenGLES20 would be off by one too. Numbers are counted within each
    // interface, which is why OnContextLost is 2 while glActiveTexture is 0.
    const Row rows[] = {
        {"IGraphicsContext::QueryInterface", VirtualSlot(&IGraphicsContext::QueryInterface), 2},
        {"IGraphicsContext::DumpState", VirtualSlot(&IGraphicsContext::DumpState), 3},
        {"glActiveTexture", VirtualSlot(&IOpenGLES20::glActiveTexture), 0},
        {"glBlendFunc", VirtualSlot(&IOpenGLES20::glBlendFunc), 10},
        {"glCompileShader", VirtualSlot(&IOpenGLES20::glCompileShader), 20},
        {"glDeleteProgram", VirtualSlot(&IOpenGLES20::glDeleteProgram), 30},
        {"glDrawArrays", VirtualSlot(&IOpenGLES20::glDrawArrays), 40},
        {"glGenerateMipmap", VirtualSlot(&IOpenGLES20::glGenerateMipmap), 50},
        {"glGetError", VirtualSlot(&IOpenGLES20::glGetError), 60},
        {"glGetProgramiv", VirtualSlot(&IOpenGLES20::glGetProgramiv), 64},
        {"glGetProgramInfoLog", VirtualSlot(&IOpenGLES20::glGetProgramInfoLog), 65},
        {"glGetShaderiv", VirtualSlot(&IOpenGLES20::glGetShaderiv), 67},
        {"glGetShaderInfoLog", VirtualSlot(&IOpenGLES20::glGetShaderInfoLog), 68},
        {"glGetShaderSource", VirtualSlot(&IOpenGLES20::glGetShaderSource), 70},
        {"glGetString", VirtualSlot(&IOpenGLES20::glGetString), 71},
        {"glHint", VirtualSlot(&IOpenGLES20::glHint), 80},
        {"glPixelStorei", VirtualSlot(&IOpenGLES20::glPixelStorei), 90},
        {"glStencilFuncSeparate", VirtualSlot(&IOpenGLES20::glStencilFuncSeparate), 100},
        {"glTexSubImage2D", VirtualSlot(&IOpenGLES20::glTexSubImage2D), 110},
        {"glUniform3fv", VirtualSlot(&IOpenGLES20::glUniform3fv), 120},
        {"glUseProgram", VirtualSlot(&IOpenGLES20::glUseProgram), 130},
        {"glVertexAttribPointer", VirtualSlot(&IOpenGLES20::glVertexAttribPointer), 140},
        {"glViewport", VirtualSlot(&IOpenGLES20::glViewport), 141},
        {"glReadBuffer", VirtualSlot(&IOpenGLES20::glReadBuffer), 142},
        {"glGenQueries", VirtualSlot(&IOpenGLES20::glGenQueries), 149},
        {"glMapBufferRange", VirtualSlot(&IOpenGLES20::glMapBufferRange), 168},
        {"glBindVertexArray", VirtualSlot(&IOpenGLES20::glBindVertexArray), 170},
        {"glGetStringi", VirtualSlot(&IOpenGLES20::glGetStringi), 202},
        {"glDrawArraysInstanced", VirtualSlot(&IOpenGLES20::glDrawArraysInstanced), 210},
        {"glGetBufferParameteri64v", VirtualSlot(&IOpenGLES20::glGetBufferParameteri64v), 220},
        {"glGetSamplerParameterfv", VirtualSlot(&IOpenGLES20::glGetSamplerParameterfv), 230},
        {"glProgramParameteri", VirtualSlot(&IOpenGLES20::glProgramParameteri), 240},
        {"glGetInternalformativ", VirtualSlot(&IOpenGLES20::glGetInternalformativ), 245},
        {"QueryValue", VirtualSlot(&IOpenGLES20::QueryValue), 246},
        {"GetCreationFlags", VirtualSlot(&IOpenGLES20::GetCreationFlags), 247},
        {"GetExtensions", VirtualSlot(&IOpenGLES20::GetExtensions), 248},
        {"OnContextLost", VirtualSlot(&IOpenGLES20Impl::OnContextLost), 2},
        {"GetState", VirtualSlot(&IOpenGLES20Impl::GetState), 4},
        {"Reserved0", VirtualSlot(&IOpenGLES20Ext::Reserved0), 0},
        {"glMapBufferOES", VirtualSlot(&IOpenGLES20Ext::glMapBufferOES), 15},
        {"glBindVertexArrayOES", VirtualSlot(&IOpenGLES20Ext::glBindVertexArrayOES), 24},
        {"glCopyTextureLevelsAPPLE", VirtualSlot(&IOpenGLES20Ext::glCopyTextureLevelsAPPLE), 45},
        {"glDiscardFramebufferEXT", VirtualSlot(&IOpenGLES20Ext::glDiscardFramebufferEXT), 60},
        {"glGetQueryivEXT", VirtualSlot(&IOpenGLES20Ext::glGetQueryivEXT), 67},
        {"glGetQueryObjectuivEXT", VirtualSlot(&IOpenGLES20Ext::glGetQueryObjectuivEXT), 69},
        {"glDrawArraysInstancedEXT", VirtualSlot(&IOpenGLES20Ext::glDrawArraysInstancedEXT), 73},
        {"glActiveShaderProgramEXT", VirtualSlot(&IOpenGLES20Ext::glActiveShaderProgramEXT), 89},
        {"glProgramUniformMatrix4x3fvEXT", VirtualSlot(&IOpenGLES20Ext::glProgramUniformMatrix4x3fvEXT), 132},
        {"glTexStorage2DEXT", VirtualSlot(&IOpenGLES20Ext::glTexStorage2DEXT), 134},
        {"Reserved184", VirtualSlot(&IOpenGLES20Ext::Reserved184), 184},
    };
    // EXPECT and not ASSERT, so one run lists each row that moved; the first one to fail in an
    // interface is nearest to the change.
    for (const Row& row : rows) EXPECT_EQ(row.mSlot, row.mExpected) << row.mName;
}

// The context is made once the GL context is current, as the display makes it: the extension
// table is read from the current context.
class PlainContextTest : public GlContextTest {
protected:
    // The order matters: the base fixture must have made the GL context current before the wrapper
    // is built.
    void SetUp() override {
        GlContextTest::SetUp();
        // A fatal failure inside the base SetUp leaves only that function, so it has to be asked
        // for here, or the wrapper would be built with no usable context.
        if (HasFatalFailure()) return;
        // Flags 0 gives a context that owns an extension table, which several tests below read;
        // one made with flags 1 has none.
        mContext = std::make_unique<OpenGLES20>(&mAllocator, 0);
    }

    // Declared before mContext on purpose of lifetime: members die in reverse order, so the
    // context can still give its extension table back to the allocator.
    TestSupport::CountingAllocator mAllocator;
    std::unique_ptr<OpenGLES20> mContext;
    // Returns the interface and not the concrete class, so the tests call through the same virtual
    // slots as other callers. Valid only once SetUp has filled mContext.
    IOpenGLES20& Gl() { return *mContext; }
};

// The context is shared by every test of the program: the table above leaves GL's initial state
// behind it, or a later test that draws would blend, clip or mask with whatever the last row set.
void RestoreInitialState(const GLint (&viewport)[4], const GLint (&scissor)[4]) {
    ::glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    ::glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    ::glActiveTexture(GL_TEXTURE0);
    ::glDisable(GL_BLEND);
    ::glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    ::glBlendEquation(GL_FUNC_ADD);
    ::glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    ::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ::glClearDepthf(1.0f);
    ::glClearStencil(0);
    ::glCullFace(GL_BACK);
    ::glFrontFace(GL_CCW);
    ::glDepthFunc(GL_LESS);
    ::glDepthMask(GL_TRUE);
    ::glDepthRangef(0.0f, 1.0f);
    ::glLineWidth(1.0f);
    ::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ::glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ::glPolygonOffset(0.0f, 0.0f);
    ::glSampleCoverage(1.0f, GL_FALSE);
    ::glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
    ::glStencilMask(0xFFFFFFFFu);
    ::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ::glHint(GL_GENERATE_MIPMAP_HINT, GL_DONT_CARE);
    ::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ::glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
}

// For names that have a single value: GL writes as many integers as the name has, and there is
// room for one here.
GLint ReadInteger(GLenum name) {
    // GL writes nothing when it rejects a query. Starting at -1 keeps such a failure apart from a
    // real 0, which the glDepthMask row, for one, expects as GL_FALSE.
    GLint value = -1;
    ::glGetIntegerv(name, &value);
    return value;
}

// Answers only the first component of the state it reads: red for a colour, the near value for
// GL_DEPTH_RANGE.
GLfloat ReadFloat(GLenum name) {
    // Four places, since GL_BLEND_COLOR and GL_COLOR_CLEAR_VALUE write four floats and
    // GL_DEPTH_RANGE two. A rejected query leaves -1 in the first.
    GLfloat values[4] = {-1, -1, -1, -1};
    ::glGetFloatv(name, values);
    return values[0];
}

// A state set through a slot reads back through GL itself, and a state set through GL reads
// back through a slot: each slot reaches its own GL function with its arguments unchanged.
TEST_F(PlainContextTest, StateSetThroughASlotReadsBackThroughGl) {
    // Viewport and scissor start out at the size of the surface and not at a constant, so they are
    // read before the table changes them and handed to RestoreInitialState at the end.
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    ::glGetIntegerv(GL_VIEWPORT, viewport);
    ::glGetIntegerv(GL_SCISSOR_BOX, scissor);
    // mSet changes the state through the wrapper, and mRead looks at it through GL itself, past
    // the wrapper.
    struct Row {
        const char* mSlot;
        std::function<void(IOpenGLES20&)> mSet;
        // Enums, booleans and floats share this one result type. A double holds each 32-bit
        // integer and each float exactly, so nothing is rounded on the way to the comparison.
        std::function<double()> mRead;
        double mExpected;
    };
    // The rows run in order on one context, and each starts from what the one before left. The
    // glDisable row relies on this: glEnable has just turned GL_BLEND on, so its GL_FALSE is a
    // real change. Where a function takes several arguments, the one read back differs from its
    // neighbours: glBlendFuncSeparate gets GL_DST_ALPHA in third place only, and
    // GL_BLEND_SRC_ALPHA must answer it. The line width stays at 1.0 because that is the one width
    // every ES implementation has to support.
    const Row rows[] = {
        {"glActiveTexture", [](IOpenGLES20& gl) { gl.glActiveTexture(GL_TEXTURE3); },
         [] { return ReadInteger(GL_ACTIVE_TEXTURE); }, GL_TEXTURE3},
        {"glEnable", [](IOpenGLES20& gl) { gl.glEnable(GL_BLEND); }, [] { return ::glIsEnabled(GL_BLEND); }, GL_TRUE},
        {"glDisable", [](IOpenGLES20& gl) { gl.glDisable(GL_BLEND); }, [] { return ::glIsEnabled(GL_BLEND); }, GL_FALSE},
        {"glBlendFunc", [](IOpenGLES20& gl) { gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
         [] { return ReadInteger(GL_BLEND_DST_RGB); }, GL_ONE_MINUS_SRC_ALPHA},
        {"glBlendFuncSeparate", [](IOpenGLES20& gl) { gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_ONE); },
         [] { return ReadInteger(GL_BLEND_SRC_ALPHA); }, GL_DST_ALPHA},
        {"glBlendEquation", [](IOpenGLES20& gl) { gl.glBlendEquation(GL_FUNC_SUBTRACT); },
         [] { return ReadInteger(GL_BLEND_EQUATION_RGB); }, GL_FUNC_SUBTRACT},
        {"glBlendColor", [](IOpenGLES20& gl) { gl.glBlendColor(0.25f, 0.5f, 0.75f, 1.0f); },
         [] { return ReadFloat(GL_BLEND_COLOR); }, 0.25},
        {"glClearColor", [](IOpenGLES20& gl) { gl.glClearColor(0.5f, 0.0f, 0.0f, 1.0f); },
         [] { return ReadFloat(GL_COLOR_CLEAR_VALUE); }, 0.5},
        {"glClearDepthf", [](IOpenGLES20& gl) { gl.glClearDepthf(0.25f); },
         [] { return ReadFloat(GL_DEPTH_CLEAR_VALUE); }, 0.25},
        {"glClearStencil", [](IOpenGLES20& gl) { gl.glClearStencil(7); },
         [] { return ReadInteger(GL_STENCIL_CLEAR_VALUE); }, 7},
        {"glCullFace", [](IOpenGLES20& gl) { gl.glCullFace(GL_FRONT); }, [] { return ReadInteger(GL_CULL_FACE_MODE); },
         GL_FRONT},
        {"glFrontFace", [](IOpenGLES20& gl) { gl.glFrontFace(GL_CW); }, [] { return ReadInteger(GL_FRONT_FACE); }, GL_CW},
        {"glDepthFunc", [](IOpenGLES20& gl) { gl.glDepthFunc(GL_GEQUAL); }, [] { return ReadInteger(GL_DEPTH_FUNC); },
         GL_GEQUAL},
        {"glDepthMask", [](IOpenGLES20& gl) { gl.glDepthMask(GL_FALSE); },
         [] { return ReadInteger(GL_DEPTH_WRITEMASK); }, GL_FALSE},
        {"glDepthRangef", [](IOpenGLES20& gl) { gl.glDepthRangef(0.25f, 0.75f); },
         [] { return ReadFloat(GL_DEPTH_RANGE); }, 0.25},
        {"glLineWidth", [](IOpenGLES20& gl) { gl.glLineWidth(1.0f); }, [] { return ReadFloat(GL_LINE_WIDTH); }, 1.0},
        {"glPixelStorei", [](IOpenGLES20& gl) { gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 2); },
         [] { return ReadInteger(GL_UNPACK_ALIGNMENT); }, 2},
        {"glPolygonOffset", [](IOpenGLES20& gl) { gl.glPolygonOffset(2.0f, 3.0f); },
         [] { return ReadFloat(GL_POLYGON_OFFSET_UNITS); }, 3.0},
        {"glSampleCoverage", [](IOpenGLES20& gl) { gl.glSampleCoverage(0.5f, GL_TRUE); },
         [] { return ReadInteger(GL_SAMPLE_COVERAGE_INVERT); }, GL_TRUE},
        {"glScissor", [](IOpenGLES20& gl) { gl.glScissor(1, 2, 30, 40); },
         [] {
             // The box has four values, x, y, width and height, so ReadInteger has no room for it.
             // The height 40 differs from the other three arguments, so a swap would show.
             GLint box[4] = {};
             ::glGetIntegerv(GL_SCISSOR_BOX, box);
             return box[3];
         },
         40},
        {"glStencilFunc", [](IOpenGLES20& gl) { gl.glStencilFunc(GL_EQUAL, 5, 0x0F); },
         [] { return ReadInteger(GL_STENCIL_REF); }, 5},
        {"glStencilFuncSeparate", [](IOpenGLES20& gl) { gl.glStencilFuncSeparate(GL_BACK, GL_GREATER, 3, 0xFF); },
         [] { return ReadInteger(GL_STENCIL_BACK_FUNC); }, GL_GREATER},
        {"glStencilMask", [](IOpenGLES20& gl) { gl.glStencilMask(0x3C); },
         [] { return ReadInteger(GL_STENCIL_WRITEMASK); }, 0x3C},
        {"glStencilMaskSeparate", [](IOpenGLES20& gl) { gl.glStencilMaskSeparate(GL_BACK, 0x0A); },
         [] { return ReadInteger(GL_STENCIL_BACK_WRITEMASK); }, 0x0A},
        {"glStencilOp", [](IOpenGLES20& gl) { gl.glStencilOp(GL_INCR, GL_DECR, GL_INVERT); },
         [] { return ReadInteger(GL_STENCIL_PASS_DEPTH_PASS); }, GL_INVERT},
        {"glStencilOpSeparate", [](IOpenGLES20& gl) { gl.glStencilOpSeparate(GL_BACK, GL_ZERO, GL_KEEP, GL_INCR_WRAP); },
         [] { return ReadInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS); }, GL_INCR_WRAP},
        {"glViewport", [](IOpenGLES20& gl) { gl.glViewport(3, 4, 50, 60); },
         [] {
             // Looks at the width, third of the four, where the scissor row looks at the height;
             // 50 appears nowhere else in the call.
             GLint box[4] = {};
             ::glGetIntegerv(GL_VIEWPORT, box);
             return box[2];
         },
         50},
        {"glHint", [](IOpenGLES20& gl) { gl.glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST); },
         [] { return ReadInteger(GL_GENERATE_MIPMAP_HINT); }, GL_NICEST},
        {"glColorMask", [](IOpenGLES20& gl) { gl.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); },
         [] {
             // GL_COLOR_WRITEMASK answers four booleans in the order red, green, blue, alpha.
             GLboolean mask[4] = {};
             ::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
             // Packs two flags into one number: green off and blue on give 0 * 10 + 1 = 1. Both on
             // would give 11, and the two swapped would give 10.
             return mask[1] * 10 + mask[2];
         },
         1},
        {"glVertexAttrib4f", [](IOpenGLES20& gl) { gl.glVertexAttrib4f(2, 0.5f, 0.25f, 0.125f, 1.0f); },
         [] {
             // Reads attribute 2, the index the slot was given. Its third component, 0.125,
             // differs from the other three and from the initial 0, so both the index and the
             // argument order are covered.
             GLfloat value[4] = {};
             ::glGetVertexAttribfv(2, GL_CURRENT_VERTEX_ATTRIB, value);
             return value[2];
         },
         0.125},
    };
    // The table is walked once; a failed row does not stop those after it.
    for (const Row& row : rows) {
        row.mSet(Gl());
        // The float values used are sums of powers of two, such as 0.25 and 0.125, so they are
        // exact in binary and need no tolerance.
        EXPECT_DOUBLE_EQ(row.mRead(), row.mExpected) << row.mSlot;
        // Reading the error also clears it, so the next row starts without one and a failure is
        // reported under the slot that caused it.
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << row.mSlot;
    }
    // Reached after failed rows as well, because the loop uses EXPECT. An ASSERT there would leave
    // the test early and skip this call.
    RestoreInitialState(viewport, scissor);
}

// The opposite direction, with one query for each kind of getter: integer, boolean, float and
// string.
TEST_F(PlainContextTest, StateSetThroughGlReadsBackThroughTheSlots) {
    ::glDepthFunc(GL_NOTEQUAL);
    // Starts at 0, which is no depth function, so a slot that writes nothing cannot pass.
    // GL_NOTEQUAL is not the initial GL_LESS either.
    GLint integer = 0;
    Gl().glGetIntegerv(GL_DEPTH_FUNC, &integer);
    EXPECT_EQ(integer, GL_NOTEQUAL);

    ::glEnable(GL_CULL_FACE);
    EXPECT_EQ(Gl().glIsEnabled(GL_CULL_FACE), GL_TRUE);
    // Starts at the opposite of the expected answer, so the slot has to write it.
    GLboolean boolean = GL_FALSE;
    Gl().glGetBooleanv(GL_CULL_FACE, &boolean);
    EXPECT_EQ(boolean, GL_TRUE);
    ::glDisable(GL_CULL_FACE);

    ::glLineWidth(1.0f);
    GLfloat width = 0.0f;
    Gl().glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);

    // GL answers unsigned bytes, hence the cast. The string belongs to GL and is not freed here.
    const char* version = reinterpret_cast<const char*>(Gl().glGetString(GL_VERSION));
    // Fatal, because the next check builds a std::string, which must not be given null.
    ASSERT_NE(version, nullptr);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // text after the version number differs between drivers and is left open.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 2.0", 0), 0u) << version;
    ::glDepthFunc(GL_LESS);
}

// Objects made through the slots are GL's own objects.
TEST_F(PlainContextTest, ObjectsMadeThroughTheSlotsAreGlObjects) {
    GLuint texture = 0;
    Gl().glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the texture object comes into being at the first bind.
    // Without this line glIsTexture would answer false.
    Gl().glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(::glIsTexture(texture));
    Gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GLint filter = 0;
    ::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    // Deleting a bound texture also sets the binding back to 0, so no unbind is needed first.
    Gl().glDeleteTextures(1, &texture);
    EXPECT_FALSE(::glIsTexture(texture));

    GLuint buffer = 0;
    Gl().glGenBuffers(1, &buffer);
    Gl().glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Six floats of four bytes each, which makes the 24 bytes that GL must report as the buffer's
    // size.
    const float data[6] = {1, 2, 3, 4, 5, 6};
    Gl().glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STATIC_DRAW);
    GLint size = 0;
    ::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 24);
    Gl().glBindBuffer(GL_ARRAY_BUFFER, 0);
    Gl().glDeleteBuffers(1, &buffer);

    // Shaders and programs exist as soon as they are created, unlike textures, so they can be
    // checked without a bind.
    const GLuint shader = Gl().glCreateShader(GL_FRAGMENT_SHADER);
    EXPECT_TRUE(::glIsShader(shader));
    Gl().glDeleteShader(shader);
    const GLuint program = Gl().glCreateProgram();
    EXPECT_TRUE(::glIsProgram(program));
    Gl().glDeleteProgram(program);

    GLuint renderbuffer = 0;
    Gl().glGenRenderbuffers(1, &renderbuffer);
    Gl().glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Width 8 and height 4 differ, so the height read back below would be 8 if the two were
    // swapped.
    Gl().glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 8, 4);
    GLint height = 0;
    ::glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(height, 4);
    Gl().glBindRenderbuffer(GL_RENDERBUFFER, 0);
    Gl().glDeleteRenderbuffers(1, &renderbuffer);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The lookup returns an untyped pointer, which the caller casts straight to the interface it asked
// for. So the answer must already be the address of that base within the object, which is what the
// static_cast on the other side of each comparison works out.
TEST_F(PlainContextTest, QueryInterfaceMatchesNamesByteForByte) {
    void* gl = mContext->QueryInterface("Zazi::Graphics::IOpenGLES20");
    // Fatal, since the next step calls a function through this pointer.
    ASSERT_EQ(gl, static_cast<IOpenGLES20*>(mContext.get()));
    // Slot 0 of what the name answers reaches glActiveTexture.
    static_cast<IOpenGLES20*>(gl)->glActiveTexture(GL_TEXTURE5);
    EXPECT_EQ(ReadInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
    ::glActiveTexture(GL_TEXTURE0);

    EXPECT_EQ(mContext->QueryInterface("Zazi::Graphics::IGraphicsContext"),
              static_cast<IGraphicsContext*>(mContext.get()));
    EXPECT_EQ(mContext->QueryInterface("Zazi::Graphics::IOpenGLES20Impl"),
              static_cast<IOpenGLES20Impl*>(mContext.get()));
    EXPECT_EQ(mContext->QueryInterface("Zazi::Graphics::IOpenGLES20Ext"), mContext->GetExtensions());
    // Two null pointers would compare equal in the check above, so the table is also shown to
    // exist.
    EXPECT_NE(mContext->GetExtensions(), nullptr);

    // Near misses: another letter case, a trailing space, a last digit cut off, another version
    // number. Each must be turned away, and so must a null name, which must not be read through.
    const char* unknown[] = {"zazi::graphics::iopengles20", "Zazi::Graphics::IOpenGLES20 ", "Zazi::Graphics::IOpenGLES2",
                             "Zazi::Graphics::IOpenGLES11", "", nullptr};
    for (const char* name : unknown) EXPECT_EQ(mContext->QueryInterface(name), nullptr) << (name ? name : "(null)");
}

// An ES 2.0 context does nothing in the ES 3.0 slots; those with a result answer zero.
TEST_F(PlainContextTest, EsThreeSlotsDoNothingAndAnswerZero) {
    // A marker value: it must still be -1 after glGetQueryiv below, which shows that the slot
    // wrote nothing.
    GLint bound = -1;
    // No vertex array 7 was generated, so a call that got through to GL should show up as an error
    // in the next check.
    Gl().glBindVertexArray(7);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Gl().glMapBufferRange(GL_ARRAY_BUFFER, 0, 16, GL_MAP_WRITE_BIT), nullptr);
    EXPECT_EQ(Gl().glGetStringi(GL_EXTENSIONS, 0), nullptr);
    EXPECT_EQ(Gl().glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), nullptr);
    EXPECT_EQ(Gl().glIsQuery(1), GL_FALSE);
    EXPECT_EQ(Gl().glUnmapBuffer(GL_ARRAY_BUFFER), GL_FALSE);
    EXPECT_EQ(Gl().glIsVertexArray(1), GL_FALSE);
    EXPECT_EQ(Gl().glIsSync(nullptr), GL_FALSE);
    EXPECT_EQ(Gl().glIsSampler(1), GL_FALSE);
    EXPECT_EQ(Gl().glIsTransformFeedback(1), GL_FALSE);
    // GL itself reports a missing output as -1 and a missing block as GL_INVALID_INDEX. The zeros
    // here are the blank answer of an empty slot, so a caller must not take them for a location or
    // index that was found.
    EXPECT_EQ(Gl().glGetFragDataLocation(1, "colour"), 0);
    EXPECT_EQ(Gl().glGetUniformBlockIndex(1, "block"), 0u);
    EXPECT_EQ(Gl().glClientWaitSync(nullptr, 0, 0), 0u);
    // An output argument is left as the caller had it.
    Gl().glGetInteger64v(GL_MAX_ELEMENT_INDEX, nullptr);
    Gl().glGetQueryiv(GL_ANY_SAMPLES_PASSED, GL_CURRENT_QUERY, &bound);
    EXPECT_EQ(bound, -1);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlainContextTest, ContextQueriesAndHooksAnswerTheirFixedValues) {
    // The keys include a negative one and the largest int, so an answer that depended on the key
    // or used it as an index would be likely to show.
    for (int key : {0, 1, 6, -1, 0x7FFFFFFF}) EXPECT_EQ(Gl().QueryValue(key), 0) << key;
    EXPECT_EQ(Gl().GetCreationFlags(), 0);
    EXPECT_EQ(mContext->GetState(), nullptr);
    EXPECT_EQ(mContext->OnContextRestored(), 0);
    // This call and the next return nothing to compare; the test shows only that both can be made
    // on a live context.
    mContext->OnContextLost();
    mContext->DumpState();
    // Flags 3 must come back as 3, so the 0 seen above is the value the fixture passed in and not
    // a constant.
    OpenGLES20 esThree(&mAllocator, 3);
    EXPECT_EQ(static_cast<IOpenGLES20&>(esThree).GetCreationFlags(), 3);
}

// A held-back error is answered once, before and without asking GL, whose own error then
// follows.
TEST_F(PlainContextTest, PendingErrorIsAnsweredOnceBeforeTheGlError) {
    ::glEnable(0x7FFF); // GL records GL_INVALID_ENUM
    // GL recorded its own error first, yet the one set here must come out first. The two codes
    // differ so that the order can be seen.
    mContext->SetPendingError(GL_INVALID_OPERATION);
    EXPECT_EQ(Gl().glGetError(), static_cast<GLenum>(0x0502));
    // Zero means that nothing is held back: answering the error has used it up.
    EXPECT_EQ(mContext->GetPendingError(), 0u);
    // Had the first call asked GL as well, the enum error would have been cleared there and this
    // call would find none.
    EXPECT_EQ(Gl().glGetError(), static_cast<GLenum>(0x0500));
    EXPECT_EQ(Gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlainContextTest, ExtensionTableHoldsOnlyWhatTheContextAdvertises) {
    // The concrete class is needed for GetEntry, which shows the pointer stored for a slot without
    // calling it.
    auto* ext = static_cast<OpenGLES20Ext*>(mContext->GetExtensions());
    ASSERT_NE(ext, nullptr);
    // Advertised by the platform's ES 2.0 contexts.
    EXPECT_EQ(ext->GetEntry(60), ::eglGetProcAddress("glDiscardFramebufferEXT"));
    // The comparison above would also hold for two nulls, so the entry is checked on its own.
    EXPECT_NE(ext->GetEntry(60), nullptr);
    EXPECT_NE(ext->GetEntry(15), nullptr); // glMapBufferOES
    EXPECT_NE(ext->GetEntry(24), nullptr); // glBindVertexArrayOES
    EXPECT_NE(ext->GetEntry(89), nullptr); // glActiveShaderProgramEXT
    // The loader answers a stub for any name; these extensions are not advertised, so their
    // entries stay empty.
    for (int slot : {45, 46, 48, 54, 57, 75, 134}) EXPECT_EQ(ext->GetEntry(slot), nullptr) << slot;
    // Reserved positions are always empty.
    for (int slot : {0, 14, 18, 66, 68, 133, 135, 184}) EXPECT_EQ(ext->GetEntry(slot), nullptr) << slot;
    // One below the first slot and one past the last, 184. An index outside the table answers null
    // and must not read beyond it.
    EXPECT_EQ(ext->GetEntry(-1), nullptr);
    EXPECT_EQ(ext->GetEntry(185), nullptr);
}

TEST_F(PlainContextTest, ExtensionSlotsCallTheirEntriesAndEmptyOnesAnswerZero) {
    // Held as the interface, so the calls below go through the slots, which then use the stored
    // entries.
    IOpenGLES20Ext* ext = mContext->GetExtensions();
    ASSERT_NE(ext, nullptr);
    GLuint array = 0;
    ext->glGenVertexArraysOES(1, &array);
    ASSERT_NE(array, 0u);
    // A generated vertex array becomes an object only when it is first bound, so the bind has to
    // come before glIsVertexArrayOES is asked.
    ext->glBindVertexArrayOES(array);
    EXPECT_EQ(ext->glIsVertexArrayOES(array), GL_TRUE);
    EXPECT_EQ(ReadInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(array));
    // Puts the default vertex array back, so that the generated one is no longer in use when it is
    // deleted.
    ext->glBindVertexArrayOES(0);
    ext->glDeleteVertexArraysOES(1, &array);
    // The variable keeps its old number; it is GL that no longer knows the name.
    EXPECT_EQ(ext->glIsVertexArrayOES(array), GL_FALSE);
    // GL_APPLE_sync is absent: its slot is a no-op answering null, not a jump through null.
    EXPECT_EQ(ext->glFenceSyncAPPLE(GL_SYNC_GPU_COMMANDS_COMPLETE_APPLE, 0), nullptr);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without a current GL context nothing is advertised, so no entry is filled.
TEST_F(PlainContextTest, ExtensionTableMadeWithoutACurrentContextStaysEmpty) {
    // Only the construction runs without a current context. It is made current again before the
    // table is examined, which also shows that the entries are not filled in later on demand.
    TestSupport::EglContext::Shared().ReleaseCurrent();
    OpenGLES20 detached(&mAllocator, 0);
    TestSupport::EglContext::Shared().MakeCurrent();
    auto* ext = static_cast<OpenGLES20Ext*>(static_cast<IOpenGLES20&>(detached).GetExtensions());
    ASSERT_NE(ext, nullptr);
    // Walks the whole table, reserved positions included.
    for (int slot = 0; slot < IOpenGLES20Ext::kSlotCount; ++slot) EXPECT_EQ(ext->GetEntry(slot), nullptr) << slot;
}

TEST_F(PlainContextTest, OnlyAContextMadeWithFlagsZeroOwnsAnExtensionTable) {
    const uint64_t before = mAllocator.GetAllocCount();
    {
        // The block ends this context before the count is compared, so its destructor is covered
        // too.
        OpenGLES20 esThree(&mAllocator, 1);
        EXPECT_EQ(static_cast<IOpenGLES20&>(esThree).GetExtensions(), nullptr);
        EXPECT_EQ(esThree.QueryInterface("Zazi::Graphics::IOpenGLES20Ext"), nullptr);
    }
    EXPECT_EQ(mAllocator.GetAllocCount(), before);

    // One more request than this is expected: the table is a single block, however many entries it
    // holds.
    auto requestsBefore = mAllocator.GetRequests().size();
    {
        OpenGLES20 plain(&mAllocator, 0);
        EXPECT_NE(static_cast<IOpenGLES20&>(plain).GetExtensions(), nullptr);
        const auto requests = mAllocator.GetRequests();
        // Fatal, since back() below must not be called on an empty list.
        ASSERT_EQ(requests.size(), requestsBefore + 1);
        EXPECT_FALSE(requests.back().mNamed);
        EXPECT_EQ(requests.back().mFlags, 0u);
    }
    // The table goes back to the allocator with its context.
    EXPECT_EQ(mAllocator.GetLiveCount(), 1); // the fixture's own context
}

} // namespace
