#pragma once
// The triangle mesh a sprite draws: for a plain sprite it borrows the sprite's own quad and the
// shared quad indices, for a polygon sprite it owns vertex and index arrays read from a sheet or
// copied from a frame. A plain value: copies and assignments always own what they hold.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/VertexQuad.h"
#include "palo/renderer/TrianglesCommand.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class PolygonInfo {
public:
    // 0, 1, 2, 3, 2, 1 over a quad's top-left, bottom-left, top-right and bottom-right.
    static const uint16_t QUAD_INDICES[6];

    PolygonInfo() = default;
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    ~PolygonInfo();

    // Borrows the quad's four vertices (the quad must outlive this mesh or the next set).
    void setQuad(V3F_C4B_T2F_Quad* quad);
    // Borrows the arrays as they are.
    void setTriangles(const TrianglesCommand::Triangles& triangles);
    // Takes arrays made with new[]: this mesh frees them.
    void setOwnedTriangles(V3F_C4B_T2F* verts, uint16_t* indices, int vertCount, int indexCount);

    bool isVertsOwner() const { return mIsVertsOwner; }
    int getVertCount() const { return triangles.vertCount; }
    int getIndexCount() const { return triangles.indexCount; }

    Rect rect;
    kelvstl::string filename;
    TrianglesCommand::Triangles triangles;

private:
    void releaseVertsAndIndices();
    void copyFrom(const PolygonInfo& other);

    bool mIsVertsOwner = true;
};

} // namespace palo2d
