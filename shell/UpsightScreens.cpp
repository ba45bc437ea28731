/*
 * Answers the marketing content's questions about the screens and carries out its requests to show
 * rewards or change scene. Each method first checks that the manager it needs exists; without it a
 * question is answered false and a request does nothing. Rewards travel through one static list
 * that is refilled for each popup.
 */
#include "shell/UpsightScreens.h"

#include "screens/bonus/BonusFervoManager.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"

#include <new>

namespace Zazi::RivoriApp {

namespace {

// The rewards popup frees the records it was given when it unloads; the list outlives it.
PaloGenericRewardList& MarketingRewardList() {
    static PaloGenericRewardList list;
    return list;
}

} // namespace

bool UpsightScreens::IsLeaderboardPeriodRunning() {
    return SinglePlayerLeaderboardManager::HasInstance() && SinglePlayerLeaderboardManager::GetInstance()->IsWeekRunning();
}

bool UpsightScreens::HoldsLeaderboardTopRank() {
    if (!SinglePlayerLeaderboardManager::HasInstance()) return false;
    const SPLeaderboard* week = SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(1);
    // A missing board counts as not leading, and a shared lead counts only if the board reports
    // rank 1 for the player.
    return week && week->GetPlayerRank() == 1;
}

bool UpsightScreens::IsPremiumBoardRunning() {
    return BonusFervoManager::HasInstance() && BonusFervoManager::GetInstance()->IsPremiumBoardActive();
}

bool UpsightScreens::IsPopupOpen() { return PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->HasOpenPopups(); }

void UpsightScreens::ShowRewards(const MarketingRewardItems& items) {
    if (items.empty() || !PaloSceneManager::HasInstance()) return;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    PaloGenericRewardList& list = MarketingRewardList();
    // Must come before the list is touched, since the open popup was given this same list. The new
    // items are then dropped, not queued.
    if (scenes->IsViewOpen(PaloSceneGenericRewardsPopup::kViewName)) return;
    for (PaloGenericRewardInfo* left : list) delete left;
    list.clear();
    for (const MarketingRewardItem& item : items) {
        auto* info = new (std::nothrow) PaloGenericRewardInfo();
        // When memory runs out the popup still opens with the records made so far: if the third of
        // five fails, it gets two.
        if (!info) break;
        info->mKind = item.mKind;
        info->mQuantity = item.mAmount;
        info->mDefinition = item.mId;
        info->mTitle = item.mTitle;
        info->mInfo = item.mDescription;
        list.push_back(info);
    }
    // The popup receives the list's address, which is why the list cannot be a local variable.
    scenes->ShowViewByName(PaloSceneGenericRewardsPopup::kViewName, &list);
}

void UpsightScreens::ChangeScene(const char* view) {
    if (view && PaloSceneManager::HasInstance()) PaloSceneManager::GetInstance()->ChangeScene(view, true);
}

} // namespace Zazi::RivoriApp
