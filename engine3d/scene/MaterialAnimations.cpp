#include "engine3d/scene/MaterialAnimations.h"

#include "engine3d/scene/IMeshExtBuffer.h"

#include <IMeshBuffer.h>

namespace Zazi::Engine3D {

MaterialAnimations::~MaterialAnimations() {
    for (ITextureAnimation*& animation : mTexture) SetTexture(static_cast<uint32_t>(&animation - mTexture), nullptr);
    SetColor(nullptr);
}

ITextureAnimation* MaterialAnimations::GetTexture(uint32_t layer) const {
    return layer < kLayers ? mTexture[layer] : nullptr;
}

void MaterialAnimations::SetTexture(uint32_t layer, ITextureAnimation* animation) {
    if (layer >= kLayers) return;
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
    MaterialAnimations* record = new MaterialAnimations();
    mRecords.emplace(buffer, record);
    return *record;
}

void MaterialAnimationRegistry::Remove(const irr::scene::IMeshBuffer* buffer) {
    auto found = mRecords.find(buffer);
    if (found == mRecords.end()) return;
    delete found->second;
    mRecords.erase(found);
    buffer->drop();
}

void MaterialAnimationRegistry::Purge() {
    for (auto it = mRecords.begin(); it != mRecords.end();) {
        const irr::scene::IMeshBuffer* buffer = it->first;
        if (buffer->getReferenceCount() <= 1) {
            delete it->second;
            it = mRecords.erase(it);
            buffer->drop();
        } else {
            ++it;
        }
    }
}

void MaterialAnimationRegistry::Clear() {
    while (!mRecords.empty()) Remove(mRecords.begin()->first);
}

MaterialAnimations* FindMaterialAnimations(const irr::scene::IMeshBuffer* buffer) {
    if (!buffer) return nullptr;
    if (const auto* extended = dynamic_cast<const IMeshExtBuffer*>(buffer)) return extended->getMaterialAnimations();
    return MaterialAnimationRegistry::Get().Find(buffer);
}

} // namespace Zazi::Engine3D
