#include "graphics/DriverOGLES20.h"

#include "graphics/IOpenGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

// Compressed formats of other vendors' extensions; the platform header may lack their names.
#ifndef GL_ATC_RGB_AMD
#define GL_ATC_RGB_AMD 0x8C92
#endif
#ifndef GL_ATC_RGBA_EXPLICIT_ALPHA_AMD
#define GL_ATC_RGBA_EXPLICIT_ALPHA_AMD 0x8C93
#endif
#ifndef GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD
#define GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD 0x87EE
#endif

namespace Zazi::GraphicsDriver {

namespace {

constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_ALPHA,
                                    GL_ZERO,
                                    GL_ZERO,
                                    GL_SRC_ALPHA_SATURATE};
constexpr GLenum kVertexTypes[] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_FLOAT};
constexpr GLenum kFilters[] = {GL_NEAREST,
                               GL_LINEAR,
                               GL_NEAREST_MIPMAP_NEAREST,
                               GL_LINEAR_MIPMAP_NEAREST,
                               GL_NEAREST_MIPMAP_LINEAR,
                               GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum kWraps[] = {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_REPEAT};

struct UploadFormat {
    GLenum mInternal; // also the pixel format of uncompressed uploads
    GLenum mType;     // 0 for compressed formats
};

// Format indices 1, 2, 3 and those above 19 name no pixel type GL accepts for their format;
// they upload bytes.
constexpr UploadFormat kFormats[] = {
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0},
    {GL_ATC_RGB_AMD, 0},
    {GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, 0},
    {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0},
};
constexpr UploadFormat kOtherFormat = {GL_RGBA, GL_UNSIGNED_BYTE};

template <typename T, size_t N>
T Pick(const T (&table)[N], int index, T fallback) {
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : fallback;
}

template <typename T, size_t N>
int32_t IndexOf(const T (&table)[N], GLint value) {
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<GLint>(table[i]) == value) return static_cast<int32_t>(i);
    }
    return 0;
}

GLenum CompareFunc(int index) { return index >= 0 && index <= 7 ? GL_NEVER + index : GL_LESS; }

int32_t CompareIndex(GLint func) {
    const GLint index = func - GL_NEVER;
    return index >= 0 && index <= 7 ? index : 1;
}

const UploadFormat& FormatOf(int index) {
    return index >= 0 && static_cast<size_t>(index) < std::size(kFormats) ? kFormats[index] : kOtherFormat;
}

bool IsCompressed(int index) { return index >= 9 && index <= 19; }

GLsizei Blocks(int size) { return (size + 3) / 4; }

GLsizei CompressedImageSize(int format, int w, int h) {
    switch (format) {
    case 9:
    case 11: return (std::max(w, 8) * std::max(h, 8) * 4 + 7) / 8;
    case 10:
    case 12: return (std::max(w, 16) * std::max(h, 8) * 2 + 7) / 8;
    case 13:
    case 14:
    case 17: return Blocks(w) * Blocks(h) * 8;
    default: return Blocks(w) * Blocks(h) * 16; // DXT3, DXT5 and the two ATC RGBA formats
    }
}

uint64_t Bit(int index) { return uint64_t{1} << index; }

// Groups of indices that GL sets in one call, in the order they are handled.
constexpr uint64_t kGroups[] = {
    uint64_t{1} << 0,
    uint64_t{1} << 1,
    uint64_t{1} << 2,
    (uint64_t{1} << 3) | (uint64_t{1} << 4),
    uint64_t{1} << 5,
    (uint64_t{1} << 6) | (uint64_t{1} << 7) | (uint64_t{1} << 8),
    (uint64_t{1} << 9) | (uint64_t{1} << 10) | (uint64_t{1} << 11),
    uint64_t{1} << 12,
    uint64_t{1} << 13,
    (uint64_t{1} << 14) | (uint64_t{1} << 15),
    uint64_t{1} << 16,
    uint64_t{1} << 17,
};

// The shader texts. The vertex shader is one line whose statements are parted by tab pairs.
const char kVertexShader[] =
    "\t\tattribute vec2 inVertexPosition;\t\tattribute vec4 inVertexColor;\t\tattribute vec2 inTexCoord0;"
    "\t\tuniform mediump mat4 uMvpMatrix;\t\tvarying mediump vec2 varTexCoord0;\t\tvarying lowp vec4 varColor;"
    "\t\tvoid main(void)\t\t{\t\tgl_Position = uMvpMatrix*vec4(inVertexPosition, 0.0, 1.0);"
    "\t\tvarTexCoord0 = inTexCoord0;\t\tvarColor = inVertexColor; \t\t}";

