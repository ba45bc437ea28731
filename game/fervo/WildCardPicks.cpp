/*
 * Sorts the active power-ups into unlocked and locked type ids, then draws three picks from those
 * lists. Collect appends to the caller's lists and Draw works on its own copies, so drawing leaves
 * the collected lists as they were. Each pick goes through Take, which erases what it returns.
 */
#include "game/fervo/WildCardPicks.h"

#include "game/core/RivoriRand.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/UserProfile.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

// Magnet, the two tails and the ground swell act on what the player drops: a wild card cannot
// carry them.
constexpr int32_t kNeverPicked[] = {2, 7, 8, 16};

// The index is clamped to the list's bounds before use, and the entry is erased so that a later
// pick cannot return it again. Both lists are changed in place, because the fallback may be the
// one drawn from.
int32_t Take(std::vector<int32_t>& from, std::vector<int32_t>& fallback, RivoriCore::RivoriRand& random) {
    std::vector<int32_t>& list = from.empty() ? fallback : from;
    if (list.empty()) return WildCardPicks::kNone;
    const int32_t index = random.Range(0, static_cast<int32_t>(list.size()) - 1);
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size() - 1);
    const int32_t id = list[at];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    return id;
}

int32_t HeldQuantity(NetworkUserProfile& record, int32_t id) {
    const VududaDezor::FervoHelperInventory* inventory =
        record.FindHelperInventoryFor(PlayerRecordLinks::FindHelper(id), false);
    return inventory ? inventory->GetQuantity() : 0;
}

} // namespace

WildCardPicks::Picks WildCardPicks::Draw(std::vector<int32_t> unlocked, std::vector<int32_t> locked,
                                         RivoriCore::RivoriRand& random) {
    // Counted before any draw, so the pattern below does not shift as Take shortens the lists.
    // With locked {5, 9} and unlocked {3}, the pattern is unlocked, unlocked, locked: the first
    // pick is 3, the second finds unlocked empty and takes 5 or 9, and the third takes the other.
    const size_t lockedCount = locked.size();
    // Which list each pick draws from first: true for the locked list.
    std::array<bool, kPickCount> fromLocked{};
    if (lockedCount >= 4) {
        fromLocked = {true, true, true};
    } else if (lockedCount == 3) {
        fromLocked = {true, true, false};
    } else if (lockedCount >= 1) {
        fromLocked = {false, false, true};
    } else {
        fromLocked = {false, false, false};
    }
    Picks picks{};
    for (int32_t i = 0; i < kPickCount; ++i)
        picks[static_cast<size_t>(i)] =
            fromLocked[static_cast<size_t>(i)] ? Take(locked, unlocked, random) : Take(unlocked, locked, random);
    return picks;
}

void WildCardPicks::Collect(const int32_t (&typesInSlots)[kPickCount], std::vector<int32_t>& unlocked,
                            std::vector<int32_t>& locked) {
    FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    NetworkUserProfile* record =
        UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    // Without a helper manager or a player record both lists stay as they came in.
    if (!helpers || !record) return;
    const int32_t weekly = record->GetWeeklyPowerUpId();
    // Every active definition in its order; their unique ids are not a dense run from 1.
    for (const VududaDezor::FervoHelper* helper : helpers->GetActiveHelpers()) {
        if (!helper || !helper->IsPowerUp() || helper->IsCorePowerUp() || helper->IsPromotion()) continue;
        const int32_t id = helper->GetUId();
        const int32_t type = helper->GetTypeId();
        if (std::find(std::begin(kNeverPicked), std::end(kNeverPicked), type) != std::end(kNeverPicked)) continue;
        // An unlocked type already in a slot goes into neither list. A helper that is not unlocked
        // counts as locked only while unowned, and the weekly one drops out once the player holds
        // some of it.
        if (record->IsUnlocked(id)) {
            if (std::find(std::begin(typesInSlots), std::end(typesInSlots), type) == std::end(typesInSlots))
                unlocked.push_back(type);
        } else if (record->IsHelperUnowned(id) && !(id == weekly && HeldQuantity(*record, id) > 0)) {
            locked.push_back(type);
        }
    }
}

} // namespace Zazi::RivoriApp
