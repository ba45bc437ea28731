/*
 * Setters such as Buffer::SetData, Texture::Image2D or Shader::SetSource take nearly the same
 * arguments as the GL calls they mirror and turn them into fields and copied blocks. The Restore
 * methods then send that state to an IOpenGLES20, in most cases under a name the caller passes in.
 * Records point at one another by GLuint name rather than by pointer, so they do not own what they
 * refer to, and State accompanies most restores. Buffer, Renderbuffer and Sampler only hold state
 * and have no Restore of their own. Objects that others refer to, such as textures attached to a
 * framebuffer, have to exist in the new context first.
 */
#pragma once
// Shadow records of GL objects: what the managed context told GL about each object, kept so
// that the object can be rebuilt on a fresh GL context. Records copy client data into blocks
// of their allocator; the block's first word holds the copy's length.
#include "graphics/GlTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::Graphics::OGLES20 {

class State;

// A copy of size bytes in a new block of the allocator (uninitialised when data is null);
// null when size is below 1 or the allocation failed.
void* CopyBlock(Allocator::ICoreAllocator* allocator, const void* data, int32_t size);
// Copies go back through here and not straight to the allocator: the length stands in front of the
// bytes, so the pointer a record holds is not the start of the allocation.
void FreeBlock(Allocator::ICoreAllocator* allocator, void* bytes);
// The length kept in front of a copy; 0 for none.
int32_t BlockSize(const void* bytes);

// Bytes per pixel of an uncompressed format/type pair; 0 for pairs that are not images.
int32_t PixelSize(GLenum format, GLenum type);
// Face 0-5 of an image target, or -1 for targets that are not recorded.
int FaceOfTarget(GLenum target);
// Mip levels of a full chain: halvings until every side is 1, counting the first.
int LevelCount(int32_t width, int32_t height, int32_t depth = 1);

class Buffer {
public:
    explicit Buffer(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
    virtual ~Buffer();

    void SetData(int32_t size, const void* data, GLenum usage);
    // GL accepts only a range inside the storage given by the last SetData: with mSize 64, offset
    // 48 and size 16 just fits.
    void SetSubData(int32_t offset, int32_t size, const void* data);

    Allocator::ICoreAllocator* mAllocator;
    GLuint mGlName = 0;
    void* mData = nullptr;
    // -1 means no storage was ever given. GL allows a store of 0 bytes, and CopyBlock returns null
    // for that too, so mData alone cannot tell the two apart.
    int32_t mSize = -1;
    GLenum mUsage = 0;
    // GL can write to a buffer itself, for example through transform feedback, and mData does not
    // receive those bytes.
    bool mWrittenByGl = false;
};

// One recorded upload of compressed data. PixelSize covers only uncompressed pairs, so such data
// cannot be merged row by row and is kept as whole calls instead.
class CompressedTextureCommand {
public:
    explicit CompressedTextureCommand(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
    virtual ~CompressedTextureCommand();
    CompressedTextureCommand(const CompressedTextureCommand&) = delete;
    CompressedTextureCommand& operator=(const CompressedTextureCommand&) = delete;

    // The target is passed in because the command does not store it; the list a command sits in
    // tells its face.
    void Replay(IOpenGLES20& gl, GLenum target) const;

    Allocator::ICoreAllocator* mAllocator;
    int mKind = 0;
    GLint mLevel = 0;
    GLenum mFormat = 0;
    GLint mX = 0, mY = 0, mZ = 0;
    GLsizei mWidth = 0, mHeight = 0, mDepth = 0;
    GLsizei mImageSize = 0;
    void* mData = nullptr;
};

class Texture {
public:
    struct Level {
        void* mData = nullptr;
        int32_t mSize = 0;
        int mMark = 0;
    };