const char* const kFragmentShaders[DriverOGLES20::kProgramCount] = {
    "varying lowp vec4 varColor;                                         \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = varColor;                                        \n"
    "}                                                                   \n",

    "uniform lowp vec4 constantColor;                                    \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = constantColor;                                   \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = texture2D(texture0, varTexCoord0);               \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "varying lowp vec4 varColor;                                         \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = varColor*texture2D(texture0, varTexCoord0);      \n"
    "}                                                                   \n",

    "uniform sampler2D texture0;                                         \n"
    "varying mediump vec2 varTexCoord0;                                  \n"
    "uniform lowp vec4 constantColor;                                    \n"
    "void main()                                                         \n"
    "{                                                                   \n"
    "    gl_FragColor = constantColor*texture2D(texture0, varTexCoord0); \n"
    "}                                                                   \n",
};

GLuint CompileShader(Graphics::IOpenGLES20* gl, GLuint shader, const char* text) {
    gl->glShaderSource(shader, 1, &text, nullptr);
    gl->glCompileShader(shader);
    // Failures are not reported; the driver goes on with what GL gave.
    GLint status = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return shader;
}

} // namespace

DriverOGLES20::DriverOGLES20(Graphics::IOpenGLES20* gl) : mGl(gl) {
    const GLuint vertex = CompileShader(mGl, mGl->glCreateShader(GL_VERTEX_SHADER), kVertexShader);
    GLuint fragments[kProgramCount];
    for (int i = 0; i < kProgramCount; ++i) {
        fragments[i] = CompileShader(mGl, mGl->glCreateShader(GL_FRAGMENT_SHADER), kFragmentShaders[i]);
    }
    for (int i = 0; i < kProgramCount; ++i) {
        Program& program = mPrograms[i];
        program.mName = mGl->glCreateProgram();
        mGl->glAttachShader(program.mName, vertex);
        mGl->glAttachShader(program.mName, fragments[i]);
        mGl->glBindAttribLocation(program.mName, kArrayPosition, "inVertexPosition");
        mGl->glBindAttribLocation(program.mName, kArrayColor, "inVertexColor");
        mGl->glBindAttribLocation(program.mName, kArrayTexCoord, "inTexCoord0");
        mGl->glLinkProgram(program.mName);
        GLint status = 0;
        mGl->glGetProgramiv(program.mName, GL_LINK_STATUS, &status);
        mGl->glValidateProgram(program.mName);
        mGl->glGetProgramiv(program.mName, GL_VALIDATE_STATUS, &status);
        mGl->glUseProgram(program.mName);
        program.mMvpMatrix = mGl->glGetUniformLocation(program.mName, "uMvpMatrix");
        program.mTexture0 = mGl->glGetUniformLocation(program.mName, "texture0");
        program.mConstantColor = mGl->glGetUniformLocation(program.mName, "constantColor");
    }
    mGl->glDeleteShader(vertex);
    for (GLuint fragment : fragments) mGl->glDeleteShader(fragment);
}

DriverOGLES20::~DriverOGLES20() {
    mGl->glUseProgram(0);
    for (const Program& program : mPrograms) mGl->glDeleteProgram(program.mName);
}

uint32_t DriverOGLES20::GetProgram(int index) const {
    return index >= 0 && index < kProgramCount ? mPrograms[index].mName : 0;
}

void DriverOGLES20::SetClearColor(float r, float g, float b, float a) { mGl->glClearColor(r, g, b, a); }

void DriverOGLES20::ClearDepth() { mGl->glClearDepthf(1.0f); }

