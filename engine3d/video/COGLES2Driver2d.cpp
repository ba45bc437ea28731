// The GL ES 2 driver's 2D drawing: images, glyph runs, batches, rectangles and lines through
// the 2D renderer's program, clipped on the CPU (single images and batches) or by the scissor.
#include "engine3d/EngineLog.h"
#include "engine3d/video/COGLES2Gl.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Renderer2d.h"
#include "engine3d/video/EngineFormats.h"
#include "graphics/IOpenGLES20.h"

#include <IMaterialRenderer.h>
#include <ITexture.h>

#include <GLES2/gl2.h>

#include <algorithm>

namespace Zazi::Engine3D {

namespace {

using Gles2::Gl;

using Rect = irr::core::rect<irr::s32>;

// A quad's target position and size and its source corner, shrunk together by clipping.
struct PixelQuad {
    // One size serves both the target and the source, so this struct only fits copies without
    // scaling; a stretched image needs two rectangles. The source corner is in image pixels.
    irr::s32 x, y, w, h, sx, sy;
};

// Works one axis at a time and returns false once less than one pixel is left, in which case the
// quad may be half changed and must not be drawn. With x = -10, w = 32, sx = 64 and left = 0, the
// cut is 10, giving x = 0, w = 22, sx = 74. Callers may clip the same quad again, because the
// result is again a consistent quad.
bool ClipQuad(PixelQuad& quad, irr::s32 left, irr::s32 top, irr::s32 right, irr::s32 bottom) {
    if (quad.x < left) {
        const irr::s32 cut = left - quad.x;
        quad.w -= cut;
        quad.sx += cut;
        quad.x = left;
    }
    // Cutting at the right leaves sx alone, since the first source column is still the first one
    // shown. A quad wholly past the edge gets a negative width here (x = 100, right = 80 gives
    // -20), which the next test rejects.
    if (quad.x + quad.w > right) quad.w = right - quad.x;
    if (quad.w < 1) return false;
    if (quad.y < top) {
        const irr::s32 cut = top - quad.y;
        quad.h -= cut;
        quad.sy += cut;
        quad.y = top;
    }
    // The bottom cut mirrors the right one: sy stays, and a quad wholly below the edge ends with a
    // height under 1.
    if (quad.y + quad.h > bottom) quad.h = bottom - quad.y;
    return quad.h >= 1;
}

// Only reversed corners count as invalid. Equal corners pass, so callers can still go on with a
// rectangle of zero width or height.
bool InvalidRect(const Rect& rect) {
    return rect.LowerRightCorner.X < rect.UpperLeftCorner.X || rect.LowerRightCorner.Y < rect.UpperLeftCorner.Y;
}

// Normalised texture coordinates: u0 and v0 belong to the quad's left and top edges, u1 and v1 to
// its right and bottom edges.
struct TexCoords {
    float u0, v0, u1, v1;
};

// Source rectangles map through the image's own size, not the power-of-two size it may have
// been scaled to; render targets hold their rows bottom first.
TexCoords SourceCoords(const irr::video::ITexture* texture, irr::s32 sx, irr::s32 sy, irr::s32 w, irr::s32 h,
                       bool exchangeForTargets) {
    const irr::core::dimension2du& size = texture->getOriginalSize();
    // A size of 0 is replaced by 1 so that the divisions below stay defined.
    const float width = size.Width ? static_cast<float>(size.Width) : 1.0f;
    const float height = size.Height ? static_cast<float>(size.Height) : 1.0f;
    // For a 256 x 128 image, the source corner (64, 32) with size 32 x 32 gives u from 0.25 to
    // 0.375 and v from 0.25 to 0.5.
    TexCoords coords{static_cast<float>(sx) / width, static_cast<float>(sy) / height,
                     static_cast<float>(sx + w) / width, static_cast<float>(sy + h) / height};
    if (exchangeForTargets && texture->isRenderTarget()) std::swap(coords.v0, coords.v1);
    return coords;
}

// Positions stay in target pixels with z at 0; the matrix set by setRenderStates2DMode turns them
// into clip space.
irr::video::S3DVertex Vertex2d(irr::s32 x, irr::s32 y, irr::video::SColor color, float u, float v,
                               float normalZ = 1.0f) {
    return irr::video::S3DVertex(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, 0.0f, normalZ, color, u, v);
}

// Corners in drawing order: upper-left, upper-right, lower-right, lower-left.
void MakeQuad(irr::video::S3DVertex* out, irr::s32 left, irr::s32 top, irr::s32 right, irr::s32 bottom,
              const TexCoords& coords, const irr::video::SColor (&colors)[4], float normalZ = 1.0f) {
    // The right and bottom values are the edges after the last pixel, that is x + w and y + h. The
    // colours must come in the same corner order as the vertices, and both drawQuad2d and
    // drawQuads2d build their triangles on this order.
    out[0] = Vertex2d(left, top, colors[0], coords.u0, coords.v0, normalZ);
    out[1] = Vertex2d(right, top, colors[1], coords.u1, coords.v0, normalZ);
    out[2] = Vertex2d(right, bottom, colors[2], coords.u1, coords.v1, normalZ);
    out[3] = Vertex2d(left, bottom, colors[3], coords.u0, coords.v1, normalZ);
}

// Quads with 16-bit indices: four vertices each.
constexpr irr::u32 kMaxQuadsPerDraw = 65536 / 4;

} // namespace

// Moves GL into 2D drawing, doing the costly part only when needed: leaving a 3D material, then
// program and matrix, then the blending and filter state that is set on every call. With texture
// set, the image must already be bound, because the filter calls act on the bound texture.
void COGLES2Driver::setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel) {
    if (!mReady) return;
    // Has to be read before the mode and the flag are changed below. While 2D mode goes on with
    // the flag clear, the earlier program and matrix are kept, so a new target size reaches the
    // matrix only when this is false.
    const bool skipProgram = CurrentRenderMode == kRenderMode2D && !Transformation3DChanged;
    if (CurrentRenderMode == kRenderMode3D) {
        const auto lastType = static_cast<irr::u32>(LastMaterial.MaterialType);
        // The outgoing material's renderer gets to undo its own state before the 2D states replace
        // it. The range check keeps an unknown material type from being looked up.
        if (lastType < getMaterialRendererCount()) getMaterialRenderer(lastType)->OnUnsetMaterial();
        irr::video::SMaterial material;
        material.ZBuffer = irr::video::ECFN_NEVER;
        material.AntiAliasing = irr::video::EAAM_SIMPLE;
        material.Lighting = false;
        material.ColorMaterial = irr::video::ECM_NONE;
        material.GouraudShading = true;
        material.ZWriteEnable = true;
        material.BackfaceCulling = true;
        material.TextureLayer[0].BilinearFilter = false;
        // The same material is passed as new and as last, so a comparison of the two would find
        // nothing to change; the true asks for all states to be set regardless.
        setBasicRenderStates(material, material, true);
        // Later material changes compare against LastMaterial, so it has to describe the states
        // just set rather than the 3D material that was left.
        LastMaterial = material;
    }
    if (!skipProgram) {
        const irr::u32 program = Renderer2d ? Renderer2d->builtProgram() : 0;
        Gl()->glUseProgram(program);
        const irr::core::dimension2du& target = getCurrentRenderTargetSize();
        // An empty target counts as 1 pixel wide or high, which avoids a division by zero in the
        // matrix.
        const float width = target.Width ? static_cast<float>(target.Width) : 1.0f;
        const float height = target.Height ? static_cast<float>(target.Height) : 1.0f;
        // Pixel (x, y) goes to (2x / w - 1, 1 - 2y / h).
        const float ortho[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 0.5f, 0, -1.0f, 1.0f, 0, 1.0f};
        // The array runs column by column, with the translation in its last four values. On an 800
        // x 600 target, pixel (200, 150) goes to x = 400 / 800 - 1 = -0.5 and y = 1 - 300 / 600 =
        // 0.5, so y grows downwards on the screen.
        if (Renderer2d) Renderer2d->setOrthoMatrix(ortho);
        Transformation3DChanged = false;
    }
    // Either reason is enough to blend: a translucent colour, or an image whose own alpha counts.
    // The other branch must switch blending off, as an earlier draw may have left it on.
    if (alpha || alphaChannel) {
        Gl()->glEnable(GL_BLEND);
        Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        Gl()->glDisable(GL_BLEND);
    }
    if (texture) {
        // These settings are stored in the texture object, so they stay with the image after this
        // draw, until something sets them again.
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        Gl()->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
        Gl()->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    }
    // Set last, because the tests above still need the mode that was active on entry.
    CurrentRenderMode = kRenderMode2D;
}

