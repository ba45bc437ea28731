/*
 * Looks up a particle preset's numbers in parallel tables, where one index picks the same preset's
 * entry from each. The getters check the index before any table is read, and the spawn size is
 * worked out from the screen instead.
 */
#include "game/core/ParticlePreset.h"

namespace Zazi::RivoriApp {

namespace {

// A preset is one position across all nine tables: preset 5 has rates 10 to 200 and lives 500 to
// 600. A list left shorter than kCount still compiles and reads 0 for the missing presets.
constexpr int32_t kRateMin[ParticlePreset::kCount] = {600, 100, 100, 300, 150, 10, 100, 300, 4};
constexpr int32_t kRateMax[ParticlePreset::kCount] = {600, 100, 100, 300, 200, 200, 200, 300, 8};
constexpr int32_t kLifeMin[ParticlePreset::kCount] = {300, 300, 250, 750, 250, 500, 500, 250, 10000};
constexpr int32_t kLifeMax[ParticlePreset::kCount] = {1000, 350, 500, 1000, 500, 600, 500, 300, 18000};
constexpr float kGravityY[ParticlePreset::kCount] = {10, 0, 0, 0, 0, -13, 0, 0, 1};
constexpr float kGravityX[ParticlePreset::kCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr float kVelocityX[ParticlePreset::kCount] = {30, 50, 30, 25, 0, 0, 50, 300, 20};
constexpr float kVelocityY[ParticlePreset::kCount] = {30, 50, 30, 25, -60, -10, 50, 300, 20};
constexpr int32_t kSpread[ParticlePreset::kCount] = {0, 0, 0, 5, 0, 0, 45, 0, 0};

bool PresetInside(int32_t preset) { return preset >= 0 && preset < ParticlePreset::kCount; }

} // namespace

int32_t ParticlePreset::GetRateMin(int32_t preset) { return PresetInside(preset) ? kRateMin[preset] : 0; }
int32_t ParticlePreset::GetRateMax(int32_t preset) { return PresetInside(preset) ? kRateMax[preset] : 0; }
int32_t ParticlePreset::GetLifeMin(int32_t preset) { return PresetInside(preset) ? kLifeMin[preset] : 0; }
int32_t ParticlePreset::GetLifeMax(int32_t preset) { return PresetInside(preset) ? kLifeMax[preset] : 0; }
int32_t ParticlePreset::GetSpread(int32_t preset) { return PresetInside(preset) ? kSpread[preset] : 0; }

int32_t ParticlePreset::GetGravity(int32_t preset, int32_t axis, int32_t screenClassFactor) {
    if (!PresetInside(preset)) return 0;
    // An axis other than kVertical reads the horizontal table. Preset 5 at factor 2 gives -13 * 2
    // = -26 vertically.
    return static_cast<int32_t>((axis == kVertical ? kGravityY[preset] : kGravityX[preset]) * static_cast<float>(screenClassFactor));
}

int32_t ParticlePreset::GetVelocity(int32_t preset, int32_t axis, int32_t screenClassFactor) {
    if (!PresetInside(preset)) return 0;
    return static_cast<int32_t>((axis == kVertical ? kVelocityY[preset] : kVelocityX[preset]) * static_cast<float>(screenClassFactor));
}

float ParticlePreset::GetSpawnSize(int32_t preset, int32_t axis, int32_t shortSide, int32_t screenClassFactor) {
    if (preset != 0 && preset != 8) return 0.0f;
    if (axis == kVertical) return static_cast<float>(35 * screenClassFactor);
    // Multiplying before the integer division keeps the ratio: 1080 gives 5400 / 3 = 1800, while 5
    // / 3 taken first would be 1.
    return static_cast<float>(preset == 8 ? shortSide * 5 / 3 : shortSide);
}

} // namespace Zazi::RivoriApp
