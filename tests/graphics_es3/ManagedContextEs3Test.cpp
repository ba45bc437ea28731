// The managed context on a real GL ES 3 context (creation flags 1): the ES 3 targets,
// capabilities, pixel-storage names and framebuffer bindings that reach GL through the ES 2.0
// entry points, compared with GL's own answers; the ES 3.0 operations, which the plain context
// underneath never passes to GL, at the shadow and at the plain context's entry points; and the
// ES 3 branches of the context restore on a fresh ES 3 context.
#include "graphics/OpenGLES20Managed.h"

#include "graphics/GlObjects.h"
#include "graphics/State.h"
#include "runtime/ICoreAllocator.h"
#include "support/CountingGl.h"
#include "support/EglContext.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using Zazi::Graphics::OpenGLES20Managed;
using TestSupport::CountingGl;
using Zazi::Graphics::OGLES20::State;

namespace {

constexpr int kEs3 = 1;


void DrainGl() {
    while (::glGetError() != GL_NO_ERROR) {
    }
}

GLint GlInteger(GLenum pname) {
    GLint value = -1;
    ::glGetIntegerv(pname, &value);
    return value;
}

class ManagedEs3Test : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EglContext& context = TestSupport::EglContext::SharedEs3();
        ASSERT_TRUE(context.IsReady()) << context.GetFailure();
        ASSERT_GE(GlInteger(GL_MAJOR_VERSION), 3) << "not a GL ES 3 context";
        DrainGl();
        mCounting = TestSupport::MakeCountingGl(Zazi::Allocator::GetDefaultAllocator(), kEs3);
        ASSERT_NE(mCounting, nullptr);
        mGl = std::make_unique<OpenGLES20Managed>(Zazi::Allocator::GetDefaultAllocator(), kEs3, mCounting);
    }
    void TearDown() override {
        mGl.reset();
        // Leave GL as a fresh context would be for the next test.
        ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ::glUseProgram(0);
        for (GLenum target : {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_UNIFORM_BUFFER, GL_PIXEL_PACK_BUFFER,
                              GL_PIXEL_UNPACK_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                              GL_TRANSFORM_FEEDBACK_BUFFER})
            ::glBindBuffer(target, 0);
        ::glActiveTexture(GL_TEXTURE0);
        ::glBindTexture(GL_TEXTURE_2D, 0);
        ::glBindTexture(GL_TEXTURE_3D, 0);
        ::glDisable(GL_RASTERIZER_DISCARD);
        ::glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        ::glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        DrainGl();
    }

    GLuint GlName(GLuint buffer) { return mGl->GetState()->mBuffers.Find(buffer)->mGlName; }

    CountingGl* mCounting = nullptr;
    std::unique_ptr<OpenGLES20Managed> mGl;
};

TEST_F(ManagedEs3Test, ConstructionKeepsBothFramebufferBindingsAndLeavesGlWithoutError) {
    mGl.reset();
    GLuint fbo = 0;
    ::glGenFramebuffers(1, &fbo);
    ::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    mCounting = TestSupport::MakeCountingGl(Zazi::Allocator::GetDefaultAllocator(), kEs3);
    mGl = std::make_unique<OpenGLES20Managed>(Zazi::Allocator::GetDefaultAllocator(), kEs3, mCounting);
    // The ES 3 replay (two more capabilities, the derivative hint, ten more pixel-storage values,
    // six more buffer targets, draw and read framebuffers) is all valid GL.
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The texture table holds the four default textures of ES 3.
    EXPECT_EQ(mGl->GetState()->mTextures.mLive, 4);
    for (GLenum pname : {GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING}) {
        SCOPED_TRACE(pname);
        GLint answer = 0;
        mGl->glGetIntegerv(pname, &answer);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(static_cast<GLuint>(GlInteger(pname)), fbo);
    }
    GLuint textures[2] = {};
    mGl->glGenTextures(2, textures);
    EXPECT_EQ(textures[0], 4u);
    EXPECT_EQ(textures[1], 5u);
    mGl->glDeleteTextures(2, textures);
    mGl.reset();
    ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ::glDeleteFramebuffers(1, &fbo);
}

