/*
 * Answers each bubble question with a fresh read of its source. The board and battle sources are
 * file-level pointers set through static setters, while statistics and inbox are reached through
 * their singletons.
 */
#include "screens/framework/BubbleNotificationManager.h"

#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "server/InboxManager.h"

namespace Zazi::RivoriApp {

namespace {
// Borrowed pointers: a source has to be unregistered with null before it is destroyed.
const BubbleNotificationManager::IBonusBoardSpins* gBonusBoardSpins = nullptr;
const BubbleNotificationManager::IBattleTierChanges* gBattleTierChanges = nullptr;
} // namespace

void BubbleNotificationManager::SetBonusBoardSpins(const IBonusBoardSpins* source) { gBonusBoardSpins = source; }

void BubbleNotificationManager::SetBattleTierChanges(const IBattleTierChanges* source) { gBattleTierChanges = source; }

bool BubbleNotificationManager::HasBonusBoardBubble() const { return gBonusBoardSpins && gBonusBoardSpins->GetCachedSpinCount() > 0; }

bool BubbleNotificationManager::IsBonusBoardLoaded() { return gBonusBoardSpins && gBonusBoardSpins->IsBoardLoaded(); }

bool BubbleNotificationManager::HasStatsBubble() const {
    StatsManager* stats = StatsManager::GetInstance();
    return stats->HasClaimableChallenge() || stats->HasClaimableAchievement();
}

bool BubbleNotificationManager::HasInboxBubble() const {
    // The online flag is read through a pointer, and a null one counts as offline.
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return InboxManager::GetInstance()->HasUnreadMessages() && online && *online;
}

bool BubbleNotificationManager::HasBattlesBubble() const {
    if (!gBattleTierChanges) return false;
    const int32_t change = gBattleTierChanges->GetTierChange();
    // Only 2 and 3 pass; a change of 0, for example, gives no bubble.
    return change == kTierUp || change == kSubTierUp;
}

} // namespace Zazi::RivoriApp