// Puts the image on unit 0 and drops the textures held on the higher units. A false result means
// the texture was not accepted; most callers then give up the draw. Without any texture units it
// reports success, so the quad is still drawn.
bool COGLES2Driver::bindImageTexture(const irr::video::ITexture* texture) {
    forgetTextureUnitsFrom(1);
    if (MaxTextureUnits == 0) return true;
    return setActiveTexture(0, texture);
}

void COGLES2Driver::drawQuad2d(const irr::video::S3DVertex (&vertices)[4]) {
    // As a fan, the four corners make the triangles 0, 1, 2 and 0, 2, 3. The 2 passed below is the
    // number of triangles, not of indices.
    static constexpr uint16_t kFan[4] = {0, 1, 2, 3};
    drawVertexPrimitiveList2d3d(vertices, 4, kFan, 2, SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()),
                                irr::scene::EPT_TRIANGLE_FAN, irr::video::EIT_16BIT, false);
}

// Draws many quads in one call by giving each two triangles with six indices. The vertices must
// hold four entries per quad in MakeQuad's order, and quadCount must not exceed kMaxQuadsPerDraw.
void COGLES2Driver::drawQuads2d(const irr::video::S3DVertex* vertices, irr::u32 quadCount) {
    if (quadCount == 0) return;
    m2dIndices.resize(static_cast<size_t>(quadCount) * 6);
    for (irr::u32 q = 0; q < quadCount; ++q) {
        // Quad 3 starts at vertex 12 and gets 12, 13, 14 and 12, 14, 15. The last permitted quad,
        // 16383, starts at 65532 and ends at 65535, the largest 16-bit index; one more would wrap
        // round to vertex 0.
        const auto b = static_cast<uint16_t>(q * 4);
        uint16_t* out = &m2dIndices[static_cast<size_t>(q) * 6];
        out[0] = b;
        out[1] = static_cast<uint16_t>(b + 1);
        out[2] = static_cast<uint16_t>(b + 2);
        out[3] = b;
        out[4] = static_cast<uint16_t>(b + 2);
        out[5] = static_cast<uint16_t>(b + 3);
    }
    drawVertexPrimitiveList2d3d(vertices, quadCount * 4, m2dIndices.data(), quadCount * 2,
                                SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()),
                                irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT, false);
}