void DriverOGLES20::Clear(unsigned buffers) {
    GLbitfield bits = 0;
    if (buffers & kClearColor) bits |= GL_COLOR_BUFFER_BIT;
    if (buffers & kClearDepth) bits |= GL_DEPTH_BUFFER_BIT;
    if (buffers & kClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
    mGl->glClear(bits);
}

// The model-view and projection matrices are fixed-function state; the programs take the whole
// transform as a uniform, so a batch has nothing to set up or tear down.
void DriverOGLES20::BeginDraw() {}
void DriverOGLES20::EndDraw() {}

void DriverOGLES20::SaveProgram() { mGl->glGetIntegerv(GL_CURRENT_PROGRAM, &mSavedProgram); }

void DriverOGLES20::RestoreProgram() { mGl->glUseProgram(static_cast<GLuint>(mSavedProgram)); }

uint32_t DriverOGLES20::CreateTexture(int format, int width, int height, const void* pixels) {
    GLuint name = 0;
    mGl->glGenTextures(1, &name);
    mGl->glActiveTexture(GL_TEXTURE0);
    mGl->glBindTexture(GL_TEXTURE_2D, name);
    const UploadFormat& upload = FormatOf(format);
    if (IsCompressed(format)) {
        mGl->glCompressedTexImage2D(GL_TEXTURE_2D, 0, upload.mInternal, width, height, 0,
                                    CompressedImageSize(format, width, height), pixels);
    } else {
        mGl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.mInternal), width, height, 0, upload.mInternal,
                          upload.mType, pixels);
    }
    return name;
}

void DriverOGLES20::UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height,
                                  const void* pixels) {
    mGl->glActiveTexture(GL_TEXTURE0);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    const UploadFormat& upload = FormatOf(format);
    if (IsCompressed(format)) {
        mGl->glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, upload.mInternal,
                                       CompressedImageSize(format, width, height), pixels);
    } else {
        mGl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, upload.mInternal, upload.mType, pixels);
    }
}

void DriverOGLES20::SetTextureParameter(uint32_t texture, int parameter, int value) {
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    switch (parameter) {
    case 0: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Pick(kFilters, value, GLenum{GL_LINEAR})); break;
    case 1: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Pick(kFilters, value, GLenum{GL_LINEAR})); break;
    case 2: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Pick(kWraps, value, GLenum{GL_CLAMP_TO_EDGE})); break;
    case 3: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Pick(kWraps, value, GLenum{GL_CLAMP_TO_EDGE})); break;
    default: break;
    }
}

void DriverOGLES20::DeleteTexture(uint32_t texture) {
    const GLuint name = texture;
    mGl->glDeleteTextures(1, &name);
}

const DriverOGLES20::Program& DriverOGLES20::PickProgram() const {
    const bool colors = mArrays[kArrayColor].mEnabled != 0;
    if (!mArrays[kArrayTexCoord].mEnabled) {
        return mPrograms[colors ? kProgramVertexColor : kProgramConstantColor];
    }
    if (colors) return mPrograms[kProgramTextureVertexColor];
    return mPrograms[mConstantColor == 0xFFFFFFFFu ? kProgramTexture : kProgramTextureConstantColor];
}

void DriverOGLES20::PrepareDraw() {
    ApplyRenderState(mPendingMask, mPendingValues);
    const Program& program = PickProgram();
    mGl->glUseProgram(program.mName);
    for (int i = 0; i < kVertexArrayCount; ++i) {
        const VertexArray& array = mArrays[i];
        if (array.mEnabled) {
            mGl->glEnableVertexAttribArray(i);
            mGl->glVertexAttribPointer(i, array.mSize, Pick(kVertexTypes, array.mType, GLenum{GL_FLOAT}),
                                       i == kArrayColor ? GL_TRUE : GL_FALSE, array.mStride, array.mPointer);
        } else {
            mGl->glDisableVertexAttribArray(i);
        }
    }
    if (program.mMvpMatrix != -1) mGl->glUniformMatrix4fv(program.mMvpMatrix, 1, GL_FALSE, mTransform);
    if (program.mTexture0 != -1) mGl->glUniform1i(program.mTexture0, 0);
    if (program.mConstantColor != -1) {
        // Red sits in the lowest byte.
        const GLfloat color[4] = {
            static_cast<GLfloat>(mConstantColor & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 8) & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 16) & 0xFFu) / 255.0f,
            static_cast<GLfloat>((mConstantColor >> 24) & 0xFFu) / 255.0f,
        };
        mGl->glUniform4fv(program.mConstantColor, 1, color);
    }
    if (mArrays[kArrayTexCoord].mEnabled) {
        mGl->glActiveTexture(GL_TEXTURE0);
        mGl->glBindTexture(GL_TEXTURE_2D, mTexture);
    }
}

void DriverOGLES20::DrawArrays(int first, int count) {
    PrepareDraw();
    mGl->glDrawArrays(GL_TRIANGLES, first, count);
}

void DriverOGLES20::DrawElements(int count, int indexType, const void* indices) {
    PrepareDraw();
    mGl->glDrawElements(GL_TRIANGLES, count, Pick(kVertexTypes, indexType, GLenum{GL_FLOAT}), indices);
}

