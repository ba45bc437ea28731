/*
 * Turns the float array, layout and index lists of one loaded mesh into GPU buffers, all within a
 * single create call. The attribute sizes give the vertex size, which gives the vertex count; the
 * buffers are then made, described and filled, and the parts are added in model order. Parts reach
 * the vertex buffer and layout through a plain pointer back to the vertex data, which holds the
 * references to them.
 */
#include "palo/scene3d/MeshVertexData.h"

#include "palo/renderer/VertexBuffer.h"
#include "palo/renderer/VertexData.h"
#include "palo/scene3d/Bundle3D.h"

#include <GLES2/gl2.h>
#include <new>

namespace palo2d {

MeshIndexData* MeshIndexData::create(const kelvstl::string& id, MeshVertexData* vertexData, IndexBuffer* indexBuffer,
                                     const AABB& aabb) {
    auto* part = new (std::nothrow) MeshIndexData();
    if (!part) return nullptr;
    part->mId = id;
    // Not retained: the vertex data retains its parts, and a reference back would form a cycle
    // that keeps both alive.
    part->mVertexData = vertexData;
    part->mIndexBuffer = indexBuffer;
    if (indexBuffer) indexBuffer->retain();
    part->mAabb = aabb;
    part->autorelease();
    return part;
}

MeshIndexData::~MeshIndexData() {
    if (mIndexBuffer) mIndexBuffer->release();
}

VertexBuffer* MeshIndexData::getVertexBuffer() const { return mVertexData ? mVertexData->getVertexBuffer() : nullptr; }

const kelvstl::vector<MeshVertexAttrib>& MeshIndexData::getMeshVertexAttribs() const {
    // The method returns a reference, so the empty list has to outlive the call.
    static const kelvstl::vector<MeshVertexAttrib> none;
    return mVertexData ? mVertexData->getMeshVertexAttribs() : none;
}

MeshVertexData* MeshVertexData::create(const MeshData& meshData) {
    int32_t vertexSize = 0;
    for (const MeshVertexAttribute& attribute : meshData.attributes) vertexSize += attribute.sizeInBytes;
    // Without a layout there is no vertex to count; a layout that is not whole floats cannot
    // describe the float array either.
    if (vertexSize <= 0 || vertexSize % 4 != 0) return nullptr;
    // Attribute sizes are in bytes but the vertices are an array of floats. Attributes of 12, 12
    // and 8 bytes make a 32-byte vertex, which is 8 floats, so 80 floats hold 10 vertices. Floats
    // left after the last whole vertex are not counted.
    const auto vertexCount = static_cast<int32_t>(meshData.vertices.size() / static_cast<size_t>(vertexSize / 4));
    if (vertexCount <= 0) return nullptr;

    auto* data = new (std::nothrow) MeshVertexData();
    if (!data) return nullptr;
    data->autorelease();
    data->mVertexBuffer = VertexBuffer::create(vertexSize, vertexCount, GL_STATIC_DRAW);
    data->mVertexData = VertexData::create();
    if (!data->mVertexBuffer || !data->mVertexData) {
        // The destructor releases whatever these pointers hold, and neither object has been
        // retained yet, so both are cleared before the autoreleased data is destroyed.
        data->mVertexBuffer = nullptr;
        data->mVertexData = nullptr;
        return nullptr;
    }
    data->mVertexBuffer->retain();
    data->mVertexData->retain();

    int32_t offset = 0;
    for (const MeshVertexAttribute& attribute : meshData.attributes) {
        VertexStreamAttribute stream;
        stream.normalize = false;
        // Each attribute begins where the one before it ends: sizes 12, 12 and 8 give offsets 0,
        // 12 and 24. The attribute list must therefore follow the order inside a vertex.
        stream.offset = offset;
        stream.semantic = attribute.attributeId;
        stream.type = attribute.glType;
        stream.size = attribute.components;
        data->mVertexData->setStream(data->mVertexBuffer, stream);
        offset += attribute.sizeInBytes;
        data->mBindingAttribs.push_back(
            MeshVertexAttrib{attribute.components, attribute.glType, attribute.attributeId, attribute.sizeInBytes});
    }
    data->mAttributes = meshData.attributes;
    data->mVertexBuffer->updateVertices(meshData.vertices.data(), vertexCount, 0);

    const size_t parts = meshData.partIndices.size();
    for (size_t i = 0; i < parts; ++i) {
        const kelvstl::vector<uint16_t>& indices = meshData.partIndices[i];
        const auto count = static_cast<int32_t>(indices.size());
        IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_16, count, GL_STATIC_DRAW);
        // An empty part has nothing to draw; it keeps its place so parts stay in model order.
        if (indexBuffer) indexBuffer->updateIndices(indices.data(), count, 0);
        // A part beyond the end of the id list gets an empty id; it can still be reached by index.
        const kelvstl::string id = i < meshData.partIds.size() ? meshData.partIds[i] : kelvstl::string();
        // Stored boxes are matched to parts by index, so they are used only when the two counts
        // are equal. With 3 parts and 2 boxes, all three boxes are computed from the vertices and
        // indices instead.
        const AABB box = parts == meshData.partBoxes.size()
                             ? meshData.partBoxes[i]
                             : Bundle3D::computeAABB(meshData.vertices, vertexSize, indices);
        MeshIndexData* part = MeshIndexData::create(id, data, indexBuffer, box);
        // The parts added so far go with the autoreleased data, whose destructor releases them.
        if (!part) return nullptr;
        part->retain();
        data->mIndexDatas.push_back(part);
    }
    return data;
}

MeshVertexData::~MeshVertexData() {
    for (MeshIndexData* part : mIndexDatas) part->release();
    if (mVertexData) mVertexData->release();
    if (mVertexBuffer) mVertexBuffer->release();
}

MeshIndexData* MeshVertexData::getMeshIndexDataById(const kelvstl::string& id) const {
    for (MeshIndexData* part : mIndexDatas) {
        if (part->getId() == id) return part;
    }
    return nullptr;
}

bool MeshVertexData::hasVertexAttrib(int32_t attributeId) const {
    for (const MeshVertexAttribute& attribute : mAttributes) {
        if (attribute.attributeId == attributeId) return true;
    }
    return false;
}

} // namespace palo2d