void COGLES2Driver::draw2DImage(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& destPos,
                                const Rect& sourceRect, const Rect* clipRect, irr::video::SColor color,
                                bool useAlphaChannelOfTexture) {
    if (!mReady || !texture || InvalidRect(sourceRect)) return;
    // The target size is taken from the source rectangle, so this overload draws pixel for pixel.
    PixelQuad quad{destPos.X, destPos.Y, sourceRect.getWidth(), sourceRect.getHeight(), sourceRect.UpperLeftCorner.X,
                   sourceRect.UpperLeftCorner.Y};
    if (clipRect && !ClipQuad(quad, clipRect->UpperLeftCorner.X, clipRect->UpperLeftCorner.Y,
                              clipRect->LowerRightCorner.X, clipRect->LowerRightCorner.Y))
        return;
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    // The second clip works on what the first one left. Since both happen before any GL call, an
    // image that is out of sight costs no state change.
    if (!ClipQuad(quad, 0, 0, static_cast<irr::s32>(target.Width), static_cast<irr::s32>(target.Height))) return;
    if (!bindImageTexture(texture)) return;
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    // Uses the clipped source corner and size, so the visible part keeps its texels instead of the
    // whole image being squeezed into it.
    const TexCoords coords = SourceCoords(texture, quad.sx, quad.sy, quad.w, quad.h, true);
    const irr::video::SColor colors[4] = {color, color, color, color};
    irr::video::S3DVertex vertices[4];
    MakeQuad(vertices, quad.x, quad.y, quad.x + quad.w, quad.y + quad.h, coords, colors);
    drawQuad2d(vertices);
}

