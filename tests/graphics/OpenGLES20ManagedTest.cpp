/*
 * Drives OpenGLES20Managed on a live GL context and checks the names it hands out, the state it
 * shadows and its recovery on a new context. The tests call through the managed object, then
 * compare its answers with its State tables and with direct :: calls that bypass it. Build, Draw
 * and Queries take the IOpenGLES20 interface, so one script can run on the plain and the managed
 * context. FreshContext supplies an empty second context for the restore tests. There the managed
 * object must be destroyed while the context that holds its GL objects is still current.
 */
#include "graphics/OpenGLES20Managed.h"

#include "GlContextFixture.h"
#include "graphics/GlObjects.h"
#include "graphics/IOpenGLES20Impl.h"
#include "graphics/OpenGLES20.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"

#include <EGL/egl.h>

#include <atomic>
#include <thread>
#include <vector>

using Zazi::Graphics::IOpenGLES20;
using Zazi::Graphics::OpenGLES20;
using Zazi::Graphics::OpenGLES20Managed;

namespace {


class ManagedContextTest : public GlContextTest {
protected:
    // Managed objects local to a test body are gone by now, so the clean-up talks to GL directly.
    void TearDown() override {
        // Leave GL as a fresh context would be for the next test.
        ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ::glUseProgram(0);
        ::glBindBuffer(GL_ARRAY_BUFFER, 0);
        ::glBindTexture(GL_TEXTURE_2D, 0);
        ::glDisable(GL_BLEND);
        // glGetError hands back one recorded error per call and clears it. Draining them all keeps
        // an error left by this test from being read by the next one.
        while (::glGetError() != GL_NO_ERROR) {
        }
    }
};

// Texture names begin at 4 and buffer names at 1, since each kind of object has its own table.
TEST_F(ManagedContextTest, ClientNamesStartLowAndAreReusedLowestFirst) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    GLuint textures[3] = {};
    gl.glGenTextures(3, textures);
    EXPECT_EQ(textures[0], 4u);
    EXPECT_EQ(textures[1], 5u);
    EXPECT_EQ(textures[2], 6u);
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    EXPECT_EQ(buffers[0], 1u);
    EXPECT_EQ(buffers[1], 2u);
    // This frees name 1 while 2 stays live, so the next request must get 1 rather than 3.
    gl.glDeleteBuffers(1, buffers);
    GLuint again = 0;
    gl.glGenBuffers(1, &again);
    EXPECT_EQ(again, 1u);
    EXPECT_EQ(gl.GetState()->mBuffers.mLive, 2);
    // Name 99 was never generated. It travels in the same list as two live names.
    const GLuint all[3] = {1, 2, 99};
    gl.glDeleteBuffers(3, all);
    gl.glDeleteTextures(3, textures);
    // The three generated textures are deleted, so the two entries still counted are ones this
    // test did not create.
    EXPECT_EQ(gl.GetState()->mTextures.mLive, 2);
}

TEST_F(ManagedContextTest, BindingQueriesComeFromTheShadowAndMatchGl) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    GLuint buffers[3] = {};
    gl.glGenBuffers(3, buffers);
    // The third buffer is bound because its client name, 3, is known, which gives the queries
    // below a fixed answer.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    GLint answer = 0;
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &answer);
    EXPECT_EQ(answer, 3);
    GLfloat asFloat = 0;
    // The float query must give the same client name, converted to 3.0.
    gl.glGetFloatv(GL_ARRAY_BUFFER_BINDING, &asFloat);
    EXPECT_EQ(asFloat, 3.0f);
    // GL itself holds the GL name of client buffer 3.
    GLint real = 0;
    ::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &real);
    // mSlots is indexed by client name and the entry keeps the name GL gave the object. Comparing
    // that with GL's own answer shows that the bind was translated.
    EXPECT_EQ(static_cast<GLuint>(real), gl.GetState()->mBuffers.mSlots[3]->mGlName);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(3, buffers);
}

