#pragma once
// The slot mechanics shared by the power-up bag and the gold bag: each entry {id, count} gets
// as many slots as its count (as far as the bag's size goes), and the bag hands out its slots
// in an order shuffled afresh whenever it runs empty.
#include "game/core/RivoriRand.h"
#include "runtime/Trace.h"

#include <cstdint>

namespace Zazi::VududaDezor {

// Every slot is emptied, not only the ones in use, so a size raised later finds no stale ids.
template <class Entry, int32_t SlotCount>
void FillWeightedSlots(int32_t (&slots)[SlotCount], const Entry* entries, int32_t entryCount, int32_t size,
                       const char* traceName) {
    for (int32_t& slot : slots) slot = -1;
    if (size > SlotCount) size = SlotCount;
    int32_t next = 0;
    for (int32_t e = 0; e < entryCount; ++e) {
        const Entry& entry = entries[e];
        if (entry.mCount < 1) continue;
        int32_t written = 0;
        while (written < entry.mCount && next < size) {
            slots[next++] = entry.mId;
            ++written;
        }
        if (written < entry.mCount)
            ZAZI_TRACE(Trace::kTraceKindTrace, traceName, 0, "Entry %d gets %d of its %d slots: the bag holds %d",
                       entry.mId, written, entry.mCount, size);
    }
}

// The next slot's id (-1 for an empty slot or a bag without slots); a used-up bag is shuffled
// first, one swap per slot with a slot drawn from all of them.
template <int32_t SlotCount>
int32_t TakeShuffledSlot(int32_t (&slots)[SlotCount], int32_t& index, int32_t size, RivoriCore::RivoriRand& random) {
    if (size <= 0) return -1;
    if (size > SlotCount) size = SlotCount;
    if (index >= size || index < 0) {
        for (int32_t i = 0; i < size; ++i) {
            const uint32_t r = random.Next() % static_cast<uint32_t>(size);
            const int32_t held = slots[i];
            slots[i] = slots[r];
            slots[r] = held;
        }
        index = 0;
    }
    return slots[index++];
}

} // namespace Zazi::VududaDezor
