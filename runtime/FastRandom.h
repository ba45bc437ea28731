#pragma once
// A small, fast pseudo-random generator for effects and views. Not for game play: replays
// draw from the game's own seeded source.
#include <cstdint>

namespace Zazi::StdC {

class FastRandom {
public:
    FastRandom();
    // The default state with the seed added to every word.
    explicit FastRandom(uint32_t seed);

    uint32_t NextUint32();
    // In [0, 1): scaled by a count it always gives a valid index.
    float NextFloat();

    // The float of a raw value: raw times 2^-32 after rounding to float, except that the
    // raw values which would round up to 1.0 give the largest float below 1.0 instead.
    static float ToUnitFloat(uint32_t raw);

private:
    uint32_t mS0;
    uint32_t mS1;
    uint32_t mS2;
    uint32_t mS3;
    uint32_t mS4;
    uint32_t mW;
};

// The process-wide generator, starting in the default state. Main thread only.
uint32_t GlobalRandomUint32();

} // namespace Zazi::StdC