TEST_F(ManagedContextTest, BindingCallsDropEarlierErrorsAndRedundantCallsNeverReachGl) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    // 0x1234 is not a capability, so GL records an error that nothing reads before the bind below.
    gl.glEnable(0x1234);  // GL_INVALID_ENUM, pending
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The bind itself must have discarded the pending error. Without that, GL_INVALID_ENUM from
    // glEnable would turn up here.
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A refused value shows whether the call reached GL: the second identical one is dropped.
    gl.glBlendFunc(0x1234, GL_ZERO);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // The shadow keeps the value even though GL refused it, so this call looks redundant and is
    // dropped. Had it reached GL, a second GL_INVALID_ENUM would be waiting.
    gl.glBlendFunc(0x1234, GL_ZERO);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The same pair of calls for the depth function: the first is forwarded and refused, the
    // second is dropped.
    gl.glDepthFunc(0x1234);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    gl.glDepthFunc(0x1234);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A capability outside the shadow's reaches GL every time.
    gl.glEnable(0x1234);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    gl.glEnable(0x1234);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    // GL ignored the refused values, but the shadow still holds them. Setting real values makes
    // the two agree again.
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glDepthFunc(GL_LESS);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(1, &texture);
}

TEST_F(ManagedContextTest, QueryInterfaceFaces) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    // The cast matters: with several base classes, the address of a face can differ from the
    // address of the object, and the lookup has to return the face.
    EXPECT_EQ(gl.QueryInterface("Zazi::Graphics::IOpenGLES20"), static_cast<IOpenGLES20*>(&gl));
    EXPECT_NE(gl.QueryInterface("Zazi::Graphics::IOpenGLES20Impl"), nullptr);
    // The two Impl interfaces are separate faces of the object, so asking for one must not give
    // the address of the other.
    EXPECT_NE(gl.QueryInterface("Zazi::Graphics::IOpenGLES20Impl"),
              static_cast<void*>(static_cast<Zazi::Graphics::IOpenGLES20ManagedImpl*>(&gl)));
    EXPECT_EQ(gl.QueryInterface("Zazi::Graphics::Nothing"), nullptr);
    // ES 3 calls do nothing on an ES 2 context.
    GLuint arrays[2] = {77, 77};
    // The array starts at 77 so that a written name would show; an untouched value means that the
    // call did nothing.
    gl.glGenVertexArrays(2, arrays);
    EXPECT_EQ(arrays[0], 77u);
}

// The framebuffer is made and bound with direct GL calls before the managed object exists, so the
// object has to pick it up from GL when it is constructed.
TEST_F(ManagedContextTest, ViewFramebufferBecomesClientNameOne) {
    GLuint fbo = 0;
    ::glGenFramebuffers(1, &fbo);
    ::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    {
        // The inner scope destroys the managed object before the framebuffer it picked up is
        // unbound and deleted directly.
        OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
        GLint answer = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &answer);
        EXPECT_EQ(answer, 1);
        // Going through 0 makes the next bind a real change. GL must then report fbo again, which
        // shows that client name 1 maps to the outside framebuffer.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 1);
        GLint real = 0;
        ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &real);
        EXPECT_EQ(static_cast<GLuint>(real), fbo);
    }
    ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ::glDeleteFramebuffers(1, &fbo);
}

// ---- programs and shaders

const char* kVertex =
    "attribute vec2 a_pos;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
// Both uniforms contribute to the colour, so both stay active after linking and have a location to
// look up.
const char* kFragment =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D u_tex;\n"
    "uniform vec4 u_tint;\n"
    "void main() { gl_FragColor = texture2D(u_tex, v_uv) * u_tint; }\n";

// Builds a program through the given interface, so the names are client names on a managed context
// and GL names on a plain one. The shader names are written out only when the caller passes
// pointers for them. The link result is left for the caller to query.
GLuint Program(IOpenGLES20& gl, GLuint* vs = nullptr, GLuint* fs = nullptr) {
    const GLuint v = gl.glCreateShader(GL_VERTEX_SHADER);
    const GLuint f = gl.glCreateShader(GL_FRAGMENT_SHADER);
    gl.glShaderSource(v, 1, &kVertex, nullptr);
    gl.glShaderSource(f, 1, &kFragment, nullptr);
    gl.glCompileShader(v);
    gl.glCompileShader(f);
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, v);
    gl.glAttachShader(program, f);
    // An attribute binding takes effect at the next link, so it has to come before glLinkProgram.
    // Index 0 is the one Build feeds with vertices.
    gl.glBindAttribLocation(program, 0, "a_pos");
    gl.glLinkProgram(program);
    if (vs) *vs = v;
    if (fs) *fs = f;
    return program;
}

