/*
 * Deals numbered hits among blanks at a fixed pace: in each run of mSize draws, every number from
 * 1 to mHits comes up once and the remaining draws give 0. SetHits and Refill lay the slots out in
 * order, and Draw shuffles them whenever the index has run past the pace. The size, hits, index
 * and slots belong together, so copying and the resume state handle all of them.
 */
#include "game/powerups/FervoPowerUpPaceBag.h"
#include "game/core/ResumeState.h"

#include "game/core/RivoriRand.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kFervoPowerUpPaceBagTrace = "FervoPowerUpPaceBag";

// The lower bound is 1 rather than 0 because Draw takes a remainder by the size.
int32_t ClampPace(int32_t size) {
    if (size >= 1 && size <= FervoPowerUpPaceBag::kSlotCount) return size;
    const int32_t clamped = size < 1 ? 1 : FervoPowerUpPaceBag::kSlotCount;
    ZAZI_TRACE(Trace::kTraceKindTrace, kFervoPowerUpPaceBagTrace, 0, "Pace %d is outside 1..%d, using %d", size,
               FervoPowerUpPaceBag::kSlotCount, clamped);
    return clamped;
}

} // namespace

FervoPowerUpPaceBag::FervoPowerUpPaceBag(RivoriCore::RivoriRand& random, int32_t size)
    : mRandom(&random), mSize(ClampPace(size)) {
    Refill();
}

void FervoPowerUpPaceBag::Refill() {
    mIndex = mSize;
    // With a pace of 5 and two hits the slots start as 1, 2, 0, 0, 0. Setting the index to mSize
    // leaves the shuffling to the next draw.
    for (int32_t i = 0; i < kSlotCount; ++i) mSlots[i] = i < mHits ? i + 1 : 0;
}

void FervoPowerUpPaceBag::SetHits(int32_t hits) {
    int32_t kept = hits < 0 ? 0 : hits;
    // Hits beyond the pace would lie in slots that are never drawn, so 7 hits on a pace of 5
    // become 5.
    if (kept > mSize) kept = mSize;
    if (kept != hits)
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoPowerUpPaceBagTrace, 0, "%d hits do not fit a pace of %d, using %d", hits, mSize, kept);
    mHits = kept;
    Refill();
}

int32_t FervoPowerUpPaceBag::Draw() {
    if (mIndex >= mSize || mIndex < 0) {
        const uint32_t size = static_cast<uint32_t>(mSize);
        // Swapping only reorders the slots, so the hits survive each shuffle without a refill. It
        // takes one random number for each slot in the pace; changing that number would shift
        // everything drawn later from the same source.
        for (int32_t i = 0; i < mSize; ++i) {
            const uint32_t r = mRandom->Next() % size;
            const int32_t held = mSlots[i];
            mSlots[i] = mSlots[r];
            mSlots[r] = held;
        }
        mIndex = 0;
    }
    return mSlots[mIndex++];
}

// The random source is not copied; the target goes on with its own.
void FervoPowerUpPaceBag::CopyTo(FervoPowerUpPaceBag& target) const {
    for (int32_t i = 0; i < kSlotCount; ++i) target.mSlots[i] = mSlots[i];
    target.mIndex = mIndex;
    target.mHits = mHits;
    target.mSize = mSize;
}

// ---- Resume state ----

void FervoPowerUpPaceBag::WriteState(RivoriCore::IOutputStream& stream) const {
    stream.WriteInt32(mSize);
    stream.WriteInt32(mHits);
    stream.WriteInt32(mIndex);
    for (int32_t slot : mSlots) stream.WriteInt32(slot);
}

void FervoPowerUpPaceBag::ReadState(RivoriCore::ResumeReader& reader) {
    const int32_t size = reader.IntIn(1, kSlotCount);
    const int32_t hits = reader.IntIn(0, kSlotCount);
    const int32_t index = reader.IntIn(0, kSlotCount);
    int32_t slots[kSlotCount];
    for (int32_t& slot : slots) slot = reader.Int();
    // All values are read into locals first, so a failed read, or one that is not to be applied,
    // leaves the bag unchanged.
    if (!reader.Applying() || !reader.Ok()) return;
    mSize = size;
    mHits = hits;
    mIndex = index;
    for (int32_t i = 0; i < kSlotCount; ++i) mSlots[i] = slots[i];
}

} // namespace Zazi::VududaDezor
