#pragma once
// A mesh over extended buffers: the stock mesh interface plus the buffers seen as
// IMeshExtBuffer and a slot-wise setter. SMeshExt is the plain list of them.
#include <IMesh.h>
#include <aabbox3d.h>

#include <vector>

namespace Zazi::Engine3D {

class IMeshExtBuffer;

class IMeshExt : public irr::scene::IMesh {
public:
    // Null past the end or for a stock buffer.
    virtual IMeshExtBuffer* getMeshExtBuffer(irr::u32 index) const;
    // Puts the buffer at the index, growing the list; no effect unless a mesh keeps a list.
    virtual void setMeshBuffer(irr::u32 index, irr::scene::IMeshBuffer* buffer);
};

class SMeshExt : public IMeshExt {
public:
    ~SMeshExt() override;

    irr::u32 getMeshBufferCount() const override { return static_cast<irr::u32>(mBuffers.size()); }
    irr::scene::IMeshBuffer* getMeshBuffer(irr::u32 index) const override;
    // The last buffer whose material equals the given one.
    irr::scene::IMeshBuffer* getMeshBuffer(const irr::video::SMaterial& material) const override;
    const irr::core::aabbox3df& getBoundingBox() const override { return mBoundingBox; }
    void setBoundingBox(const irr::core::aabbox3df& box) override { mBoundingBox = box; }
    void setMaterialFlag(irr::video::E_MATERIAL_FLAG flag, bool newvalue) override;
    void setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING newMappingHint,
                                irr::scene::E_BUFFER_TYPE buffer) override;
    void setDirty(irr::scene::E_BUFFER_TYPE buffer) override;

    // Grabs the buffer; null slots stay empty and are skipped by the operations above.
    void setMeshBuffer(irr::u32 index, irr::scene::IMeshBuffer* buffer) override;
    void addMeshBuffer(irr::scene::IMeshBuffer* buffer) { setMeshBuffer(getMeshBufferCount(), buffer); }
    // The union of the buffers' boxes.
    void recalculateBoundingBox();

private:
    std::vector<irr::scene::IMeshBuffer*> mBuffers;
    irr::core::aabbox3df mBoundingBox;
};

} // namespace Zazi::Engine3D
