#pragma once
// An emitter of pooled particles: it decides when particles are born and how (where, how fast,
// for how long, in which colours and scales); the pool's block it draws from moves them. The
// numbers come from the game's emission model, so the headless board can emit the same
// particles from the same game.
#include "game/core/ParticleEmission.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystem {
public:
    static constexpr const char* kDefaultMesh = "quadCenter.x";
    using Model = RivoriCore::ParticleEmitterModel;

    ParticlesSystem(int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax, int32_t spread,
                    float gravityX, float gravityY, bool randomScale);
    virtual ~ParticlesSystem();
    ParticlesSystem(const ParticlesSystem&) = delete;
    ParticlesSystem& operator=(const ParticlesSystem&) = delete;

    virtual void Create(int32_t layer, int32_t count, bool rateIsBurst);
    virtual void Create(const char* mesh, int32_t layer, int32_t count, bool rateIsBurst);
    virtual void Release();
    // Continuous emission; the owner calls it from its own step.
    virtual void Update(int64_t nowMs, int32_t dtMs);

    void setPosition(float x, float y) { mModel.SetPosition(x, y); }
    void setSpawnArea(int32_t width, int32_t height) { mModel.SetSpawnArea(width, height); }
    void setSpawnRadius(float radius) { mModel.SetSpawnRadius(radius); }
    void setVelocity(float x, float y) { mModel.SetVelocity(x, y); }
    void setSpinRange(int32_t min, int32_t max) { mModel.SetSpinRange(min, max); }
    void setColors(uint32_t start, uint32_t end) { mModel.SetColors(start, end); }
    void setScale(float start, float end) { setScale(start, start, end, end); }
    void setScale(float startX, float startY, float endX, float endY) { mModel.SetScale(startX, startY, endX, endY); }
    void setRadialSpeed(float min, float max, bool requested) { mModel.SetRadialSpeed(min, max, requested); }
    void setRate(int32_t min, int32_t max) { mModel.SetRate(min, max); }
    void setGravity(float x, float y) { mModel.SetGravity(x, y); }
    void start() { mModel.Start(); }
    void stop() { mModel.Stop(); }
    bool isEmitting() const { return mModel.IsEmitting(); }
    void emitBurst() { emit(mBurstCount); }
    void emit(int32_t count);
    // An emitter the headless board matches draws from the stream of its own key.
    void setStreamKey(uint32_t key) { mModel.SetStreamKey(key); }

    int32_t GetBlock() const { return mBlock; }
    float GetGravityX() const { return mModel.GetSettings().mGravity.x; }
    float GetGravityY() const { return mModel.GetSettings().mGravity.y; }
    int32_t GetRateMin() const { return mModel.GetSettings().mRateMin; }
    int32_t GetRateMax() const { return mModel.GetSettings().mRateMax; }
    uint32_t GetStartColor() const { return mModel.GetStartColor(); }
    int32_t GetBurstCount() const { return mBurstCount; }
    const Model& GetModel() const { return mModel; }

protected:
    explicit ParticlesSystem(const Model::Settings& settings);

private:
    Model mModel;
    int32_t mBlock = -1;
    int32_t mBurstCount = 0;
    int32_t mCount = 0;
};

// Particles that fly along the line between the emitter and where they are born: away from the
// emitter, towards it, or either, drawn per particle.
class ParticlesSystemAttractRepulse : public ParticlesSystem {
public:
    enum Mode : int32_t { kAttract = Model::kAttract, kRepel = Model::kRepel, kEither = Model::kEither };

    ParticlesSystemAttractRepulse(float strength, int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax,
                                  int32_t spread, int32_t mode, float gravityX, float gravityY);
    // Settings with a direction (those without one fly away from the emitter).
    explicit ParticlesSystemAttractRepulse(const Model::Settings& settings);
};

} // namespace Zazi::RivoriApp
