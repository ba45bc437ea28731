#pragma once
// Decides which equipped power-up a chosen piece carries: a shuffled bag in which each equipped
// power-up has as many slots as its frequency and the rest are empty. A drawn power-up is handed
// out only while fewer than its "maxInMatrix" pieces and board groups carry it. Draws come from
// the engine's random source, so a replay hands out the same power-ups.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class RivoriRand;
class RivoriCore;
class QuadrelQueue;
class QuadrelManager;
class GroupMatrix;
} // namespace Zazi::RivoriCore

namespace Zazi::RivoriCore {
class IOutputStream;
class ResumeReader;
}

namespace Zazi::VududaDezor {

class FervoPowerUpBag : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kSlotCount = 30;
    static constexpr int32_t kEntryCount = 3;

    // The places a power-up can be in play; any of them may be null and is then not looked at.
    // The engine is asked for its two hold slots.
    FervoPowerUpBag(RivoriCore::RivoriRand& random, RivoriCore::RivoriCore* engine, RivoriCore::QuadrelQueue* queue,
                    RivoriCore::QuadrelManager* pieceManager, RivoriCore::GroupMatrix* matrix);
    virtual ~FervoPowerUpBag() = default;
    FervoPowerUpBag(const FervoPowerUpBag&) = delete;
    FervoPowerUpBag& operator=(const FervoPowerUpBag&) = delete;

    // Appends an entry and refills; a fourth entry is refused.
    virtual void Add(int32_t id, int32_t count);
    // A power-up id, or -1 for none.
    virtual int32_t Draw();
    // Empty slots, then each entry's id in count slots from the start; the next draw shuffles.
    // Entries that do not fit the bag's size lose the slots beyond it.
    virtual void Refill();
    // The slots stay as they are until the next refill.
    virtual void ClearEntries() { mEntryCount = 0; }

    // Pieces (held, current, queued) and board groups carrying the power-up id.
    int32_t CountInPlay(int32_t id) const;
    // Entries, slots and index: the target draws exactly what this bag would.
    void CopyTo(FervoPowerUpBag& target) const;

    // "CoreMechanicsCoefficients.PowerUpBagSize", kept to 0..30.
    static int32_t GetBagSize();
    // The count CountInPlay gives, for any set of places.
    static int32_t CountCarriers(int32_t id, RivoriCore::RivoriCore* engine, RivoriCore::QuadrelQueue* queue,
                                 RivoriCore::QuadrelManager* pieceManager, RivoriCore::GroupMatrix* matrix);

    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(RivoriCore::IOutputStream& stream) const;
    void ReadState(RivoriCore::ResumeReader& reader);
    int32_t GetIndex() const { return mIndex; }
    int32_t GetSlot(int32_t i) const { return i >= 0 && i < kSlotCount ? mSlots[i] : -1; }
    int32_t GetEntryCount() const { return mEntryCount; }

private:
    struct Entry {
        int32_t mId;
        int32_t mCount;
    };

    RivoriCore::RivoriRand* mRandom;
    int32_t mSlots[kSlotCount];
    int32_t mIndex = 0;
    Entry mEntries[kEntryCount] = {};
    int32_t mEntryCount = 0;
    RivoriCore::RivoriCore* mEngine;
    RivoriCore::QuadrelQueue* mQueue;
    RivoriCore::GroupMatrix* mMatrix;
    RivoriCore::QuadrelManager* mPieceManager;
};

} // namespace Zazi::VududaDezor
