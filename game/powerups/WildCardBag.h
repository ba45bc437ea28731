#pragma once
// Cycles the wild-card power-up through its three power-up ids. After the third id the order
// is reshuffled from the board signature, never from the clock, so replays stay identical.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class IEffectEngine;

// Owned by the power-up manager; lives on the application allocator.
class WildCardBag : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kSize = 3;

    explicit WildCardBag(IEffectEngine* engine) : mEngine(engine) {}

    // The id at the current index.
    int32_t GetCurrent() const { return mEntries[mIndex]; }
    // Out-of-range slots are ignored.
    void SetEntry(int32_t i, int32_t value);
    int32_t GetEntry(int32_t i) const { return (i >= 0 && i < kSize) ? mEntries[i] : -1; }
    void CopyEntries(const WildCardBag& other);
    int32_t GetIndex() const { return mIndex; }
    // Values outside 0..2 restart the cycle at 0.
    void SetIndex(int32_t index) { mIndex = (index >= 0 && index < kSize) ? index : 0; }
    // The next id; after the third, back to the first of a reshuffled order.
    void Advance();
    // The reshuffle for a board of that signature.
    void Reshuffle(int32_t boardSignature);

private:
    int32_t mIndex = 0;
    int32_t mEntries[kSize] = {-1, -1, -1};
    IEffectEngine* mEngine;
};

} // namespace Zazi::VududaDezor
