#pragma once
// The process-wide pool of board particles: at most six blocks of pre-made particles, one per
// (mesh, render layer) in use, shared by the emitters that draw with them. Every particle and its
// quad is made with its block, so emitting and moving particles never allocates. The pool moves
// every shown particle once a frame; blocks with nothing shown are passed over until an emitter
// takes a particle from them again.
#include "animations/Particle.h"
#include "runtime/Singleton.h"

#include <cstdint>
#include <string>

namespace Zazi::RivoriApp {

class ParticlePool : public Zazi::GameFoundation::Singleton<ParticlePool> {
public:
    static constexpr int32_t kBlockSlots = 6;

    ParticlePool() = default;
    ~ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // The application's start-up and shutdown: the blocks come with the emitters that ask.
    void Init() {}
    void Shutdown();

    // A block in use with the same layer and mesh name (in any letter case) gains a reference;
    // otherwise a new block. -1 with particles switched off or all six slots taken.
    int32_t AcquireBlock(const char* mesh, int32_t layer, int32_t count);
    int32_t CreateBlock(const char* mesh, int32_t layer, int32_t count);
    void ReleaseBlockRef(int32_t index);
    void ReleaseBlock(int32_t index);
    // The particle at the block's ring position; the block counts as active again.
    Particle* NextParticle(int32_t index);
    void Update(int64_t nowMs, int32_t dtMs);
    void HideAll();

    int32_t GetUsedSlots() const { return mUsedSlots; }
    int32_t GetBlockCount(int32_t index) const { return IsHeld(index) ? mBlocks[index].mCount : 0; }
    int32_t GetBlockRefs(int32_t index) const { return IsHeld(index) ? mBlocks[index].mRefs : 0; }
    int32_t GetBlockLayer(int32_t index) const { return IsHeld(index) ? mBlocks[index].mLayer : -1; }
    bool IsBlockActive(int32_t index) const { return IsHeld(index) && mBlocks[index].mActive; }
    Particle* GetParticle(int32_t index, int32_t particle) const;

private:
    struct Block {
        int32_t mLayer = -1;
        std::string mMesh;
        int32_t mNext = 0;
        int32_t mCount = 0;
        int32_t mRefs = 0;
        Particle* mParticles = nullptr;
        bool mActive = false;
    };

    static bool Enabled();
    bool IsHeld(int32_t index) const {
        return index >= 0 && index < kBlockSlots && mBlocks[index].mParticles != nullptr;
    }

    Block mBlocks[kBlockSlots];
    int32_t mUsedSlots = 0;
};

} // namespace Zazi::RivoriApp
