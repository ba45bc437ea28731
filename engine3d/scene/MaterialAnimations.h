#pragma once
// Texture and colour animations of a mesh buffer's material. The stock SMaterial is a fixed
// struct that cannot carry them, so they live beside the buffer: our own buffers own a record,
// stock buffers (those of stock loaders) get one from the registry, keyed by the buffer, which
// grabs the buffer so a key is never reused while it is held. The animations themselves are
// reference counted; a record holds one reference to each it stores.
#include <IReferenceCounted.h>

#include <cstdint>
#include <unordered_map>

namespace irr::scene {
class IMeshBuffer;
}
namespace irr::video {
struct SMaterial;
}

namespace Zazi::Engine3D {

class ITextureAnimation;
class IColorAnimation;

class MaterialAnimations {
public:
    static constexpr uint32_t kLayers = 4;

    MaterialAnimations() = default;
    ~MaterialAnimations();
    MaterialAnimations(const MaterialAnimations&) = delete;
    MaterialAnimations& operator=(const MaterialAnimations&) = delete;

    // Null for layers 4 and above.
    ITextureAnimation* GetTexture(uint32_t layer) const;
    // Grabs the new animation and drops the one it replaces; layers 4 and above are ignored.
    void SetTexture(uint32_t layer, ITextureAnimation* animation);
    IColorAnimation* GetColor() const { return mColor; }
    void SetColor(IColorAnimation* animation);
    bool IsEmpty() const;

private:
    ITextureAnimation* mTexture[kLayers] = {};
    IColorAnimation* mColor = nullptr;
};

class MaterialAnimationRegistry {
public:
    static MaterialAnimationRegistry& Get();

    // The buffer's record, or null when it has none.
    MaterialAnimations* Find(const irr::scene::IMeshBuffer* buffer) const;
    // The buffer's record, made (and the buffer grabbed) when missing.
    MaterialAnimations& Acquire(irr::scene::IMeshBuffer* buffer);
    void Remove(const irr::scene::IMeshBuffer* buffer);
    // Drops the records of buffers nobody but the registry holds any more; called when the
    // mesh cache is cleared.
    void Purge();
    void Clear();
    size_t GetCount() const { return mRecords.size(); }

private:
    MaterialAnimationRegistry() = default;
    ~MaterialAnimationRegistry();

    std::unordered_map<const irr::scene::IMeshBuffer*, MaterialAnimations*> mRecords;
};

// The animations of any buffer: an extended buffer's own record, else the registry's.
MaterialAnimations* FindMaterialAnimations(const irr::scene::IMeshBuffer* buffer);
// The same, made when missing.
MaterialAnimations& AcquireMaterialAnimations(irr::scene::IMeshBuffer* buffer);

// Setting a buffer's material: every layer with a texture animation gets the animation's
// matrix at now (engine virtual time, ms) as its texture matrix.
void ApplyTextureAnimations(uint32_t now, const irr::scene::IMeshBuffer* buffer, irr::video::SMaterial& material);
// Drawing a buffer: its colour animation rewrites the colours of the vertices it has tracks
// for; the others keep theirs.
void ApplyColorAnimation(uint32_t now, irr::scene::IMeshBuffer* buffer);

} // namespace Zazi::Engine3D
