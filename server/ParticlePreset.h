#pragma once
// The tuned particle looks that board views share: nine presets of emission rates, lives,
// gravity, velocity, spread and spawn size. An index outside 0..8 gives 0 for every value.
//
// Lengths are in content units: the caller multiplies them by the display's content scale, which
// lives with the board layout above this library.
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
    static float GetGravity(int32_t preset, int32_t axis);
    static float GetVelocity(int32_t preset, int32_t axis);
    static int32_t GetSpread(int32_t preset);
    // Presets 0 and 8 only: the width from the display's short side in pixels (preset 8 five
    // thirds of it), the height 35 content units; every other preset 0.
    static float GetSpawnSize(int32_t preset, int32_t axis, int32_t shortSide, float contentScale);
};

} // namespace Zazi::RivoriApp
