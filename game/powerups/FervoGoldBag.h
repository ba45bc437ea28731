#pragma once
// Decides whether a piece chosen for gold gets a golden mino: a shuffled bag of the bag's own
// size in which the golden-mino entries take their slots and the rest are empty. The limit of
// golden minos in play comes from the golden-mino definition; an unlimited bag ignores it.
// Draws come from the engine's random source, so a replay hands out the same gold.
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

class FervoGoldBag : public RivoriCore::CoreObject {
public:
    static constexpr int32_t kSlotCount = 28;
    static constexpr int32_t kEntryCount = 28;

    // A size outside 0 to 28 is brought inside; any place may be null and is then not looked
    // at when counting what is in play.
    FervoGoldBag(RivoriCore::RivoriRand& random, RivoriCore::RivoriCore* engine, RivoriCore::QuadrelQueue* queue,
                 RivoriCore::QuadrelManager* pieceManager, RivoriCore::GroupMatrix* matrix, int32_t size,
                 bool unlimited);
    virtual ~FervoGoldBag() = default;
    FervoGoldBag(const FervoGoldBag&) = delete;
    FervoGoldBag& operator=(const FervoGoldBag&) = delete;

    // Appends an entry and refills; entries beyond 28 are refused.
    virtual void Add(int32_t id, int32_t count);
    // The golden-mino id, or -1 for none.
    virtual int32_t Draw();
    // Empty slots, then each entry's id in count slots from the start, up to the bag's size.
    virtual void Refill();
    // The slots stay as they are until the next refill.
    virtual void ClearEntries() { mEntryCount = 0; }

    int32_t CountInPlay(int32_t id) const;
    // Entries, slots, index and size: the target draws exactly what this bag would.
    void CopyTo(FervoGoldBag& target) const;

    // The resume-state block of a saved game; ReadState applies only when the reader does.
    void WriteState(RivoriCore::IOutputStream& stream) const;
    void ReadState(RivoriCore::ResumeReader& reader);
    int32_t GetSize() const { return mSize; }
    int32_t GetIndex() const { return mIndex; }
    bool IsUnlimited() const { return mUnlimited; }
    int32_t GetSlot(int32_t i) const { return i >= 0 && i < kSlotCount ? mSlots[i] : -1; }
    int32_t GetEntryCount() const { return mEntryCount; }

private:
    struct Entry {
        int32_t mId;
        int32_t mCount;
    };

    RivoriCore::RivoriRand* mRandom;
    int32_t mSlots[kSlotCount];
    int32_t mIndex;
    Entry mEntries[kEntryCount] = {};
    int32_t mEntryCount = 0;
    int32_t mSize;
    RivoriCore::RivoriCore* mEngine;
    RivoriCore::QuadrelQueue* mQueue;
    RivoriCore::GroupMatrix* mMatrix;
    RivoriCore::QuadrelManager* mPieceManager;
    bool mUnlimited;
};

} // namespace Zazi::VududaDezor
