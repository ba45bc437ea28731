#pragma once
// Frame and draw steps both GL ES drivers take alike, over either GL interface. For the
// drivers' sources only: they include their GL headers first (the names used here have the
// same values in GL ES 1 and 2).
#include "engine3d/video/DriverBase.h"
#include "engine3d/video/VertexLayout.h"

#include <SColor.h>
#include <irrArray.h>
#include <vector3d.h>
#include <SMaterial.h>

namespace Zazi::Engine3D::GlesDraw {

// The GL type of a vertex layout's component type; floats for any other.
inline GLenum ComponentGlType(int32_t componentType) {
    switch (componentType) {
    case kComponentFixed: return GL_FIXED;
    case kComponentShort: return GL_SHORT;
    case kComponentByte: return GL_BYTE;
    default: return GL_FLOAT;
    }
}

// Clears colour and/or depth; depth writing is left on when depth was cleared.
template <class GlApi>
void ClearBuffers(GlApi* gl, bool backBuffer, bool zBuffer, irr::video::SColor color) {
    GLbitfield mask = 0;
    if (backBuffer) {
        constexpr float kInverse255 = 1.0f / 255.0f;
        gl->glClearColor(static_cast<float>(color.getRed()) * kInverse255,
                         static_cast<float>(color.getGreen()) * kInverse255,
                         static_cast<float>(color.getBlue()) * kInverse255,
                         static_cast<float>(color.getAlpha()) * kInverse255);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (zBuffer) {
        gl->glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    gl->glClear(mask);
}

// Clears depth whatever the material's depth writing, and leaves that as it was.
template <class GlApi>
void ClearDepth(GlApi* gl) {
    GLboolean writeMask = GL_TRUE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &writeMask);
    gl->glDepthMask(GL_TRUE);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    gl->glDepthMask(writeMask);
}

// Draws the indexed primitive lists; false (nothing drawn) for points, point sprites and the
// types GL ES has no primitive for, which the drivers draw their own way. Triangles follow
// the material's wireframe and point-cloud switches.
template <class GlApi>
bool DrawIndexed(GlApi* gl, irr::scene::E_PRIMITIVE_TYPE primitiveType, irr::u32 primitiveCount, GLenum indexGlType,
                 const void* indices, const irr::video::SMaterial& material) {
    GLenum mode;
    switch (primitiveType) {
    case irr::scene::EPT_LINE_STRIP: mode = GL_LINE_STRIP; break;
    case irr::scene::EPT_LINE_LOOP: mode = GL_LINE_LOOP; break;
    case irr::scene::EPT_LINES: mode = GL_LINES; break;
    case irr::scene::EPT_TRIANGLE_STRIP: mode = GL_TRIANGLE_STRIP; break;
    case irr::scene::EPT_TRIANGLE_FAN: mode = GL_TRIANGLE_FAN; break;
    case irr::scene::EPT_TRIANGLES:
        mode = material.Wireframe ? GL_LINES : material.PointCloud ? GL_POINTS : GL_TRIANGLES;
        break;
    default: return false;
    }
    gl->glDrawElements(mode, static_cast<GLsizei>(IndexCountOf(primitiveType, primitiveCount)), indexGlType, indices);
    return true;
}

// Moves rendering to a texture target (TextureT has bindRTT/unbindRTT) or, for null, back to
// the screen; the target's size is 0 by 0 on the screen. The screen's viewport is kept while a
// texture is the target and comes back with the screen (the whole screen when none was kept), as
// the frame's owner may draw into a part of it.
template <class TextureT, class GlApi>
void SwitchRenderTarget(GlApi* gl, irr::video::ITexture* texture, irr::video::ITexture*& current,
                        irr::core::dimension2du& currentSize, const irr::core::dimension2du& screenSize,
                        int32_t (&screenViewport)[4]) {
    if (current) static_cast<TextureT*>(current)->unbindRTT();
    if (texture && !current) gl->glGetIntegerv(GL_VIEWPORT, screenViewport);
    if (texture) {
        current = texture;
        static_cast<TextureT*>(texture)->bindRTT();
        currentSize = texture->getSize();
    } else {
        if (current && screenViewport[2] > 0 && screenViewport[3] > 0) {
            gl->glViewport(screenViewport[0], screenViewport[1], screenViewport[2], screenViewport[3]);
        } else {
            gl->glViewport(0, 0, static_cast<GLsizei>(screenSize.Width), static_cast<GLsizei>(screenSize.Height));
        }
        current = nullptr;
        currentSize = irr::core::dimension2du(0, 0);
    }
}

// The stencil passes of a shadow volume: its faces count into the stencil buffer (z-fail:
// where they lie behind the scene; z-pass: in front of it), colour and depth left untouched.
// Depth function, depth writing and culling come back as they were. attach() points GL at the
// triangles before the passes, detach() lets go of them after.
template <class GlApi, class Attach, class Detach>
void DrawShadowVolume(GlApi* gl, const irr::core::array<irr::core::vector3df>& triangles, bool zfail,
                      GLenum increment, GLenum decrement, Attach&& attach, Detach&& detach) {
    const GLboolean cullEnabled = gl->glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK;
    GLint depthFunction = GL_LEQUAL;
    GLboolean depthMask = GL_TRUE;
    gl->glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthMask(GL_FALSE);
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl->glEnable(GL_STENCIL_TEST);
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(0.0f, 1.0f);
    attach();
    gl->glStencilMask(~0u);
    gl->glStencilFunc(GL_ALWAYS, 0, ~0u);
    gl->glEnable(GL_CULL_FACE);
    const auto vertexCount = static_cast<GLsizei>(triangles.size());
    if (zfail) {
        gl->glStencilOp(GL_KEEP, increment, GL_KEEP);
        gl->glCullFace(GL_FRONT);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        gl->glStencilOp(GL_KEEP, decrement, GL_KEEP);
        gl->glCullFace(GL_BACK);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    } else {
        gl->glCullFace(GL_BACK);
        gl->glStencilOp(GL_KEEP, GL_KEEP, increment);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        gl->glCullFace(GL_FRONT);
        gl->glStencilOp(GL_KEEP, GL_KEEP, decrement);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    }
    detach();
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    if (cullEnabled) gl->glEnable(GL_CULL_FACE);
    else gl->glDisable(GL_CULL_FACE);
    gl->glCullFace(static_cast<GLenum>(cullMode));
    gl->glDepthFunc(static_cast<GLenum>(depthFunction));
    gl->glDepthMask(depthMask);
}

} // namespace Zazi::Engine3D::GlesDraw
