// The GL ES 2 driver's frame operations: frame start, the geometry submission path, render
// targets, viewport, depth clearing and screenshots.
#include "engine3d/EngineLog.h"
#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2SLMaterialRenderer.h"
#include "engine3d/video/COGLES2Texture.h"
#include "graphics/IOpenGLES20.h"

#include <IImage.h>
#include <S3DVertex.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "engine3d/video/COGLESDrawCommon.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

// Fixed attribute locations of every program.
constexpr GLuint kAttributePosition = 0;
constexpr GLuint kAttributeNormal = 1;
constexpr GLuint kAttributeColor = 2;
constexpr GLuint kAttributeTCoord0 = 3;
constexpr GLuint kAttributeTCoord1 = 4;
constexpr GLuint kAttributeTangent = 5;
constexpr GLuint kAttributeBinormal = 6;
// The point-sprite switch of the OES extension (absent from the ES 2 headers).
constexpr GLenum GL_POINT_SPRITE_OES_VALUE = 0x8861;

} // namespace

// Every clear in this file that includes colour goes through here, both at frame start and after a
// render target switch, so the bookkeeping below holds for both.
void COGLES2Driver::clearBuffers(bool backBuffer, bool zBuffer, irr::video::SColor color) {
    GlesDraw::ClearBuffers(Gl(), backBuffer, zBuffer, color);
    // GL applies the depth mask to depth clears as well, so the cached last material is marked as
    // writing depth. A later material that turns depth writes off then counts as a change.
    if (zBuffer) LastMaterial.ZWriteEnable = true;
}

// The base class starts its frame even when the driver is not ready. In that case the result is
// false and no GL call is made here.
bool COGLES2Driver::beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color,
                               const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect) {
    DriverBase::beginScene(backBuffer, zBuffer, color, videoData, sourceRect);
    if (!mReady) return false;
    clearBuffers(backBuffer, zBuffer, color);
    return true;
}

// The usual 3D path: render states first, then the geometry, then the hook of the material's
// shader renderer. Slots without such a renderer skip the hook.
void COGLES2Driver::drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                            irr::u32 primitiveCount, const SVertexLayout& layout,
                                            irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                            irr::video::E_INDEX_TYPE indexType) {
    if (!mReady || !checkPrimitiveCount(primitiveCount)) return;
    setRenderStates3DMode(layout);
    drawVertexPrimitiveList2d3d(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType, indexType,
                                true);
    if (COGLES2SLMaterialRenderer* shader = shaderRenderer(static_cast<irr::u32>(mMaterial.MaterialType))) {
        // The hook is told of a standard float layout whatever layout was drawn, so it must not
        // rely on this argument to describe the vertices above.
        shader->OnPostRender(this, SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()));
    }
}

