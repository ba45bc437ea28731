/*
 * Fills a fixed array of slots with the ids of up to three entries and deals them out in shuffled
 * order. Add and Refill lay the slots out and mark the bag as used up; Draw takes the next slot
 * and then checks the definition's limit against what is already in play. The slots, the index and
 * the random source together decide the coming draws, which is why copying and the resume state
 * carry the index along with the slots.
 */
#include "game/powerups/FervoPowerUpBag.h"
#include "game/powerups/WeightedSlots.h"
#include "game/core/ResumeState.h"

#include "game/core/RivoriCore.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/MinoGroup.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kFervoPowerUpBagTrace = "FervoPowerUpBag";

// The kind tells whether there is a piece at all: only 0 to 6 count. The power-up value alone is
// not enough, since it can outlast the piece.
bool Carries(const RivoriCore::QuadrelDescription& piece, int32_t id) {
    return piece.mKind >= 0 && piece.mKind <= 6 && piece.mPowerUpType == id;
}

} // namespace

FervoPowerUpBag::FervoPowerUpBag(RivoriCore::RivoriRand& random, RivoriCore::RivoriCore* engine,
                                 RivoriCore::QuadrelQueue* queue, RivoriCore::QuadrelManager* pieceManager,
                                 RivoriCore::GroupMatrix* matrix)
    : mRandom(&random), mEngine(engine), mQueue(queue), mMatrix(matrix), mPieceManager(pieceManager) {
    // mSlots has no initializer in the class, so every slot is set to the empty value -1 before
    // the first refill.
    for (int32_t& slot : mSlots) slot = -1;
    Refill();
}

// The result bounds how much of mSlots is used, so it must stay within the array: a setting of 45
// gives 30, and -2 gives 0. Without a store the size is 0.
int32_t FervoPowerUpBag::GetBagSize() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const int32_t size = store ? store->GetField(u"CoreMechanicsCoefficients.PowerUpBagSize", INT32_MIN, INT32_MAX) : 0;
    if (size >= 0 && size <= kSlotCount) return size;
    const int32_t clamped = size < 0 ? 0 : kSlotCount;
    ZAZI_TRACE(Trace::kTraceKindTrace, kFervoPowerUpBagTrace, 0, "PowerUpBagSize %d is outside 0..%d, using %d", size, kSlotCount,
               clamped);
    return clamped;
}

// Entries are not merged: adding the same id twice uses two of the three places. Every accepted
// entry lays the bag out anew, so progress through the current shuffle is lost.
void FervoPowerUpBag::Add(int32_t id, int32_t count) {
    if (mEntryCount >= kEntryCount) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoPowerUpBagTrace, 0, "No room for power-up %d: the bag takes %d entries", id,
                   kEntryCount);
        return;
    }
    mEntries[mEntryCount++] = Entry{id, count};
    Refill();
}

void FervoPowerUpBag::Refill() {
    const int32_t size = GetBagSize();
    // An index equal to the size means that no slot is left, which makes the next draw shuffle.
    // With a size of 20 and the entries 5 three times and 9 twice, slots 0 to 2 hold 5, slots 3
    // and 4 hold 9, and the other 15 hold -1.
    mIndex = size;
    FillWeightedSlots(mSlots, mEntries, mEntryCount, size, kFervoPowerUpBagTrace);
}

int32_t FervoPowerUpBag::Draw() {
    // The size is read at every use, as the coefficients may be replaced during a game.
    const int32_t size = GetBagSize();
    const int32_t id = TakeShuffledSlot(mSlots, mIndex, size, *mRandom);
    if (id == -1) return -1;
    // Only the first list is searched, so a power-up that is not active in this build is never
    // handed out, even if it was added to the bag.
    const FervoHelper* definition = RivoriApp::FervoHelperManager::GetInstance()->FindPowerUp(id);
    if (!definition) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoPowerUpBagTrace, 0, "Power-up %d has no active definition", id);
        return -1;
    }
    // With a limit of 2, the id is returned while one carrier is in play and refused once there
    // are two. Nothing puts a refused slot back, so that draw simply yields no power-up.
    return CountInPlay(id) < definition->GetMaxInMatrix() ? id : -1;
}

int32_t FervoPowerUpBag::CountInPlay(int32_t id) const {
    return CountCarriers(id, mEngine, mQueue, mPieceManager, mMatrix);
}

// Adds up the places independently: one held piece, the current piece, two queued pieces and one
// board group carrying the id give 5.
int32_t FervoPowerUpBag::CountCarriers(int32_t id, RivoriCore::RivoriCore* engine, RivoriCore::QuadrelQueue* queue,
                                       RivoriCore::QuadrelManager* pieceManager, RivoriCore::GroupMatrix* matrix) {
    int32_t count = 0;
    // An emptied hold slot or a cleared current piece keeps its old power-up values; only a
    // slot that still holds a piece counts.
    if (engine) {
        for (int32_t slot = 0; slot < 2; ++slot) {
            const RivoriCore::QuadrelHold* hold = engine->GetHold(slot);
            if (hold && Carries(hold->GetHeld(), id)) ++count;
        }
    }
    if (pieceManager && Carries(pieceManager->GetCurrentDescription(), id)) ++count;
    if (queue) {
        for (int32_t i = 0; i < queue->GetCount(); ++i) {
            const RivoriCore::QuadrelDescription* piece = queue->GetAt(i);
            if (piece && Carries(*piece, id)) ++count;
        }
    }
    if (matrix) {
        for (int32_t g = 0; g < matrix->GetGroupCount(); ++g) {
            const RivoriCore::MinoGroup* group = matrix->GetGroup(g);
            // Only the first mino is asked, so a group counts once however many minos it has.
            const RivoriCore::Mino* first = group ? group->GetItem(0) : nullptr;
            if (first && first->mPowerUpType == id) ++count;
        }
    }
    return count;
}

// Takes over the bag's contents only; the target keeps its own random source and its own places to
// count in.
void FervoPowerUpBag::CopyTo(FervoPowerUpBag& target) const {
    target.ClearEntries();
    for (int32_t e = 0; e < mEntryCount; ++e) target.Add(mEntries[e].mId, mEntries[e].mCount);
    // The slots and the index have to be copied after the entries, because each Add refills the
    // target and would wipe out the shuffled order and the position.
    for (int32_t i = 0; i < kSlotCount; ++i) target.mSlots[i] = mSlots[i];
    target.mIndex = mIndex;
}

// ---- Resume state ----

void FervoPowerUpBag::WriteState(RivoriCore::IOutputStream& stream) const {
    // Index, entry count, entries and slots are passed in the same order as in ReadState; a change
    // to one side needs the same change to the other.
    RivoriCore::WriteWeightedBag(stream, mIndex, mEntryCount, mEntries, mSlots);
}

void FervoPowerUpBag::ReadState(RivoriCore::ResumeReader& reader) {
    RivoriCore::ReadWeightedBag(reader, mIndex, mEntryCount, mEntries, mSlots);
}

} // namespace Zazi::VududaDezor
