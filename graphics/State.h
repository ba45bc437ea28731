#pragma once
// The managed context's picture of everything it told GL: fixed-function state, texture
// units, bindings, current vertex attributes and the tables of object records. Tables are
// indexed by the application's names; an empty slot is null.
#include "graphics/GlTypes.h"

#include <cstdint>
#include <vector>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::Graphics::OGLES20 {

class Buffer;
class Framebuffer;
class Program;
class Renderbuffer;
class Sampler;
class ServerTextureUnit;
class Shader;
class Texture;
class TransformFeedback;
class VertexArray;
class VertexAttribArray;

template <typename T>
struct ObjectTable {
    std::vector<T*> mSlots;
    int mLive = 0;

    bool IsLive(GLuint name) const { return name < mSlots.size() && mSlots[name] != nullptr; }
    T* Find(GLuint name) const { return IsLive(name) ? mSlots[name] : nullptr; }
};

enum ManageFlag : uint16_t {
    kManageTextures = 0x1,
    kManageBuffers = 0x2,
    kManagePrograms = 0x4,
    kManageShaders = 0x8,
    kManageUniforms = 0x10,
    kManageFramebuffers = 0x20,
    kManageRenderbuffers = 0x40,
    kManageVertexArrays = 0x80,
    kManageSamplers = 0x100,
    kManageTransformFeedbacks = 0x200,
};

// A name GL never issues: what unknown client names become, so GL reports its own error.
constexpr GLuint kUnknownGlName = 0xFFFFFFFFu;

class State {
public:
    using LineSink = void (*)(const char* line, void* userData);

    enum Capability {
        kBlend, kCullFace, kDepthTest, kDither, kPolygonOffsetFill, kSampleAlphaToCoverage,
        kSampleCoverage, kScissorTest, kStencilTest, kPrimitiveRestartFixedIndex,
        kRasterizerDiscard, kCapabilityCount
    };
    static const GLenum kCapabilityEnums[kCapabilityCount];
    enum BufferTarget {
        kArrayBuffer, kElementArrayBuffer, kTransformFeedbackBuffer, kUniformBuffer,
        kPixelPackBuffer, kPixelUnpackBuffer, kCopyReadBuffer, kCopyWriteBuffer, kBufferTargetCount
    };
    static const GLenum kBufferTargetEnums[kBufferTargetCount];

    State(Allocator::ICoreAllocator* allocator, int versionLevel, uint16_t manageFlags);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void Reset();

    bool IsEs3() const { return mVersionLevel > 0; }
    bool Manages(uint16_t flag) const { return (mManageFlags & flag) != 0; }

    bool IsBuffer(GLuint name) const { return mBuffers.IsLive(name); }
    bool IsTexture(GLuint name) const { return mTextures.IsLive(name); }
    bool IsProgram(GLuint name) const { return mPrograms.IsLive(name); }
    bool IsShader(GLuint name) const { return mShaders.IsLive(name); }
    bool IsFramebuffer(GLuint name) const { return mFramebuffers.IsLive(name); }
    bool IsRenderbuffer(GLuint name) const { return mRenderbuffers.IsLive(name); }
    bool IsVertexArray(GLuint name) const { return mVertexArrays.IsLive(name); }
    bool IsSampler(GLuint name) const { return mSamplers.IsLive(name); }
    bool IsTransformFeedback(GLuint name) const { return mTransformFeedbacks.IsLive(name); }
    static bool IsUniform(const Program& program, GLint location);

    // Client name to GL name, for restores: unmanaged kinds pass names unchanged, 0 stays 0,
    // names without a record become kUnknownGlName.
    GLuint GlTexture(GLuint name) const;
    GLuint GlBuffer(GLuint name) const;
    GLuint GlProgram(GLuint name) const;
    GLuint GlShader(GLuint name) const;
    GLuint GlFramebuffer(GLuint name) const;
    GLuint GlRenderbuffer(GLuint name) const;
    GLuint GlVertexArray(GLuint name) const;
    GLuint GlSampler(GLuint name) const;
    GLuint GlTransformFeedback(GLuint name) const;