// Shared tail of the draw calls in this file. It points the fixed attributes into the vertex data,
// draws, and switches the arrays off again. It sets no material or render state, so the caller
// must have done that before.
void COGLES2Driver::drawVertexPrimitiveList2d3d(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                                irr::u32 primitiveCount, const SVertexLayout& layout,
                                                irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                irr::video::E_INDEX_TYPE indexType, bool threeD) {
    if (!mReady) return;
    const void* indices = indexList;
    // Starts at zero and is read after beginGlesDraw as the width of one index in bytes: 4 selects
    // 32-bit indices, 2 selects 16-bit ones, and anything else leaves the index type at 0.
    irr::u32 indexBytes = 0;
    if (!beginGlesDraw(vertices, vertexCount, indices, primitiveCount, layout, primitiveType, indexType, threeD,
                       hasExtension(kOES_element_index_uint), indexBytes)) {
        return;
    }
    const GLenum indexGlType = indexBytes == 4 ? GL_UNSIGNED_INT : indexBytes == 2 ? GL_UNSIGNED_SHORT : 0;

    const bool points = primitiveType == irr::scene::EPT_POINTS || primitiveType == irr::scene::EPT_POINT_SPRITES;
    // Normals are sent only for 3D layouts drawn as 3D and not as points. With the array off, a
    // shader reads the attribute's constant current value instead.
    const bool normals = layout.VertexType != kVertex2D && threeD && !points;
    // A texture on unit 1 is reason enough to send second coordinates, even when the layout is not
    // the two-coordinate one. TCoords2Offset is then read from that layout, so it has to be
    // meaningful there too.
    const bool secondCoords = layout.VertexType == kVertex2TCoords || CurrentTexture[1] != nullptr;
    const bool tangents = layout.VertexType == kVertexTangents;
    Gl()->glEnableVertexAttribArray(kAttributeColor);
    Gl()->glEnableVertexAttribArray(kAttributePosition);
    if (!points) Gl()->glEnableVertexAttribArray(kAttributeTCoord0);
    if (normals) Gl()->glEnableVertexAttribArray(kAttributeNormal);

    const GLenum componentType = GlesDraw::ComponentGlType(layout.ComponentType);
    // Only the low eight bits count as the stride, so vertices must stay below 256 bytes: 0x24
    // passes as 36, and 0x124 would pass as 36 as well.
    const auto stride = static_cast<GLsizei>(layout.Stride & 0xFFu);
    // With a vertex buffer bound, vertices is null and the offsets are positions in the buffer:
    // arithmetic on a null pointer would be undefined, so the sum is taken on the address.
    const auto base = [vertices](uint32_t offset) {
        // For example, null plus an offset of 12 gives address 12, which GL takes as byte 12 of
        // the bound buffer. With client memory the same sum is a real pointer.
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(vertices) + offset);
    };
    // With two components GL fills in z as 0 and w as 1, so flat vertices need no depth value of
    // their own.
    const GLint positionSize = layout.VertexType != kVertex2D && threeD ? 3 : 2;
    Gl()->glVertexAttribPointer(kAttributePosition, positionSize, componentType, GL_FALSE, stride,
                                base(layout.PositionOffset));
    if (normals) {
        // Integer normals have to be scaled to the range -1 to 1. In ES 2 a signed byte of 127
        // becomes (2 * 127 + 1) / 255 = 1.0, whereas without this the shader would receive 127.0.
        const GLboolean normalise =
            layout.ComponentType == kComponentByte || layout.ComponentType == kComponentShort ? GL_TRUE : GL_FALSE;
        Gl()->glVertexAttribPointer(kAttributeNormal, 3, componentType, normalise, stride, base(layout.NormalOffset));
    }
    // Colours are four unsigned bytes whatever the component type of the layout is, and are
    // normalised so that 255 arrives as 1.0.
    Gl()->glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base(layout.ColorOffset));
    // Also set for points, whose array was not enabled above. GL does not read a pointer whose
    // array is off.
    Gl()->glVertexAttribPointer(kAttributeTCoord0, 2, componentType, GL_FALSE, stride, base(layout.TCoordsOffset));
    if (secondCoords) {
        Gl()->glEnableVertexAttribArray(kAttributeTCoord1);
        Gl()->glVertexAttribPointer(kAttributeTCoord1, 2, componentType, GL_FALSE, stride, base(layout.TCoords2Offset));
    }
    if (tangents) {
        Gl()->glEnableVertexAttribArray(kAttributeTangent);
        Gl()->glEnableVertexAttribArray(kAttributeBinormal);
        Gl()->glVertexAttribPointer(kAttributeTangent, 3, componentType, GL_FALSE, stride, base(layout.TangentOffset));
        Gl()->glVertexAttribPointer(kAttributeBinormal, 3, componentType, GL_FALSE, stride, base(layout.BinormalOffset));
    }

    const auto count = static_cast<GLsizei>(primitiveCount);
    // False means that nothing was drawn from indices, and the switch below then handles the point
    // types, which need none.
    if (!GlesDraw::DrawIndexed(Gl(), primitiveType, primitiveCount, indexGlType, indices, LastMaterial)) {
        switch (primitiveType) {
        case irr::scene::EPT_POINTS:
            // One vertex makes one point, so the primitive count serves directly as the vertex
            // count.
            Gl()->glDrawArrays(GL_POINTS, 0, count);
            break;
        case irr::scene::EPT_POINT_SPRITES: {
            // The switch is an extension enum, and enabling it where the extension is absent would
            // raise a GL error. It is turned off right after the draw so that plain points are not
            // affected.
            const bool sprites = hasExtension(kOES_point_sprite);
            if (sprites) Gl()->glEnable(GL_POINT_SPRITE_OES_VALUE);
            Gl()->glDrawArrays(GL_POINTS, 0, count);
            if (sprites) Gl()->glDisable(GL_POINT_SPRITE_OES_VALUE);
            break;
        }
        default:
            // Quad strips, quads and polygons have no GL ES primitive.
            break;
        }
    }

    // Arrays are GL state that outlives the call. One left on would be read by the next draw
    // through a stale pointer, possibly past the end of freed memory.
    if (tangents) {
        Gl()->glDisableVertexAttribArray(kAttributeTangent);
        Gl()->glDisableVertexAttribArray(kAttributeBinormal);
    }
    // Wider than the condition that enabled the array: tangent and 2D layouts come here too.
    // Disabling an array that is already off has no effect, so the wider test costs only a call.
    if (layout.VertexType != kVertexStandard || CurrentTexture[1] != nullptr) {
        Gl()->glDisableVertexAttribArray(kAttributeTCoord1);
    }
    Gl()->glDisableVertexAttribArray(kAttributePosition);
    Gl()->glDisableVertexAttribArray(kAttributeNormal);
    Gl()->glDisableVertexAttribArray(kAttributeColor);
    Gl()->glDisableVertexAttribArray(kAttributeTCoord0);
}

