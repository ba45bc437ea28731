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

    // Inline: the board's particles draw a few hundred thousand times a game.
    uint32_t NextUint32() {
        // Each word adds the one below it with the carry out of that sum, as one long number.
        uint64_t sum = uint64_t{mS4} + mW;
        mS4 = static_cast<uint32_t>(sum);
        sum = uint64_t{mS3} + mS4 + (sum >> 32);
        mS3 = static_cast<uint32_t>(sum);
        sum = uint64_t{mS2} + mS3 + (sum >> 32);
        mS2 = static_cast<uint32_t>(sum);
        sum = uint64_t{mS1} + mS2 + (sum >> 32);
        mS1 = static_cast<uint32_t>(sum);
        mS0 = mS0 + mS1 + static_cast<uint32_t>(sum >> 32);
        if (++mW == 0 && ++mS4 == 0 && ++mS3 == 0 && ++mS2 == 0 && ++mS1 == 0) ++mS0;
        return mS0;
    }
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
