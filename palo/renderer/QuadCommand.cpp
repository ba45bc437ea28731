/*
 * Turns an array of quads into an indexed triangle list for TrianglesCommand. init limits the quad
 * count, picks an index table and hands vertices and indices to the base class. Up to 10922 quads
 * use the shared table, which reIndex enlarges on demand; from 10923 to 16384 the command builds a
 * table of its own. Both kinds of table hold the same pattern, so a shorter command simply uses
 * the front of a longer table.
 */
#include "palo/renderer/QuadCommand.h"

#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/VertexQuad.h"

#include <algorithm>
#include <new>

namespace palo2d {

namespace {

// The index table all quad commands share; it only grows. Main thread only.
unsigned short* gSharedIndices = nullptr;
int32_t gSharedIndexCapacity = -1;

// The first table is made for at least this many indices (plus a quarter).
constexpr int32_t kFirstSharedIndexRequest = 2048;

// Two triangles per quad: (tl, bl, tr) and (br, tr, bl).
void WriteQuadIndices(unsigned short* indices, int32_t quadCount) {
    // Quad 1 has base 4 and gets 4, 5, 6, 7, 6, 5. The last quad a command can draw, number 16383,
    // has base 65532 and reaches vertex 65535, the largest value 16 bits hold.
    for (int32_t i = 0; i < quadCount; ++i) {
        const auto base = static_cast<unsigned short>(i * 4);
        unsigned short* quad = indices + i * 6;
        quad[0] = base;
        quad[1] = static_cast<unsigned short>(base + 1);
        quad[2] = static_cast<unsigned short>(base + 2);
        quad[3] = static_cast<unsigned short>(base + 3);
        quad[4] = static_cast<unsigned short>(base + 2);
        quad[5] = static_cast<unsigned short>(base + 1);
    }
}

} // namespace

QuadCommand::QuadCommand() = default;

QuadCommand::~QuadCommand() {
    for (unsigned short* indices : mOwnedIndices) delete[] indices;
    delete[] mLargeIndices;
}

int32_t QuadCommand::getSharedIndexCapacity() { return gSharedIndexCapacity; }

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, int32_t quadCount, const Mat4& modelView,
                       uint32_t flags) {
    if (quadCount < 0) quadCount = 0;
    if (quadCount > kMaxQuads) {
        log("QuadCommand: %d quads are more than one draw can index; drawing the first %d", static_cast<int>(quadCount),
            static_cast<int>(kMaxQuads));
        quadCount = kMaxQuads;
    }
    const int32_t needed = quadCount * 6;
    unsigned short* indices = nullptr;
    if (needed > kMaxSharedIndices) {
        indices = ownIndicesFor(needed);
    } else {
        if (mIndexSize < needed) reIndex(needed);
        indices = gSharedIndices;
    }
    Triangles triangles;
    triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    triangles.indices = indices;
    // A table that could not be made draws nothing rather than reading past a smaller one.
    const bool indexed = indices && (indices == mLargeIndices || needed <= gSharedIndexCapacity);
    triangles.vertCount = indexed ? quadCount * 4 : 0;
    triangles.indexCount = indexed ? needed : 0;
    if (texture) texture->prepareToDraw();
    TrianglesCommand::init(globalOrder, texture ? texture->getName() : 0u, glProgramState, blendType, triangles,
                           modelView, flags);
    mAlphaTextureID = texture ? texture->getAlphaTextureName() : 0u;
}

void QuadCommand::reIndex(int32_t indexCount) {
    // The first request becomes at least 2048, so the smallest first table has 2048 * 1.25 = 2560
    // entries. Its 426 quads fill 2556 of them; the last four stay unwritten and are not drawn,
    // because a command needs a multiple of six.
    if (gSharedIndexCapacity == -1) indexCount = std::max(indexCount, kFirstSharedIndexRequest);
    if (indexCount > gSharedIndexCapacity) {
        const int32_t capacity = std::min(static_cast<int32_t>(static_cast<float>(indexCount) * 1.25f), kMaxSharedIndices);
        auto* grown = new (std::nothrow) unsigned short[static_cast<size_t>(capacity)];
        // On failure mIndexSize keeps its old value, so the next init that needs more than that
        // tries again.
        if (!grown) {
            log("QuadCommand: no memory for an index table of %d", static_cast<int>(capacity));
            return;
        }
        // Commands queued earlier in this frame may still draw from the old table.
        if (gSharedIndices) mOwnedIndices.push_back(gSharedIndices);
        gSharedIndices = grown;
        gSharedIndexCapacity = capacity;
        indexCount = capacity;
    }
    // Rewriting a table that did not grow stores the same values, so commands already pointing
    // into it are not affected.
    WriteQuadIndices(gSharedIndices, gSharedIndexCapacity / 6);
    mIndexSize = indexCount;
}

unsigned short* QuadCommand::ownIndicesFor(int32_t indexCount) {
    if (mLargeIndices && mLargeIndexCount >= indexCount) return mLargeIndices;
    auto* indices = new (std::nothrow) unsigned short[static_cast<size_t>(indexCount)];
    if (!indices) return nullptr;
    // The old table is freed only once the new one exists, so a failed allocation leaves
    // mLargeIndices and its size matching.
    delete[] mLargeIndices;
    mLargeIndices = indices;
    mLargeIndexCount = indexCount;
    WriteQuadIndices(mLargeIndices, indexCount / 6);
    return mLargeIndices;
}

} // namespace palo2d
