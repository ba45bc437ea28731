#pragma once
// The arrays one triangles draw reads: vertices, 16-bit indices and their counts, owned by the
// node that draws them.
#include "palo/runtime/VertexQuad.h"

#include <cstdint>

namespace palo2d {

struct SpriteTriangles {
    V3F_C4B_T2F* verts = nullptr;
    uint16_t* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
};

} // namespace palo2d
