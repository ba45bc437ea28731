/*
 * Flattens small mesh files into slots of plain 2D arrays that board fragments copy from. Register
 * turns a path into a slot number, reusing the slot of the same base name, and Load does the work:
 * it clears the slot, reads the mesh through the scene manager, joins its buffers into one vertex
 * and index list, then samples position, texture-coordinate and colour frames. The counts are set
 * only once the totals are known to fit, so a slot with zero counts is one whose mesh gave
 * nothing. A filled slot holds a reference to its mesh until ClearSlot drops it.
 */
#include "board/VertexBufferManager.h"

#include "app/AssetMisses.h"
#include "board/BoardEngine.h"
#include "engine3d/scene/CAnimation.h"
#include "engine3d/scene/IAnimation.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/video/IVideoDriverExt.h"

#include <IAnimatedMesh.h>
#include <IMeshBuffer.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <SSkinMeshBuffer.h>

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

// Skinned buffers (those of the .x loader) carry their node's transformation beside the
// vertices; other buffers are in mesh space already.
irr::core::vector3df Transformed(const irr::scene::IMeshBuffer* buffer, uint32_t vertex) {
    // The position is a copy, so transforming it leaves the vertex inside the mesh buffer
    // unchanged and the same buffer can be sampled again for later frames.
    irr::core::vector3df position = buffer->getPosition(vertex);
    if (const auto* skinned = dynamic_cast<const irr::scene::SSkinMeshBuffer*>(buffer)) {
        skinned->Transformation.transformVect(position);
    }
    return position;
}

const char* TextureBaseName(const irr::video::SMaterial& material) {
    const irr::video::ITexture* texture = material.TextureLayer[0].Texture;
    // An empty string stands for no texture, so Load can test the first character without a null
    // check and keep the name found in an earlier buffer.
    if (!texture) return "";
    return VertexBufferManager::BaseName(texture->getName().getPath().c_str());
}

} // namespace

// The array is allocated once at full size and never grows, so a pointer from GetSlot stays valid
// while the manager lives, even as more meshes are registered.
VertexBufferManager::VertexBufferManager() : mSlots(new VertexBufferSlot[kSlotCount]) {}

VertexBufferManager::~VertexBufferManager() {
    // Slots hold mesh references that deleting the array alone would not give back. Clearing a
    // slot that was never used does no harm, since its mesh pointer is null.
    for (int32_t i = 0; i < kSlotCount; ++i) ClearSlot(i);
    delete[] mSlots;
}