    explicit Texture(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // unpackAlignment decides where each source row starts: an RGB byte image 3 pixels wide has
    // 9-byte rows, which begin 12 bytes apart at alignment 4 and 9 apart at alignment 1.
    void Image2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                 GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
    void SubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
    void Image3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                 GLsizei depth, GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
    void SubImage3D(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                    GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                    GLint unpackAlignment);
    // is3D is needed besides depth, because a 3D or array image may have depth 1 and must still go
    // through the 3D call.
    void CompressedImage(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                         GLsizei height, GLsizei depth, bool is3D, GLsizei imageSize, const void* data);
    void CompressedSubImage(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                            GLsizei height, GLsizei depth, bool is3D, GLenum format,
                            GLsizei imageSize, const void* data);
    void Storage(GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth);
    void GenerateMipmap();
    void MarkLevel(GLenum faceTarget, GLint level, int value);

    // The method is const, so mGlName does not follow glName by itself.
    void Restore(IOpenGLES20& gl, GLuint glName, const State& state) const;

    Allocator::ICoreAllocator* mAllocator;
    GLuint mGlName = 0;
    GLenum mTarget = 0;
    int mContent = 0;
    // These and the parameters below start at GL's own defaults for a new texture. The default
    // minifying filter uses mipmaps, so a texture with only level 0 is incomplete until the filter
    // or the level range changes.
    GLint mMagFilter = GL_LINEAR, mMinFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint mWrapS = GL_REPEAT, mWrapT = GL_REPEAT, mWrapR = GL_REPEAT;
    GLint mCompareMode = 0, mCompareFunc = GL_LEQUAL;
    GLfloat mMinLod = -1000.0f, mMaxLod = 1000.0f;
    GLint mBaseLevel = 0, mMaxLevel = 1000;
    GLint mSwizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    GLenum mInternalFormat = 0;
    GLsizei mWidth = 0, mHeight = 0, mDepth = 0;
    // Once storage is immutable, GL rejects further glTexImage calls on the texture and takes only
    // sub-image uploads.
    bool mImmutable = false;
    // The per-face arrays are indexed 0-5 by FaceOfTarget, so its -1 must be caught before it is
    // used as an index.
    void* mBaseImages[6] = {};
    std::vector<Level> mLevels[6];
    // Order matters: a sub-image needs its level defined first, and a later upload overwrites an
    // earlier one where they overlap.
    std::vector<CompressedTextureCommand*> mCompressed[6];
    GLenum mFormat = 0, mType = 0;
    // GL accepts only 1, 2, 4 or 8, so the initial 0 cannot be mistaken for a recorded alignment.
    GLint mUnpackAlignment = 0;

private:
    void ClearFace(int face);
    // Only the level and alignment are passed, so the base size and pixel format must already be
    // in the record. Each level halves the sides down to 1: a 64x16 base gives 16x4 at level 2.
    int32_t LevelBytes(GLint level, GLint alignment) const;
    void WriteRows(int face, GLint level, GLint x, GLint y, GLint z, GLsizei width, GLsizei height,
                   GLsizei depth, const void* pixels, GLint alignment);
    void SubImage(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width,
                  GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                  GLint unpackAlignment);
    void Image(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
               GLsizei depth, GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
};

class Framebuffer {
public:
    // mKind decides which fields count: a texture image needs mTextureTarget and mLevel, a texture
    // layer needs mLevel and mLayer, and a renderbuffer needs just its name. Renderbuffers and
    // textures have separate name spaces in GL, so mName means nothing without mKind.
    struct AttachmentPoint {
        int mKind = 0;  // 0 nothing, 1 renderbuffer, 2 texture image, 3 texture layer
        GLuint mName = 0;
        GLenum mTextureTarget = 0;
        GLint mLevel = 0;
        GLint mLayer = 0;

        void Restore(IOpenGLES20& gl, GLenum attachment, const State& state) const;
    };

    virtual ~Framebuffer() = default;
    void Restore(IOpenGLES20& gl, GLuint glName, State& state) const;

    GLuint mGlName = 0;
    // Depth is therefore index 8 and stencil index 9.
    AttachmentPoint mPoints[10];  // colour 0-7, depth, stencil
    // For a framebuffer object GL ES accepts in slot i only GL_COLOR_ATTACHMENT0 + i or GL_NONE,
    // so entries cannot be reordered or packed.
    GLenum mDrawBuffers[8] = {GL_COLOR_ATTACHMENT0,     GL_COLOR_ATTACHMENT0 + 1,
                              GL_COLOR_ATTACHMENT0 + 2, GL_COLOR_ATTACHMENT0 + 3,
                              GL_COLOR_ATTACHMENT0 + 4, GL_COLOR_ATTACHMENT0 + 5,
                              GL_COLOR_ATTACHMENT0 + 6, GL_COLOR_ATTACHMENT0 + 7};
    GLenum mReadBuffer = GL_COLOR_ATTACHMENT0;
};

class Renderbuffer {
public:
    virtual ~Renderbuffer() = default;
    void SetStorage(GLenum internalFormat, GLsizei width, GLsizei height);
    void SetStorageMultisample(GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height);

    GLuint mGlName = 0;
    GLenum mInternalFormat = GL_RGBA4;
    GLsizei mWidth = 0, mHeight = 0, mSamples = 0;
};

// Holds the filtering, wrapping, comparison and LOD parameters with the same defaults as Texture.
// Swizzle and the base and maximum level are missing because in GL they belong to the texture
// alone.
class Sampler {
public:
    virtual ~Sampler() = default;
    GLuint mGlName = 0;
    GLint mMagFilter = GL_LINEAR, mMinFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint mWrapS = GL_REPEAT, mWrapT = GL_REPEAT, mWrapR = GL_REPEAT;
    GLint mCompareMode = 0, mCompareFunc = GL_LEQUAL;
    GLfloat mMinLod = -1000.0f, mMaxLod = 1000.0f;
};

class ServerTextureUnit {
public:
    virtual ~ServerTextureUnit() = default;
    void Restore(IOpenGLES20& gl, GLenum unit, const State& state) const;

    // GL keeps a separate binding for each target on one unit, so several of these can be nonzero
    // at once.
    GLuint mTexture2D = 0, mTextureCube = 0, mTexture3D = 0, mTexture2DArray = 0;
    // A nonzero sampler overrides the bound textures' own filter and wrap settings; 0 leaves those
    // in force.
    GLuint mSampler = 0;
};

class Shader {
public:
    Shader(Allocator::ICoreAllocator* allocator, GLenum type) : mAllocator(allocator), mType(type) {}
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // In GL a null lengths array or a negative entry means null-terminated: with lengths {5, -1}
    // the first string is 5 characters and the second runs to its terminator.
    void SetSource(GLsizei count, const GLchar* const* strings, const GLint* lengths);
    void SetBinary(GLenum format, const void* data, GLsizei length);
    void Restore(IOpenGLES20& gl, GLuint glName) const;

    Allocator::ICoreAllocator* mAllocator;
    GLuint mGlName = 0;
    GLsizei mSourceCount = 0;
    // Two levels of blocks: the strings have to be freed before the array that points to them.
    char** mSources = nullptr;   // block of mSourceCount copies (each null-terminated)
    GLint* mLengths = nullptr;   // as passed, or null
    GLenum mBinaryFormat = 0;
    void* mBinary = nullptr;
    GLsizei mBinaryLength = 0;
    GLenum mType;
    // GL keeps a deleted shader alive while it is attached to a program, so deletion may have to
    // wait for the last detach.
    bool mDeletePending = false;
    bool mCompiled = false;
    int mAttachCount = 0;

private:
    void FreeAll();
};

class Uniform {
public:
    Uniform(Allocator::ICoreAllocator* allocator, const char* name);
    virtual ~Uniform();
    Uniform(const Uniform&) = delete;
    Uniform& operator=(const Uniform&) = delete;

    void SetValue(GLenum type, GLsizei count, GLboolean transpose, const void* data);
    static int32_t ElementSize(GLenum type);

    Allocator::ICoreAllocator* mAllocator;
    // -1 is GL's value for no location, and glUniform calls silently ignore it.
    GLint mLocation = -1;
    GLenum mType = 0;
    void* mValue = nullptr;
    GLsizei mCount = 0;
    GLboolean mTranspose = 0;
    // Locations are assigned at link time and may differ after a new link, so the name is what
    // identifies the uniform across contexts.
    char* mName = nullptr;
};

class Program {
public:
    struct UniformBufferBinding {
        GLuint mBuffer = 0;
        GLintptr mOffset = 0;
        GLsizeiptr mSize = 0;
    };

    explicit Program(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
    virtual ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // A successful link: the pending bindings take effect.
    void OnLinked();
    void SetVaryings(GLsizei count, const GLchar* const* varyings, GLenum bufferMode);
    void SetBinary(GLenum format, const void* data, GLsizei length);
    // The one Restore that is not const, so the record itself may change, and State is writable
    // too.
    void Restore(IOpenGLES20& gl, GLuint glName, State& state);

    Allocator::ICoreAllocator* mAllocator;
    GLuint mGlName = 0;
    std::vector<GLuint> mAttachedShaders;
    std::vector<Uniform*> mUniforms;
    std::unordered_map<std::string, GLint> mBoundAttributes;
    // Binding an attribute location affects only the next link. If "pos" is linked at 0 and then
    // bound to 3, the program keeps using 0 until it is linked again, so both maps are needed.
    std::unordered_map<std::string, GLint> mPendingAttributes;
    std::vector<std::string> mVaryings;
    GLenum mVaryingBufferMode = 0;
    bool mDeletePending = false, mLinked = false, mValidated = false;
    UniformBufferBinding mUniformBuffers[84];
    GLenum mBinaryFormat = 0;
    void* mBinary = nullptr;
    GLsizei mBinaryLength = 0;
};

class VertexAttribArray {
public:
    virtual ~VertexAttribArray() = default;
    bool mEnabled = false;
    GLint mSize = 4;
    GLenum mType = GL_FLOAT;
    GLboolean mNormalized = 0;
    GLsizei mStride = 0;
    // With a nonzero mBuffer this is a byte offset into that buffer; with 0 it is a client
    // address. Only the pointer is kept, with no copy of the data.
    const void* mPointer = nullptr;
    GLuint mBuffer = 0;
    bool mInteger = false;
    // 0 advances per vertex, n advances once every n instances: with 2, instances 0 and 1 read the
    // same element.
    GLuint mDivisor = 0;
};

class VertexArray {
public:
    virtual ~VertexArray() = default;
    void Restore(IOpenGLES20& gl, GLuint glName, State& state) const;

    GLuint mGlName = 0;
    VertexAttribArray mAttribs[16];
    // The element buffer binding is part of a vertex array's state in GL, while the
    // GL_ARRAY_BUFFER binding is not; that is why each attribute carries its own mBuffer.
    GLuint mElementArrayBuffer = 0;
};

class TransformFeedback {
public:
    struct Binding {
        GLuint mBuffer = 0;
        GLintptr mOffset = 0;
        GLsizeiptr mSize = 0;
    };
    virtual ~TransformFeedback() = default;
    // Takes no new name, unlike the Restore of VertexArray or Framebuffer.
    void Restore(IOpenGLES20& gl, State& state) const;

    GLuint mGlName = 0;
    Binding mBindings[4];
};

} // namespace Zazi::Graphics::OGLES20
