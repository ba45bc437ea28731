/*
 * Turns board events into particle births in two shared fields. Flashed rows fill mSmall at once
 * through one emitter per line, opened rows go to mCells, which was given a reference to mBurst,
 * and a shown multiplier starts a timer whose end fills mBurst too. Step moves the particles
 * already born, while the timer advances separately through its own Update calls. Clear empties
 * both fields and also stops a pending timer.
 */
#include "game/core/BoardParticles.h"

#include "game/core/EngineMessages.h"
#include "game/core/ParticlePreset.h"
#include "game/core/RivoriCore.h"

#include <algorithm>

namespace Zazi::RivoriCore {

using RivoriApp::ParticlePreset;

// Rows count upward while y grows downward, so the offset is taken from mTopRow. The cast drops
// the fraction of a pixel: with the default geometry and mRowFraction 0.55, row 18 gives 1.55 * 30
// = 46.5, so 46.
float BoardParticleGeometry::RowY(int32_t row) const {
    return mTopY + static_cast<float>(static_cast<int32_t>((static_cast<float>(mTopRow - row) + mRowFraction) *
                                                           static_cast<float>(mCellSize)));
}

ParticleSpot BoardParticleGeometry::MultiplierSpot(int32_t multiplier) const {
    if (mMultiplierSpot) return mMultiplierSpot(multiplier);
    // Starts at 2 for the first digit and one further character, then adds one per extra digit: 12
    // makes 3 characters, which at a cell size of 30 is 45 pixels wide.
    int32_t characters = 2;
    for (int32_t rest = multiplier / 10; rest != 0; rest /= 10) ++characters;
    return {mCentreX, mTopY - static_cast<float>(mCellSize), characters * mCellSize / 2, mCellSize};
}

ParticleEmitterModel::Settings BoardParticles::MultiplierBurstSettings() {
    ParticleEmitterModel::Settings settings;
    settings.mRateMin = 140;
    settings.mRateMax = 165;
    settings.mLifeMin = 270;
    settings.mLifeMax = 380;
    settings.mGravity = {0.0f, 30.0f};
    settings.mDirection = ParticleEmitterModel::kRepel;
    settings.mStrength = 120.0f;
    return settings;
}

ParticleEmitterModel::Settings BoardParticles::LineBurstSettings(int32_t factor) {
    ParticleEmitterModel::Settings settings;
    settings.mRateMin = ParticlePreset::GetRateMin(kLinePreset);
    settings.mRateMax = ParticlePreset::GetRateMax(kLinePreset);
    settings.mLifeMin = ParticlePreset::GetLifeMin(kLinePreset);
    settings.mLifeMax = ParticlePreset::GetLifeMax(kLinePreset);
    settings.mSpread = ParticlePreset::GetSpread(kLinePreset);
    settings.mGravity = {static_cast<float>(ParticlePreset::GetGravity(kLinePreset, ParticlePreset::kHorizontal, factor)),
                         static_cast<float>(ParticlePreset::GetGravity(kLinePreset, ParticlePreset::kVertical, factor))};
    settings.mDirection = ParticleEmitterModel::kRepel;
    settings.mStrength = static_cast<float>(ParticlePreset::GetVelocity(kLinePreset, ParticlePreset::kHorizontal, factor));
    return settings;
}

void BoardParticles::PlaceLineBurst(ParticleEmitterModel& emitter, const BoardParticleGeometry& geometry, int32_t row) {
    emitter.SetSpawnArea(geometry.mMatrixWidth, geometry.mCellSize);
    emitter.SetPosition(geometry.mCentreX, geometry.RowY(row));
}

BoardParticles::BoardParticles(const BoardParticleGeometry& geometry) : mGeometry(geometry) {
    MakeEmitters();
    mMultiplier.SetScale(kMultiplierStartScale, kMultiplierStartScale, kMultiplierEndScale, kMultiplierEndScale);
}

// The emitters share the same settings and differ in their key, which follows the position k in
// the list.
void BoardParticles::MakeEmitters() {
    mLineEmitters.clear();
    for (int32_t k = 0; k < kLineCapacity; ++k)
        mLineEmitters.push_back(std::make_unique<ParticleEmitterModel>(LineBurstSettings(mGeometry.mScreenClassFactor),
                                                                       LineBurstKey(k)));
}

BoardParticles::~BoardParticles() = default;

void BoardParticles::OnRowsFlashed(const LineClearInfo& record) {
    const int32_t n = std::min(record.GetClearedRowCount(), kLineCapacity);
    // Tested before any emitter is touched, so a larger clear draws no births from them.
    if (n > kMostRowsWithBursts) return;
    for (int32_t k = 0; k < n; ++k) {
        ParticleEmitterModel& emitter = *mLineEmitters[static_cast<size_t>(k)];
        // Emitter k serves the k-th cleared row of the record, whatever its board row, so it has
        // to be moved there before its births are drawn.
        PlaceLineBurst(emitter, mGeometry, record.GetClearedRow(k));
        const ParticleEmitterModel::Settings& settings = emitter.GetSettings();
        const int32_t count = ParticleEmitterModel::BurstCount(settings.mRateMax, settings.mLifeMax, false);
        for (int32_t i = 0; i < count; ++i) mSmall.Spawn(emitter.NextBirth());
    }
}

// Places the emitter now, although its births are drawn when the rise ends. A second value shown
// during the rise moves the emitter and restarts the wait, so one burst follows, at the later
// spot.
void BoardParticles::OnMultiplierShown(int32_t multiplier, RivoriCore* engine) {
    const ParticleSpot spot = mGeometry.MultiplierSpot(multiplier);
    mMultiplier.SetSpawnArea(spot.mWidth, spot.mHeight);
    mMultiplier.SetPosition(spot.mX, spot.mY);
    mRise.Begin(engine);
}

void BoardParticles::EmitMultiplierBurst() {
    const ParticleEmitterModel::Settings& settings = mMultiplier.GetSettings();
    const int32_t count = ParticleEmitterModel::BurstCount(settings.mRateMax, settings.mLifeMax, true);
    for (int32_t i = 0; i < count; ++i) mBurst.Spawn(mMultiplier.NextBirth());
}

void BoardParticles::Step(int32_t dtMs) {
    mSmall.Step(dtMs);
    mBurst.Step(dtMs);
}

void BoardParticles::OnRowsOpened(const LineClearInfo& record, RivoriCore* engine) { mCells.OnLineClear(record, engine); }

void BoardParticles::Clear() {
    mSmall.Clear();
    mBurst.Clear();
    // A rise left running would put a burst into the field just emptied.
    mRise.End();
    mCells.Reset();
}

void BoardParticles::MultiplierRise::Begin(RivoriCore* engine) {
    mEngine = engine;
    mElapsedMs = 0;
    if (!IsRegistered()) Register();
}

void BoardParticles::MultiplierRise::End() {
    if (IsRegistered()) Unregister();
}

// Ticks during the finishing mode are not added, so the wait resumes where it stood. With ticks of
// 16 ms the burst comes on the 29th, at 464 ms.
void BoardParticles::MultiplierRise::Update(int64_t, int32_t tickMs) {
    if (mEngine && mEngine->GetPlayMode() == kPlayModeFinishing) return;
    mElapsedMs += tickMs;
    if (mElapsedMs < kMultiplierRiseMs) return;
    // Unregisters before emitting, so that one rise gives one burst.
    End();
    mOwner.EmitMultiplierBurst();
}

} // namespace Zazi::RivoriCore
