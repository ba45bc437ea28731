#pragma once
// The registry of the small mesh files that board fragments are cut from: each file is loaded
// once, flattened to 2D positions, texture coordinates and indices, with its position,
// texture-coordinate and colour frames, and any number of fragments of the merged meshes then
// copy from its slot. Slots are keyed by the file's base name, so one file reached by two
// paths is one slot.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"

#include <irrString.h>

#include <cstdint>

namespace irr {
namespace scene {
class IAnimatedMesh;
}
namespace video {
struct SMaterial;
}
} // namespace irr

namespace Zazi::RivoriApp {

struct VertexBufferSlot {
    irr::core::stringc mName;
    int32_t mVertexCount = 0;
    int32_t mIndexCount = 0;
    irr::core::stringc mTextureName;
    kelvstl::vector<uint16_t> mIndices;
    // Two floats per vertex.
    kelvstl::vector<float> mPositions;
    kelvstl::vector<float> mTexCoords;
    int32_t mPositionFrameCount = 0;
    kelvstl::vector<float> mPositionFrames;
    int32_t mColorFrameCount = 0;
    // Alpha in the top byte, then red, green, blue.
    kelvstl::vector<uint32_t> mColorFrames;
    int32_t mUvFrameCount = 0;
    kelvstl::vector<float> mUvFrames;
    bool mPositionAnimated = false;
    bool mUvAnimated = false;
    bool mColorAnimated = false;
    // The layer-0 material of the mesh's last buffer; it lives in the mesh, which the slot
    // holds a reference to for as long as it points there.
    irr::video::SMaterial* mMaterial = nullptr;
    irr::scene::IAnimatedMesh* mMesh = nullptr;
};

class VertexBufferManager : public GameFoundation::Singleton<VertexBufferManager> {
public:
    static constexpr int32_t kSlotCount = 1024;
    // No mesh of the game has near this many frames; a file claiming more is cut there.
    static constexpr int32_t kMaxFrames = 4096;

    VertexBufferManager();
    virtual ~VertexBufferManager();
    VertexBufferManager(const VertexBufferManager&) = delete;
    VertexBufferManager& operator=(const VertexBufferManager&) = delete;

    // The slot of the path's base name, loading the mesh on first use; -1 when every slot is
    // taken by another name.
    int32_t Register(const char* meshPath);
    // Fills the slot from the mesh file of its name; a file that cannot be loaded, or has no
    // vertices or no indices, leaves the slot with zero counts.
    void LoadSlot(int32_t slot);
    void ClearSlot(int32_t slot);

    // Null outside the used slots.
    VertexBufferSlot* GetSlot(int32_t slot);
    int32_t GetUsedCount() const { return mUsedCount; }

    // The part after the last '/' or '\'.
    static const char* BaseName(const char* path);

private:
    void Load(int32_t slot, const char* path);

    int32_t mUsedCount = 0;
    VertexBufferSlot* mSlots;
};

} // namespace Zazi::RivoriApp
