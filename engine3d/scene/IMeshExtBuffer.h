#pragma once
// Mesh buffers that describe their vertices by a layout record and read and write each vertex
// attribute through it, so drivers can draw any layout and vertices can stay compact. Stock
// typed buffers are not of this kind; layoutOf gives them the layout of their fixed structure.
#include "engine3d/video/VertexLayout.h"

#include <IMeshBuffer.h>

#include <cstdint>

namespace Zazi::Engine3D {

class ITextureAnimation;
class MaterialAnimations;

// Primitive type and index type of a buffer's indices.
struct SIndexLayout {
    int32_t PrimitiveType = irr::scene::EPT_TRIANGLES;
    int32_t IndexType = irr::video::EIT_16BIT;
};

class IMeshExtBuffer : public irr::scene::IMeshBuffer {
public:
    virtual int32_t getVertexComponentType() const = 0;
    virtual int32_t getVertexColorFormat() const = 0;
    virtual uint32_t getVertexPitch() const = 0;
    // Null for an index at or past the vertex count.
    virtual const void* getVertex(uint32_t index) const = 0;
    // 0 for an index at or past the index count.
    virtual uint32_t getIndex(uint32_t index) const = 0;
    virtual uint32_t getIndexSize() const = 0;
    virtual irr::scene::E_PRIMITIVE_TYPE getPrimitiveType() const = 0;
    virtual void setPrimitiveType(irr::scene::E_PRIMITIVE_TYPE type) = 0;
    virtual uint32_t getPrimitiveCount() const = 0;
    // The three indices of triangle i of a triangle list, strip or fan; other primitive types
    // leave the output as it was.
    virtual void getTriangle(uint32_t index, uint32_t out[3]) const = 0;

    virtual uint32_t getNormalScale() const = 0;
    virtual uint32_t getTCoordsScale() const = 0;

    // Reads past the vertex count give zero, writes there change nothing; both are logged.
    // An attribute the vertex type lacks reads as zero and is not written.
    virtual irr::core::vector3df getPositionValue(uint32_t index) const = 0;
    virtual void setPositionValue(uint32_t index, const irr::core::vector3df& value) = 0;
    virtual irr::core::vector3df getNormalValue(uint32_t index) const = 0;
    virtual void setNormalValue(uint32_t index, const irr::core::vector3df& value) = 0;
    virtual uint32_t getVertexColor(uint32_t index) const = 0;
    virtual void setVertexColor(uint32_t index, uint32_t color) = 0;
    virtual irr::core::vector2df getTCoordsValue(uint32_t index) const = 0;
    virtual void setTCoordsValue(uint32_t index, const irr::core::vector2df& value) = 0;
    virtual irr::core::vector2df getTCoords2Value(uint32_t index) const = 0;
    virtual void setTCoords2Value(uint32_t index, const irr::core::vector2df& value) = 0;
    virtual irr::core::vector3df getTangentValue(uint32_t index) const = 0;
    virtual void setTangentValue(uint32_t index, const irr::core::vector3df& value) = 0;
    virtual irr::core::vector3df getBinormalValue(uint32_t index) const = 0;
    virtual void setBinormalValue(uint32_t index, const irr::core::vector3df& value) = 0;

    virtual SVertexLayout getVertexLayout() const = 0;
    virtual SIndexLayout getIndexLayout() const = 0;

    // The material's animations; null while the buffer has none.
    virtual MaterialAnimations* getMaterialAnimations() const = 0;
    // Null for layers 4 and above or without animations.
    virtual ITextureAnimation* getTextureAnimation(uint32_t layer) const = 0;
    // Grabs the animation; the one it replaces is dropped.
    virtual void setTextureAnimation(uint32_t layer, ITextureAnimation* animation) = 0;

    uint32_t getPositionOffset() const { return getVertexLayout().PositionOffset; }
    uint32_t getNormalOffset() const { return getVertexLayout().NormalOffset; }
    uint32_t getColorOffset() const { return getVertexLayout().ColorOffset; }
    uint32_t getTCoordsOffset() const { return getVertexLayout().TCoordsOffset; }
    uint32_t getTCoords2Offset() const { return getVertexLayout().TCoords2Offset; }
    uint32_t getTangentOffset() const { return getVertexLayout().TangentOffset; }
    uint32_t getBinormalOffset() const { return getVertexLayout().BinormalOffset; }
};

// The layout of any buffer: an extended buffer's own, else the float layout of the stock
// vertex structure (S3DVertex 36 bytes, two coordinates 44, tangents 60) in the engine-wide
// vertex colour format.
SVertexLayout layoutOf(const irr::scene::IMeshBuffer* buffer);

// What a buffer draws: its own primitive type and count for ours, a triangle list for stock ones.
struct PrimitiveOf {
    irr::scene::E_PRIMITIVE_TYPE mType = irr::scene::EPT_TRIANGLES;
    irr::u32 mCount = 0;
};
PrimitiveOf PrimitivesOf(const irr::scene::IMeshBuffer* buffer);

} // namespace Zazi::Engine3D
