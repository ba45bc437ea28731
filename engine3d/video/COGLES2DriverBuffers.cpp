// The GL ES 2 driver's buffer objects for mesh buffers and its stencil shadows.
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/scene/IMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Renderer2d.h"
#include "graphics/IOpenGLES20.h"

#include <IMaterialRenderer.h>
#include <IMeshBuffer.h>
#include <S3DVertex.h>

#include <GLES2/gl2.h>

#include "engine3d/video/COGLESBufferObjects.h"
#include "engine3d/video/COGLESDrawCommon.h"

#include <algorithm>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

} // namespace

void COGLES2Driver::drawMeshBuffer(const irr::scene::IMeshBuffer* mb) {
    if (!mb) return;
    const bool wantsBuffers = mb->getHardwareMappingHint_Vertex() != irr::scene::EHM_NEVER ||
                              mb->getHardwareMappingHint_Index() != irr::scene::EHM_NEVER;
    if (!mReady || !wantsBuffers || mb->getVertexCount() < mMinHardwareBufferVertexCount) {
        DriverBase::drawMeshBuffer(mb);
        return;
    }
    SHWBufferLink_opengl* link = findHardwareBuffer(mb);
    if (!link) link = createHardwareBuffer(mb);
    if (!link) {
        DriverBase::drawMeshBuffer(mb);
        return;
    }
    applyTextureAnimations(mb);
    const MaterialAnimations* animations = FindMaterialAnimations(mb);
    if (animations && animations->GetColor()) {
        auto* animated = const_cast<irr::scene::IMeshBuffer*>(mb);
        applyColorAnimation(animated);
        // The colours were rewritten in client memory: the buffer object takes them again.
        animated->setDirty(irr::scene::EBT_VERTEX);
    }
    drawHardwareBuffer(link);
}

COGLES2Driver::SHWBufferLink_opengl* COGLES2Driver::createHardwareBuffer(const irr::scene::IMeshBuffer* mb) {
    SHWBufferLink_opengl* link = addHardwareBufferLink(mb);
    if (link && !updateHardwareBuffer(link)) {
        deleteHardwareBuffer(link);
        return nullptr;
    }
    return link;
}

bool COGLES2Driver::updateHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return false;
    if (vertexUploadDue(link) && !updateVertexHardwareBuffer(link)) return false;
    if (indexUploadDue(link) && !updateIndexHardwareBuffer(link)) return false;
    return true;
}

// The vertex bytes go up as they are: both draw paths hand the shaders the colour bytes in
// memory order, so a buffer drawn from client memory and from a buffer object looks the same.
bool COGLES2Driver::updateVertexHardwareBuffer(SHWBufferLink_opengl* link) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    return GlesBufferObjects::UploadVertices(Gl(), link, mb->getVertexCount() * layoutOf(mb).Stride,
                                             mb->getVertices());
}

bool COGLES2Driver::updateIndexHardwareBuffer(SHWBufferLink_opengl* link) {
    return GlesBufferObjects::UploadIndices(Gl(), link, hasExtension(kOES_element_index_uint));
}

void COGLES2Driver::drawHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return;
    updateHardwareBuffer(link);
    link->LastUsed = 0;
    GlesBufferObjects::Draw(Gl(), *this, link, layoutOf(link->MeshBuffer));
}

void COGLES2Driver::deleteHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return;
    GlesBufferObjects::FreeNames(Gl(), link);
    removeHardwareBufferLink(link);
}

void COGLES2Driver::removeHardwareBuffer(const irr::scene::IMeshBuffer* mb) {
    deleteHardwareBuffer(findHardwareBuffer(mb));
}

void COGLES2Driver::removeAllHardwareBuffers() {
    while (!mHardwareBuffers.empty()) deleteHardwareBuffer(mHardwareBuffers.back());
}

