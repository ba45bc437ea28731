/*
 * Turns a laid-out line into textured triangles and draws them. Build empties the arrays, has
 * AppendGlyphs look up or render each glyph through the cache, then ends the open page updates so
 * that staged pixels reach the driver before Draw. Positions, texture coordinates and colours run
 * in parallel, six vertices to a glyph, and each batch covers the vertices from its first one up
 * to the next batch's. A caller that uses AppendGlyphs directly has to end the page updates
 * itself.
 */
#include "text/cache/GlyphMesh.h"

#include <cmath>
#include <utility>

#include "graphics/Driver.h"
#include "graphics/GraphicsDriver.h"
#include "text/cache/GlyphCache.h"
#include "text/cache/GlyphCacheGLES.h"
#include "text/fonts/Font.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"

namespace Zazi::Text {

namespace GD = GraphicsDriver;

namespace {

constexpr int kTypeUnsignedByte = 1;
constexpr int kTypeFloat = 4;
constexpr int kBlendSourceAlpha = 6;
constexpr int kBlendOneMinusSourceAlpha = 7;

// A, R, G, B word to R, G, B, A bytes in memory: red and blue change places.
inline uint32_t StyleColorToBytes(uint32_t argb) {
    // Alpha and green stay in place. The style colour 0xFF112233 becomes 0xFF332211, which a
    // little-endian machine stores as the bytes 11 22 33 FF.
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

GlyphMesh::GlyphMesh() {
    // Identity until SetProjection is called; the remaining elements are zero from their
    // initialiser.
    mProjection[0] = mProjection[5] = mProjection[10] = mProjection[15] = 1.0f;
}

GlyphMesh::~GlyphMesh() = default;

// Meant to run before anything is built, so that the arrays have their allocator when they first
// grow. The cache is borrowed: the mesh never deletes it. The result is always 1.
int GlyphMesh::Init(Allocator::ICoreAllocator* allocator, GlyphCache* glyphCache) {
    mAllocator = allocator;
    mGlyphCache = glyphCache;
    mPositions.SetAllocator(allocator);
    mTexCoords.SetAllocator(allocator);
    mColors.SetAllocator(allocator);
    mBatches.SetAllocator(allocator);
    return 1;
}

// Builds a column-major matrix from the extents alone. With left 0, right 1280, top 0 and bottom
// 720 the scales are 2/1280 and -2/720, so (640, 360) lands on (0, 0) and (1280, 720) on (1, -1).
// Neither extent may be zero, since both are divisors.
void GlyphMesh::SetProjection(float left, float right, float top, float bottom) {
    for (float& m : mProjection)
        m = 0.0f;
    mProjection[0] = 2.0f / (right - left);
    mProjection[5] = 2.0f / (top - bottom);
    mProjection[10] = 1.0f;
    mProjection[15] = 1.0f;
    // (0, 0) always maps to the upper-left corner of clip space.
    mProjection[12] = -1.0f;
    mProjection[13] = 1.0f;
}

void GlyphMesh::SetClip(bool on, float left, float top, float right, float bottom) {
    mClip = on;
    mClipLeft = left;
    mClipTop = top;
    mClipRight = right;
    mClipBottom = bottom;
}

void GlyphMesh::Reserve(int32_t glyphCount) {
    // Ten glyphs give 60 vertices: 120 floats each for positions and texture coordinates, and 60
    // colours.
    const int32_t vertices = glyphCount * kVerticesPerGlyph;
    mPositions.Reserve(vertices * 2);
    mTexCoords.Reserve(vertices * 2);
    mColors.Reserve(vertices);
}

void GlyphMesh::Build(float yDirection) {
    mPositions.Clear();
    mTexCoords.Clear();
    mColors.Clear();
    mBatches.Clear();
    if (mLayout)
        Reserve(mLayout->GetGlyphCount());
    // The result is dropped here, so a glyph that could not be placed is just absent from the
    // mesh. The page updates below are ended in either case, or glyphs added before a failure
    // would stay staged.
    AppendGlyphs(yDirection, 0, -1);
    // Glyphs rendered during the pass reach the GPU here, once per page that took any.
    if (mGlyphCache) {
        const int pages = mGlyphCache->GetTextureInfoCount();
        for (int i = 0; i < pages; ++i) {
            TextureInfo* page = mGlyphCache->GetTextureInfo(i);
            if (page && mGlyphCache->IsUpdating(page))
                mGlyphCache->EndUpdate(page);
        }
    }
}

bool GlyphMesh::AppendGlyphs(float yDirection, int32_t firstGlyph, int32_t endGlyph) {
    if (!mLayout || !mGlyphCache)
        return false;
    const LineLayout& layout = *mLayout;
    const int32_t count = layout.GetGlyphCount();
    if (endGlyph < 0 || endGlyph > count)
        endGlyph = count;
    bool complete = true;
    // Makes every memo entry of earlier passes stale at once, without touching the table. Entries
    // start at generation 0 and the first pass runs at 1, so an untouched entry does not match.
    ++mMemoGeneration;
    // Room for every glyph of the range up front: the loop then writes through plain
    // pointers and the arrays take their final size at the end.
    int32_t vertex = mColors.Size();
    const int32_t room = vertex + (endGlyph - (firstGlyph < 0 ? 0 : firstGlyph)) * kVerticesPerGlyph;
    if (!mPositions.Reserve(room * 2) || !mTexCoords.Reserve(room * 2) || !mColors.Reserve(room))
        return false;
    // Taken only after all three reservations, since growing an array may move it. Skipped glyphs
    // leave part of the room unused.
    float* xy = mPositions.Data() + vertex * 2;
    float* uv = mTexCoords.Data() + vertex * 2;
    uint32_t* colors = mColors.Data() + vertex;
    // Sets the array sizes to what was really written. Each exit after this point has to call it,
    // and it relies on Resize leaving alone the elements already written past the old size.
    const auto finish = [&] {
        mPositions.Resize(vertex * 2);
        mTexCoords.Resize(vertex * 2);
        mColors.Resize(vertex);
    };
    // When the call continues an existing mesh, the first new glyph may join the last batch, so
    // its colour is compared with the last vertex already there.
    uint32_t batchColor = mBatches.Empty() ? mColor : mColors.Empty() ? mColor : mColors.Back();
    for (int32_t i = firstGlyph < 0 ? 0 : firstGlyph; i < endGlyph; ++i) {
        const GlyphLayout& g = layout.mGlyphLayout[i];
        const GlyphId id = layout.mGlyphIds[i];
        // Corners go to whole units: 10.7 to 18.2 becomes 10 to 18. A box such as 10.2 to 10.9
        // collapses to nothing and is skipped before any cache lookup.
        float left = std::floor(g.mX1);
        float top = std::floor(g.mY1);
        float right = std::floor(g.mX2);
        float bottom = std::floor(g.mY2);
        if (left >= right)
            continue;
        // Leaves top as the smaller number, which the emptiness test and the clip comparisons
        // below depend on.
        if (yDirection < 0.0f)
            std::swap(top, bottom);
        if (top >= bottom)
            continue;
        // The part of the glyph that stays visible, as fractions of its full width and height; 0
        // to 1 on both axes means all of it.
        float fl = 0.0f, fr = 1.0f, ft = 0.0f, fb = 1.0f;
        if (mClip) {
            if (right < mClipLeft || left > mClipRight || bottom < mClipTop || top > mClipBottom)
                continue;
            // Width and height are taken before the edges are moved, because the fractions refer
            // to the whole glyph. A glyph from 10 to 30 with the clip edge at 15 gets fl = 5 / 20
            // = 0.25, and only then does left become 15.
            const float w = right - left;
            const float h = bottom - top;
            if (left < mClipLeft)
                fl = (mClipLeft - left) / w;
            if (right > mClipRight)
                fr = (mClipRight - left) / w;
            if (top < mClipTop)
                ft = (mClipTop - top) / h;
            if (bottom > mClipBottom)
                fb = (mClipBottom - top) / h;
            left = std::max(left, mClipLeft);
            right = std::min(right, mClipRight);
            top = std::max(top, mClipTop);
            bottom = std::min(bottom, mClipBottom);
        }
        if (!g.mFont)
            continue;

        // One slot per hash, with a newer glyph replacing the older. Glyph ids 128 apart in the
        // same font share a slot, which costs a cache lookup but gives no wrong result, since font
        // and id are both compared.
        TextureMemo& memo = mTextureMemo[(uintptr_t(g.mFont) / 16u ^ id * 31u) % kMemoSize];
        GlyphTextureInfo tex;
        if (memo.mGeneration == mMemoGeneration && memo.mFont == g.mFont && memo.mGlyphId == id) {
            tex.mTexture = memo.mPage;
            tex.mULeft = memo.mCoords[0];
            tex.mVTop = memo.mCoords[1];
            tex.mURight = memo.mCoords[2];
            tex.mVBottom = memo.mCoords[3];
        } else {
            if (!mGlyphCache->GetGlyphTextureInfo(g.mFont, id, tex)) {
                GlyphBitmap* bitmap = nullptr;
                // A glyph that cannot be rendered ends the pass, keeping the glyphs before it; one
                // that the cache cannot place, further down, is only left out while the loop goes
                // on.
                if (!g.mFont->RenderGlyphBitmap(&bitmap, id) || !bitmap) {
                    finish();
                    return false;
                }
                const bool added = mGlyphCache->AddGlyphTexture(g.mFont, id, bitmap->mData, bitmap->mWidth,
                                                                bitmap->mHeight, bitmap->mStride, bitmap->mFormat,
                                                                tex);
                // The bitmap is released only after AddGlyphTexture has read its pixels, and
                // whether or not the glyph was added.
                g.mFont->DoneGlyphBitmap();
                // Bumped before the memo entry is written, so this glyph's own place is remembered
                // under the new generation while the earlier ones are forgotten.
                ++mMemoGeneration;
                if (!added) {
                    complete = false;
                    continue;
                }
            }
            memo.mFont = g.mFont;
            memo.mGeneration = mMemoGeneration;
            memo.mGlyphId = id;
            memo.mPage = tex.mTexture;
            memo.mCoords[0] = tex.mULeft;
            memo.mCoords[1] = tex.mVTop;
            memo.mCoords[2] = tex.mURight;
            memo.mCoords[3] = tex.mVBottom;
        }
        if (!tex.mTexture)
            continue;
        // Maps the visible fractions onto the glyph's place: with U from 0.5 to 0.6 and fl = 0.25,
        // the left edge samples at 0.525.
        float uLeft = tex.mULeft + fl * (tex.mURight - tex.mULeft);
        float uRight = tex.mULeft + fr * (tex.mURight - tex.mULeft);
        float vTop = tex.mVTop + ft * (tex.mVBottom - tex.mVTop);
        float vBottom = tex.mVTop + fb * (tex.mVBottom - tex.mVTop);
        if (yDirection < 0.0f)
            std::swap(vTop, vBottom);

        if (mUseStyleColors) {
            // Goes from glyph to character, since styles are held per character. A glyph whose
            // character has no style, or no valid index, keeps the colour of the one before it.
            const int32_t c = layout.GetCharIndexForGlyph(i);
            if (c >= 0 && c < layout.mAnalysis.Size() && layout.mAnalysis[c].mStyle)
                mColor = StyleColorToBytes(layout.mAnalysis[c].mStyle->mColor);
        }
        const auto* texture = static_cast<const TextureStruct*>(tex.mTexture->mTexture);
        const uint32_t name = texture ? texture->mName : 0;
        // Only neighbours are joined, so pages in the order A, B, A give three batches and the
        // glyphs are still drawn in layout order.
        if (mBatches.Empty() || mBatches.Back().mTexture != name) {
            // If the batch cannot be added, this glyph's vertices have not been counted yet, so
            // finish leaves every kept vertex covered by a batch.
            if (!mBatches.PushBack(Batch{name, uint32_t(vertex), 1})) {
                finish();
                return false;
            }
            batchColor = mColor;
        }
        // Two triangles that share the diagonal from lower left to upper right. The texture
        // coordinates follow the same corner order, and the two lists must be changed together.
        xy[0] = left, xy[1] = top, xy[2] = left, xy[3] = bottom, xy[4] = right, xy[5] = top;
        xy[6] = left, xy[7] = bottom, xy[8] = right, xy[9] = bottom, xy[10] = right, xy[11] = top;
        uv[0] = uLeft, uv[1] = vTop, uv[2] = uLeft, uv[3] = vBottom, uv[4] = uRight, uv[5] = vTop;
        uv[6] = uLeft, uv[7] = vBottom, uv[8] = uRight, uv[9] = vBottom, uv[10] = uRight, uv[11] = vTop;
        for (int k = 0; k < 6; ++k)
            colors[k] = mColor;
        xy += 12;
        uv += 12;
        colors += 6;
        vertex += kVerticesPerGlyph;
        // One differing glyph marks the whole batch as mixed for good, so Draw reads the colour
        // array for it. A new batch has just taken mColor as its reference and cannot trip this on
        // its first glyph.
        if (mColor != batchColor) {
            mBatches.Back().mUniformColor = 0;
            batchColor = mColor;
        }
    }
    finish();
    return complete;
}

void GlyphMesh::Draw() {
    const int32_t batches = mBatches.Size();
    if (batches == 0)
        return;
    GD::BeginDraw();
    GD::SaveProgram();
    GD::SaveRenderState(GD::kStateBlend);
    GD::SaveRenderState(GD::kStateBlendSource);
    GD::SaveRenderState(GD::kStateBlendDestination);
    GD::SaveRenderState(GD::kStateCullFace);
    GD::SetRenderStateBit(GD::kStateBlend, 1);
    GD::SetRenderStateBit(GD::kStateBlendSource, kBlendSourceAlpha);
    GD::SetRenderStateBit(GD::kStateBlendDestination, kBlendOneMinusSourceAlpha);
    // With culling off, the winding of the triangles does not matter.
    GD::SetRenderStateBit(GD::kStateCullFace, 0);
    GD::SetTransform(mProjection);
    // The driver gets pointers into the mesh's own arrays, so the mesh must not be rebuilt while
    // the batches are being drawn.
    GD::SetVertexArray(GD::kArrayPosition, 2, kTypeFloat, 0, mPositions.Data());
    GD::SetVertexArray(GD::kArrayColor, 4, kTypeUnsignedByte, 0, mColors.Data());
    GD::SetVertexArray(GD::kArrayTexCoord, 2, kTypeFloat, 0, mTexCoords.Data());
    GD::EnableVertexArray(GD::kArrayPosition, true);
    GD::EnableVertexArray(GD::kArrayTexCoord, true);
    const int32_t vertices = mColors.Size();
    for (int32_t b = 0; b < batches; ++b) {
        const Batch& batch = mBatches[b];
        // A batch stores no length. With batches starting at 0 and 12 and 30 vertices in all, the
        // draws cover 12 and 18 vertices.
        const int32_t end = b + 1 < batches ? int32_t(mBatches[b + 1].mFirstVertex) : vertices;
        // A single-colour batch draws with a constant colour and no colour array.
        GD::EnableVertexArray(GD::kArrayColor, batch.mUniformColor == 0);
        // Set for mixed batches as well, where the enabled colour array supplies the colours. A
        // batch has at least one glyph, so its first vertex exists.
        GD::SetConstantColor(mColors[int32_t(batch.mFirstVertex)]);
        GD::SetTexture(batch.mTexture);
        GD::DrawArrays(int(batch.mFirstVertex), end - int(batch.mFirstVertex));
    }
    GD::EndDraw();
    GD::RestoreProgram();
    GD::RestoreRenderState();
}

}  // namespace Zazi::Text