TEST_F(ManagedEs3Test, Es3CapabilitiesAndPixelStorageAreFilteredAndMatchGl) {
    mCounting->Reset();
    for (int i = 0; i < 2; ++i) {
        mGl->glEnable(GL_RASTERIZER_DISCARD);
        mGl->glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
        mGl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
        mGl->glPixelStorei(GL_PACK_SKIP_ROWS, 2);
        mGl->glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST);
    }
    // A negative value reaches GL (which refuses it) and is not kept.
    mGl->glPixelStorei(GL_UNPACK_ROW_LENGTH, -4);
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ((CountingGl::Counts{{"glEnable", 2}, {"glPixelStorei", 3}, {"glHint", 2}, {"glGetError", 1}}),
              mCounting->GetCounts());
    EXPECT_TRUE(::glIsEnabled(GL_RASTERIZER_DISCARD));
    EXPECT_TRUE(::glIsEnabled(GL_PRIMITIVE_RESTART_FIXED_INDEX));
    EXPECT_EQ(GlInteger(GL_UNPACK_ROW_LENGTH), 8);
    EXPECT_EQ(GlInteger(GL_PACK_SKIP_ROWS), 2);
    EXPECT_EQ(GlInteger(GL_FRAGMENT_SHADER_DERIVATIVE_HINT), GL_NICEST);
    mGl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
    EXPECT_EQ(mCounting->Count("glPixelStorei"), 3) << "the shadow kept 8";
    mGl->glDisable(GL_RASTERIZER_DISCARD);
    mGl->glDisable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    EXPECT_FALSE(::glIsEnabled(GL_RASTERIZER_DISCARD));
}

struct BufferTargetCase {
    GLenum mTarget;
    GLenum mBinding;
    int mSlot;        // the shadow's binding
    bool mFromShadow; // the binding query is answered from the shadow with the client name;
                      // the others go to GL, which answers its own name
};

TEST_F(ManagedEs3Test, Es3BufferTargetsAreShadowedAndAnsweredWithClientNames) {
    const BufferTargetCase cases[] = {
        {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING, State::kUniformBuffer, true},
        {GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING, State::kPixelPackBuffer, false},
        {GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING, State::kPixelUnpackBuffer, false},
        {GL_COPY_READ_BUFFER, GL_COPY_READ_BUFFER_BINDING, State::kCopyReadBuffer, false},
        {GL_COPY_WRITE_BUFFER, GL_COPY_WRITE_BUFFER_BINDING, State::kCopyWriteBuffer, false},
        {GL_TRANSFORM_FEEDBACK_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, State::kTransformFeedbackBuffer, true},
    };
    GLuint buffers[6] = {};
    mGl->glGenBuffers(6, buffers);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].mTarget);
        mCounting->Reset();
        mGl->glBindBuffer(cases[i].mTarget, buffers[i]);
        mGl->glBindBuffer(cases[i].mTarget, buffers[i]);
        EXPECT_EQ(mCounting->Count("glBindBuffer"), 1);
        EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint answer = 0;
        mGl->glGetIntegerv(cases[i].mBinding, &answer);
        EXPECT_EQ(static_cast<GLuint>(answer), cases[i].mFromShadow ? buffers[i] : GlName(buffers[i]));
        EXPECT_EQ(mCounting->Count("glGetIntegerv"), cases[i].mFromShadow ? 0 : 1);
        EXPECT_EQ(mGl->GetState()->mBufferBindings[cases[i].mSlot], buffers[i]);
        EXPECT_EQ(static_cast<GLuint>(GlInteger(cases[i].mBinding)), GlName(buffers[i]));
    }
    // Deleting the buffers clears every one of those bindings, in the shadow and in GL.
    mGl->glDeleteBuffers(6, buffers);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].mTarget);
        EXPECT_EQ(mGl->GetState()->mBufferBindings[cases[i].mSlot], 0u);
        EXPECT_EQ(GlInteger(cases[i].mBinding), 0);
    }
}