    ServerTextureUnit& ActiveUnit();
    // The name bound on the active unit for a target (cube faces give the cube binding), or
    // -1 for targets that have no binding.
    int64_t BoundTexture(GLenum target) const;
    Texture* DefaultTexture(GLenum target) const;
    VertexArray* CurrentVertexArray() const;
    VertexAttribArray* Attrib(GLuint index) const;
    static VertexAttribArray* Attrib(VertexArray& array, GLuint index);

    // Limits read from GL on first need and clamped; an answer of 0 is read again next time.
    int CombinedTextureUnits(IOpenGLES20& gl);
    int VertexAttribs(IOpenGLES20& gl);
    int SeparateFeedbackAttribs(IOpenGLES20& gl);
    int UniformBufferBindings(IOpenGLES20& gl);
    int ColorAttachments(IOpenGLES20& gl);
    int DrawBuffers(IOpenGLES20& gl);

    void RegenerateNames(IOpenGLES20& gl);
    void ApplyRenderState(IOpenGLES20& gl);
    void RestoreAll(IOpenGLES20& gl);
    void Dump(LineSink sink, void* userData) const;

    Allocator::ICoreAllocator* mAllocator;
    bool mCapabilities[kCapabilityCount];
    GLfloat mBlendColor[4];
    GLenum mBlendEquationRgb, mBlendEquationAlpha;
    GLenum mBlendSrcRgb, mBlendDstRgb, mBlendSrcAlpha, mBlendDstAlpha;
    GLfloat mClearColor[4];
    GLfloat mClearDepth;
    GLint mClearStencil;
    GLboolean mColorMask[4];
    GLenum mCullFaceMode, mFrontFace, mDepthFunc;
    GLboolean mDepthMask;
    GLfloat mDepthNear, mDepthFar;
    GLenum mGenerateMipmapHint, mDerivativeHint;
    GLfloat mLineWidth;
    GLint mPack[6];    // row length, image height, skip pixels, skip rows, skip images, alignment
    GLint mUnpack[6];
    GLfloat mPolygonOffsetFactor, mPolygonOffsetUnits;
    GLfloat mSampleCoverageValue;
    GLboolean mSampleCoverageInvert;
    GLint mScissor[4];
    bool mScissorSet;
    // Index 0 front, 1 back.
    GLenum mStencilFunc[2];
    GLint mStencilRef[2];
    GLuint mStencilValueMask[2], mStencilWriteMask[2];
    GLenum mStencilFail[2], mStencilDepthFail[2], mStencilPass[2];
    GLint mViewport[4];
    bool mViewportSet;

    ObjectTable<Texture> mTextures;
    ServerTextureUnit* mUnits;  // 32
    GLenum mActiveTexture;
    ObjectTable<Buffer> mBuffers;
    GLuint mBufferBindings[kBufferTargetCount];
    ObjectTable<Renderbuffer> mRenderbuffers;
    GLuint mRenderbufferBinding;
    ObjectTable<Framebuffer> mFramebuffers;
    GLuint mDrawFramebuffer, mReadFramebuffer;
    ObjectTable<Shader> mShaders;
    ObjectTable<Program> mPrograms;
    GLuint mCurrentProgram;
    uint32_t mCurrentAttrib[16][4];
    uint8_t mCurrentAttribType[16];  // 0 float, 1 signed, 2 unsigned integer
    ObjectTable<VertexArray> mVertexArrays;
    GLuint mCurrentVertexArray;
    ObjectTable<Sampler> mSamplers;
    ObjectTable<TransformFeedback> mTransformFeedbacks;
    GLuint mCurrentTransformFeedback;

    int mMaxCombinedTextureUnits = 0, mMaxVertexAttribs = 0, mMaxSeparateFeedbackAttribs = 0;
    int mMaxUniformBufferBindings = 0, mMaxColorAttachments = 0, mMaxDrawBuffers = 0;
    int mVersionLevel;
    uint16_t mManageFlags;

private:
    void DeleteAll();
};

} // namespace Zazi::Graphics::OGLES20
