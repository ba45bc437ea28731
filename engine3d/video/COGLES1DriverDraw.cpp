// The GL ES 1 driver's operations that put pixels into the frame: frame start, the geometry
// submission path, the 3D line, 2D drawing, buffer objects for mesh buffers, render targets,
// viewport, depth clearing, screenshots and stencil shadows.
#include "engine3d/EngineLog.h"
#include "engine3d/scene/IMeshExtBuffer.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES1Gl.h"
#include "engine3d/video/COGLES1Texture.h"
#include "engine3d/video/COGLESBufferObjects.h"
#include "engine3d/video/COGLESDrawCommon.h"

#include <IImage.h>
#include <IMaterialRenderer.h>
#include <IMeshBuffer.h>
#include <S3DVertex.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Zazi::Engine3D {

using Gles1::Gl11;

namespace {

// Stock vertex structures keep their colour as the engine's 32-bit value, which sits in memory
// as B, G, R, A whatever byte order the driver wants; the draw converts it.
constexpr int32_t kStockVertexColorFormat = kColorBGRA;
// A 2D batch keeps every vertex addressable by a 16-bit index.
constexpr irr::u32 kMaxBatchQuads = 65536 / 4;
// Buffer objects unused for this many frames are deleted.
constexpr irr::u32 kUnusedFramesBeforeDelete = 20000;

// An address inside the vertices, which may be an offset into a bound buffer object.
const void* At(const void* base, uint32_t offset) {
    // The sum is made on integers because base may be null when a vertex buffer object is bound. A
    // null base with offset 12 then gives the value 12, which GL reads as a byte offset into the
    // buffer object, while a real pointer gives the address of that attribute in client memory.
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}

// The layout a buffer's vertices really have: stock buffers hold stock vertex structures.
SVertexLayout DrawLayoutOf(const irr::scene::IMeshBuffer* mb) {
    // The cast tells the two kinds of buffer apart. An IMeshExtBuffer may have another stride,
    // component type or colour order, so its own layout is asked for. The vertex type alone
    // describes any other buffer, with float components and colours in kStockVertexColorFormat.
    if (dynamic_cast<const IMeshExtBuffer*>(mb)) return layoutOf(mb);
    return SVertexLayout(static_cast<int32_t>(mb->getVertexType()), kComponentFloat, kStockVertexColorFormat);
}

// Right and bottom lowered to the clip's, left and top raised to it, then left and top
// lowered to right and bottom when they passed them.
irr::core::rect<irr::s32> ClipRectangle(irr::core::rect<irr::s32> pos, const irr::core::rect<irr::s32>* clip) {
    // The last two steps keep the result from turning inside out when the rectangles do not meet.
    // With X from 10 to 50 and a clip from 60 to 100, the right edge stays 50, the left is raised
    // to 60 and then lowered to 50, so the width is 0 and not -10. A null clip returns the
    // rectangle as it came, even an inverted one.
    if (!clip) return pos;
    if (pos.LowerRightCorner.X > clip->LowerRightCorner.X) pos.LowerRightCorner.X = clip->LowerRightCorner.X;
    if (pos.LowerRightCorner.Y > clip->LowerRightCorner.Y) pos.LowerRightCorner.Y = clip->LowerRightCorner.Y;
    if (pos.UpperLeftCorner.X < clip->UpperLeftCorner.X) pos.UpperLeftCorner.X = clip->UpperLeftCorner.X;
    if (pos.UpperLeftCorner.Y < clip->UpperLeftCorner.Y) pos.UpperLeftCorner.Y = clip->UpperLeftCorner.Y;
    if (pos.UpperLeftCorner.X > pos.LowerRightCorner.X) pos.UpperLeftCorner.X = pos.LowerRightCorner.X;
    if (pos.UpperLeftCorner.Y > pos.LowerRightCorner.Y) pos.UpperLeftCorner.Y = pos.LowerRightCorner.Y;
    return pos;
}

// Texture coordinates of an image part; a render target holds its rows bottom first.
irr::core::rect<irr::f32> TextureCoordinates(const irr::video::ITexture* texture,
                                             const irr::core::rect<irr::s32>& source) {
    // Pixels are divided by the original size, so source rectangles are given in the pixels of the
    // image as it was loaded. In an image 128 wide, X from 32 to 64 becomes 0.25 to 0.5. A zero
    // side divides by 1 to keep infinities out of the vertices.
    const irr::core::dimension2du& size = texture->getOriginalSize();
    const float width = size.Width ? static_cast<float>(size.Width) : 1.0f;
    const float height = size.Height ? static_cast<float>(size.Height) : 1.0f;
    irr::core::rect<irr::f32> coords(static_cast<float>(source.UpperLeftCorner.X) / width,
                                     static_cast<float>(source.UpperLeftCorner.Y) / height,
                                     static_cast<float>(source.LowerRightCorner.X) / width,
                                     static_cast<float>(source.LowerRightCorner.Y) / height);
    // Swapping top and bottom V turns the picture upright without the callers having to know what
    // kind of texture they draw.
    if (texture->isRenderTarget()) std::swap(coords.UpperLeftCorner.Y, coords.LowerRightCorner.Y);
    return coords;
}

// Builds a stock vertex from whole pixels. Z is 0 and the normal (0, 0, 1) is filler, since 2D
// drawing submits neither of them.
irr::video::S3DVertex Vertex2D(irr::s32 x, irr::s32 y, irr::video::SColor color, float u, float v) {
    return irr::video::S3DVertex(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, 0.0f, 1.0f, color, u, v);
}

// Limits drawing to a clip rectangle for as long as the object lives. It has to be a named local
// that outlives the draw call, and the destructor ends the limit on every way out of the function.
class ScissorScope {
public:
    // GL measures the scissor box from the bottom of the target while the engine measures from the
    // top, so the box starts at the clip's lower edge. On a target 480 high, a clip with Y from
    // 100 to 200 starts at 480 - 200 = 280 and is 100 high. A null clip leaves GL alone here and
    // in the destructor.
    ScissorScope(const irr::core::rect<irr::s32>* clip, irr::u32 targetHeight) : mOn(clip != nullptr) {
        if (!mOn) return;
        Gl11()->glEnable(GL_SCISSOR_TEST);
        Gl11()->glScissor(clip->UpperLeftCorner.X, static_cast<GLint>(targetHeight) - clip->LowerRightCorner.Y,
                        clip->getWidth(), clip->getHeight());
    }
    // A scissor test left on would also cut later draws and clears, because glClear obeys it too.
    ~ScissorScope() {
        if (mOn) Gl11()->glDisable(GL_SCISSOR_TEST);
    }
    // A copy's destructor would switch the scissor test off while the first object still needs it.
    ScissorScope(const ScissorScope&) = delete;
    ScissorScope& operator=(const ScissorScope&) = delete;

private:
    bool mOn;
};

} // namespace

