#pragma once
// Where new piece kinds come from. The standard source is the seven-bag: every run of seven
// draws holds each kind once, shuffled with the engine's random source so that a game replays
// identically from its seed.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class RivoriRand;

// Owned by the engine; lives on the application allocator.
class IQuadrelGenerator : public CoreObject {
public:
    virtual ~IQuadrelGenerator() = default;
    // The next piece kind.
    virtual int32_t Next() = 0;
    virtual void Reset() = 0;
    virtual void Unserialize(SGSystem::SGFieldGroup* group) = 0;
    virtual void Serialize(SGSystem::SGFieldGroup* group) = 0;
    // Kinds handed out since the last reset.
    virtual int32_t GetCount() const = 0;
};

class QuadrelBag : public IQuadrelGenerator {
public:
    static constexpr int32_t kSize = 7;

    explicit QuadrelBag(RivoriRand& random);

    int32_t Next() override;
    // Entries back to 0..6 in order, used up (the next draw shuffles), count 0.
    void Reset() override;
    // "Index", "Quadrel1".."Quadrel7", "QuadrelCount"; reading needs the written mark.
    void Unserialize(SGSystem::SGFieldGroup* group) override;
    void Serialize(SGSystem::SGFieldGroup* group) override;
    int32_t GetCount() const override { return mCount; }

    // Loads a fixed order to hand out from its start; the count carries on.
    void SetEntries(const int32_t (&kinds)[kSize]);
    // Entries, index and count; the random source stays this bag's own.
    void CopyFrom(const QuadrelBag& other);

    int32_t GetIndex() const { return mIndex; }
    int32_t GetEntry(int32_t i) const { return (i >= 0 && i < kSize) ? mEntries[i] : -1; }

private:
    RivoriRand& mRandom;
    int32_t mEntries[kSize];
    int32_t mIndex;
    int32_t mCount;
};

} // namespace Zazi::RivoriCore
