#pragma once
// A loaded model mesh laid into GPU buffers: one static vertex buffer with the interleaved
// vertices and their layout, and one static 16-bit index buffer per mesh part. A drawable mesh
// refers to one part, and through it to the shared vertex side. Main thread only.
#include "palo/renderer/MeshDataSource.h"
#include "palo/scene3d/AABB.h"
#include "palo/scene3d/Bundle3DData.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class IndexBuffer;
class MeshVertexData;
class VertexBuffer;
class VertexData;

// One part of a mesh: its index buffer, id and model-space box.
class MeshIndexData : public MeshDataSource {
public:
    // Retains the index buffer; the vertex data is not retained (it owns the part); autoreleased.
    static MeshIndexData* create(const kelvstl::string& id, MeshVertexData* vertexData, IndexBuffer* indexBuffer,
                                 const AABB& aabb);

    VertexBuffer* getVertexBuffer() const override;
    IndexBuffer* getIndexBuffer() const override { return mIndexBuffer; }
    const kelvstl::vector<MeshVertexAttrib>& getMeshVertexAttribs() const override;

    MeshVertexData* getMeshVertexData() const { return mVertexData; }
    const AABB& getAABB() const { return mAabb; }
    const kelvstl::string& getId() const { return mId; }
    uint32_t getPrimitiveType() const { return mPrimitiveType; }

protected:
    MeshIndexData() = default;
    ~MeshIndexData() override;

private:
    IndexBuffer* mIndexBuffer = nullptr;
    MeshVertexData* mVertexData = nullptr;
    AABB mAabb;
    kelvstl::string mId;
    uint32_t mPrimitiveType = 4; // triangles
};

class MeshVertexData : public Ref {
public:
    // The buffers of the mesh, uploaded once, and one part per index list; autoreleased. Null for
    // a mesh without a vertex layout (its vertex size would be 0) or without vertices, or when a
    // GL buffer cannot be made.
    static MeshVertexData* create(const MeshData& meshData);

    // The first part whose id equals the given one, else null.
    MeshIndexData* getMeshIndexDataById(const kelvstl::string& id) const;
    bool hasVertexAttrib(int32_t attributeId) const;

    VertexBuffer* getVertexBuffer() const { return mVertexBuffer; }
    VertexData* getVertexData() const { return mVertexData; }
    size_t getMeshIndexDataCount() const { return mIndexDatas.size(); }
    MeshIndexData* getMeshIndexDataByIndex(size_t index) const {
        return index < mIndexDatas.size() ? mIndexDatas[index] : nullptr;
    }
    size_t getMeshVertexAttribCount() const { return mAttributes.size(); }
    const MeshVertexAttribute& getMeshVertexAttrib(size_t index) const { return mAttributes[index]; }
    // The layout in the form the rendering's attribute bindings read.
    const kelvstl::vector<MeshVertexAttrib>& getMeshVertexAttribs() const { return mBindingAttribs; }

protected:
    MeshVertexData() = default;
    ~MeshVertexData() override;

private:
    VertexData* mVertexData = nullptr;
    VertexBuffer* mVertexBuffer = nullptr;
    kelvstl::vector<MeshIndexData*> mIndexDatas;
    kelvstl::vector<MeshVertexAttribute> mAttributes;
    kelvstl::vector<MeshVertexAttrib> mBindingAttribs;
};

} // namespace palo2d
