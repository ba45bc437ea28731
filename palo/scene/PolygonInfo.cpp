/*
 * Holds a triangle mesh whose arrays are either owned or borrowed, with mIsVertsOwner deciding
 * whether they are freed. The setters release the old mesh before taking new pointers, while
 * copying makes owned arrays even from a borrowed source.
 */
#include "palo/scene/PolygonInfo.h"

#include <algorithm>
#include <new>

namespace palo2d {

const uint16_t PolygonInfo::QUAD_INDICES[6] = {0, 1, 2, 3, 2, 1};

PolygonInfo::PolygonInfo(const PolygonInfo& other) { copyFrom(other); }

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other) {
    if (this == &other) return *this;
    // Without the self check above, this would free the very arrays about to be copied.
    releaseVertsAndIndices();
    copyFrom(other);
    return *this;
}

PolygonInfo::~PolygonInfo() { releaseVertsAndIndices(); }

void PolygonInfo::copyFrom(const PolygonInfo& other) {
    rect = other.rect;
    filename = other.filename;
    mIsVertsOwner = true;
    // Starting from a default mesh means a missing array or a count of 0 or less leaves that half
    // at its defaults.
    triangles = TrianglesCommand::Triangles();
    const int vertCount = std::max(other.triangles.vertCount, 0);
    const int indexCount = std::max(other.triangles.indexCount, 0);
    if (vertCount > 0 && other.triangles.verts) {
        triangles.verts = new V3F_C4B_T2F[static_cast<size_t>(vertCount)];
        std::copy(other.triangles.verts, other.triangles.verts + vertCount, triangles.verts);
        triangles.vertCount = vertCount;
    }
    if (indexCount > 0 && other.triangles.indices) {
        triangles.indices = new uint16_t[static_cast<size_t>(indexCount)];
        std::copy(other.triangles.indices, other.triangles.indices + indexCount, triangles.indices);
        triangles.indexCount = indexCount;
    }
}

void PolygonInfo::setQuad(V3F_C4B_T2F_Quad* quad) {
    releaseVertsAndIndices();
    mIsVertsOwner = false;
    // The quad is borrowed and must outlive its use here. Its four corners are read as consecutive
    // vertices from tl, which is index 0.
    triangles.verts = &quad->tl;
    // Drawing only reads the indices: the shared table is never written through this pointer.
    triangles.indices = const_cast<uint16_t*>(QUAD_INDICES);
    triangles.vertCount = 4;
    triangles.indexCount = 6;
}

void PolygonInfo::setTriangles(const TrianglesCommand::Triangles& other) {
    releaseVertsAndIndices();
    mIsVertsOwner = false;
    triangles = other;
}

// Both arrays must come from new[], as they are later freed with delete[].
void PolygonInfo::setOwnedTriangles(V3F_C4B_T2F* verts, uint16_t* indices, int vertCount, int indexCount) {
    releaseVertsAndIndices();
    mIsVertsOwner = true;
    triangles.verts = verts;
    triangles.indices = indices;
    triangles.vertCount = vertCount;
    triangles.indexCount = indexCount;
}

// Borrowed pointers and the counts are left as they were, so a caller that lives on must set them
// afterwards.
void PolygonInfo::releaseVertsAndIndices() {
    if (!mIsVertsOwner) return;
    delete[] triangles.verts;
    delete[] triangles.indices;
    triangles.verts = nullptr;
    triangles.indices = nullptr;
}

} // namespace palo2d
