/*
 * Turns emission settings into particles drawn from a shared pool block. Create has to come before
 * emitting, as it acquires the block and works out the burst size. Update asks the model how many
 * births are due for the time step, and emit spawns each of them into the block's next particle.
 * From then on the pool moves the particle, so those already born fly on after the emitter stops.
 */
#include "animations/ParticlesSystem.h"

#include "animations/ParticlePool.h"
#include "app/RuntimeFeatureSet.h"

namespace Zazi::RivoriApp {

namespace {

bool ParticlesEnabled() {
    return RuntimeFeatureSet::GetInstance()->IsEnabled(RuntimeFeatureSet::kFeatureParticles);
}

// Direction and strength keep the defaults of Settings here; DirectedParticleSettings fills them
// in.
ParticlesSystem::Model::Settings MakeParticleSettings(int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax,
                                              int32_t spread, float gravityX, float gravityY, bool randomScale) {
    ParticlesSystem::Model::Settings settings;
    settings.mRateMin = rateMin;
    settings.mRateMax = rateMax;
    settings.mLifeMin = lifeMin;
    settings.mLifeMax = lifeMax;
    settings.mSpread = spread;
    settings.mGravity = {gravityX, gravityY};
    settings.mRandomScale = randomScale;
    return settings;
}

// Works on its own copy, so the caller's settings stay as they were.
ParticlesSystem::Model::Settings DirectedParticleSettings(ParticlesSystem::Model::Settings settings, float strength, int32_t mode) {
    // Any mode that is not attract or either flies away, as repel does.
    settings.mDirection = mode < 0 ? ParticlesSystem::Model::kRepel : mode;
    settings.mStrength = strength;
    return settings;
}

} // namespace

ParticlesSystem::ParticlesSystem(int32_t rateMin, int32_t rateMax, int32_t lifeMin, int32_t lifeMax, int32_t spread,
                                 float gravityX, float gravityY, bool randomScale)
    : ParticlesSystem(MakeParticleSettings(rateMin, rateMax, lifeMin, lifeMax, spread, gravityX, gravityY, randomScale)) {}

// Starts on an unnamed key of its own, which setStreamKey can replace.
ParticlesSystem::ParticlesSystem(const Model::Settings& settings)
    : mModel(settings, RivoriCore::ParticleSeed::NextUnnamedKey()) {}

// An emitter may outlive the pool at shutdown, so the instance is checked for before the reference
// is given back.
ParticlesSystem::~ParticlesSystem() {
    if (mBlock >= 0 && ParticlePool::HasInstance()) ParticlePool::GetInstance()->ReleaseBlockRef(mBlock);
}

void ParticlesSystem::Create(int32_t layer, int32_t count, bool rateIsBurst) {
    Create(kDefaultMesh, layer, count, rateIsBurst);
}

// With particles off nothing is set: a new emitter keeps block -1 and a burst count of 0, and
// emitting from it does nothing.
void ParticlesSystem::Create(const char* mesh, int32_t layer, int32_t count, bool rateIsBurst) {
    if (!ParticlesEnabled()) return;
    const Model::Settings& settings = mModel.GetSettings();
    mBurstCount = Model::BurstCount(settings.mRateMax, settings.mLifeMax, rateIsBurst);
    mBlock = ParticlePool::GetInstance()->AcquireBlock(mesh, layer, count);
    mCount = count;
}

void ParticlesSystem::Release() {
    if (!ParticlesEnabled() || mBlock < 0) return;
    ParticlePool::GetInstance()->ReleaseBlockRef(mBlock);
    // Keeps the destructor from giving the same reference back twice, and stops emit until the
    // next Create.
    mBlock = -1;
}

void ParticlesSystem::Update(int64_t, int32_t dtMs) {
    if (!mModel.IsEmitting() || !ParticlesEnabled()) return;
    emit(mModel.Advance(dtMs));
}

void ParticlesSystem::emit(int32_t count) {
    if (!ParticlesEnabled()) return;
    ParticlePool* pool = ParticlePool::GetInstance();
    // The block is tested before a birth is drawn, so an emitter without one takes no births from
    // its model.
    for (int32_t i = 0; i < count && mBlock >= 0; ++i) {
        const RivoriCore::ParticleBirth birth = mModel.NextBirth();
        Particle* particle = pool->NextParticle(mBlock);
        // Null means the slot no longer holds a block, so further births would have nowhere to go.
        if (!particle) break;
        particle->Spawn(birth);
    }
}

// Random scale is fixed to off for emitters built from single values; the constructor that takes
// Settings leaves it as given.
ParticlesSystemAttractRepulse::ParticlesSystemAttractRepulse(float strength, int32_t rateMin, int32_t rateMax,
                                                             int32_t lifeMin, int32_t lifeMax, int32_t spread,
                                                             int32_t mode, float gravityX, float gravityY)
    : ParticlesSystem(
          DirectedParticleSettings(MakeParticleSettings(rateMin, rateMax, lifeMin, lifeMax, spread, gravityX, gravityY, false), strength, mode)) {}

// Strength passes through unchanged; the call is there to turn a negative direction into kRepel.
ParticlesSystemAttractRepulse::ParticlesSystemAttractRepulse(const Model::Settings& settings)
    : ParticlesSystem(DirectedParticleSettings(settings, settings.mStrength, settings.mDirection)) {}

} // namespace Zazi::RivoriApp