// ---- Frame ---------------------------------------------------------------------------------

void COGLES1Driver::clearBuffers(bool backBuffer, bool zBuffer, irr::video::SColor color) {
    GlesDraw::ClearBuffers(Gl11(), backBuffer, zBuffer, color);
    // glClear leaves depth values alone while the depth mask is off, so a depth clear goes with
    // depth writes being on. The remembered material is brought in line with that.
    if (zBuffer) LastMaterial.ZWriteEnable = true;
}

// The base class runs before the readiness test, so its part of the frame start happens even when
// this method then returns false without touching GL.
bool COGLES1Driver::beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color,
                               const irr::video::SExposedVideoData& videoData, irr::core::rect<irr::s32>* sourceRect) {
    DriverBase::beginScene(backBuffer, zBuffer, color, videoData, sourceRect);
    if (!mReady) return false;
    clearBuffers(backBuffer, zBuffer, color);
    return true;
}

// Ages every buffer link by one frame. Drawing a link sets its age back to 0, so the count is of
// frame ends since the last draw.
bool COGLES1Driver::endScene() {
    DriverBase::endScene();
    // A link a draw has not reset for long enough goes with its GL buffers.
    for (size_t i = mHardwareBuffers.size(); i-- > 0;) {
        // The walk goes from the back because deleting takes the link out of this same list.
        // Removal at i can only shift entries that have already been visited, so none is skipped
        // or aged twice.
        SHWBufferLink_opengl* link = mHardwareBuffers[i];
        // The age is raised before the test and must exceed the limit: a link goes at the 20001st
        // frame end after its last draw.
        if (++link->LastUsed > kUnusedFramesBeforeDelete) deleteHardwareBuffer(link);
    }
    return true;
}

// ---- Geometry ------------------------------------------------------------------------------

void COGLES1Driver::drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                            irr::u32 primCount, irr::video::E_VERTEX_TYPE vType,
                                            irr::scene::E_PRIMITIVE_TYPE pType, irr::video::E_INDEX_TYPE iType) {
    // The stock interface carries only a vertex type, so the missing parts of the layout are
    // filled in here and the layout overload does the checks and the drawing.
    drawVertexPrimitiveList(vertices, vertexCount, indexList, primCount,
                            SVertexLayout(static_cast<int32_t>(vType), kComponentFloat, kStockVertexColorFormat), pType,
                            iType);
}

void COGLES1Driver::drawVertexPrimitiveList(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                            irr::u32 primitiveCount, const SVertexLayout& layout,
                                            irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                            irr::video::E_INDEX_TYPE indexType) {
    // The checks come before any state change, so a refused draw leaves the render state as it
    // was.
    if (!mReady || !checkPrimitiveCount(primitiveCount)) return;
    // The shared draw routine sets up vertex arrays but no material or transformation, so the 3D
    // state has to be in place before it runs.
    setRenderStates3DMode();
    drawVertexPrimitiveList2d3d(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType, indexType,
                                true);
}

