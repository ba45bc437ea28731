/*
 * Keeps a mesh as a list of reference-counted buffer slots, some of which may be empty. A filled
 * slot holds one reference, taken when the buffer is set and given back when it is replaced or the
 * mesh is destroyed. The bounding box is stored apart from the list, so after buffers change it
 * stays as it was until it is set or recalculated.
 */
#include "engine3d/scene/IMeshExt.h"

#include "engine3d/scene/IMeshExtBuffer.h"

namespace Zazi::Engine3D {

IMeshExtBuffer* IMeshExt::getMeshExtBuffer(irr::u32 index) const {
    return index < getMeshBufferCount() ? dynamic_cast<IMeshExtBuffer*>(getMeshBuffer(index)) : nullptr;
}

void IMeshExt::setMeshBuffer(irr::u32, irr::scene::IMeshBuffer*) {}

SMeshExt::~SMeshExt() {
    for (irr::scene::IMeshBuffer* buffer : mBuffers)
        if (buffer) buffer->drop();
}

irr::scene::IMeshBuffer* SMeshExt::getMeshBuffer(irr::u32 index) const {
    return index < mBuffers.size() ? mBuffers[index] : nullptr;
}

irr::scene::IMeshBuffer* SMeshExt::getMeshBuffer(const irr::video::SMaterial& material) const {
    for (auto it = mBuffers.rbegin(); it != mBuffers.rend(); ++it)
        if (*it && material == (*it)->getMaterial()) return *it;
    return nullptr;
}

void SMeshExt::setMaterialFlag(irr::video::E_MATERIAL_FLAG flag, bool newvalue) {
    for (irr::scene::IMeshBuffer* buffer : mBuffers)
        if (buffer) buffer->getMaterial().setFlag(flag, newvalue);
}

void SMeshExt::setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING newMappingHint, irr::scene::E_BUFFER_TYPE which) {
    for (irr::scene::IMeshBuffer* buffer : mBuffers)
        if (buffer) buffer->setHardwareMappingHint(newMappingHint, which);
}

void SMeshExt::setDirty(irr::scene::E_BUFFER_TYPE which) {
    for (irr::scene::IMeshBuffer* buffer : mBuffers)
        if (buffer) buffer->setDirty(which);
}

void SMeshExt::setMeshBuffer(irr::u32 index, irr::scene::IMeshBuffer* buffer) {
    // Index 3 in a list of one grows it to four and leaves slots 1 and 2 null.
    if (index >= mBuffers.size()) mBuffers.resize(static_cast<size_t>(index) + 1, nullptr);
    // Grabbing before dropping keeps a buffer alive when it is set again into the slot that holds
    // its last reference.
    if (buffer) buffer->grab();
    if (mBuffers[index]) mBuffers[index]->drop();
    mBuffers[index] = buffer;
}

void SMeshExt::recalculateBoundingBox() {
    bool first = true;
    for (irr::scene::IMeshBuffer* buffer : mBuffers) {
        if (!buffer) continue;
        // The first box replaces the old one, as merging into it would keep stale bounds.
        if (first) mBoundingBox = buffer->getBoundingBox();
        else mBoundingBox.addInternalBox(buffer->getBoundingBox());
        first = false;
    }
    // Without buffers the box collapses to the origin.
    if (first) mBoundingBox.reset(0.0f, 0.0f, 0.0f);
}

} // namespace Zazi::Engine3D