void COGLES2Driver::useRenderer2dWith(const irr::core::matrix4& matrix) {
    if (!Renderer2d) return;
    Gl()->glUseProgram(Renderer2d->builtProgram());
    float values[16];
    for (int i = 0; i < 16; ++i) values[i] = matrix[i];
    Renderer2d->setOrthoMatrix(values);
    // The next 2D set-up selects and compares its matrix again, the next 3D set-up its program.
    Transformation3DChanged = true;
    ResetRenderStates = true;
}

void COGLES2Driver::drawStencilShadowVolume(const irr::core::array<irr::core::vector3df>& triangles, bool zfail,
                                            irr::u32) {
    const irr::u32 count = triangles.size();
    if (!mReady || count == 0 || !StencilBuffer) return;
    if (CurrentRenderMode == kRenderMode3D) {
        const auto type = static_cast<irr::u32>(mMaterial.MaterialType);
        if (type < getMaterialRendererCount()) getMaterialRenderer(type)->OnUnsetMaterial();
        ResetRenderStates = true;
    }
    const bool wrap = hasCoreOrExtension(kOES_stencil_wrap);
    GlesDraw::DrawShadowVolume(
        Gl(), triangles, zfail, wrap ? GL_INCR_WRAP : GL_INCR, wrap ? GL_DECR_WRAP : GL_DECR,
        [&] {
            // GL ES 2 draws nothing without a program, and the material's was just unset: the
            // volume goes through the 2D program with the scene's matrices in place of the 2D ones.
            useRenderer2dWith(getTransform(irr::video::ETS_PROJECTION) * getTransform(irr::video::ETS_VIEW) *
                              getTransform(irr::video::ETS_WORLD));
            Gl()->glEnableVertexAttribArray(0);
            Gl()->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(irr::core::vector3df),
                                        triangles.const_pointer());
        },
        [] { Gl()->glDisableVertexAttribArray(0); });
}

void COGLES2Driver::drawStencilShadow(bool clearStencilBuffer, irr::video::SColor leftUpEdge,
                                      irr::video::SColor rightUpEdge, irr::video::SColor leftDownEdge,
                                      irr::video::SColor rightDownEdge) {
    if (!mReady || !StencilBuffer) return;
    for (irr::u32 unit = 0; unit < MaxTextureUnits; ++unit) {
        if (CurrentTexture[unit]) forgetTextureUnit(unit);
    }
    GLboolean depthMask = GL_TRUE;
    Gl()->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // The quad lies at depth 0.9, behind most of the scene it shades: only the stencil decides.
    const GLboolean depthTest = Gl()->glIsEnabled(GL_DEPTH_TEST);
    Gl()->glDisable(GL_DEPTH_TEST);
    Gl()->glDepthMask(GL_FALSE);
    Gl()->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Gl()->glEnable(GL_BLEND);
    Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl()->glEnable(GL_STENCIL_TEST);
    Gl()->glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    Gl()->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    const irr::video::S3DVertex vertices[4] = {
        irr::video::S3DVertex(-1.0f, -1.0f, 0.9f, 0.0f, 0.0f, 1.0f, leftDownEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 1.0f, leftUpEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 1.0f, rightUpEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(1.0f, -1.0f, 0.9f, 0.0f, 0.0f, 1.0f, rightDownEdge, 0.0f, 0.0f),
    };
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The corners are already in clip space; the quad takes its colours from a white texel.
    useRenderer2dWith(irr::core::matrix4());
    bindTextureOrBlank(0, nullptr);
    drawVertexPrimitiveList2d3d(vertices, 4, indices, 2, SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()),
                                irr::scene::EPT_TRIANGLE_FAN, irr::video::EIT_16BIT, false);
    if (clearStencilBuffer) Gl()->glClear(GL_STENCIL_BUFFER_BIT);
    Gl()->glDisable(GL_STENCIL_TEST);
    Gl()->glDepthMask(depthMask);
    if (depthTest) Gl()->glEnable(GL_DEPTH_TEST);
    Gl()->glDisable(GL_BLEND);
}

} // namespace Zazi::Engine3D