// The common last step of 3D, 2D and shadow drawing. The caller must already have set render state
// and textures. This routine points GL at the vertex arrays, draws, and disables the arrays again,
// so each call starts with none of them enabled. With threeD false, positions are sent as two
// components and normals are left out.
void COGLES1Driver::drawVertexPrimitiveList2d3d(const void* vertices, irr::u32 vertexCount, const void* indexList,
                                                irr::u32 primitiveCount, const SVertexLayout& layout,
                                                irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                irr::video::E_INDEX_TYPE indexType, bool threeD) {
    if (!mReady) return;
    const void* indices = indexList;
    irr::u32 indexBytes = 0;
    // Shared checks and preparation come first, and false means there is nothing to draw. The call
    // also reports the index width through indexBytes, which picks the GL type below; 32-bit
    // indices depend on an extension in GL ES 1, hence the flag.
    if (!beginGlesDraw(vertices, vertexCount, indices, primitiveCount, layout, primitiveType, indexType, threeD,
                       hasExtension(kOES_element_index_uint), indexBytes)) {
        return;
    }
    const GLenum indexGlType = indexBytes == 4 ? GL_UNSIGNED_INT : indexBytes == 2 ? GL_UNSIGNED_SHORT : 0;

    // GL receives the low eight bits of the stride, so a vertex has to be smaller than 256 bytes
    // for GL to step correctly. A stock S3DVertex takes 36 bytes. The colour conversion below
    // steps by the full stride.
    const GLsizei stride = static_cast<GLsizei>(layout.Stride & 0xFFu);
    const void* colors = At(vertices, layout.ColorOffset);
    GLsizei colorStride = stride;
    const int32_t wanted = GetVertexColorFormat();
    // Colours in the wrong byte order are converted into a side array, so the caller's vertices
    // stay untouched. A null vertices pointer means the data is in a bound buffer object, where
    // updateVertexHardwareBuffer has already converted the colours and there is no client memory
    // to read.
    if (vertices && layout.ColorFormat != wanted) {
        // The array belongs to the driver, grows when needed and is reused by later draws. It has
        // to stay alive and unmoved until the draw call, since GL keeps just the pointer. Four
        // vertices need 16 bytes.
        if (ColorBuffer.size() < static_cast<size_t>(vertexCount) * 4) ColorBuffer.resize(static_cast<size_t>(vertexCount) * 4);
        const auto* source = static_cast<const uint8_t*>(vertices) + layout.ColorOffset;
        for (irr::u32 i = 0; i < vertexCount; ++i) {
            writeVertexColor(readVertexColor(source + static_cast<size_t>(i) * layout.Stride, layout.ColorFormat),
                             ColorBuffer.data() + static_cast<size_t>(i) * 4, wanted);
        }
        colors = ColorBuffer.data();
        // Stride 0 tells GL the elements are tightly packed, which here means 4 bytes apart and no
        // longer one vertex apart.
        colorStride = 0;
    }

    // Points are handled apart from the other primitives: they use neither normals nor texture
    // coordinates, and they are drawn without indices.
    const bool points = primitiveType == irr::scene::EPT_POINTS || primitiveType == irr::scene::EPT_POINT_SPRITES;
    // Sizes per vertex apply when the extension exists and the material has no thickness. A
    // thickness other than 0 gives all points one base size through glPointSize further down.
    const bool pointSizes = points && hasExtension(kOES_point_size_array) && LastMaterial.Thickness == 0.0f;
    const bool normals = threeD && layout.VertexType != kVertex2D && !points;
    // The texture coordinate array belongs to the selected client unit, so unit 0 is chosen before
    // its array is enabled and pointed at data. An earlier selection would otherwise receive them.
    if (MultiTextureExtension) Gl11()->glClientActiveTexture(GL_TEXTURE0);
    Gl11()->glEnableClientState(GL_COLOR_ARRAY);
    Gl11()->glEnableClientState(GL_VERTEX_ARRAY);
    if (!points) Gl11()->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (pointSizes) Gl11()->glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    if (normals) Gl11()->glEnableClientState(GL_NORMAL_ARRAY);

    const GLenum type = GlesDraw::ComponentGlType(layout.ComponentType);
    Gl11()->glColorPointer(4, GL_UNSIGNED_BYTE, colorStride, colors);
    // For points the normal's place in the vertex holds the point size. The two uses exclude each
    // other, since normals is false for every point primitive.
    if (normals) Gl11()->glNormalPointer(type, stride, At(vertices, layout.NormalOffset));
    else if (pointSizes) Gl11()->glPointSizePointerOES(type, stride, At(vertices, layout.NormalOffset));
    // Points pass through here too, but their coordinate array is not enabled, so GL does not read
    // this pointer.
    Gl11()->glTexCoordPointer(2, type, stride, At(vertices, layout.TCoordsOffset));
    // With two components GL takes Z as 0 and W as 1, which is what flat drawing needs. Three are
    // sent when the call is 3D and the vertex type has a depth.
    Gl11()->glVertexPointer(threeD && layout.VertexType != kVertex2D ? 3 : 2, type, stride,
                          At(vertices, layout.PositionOffset));

    // Integer texture coordinates are scaled by the texture matrix rather than converted.
    const bool scaled = layout.TCoordsScale >= 2;
    // GL passes integer texture coordinates on at face value, without bringing them into 0 to 1.
    // With a scale of 4096, a stored 2048 times 1/4096 gives 0.5. A scale of 0 or 1 leaves the
    // matrix alone.
    const float inverseScale = scaled ? 1.0f / static_cast<float>(layout.TCoordsScale) : 1.0f;
    if (scaled) {
        // Each texture unit has its own matrix stack, so the unit is selected before the matrix is
        // changed. glScalef multiplies from the right: coordinates are scaled first and then go
        // through any texture matrix already set. The pop after the draw must run under the same
        // condition.
        Gl11()->glActiveTexture(GL_TEXTURE0);
        Gl11()->glMatrixMode(GL_TEXTURE);
        Gl11()->glPushMatrix();
        Gl11()->glScalef(inverseScale, inverseScale, 1.0f);
    }
    // Unit 1 gets coordinates when the vertex type is other than the standard one, or when a
    // second texture is bound. Without multitexturing no other unit is touched.
    const bool secondUnit = MultiTextureExtension && (layout.VertexType != kVertexStandard || CurrentTexture[1]);
    // Tangent vertices feed the tangent to unit 1 and the binormal to unit 2, three components
    // each. They are directions and not texture positions, so the coordinate scale is not applied
    // to them.
    const bool tangents = secondUnit && layout.VertexType == kVertexTangents;
    const bool secondScaled = secondUnit && !tangents && scaled;
    if (secondUnit) {
        Gl11()->glClientActiveTexture(GL_TEXTURE1);
        Gl11()->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (tangents) {
            Gl11()->glTexCoordPointer(3, type, stride, At(vertices, layout.TangentOffset));
            Gl11()->glClientActiveTexture(GL_TEXTURE2);
            Gl11()->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            Gl11()->glTexCoordPointer(3, type, stride, At(vertices, layout.BinormalOffset));
        } else {
            Gl11()->glTexCoordPointer(2, type, stride, At(vertices, layout.TCoords2Offset));
            if (secondScaled) {
                // The second coordinate set is stored at the same scale as the first, so unit 1
                // needs the same factor on its own matrix stack.
                Gl11()->glActiveTexture(GL_TEXTURE1);
                Gl11()->glMatrixMode(GL_TEXTURE);
                Gl11()->glPushMatrix();
                Gl11()->glScalef(inverseScale, inverseScale, 1.0f);
            }
        }
    }

    const bool pointList = primitiveType == irr::scene::EPT_POINTS || primitiveType == irr::scene::EPT_POINT_SPRITES;
    // DrawIndexed returns false for primitive types it does not draw, and of those the two point
    // types are handled here. They are drawn from vertex 0 in array order, primitiveCount of them,
    // and the index list plays no part.
    if (!GlesDraw::DrawIndexed(Gl11(), primitiveType, primitiveCount, indexGlType, indices, LastMaterial) && pointList) {
        // Quad strips, quads and polygons have no GL ES primitive and are left out.
        const auto count = static_cast<GLsizei>(primitiveCount);
        // Without the extension, sprites fall back to plain points instead of being dropped.
        const bool sprites = primitiveType == irr::scene::EPT_POINT_SPRITES && hasExtension(kOES_point_sprite);
        if (sprites) Gl11()->glEnable(GL_POINT_SPRITE_OES);
        const float thickness = LastMaterial.Thickness;
        if (thickness != 0.0f) {
            // GL divides the point size by the square root of a + b*d + c*d*d, with d the distance
            // from the eye. Since a and b are 0 here, the size falls off as 1/d: a thickness of
            // 100 at distance 10 gives 100 / (3.16 * 10), about 3.2 pixels.
            const GLfloat attenuation[3] = {0.0f, 0.0f, 10.01f};
            Gl11()->glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
            Gl11()->glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, 60.0f);
            Gl11()->glPointSize(thickness);
        }
        if (sprites) {
            // Coordinate replacement makes GL run the texture across each sprite by itself, which
            // is why points need no coordinate array. It is switched off again after the draw, so
            // later points are not affected.
            Gl11()->glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1);
            Gl11()->glDrawArrays(GL_POINTS, 0, count);
            Gl11()->glDisable(GL_POINT_SPRITE_OES);
            Gl11()->glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
        } else {
            Gl11()->glDrawArrays(GL_POINTS, 0, count);
        }
    }

    // Undoes the push made for unit 0. Texture matrix stacks may be as shallow as two entries, so
    // a push without its pop would soon overflow and later scales would pile up.
    if (scaled) {
        Gl11()->glActiveTexture(GL_TEXTURE0);
        Gl11()->glMatrixMode(GL_TEXTURE);
        Gl11()->glPopMatrix();
    }
    // Takes down the extra units under the same flags that set them up, from the highest down.
    // Both the client array state and the matrix stack are kept per unit, so each is selected
    // first.
    if (secondUnit) {
        if (tangents) {
            Gl11()->glClientActiveTexture(GL_TEXTURE2);
            Gl11()->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        Gl11()->glClientActiveTexture(GL_TEXTURE1);
        Gl11()->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (secondScaled) {
            Gl11()->glActiveTexture(GL_TEXTURE1);
            Gl11()->glMatrixMode(GL_TEXTURE);
            Gl11()->glPopMatrix();
        }
        // Later texture calls expect unit 0 to be the selected one, so it is left that way.
        Gl11()->glActiveTexture(GL_TEXTURE0);
    }
    // Unit 0 has to be the client unit again, or the last line would disable the coordinate array
    // of unit 1 and leave that of unit 0 on.
    if (MultiTextureExtension) Gl11()->glClientActiveTexture(GL_TEXTURE0);
    if (pointSizes) Gl11()->glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    Gl11()->glDisableClientState(GL_COLOR_ARRAY);
    Gl11()->glDisableClientState(GL_VERTEX_ARRAY);
    // Normals and coordinates are disabled without looking at the flags, because disabling an
    // array that is already off does nothing.
    Gl11()->glDisableClientState(GL_NORMAL_ARRAY);
    Gl11()->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Draws geometry with one given texture in place of the current material. Render states are the 2D
// ones, yet threeD is true, so vertices keep their depth and their normals.
void COGLES1Driver::drawTexturedVertexPrimitiveList(const irr::video::ITexture* texture, const void* vertices,
                                                    irr::u32 vertexCount, const void* indexList,
                                                    irr::u32 primitiveCount, const SVertexLayout& layout,
                                                    irr::scene::E_PRIMITIVE_TYPE primitiveType,
                                                    irr::video::E_INDEX_TYPE indexType) {
    if (!mReady || !checkPrimitiveCount(primitiveCount) || !texture) return;
    disableTextureUnitsFrom(1);
    // The texture goes in before the 2D states, which then apply to it. If it cannot be set,
    // nothing is drawn.
    if (!setActiveTexture(0, texture)) return;
    setRenderStates2DMode(false, true, false);
    drawVertexPrimitiveList2d3d(vertices, vertexCount, indexList, primitiveCount, layout, primitiveType, indexType,
                                true);
}

// Uses the 3D state as it stands, so the line follows the current transformations and material.
// The colour is carried by both vertices.
void COGLES1Driver::draw3DLine(const irr::core::vector3df& start, const irr::core::vector3df& end,
                               irr::video::SColor color) {
    if (!mReady) return;
    setRenderStates3DMode();
    const irr::video::S3DVertex vertices[2] = {
        irr::video::S3DVertex(start.X, start.Y, start.Z, 0.0f, 0.0f, 1.0f, color, 0.0f, 0.0f),
        irr::video::S3DVertex(end.X, end.Y, end.Z, 0.0f, 0.0f, 1.0f, color, 0.0f, 0.0f),
    };
    const uint16_t indices[2] = {0, 1};
    drawVertexPrimitiveList2d3d(vertices, 2, indices, 1,
                                SVertexLayout(kVertexStandard, kComponentFloat, kStockVertexColorFormat),
                                irr::scene::EPT_LINES, irr::video::EIT_16BIT, true);
}

// ---- 2D ------------------------------------------------------------------------------------

bool COGLES1Driver::bind2DTexture(const irr::video::ITexture* texture) {
    // With a texture, unit 0 is kept and the units above it are freed. With null, unit 0 is freed
    // too and the result is true, so untextured callers need not test it. Call this before
    // setRenderStates2DMode.
    disableTextureUnitsFrom(texture ? 1 : 0);
    // The 2D state's filtering and environment go to unit 0 whatever unit the cache left
    // selected.
    if (MultiTextureExtension) Gl11()->glActiveTexture(GL_TEXTURE0);
    return !texture || setActiveTexture(0, texture);
}

// Corner colours are taken in vertex order, clockwise from the top left. Callers whose colours
// come in another order must rearrange them first.
void COGLES1Driver::drawQuad2D(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::f32>& coords,
                               const irr::video::SColor colors[4]) {
    // Corners top-left, top-right, bottom-right, bottom-left.
    const irr::video::S3DVertex vertices[4] = {
        Vertex2D(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, colors[0], coords.UpperLeftCorner.X,
                 coords.UpperLeftCorner.Y),
        Vertex2D(rect.LowerRightCorner.X, rect.UpperLeftCorner.Y, colors[1], coords.LowerRightCorner.X,
                 coords.UpperLeftCorner.Y),
        Vertex2D(rect.LowerRightCorner.X, rect.LowerRightCorner.Y, colors[2], coords.LowerRightCorner.X,
                 coords.LowerRightCorner.Y),
        Vertex2D(rect.UpperLeftCorner.X, rect.LowerRightCorner.Y, colors[3], coords.UpperLeftCorner.X,
                 coords.LowerRightCorner.Y),
    };
    const uint16_t indices[4] = {0, 1, 2, 3};
    // A fan of four indices makes two triangles, 0-1-2 and 0-2-3, hence the primitive count of 2.
    // The pointers refer to locals, which is fine because the routine has drawn before it returns.
    drawVertexPrimitiveList2d3d(vertices, 4, indices, 2,
                                SVertexLayout(kVertexStandard, kComponentFloat, kStockVertexColorFormat),
                                irr::scene::EPT_TRIANGLE_FAN, irr::video::EIT_16BIT, false);
}

// Draws an image part at its own size. Clipping is done on the numbers and not with the scissor
// test, which works because target and source pixels match one to one.
void COGLES1Driver::draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos,
                                const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                                irr::video::SColor color, bool useAlphaChannelOfTexture) {
    if (!mReady || !texture || !sourceRect.isValid()) return;

    irr::core::position2d<irr::s32> target = destPos;
    irr::core::position2d<irr::s32> source = sourceRect.UpperLeftCorner;
    irr::s32 width = sourceRect.getWidth();
    irr::s32 height = sourceRect.getHeight();
    // Each cut of the target moves the source by the same amount.
    auto clipTo = [&](const irr::core::rect<irr::s32>& clip) {
        if (target.X < clip.UpperLeftCorner.X) {
            const irr::s32 cut = clip.UpperLeftCorner.X - target.X;
            width -= cut;
            // With the target at X -10, a width of 64 and a clip starting at 0, the cut is 10: the
            // width becomes 54, the source starts 10 pixels further right and the target moves to
            // 0.
            source.X += cut;
            target.X = clip.UpperLeftCorner.X;
        }
        // Cutting the right side changes the width alone, since the source still starts at the
        // same pixel. A part wholly outside ends with a width of 0 or less and the result is
        // false.
        if (target.X + width > clip.LowerRightCorner.X) width = clip.LowerRightCorner.X - target.X;
        if (target.Y < clip.UpperLeftCorner.Y) {
            const irr::s32 cut = clip.UpperLeftCorner.Y - target.Y;
            height -= cut;
            source.Y += cut;
            target.Y = clip.UpperLeftCorner.Y;
        }
        if (target.Y + height > clip.LowerRightCorner.Y) height = clip.LowerRightCorner.Y - target.Y;
        return width > 0 && height > 0;
    };
    // The target size clips what the caller's rectangle has left over, as the lambda works on the
    // same variables both times. Nothing has been bound yet when either test ends the draw.
    if (clipRect && !clipTo(*clipRect)) return;
    const irr::core::dimension2du& targetSize = getCurrentRenderTargetSize();
    if (!clipTo(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(targetSize.Width),
                                          static_cast<irr::s32>(targetSize.Height)))) {
        return;
    }

    if (!bind2DTexture(texture)) return;
    // Blending for colour is needed only when the tint is translucent. Transparency from the
    // texture is a separate request by the caller.
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    const irr::core::rect<irr::s32> part(source, irr::core::dimension2di(width, height));
    const irr::video::SColor colors[4] = {color, color, color, color};
    drawQuad2D(irr::core::rect<irr::s32>(target, irr::core::dimension2di(width, height)),
               TextureCoordinates(texture, part), colors);
}

