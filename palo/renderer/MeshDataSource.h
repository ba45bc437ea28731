#pragma once
// What a vertex-attribute binding reads of the mesh part it binds: the vertex buffer, the index
// buffer and the layout of one vertex. The 3D nodes' mesh index data, in a layer above the
// rendering, derives from it; the rendering sees nothing else of meshes.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class IndexBuffer;
class VertexBuffer;

// One attribute of a mesh vertex, in vertex order.
struct MeshVertexAttrib {
    // Components.
    int32_t size = 0;
    // GL component type.
    uint32_t type = 0;
    // The mesh attribute number: 0 position, 1 colour, 2 to 5 texture coordinates, 6 normal,
    // 7 blend weight, 8 blend index, 9 tangent, 10 binormal.
    int32_t vertexAttrib = 0;
    // Bytes the attribute takes in a vertex.
    int32_t attribSizeBytes = 0;
};

class MeshDataSource : public Ref {
public:
    // Either may be null for a mesh not loaded yet.
    virtual VertexBuffer* getVertexBuffer() const = 0;
    virtual IndexBuffer* getIndexBuffer() const = 0;
    virtual const kelvstl::vector<MeshVertexAttrib>& getMeshVertexAttribs() const = 0;

protected:
    MeshDataSource() = default;
};

} // namespace palo2d