TEST_F(ManagedEs3Test, ThreeDimensionalAndArrayTextureBindingsPerUnit) {
    GLuint textures[2] = {};
    mGl->glGenTextures(2, textures);
    mGl->glActiveTexture(GL_TEXTURE5);
    mGl->glBindTexture(GL_TEXTURE_3D, textures[0]);
    mGl->glBindTexture(GL_TEXTURE_2D_ARRAY, textures[1]);
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto& units = mGl->GetState()->mUnits;
    EXPECT_EQ(units[5].mTexture3D, textures[0]);
    EXPECT_EQ(units[5].mTexture2DArray, textures[1]);
    // These two binding queries are GL's: they answer GL's names.
    const auto glName = [this](GLuint texture) { return mGl->GetState()->mTextures.Find(texture)->mGlName; };
    GLint answer = 0;
    mGl->glGetIntegerv(GL_TEXTURE_BINDING_3D, &answer);
    EXPECT_EQ(static_cast<GLuint>(answer), glName(textures[0]));
    mGl->glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &answer);
    EXPECT_EQ(static_cast<GLuint>(answer), glName(textures[1]));
    // The bound textures took their targets.
    EXPECT_EQ(mGl->GetState()->mTextures.Find(textures[0])->mTarget, static_cast<GLenum>(GL_TEXTURE_3D));
    EXPECT_EQ(mGl->GetState()->mTextures.Find(textures[1])->mTarget, static_cast<GLenum>(GL_TEXTURE_2D_ARRAY));

    // Deleting the 3D texture bound on unit 5 clears that binding, also seen from unit 0.
    mGl->glActiveTexture(GL_TEXTURE0);
    mGl->glDeleteTextures(1, &textures[0]);
    EXPECT_EQ(units[5].mTexture3D, 0u);
    EXPECT_EQ(units[5].mTexture2DArray, textures[1]);
    mGl->glActiveTexture(GL_TEXTURE5);
    EXPECT_EQ(GlInteger(GL_TEXTURE_BINDING_3D), 0);
    mGl->glDeleteTextures(1, &textures[1]);
    mGl->glActiveTexture(GL_TEXTURE0);
}

TEST_F(ManagedEs3Test, DrawAndReadFramebuffersAreBoundApart) {
    GLuint framebuffers[2] = {};
    mGl->glGenFramebuffers(2, framebuffers);
    mCounting->Reset();
    mGl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
    mGl->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    mGl->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    EXPECT_EQ(mCounting->Count("glBindFramebuffer"), 2);
    GLint draw = 0, read = 0;
    mGl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    mGl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    EXPECT_EQ(static_cast<GLuint>(draw), framebuffers[0]);
    EXPECT_EQ(static_cast<GLuint>(read), framebuffers[1]);
    EXPECT_NE(GlInteger(GL_DRAW_FRAMEBUFFER_BINDING), GlInteger(GL_READ_FRAMEBUFFER_BINDING));
    // GL_FRAMEBUFFER sets both; asked again it is dropped.
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    EXPECT_EQ(mCounting->Count("glBindFramebuffer"), 3);
    EXPECT_EQ(GlInteger(GL_DRAW_FRAMEBUFFER_BINDING), GlInteger(GL_READ_FRAMEBUFFER_BINDING));
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mGl->glDeleteFramebuffers(2, framebuffers);
}