// Source and destination may differ in size here, so cutting pixels off both by the same amount
// would be wrong. The scissor test clips the stretched result instead.
void COGLES1Driver::draw2DImage(const irr::video::ITexture* texture, const irr::core::rect<irr::s32>& destRect,
                                const irr::core::rect<irr::s32>& sourceRect, const irr::core::rect<irr::s32>* clipRect,
                                const irr::video::SColor* const colors, bool useAlphaChannelOfTexture) {
    if (!mReady || !texture) return;
    const irr::video::SColor white(255, 255, 255, 255);
    // White at full alpha leaves the texture's own colours unchanged, so a null colour array means
    // an untinted image.
    const irr::video::SColor given[4] = {colors ? colors[0] : white, colors ? colors[1] : white,
                                         colors ? colors[2] : white, colors ? colors[3] : white};
    // One translucent corner is enough to need blending, because the corner alphas are
    // interpolated across the quad.
    const bool alpha = given[0].getAlpha() < 255 || given[1].getAlpha() < 255 || given[2].getAlpha() < 255 ||
                       given[3].getAlpha() < 255;
    // An inverted clip would hand glScissor a negative width or height, which GL rejects, so the
    // draw stops before any state is changed.
    if (clipRect && !clipRect->isValid()) return;
    if (!bind2DTexture(texture)) return;
    setRenderStates2DMode(alpha, true, useAlphaChannelOfTexture);
    ScissorScope scissor(clipRect, getCurrentRenderTargetSize().Height);
    // The caller's colours run top-left, bottom-left, bottom-right, top-right.
    const irr::video::SColor corners[4] = {given[0], given[3], given[2], given[1]};
    drawQuad2D(destRect, TextureCoordinates(texture, sourceRect), corners);
}

