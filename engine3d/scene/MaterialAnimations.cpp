/*
 * Finds, creates and plays the animations tied to a mesh buffer. Lookup and creation both branch
 * on the buffer's runtime type: extended buffers keep their own record, stock ones go through one
 * process-wide registry. At draw time the two apply functions look the record up and pass the
 * current time to its animations, which write a layer's texture matrix or a vertex's colour. A
 * registry entry keeps its buffer alive, so the entry has to be removed or purged before the
 * buffer can be freed.
 */
#include "engine3d/scene/MaterialAnimations.h"

#include "engine3d/scene/CMeshExtBuffer.h"
#include "engine3d/scene/IAnimation.h"
#include "engine3d/scene/IMeshExtBuffer.h"

#include <IMeshBuffer.h>
#include <S3DVertex.h>
#include <SMaterial.h>

namespace Zazi::Engine3D {

MaterialAnimations::~MaterialAnimations() {
    // Storing null drops the held reference; the pointer difference gives the layer number.
    for (ITextureAnimation*& animation : mTexture) SetTexture(static_cast<uint32_t>(&animation - mTexture), nullptr);
    SetColor(nullptr);
}

ITextureAnimation* MaterialAnimations::GetTexture(uint32_t layer) const {
    return layer < kLayers ? mTexture[layer] : nullptr;
}

void MaterialAnimations::SetTexture(uint32_t layer, ITextureAnimation* animation) {
    if (layer >= kLayers) return;
    // The new animation is grabbed first, so setting the one already stored cannot destroy it on
    // the way.
    if (animation) animation->grab();
    if (mTexture[layer]) mTexture[layer]->drop();
    mTexture[layer] = animation;
}

void MaterialAnimations::SetColor(IColorAnimation* animation) {
    if (animation) animation->grab();
    if (mColor) mColor->drop();
    mColor = animation;
}

bool MaterialAnimations::IsEmpty() const {
    for (ITextureAnimation* animation : mTexture)
        if (animation) return false;
    return mColor == nullptr;
}

MaterialAnimationRegistry& MaterialAnimationRegistry::Get() {
    static MaterialAnimationRegistry registry;
    return registry;
}

MaterialAnimationRegistry::~MaterialAnimationRegistry() { Clear(); }

MaterialAnimations* MaterialAnimationRegistry::Find(const irr::scene::IMeshBuffer* buffer) const {
    auto found = mRecords.find(buffer);
    return found == mRecords.end() ? nullptr : found->second;
}

MaterialAnimations& MaterialAnimationRegistry::Acquire(irr::scene::IMeshBuffer* buffer) {
    auto found = mRecords.find(buffer);
    if (found != mRecords.end()) return *found->second;
    buffer->grab();
    // Records are allocated singly, so the returned reference stays valid while the map grows,
    // until the entry is removed.
    MaterialAnimations* record = new MaterialAnimations();
    mRecords.emplace(buffer, record);
    return *record;
}

void MaterialAnimationRegistry::Remove(const irr::scene::IMeshBuffer* buffer) {
    auto found = mRecords.find(buffer);
    if (found == mRecords.end()) return;
    delete found->second;
    // The entry goes before the buffer's reference does: the drop may destroy the buffer, and the
    // map must not keep a dangling key.
    mRecords.erase(found);
    buffer->drop();
}

void MaterialAnimationRegistry::Purge() {
    for (auto it = mRecords.begin(); it != mRecords.end();) {
        const irr::scene::IMeshBuffer* buffer = it->first;
        // A count of 1 is the registry's own grab; a buffer that a mesh still holds has at least 2
        // and keeps its record.
        if (buffer->getReferenceCount() <= 1) {
            delete it->second;
            it = mRecords.erase(it);
            buffer->drop();
        } else {
            ++it;
        }
    }
}

// Takes the first entry until none is left, because removing an entry would invalidate an iterator
// standing on it.
void MaterialAnimationRegistry::Clear() {
    while (!mRecords.empty()) Remove(mRecords.begin()->first);
}

MaterialAnimations* FindMaterialAnimations(const irr::scene::IMeshBuffer* buffer) {
    if (!buffer) return nullptr;
    // An extended buffer's answer is final, even when null; the registry is not asked.
    if (const auto* extended = dynamic_cast<const IMeshExtBuffer*>(buffer)) return extended->getMaterialAnimations();
    return MaterialAnimationRegistry::Get().Find(buffer);
}

MaterialAnimations& AcquireMaterialAnimations(irr::scene::IMeshBuffer* buffer) {
    if (auto* extended = dynamic_cast<CMeshExtBuffer*>(buffer)) return extended->acquireMaterialAnimations();
    return MaterialAnimationRegistry::Get().Acquire(buffer);
}

void ApplyTextureAnimations(uint32_t now, const irr::scene::IMeshBuffer* buffer, irr::video::SMaterial& material) {
    const MaterialAnimations* animations = FindMaterialAnimations(buffer);
    if (!animations) return;
    for (uint32_t layer = 0; layer < MaterialAnimations::kLayers && layer < irr::video::MATERIAL_MAX_TEXTURES;
         ++layer) {
        ITextureAnimation* animation = animations->GetTexture(layer);
        if (!animation) continue;
        // getTextureMatrix makes the layer's matrix (identity) when it has none.
        animation->getTextureMatrix(now, material.getTextureMatrix(layer));
    }
}

namespace {

// Stock buffers: every stock vertex structure starts with the S3DVertex members.
irr::video::S3DVertex* StockVertex(irr::scene::IMeshBuffer* buffer, uint32_t index) {
    auto* bytes = static_cast<uint8_t*>(buffer->getVertices());
    if (!bytes) return nullptr;
    // The step is the pitch of the buffer's real vertex type, not the size of S3DVertex: with two
    // coordinate sets at 44 bytes, vertex 3 starts at byte 132.
    return reinterpret_cast<irr::video::S3DVertex*>(bytes +
                                                    static_cast<size_t>(index) *
                                                        irr::video::getVertexPitchFromType(buffer->getVertexType()));
}

} // namespace

void ApplyColorAnimation(uint32_t now, irr::scene::IMeshBuffer* buffer) {
    const MaterialAnimations* animations = FindMaterialAnimations(buffer);
    IColorAnimation* animation = animations ? animations->GetColor() : nullptr;
    if (!animation) return;
    const uint32_t count = buffer->getVertexCount();
    if (auto* extended = dynamic_cast<IMeshExtBuffer*>(buffer)) {
        for (uint32_t i = 0; i < count; ++i) {
            // The current colour goes in first, so a vertex without a track gets its own colour
            // written back.
            uint32_t color = extended->getVertexColor(i);
            animation->getColor(now, i, color);
            extended->setVertexColor(i, color);
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        irr::video::S3DVertex* vertex = StockVertex(buffer, i);
        // A buffer without vertex data has none for any index, so the loop ends here.
        if (!vertex) return;
        uint32_t color = vertex->Color.color;
        animation->getColor(now, i, color);
        vertex->Color.color = color;
    }
}

} // namespace Zazi::Engine3D