void COGLES2Driver::draw2DImage(const irr::video::ITexture* texture, const Rect& destRect, const Rect& sourceRect,
                                const Rect* clipRect, const irr::video::SColor* const colors,
                                bool useAlphaChannelOfTexture) {
    // The source rectangle is not checked here, unlike in the unscaled overload: one with its left
    // and right swapped has a negative width, gives u0 > u1 and so shows the image mirrored.
    if (!mReady || !texture) return;
    // A foreign texture is reported and the quad still drawn, with whatever unit 0 holds.
    bindImageTexture(texture);
    const irr::video::SColor white(255, 255, 255, 255);
    const irr::video::SColor* given = colors;
    const irr::video::SColor whites[4] = {white, white, white, white};
    if (!given) given = whites;
    // One translucent corner is enough to need blending, as the alpha is interpolated across the
    // quad.
    setRenderStates2DMode(given[0].getAlpha() < 255 || given[1].getAlpha() < 255 || given[2].getAlpha() < 255 ||
                              given[3].getAlpha() < 255,
                          true, useAlphaChannelOfTexture);
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    if (clipRect) {
        // This return comes before the scissor is enabled, so it cannot leave the scissor test on
        // for later draws.
        if (InvalidRect(*clipRect)) return;
        Gl()->glEnable(GL_SCISSOR_TEST);
        // GL measures the scissor box from the bottom of the target. With a height of 600, a clip
        // from (10, 20) to (110, 70) starts at y = 600 - 70 = 530 and measures 100 x 50.
        Gl()->glScissor(clipRect->UpperLeftCorner.X, static_cast<GLint>(target.Height) - clipRect->LowerRightCorner.Y,
                        clipRect->getWidth(), clipRect->getHeight());
    }
    const TexCoords coords = SourceCoords(texture, sourceRect.UpperLeftCorner.X, sourceRect.UpperLeftCorner.Y,
                                          sourceRect.getWidth(), sourceRect.getHeight(), true);
    // The engine's corner order: 0 upper-left, 1 lower-left, 2 lower-right, 3 upper-right.
    const irr::video::SColor corners[4] = {given[0], given[3], given[2], given[1]};
    irr::video::S3DVertex vertices[4];
    MakeQuad(vertices, destRect.UpperLeftCorner.X, destRect.UpperLeftCorner.Y, destRect.LowerRightCorner.X,
             destRect.LowerRightCorner.Y, coords, corners);
    drawQuad2d(vertices);
    if (clipRect) Gl()->glDisable(GL_SCISSOR_TEST);
}

void COGLES2Driver::draw2DImageBatch(const irr::video::ITexture* texture, const irr::core::position2d<irr::s32>& pos,
                                     const irr::core::array<Rect>& sourceRects, const irr::core::array<irr::s32>& indices,
                                     irr::s32, const Rect* clipRect, irr::video::SColor color,
                                     bool useAlphaChannelOfTexture) {
    // Draws a run of source rectangles side by side from pos, chosen by indices, as for a line of
    // glyphs. All quads are gathered first and sent in one draw, with clipping left to the
    // scissor.
    if (!mReady || !texture) return;
    if (!bindImageTexture(texture)) return;
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    if (clipRect) {
        if (InvalidRect(*clipRect)) return;
        Gl()->glEnable(GL_SCISSOR_TEST);
        Gl()->glScissor(clipRect->UpperLeftCorner.X, static_cast<GLint>(target.Height) - clipRect->LowerRightCorner.Y,
                        clipRect->getWidth(), clipRect->getHeight());
    }
    const irr::video::SColor colors[4] = {color, color, color, color};
    // The vertex list is a member shared by both batch methods, so it must be emptied before each
    // run.
    m2dVertices.clear();
    irr::s32 penX = pos.X;
    for (irr::u32 i = 0; i < indices.size() && i < kMaxQuadsPerDraw; ++i) {
        const irr::s32 index = indices[i];
        // An index outside the rectangle list ends the run like an invalid rectangle.
        if (index < 0 || static_cast<irr::u32>(index) >= sourceRects.size()) break;
        const Rect& source = sourceRects[static_cast<irr::u32>(index)];
        // Leaving the loop rather than returning means that the quads gathered so far are still
        // drawn and the scissor is switched off again.
        if (InvalidRect(source)) break;
        const TexCoords coords = SourceCoords(texture, source.UpperLeftCorner.X, source.UpperLeftCorner.Y,
                                              source.getWidth(), source.getHeight(), true);
        // Growing the vector can move its storage, so the pointer to the new quad is taken only
        // after the resize and is not kept for the next round.
        m2dVertices.resize(m2dVertices.size() + 4);
        MakeQuad(&m2dVertices[m2dVertices.size() - 4], penX, pos.Y, penX + source.getWidth(), pos.Y + source.getHeight(),
                 coords, colors);
        // Each quad starts where the one before ended: from 100, widths of 8, 5 and 7 place the
        // quads at 100, 108 and 113.
        penX += source.getWidth();
    }
    drawQuads2d(m2dVertices.data(), static_cast<irr::u32>(m2dVertices.size() / 4));
    if (clipRect) Gl()->glDisable(GL_SCISSOR_TEST);
}