// Draws a row of image parts, such as the letters of a text, in one draw call. The indices pick
// rectangles from sourceRects, and each quad is placed to the right of the one before it.
void COGLES1Driver::draw2DImageBatch(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                                     const irr::core::array<irr::core::rect<irr::s32>>& sourceRects,
                                     const irr::core::array<irr::s32>& indices, irr::s32 kerningWidth,
                                     const irr::core::rect<irr::s32>* clipRect, irr::video::SColor color,
                                     bool useAlphaChannelOfTexture) {
    if (!mReady || !texture) return;
    if (!bind2DTexture(texture)) return;
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    ScissorScope scissor(clipRect, getCurrentRenderTargetSize().Height);

    std::vector<irr::video::S3DVertex> vertices;
    std::vector<uint16_t> quadIndices;
    irr::core::position2d<irr::s32> target = pos;
    // Quads beyond 16384 are left out. At that limit there are 65536 vertices, the last one
    // numbered 65535, which is the largest value a 16-bit index can hold.
    const irr::u32 quads = std::min(indices.size(), kMaxBatchQuads);
    vertices.reserve(static_cast<size_t>(quads) * 4);
    quadIndices.reserve(static_cast<size_t>(quads) * 6);
    for (irr::u32 i = 0; i < quads; ++i) {
        const irr::s32 index = indices[i];
        // The batch ends at the first index that names no valid rectangle.
        if (index < 0 || static_cast<irr::u32>(index) >= sourceRects.size()) break;
        const irr::core::rect<irr::s32>& source = sourceRects[static_cast<irr::u32>(index)];
        // Leaving the loop does not throw away the quads collected so far; they are still drawn
        // below.
        if (!source.isValid()) break;
        const irr::core::rect<irr::f32> coords = TextureCoordinates(texture, source);
        const irr::core::rect<irr::s32> quad(target, source.getSize());
        const auto first = static_cast<uint16_t>(vertices.size());
        vertices.push_back(Vertex2D(quad.UpperLeftCorner.X, quad.UpperLeftCorner.Y, color, coords.UpperLeftCorner.X,
                                    coords.UpperLeftCorner.Y));
        vertices.push_back(Vertex2D(quad.LowerRightCorner.X, quad.UpperLeftCorner.Y, color,
                                    coords.LowerRightCorner.X, coords.UpperLeftCorner.Y));
        vertices.push_back(Vertex2D(quad.LowerRightCorner.X, quad.LowerRightCorner.Y, color,
                                    coords.LowerRightCorner.X, coords.LowerRightCorner.Y));
        vertices.push_back(Vertex2D(quad.UpperLeftCorner.X, quad.LowerRightCorner.Y, color, coords.UpperLeftCorner.X,
                                    coords.LowerRightCorner.Y));
        // Two triangles share the quad's diagonal. The second quad starts at vertex 4 and adds 4,
        // 5, 6, 4, 6, 7.
        for (uint16_t corner : {0, 1, 2, 0, 2, 3}) quadIndices.push_back(static_cast<uint16_t>(first + corner));
        // The next quad starts after this one's width plus the kerning. With widths 8 and 10 and a
        // kerning of 1, the second starts at X + 9 and the third at X + 20. A negative kerning
        // makes the quads overlap.
        target.X += source.getWidth() + kerningWidth;
    }
    if (vertices.empty()) return;
    drawVertexPrimitiveList2d3d(vertices.data(), static_cast<irr::u32>(vertices.size()), quadIndices.data(),
                                static_cast<irr::u32>(quadIndices.size() / 3),
                                SVertexLayout(kVertexStandard, kComponentFloat, kStockVertexColorFormat),
                                irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT, false);
}

void COGLES1Driver::draw2DRectangle(irr::video::SColor color, const irr::core::rect<irr::s32>& pos,
                                    const irr::core::rect<irr::s32>* clip) {
    draw2DRectangle(pos, color, color, color, color, clip);
}

