#pragma once
// The seeded random source of game play. Its whole state is two words and is saved with the
// game, so a restored or replayed game draws exactly the same pieces and effects. Nothing in
// game play may draw from the clock or another generator.
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class RivoriRand {
public:
    // Seeded from the clock (whole seconds); the engine reseeds before a game starts.
    RivoriRand();
    explicit RivoriRand(uint32_t seed) { SetSeed(seed); }

    void SeedFromClock();
    void SetSeed(uint32_t seed) {
        mSeed = seed;
        mInitialSeed = seed;
    }

    // One step of the generator: the high word of seed * 214013 + 2531011 (so 0..214013); the
    // low word becomes the new seed.
    uint32_t Next();
    // a + Next() mod (b - a + 1), in unsigned 32-bit arithmetic; a == b returns b without
    // drawing. Callers pass a <= b.
    int32_t Range(int32_t a, int32_t b);

    uint32_t GetSeed() const { return mSeed; }
    uint32_t GetInitialSeed() const { return mInitialSeed; }

    // "Seed" and "InitialSeed"; reading needs the group's written mark.
    void Unserialize(SGSystem::SGFieldGroup* group);
    void Serialize(SGSystem::SGFieldGroup* group) const;

private:
    uint32_t mSeed = 0;
    uint32_t mInitialSeed = 0;
};

} // namespace Zazi::RivoriCore