void COGLES2Driver::draw2DImageBatch(const irr::video::ITexture* texture,
                                     const irr::core::array<irr::core::position2d<irr::s32>>& positions,
                                     const irr::core::array<Rect>& sourceRects, const Rect* clipRect,
                                     irr::video::SColor color, bool useAlphaChannelOfTexture) {
    if (!mReady || !texture) return;
    if (!bindImageTexture(texture)) return;
    // Positions and rectangles are matched by index, so the shorter list sets the count, and the
    // limit keeps the vertex numbers within 16 bits.
    const irr::u32 count = std::min({positions.size(), sourceRects.size(), kMaxQuadsPerDraw});
    const irr::core::dimension2du& target = getCurrentRenderTargetSize();
    const irr::video::SColor colors[4] = {color, color, color, color};
    m2dVertices.clear();
    for (irr::u32 i = 0; i < count; ++i) {
        const Rect& source = sourceRects[i];
        PixelQuad quad{positions[i].X, positions[i].Y, source.getWidth(), source.getHeight(), source.UpperLeftCorner.X,
                       source.UpperLeftCorner.Y};
        // A quad that is clipped away is skipped on its own and the rest of the batch goes on,
        // unlike the glyph run, which stops at a bad entry.
        if (clipRect && !ClipQuad(quad, clipRect->UpperLeftCorner.X, clipRect->UpperLeftCorner.Y,
                                  clipRect->LowerRightCorner.X, clipRect->LowerRightCorner.Y))
            continue;
        if (!ClipQuad(quad, 0, 0, static_cast<irr::s32>(target.Width), static_cast<irr::s32>(target.Height))) continue;
        // Reached only for a visible quad, so a batch that is wholly clipped away leaves the
        // render states alone. Repeated calls within the batch skip the program and matrix.
        setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
        // Batches never exchange the rows of a render target.
        const TexCoords coords = SourceCoords(texture, quad.sx, quad.sy, quad.w, quad.h, false);
        m2dVertices.resize(m2dVertices.size() + 4);
        MakeQuad(&m2dVertices[m2dVertices.size() - 4], quad.x, quad.y, quad.x + quad.w, quad.y + quad.h, coords, colors,
                 0.0f);
    }
    drawQuads2d(m2dVertices.data(), static_cast<irr::u32>(m2dVertices.size() / 4));
}