void COGLES1Driver::draw2DRectangle(const irr::core::rect<irr::s32>& pos, irr::video::SColor colorLeftUp,
                                    irr::video::SColor colorRightUp, irr::video::SColor colorLeftDown,
                                    irr::video::SColor colorRightDown, const irr::core::rect<irr::s32>* clip) {
    if (!mReady) return;
    // The rectangle itself is cut, so the corner colours land on the corners of the visible part
    // and a gradient spans that part, not the full rectangle.
    const irr::core::rect<irr::s32> rect = ClipRectangle(pos, clip);
    // Catches an inverted rectangle passed without a clip. One that is clipped away has zero size,
    // still counts as valid and covers no pixels.
    if (!rect.isValid()) return;
    const bool alpha = colorLeftUp.getAlpha() < 255 || colorRightUp.getAlpha() < 255 ||
                       colorLeftDown.getAlpha() < 255 || colorRightDown.getAlpha() < 255;
    bind2DTexture(nullptr);
    setRenderStates2DMode(alpha, false, false);
    // The parameters list both upper corners and then both lower ones from the left, while the
    // quad runs clockwise, so the lower two change places.
    const irr::video::SColor corners[4] = {colorLeftUp, colorRightUp, colorRightDown, colorLeftDown};
    // No texture is bound, so the coordinates have no effect.
    drawQuad2D(rect, irr::core::rect<irr::f32>(0.0f, 0.0f, 0.0f, 0.0f), corners);
}

// Two vertices and two indices make one line primitive. With every texture unit off, the vertex
// colour alone decides the result.
void COGLES1Driver::draw2DLine(const irr::core::position2d<irr::s32>& start, const irr::core::position2d<irr::s32>& end,
                               irr::video::SColor color) {
    if (!mReady) return;
    bind2DTexture(nullptr);
    setRenderStates2DMode(color.getAlpha() < 255, false, false);
    const irr::video::S3DVertex vertices[2] = {Vertex2D(start.X, start.Y, color, 0.0f, 0.0f),
                                               Vertex2D(end.X, end.Y, color, 1.0f, 1.0f)};
    const uint16_t indices[2] = {0, 1};
    drawVertexPrimitiveList2d3d(vertices, 2, indices, 1,
                                SVertexLayout(kVertexStandard, kComponentFloat, kStockVertexColorFormat),
                                irr::scene::EPT_LINES, irr::video::EIT_16BIT, false);
}

// ---- Buffer objects ------------------------------------------------------------------------

void COGLES1Driver::drawMeshBuffer(const irr::scene::IMeshBuffer* mb) {
    if (!mb) return;
    // Both animations run before the vertices are read, so this draw already shows their current
    // state whichever path it takes.
    applyTextureAnimations(mb);
    // Colour animations rewrite the buffer's own vertices, which the stock interface hands out
    // as const only because drawing does not change geometry.
    auto* animated = const_cast<irr::scene::IMeshBuffer*>(mb);
    applyColorAnimation(animated);
    // A hint on either half of the buffer is enough to ask for buffer objects.
    const bool wantsBuffers = mb->getHardwareMappingHint_Vertex() != irr::scene::EHM_NEVER ||
                              mb->getHardwareMappingHint_Index() != irr::scene::EHM_NEVER;
    // Small meshes are drawn from client memory even when they carry a hint.
    if (mReady && wantsBuffers && mb->getVertexCount() >= mMinHardwareBufferVertexCount) {
        SHWBufferLink_opengl* link = findHardwareBuffer(mb);
        // The link is made at the first draw that qualifies and found again at later ones. If
        // making it fails, control falls through to the client memory path below, so the mesh is
        // still drawn.
        if (!link) link = createHardwareBuffer(mb);
        if (link) {
            // Rewritten colours reach the buffer object only when it takes the vertices again.
            const MaterialAnimations* animations = FindMaterialAnimations(mb);
            // The mark must be set before drawHardwareBuffer, whose update step uploads the
            // vertices when they are due. Indices are not marked, because colours do not affect
            // them.
            if (animations && animations->GetColor()) animated->setDirty(irr::scene::EBT_VERTEX);
            drawHardwareBuffer(link);
            return;
        }
    }
    const PrimitiveOf primitives = PrimitivesOf(mb);
    drawVertexPrimitiveList(mb->getVertices(), mb->getVertexCount(), mb->getIndices(), primitives.mCount,
                            DrawLayoutOf(mb), primitives.mType, mb->getIndexType());
}

// The link is registered first and filled afterwards. When the upload fails it is removed again,
// so the list keeps no link without usable data and the caller sees null.
COGLES1Driver::SHWBufferLink_opengl* COGLES1Driver::createHardwareBuffer(const irr::scene::IMeshBuffer* mb) {
    SHWBufferLink_opengl* link = addHardwareBufferLink(mb);
    if (link && !updateHardwareBuffer(link)) {
        deleteHardwareBuffer(link);
        return nullptr;
    }
    return link;
}

// Uploads just the halves that are due, so an unchanged mesh costs no transfer. A failed vertex
// upload ends the update before the indices are tried.
bool COGLES1Driver::updateHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return false;
    if (vertexUploadDue(link) && !updateVertexHardwareBuffer(link)) return false;
    if (indexUploadDue(link) && !updateIndexHardwareBuffer(link)) return false;
    return true;
}

bool COGLES1Driver::updateVertexHardwareBuffer(SHWBufferLink_opengl* link) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    const SVertexLayout layout = DrawLayoutOf(mb);
    const irr::u32 vertexCount = mb->getVertexCount();
    // The size covers whole vertices: 1000 stock vertices of 36 bytes make 36000 bytes.
    const uint32_t size = vertexCount * layout.Stride;
    // A buffer object draws with the colour order GL wants: the upload converts a copy.
    const void* data = mb->getVertices();
    std::vector<uint8_t> converted;
    const int32_t wanted = GetVertexColorFormat();
    // The mesh must keep its own colour order, because drawing from client memory and later
    // uploads read it as layout.ColorFormat. Converting it in place would swap the channels back
    // again at the next upload.
    if (layout.ColorFormat != wanted && data) {
        converted.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        for (irr::u32 i = 0; i < vertexCount; ++i) {
            uint8_t* color = converted.data() + static_cast<size_t>(i) * layout.Stride + layout.ColorOffset;
            // The colour is read out as a whole before it is written, so source and destination
            // may be the same bytes.
            writeVertexColor(readVertexColor(color, layout.ColorFormat), color, wanted);
        }
        // The pointer now refers to the local copy, which lives until the upload below has
        // finished.
        data = converted.data();
    }
    return GlesBufferObjects::UploadVertices(Gl11(), link, size, data);
}

bool COGLES1Driver::updateIndexHardwareBuffer(SHWBufferLink_opengl* link) {
    return GlesBufferObjects::UploadIndices(Gl11(), link, hasExtension(kOES_element_index_uint));
}

void COGLES1Driver::drawHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return;
    // Due uploads happen before drawing, so changes to the mesh since the last frame reach GL
    // first.
    updateHardwareBuffer(link);
    // Starts the age counted by endScene again; a link drawn every frame is therefore not deleted
    // for age.
    link->LastUsed = 0;
    GlesBufferObjects::Draw(Gl11(), *this, link, DrawLayoutOf(link->MeshBuffer));
}