TEST_F(ManagedContextTest, AttachedShadersAnswerClientNamesAndDeletionWaits) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    GLuint vs = 0, fs = 0;
    const GLuint program = Program(gl, &vs, &fs);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, 1);
    GLuint shaders[4] = {};
    GLsizei count = 0;
    // There is room for four names but two shaders are attached, so count must come back as 2. The
    // names must be the client names, in the order of attachment.
    gl.glGetAttachedShaders(program, 4, &count, shaders);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(shaders[0], vs);
    EXPECT_EQ(shaders[1], fs);

    // GL only marks an attached shader for deletion. The table has to keep its entry for as long
    // as the program holds it.
    gl.glDeleteShader(vs);
    EXPECT_TRUE(gl.GetState()->IsShader(vs));  // still attached
    // Deleting the program releases both shaders. The vertex shader was already marked and
    // disappears now; the fragment shader was not, so it lives until its own delete below.
    gl.glDeleteProgram(program);
    EXPECT_FALSE(gl.GetState()->IsShader(vs));
    EXPECT_TRUE(gl.GetState()->IsShader(fs));
    gl.glDeleteShader(fs);
    EXPECT_EQ(gl.GetState()->mShaders.mLive, 0);
}

TEST_F(ManagedContextTest, LinkOfUnknownProgramReachesGlAsAnError) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    // No program has been created, so 9 is unknown. The call must still reach GL, or the caller
    // would see no error.
    gl.glLinkProgram(9);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

TEST_F(ManagedContextTest, UniformLocationsAreProgramIndices) {
    OpenGLES20Managed gl(Zazi::Allocator::GetDefaultAllocator(), 0);
    const GLuint program = Program(gl);
    gl.glUseProgram(program);
    // The locations are small indices: u_tint, asked for first, is 0 and u_tex is 1, although the
    // shader declares u_tex first. The repeated lookup must return the same index and not add
    // another.
    const GLint tint = gl.glGetUniformLocation(program, "u_tint");
    EXPECT_EQ(gl.glGetUniformLocation(program, "u_tint"), tint);
    const GLint tex = gl.glGetUniformLocation(program, "u_tex");
    EXPECT_EQ(tint, 0);
    EXPECT_EQ(tex, 1);
    // Uniform calls apply to the program in use, so glUseProgram has to come before this.
    gl.glUniform4f(tint, 0.5f, 1, 1, 1);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // GL silently ignores location -1, which would hide the mistake; another invalid location
    // raises GL_INVALID_OPERATION.
    gl.glUniform1f(7, 1.0f);  // not in the table: GL gets -2 and refuses it
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    gl.glUseProgram(0);
}

// ---- a drawing script run through any context

struct Scene {
    // Names as the building context gave them out. On a managed context they are client names, so
    // they must stay valid across a restore.
    GLuint texture = 0, target = 0, buffer = 0, framebuffer = 0, program = 0;
};

