#pragma once
// A mesh part for the rendering's tests, in place of the 3D nodes' mesh index data: a vertex
// buffer, an index buffer and the vertex layout, as a vertex-attribute binding reads them.
#include "palo/renderer/MeshDataSource.h"
#include "palo/renderer/VertexBuffer.h"

#include <initializer_list>

namespace TestSupport {

class FakeMeshData : public palo2d::MeshDataSource {
public:
    // Retains both buffers (either may be null); one reference, the caller's.
    FakeMeshData(palo2d::VertexBuffer* vertices, palo2d::IndexBuffer* indices,
                 std::initializer_list<palo2d::MeshVertexAttrib> attribs)
        : mVertices(vertices), mIndices(indices), mAttribs(attribs) {
        if (mVertices) mVertices->retain();
        if (mIndices) mIndices->retain();
    }
    ~FakeMeshData() override {
        if (mVertices) mVertices->release();
        if (mIndices) mIndices->release();
    }

    palo2d::VertexBuffer* getVertexBuffer() const override { return mVertices; }
    palo2d::IndexBuffer* getIndexBuffer() const override { return mIndices; }
    const kelvstl::vector<palo2d::MeshVertexAttrib>& getMeshVertexAttribs() const override { return mAttribs; }

private:
    palo2d::VertexBuffer* mVertices;
    palo2d::IndexBuffer* mIndices;
    kelvstl::vector<palo2d::MeshVertexAttrib> mAttribs;
};

} // namespace TestSupport