// Draws one line through the shared path directly, so neither the primitive count check nor the
// post-render hook of drawVertexPrimitiveList runs for it.
void COGLES2Driver::draw3DLine(const irr::core::vector3df& start, const irr::core::vector3df& end,
                               irr::video::SColor color) {
    if (!mReady) return;
    const SVertexLayout layout(kVertexStandard, kComponentFloat, GetVertexColorFormat());
    setRenderStates3DMode(layout);
    const irr::video::S3DVertex vertices[2] = {
        irr::video::S3DVertex(start.X, start.Y, start.Z, 0.0f, 0.0f, 1.0f, color, 0.0f, 0.0f),
        irr::video::S3DVertex(end.X, end.Y, end.Z, 0.0f, 0.0f, 1.0f, color, 0.0f, 0.0f),
    };
    const uint16_t indices[2] = {0, 1};
    // The count is 1 because it counts lines, not vertices. Both arrays live on the stack, so they
    // must be consumed before this returns.
    drawVertexPrimitiveList2d3d(vertices, 2, indices, 1, layout, irr::scene::EPT_LINES, irr::video::EIT_16BIT, true);
}

// Draws with one given texture instead of the current material. It combines 2D render states with
// the 3D flag, so positions of 3D layouts keep three components and normals are still sent.
void COGLES2Driver::drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                                    irr::u32 vertexCount, const void* indexList,
                                                    irr::u32 primitiveCount, const SVertexLayout& layout,
                                                    irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                    irr::video::E_INDEX_TYPE indexType) {
    if (!mReady || !checkPrimitiveCount(primitiveCount) || !texture) return;
    // Emptying the upper units first also keeps the shared path from sending second coordinates on
    // account of a texture left on unit 1.
    forgetTextureUnitsFrom(1);
    if (MaxTextureUnits == 0) return;
    if (!setActiveTexture(0, texture)) return;
    setRenderStates2DMode(false, true, false);
    drawVertexPrimitiveList2d3d(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType, indexType,
                                true);
}

// The requested colour format is ignored; only size and name reach the texture.
irr::video::ITexture* COGLES2Driver::addRenderTargetTexture(const irr::core::dimension2d<irr::u32>& size,
                                                            const irr::io::path& name,
                                                            const irr::video::ECOLOR_FORMAT) {
    if (!mReady) return nullptr;
    irr::video::ITexture* texture = addScreenRegionTexture(size, name);
    // The flag is what later tells the solid material to run v the other way when it samples this
    // texture. The cast relies on addScreenRegionTexture creating this driver's own texture class.
    if (texture) static_cast<COGLES2Texture*>(texture)->setIsRenderTarget(true);
    return texture;
}