void COGLES2Driver::draw2DRectangle(irr::video::SColor color, const Rect& position, const Rect* clip) {
    if (!mReady) return;
    forgetTextureUnitsFrom(0);
    setRenderStates2DMode(color.getAlpha() < 255, false, false);
    // The shared program is also used for plain colours, so a blank texture takes the place of an
    // image. It is bound after the units were forgotten, or it would be dropped again.
    bindTextureOrBlank(0, nullptr);
    Rect pos = position;
    if (clip) {
        pos.LowerRightCorner.X = std::min(clip->LowerRightCorner.X, pos.LowerRightCorner.X);
        pos.UpperLeftCorner.X = std::max(pos.UpperLeftCorner.X, clip->UpperLeftCorner.X);
        pos.LowerRightCorner.Y = std::min(clip->LowerRightCorner.Y, pos.LowerRightCorner.Y);
        pos.UpperLeftCorner.Y = std::max(pos.UpperLeftCorner.Y, clip->UpperLeftCorner.Y);
        // A clip that misses the rectangle would leave the corners reversed, and these two lines
        // collapse it to zero size instead. For x from 0 to 10 and a clip from 20 to 30, right
        // becomes 10 and left 20, then left goes back to 10.
        pos.UpperLeftCorner.X = std::min(pos.LowerRightCorner.X, pos.UpperLeftCorner.X);
        pos.UpperLeftCorner.Y = std::min(pos.LowerRightCorner.Y, pos.UpperLeftCorner.Y);
    }
    // After clipping the corners are in order, so this test turns away only a reversed rectangle
    // that came without a clip.
    if (InvalidRect(pos)) return;
    const irr::video::SColor colors[4] = {color, color, color, color};
    irr::video::S3DVertex vertices[4];
    MakeQuad(vertices, pos.UpperLeftCorner.X, pos.UpperLeftCorner.Y, pos.LowerRightCorner.X, pos.LowerRightCorner.Y,
             TexCoords{0, 0, 0, 0}, colors);
    drawQuad2d(vertices);
}

void COGLES2Driver::draw2DRectangle(const Rect& position, irr::video::SColor colorLeftUp,
                                    irr::video::SColor colorRightUp, irr::video::SColor colorLeftDown,
                                    irr::video::SColor colorRightDown, const Rect* clip) {
    if (!mReady) return;
    Rect pos = position;
    if (clip) {
        pos.LowerRightCorner.X = std::min(clip->LowerRightCorner.X, pos.LowerRightCorner.X);
        pos.UpperLeftCorner.X = std::max(pos.UpperLeftCorner.X, clip->UpperLeftCorner.X);
        pos.LowerRightCorner.Y = std::min(clip->LowerRightCorner.Y, pos.LowerRightCorner.Y);
        pos.UpperLeftCorner.Y = std::max(pos.UpperLeftCorner.Y, clip->UpperLeftCorner.Y);
    }
    // Here a clip that misses leaves the corners reversed, for example left 20 and right 10, and
    // the method returns before it touches any texture or render state.
    if (InvalidRect(pos)) return;
    forgetTextureUnitsFrom(0);
    setRenderStates2DMode(colorLeftUp.getAlpha() < 255 || colorRightUp.getAlpha() < 255 ||
                              colorLeftDown.getAlpha() < 255 || colorRightDown.getAlpha() < 255,
                          false, false);
    bindTextureOrBlank(0, nullptr);
    // The parameters name the lower-left colour before the lower-right one, while MakeQuad goes
    // round the corners, so the last two change places.
    const irr::video::SColor colors[4] = {colorLeftUp, colorRightUp, colorRightDown, colorLeftDown};
    irr::video::S3DVertex vertices[4];
    MakeQuad(vertices, pos.UpperLeftCorner.X, pos.UpperLeftCorner.Y, pos.LowerRightCorner.X, pos.LowerRightCorner.Y,
             TexCoords{0, 0, 0, 0}, colors);
    drawQuad2d(vertices);
}

void COGLES2Driver::draw2DLine(const irr::core::position2d<irr::s32>& start, const irr::core::position2d<irr::s32>& end,
                               irr::video::SColor color) {
    if (!mReady) return;
    forgetTextureUnitsFrom(0);
    setRenderStates2DMode(color.getAlpha() < 255, false, false);
    bindTextureOrBlank(0, nullptr);
    // The end points are not clipped on the CPU; parts outside the target are cut by GL. Both
    // vertices use texture coordinate (0, 0), since only their colour matters.
    const irr::video::S3DVertex vertices[2] = {Vertex2d(start.X, start.Y, color, 0, 0), Vertex2d(end.X, end.Y, color, 0, 0)};
    static constexpr uint16_t kLine[2] = {0, 1};
    drawVertexPrimitiveList2d3d(vertices, 2, kLine, 1, SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat()),
                                irr::scene::EPT_LINES, irr::video::EIT_16BIT, false);
}

} // namespace Zazi::Engine3D
