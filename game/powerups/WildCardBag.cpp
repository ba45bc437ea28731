/*
 * Steps an index over three ids and swaps them into a new order at each wrap. The shuffle starts
 * from the current order, so equal results need equal entries as well as an equal board signature.
 */
#include "game/powerups/WildCardBag.h"

#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/RivoriRand.h"

namespace Zazi::VududaDezor {

void WildCardBag::SetEntry(int32_t i, int32_t value) {
    if (i >= 0 && i < kSize) mEntries[i] = value;
}

void WildCardBag::CopyEntries(const WildCardBag& other) {
    for (int32_t i = 0; i < kSize; ++i) mEntries[i] = other.mEntries[i];
}

void WildCardBag::Advance() {
    if (mIndex > 1) {
        mIndex = 0;
        const FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
        Reshuffle(matrix ? matrix->GetBoardSignature() : 0);
    } else {
        ++mIndex;
    }
}

void WildCardBag::Reshuffle(int32_t boardSignature) {
    RivoriCore::RivoriRand random(static_cast<uint32_t>(boardSignature));
    // {7, 8, 9} with draws 0 and 1 becomes {9, 8, 7}: slot 2 swaps with slot 0, then slot 1 stays.
    int32_t k = random.Range(0, 2);
    int32_t held = mEntries[2];
    mEntries[2] = mEntries[k];
    mEntries[k] = held;
    k = random.Range(0, 1);
    held = mEntries[1];
    mEntries[1] = mEntries[k];
    mEntries[k] = held;
}

} // namespace Zazi::VududaDezor