// Leaves everything bound that Draw needs: the framebuffer, the program, the source texture and
// the vertex array. Draw can then be repeated without further set-up.
Scene Build(IOpenGLES20& gl) {
    Scene scene;
    // Four RGBA texels, bottom row first: red and green, then blue and white.
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    gl.glGenTextures(1, &scene.texture);
    gl.glBindTexture(GL_TEXTURE_2D, scene.texture);
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete and sample as black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

    gl.glGenTextures(1, &scene.target);
    gl.glBindTexture(GL_TEXTURE_2D, scene.target);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // A null pointer allocates the 16 by 16 image without filling it; Draw clears it before use.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &scene.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.target, 0);

    // Four corners in triangle strip order that cover the whole of clip space, so the quad fills
    // the viewport.
    const GLfloat quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gl.glGenBuffers(1, &scene.buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, scene.buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // With a buffer bound, the null pointer means offset 0 in that buffer. The call also records
    // which buffer is bound, so it must follow glBindBuffer.
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(0);

    scene.program = Program(gl);
    gl.glUseProgram(scene.program);
    // Halves green and keeps the other channels, so a lost tint would change the green and white
    // texels.
    gl.glUniform4f(gl.glGetUniformLocation(scene.program, "u_tint"), 1.0f, 0.5f, 1.0f, 1.0f);
    gl.glUniform1i(gl.glGetUniformLocation(scene.program, "u_tex"), 0);
    // The render target was the last texture bound on this unit. Without this bind the shader
    // would sample the image it is drawing into.
    gl.glBindTexture(GL_TEXTURE_2D, scene.texture);
    gl.glViewport(0, 0, 16, 16);
    gl.glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    gl.glEnable(GL_BLEND);
    // One and zero replace the destination, so blending is enabled as state without altering the
    // expected colours.
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    return scene;
}

// GL's own answers to state queries after a script, for comparing two contexts.
std::vector<GLint> Queries(IOpenGLES20& gl) {
    std::vector<GLint> answers;
    for (GLenum pname : {GL_BLEND_SRC_RGB, GL_BLEND_DST_ALPHA, GL_DEPTH_FUNC, GL_CULL_FACE_MODE,
                         GL_UNPACK_ALIGNMENT, GL_ACTIVE_TEXTURE}) {
        GLint value = -1;
        gl.glGetIntegerv(pname, &value);
        answers.push_back(value);
    }
    GLint box[4] = {};
    gl.glGetIntegerv(GL_VIEWPORT, box);
    answers.insert(answers.end(), box, box + 4);
    answers.push_back(gl.glIsEnabled(GL_BLEND));
    // Build does not touch dithering, so this also compares a capability that the script never
    // set.
    answers.push_back(gl.glIsEnabled(GL_DITHER));
    return answers;
}

// Clears first, so the pixels depend on this draw alone and two calls on an unchanged scene can be
// compared.
std::vector<unsigned char> Draw(IOpenGLES20& gl) {
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // A row takes 16 * 4 = 64 bytes, a multiple of every allowed pack alignment, so the 1024 bytes
    // contain no padding.
    std::vector<unsigned char> pixels(16 * 16 * 4);
    gl.glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_F(ManagedContextTest, SameScriptSamePixelsAsThePlainContext) {
    // The plain context gives the reference result, against which the managed one is measured.
    OpenGLES20 plain(Zazi::Allocator::GetDefaultAllocator(), 0);
    Build(plain);
    const std::vector<unsigned char> expected = Draw(plain);
    const std::vector<GLint> expectedAnswers = Queries(plain);
    // Pixel 0 is the lower left corner, where the red texel (255, 0, 0) times the tint (1, 0.5, 1)
    // gives 255 and 0.
    EXPECT_EQ(expected[0], 255);   // red texel, tinted
    EXPECT_EQ(expected[1], 0);
    ::glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The framebuffer was unbound just before this, because a managed object takes over whatever
    // framebuffer is bound when it is constructed.
    OpenGLES20Managed managed(Zazi::Allocator::GetDefaultAllocator(), 0);
    Build(managed);
    EXPECT_EQ(Draw(managed), expected);
    // Queries covers values and switches but no object names, since those may differ between the
    // two contexts.
    EXPECT_EQ(Queries(managed), expectedAnswers);
    GLint program = 0;
    managed.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // The managed context numbers its own programs from 1, whatever names GL has already given to
    // the plain one.
    EXPECT_EQ(program, 1);
    EXPECT_EQ(managed.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A second GL context on the shared pbuffer, sharing nothing with the first.
class FreshContext {
public:
    // Takes the display and surface from the current context, so one must be current already.
    FreshContext() {
        mDisplay = eglGetCurrentDisplay();
        mSurface = eglGetCurrentSurface(EGL_DRAW);
        EGLint id = 0;
        // Looks up the configuration of the current context and asks for the same one, because a
        // context has to be compatible with the surface it is made current on.
        eglQueryContext(mDisplay, eglGetCurrentContext(), EGL_CONFIG_ID, &id);
        const EGLint pick[] = {EGL_CONFIG_ID, id, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(mDisplay, pick, &config, 1, &count);
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        mContext = eglCreateContext(mDisplay, config, EGL_NO_CONTEXT, attributes);
        // Stays false if creating the context or making it current fails. The tests assert on it
        // before they make any GL call.
        mReady = mContext != EGL_NO_CONTEXT && eglMakeCurrent(mDisplay, mSurface, mSurface, mContext);
    }
    ~FreshContext() {
        // Switches away first, because EGL puts off destroying a context for as long as it is
        // current.
        TestSupport::EglContext::Shared();  // current again
        if (mContext != EGL_NO_CONTEXT) eglDestroyContext(mDisplay, mContext);
    }
    bool mReady = false;

private:
    // The display and surface are borrowed and outlive this object; the destructor destroys only
    // the context.
    EGLDisplay mDisplay;
    EGLSurface mSurface;
    EGLContext mContext = EGL_NO_CONTEXT;
};

TEST_F(ManagedContextTest, RestoredContextDrawsTheSamePixels) {
    // Held by pointer so that it can be destroyed inside the inner block, before the fresh context
    // goes away.
    auto managed = std::make_unique<OpenGLES20Managed>(Zazi::Allocator::GetDefaultAllocator(), 0);
    const Scene scene = Build(*managed);
    const std::vector<unsigned char> before = Draw(*managed);
    {
        FreshContext fresh;
        ASSERT_TRUE(fresh.mReady);
        GLint bound = -1;
        ::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        ASSERT_EQ(bound, 0);  // nothing carried over by GL itself
        // Rebuilds the objects and bindings on whichever context is current, so the fresh one has
        // to be current first.
        managed->OnContextRestored();
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(Draw(*managed), before);
        // The client names still name the same objects.
        GLint program = 0, buffer = 0;
        managed->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        managed->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        // The scene was recorded before the switch, so equal values show that the client names
        // survived although GL created new objects.
        EXPECT_EQ(static_cast<GLuint>(program), scene.program);
        EXPECT_EQ(static_cast<GLuint>(buffer), scene.buffer);
        managed.reset();  // its GL objects live on the fresh context
    }
}

// GL's own answers to every render-state query the restore must bring back.
std::vector<double> RenderState() {
    // Reads GL directly, so a correct shadow cannot hide a wrong GL value. A double holds both
    // 32-bit integers and floats exactly, which lets one vector carry every answer.
    std::vector<double> answers;
    for (GLenum pname :
         {GL_ACTIVE_TEXTURE, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA,
          GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA, GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK, GL_CULL_FACE_MODE,
          GL_FRONT_FACE, GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT, GL_GENERATE_MIPMAP_HINT, GL_STENCIL_CLEAR_VALUE,
          GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
          GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF,
          GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_FAIL,
          GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS}) {
        GLint value = -1;
        ::glGetIntegerv(pname, &value);
        answers.push_back(value);
    }
    for (GLenum pname : {GL_VIEWPORT, GL_SCISSOR_BOX}) {
        GLint box[4] = {-1, -1, -1, -1};
        ::glGetIntegerv(pname, box);
        answers.insert(answers.end(), box, box + 4);
    }
    GLboolean mask[4] = {};
    ::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    answers.insert(answers.end(), mask, mask + 4);
    for (GLenum pname : {GL_BLEND_COLOR, GL_COLOR_CLEAR_VALUE}) {
        GLfloat colour[4] = {-1, -1, -1, -1};
        ::glGetFloatv(pname, colour);
        answers.insert(answers.end(), colour, colour + 4);
    }
    for (GLenum pname : {GL_DEPTH_CLEAR_VALUE, GL_POLYGON_OFFSET_FACTOR, GL_POLYGON_OFFSET_UNITS,
                         GL_SAMPLE_COVERAGE_VALUE, GL_LINE_WIDTH}) {
        GLfloat value = -1;
        ::glGetFloatv(pname, &value);
        answers.push_back(value);
    }
    GLfloat range[2] = {-1, -1};
    ::glGetFloatv(GL_DEPTH_RANGE, range);
    answers.insert(answers.end(), range, range + 2);
    for (GLenum cap : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST,
                       GL_POLYGON_OFFSET_FILL, GL_DITHER, GL_SAMPLE_COVERAGE})
        answers.push_back(::glIsEnabled(cap));
    return answers;
}

TEST_F(ManagedContextTest, ARestoredContextHasEveryStateOfTheLostOne) {
    // Lost and restored between two contexts of their own, so the shared one keeps its state.
    FreshContext lost;
    // The lost context must be current before the managed object is constructed, as the object
    // works on the current one.
    ASSERT_TRUE(lost.mReady);
    auto managed = std::make_unique<OpenGLES20Managed>(Zazi::Allocator::GetDefaultAllocator(), 0);
    OpenGLES20Managed& gl = *managed;
    // A texture on each of three units, the third unit active; every value differs from what a
    // fresh context starts with.
    GLuint textures[3] = {};
    gl.glGenTextures(3, textures);
    // The loop ends with unit 2 active, which is the active unit the restore has to bring back.
    for (GLuint unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    // Four different factors, so a restore that swapped source with destination, or colour with
    // alpha, would show.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_DST_ALPHA);
    gl.glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT);
    gl.glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
    gl.glDepthFunc(GL_GREATER);
    gl.glDepthMask(GL_FALSE);
    gl.glDepthRangef(0.25f, 0.75f);
    gl.glCullFace(GL_FRONT);
    gl.glFrontFace(GL_CW);
    gl.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 2);
    gl.glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    gl.glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    gl.glClearDepthf(0.5f);
    gl.glClearStencil(3);
    // Front and back get different functions, references and masks, and likewise operations and
    // write masks below. Restoring one face's values to both would fail the comparison.
    gl.glStencilFuncSeparate(GL_FRONT, GL_LESS, 1, 0x0F);
    gl.glStencilFuncSeparate(GL_BACK, GL_GEQUAL, 2, 0xF0);
    gl.glStencilOpSeparate(GL_FRONT, GL_ZERO, GL_INCR, GL_DECR);
    gl.glStencilOpSeparate(GL_BACK, GL_INVERT, GL_REPLACE, GL_INCR_WRAP);
    gl.glStencilMaskSeparate(GL_FRONT, 0x3);
    gl.glStencilMaskSeparate(GL_BACK, 0xC);
    gl.glPolygonOffset(1.5f, 2.0f);
    gl.glSampleCoverage(0.5f, GL_FALSE);
    gl.glScissor(1, 2, 3, 4);
    gl.glViewport(2, 3, 10, 11);
    for (GLenum cap : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST,
                       GL_POLYGON_OFFSET_FILL, GL_SAMPLE_COVERAGE})
        gl.glEnable(cap);
    // Dithering is the capability that GL starts with enabled, so it is turned off where the
    // others are turned on.
    gl.glDisable(GL_DITHER);
    // A refused call would leave its default in place, and the comparison would then prove nothing
    // about that state.
    ASSERT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<double> before = RenderState();
    // The active texture is the first value RenderState reads, hence index 0.
    ASSERT_EQ(before[0], GL_TEXTURE2);
    {
        FreshContext fresh;
        ASSERT_TRUE(fresh.mReady);
        ASSERT_NE(RenderState(), before) << "a fresh context starts from GL's defaults";
        managed->OnContextRestored();
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Taken before the loop below, which changes the active unit directly in GL.
        const std::vector<double> after = RenderState();
        EXPECT_EQ(after, before);
        GLint active = -1;
        ::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE2);
        // Each unit holds its texture again, under the name GL gave it this time.
        for (GLuint unit = 0; unit < 3; ++unit) {
            ::glActiveTexture(GL_TEXTURE0 + unit);
            GLint bound = 0;
            ::glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            // The slot is found by the old client name, but its mGlName must be the name of the
            // texture created on this context.
            EXPECT_EQ(static_cast<GLuint>(bound), managed->GetState()->mTextures.mSlots[textures[unit]]->mGlName) << unit;
            // Rules out a match in which both sides are 0.
            EXPECT_NE(bound, 0) << unit;
        }
        managed.reset();  // its GL objects live on the fresh context
    }
}

// The lock functions are static and are used here without an object, so this test needs neither
// the fixture nor a GL context.
TEST(ManagedContextLock, OneThreadAtATime) {
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            OpenGLES20Managed::LockAll();
            OpenGLES20Managed::LockAll();  // the owner may take it again
            // fetch_add returns the earlier count: 0 when this thread is alone, 1 when the other
            // is also between the locks. The flag is only ever set, so one overlap in any round is
            // remembered.
            if (inside.fetch_add(1) != 0) overlap = true;
            inside.fetch_sub(1);
            // Two locks need two unlocks. After this first one the other thread must still be kept
            // out, which the second check tests.
            OpenGLES20Managed::UnlockAll();
            if (inside.fetch_add(1) != 0) overlap = true;  // still held once
            inside.fetch_sub(1);
            OpenGLES20Managed::UnlockAll();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    // Read after both joins, when no thread can change it any more.
    EXPECT_FALSE(overlap.load());
}

} // namespace
