/*
 * Deals out gold ids from a shuffled set of weighted slots, where -1 means no gold. Add and Refill
 * lay the entries out over the slots; Draw takes one slot and, unless the bag is unlimited, checks
 * the definition's limit against the carriers already in play. CopyTo and the two state methods
 * carry layout and index over, so a run can continue midway.
 */
#include "game/powerups/FervoGoldBag.h"
#include "game/powerups/WeightedSlots.h"
#include "game/core/ResumeState.h"

#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoPowerUpBag.h"
#include "runtime/Trace.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kFervoGoldBagTrace = "FervoGoldBag";

// Keeps the size within the slot array: 30 becomes 28 and -3 becomes 0.
int32_t ClampSize(int32_t size) {
    if (size >= 0 && size <= FervoGoldBag::kSlotCount) return size;
    const int32_t clamped = size < 0 ? 0 : FervoGoldBag::kSlotCount;
    ZAZI_TRACE(Trace::kTraceKindTrace, kFervoGoldBagTrace, 0, "Gold bag size %d is outside 0..%d, using %d", size,
               FervoGoldBag::kSlotCount, clamped);
    return clamped;
}

} // namespace

FervoGoldBag::FervoGoldBag(RivoriCore::RivoriRand& random, RivoriCore::RivoriCore* engine,
                           RivoriCore::QuadrelQueue* queue, RivoriCore::QuadrelManager* pieceManager,
                           RivoriCore::GroupMatrix* matrix, int32_t size, bool unlimited)
    : mRandom(&random), mSize(ClampSize(size)), mEngine(engine), mQueue(queue), mMatrix(matrix),
      mPieceManager(pieceManager), mUnlimited(unlimited) {
    // Set in the body because mIndex is declared before mSize; in the initialiser list it would
    // read mSize too early.
    mIndex = mSize;
    for (int32_t& slot : mSlots) slot = -1;
}

void FervoGoldBag::Add(int32_t id, int32_t count) {
    if (mEntryCount >= kEntryCount) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoGoldBagTrace, 0, "No room for entry %d: the bag takes %d entries", id,
                   kEntryCount);
        return;
    }
    mEntries[mEntryCount++] = Entry{id, count};
    // Lays out all entries again and resets the index, so adding in mid-run restarts the bag.
    Refill();
}

void FervoGoldBag::Refill() {
    mIndex = mSize;
    FillWeightedSlots(mSlots, mEntries, mEntryCount, mSize, kFervoGoldBagTrace);
}

int32_t FervoGoldBag::Draw() {
    const int32_t id = TakeShuffledSlot(mSlots, mIndex, mSize, *mRandom);
    if (id == -1) return -1;
    if (mUnlimited) return id;
    const FervoHelper* definition = RivoriApp::FervoHelperManager::GetInstance()->FindPowerUpInSecondList(id);
    if (!definition) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoGoldBagTrace, 0, "Gold %d has no definition among the inactive helpers", id);
        return -1;
    }
    // The slot is already taken when the limit refuses it: with a maximum of 2, one carrier in
    // play still yields the id, two yield -1.
    return CountInPlay(id) < definition->GetMaxInMatrix() ? id : -1;
}

int32_t FervoGoldBag::CountInPlay(int32_t id) const {
    return FervoPowerUpBag::CountCarriers(id, mEngine, mQueue, mPieceManager, mMatrix);
}

void FervoGoldBag::CopyTo(FervoGoldBag& target) const {
    target.ClearEntries();
    // The size first, so that the entries are laid out in the target as they are here.
    target.mSize = mSize;
    for (int32_t e = 0; e < mEntryCount; ++e) target.Add(mEntries[e].mId, mEntries[e].mCount);
    // Each Add above refilled the target, so slots and index must be copied after the entries.
    for (int32_t i = 0; i < kSlotCount; ++i) target.mSlots[i] = mSlots[i];
    target.mIndex = mIndex;
}

// ---- Resume state ----

void FervoGoldBag::WriteState(RivoriCore::IOutputStream& stream) const {
    stream.WriteInt32(mSize);
    stream.WriteBool(mUnlimited);
    RivoriCore::WriteWeightedBag(stream, mIndex, mEntryCount, mEntries, mSlots);
}

void FervoGoldBag::ReadState(RivoriCore::ResumeReader& reader) {
    const int32_t size = reader.IntIn(0, kSlotCount);
    const bool unlimited = reader.Bool();
    RivoriCore::ReadWeightedBag(reader, mIndex, mEntryCount, mEntries, mSlots);
    // Size and flag wait in locals until here, so a failed or non-applying read leaves both
    // unchanged.
    if (!reader.Applying() || !reader.Ok()) return;
    mSize = size;
    mUnlimited = unlimited;
}

} // namespace Zazi::VududaDezor
