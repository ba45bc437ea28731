#pragma once
// Decides whether a new piece gets a power-up (or gold) at all: a shuffled set of slots holding
// one hit (or a few) among misses, so that exactly that many pieces of every run of size pieces
// are chosen, at places that change from run to run. It draws from the engine's random source,
// so a replay chooses the same pieces.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriRand;
}

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
}

namespace Zazi::VududaDezor {

class FervoPowerUpPaceBag : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kSlotCount = 15;

    // One hit. Sizes come from the coefficients and custom rules; anything outside 1 to 15 is
    // brought inside (a size of 0 or less behaves as 1: every piece is chosen).
    FervoPowerUpPaceBag(RivoriCore::RivoriRand& random, int32_t size);
    virtual ~FervoPowerUpPaceBag() = default;
    FervoPowerUpPaceBag(const FervoPowerUpPaceBag&) = delete;
    FervoPowerUpPaceBag& operator=(const FervoPowerUpPaceBag&) = delete;

    // 0 for a miss, 1 to hits for a hit; shuffles first when the run is used up.
    virtual int32_t Draw();
    // Hits beyond the size are kept to the size.
    virtual void SetHits(int32_t hits);
    // Hits in the first slots, misses after them; the next draw shuffles.
    virtual void Refill();

    // Slots, index, hits and size, so the target draws exactly what this bag would.
    void CopyTo(FervoPowerUpPaceBag& target) const;

    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(RivoriCore::IOutputStream& stream) const;
    void ReadState(RivoriCore::ResumeReader& reader);
    int32_t GetSize() const { return mSize; }
    int32_t GetHits() const { return mHits; }
    int32_t GetIndex() const { return mIndex; }
    int32_t GetSlot(int32_t i) const { return i >= 0 && i < kSlotCount ? mSlots[i] : 0; }

private:
    RivoriCore::RivoriRand* mRandom;
    int32_t mSlots[kSlotCount];
    int32_t mIndex;
    int32_t mHits = 1;
    int32_t mSize;
};

} // namespace Zazi::VududaDezor
