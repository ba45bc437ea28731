#pragma once
// A mesh buffer whose vertices are raw bytes laid out at run time by a vertex layout:
// components as floats, 16.16 fixed point, shorts or bytes, colours in any of the four byte
// orders. Merged board meshes are built from these to keep vertices small.
#include "engine3d/scene/IMeshExtBuffer.h"

#include <SMaterial.h>
#include <aabbox3d.h>

#include <cstdint>
#include <vector>

namespace Zazi::Engine3D {

class CMeshExtBuffer : public IMeshExtBuffer {
public:
    CMeshExtBuffer(int32_t vertexType, int32_t componentType, int32_t colorFormat);
    ~CMeshExtBuffer() override;

    // irr::scene::IMeshBuffer
    irr::video::SMaterial& getMaterial() override { return mMaterial; }
    const irr::video::SMaterial& getMaterial() const override { return mMaterial; }
    irr::video::E_VERTEX_TYPE getVertexType() const override;
    const void* getVertices() const override { return mVertices.data(); }
    void* getVertices() override { return mVertices.data(); }
    irr::u32 getVertexCount() const override;
    irr::video::E_INDEX_TYPE getIndexType() const override { return irr::video::EIT_16BIT; }
    const irr::u16* getIndices() const override { return mIndices.data(); }
    irr::u16* getIndices() override { return mIndices.data(); }
    irr::u32 getIndexCount() const override { return static_cast<irr::u32>(mIndices.size()); }
    const irr::core::aabbox3df& getBoundingBox() const override { return mBoundingBox; }
    void setBoundingBox(const irr::core::aabbox3df& box) override { mBoundingBox = box; }
    void recalculateBoundingBox() override;
    // A byte buffer cannot hand out references into its vertices: these give scratch values.
    const irr::core::vector3df& getPosition(irr::u32 i) const override;
    irr::core::vector3df& getPosition(irr::u32 i) override;
    const irr::core::vector3df& getNormal(irr::u32 i) const override;
    irr::core::vector3df& getNormal(irr::u32 i) override;
    const irr::core::vector2df& getTCoords(irr::u32 i) const override;
    irr::core::vector2df& getTCoords(irr::u32 i) override;
    void append(const void* const vertices, irr::u32 numVertices, const irr::u16* const indices,
                irr::u32 numIndices) override;
    // Buffers of different layouts cannot be merged byte-wise: does nothing.
    void append(const irr::scene::IMeshBuffer* const other) override;
    irr::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return mVertexHint; }
    irr::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return mIndexHint; }
    void setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING hint,
                                irr::scene::E_BUFFER_TYPE buffer = irr::scene::EBT_VERTEX_AND_INDEX) override;
    void setDirty(irr::scene::E_BUFFER_TYPE buffer = irr::scene::EBT_VERTEX_AND_INDEX) override;
    irr::u32 getChangedID_Vertex() const override { return mVertexChangeId; }
    irr::u32 getChangedID_Index() const override { return mIndexChangeId; }

    // IMeshExtBuffer
    int32_t getVertexComponentType() const override { return mLayout.ComponentType; }
    int32_t getVertexColorFormat() const override { return mLayout.ColorFormat; }
    uint32_t getVertexPitch() const override { return mLayout.Stride; }
    const void* getVertex(uint32_t index) const override;
    uint32_t getIndex(uint32_t index) const override;
    uint32_t getIndexSize() const override { return 2; }
    irr::scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return mPrimitiveType; }
    void setPrimitiveType(irr::scene::E_PRIMITIVE_TYPE type) override { mPrimitiveType = type; }
    uint32_t getPrimitiveCount() const override;
    void getTriangle(uint32_t index, uint32_t out[3]) const override;
    uint32_t getNormalScale() const override { return mLayout.NormalScale; }
    uint32_t getTCoordsScale() const override { return mLayout.TCoordsScale; }
    irr::core::vector3df getPositionValue(uint32_t index) const override;
    void setPositionValue(uint32_t index, const irr::core::vector3df& value) override;
    irr::core::vector3df getNormalValue(uint32_t index) const override;
    void setNormalValue(uint32_t index, const irr::core::vector3df& value) override;
    uint32_t getVertexColor(uint32_t index) const override;
    void setVertexColor(uint32_t index, uint32_t color) override;
    irr::core::vector2df getTCoordsValue(uint32_t index) const override;
    void setTCoordsValue(uint32_t index, const irr::core::vector2df& value) override;
    irr::core::vector2df getTCoords2Value(uint32_t index) const override;
    void setTCoords2Value(uint32_t index, const irr::core::vector2df& value) override;
    irr::core::vector3df getTangentValue(uint32_t index) const override;
    void setTangentValue(uint32_t index, const irr::core::vector3df& value) override;
    irr::core::vector3df getBinormalValue(uint32_t index) const override;
    void setBinormalValue(uint32_t index, const irr::core::vector3df& value) override;
    SVertexLayout getVertexLayout() const override { return mLayout; }
    SIndexLayout getIndexLayout() const override;
    MaterialAnimations* getMaterialAnimations() const override { return mAnimations; }
    ITextureAnimation* getTextureAnimation(uint32_t layer) const override;
    void setTextureAnimation(uint32_t layer, ITextureAnimation* animation) override;

    // Takes another layout and empties the vertices and indices, whose bytes no longer fit it.
    void setVertexLayout(const SVertexLayout& layout);

    // Building. Arrays grow only when too small, and then to exactly the size asked for.
    // Index count = count; copies the indices when data is given.
    void setIndices(const irr::u16* data, uint32_t count);
    // Vertex count = count; copies count vertices of one stride each when data is given.
    void setVertices(const void* data, uint32_t count);
    // Grows the indices to index + 1 when needed.
    void setIndex(uint32_t index, irr::u16 value);
    // Grows the vertices to index + 1 when needed and copies one vertex.
    void setVertex(uint32_t index, const void* data);
    void addIndex(irr::u16 value);
    void addVertex(const void* data);
    uint32_t getComponentSize() const { return mLayout.ComponentSize; }

    // The animation record, made on first use.
    MaterialAnimations& acquireMaterialAnimations();

private:
    // Reads count components at the byte offset of vertex index; false (and zeros) past the end.
    bool ReadComponents(uint32_t index, uint32_t offset, uint32_t count, float* out) const;
    void WriteComponents(uint32_t index, uint32_t offset, uint32_t count, const float* values, bool checkRange);
    bool CheckRead(uint32_t index) const;
    bool CheckWrite(uint32_t index) const;
    void ResizeVertexBytes(size_t bytes);
    void ResizeIndices(size_t count);

    std::vector<uint8_t> mVertices;
    SVertexLayout mLayout;
    std::vector<irr::u16> mIndices;
    irr::video::SMaterial mMaterial;
    irr::core::aabbox3df mBoundingBox;
    irr::scene::E_PRIMITIVE_TYPE mPrimitiveType = irr::scene::EPT_TRIANGLES;
    irr::scene::E_HARDWARE_MAPPING mVertexHint = irr::scene::EHM_NEVER;
    irr::scene::E_HARDWARE_MAPPING mIndexHint = irr::scene::EHM_NEVER;
    irr::u32 mVertexChangeId = 1;
    irr::u32 mIndexChangeId = 1;
    MaterialAnimations* mAnimations = nullptr;
    mutable irr::core::vector3df mScratch3;
    mutable irr::core::vector2df mScratch2;
};

} // namespace Zazi::Engine3D