TEST_F(ManagedEs3Test, ColourAttachmentsBeyondTheFirstAreRecorded) {
    GLuint textures[2] = {}, framebuffer = 0;
    mGl->glGenTextures(2, textures);
    for (GLuint texture : textures) {
        mGl->glBindTexture(GL_TEXTURE_2D, texture);
        mGl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    mGl->glGenFramebuffers(1, &framebuffer);
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    mGl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
    mGl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, textures[1], 0);
    EXPECT_EQ(mGl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // ES 2 knows one colour attachment; ES 3 asks GL how many there are.
    EXPECT_GE(GlInteger(GL_MAX_COLOR_ATTACHMENTS), 2);
    mCounting->Reset();
    GLint name = 0;
    mGl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(static_cast<GLuint>(name), textures[1]);
    EXPECT_EQ(mCounting->Count("glGetFramebufferAttachmentParameteriv"), 0) << "answered from the shadow";
    EXPECT_EQ(::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Deleting the second texture clears its attachment point.
    mGl->glDeleteTextures(1, &textures[1]);
    mGl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(name, 0);
    mGl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mGl->glDeleteFramebuffers(1, &framebuffer);
    mGl->glDeleteTextures(1, &textures[0]);
}

TEST_F(ManagedEs3Test, Es3OperationsKeepTheirObjectsInTheShadow) {
    // The plain context passes no ES 3.0 operation to GL; the managed context still lets each
    // through to it once and keeps its objects and bindings.
    mCounting->Reset();
    GLuint arrays[2] = {}, samplers[2] = {}, feedbacks[1] = {};
    mGl->glGenVertexArrays(2, arrays);
    mGl->glGenSamplers(2, samplers);
    mGl->glGenTransformFeedbacks(1, feedbacks);
    EXPECT_EQ(arrays[0], 1u);
    EXPECT_EQ(arrays[1], 2u);
    EXPECT_EQ(samplers[0], 1u);
    EXPECT_EQ(samplers[1], 2u);
    EXPECT_EQ(feedbacks[0], 1u);

    for (int i = 0; i < 2; ++i) {
        mGl->glBindVertexArray(arrays[1]);
        mGl->glBindSampler(2, samplers[1]);
        mGl->glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedbacks[0]);
    }
    EXPECT_EQ(mCounting->Count("glBindVertexArray"), 1);
    EXPECT_EQ(mCounting->Count("glBindSampler"), 1);
    EXPECT_EQ(mCounting->Count("glBindTransformFeedback"), 1);
    GLint answer = -1;
    mGl->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &answer);
    EXPECT_EQ(static_cast<GLuint>(answer), arrays[1]);
    EXPECT_EQ(mGl->GetState()->mCurrentTransformFeedback, feedbacks[0]);
    // The sampler went to unit 2; the query answers the active unit's (unit 0).
    mGl->glGetIntegerv(GL_SAMPLER_BINDING, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(mGl->GetState()->mUnits[2].mSampler, samplers[1]);

    // With a vertex array bound, the element-array binding is that vertex array's.
    GLuint buffer = 0;
    mGl->glGenBuffers(1, &buffer);
    mGl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    mGl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &answer);
    EXPECT_EQ(static_cast<GLuint>(answer), buffer);
    mGl->glBindVertexArray(0);
    mGl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &answer);
    EXPECT_EQ(answer, 0);
    mGl->glBindVertexArray(arrays[1]);
    mGl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &answer);
    EXPECT_EQ(static_cast<GLuint>(answer), buffer);

    // Sampler parameters are kept; indexed transform-feedback bindings go into the bound object.
    mGl->glSamplerParameteri(samplers[1], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    mGl->glSamplerParameterf(samplers[1], GL_TEXTURE_MAX_LOD, 4.0f);
    const auto* sampler = mGl->GetState()->mSamplers.Find(samplers[1]);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->mMinFilter, GL_NEAREST);
    EXPECT_EQ(sampler->mMaxLod, 4.0f);
    mGl->glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 1, buffer, 16, 64);
    const auto* feedback = mGl->GetState()->mTransformFeedbacks.Find(feedbacks[0]);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->mBindings[1].mBuffer, buffer);
    EXPECT_EQ(feedback->mBindings[1].mOffset, 16);
    EXPECT_EQ(feedback->mBindings[1].mSize, 64);

    // Deleting clears the bindings: the element-array binding of the vertex array, the sampler
    // of unit 2, the current vertex array and transform feedback.
    mGl->glDeleteBuffers(1, &buffer);
    mGl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &answer);
    EXPECT_EQ(answer, 0);
    mGl->glDeleteSamplers(2, samplers);
    EXPECT_EQ(mGl->GetState()->mUnits[2].mSampler, 0u);
    mGl->glDeleteVertexArrays(2, arrays);
    mGl->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &answer);
    EXPECT_EQ(answer, 0);
    mGl->glDeleteTransformFeedbacks(1, feedbacks);
    EXPECT_EQ(mGl->GetState()->mCurrentTransformFeedback, 0u);
    EXPECT_EQ(mGl->GetState()->mVertexArrays.mLive, 1) << "the default vertex array stays";
    EXPECT_EQ(mGl->GetState()->mSamplers.mLive, 0);
    EXPECT_EQ(mGl->GetState()->mTransformFeedbacks.mLive, 0);
}

