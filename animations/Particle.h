#pragma once
// One pooled 2D particle: a quad of the board's merged meshes and the motion it follows. Made
// with its block and reused in ring order, so spawning only rewrites these fields and the
// quad's vertices. The motion is the game's particle model, which the headless board follows
// too; this adds the quad.
#include "game/core/ParticleEmission.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class MeshManager;

class Particle {
public:
    using Vec2 = RivoriCore::ParticleVec;

    virtual ~Particle() = default;

    void Attach(MeshManager* meshManager, int32_t fragment);
    void Hide();
    void ReleaseFragment();
    bool IsShown() const;

    // A drawn scale is fixed for the particle's life: a reused particle must not keep the
    // animated scale of its previous life.
    void Spawn(const RivoriCore::ParticleBirth& birth);
    void Update(int32_t dtMs);

    int32_t GetFragment() const { return mFragment; }
    const RivoriCore::ParticleState& GetState() const { return mState; }
    Vec2 GetPosition() const { return mState.mPosition; }
    Vec2 GetVelocity() const { return mState.mVelocity; }
    int32_t GetAgeMs() const { return mState.mAgeMs; }
    int32_t GetLifeMs() const { return mState.mLifeMs; }
    bool IsColorAnimated() const { return mState.mColorAnimated; }
    bool IsScaleAnimated() const { return mState.mScaleAnimated; }

private:
    void Colour(uint32_t argb);

    int32_t mFragment = -1;
    MeshManager* mMeshManager = nullptr;
    RivoriCore::ParticleState mState;
};

} // namespace Zazi::RivoriApp