void COGLES1Driver::deleteHardwareBuffer(SHWBufferLink_opengl* link) {
    if (!link) return;
    // The GL names are stored in the link, so they are freed while it still exists.
    GlesBufferObjects::FreeNames(Gl11(), link);
    removeHardwareBufferLink(link);
}

void COGLES1Driver::removeHardwareBuffer(const irr::scene::IMeshBuffer* mb) {
    // A mesh buffer without a link gives null, which deleteHardwareBuffer ignores, so calling this
    // twice does no harm.
    deleteHardwareBuffer(findHardwareBuffer(mb));
}

// The loop ends because each deletion takes the last link out of the list. Taking from the back
// means no other entries have to move.
void COGLES1Driver::removeAllHardwareBuffers() {
    while (!mHardwareBuffers.empty()) deleteHardwareBuffer(mHardwareBuffers.back());
}

// ---- Targets and view ----------------------------------------------------------------------

irr::video::ITexture* COGLES1Driver::addRenderTargetTexture(const irr::core::dimension2d<irr::u32>& size,
                                                            const irr::io::path& name,
                                                            const irr::video::ECOLOR_FORMAT) {
    if (!mReady) return nullptr;
    // Without framebuffer objects the target is a region of the screen.
    irr::video::ITexture* texture = addScreenRegionTexture(size, name);
    // The mark makes TextureCoordinates swap top and bottom when this texture is drawn later. The
    // cast relies on screen region textures being COGLES1Texture objects.
    if (texture) static_cast<COGLES1Texture*>(texture)->setIsRenderTarget(true);
    return texture;
}

bool COGLES1Driver::setRenderTarget(irr::video::ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                                    irr::video::SColor color) {
    if (!mReady) return false;
    // SwitchRenderTarget treats the texture as a COGLES1Texture, so one from another driver is
    // refused before any state changes. Null is accepted and selects the screen.
    if (texture && !ownsTexture(texture)) return false;
    // Unit 0 is released before the switch, and the reset flag makes the next state setup apply
    // everything anew instead of trusting what it remembers.
    disableTextureUnit(0);
    ResetRenderStates = true;
    // The 2D projection is made for the target's size: the next 2D draw makes it anew.
    Transformation3DChanged = true;
    GlesDraw::SwitchRenderTarget<COGLES1Texture>(Gl11(), texture, RenderTargetTexture, CurrentRendertargetSize,
                                                 mScreenSize, mScreenViewport);
    // The clear has to follow the switch, or it would wipe the old target.
    clearBuffers(clearBackBuffer, clearZBuffer, color);
    return true;
}

const irr::core::dimension2d<irr::u32>& COGLES1Driver::getCurrentRenderTargetSize() const {
    // A stored size of 0 by 0 stands for the screen being the target. 2D clipping, the scissor box
    // and the viewport all take their size from here, so they follow a target change.
    return CurrentRendertargetSize.Width == 0 && CurrentRendertargetSize.Height == 0 ? mScreenSize
                                                                                     : CurrentRendertargetSize;
}

void COGLES1Driver::setViewPort(const irr::core::rect<irr::s32>& area) {
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    const irr::core::rect<irr::s32> whole(0, 0, static_cast<irr::s32>(target.Width), static_cast<irr::s32>(target.Height));
    const irr::core::rect<irr::s32> clipped = ClipRectangle(area, &whole);
    if (mReady && clipped.getWidth() > 0 && clipped.getHeight() > 0) {
        // GL counts the viewport from the bottom. On a target 480 high, an area with Y from 100 to
        // 300 is 200 high and starts at 480 - 100 - 200 = 180.
        Gl11()->glViewport(clipped.UpperLeftCorner.X,
                         static_cast<GLint>(target.Height) - clipped.UpperLeftCorner.Y - clipped.getHeight(),
                         clipped.getWidth(), clipped.getHeight());
    }
    // The clipped area is remembered even when it is empty or the driver is not ready, and in
    // those cases GL keeps its previous viewport.
    mViewPort = clipped;
}

void COGLES1Driver::OnResize(const irr::core::dimension2d<irr::u32>& size) {
    DriverBase::OnResize(size);
    // The 2D projection depends on the target's size, so it has to be made again after a resize.
    Transformation3DChanged = true;
    if (mReady) Gl11()->glViewport(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
}

void COGLES1Driver::clearZBuffer() {
    if (mReady) GlesDraw::ClearDepth(Gl11());
}

// Reads the whole screen into a new image. The requested format and target are ignored; the format
// follows from what GL offers for reading.
irr::video::IImage* COGLES1Driver::createScreenShot(irr::video::ECOLOR_FORMAT, irr::video::E_RENDER_TARGET) {
    if (!mReady) return nullptr;
    // RGBA with unsigned bytes is the one pair every GL ES implementation must accept in
    // glReadPixels, so it serves when no extension names a preferred pair.
    GLint format = GL_RGBA;
    GLint type = GL_UNSIGNED_BYTE;
    if (hasExtension(kIMG_read_format) || hasExtension(kOES_read_format) || hasExtension(kEXT_read_format_bgra)) {
        Gl11()->glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &format);
        Gl11()->glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &type);
        // The 16-bit images with alpha used below have five bits per colour and one for alpha, so
        // types with four bits per channel give way to their 1-5-5-5 counterparts. A pixel stays
        // two bytes.
        if (type == GL_UNSIGNED_SHORT_4_4_4_4_REV_EXT) type = GL_UNSIGNED_SHORT_1_5_5_5_REV_EXT;
        else if (type == GL_UNSIGNED_SHORT_4_4_4_4) type = GL_UNSIGNED_SHORT_5_5_5_1;
    }
    irr::video::ECOLOR_FORMAT imageFormat;
    // The image format is chosen to match the size of a pixel GL will write: 4 or 2 bytes with an
    // alpha channel, 3 or 2 without.
    if (format == GL_RGBA || format == GL_BGRA_EXT) {
        imageFormat = type == GL_UNSIGNED_BYTE ? irr::video::ECF_A8R8G8B8 : irr::video::ECF_A1R5G5B5;
    } else {
        imageFormat = type == GL_UNSIGNED_BYTE ? irr::video::ECF_R8G8B8 : irr::video::ECF_R5G6B5;
    }
    irr::video::IImage* image = createImage(imageFormat, mScreenSize);
    if (!image) return nullptr;
    auto* pixels = static_cast<uint8_t*>(image->lock());
    if (!pixels) {
        // Dropping the only reference frees the image, so a failed lock leaks nothing.
        image->drop();
        return nullptr;
    }
    Gl11()->glReadPixels(0, 0, static_cast<GLsizei>(mScreenSize.Width), static_cast<GLsizei>(mScreenSize.Height),
                       static_cast<GLenum>(format), static_cast<GLenum>(type), pixels);
    // GL delivers the bottom row first while an image starts at the top, so the rows are reversed
    // before the image is unlocked.
    FlipRows(pixels, image->getPitch(), mScreenSize.Height);
    image->unlock();
    // The caller owns this reference and has to drop it.
    return image;
}

