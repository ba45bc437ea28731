/*
 * Deals piece kinds from an array of seven: Next hands out the entry under an index and shuffles
 * the array once that index is out of range. A shuffle permutes the entries as the last bag left
 * them, so their order is part of the state that Serialize and CopyFrom carry along. An index
 * equal to the size means used up, which is how Reset makes the next draw shuffle.
 */
#include "game/core/QuadrelBag.h"

#include "data/savegame/SGEntry.h"
#include "game/core/RivoriRand.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

constexpr const char16_t* kEntryKeys[QuadrelBag::kSize] = {u"Quadrel1", u"Quadrel2", u"Quadrel3", u"Quadrel4",
                                                           u"Quadrel5", u"Quadrel6", u"Quadrel7"};

bool IsKind(int32_t kind) { return kind >= 0 && kind < QuadrelBag::kSize; }

} // namespace

QuadrelBag::QuadrelBag(RivoriRand& random) : mRandom(random) { Reset(); }

int32_t QuadrelBag::Next() {
    if (mIndex >= kSize || mIndex < 0) {
        // One draw per position, positions in order, any position as partner (itself
        // included): replays depend on exactly this sequence of draws.
        for (int32_t i = 0; i < kSize; ++i) {
            // The remainder picks a partner in 0..6: a draw of 16 swaps with entry 2. Swapping
            // only moves kinds about, so a bag that holds each kind once still does afterwards.
            const uint32_t r = mRandom.Next() % static_cast<uint32_t>(kSize);
            const int32_t held = mEntries[i];
            mEntries[i] = mEntries[r];
            mEntries[r] = held;
        }
        mIndex = 0;
    }
    ++mCount;
    return mEntries[mIndex++];
}

void QuadrelBag::Reset() {
    for (int32_t i = 0; i < kSize; ++i) mEntries[i] = i;
    mIndex = kSize;
    mCount = 0;
}

void QuadrelBag::SetEntries(const int32_t (&kinds)[kSize]) {
    for (int32_t i = 0; i < kSize; ++i) mEntries[i] = kinds[i];
    // Zero rather than the size, so Next deals the loaded order as it stands and shuffles only
    // after its seventh entry.
    mIndex = 0;
}

void QuadrelBag::CopyFrom(const QuadrelBag& other) {
    for (int32_t i = 0; i < kSize; ++i) mEntries[i] = other.mEntries[i];
    mIndex = other.mIndex;
    mCount = other.mCount;
}

void QuadrelBag::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    // The values are gathered in locals and checked first, so a bad one cannot leave the bag half
    // loaded. A field the group lacks keeps its current value.
    int32_t index = mIndex;
    int32_t entries[kSize];
    for (int32_t i = 0; i < kSize; ++i) entries[i] = mEntries[i];
    if (SGSystem::SGField* field = group->FindField(u"Index")) index = field->GetInt();
    for (int32_t i = 0; i < kSize; ++i)
        if (SGSystem::SGField* field = group->FindField(kEntryKeys[i])) entries[i] = field->GetInt();
    // Kinds index the piece objects; a save holding anything else starts a fresh run.
    bool valid = index >= 0 && index <= kSize;
    for (int32_t i = 0; i < kSize && valid; ++i) valid = IsKind(entries[i]);
    if (valid) {
        for (int32_t i = 0; i < kSize; ++i) mEntries[i] = entries[i];
        mIndex = index;
    } else {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "Error: saved piece bag is invalid (index %d), restarting it",
                   static_cast<int>(index));
        for (int32_t i = 0; i < kSize; ++i) mEntries[i] = i;
        mIndex = kSize;
    }
    if (SGSystem::SGField* field = group->FindField(u"QuadrelCount")) mCount = field->GetInt();
}

void QuadrelBag::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(u"Index")) field->SetInt(mIndex);
    for (int32_t i = 0; i < kSize; ++i)
        if (SGSystem::SGField* field = group->FindField(kEntryKeys[i])) field->SetInt(mEntries[i]);
    if (SGSystem::SGField* field = group->FindField(u"QuadrelCount")) field->SetInt(mCount);
    group->SetValid(true);
}

} // namespace Zazi::RivoriCore