TEST_F(ManagedEs3Test, ExtensionFaceWithoutExtensionsDoesNothing) {
    // An ES 3 plain context builds no extension table; the managed context's extension face
    // still answers and does nothing.
    EXPECT_EQ(mGl->GetExtensions(), nullptr);
    auto* ext = static_cast<Zazi::Graphics::IOpenGLES20Ext*>(mGl->QueryInterface("Zazi::Graphics::IOpenGLES20Ext"));
    ASSERT_NE(ext, nullptr);
    GLuint arrays[2] = {77, 77};
    ext->glGenVertexArraysOES(2, arrays);
    EXPECT_EQ(arrays[0], 77u);
    EXPECT_EQ(ext->glIsVertexArrayOES(1), GL_FALSE);
}

// ---- the texture data of a pixel-unpack buffer, and the restore on a fresh ES 3 context

const char* kVertex =
    "attribute vec2 a_pos;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = a_pos * 0.5 + 0.5; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
const char* kFragment =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D u_tex;\n"
    "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n";

struct Scene {
    GLuint texture = 0, target = 0, framebuffer = 0, quad = 0, unpack = 0, uniforms = 0, program = 0;
};

// A 2 x 2 texture whose texels come from a pixel-unpack buffer, drawn into a 16 x 16 target,
// with ES 3 state around it that the restore has to bring back.
Scene Build(OpenGLES20Managed& gl) {
    Scene scene;
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    gl.glGenBuffers(1, &scene.unpack);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, scene.unpack);
    // The texels lie 8 bytes into the buffer.
    unsigned char staged[24] = {};
    std::memcpy(staged + 8, texels, sizeof(texels));
    gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, sizeof(staged), staged, GL_STATIC_DRAW);
    gl.glGenTextures(1, &scene.texture);
    gl.glBindTexture(GL_TEXTURE_2D, scene.texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, reinterpret_cast<const void*>(8));
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

    gl.glGenTextures(1, &scene.target);
    gl.glBindTexture(GL_TEXTURE_2D, scene.target);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &scene.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.target, 0);

    const GLfloat quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gl.glGenBuffers(1, &scene.quad);
    gl.glBindBuffer(GL_ARRAY_BUFFER, scene.quad);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(0);

    const GLuint vs = gl.glCreateShader(GL_VERTEX_SHADER);
    const GLuint fs = gl.glCreateShader(GL_FRAGMENT_SHADER);
    gl.glShaderSource(vs, 1, &kVertex, nullptr);
    gl.glShaderSource(fs, 1, &kFragment, nullptr);
    gl.glCompileShader(vs);
    gl.glCompileShader(fs);
    scene.program = gl.glCreateProgram();
    gl.glAttachShader(scene.program, vs);
    gl.glAttachShader(scene.program, fs);
    gl.glBindAttribLocation(scene.program, 0, "a_pos");
    gl.glLinkProgram(scene.program);
    gl.glUseProgram(scene.program);
    gl.glUniform1i(gl.glGetUniformLocation(scene.program, "u_tex"), 0);
    gl.glBindTexture(GL_TEXTURE_2D, scene.texture);
    gl.glViewport(0, 0, 16, 16);
    gl.glClearColor(0.25f, 0.25f, 0.25f, 1.0f);

    // ES 3 state the drawing does not use.
    gl.glGenBuffers(1, &scene.uniforms);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, scene.uniforms);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 16);
    return scene;
}