void DriverOGLES20::ApplyRenderState(uint64_t& mask, const int32_t* v) {
    if (mask == 0) return;
    auto capability = [this](GLenum cap, int32_t on) {
        if (on != 0) mGl->glEnable(cap);
        else mGl->glDisable(cap);
    };
    for (uint64_t group : kGroups) {
        if ((mask & group) == 0) continue;
        mask &= ~group;
        switch (group) {
        case uint64_t{1} << kStateDepthTest: capability(GL_DEPTH_TEST, v[kStateDepthTest]); break;
        case uint64_t{1} << kStateDepthWrite: mGl->glDepthMask(v[kStateDepthWrite] != 0 ? GL_TRUE : GL_FALSE); break;
        case uint64_t{1} << kStateDepthFunc: mGl->glDepthFunc(CompareFunc(v[kStateDepthFunc])); break;
        case uint64_t{1} << kStatePolygonOffsetUnits | uint64_t{1} << kStatePolygonOffsetFactor:
            if (v[kStatePolygonOffsetUnits] != 0 || v[kStatePolygonOffsetFactor] != 0) {
                mGl->glEnable(GL_POLYGON_OFFSET_FILL);
                mGl->glPolygonOffset(static_cast<GLfloat>(v[kStatePolygonOffsetFactor]),
                                     static_cast<GLfloat>(v[kStatePolygonOffsetUnits]));
            } else {
                mGl->glDisable(GL_POLYGON_OFFSET_FILL);
            }
            break;
        case uint64_t{1} << kStateStencilTest: capability(GL_STENCIL_TEST, v[kStateStencilTest]); break;
        case uint64_t{1} << kStateStencilFail | uint64_t{1} << kStateStencilDepthFail | uint64_t{1} << kStateStencilPass:
            mGl->glStencilOp(Pick(kStencilOps, v[kStateStencilFail], GLenum{GL_KEEP}),
                             Pick(kStencilOps, v[kStateStencilDepthFail], GLenum{GL_KEEP}),
                             Pick(kStencilOps, v[kStateStencilPass], GLenum{GL_KEEP}));
            break;
        case uint64_t{1} << kStateStencilFunc | uint64_t{1} << kStateStencilRef | uint64_t{1} << kStateStencilValueMask:
            mGl->glStencilFunc(CompareFunc(v[kStateStencilFunc]), v[kStateStencilRef],
                               static_cast<GLuint>(v[kStateStencilValueMask]));
            break;
        case uint64_t{1} << kStateStencilWriteMask: mGl->glStencilMask(static_cast<GLuint>(v[kStateStencilWriteMask])); break;
        case uint64_t{1} << kStateBlend: capability(GL_BLEND, v[kStateBlend]); break;
        case uint64_t{1} << kStateBlendSource | uint64_t{1} << kStateBlendDestination:
            mGl->glBlendFunc(Pick(kBlendFactors, v[kStateBlendSource], GLenum{GL_ZERO}),
                             Pick(kBlendFactors, v[kStateBlendDestination], GLenum{GL_ZERO}));
            break;
        case uint64_t{1} << kStateCullFace: {
            static constexpr GLenum kFaces[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
            const int32_t mode = v[kStateCullFace];
            if (mode >= 1 && mode <= 3) {
                mGl->glEnable(GL_CULL_FACE);
                mGl->glCullFace(kFaces[mode - 1]);
            } else {
                mGl->glDisable(GL_CULL_FACE);
            }
            break;
        }
        case uint64_t{1} << kStateScissorTest: capability(GL_SCISSOR_TEST, v[kStateScissorTest]); break;
        default: break;
        }
    }
}

void DriverOGLES20::ReadRenderState(uint64_t& mask, int32_t* v) {
    auto readBoolean = [this](GLenum name) {
        GLboolean value = GL_FALSE;
        mGl->glGetBooleanv(name, &value);
        return static_cast<int32_t>(value);
    };
    auto readInteger = [this](GLenum name) {
        GLint value = 0;
        mGl->glGetIntegerv(name, &value);
        return static_cast<int32_t>(value);
    };
    for (uint64_t group : kGroups) {
        if ((mask & group) == 0) continue;
        mask &= ~group;
        switch (group) {
        case uint64_t{1} << kStateDepthTest: v[kStateDepthTest] = readInteger(GL_DEPTH_TEST); break;
        case uint64_t{1} << kStateDepthWrite: v[kStateDepthWrite] = readBoolean(GL_DEPTH_WRITEMASK); break;
        case uint64_t{1} << kStateDepthFunc: v[kStateDepthFunc] = CompareIndex(readInteger(GL_DEPTH_FUNC)); break;
        case uint64_t{1} << kStatePolygonOffsetUnits | uint64_t{1} << kStatePolygonOffsetFactor: {
            // GL keeps floats, the block integers: the values are rounded to the nearest one.
            GLfloat units = 0.0f;
            GLfloat factor = 0.0f;
            mGl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
            mGl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
            v[kStatePolygonOffsetUnits] = static_cast<int32_t>(std::lround(units));
            v[kStatePolygonOffsetFactor] = static_cast<int32_t>(std::lround(factor));
            break;
        }
        case uint64_t{1} << kStateStencilTest: v[kStateStencilTest] = readBoolean(GL_STENCIL_TEST); break;
        case uint64_t{1} << kStateStencilFail | uint64_t{1} << kStateStencilDepthFail | uint64_t{1} << kStateStencilPass:
            v[kStateStencilFail] = IndexOf(kStencilOps, readInteger(GL_STENCIL_FAIL));
            v[kStateStencilDepthFail] = IndexOf(kStencilOps, readInteger(GL_STENCIL_PASS_DEPTH_FAIL));
            v[kStateStencilPass] = IndexOf(kStencilOps, readInteger(GL_STENCIL_PASS_DEPTH_PASS));
            break;
        case uint64_t{1} << kStateStencilFunc | uint64_t{1} << kStateStencilRef | uint64_t{1} << kStateStencilValueMask:
            v[kStateStencilFunc] = CompareIndex(readInteger(GL_STENCIL_FUNC));
            v[kStateStencilRef] = readInteger(GL_STENCIL_REF);
            v[kStateStencilValueMask] = readInteger(GL_STENCIL_VALUE_MASK);
            break;
        case uint64_t{1} << kStateStencilWriteMask: v[kStateStencilWriteMask] = readInteger(GL_STENCIL_WRITEMASK); break;
        case uint64_t{1} << kStateBlend: v[kStateBlend] = readBoolean(GL_BLEND); break;
        case uint64_t{1} << kStateBlendSource | uint64_t{1} << kStateBlendDestination:
            v[kStateBlendSource] = IndexOf(kBlendFactors, readInteger(GL_BLEND_SRC_RGB));
            v[kStateBlendDestination] = IndexOf(kBlendFactors, readInteger(GL_BLEND_DST_RGB));
            break;
        case uint64_t{1} << kStateCullFace: {
            int32_t mode = 0;
            if (mGl->glIsEnabled(GL_CULL_FACE)) {
                switch (readInteger(GL_CULL_FACE_MODE)) {
                case GL_BACK: mode = 1; break;
                case GL_FRONT: mode = 2; break;
                case GL_FRONT_AND_BACK: mode = 3; break;
                default: break;
                }
            }
            v[kStateCullFace] = mode;
            break;
        }
        case uint64_t{1} << kStateScissorTest: v[kStateScissorTest] = readBoolean(GL_SCISSOR_TEST); break;
        default: break;
        }
    }
}

void DriverOGLES20::SetPendingState(int index, int32_t value) {
    if (index < 0 || index >= kRenderStateCount) return;
    mPendingValues[index] = value;
    mPendingMask |= Bit(index);
}

void DriverOGLES20::SaveState(int index) {
    if (index < 0 || index >= kRenderStateCount) return;
    uint64_t mask = Bit(index);
    ReadRenderState(mask, mSavedValues);
    mSavedMask |= Bit(index);
}

void DriverOGLES20::RestoreState() { ApplyRenderState(mSavedMask, mSavedValues); }

void DriverOGLES20::SetTransform(const float* matrix) {
    if (matrix) std::memcpy(mTransform, matrix, sizeof(mTransform));
}

void DriverOGLES20::EnableVertexArray(int array, bool enabled) {
    if (array < 0 || array >= kVertexArrayCount) return;
    mArrays[array].mEnabled = enabled ? 1 : 0;
}

void DriverOGLES20::SetVertexArray(int array, int size, int typeIndex, int stride, const void* pointer) {
    if (array < 0 || array >= kVertexArrayCount) return;
    VertexArray& target = mArrays[array];
    target.mSize = size;
    target.mType = typeIndex;
    target.mStride = stride;
    target.mPointer = pointer;
}

} // namespace Zazi::GraphicsDriver
