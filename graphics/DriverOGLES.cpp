/*
 * Turns the driver's small format, parameter and state numbers into GL calls, with one body for
 * both GL interfaces. Textures are created and redefined through the same upload path. Render
 * state travels as a block of integers plus a bit mask: ReadRenderState fills the block from GL
 * and ApplyRenderState sends it back, both walking the same groups, so a block that was read can
 * later restore what the text changed.
 */
#include "graphics/DriverOGLES.h"

#include "graphics/IOpenGLES11.h"
#include "graphics/IOpenGLES20.h"
#include "graphics/RenderStateTables.h"

#include <cmath>
#include <type_traits>

namespace Zazi::GraphicsDriver {

using namespace RenderTables;

namespace {

// The blend factors are read back under the names of the interface's GL version.
constexpr GLenum kBlendSrc = 0x0BE1; // the ES 1.1 names
constexpr GLenum kBlendDst = 0x0BE0;
// The choice is made at compile time for each interface. The RGB name is enough on ES 2.0 for what
// this driver sets, since glBlendFunc gives RGB and alpha the same factors.
template <typename GL>
constexpr GLenum kBlendSourceName = std::is_same_v<GL, Graphics::IOpenGLES11> ? kBlendSrc : GL_BLEND_SRC_RGB;
template <typename GL>
constexpr GLenum kBlendDestinationName = std::is_same_v<GL, Graphics::IOpenGLES11> ? kBlendDst : GL_BLEND_DST_RGB;

} // namespace

template <typename GL>
void DriverOGLES<GL>::SetClearColor(float r, float g, float b, float a) { mGl->glClearColor(r, g, b, a); }

// Only sets the depth value that a later Clear with the depth bit writes; it clears nothing by
// itself.
template <typename GL>
void DriverOGLES<GL>::ClearDepth() { mGl->glClearDepthf(1.0f); }

// The driver's bits are not GL's, so they are translated one by one: 5 becomes the colour and
// stencil bits. GL applies the scissor test and the write masks to glClear, so state set through
// ApplyRenderState limits what is cleared.
template <typename GL>
void DriverOGLES<GL>::Clear(unsigned buffers) {
    GLbitfield bits = 0;
    if (buffers & kClearColor) bits |= GL_COLOR_BUFFER_BIT;
    if (buffers & kClearDepth) bits |= GL_DEPTH_BUFFER_BIT;
    if (buffers & kClearStencil) bits |= GL_STENCIL_BUFFER_BIT;
    mGl->glClear(bits);
}

// The new name has no storage until DefineTexture gives it level 0; the texture stays bound on
// unit 0 afterwards.
template <typename GL>
uint32_t DriverOGLES<GL>::CreateTexture(int format, int width, int height, const void* pixels) {
    GLuint name = 0;
    mGl->glGenTextures(1, &name);
    DefineTexture(name, format, width, height, pixels);
    return name;
}

template <typename GL>
void DriverOGLES<GL>::DefineTexture(uint32_t texture, int format, int width, int height, const void* pixels) {
    // The unit must be chosen before the bind, because glBindTexture acts on the active unit.
    // Neither the previous unit nor its binding is put back here.
    mGl->glActiveTexture(GL_TEXTURE0);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    const UploadFormat& upload = FormatOf(format);
    if (IsCompressed(format)) {
        mGl->glCompressedTexImage2D(GL_TEXTURE_2D, 0, upload.mInternal, width, height, 0,
                                    CompressedImageSize(format, width, height), pixels);
    } else {
        // The same value serves as internal format and pixel format, since these ES versions
        // require the two to match. With no pixels, GL reserves the storage and leaves its
        // contents undefined.
        mGl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.mInternal), width, height, 0, upload.mInternal,
                          upload.mType, pixels);
    }
}

template <typename GL>
void DriverOGLES<GL>::UpdateTexture(uint32_t texture, int format, int x, int y, int width, int height,
                                  const void* pixels) {
    mGl->glActiveTexture(GL_TEXTURE0);
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    const UploadFormat& upload = FormatOf(format);
    if (IsCompressed(format)) {
        mGl->glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, upload.mInternal,
                                       CompressedImageSize(format, width, height), pixels);
    } else {
        // The rectangle must lie inside the level defined before, or GL rejects the call: in a
        // texture 64 wide, a 16 wide update may start at x 48 at most.
        mGl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, upload.mInternal, upload.mType, pixels);
    }
}