std::vector<unsigned char> Draw(OpenGLES20Managed& gl) {
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<unsigned char> pixels(16 * 16 * 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 16);
    return pixels;
}

// A second GL ES 3 context on the shared pbuffer, sharing nothing with the first.
class FreshContext {
public:
    FreshContext() {
        TestSupport::EglContext& shared = TestSupport::EglContext::SharedEs3();
        mDisplay = shared.GetDisplay();
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        mContext = eglCreateContext(mDisplay, shared.GetConfig(), EGL_NO_CONTEXT, attributes);
        mReady = mContext != EGL_NO_CONTEXT &&
                 eglMakeCurrent(mDisplay, shared.GetSurface(), shared.GetSurface(), mContext);
    }
    ~FreshContext() {
        TestSupport::EglContext::SharedEs3();  // current again
        if (mContext != EGL_NO_CONTEXT) eglDestroyContext(mDisplay, mContext);
    }
    FreshContext(const FreshContext&) = delete;
    FreshContext& operator=(const FreshContext&) = delete;
    bool mReady = false;

private:
    EGLDisplay mDisplay;
    EGLContext mContext = EGL_NO_CONTEXT;
};

TEST_F(ManagedEs3Test, TexelsFromAPixelUnpackBufferAreKept) {
    const Scene scene = Build(*mGl);
    const std::vector<unsigned char> pixels = Draw(*mGl);
    // The four texels, one per quarter of the target: red, green (bottom row), blue, yellow.
    const auto at = [&pixels](int x, int y) {
        const unsigned char* p = &pixels[static_cast<size_t>((y * 16 + x) * 4)];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(2, 2), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(13, 2), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(at(2, 13), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(at(13, 13), (std::vector<int>{255, 255, 0, 255}));
    // The shadow took the texels from the buffer's copy, at the offset.
    const auto* texture = mGl->GetState()->mTextures.Find(scene.texture);
    ASSERT_NE(texture, nullptr);
    ASSERT_FALSE(texture->mLevels[0].empty());
    ASSERT_NE(texture->mLevels[0][0].mData, nullptr);
    EXPECT_EQ(std::memcmp(texture->mLevels[0][0].mData, "\xff\x00\x00\xff\x00\xff\x00\xff", 8), 0);
    EXPECT_EQ(texture->mLevels[0][0].mMark, 4);
}

TEST_F(ManagedEs3Test, RestoredEs3ContextDrawsTheSamePixelsAndKeepsEs3State) {
    const Scene scene = Build(*mGl);
    const std::vector<unsigned char> before = Draw(*mGl);
    {
        FreshContext fresh;
        ASSERT_TRUE(fresh.mReady);
        ASSERT_EQ(GlInteger(GL_UNIFORM_BUFFER_BINDING), 0);  // nothing carried over by GL itself
        mGl->OnContextRestored();
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The ES 3 bindings and storage values are GL's again, under the new GL names.
        EXPECT_EQ(static_cast<GLuint>(GlInteger(GL_UNIFORM_BUFFER_BINDING)), GlName(scene.uniforms));
        EXPECT_NE(GlName(scene.uniforms), 0u);
        EXPECT_EQ(GlInteger(GL_PACK_ROW_LENGTH), 16);
        EXPECT_EQ(GlInteger(GL_DRAW_FRAMEBUFFER_BINDING), GlInteger(GL_READ_FRAMEBUFFER_BINDING));
        EXPECT_EQ(Draw(*mGl), before);
        mGl.reset();  // its GL objects live on the fresh context
    }
}

} // namespace
