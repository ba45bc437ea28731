#pragma once
// A vertex data drawn with an optional index buffer: count vertices (or indices) from start,
// as one GL primitive mode. What a primitive command draws. Main thread only.
#include "palo/runtime/Ref.h"

#include <cstdint>

namespace palo2d {

class IndexBuffer;
class VertexData;

class Primitive : public Ref {
public:
    // Retains the vertex data and the index buffer (none draws without indices); start and
    // count start at 0. Autoreleased; null for no vertex data or when memory is short.
    static Primitive* create(VertexData* vertexData, IndexBuffer* indices, uint32_t type);

    // Nothing without vertex data. Points the attributes, draws by the indices when there are
    // some (from index start, in bytes start times the index size) or else the vertices from
    // start, and unbinds both buffer targets.
    void draw();

    void setStart(int32_t start) { mStart = start; }
    void setCount(int32_t count) { mCount = count; }
    int32_t getStart() const { return mStart; }
    int32_t getCount() const { return mCount; }
    uint32_t getType() const { return mType; }
    VertexData* getVertexData() const { return mVertexData; }
    IndexBuffer* getIndexData() const { return mIndices; }

protected:
    Primitive() = default;
    // Releases the vertex data and the index buffer.
    ~Primitive() override;

private:
    VertexData* mVertexData = nullptr;
    IndexBuffer* mIndices = nullptr;
    int32_t mStart = 0;
    int32_t mCount = 0;
    uint32_t mType = 0;
};

} // namespace palo2d
