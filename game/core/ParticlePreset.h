#pragma once
// The tuned particle looks that board views share: nine presets of emission rates, lives,
// gravity, velocity, spread and spawn size. An index outside 0..8 gives 0 for every value.
//
// Gravity, velocity and the spawn height grow with the display's screen-class factor (4 for a
// display 1080 or more pixels wide, 2 from 640, 1 below; the runtime feature set's class scale,
// which lives above this library, so the caller hands it in) and come back truncated to whole
// screen units, as every emitter built from a preset expects.
#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlePreset {
public:
    static constexpr int32_t kCount = 9;
    enum Axis : int32_t { kHorizontal = 0, kVertical = 1 };

    static int32_t GetRateMin(int32_t preset);
    static int32_t GetRateMax(int32_t preset);
    static int32_t GetLifeMin(int32_t preset);
    static int32_t GetLifeMax(int32_t preset);
    static int32_t GetGravity(int32_t preset, int32_t axis, int32_t screenClassFactor);
    static int32_t GetVelocity(int32_t preset, int32_t axis, int32_t screenClassFactor);
    static int32_t GetSpread(int32_t preset);
    // Presets 0 and 8 only: the width from the display's short side in pixels, unscaled (preset
    // 8 five thirds of it), the height 35 units times the factor; every other preset 0.
    static float GetSpawnSize(int32_t preset, int32_t axis, int32_t shortSide, int32_t screenClassFactor);
};

} // namespace Zazi::RivoriApp
