#pragma once
// One pooled 2D particle: a quad of the board's merged meshes and the motion it follows. Made
// with its block and reused in ring order, so spawning only rewrites these fields and the
// quad's vertices.
#include <cstdint>

namespace Zazi::RivoriApp {

class MeshManager;

class Particle {
public:
    struct Vec2 {
        float x = 0.0f;
        float y = 0.0f;
    };

    virtual ~Particle() = default;

    void Attach(MeshManager* meshManager, int32_t fragment);
    void Hide();
    void ReleaseFragment();
    bool IsShown() const;

    void Spawn(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin, uint32_t startColor,
               uint32_t endColor, Vec2 startScale, Vec2 endScale);
    // One scale drawn between the two x scales is the start scale of both axes. The scale is
    // then fixed: a reused particle must not keep the animated scale of its previous life.
    void SpawnWithRandomScale(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin,
                              uint32_t startColor, uint32_t endColor, Vec2 startScale, Vec2 endScale);
    void Update(int32_t dtMs);

    int32_t GetFragment() const { return mFragment; }
    Vec2 GetPosition() const { return mPosition; }
    Vec2 GetVelocity() const { return mVelocity; }
    int32_t GetAgeMs() const { return mAgeMs; }
    int32_t GetLifeMs() const { return mLifeMs; }
    bool IsColorAnimated() const { return mColorAnimated; }
    bool IsScaleAnimated() const { return mScaleAnimated; }

private:
    void Begin(Vec2 position, Vec2 velocity, int32_t lifeMs, Vec2 acceleration, int32_t spin, uint32_t startColor,
               uint32_t endColor);
    void Colour(uint32_t argb);

    int32_t mFragment = -1;
    MeshManager* mMeshManager = nullptr;
    Vec2 mPosition;
    Vec2 mVelocity;
    Vec2 mAcceleration;
    int32_t mAgeMs = 0;
    int32_t mLifeMs = 0;
    int32_t mSpin = 0;
    bool mColorAnimated = false;
    uint32_t mStartColor = 0xFFFFFFFFu;
    uint32_t mEndColor = 0xFFFFFFFFu;
    bool mScaleAnimated = false;
    Vec2 mStartScale{1.0f, 1.0f};
    Vec2 mEndScale{1.0f, 1.0f};
};

} // namespace Zazi::RivoriApp