// The result points into the argument and lives only as long as it does. For example "a/b\c.x"
// gives "c.x", and "a/" gives an empty string because nothing follows the last separator.
const char* VertexBufferManager::BaseName(const char* path) {
    if (!path) return "";
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

VertexBufferSlot* VertexBufferManager::GetSlot(int32_t slot) {
    // The bound is the used count, not the capacity: with three meshes registered, slot 2 is
    // returned and slot 3 is null.
    if (slot < 0 || slot >= mUsedCount) return nullptr;
    return &mSlots[slot];
}

int32_t VertexBufferManager::Register(const char* meshPath) {
    const char* key = BaseName(meshPath);
    for (int32_t i = 0; i < mUsedCount; ++i) {
        if (mSlots[i].mName == key) return i;
    }
    if (mUsedCount >= kSlotCount) return -1;
    const int32_t slot = mUsedCount++;
    // The name is set before loading and stays when the load fails, so a second Register of the
    // same file returns this slot with zero counts instead of trying the file again. LoadSlot is
    // the way to retry.
    mSlots[slot].mName = key;
    Load(slot, meshPath);
    return slot;
}

void VertexBufferManager::LoadSlot(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    // The path passed on is the slot's own string. That works because ClearSlot leaves mName
    // alone, so the pointer is still good when Load opens the mesh.
    Load(slot, mSlots[slot].mName.c_str());
}

void VertexBufferManager::ClearSlot(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    VertexBufferSlot& s = mSlots[slot];
    s.mVertexCount = 0;
    s.mIndexCount = 0;
    s.mIndices.clear();
    s.mPositions.clear();
    s.mTexCoords.clear();
    s.mPositionFrameCount = 0;
    s.mPositionFrames.clear();
    s.mColorFrameCount = 0;
    s.mColorFrames.clear();
    s.mUvFrameCount = 0;
    s.mUvFrames.clear();
    s.mPositionAnimated = s.mUvAnimated = s.mColorAnimated = false;
    // The material pointer leads into the mesh, so it is cleared together with the mesh reference;
    // once that reference is dropped the material may be gone.
    s.mMaterial = nullptr;
    if (s.mMesh) s.mMesh->drop();
    s.mMesh = nullptr;
}

void VertexBufferManager::Load(int32_t slotIndex, const char* path) {
    const irr::core::stringc name = mSlots[slotIndex].mName;
    ClearSlot(slotIndex);
    VertexBufferSlot& slot = mSlots[slotIndex];
    irr::scene::ISceneManager* scene = GetBoardSceneManager();
    // Without a scene manager or a path the slot stays cleared, with zero counts. Its name is
    // kept, so it can be loaded later.
    if (!scene || !path || !path[0]) return;
    // The textures a mesh's file names are seldom drawn (the atlases' images take their place)
    // and the board never locks one: GL's copy of their pixels is the only one kept. The flag is
    // the driver's global state, so it is put back for whoever loads the next texture.
    auto* extended = dynamic_cast<Engine3D::IVideoDriverExt*>(GetBoardVideoDriver());
    const bool keptImages = extended && extended->getKeepTextureImages();
    if (extended) extended->setKeepTextureImages(false);
    irr::scene::IAnimatedMesh* animated = scene->getMesh(path);
    if (extended) extended->setKeepTextureImages(keptImages);
    if (!animated) {
        AssetMisses::Report(AssetMisses::Kind::kMesh, path, -1);
        return;
    }
    irr::scene::IMesh* mesh = animated->getMesh(0);
    if (!mesh) return;

    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    const uint32_t bufferCount = mesh->getMeshBufferCount();
    for (uint32_t b = 0; b < bufferCount; ++b) {
        // Totals are taken over all buffers first, so the arrays can be sized once and the 16-bit
        // limit checked before anything is stored.
        vertexTotal += mesh->getMeshBuffer(b)->getVertexCount();
        indexTotal += mesh->getMeshBuffer(b)->getIndexCount();
    }
    // Fragments index their vertices with 16 bits.
    if (vertexTotal == 0 || indexTotal == 0 || vertexTotal > 0xFFFFu) return;

    slot.mName = name;
    slot.mTextureName = "";
    slot.mVertexCount = static_cast<int32_t>(vertexTotal);
    slot.mIndexCount = static_cast<int32_t>(indexTotal);
    slot.mIndices.resize(indexTotal);
    slot.mPositions.resize(static_cast<size_t>(vertexTotal) * 2);
    slot.mTexCoords.resize(static_cast<size_t>(vertexTotal) * 2);

    uint32_t vertexBase = 0;
    uint32_t indexBase = 0;
    for (uint32_t b = 0; b < bufferCount; ++b) {
        irr::scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        const uint32_t vertices = buffer->getVertexCount();
        const uint32_t indices = buffer->getIndexCount();
        for (uint32_t v = 0; v < vertices; ++v) {
            const irr::core::vector3df p = Transformed(buffer, v);
            // X and Y sit side by side and Z is dropped. Vertex 1 of a buffer whose base is 4 goes
            // to elements 10 and 11.
            slot.mPositions[2 * (vertexBase + v)] = p.X;
            slot.mPositions[2 * (vertexBase + v) + 1] = p.Y;
            const irr::core::vector2df& uv = buffer->getTCoords(v);
            slot.mTexCoords[2 * (vertexBase + v)] = uv.X;
            slot.mTexCoords[2 * (vertexBase + v) + 1] = uv.Y;
        }
        for (uint32_t i = 0; i < indices; ++i) {
            const uint32_t value = buffer->getIndexType() == irr::video::EIT_16BIT
                                       ? buffer->getIndices()[i]
                                       : reinterpret_cast<const irr::u32*>(buffer->getIndices())[i];
            // Indices are local to their buffer, so each is clamped to its last vertex and then
            // moved by the base. In a buffer of 4 vertices with base 8, index 2 becomes 10, and a
            // stray index 9 is held to 3 and becomes 11.
            slot.mIndices[indexBase + i] = static_cast<uint16_t>(std::min<uint32_t>(value, vertices - 1) + vertexBase);
        }
        const char* textureName = TextureBaseName(buffer->getMaterial());
        // The slot has room for one texture name; with several buffers the last one that names a
        // texture wins.
        if (textureName[0]) slot.mTextureName = textureName;
        slot.mMaterial = &buffer->getMaterial();
        vertexBase += vertices;
        indexBase += indices;
    }
    // The slot takes its own reference here, which keeps mMaterial pointing at live memory.
    // ClearSlot gives it back.
    animated->grab();
    slot.mMesh = animated;

    // Position frames: the mesh's frames plus one.
    const int32_t frames = std::clamp(static_cast<int32_t>(animated->getFrameCount()) + 1, 1, kMaxFrames);
    slot.mPositionFrameCount = frames;
    // Frames lie one after another, two floats per vertex. A mesh of 10 frames and 4 vertices
    // gives 11 frames and 88 floats.
    slot.mPositionFrames.resize(static_cast<size_t>(frames) * vertexTotal * 2);
    for (int32_t frame = 0; frame < frames; ++frame) {
        irr::scene::IMesh* framed = animated->getMesh(frame, 255, -1, -1);
        // A frame that is missing or made of another number of buffers is passed over, and its
        // part of the array keeps the zeros from the resize.
        if (!framed || framed->getMeshBufferCount() != bufferCount) continue;
        float* out = slot.mPositionFrames.data() + static_cast<size_t>(frame) * vertexTotal * 2;
        uint32_t base = 0;
        for (uint32_t b = 0; b < bufferCount; ++b) {
            const irr::scene::IMeshBuffer* buffer = framed->getMeshBuffer(b);
            // The count is held to the room left in the frame, so a buffer with more vertices than
            // at frame 0 cannot write into the next frame.
            const uint32_t count = std::min(buffer->getVertexCount(), vertexTotal - base);
            for (uint32_t v = 0; v < count; ++v) {
                const irr::core::vector3df p = Transformed(buffer, v);
                out[2 * (base + v)] = p.X;
                out[2 * (base + v) + 1] = p.Y;
                if (base + v > 0 && (p.X == out[2 * (base + v) - 2] || p.Y == out[2 * (base + v) - 1])) {
                    slot.mPositionAnimated = true;
                }
            }
            base += count;
        }
    }
    // An Irrlicht skinned mesh poses itself in place when asked for a frame, so this puts frame 0
    // back after the sampling.
    animated->getMesh(0);

    // Texture-coordinate and colour frames come from the animations of the last buffer's
    // material, played on copies so the mesh's own play state is left alone.
    irr::scene::IMeshBuffer* last = mesh->getMeshBuffer(bufferCount - 1);
    Engine3D::MaterialAnimations* animations = Engine3D::FindMaterialAnimations(last);
    if (!animations) return;
    if (Engine3D::ITextureAnimation* source = animations->GetTexture(0)) {
        const int32_t keys = std::min(static_cast<int32_t>(source->getKeyCount()), kMaxFrames);
        auto* copy = dynamic_cast<Engine3D::ITextureAnimation*>(source->clone());
        if (keys > 0 && copy) {
            copy->reset();
            copy->play();
            slot.mUvFrameCount = keys;
            slot.mUvFrames.resize(static_cast<size_t>(keys) * vertexTotal * 2);
            // Our own animations give their key matrices directly; others are stepped to each key.
            const auto* keyed = dynamic_cast<const Engine3D::CTextureAnimation*>(source);
            for (int32_t k = 0; k < keys; ++k) {
                irr::core::matrix4 matrix;
                if (keyed && static_cast<size_t>(k) < keyed->KeyMatrices.size()) matrix = keyed->KeyMatrices[k];
                else copy->getTextureMatrix(source->getKeyTime(static_cast<uint32_t>(k)), matrix);
                const irr::core::vector3df move = matrix.getTranslation();
                float* out = slot.mUvFrames.data() + static_cast<size_t>(k) * vertexTotal * 2;
                for (uint32_t v = 0; v < vertexTotal; ++v) {
                    // Only the translation of the key's matrix is used, added to the base
                    // coordinates. A coordinate of 0.25 with a move of 0.5 is stored as 0.75, and
                    // values past 1 are not wrapped.
                    out[2 * v] = slot.mTexCoords[2 * v] + move.X;
                    out[2 * v + 1] = slot.mTexCoords[2 * v + 1] + move.Y;
                }
            }
            slot.mUvAnimated = true;
        }
        // The clone carries its own reference, released here whether or not it had keys to sample.
        if (copy) copy->drop();
    }
    if (Engine3D::IColorAnimation* source = animations->GetColor()) {
        const int32_t keys = std::min(static_cast<int32_t>(source->getKeyCount(0)), kMaxFrames);
        auto* copy = dynamic_cast<Engine3D::IColorAnimation*>(source->clone());
        if (keys > 0 && copy) {
            copy->reset();
            copy->play();
            slot.mColorFrameCount = keys;
            slot.mColorFrames.assign(static_cast<size_t>(keys) * vertexTotal, 0xFFFFFFFFu);
            for (int32_t k = 0; k < keys; ++k) {
                const int32_t time = source->getKeyTime(0, static_cast<uint32_t>(k));
                uint32_t* out = slot.mColorFrames.data() + static_cast<size_t>(k) * vertexTotal;
                // Colours are asked for per vertex, one block of vertexTotal values for each key,
                // at that key's own time; the array was filled with opaque white beforehand.
                for (uint32_t v = 0; v < vertexTotal; ++v) copy->getColor(static_cast<uint32_t>(time), v, out[v]);
            }
            slot.mColorAnimated = true;
        }
        if (copy) copy->drop();
    }
}

} // namespace Zazi::RivoriApp