bool COGLES2Driver::setRenderTarget(irr::video::ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                                    irr::video::SColor color) {
    if (!mReady) return false;
    // A null texture passes this test and goes on to the switch; one that belongs to another
    // driver is refused before any state changes.
    if (texture && !ownsTexture(texture)) return false;
    // Unit 0 may hold the very texture that becomes the target, and GL leaves sampling a texture
    // while drawing into it undefined.
    if (CurrentTexture[0]) forgetTextureUnit(0);
    ResetRenderStates = true;
    // The 2D matrix depends on the target's size: the next 2D set-up compares it again.
    Transformation3DChanged = true;
    GlesDraw::SwitchRenderTarget<COGLES2Texture>(Gl(), texture, RenderTargetTexture, CurrentRendertargetSize,
                                                 mScreenSize, mScreenViewport);
    // Has to follow the switch, since GL clears whatever framebuffer is bound at that moment.
    clearBuffers(clearBackBuffer, clearZBuffer, color);
    return true;
}

// A width of zero stands for no render target, and the screen size is returned instead.
const irr::core::dimension2d<irr::u32>& COGLES2Driver::getCurrentRenderTargetSize() const {
    return CurrentRendertargetSize.Width != 0 ? CurrentRendertargetSize : mScreenSize;
}

// Clips the area to the current target, so the target has to be set before the viewport.
void COGLES2Driver::setViewPort(const irr::core::rect<irr::s32>& area) {
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    irr::core::rect<irr::s32> clipped = area;
    clipped.clipAgainst(
        irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(target.Width), static_cast<irr::s32>(target.Height)));
    if (mReady && clipped.getWidth() > 0 && clipped.getHeight() > 0) {
        // The engine counts y from the top and GL from the bottom. On a target 480 high, an area
        // from y 10 to 110 starts at 480 - 110 = 370 and is 100 high.
        Gl()->glViewport(clipped.UpperLeftCorner.X, static_cast<GLint>(target.Height) - clipped.LowerRightCorner.Y,
                         clipped.getWidth(), clipped.getHeight());
    }
    // Stored even when empty, in which case GL keeps its former viewport.
    mViewPort = clipped;
}

void COGLES2Driver::OnResize(const irr::core::dimension2d<irr::u32>& size) {
    DriverBase::OnResize(size);
    if (mReady) Gl()->glViewport(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
}

void COGLES2Driver::clearZBuffer() {
    if (mReady) GlesDraw::ClearDepth(Gl());
}

// Reads the framebuffer at screen size into a new image; both arguments are ignored. The caller
// receives the reference and must drop it. Null is returned when the image cannot be made or
// locked.
irr::video::IImage* COGLES2Driver::createScreenShot(irr::video::ECOLOR_FORMAT, irr::video::E_RENDER_TARGET) {
    if (!mReady) return nullptr;
    // ES 2 guarantees that RGBA with unsigned bytes can be read, so this pair stands unless an
    // extension lets the driver name its own.
    GLint format = GL_RGBA;
    GLint type = GL_UNSIGNED_BYTE;
    if (hasExtension(kIMG_read_format) || hasExtension(kOES_read_format)) {
        Gl()->glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
        Gl()->glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        if (type == GL_UNSIGNED_SHORT_4_4_4_4) type = GL_UNSIGNED_SHORT_5_5_5_1;
    }
    irr::video::ECOLOR_FORMAT imageFormat;
    // The image format is picked by pixel size as well as channels, because glReadPixels writes
    // straight into the image's memory: 4 or 2 bytes for RGBA, 3 or 2 otherwise.
    if (format == GL_RGBA) imageFormat = type == GL_UNSIGNED_BYTE ? irr::video::ECF_A8R8G8B8 : irr::video::ECF_A1R5G5B5;
    else imageFormat = type == GL_UNSIGNED_BYTE ? irr::video::ECF_R8G8B8 : irr::video::ECF_R5G6B5;

    irr::video::IImage* image = createImage(imageFormat, mScreenSize);
    if (!image) return nullptr;
    auto* pixels = static_cast<uint8_t*>(image->lock());
    if (!pixels) {
        // The image is not handed out, so its only reference is released here.
        image->drop();
        return nullptr;
    }
    Gl()->glReadPixels(0, 0, static_cast<GLsizei>(mScreenSize.Width), static_cast<GLsizei>(mScreenSize.Height),
                       static_cast<GLenum>(format), static_cast<GLenum>(type), pixels);
    // GL delivers the bottom row first while the image starts at the top. The flip works on the
    // locked memory, so it must come before unlock.
    FlipRows(pixels, image->getPitch(), mScreenSize.Height);
    image->unlock();
    return image;
}

} // namespace Zazi::Engine3D