// Parameters 0 and 1 are the minifying and magnifying filters, 2 and 3 the wrapping across and
// down; value is an index into the matching table, not a GL constant. GL stores these settings
// with the texture, so they hold across later binds.
template <typename GL>
void DriverOGLES<GL>::SetTextureParameter(uint32_t texture, int parameter, int value) {
    mGl->glBindTexture(GL_TEXTURE_2D, texture);
    switch (parameter) {
    case 0: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Pick(kFilters, value, GLenum{GL_LINEAR})); break;
    case 1: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Pick(kFilters, value, GLenum{GL_LINEAR})); break;
    case 2: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Pick(kWraps, value, GLenum{GL_CLAMP_TO_EDGE})); break;
    case 3: mGl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Pick(kWraps, value, GLenum{GL_CLAMP_TO_EDGE})); break;
    default: break;
    }
}

// GL ignores the name 0, and a deleted texture that is bound in the current context reverts to
// binding 0.
template <typename GL>
void DriverOGLES<GL>::DeleteTexture(uint32_t texture) {
    const GLuint name = texture;
    mGl->glDeleteTextures(1, &name);
}

// Works by whole groups, because GL takes some values only together. One set bit is enough to send
// its group, so the block needs valid values for all members: a mask of 0x4000 (blend source) also
// reads the blend destination and clears both bits. The mask is the caller's own variable, and its
// cleared bits keep a later call from sending the same state again.
template <typename GL>
void DriverOGLES<GL>::ApplyRenderState(uint64_t& mask, const int32_t* v) {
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
            // The enable flag has no entry of its own in the block: two zeros stand for off, and
            // any other pair turns the offset on. GL takes the factor first, although the units
            // come first in the block.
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
            // The cast keeps the bit pattern, so a stored mask of -1 becomes 0xFFFFFFFF, all bits
            // on.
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
            // One number holds both the switch and the face: 1 culls back faces through kFaces[0],
            // 2 front faces, 3 both, and anything else turns culling off.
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

// Writes only the entries of the groups asked for and leaves the rest of the block alone. The mask
// comes back with those bits cleared, so a caller that wants to apply the same block later must
// keep its own copy of the mask.
template <typename GL>
void DriverOGLES<GL>::ReadRenderState(uint64_t& mask, int32_t* v) {
    auto readBoolean = [this](GLenum name) {
        // Starts from false, and the integer reader below from 0, so that a query GL refuses,
        // which leaves the output untouched, still yields a defined value.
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
        // GL answers with its own constants, while the block stores table indices, so comparison
        // functions, stencil operations and blend factors are translated back before being stored.
        case uint64_t{1} << kStateDepthFunc: v[kStateDepthFunc] = CompareIndex(readInteger(GL_DEPTH_FUNC)); break;
        case uint64_t{1} << kStatePolygonOffsetUnits | uint64_t{1} << kStatePolygonOffsetFactor: {
            // GL keeps floats, the block integers: the values are rounded to the nearest one.
            GLfloat units = 0.0f;
            GLfloat factor = 0.0f;
            mGl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
            mGl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
            // Halves round away from zero: 1.5 is stored as 2 and -1.5 as -2, while 0.4 becomes 0.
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
            v[kStateBlendSource] = IndexOf(kBlendFactors, readInteger(kBlendSourceName<GL>));
            v[kStateBlendDestination] = IndexOf(kBlendFactors, readInteger(kBlendDestinationName<GL>));
            break;
        case uint64_t{1} << kStateCullFace: {
            int32_t mode = 0;
            // GL remembers a face even while culling is off, so the face is asked for only when
            // culling is on; otherwise mode stays 0, which ApplyRenderState turns into off.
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

// The member bodies are visible only in this source, so the classes built on the template link
// against these two instantiations; another GL interface would need its own line.
template class DriverOGLES<Graphics::IOpenGLES20>;
template class DriverOGLES<Graphics::IOpenGLES11>;

} // namespace Zazi::GraphicsDriver