// ---- Stencil shadows -----------------------------------------------------------------------

void COGLES1Driver::drawStencilShadowVolume(const irr::core::array<irr::core::vector3df>& triangles, bool zfail,
                                            irr::u32) {
    const irr::u32 count = triangles.size();
    if (!mReady || count == 0 || !StencilBuffer) return;
    // The passes change GL state directly, so the active material gets the chance to undo its own
    // settings first. The reset flag then makes the next 3D draw set its material up in full. The
    // type is checked against the renderer count because it is used as an index.
    if (CurrentRenderMode == kRenderMode3D) {
        const auto type = static_cast<irr::u32>(mMaterial.MaterialType);
        if (type < getMaterialRendererCount()) getMaterialRenderer(type)->OnUnsetMaterial();
        ResetRenderStates = true;
    }
    // The fixed-function stages would shade the volume: off for the passes.
    const GLboolean lighting = Gl11()->glIsEnabled(GL_LIGHTING);
    const GLboolean fog = Gl11()->glIsEnabled(GL_FOG);
    Gl11()->glDisable(GL_LIGHTING);
    Gl11()->glDisable(GL_FOG);
    // Wrapping keeps the count right whatever order the faces arrive in. A decrement at 0 followed
    // by an increment wraps to the maximum and returns to 0, whereas the clamping pair stays at 0
    // and ends at 1, leaving a false shadow. Clamping is the fallback without the extension.
    const bool wrap = hasExtension(kOES_stencil_wrap);
    GlesDraw::DrawShadowVolume(
        Gl11(), triangles, zfail, wrap ? GL_INCR_WRAP_OES : GL_INCR, wrap ? GL_DECR_WRAP_OES : GL_DECR,
        [&] {
            // The volume needs positions alone. The array points straight into the caller's
            // triangles, so it is enabled for the passes and disabled again by the second
            // function.
            Gl11()->glEnableClientState(GL_VERTEX_ARRAY);
            Gl11()->glVertexPointer(3, GL_FLOAT, sizeof(irr::core::vector3df), triangles.const_pointer());
        },
        [] { Gl11()->glDisableClientState(GL_VERTEX_ARRAY); });
    if (lighting) Gl11()->glEnable(GL_LIGHTING);
    if (fog) Gl11()->glEnable(GL_FOG);
}

// Blends a quad over the whole viewport wherever the stencil buffer holds a count other than 0. It
// follows drawStencilShadowVolume, which leaves those counts.
void COGLES1Driver::drawStencilShadow(bool clearStencilBuffer, irr::video::SColor leftUpEdge,
                                      irr::video::SColor rightUpEdge, irr::video::SColor leftDownEdge,
                                      irr::video::SColor rightDownEdge) {
    if (!mReady || !StencilBuffer) return;
    disableTextureUnitsFrom(0);
    // The settings changed below are read from GL first and put back at the end, so the driver's
    // remembered state still agrees with GL.
    const GLboolean fog = Gl11()->glIsEnabled(GL_FOG);
    const GLboolean lighting = Gl11()->glIsEnabled(GL_LIGHTING);
    const GLboolean blend = Gl11()->glIsEnabled(GL_BLEND);
    GLboolean depthMask = GL_TRUE;
    GLint shadeModel = GL_SMOOTH;
    GLint blendSource = GL_ONE;
    GLint blendDestination = GL_ZERO;
    Gl11()->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    Gl11()->glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    Gl11()->glGetIntegerv(GL_BLEND_SRC, &blendSource);
    Gl11()->glGetIntegerv(GL_BLEND_DST, &blendDestination);

    Gl11()->glDisable(GL_LIGHTING);
    Gl11()->glDisable(GL_FOG);
    // The quad is an overlay and must not write depth values, or it would hide what is drawn
    // afterwards.
    Gl11()->glDepthMask(GL_FALSE);
    Gl11()->glShadeModel(GL_FLAT);
    Gl11()->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Gl11()->glEnable(GL_BLEND);
    Gl11()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl11()->glEnable(GL_STENCIL_TEST);
    // With all mask bits set, any count other than 0 passes, so overlapping volumes darken a pixel
    // once and not once per volume.
    Gl11()->glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    // The counts are left as they are, so they can be used again unless the caller asks for a
    // clear.
    Gl11()->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Gl11()->glMatrixMode(GL_MODELVIEW);
    Gl11()->glPushMatrix();
    // With both matrices at identity, positions are clip coordinates, and -1 to 1 spans the
    // viewport whatever the camera or the target size.
    Gl11()->glLoadIdentity();
    Gl11()->glMatrixMode(GL_PROJECTION);
    Gl11()->glPushMatrix();
    Gl11()->glLoadIdentity();

    const irr::video::S3DVertex vertices[4] = {
        irr::video::S3DVertex(-1.0f, -1.0f, 0.9f, 0.0f, 0.0f, 1.0f, leftDownEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 1.0f, leftUpEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 1.0f, rightUpEdge, 0.0f, 0.0f),
        irr::video::S3DVertex(1.0f, -1.0f, 0.9f, 0.0f, 0.0f, 1.0f, rightDownEdge, 0.0f, 0.0f),
    };
    const uint16_t indices[4] = {0, 1, 2, 3};
    // Called directly, without a 2D or 3D state setup before it, because that would replace the
    // blending and matrices set above.
    drawVertexPrimitiveList2d3d(vertices, 4, indices, 2,
                                SVertexLayout(kVertexStandard, kComponentFloat, kStockVertexColorFormat),
                                irr::scene::EPT_TRIANGLE_FAN, irr::video::EIT_16BIT, false);
    // The clear has to come after the quad, which still reads the counts.
    if (clearStencilBuffer) Gl11()->glClear(GL_STENCIL_BUFFER_BIT);

    // Each matrix stack is selected before its pop, since glPopMatrix works on the current matrix
    // mode.
    Gl11()->glMatrixMode(GL_PROJECTION);
    Gl11()->glPopMatrix();
    Gl11()->glMatrixMode(GL_MODELVIEW);
    Gl11()->glPopMatrix();
    Gl11()->glDisable(GL_STENCIL_TEST);
    if (fog) Gl11()->glEnable(GL_FOG);
    if (lighting) Gl11()->glEnable(GL_LIGHTING);
    Gl11()->glDepthMask(depthMask);
    Gl11()->glShadeModel(static_cast<GLenum>(shadeModel));
    // Blending was switched on above, so it only has to be switched off when it was off before.
    // The blend factors are put back in either case.
    if (!blend) Gl11()->glDisable(GL_BLEND);
    Gl11()->glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
}

} // namespace Zazi::Engine3D
