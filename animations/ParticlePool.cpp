/*
 * Keeps reference-counted blocks of particles in a fixed array of slots. AcquireBlock shares or
 * creates a block, NextParticle hands out its particles, Update moves those shown, and the last
 * ReleaseBlockRef empties the slot. A null mParticles marks an empty slot; mUsedSlots is the end
 * of the range filled so far, not the number of blocks in use.
 */
#include "animations/ParticlePool.h"

#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"

#include <strings.h>

namespace Zazi::RivoriApp {

ParticlePool::~ParticlePool() { Shutdown(); }

void ParticlePool::Shutdown() {
    // The mesh manager may be gone already at shutdown: its fragments went with it.
    for (Block& block : mBlocks) {
        delete[] block.mParticles;
        // Resetting the slot nulls the deleted pointer, so the destructor can run Shutdown again
        // without a double delete.
        block = Block();
    }
    mUsedSlots = 0;
}

bool ParticlePool::Enabled() {
    return RuntimeFeatureSet::GetInstance()->IsEnabled(RuntimeFeatureSet::kFeatureParticles);
}

// A shared block keeps its size: asking for 50 when a matching block of 20 exists returns the
// block of 20. The count matters only for a new one.
int32_t ParticlePool::AcquireBlock(const char* mesh, int32_t layer, int32_t count) {
    if (!Enabled()) return -1;
    const char* name = mesh ? mesh : "";
    for (int32_t i = 0; i < mUsedSlots; ++i) {
        Block& block = mBlocks[i];
        if (!block.mParticles || block.mLayer != layer) continue;
        if (block.mMesh.size() == std::char_traits<char>::length(name) && strcasecmp(block.mMesh.c_str(), name) == 0) {
            ++block.mRefs;
            return i;
        }
    }
    return CreateBlock(name, layer, count);
}

int32_t ParticlePool::CreateBlock(const char* mesh, int32_t layer, int32_t count) {
    if (!Enabled() || count < 1) return -1;
    // An empty slot inside the range is taken before the range grows: with slots 0 to 2 filled and
    // 1 released, the new block goes to 1 and mUsedSlots stays 3.
    int32_t slot = mUsedSlots;
    for (int32_t i = 0; i < mUsedSlots; ++i) {
        if (!mBlocks[i].mParticles) {
            slot = i;
            break;
        }
    }
    if (slot >= kBlockSlots) return -1;
    MeshManager* meshes = MeshManager::GetInstance();
    const int32_t first = meshes->AddFragment(mesh ? mesh : "", layer, count, "");
    Block& block = mBlocks[slot];
    block.mMesh = mesh ? mesh : "";
    block.mLayer = layer;
    block.mRefs = 1;
    block.mNext = 0;
    block.mCount = count;
    block.mActive = false;
    block.mParticles = new Particle[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i) {
        block.mParticles[i].Attach(meshes, first + i);
        block.mParticles[i].Hide();
    }
    if (slot == mUsedSlots) ++mUsedSlots;
    return slot;
}

void ParticlePool::ReleaseBlockRef(int32_t index) {
    if (!IsHeld(index) || !Enabled()) return;
    if (--mBlocks[index].mRefs <= 0) ReleaseBlock(index);
}

// Frees the block whatever its reference count. The quads go first, while the particles that hold
// their indexes still exist.
void ParticlePool::ReleaseBlock(int32_t index) {
    if (!IsHeld(index)) return;
    Block& block = mBlocks[index];
    for (int32_t i = 0; i < block.mCount; ++i) block.mParticles[i].ReleaseFragment();
    delete[] block.mParticles;
    block = Block();
}

Particle* ParticlePool::NextParticle(int32_t index) {
    if (!IsHeld(index)) return nullptr;
    Block& block = mBlocks[index];
    Particle* particle = &block.mParticles[block.mNext];
    // The ring does not ask whether a particle is still flying: in a block of 4 the fifth call
    // returns the first particle again and cuts its life short.
    block.mNext = (block.mNext + 1) % block.mCount;
    block.mActive = true;
    return particle;
}

Particle* ParticlePool::GetParticle(int32_t index, int32_t particle) const {
    if (!IsHeld(index) || particle < 0 || particle >= mBlocks[index].mCount) return nullptr;
    return &mBlocks[index].mParticles[particle];
}

void ParticlePool::Update(int64_t, int32_t dtMs) {
    // A released slot may lie before blocks still in use: it is passed over, not the end.
    for (int32_t i = 0; i < mUsedSlots; ++i) {
        Block& block = mBlocks[i];
        if (block.mLayer == -1 || !block.mParticles || !block.mActive) continue;
        // Cleared first and set again by any shown particle, so a block goes idle on the first
        // update that finds nothing shown.
        block.mActive = false;
        for (int32_t p = 0; p < block.mCount; ++p) {
            Particle& particle = block.mParticles[p];
            if (!particle.IsShown()) continue;
            particle.Update(dtMs);
            block.mActive = true;
        }
    }
}

// Blocks keep their references; the next Update finds nothing shown and marks them idle.
void ParticlePool::HideAll() {
    for (int32_t i = 0; i < mUsedSlots; ++i) {
        Block& block = mBlocks[i];
        for (int32_t p = 0; p < block.mCount && block.mParticles; ++p) block.mParticles[p].Hide();
        block.mNext = 0;
    }
}

} // namespace Zazi::RivoriApp
