#pragma once
// GL buffer objects of a fixed size for mesh vertices and indices. The size is set once at
// init; the contents arrive through the update operations, which clamp the range to the buffer.
// Main thread only.
#include "palo/runtime/Ref.h"

#include <cstdint>

namespace palo2d {

class VertexBuffer : public Ref {
public:
    // A buffer of vertexNumber vertices of sizePerVertex bytes each, autoreleased; null when
    // either count is not positive, the size does not fit GL's size type, or memory is short.
    static VertexBuffer* create(int32_t sizePerVertex, int32_t vertexNumber, uint32_t usage);

    // Makes the GL buffer with room for every vertex and no data.
    bool init(int32_t sizePerVertex, int32_t vertexNumber, uint32_t usage);
    // Uploads count vertices from verts at vertex first. A negative first counts as 0 and a
    // range past the end is cut at the end; false (nothing uploaded) for no data, a count that
    // is not positive, or a first vertex at or past the end.
    bool updateVertices(const void* verts, int32_t count, int32_t first);

    int32_t getSizePerVertex() const { return mSizePerVertex; }
    int32_t getVertexNumber() const { return mVertexNumber; }
    uint32_t getVBO() const { return mVbo; }
    uint32_t getUsage() const { return mUsage; }

protected:
    VertexBuffer() = default;
    // Deletes the GL buffer.
    ~VertexBuffer() override;

private:
    uint32_t mVbo = 0;
    int32_t mSizePerVertex = 0;
    int32_t mVertexNumber = 0;
    uint32_t mUsage = 0;
};

class IndexBuffer : public Ref {
public:
    enum class IndexType : int32_t {
        INDEX_16 = 0,  // unsigned 16-bit indices
        INDEX_32 = 1,  // unsigned 32-bit indices
    };

    // A buffer of number indices of the type, autoreleased; null when the count is not
    // positive, the size does not fit GL's size type, or memory is short.
    static IndexBuffer* create(IndexType type, int32_t number, uint32_t usage);

    bool init(IndexType type, int32_t number, uint32_t usage);
    // As VertexBuffer::updateVertices, in indices.
    bool updateIndices(const void* indices, int32_t count, int32_t first);

    IndexType getType() const { return mType; }
    // 2 for 16-bit indices, 4 for 32-bit ones.
    int32_t getSizePerIndex() const { return mType == IndexType::INDEX_16 ? 2 : 4; }
    int32_t getIndexNumber() const { return mIndexNumber; }
    uint32_t getVBO() const { return mVbo; }
    uint32_t getUsage() const { return mUsage; }

protected:
    IndexBuffer() = default;
    // Deletes the GL buffer.
    ~IndexBuffer() override;

private:
    uint32_t mVbo = 0;
    IndexType mType = IndexType::INDEX_16;
    int32_t mIndexNumber = 0;
    uint32_t mUsage = 0;
};

} // namespace palo2d
