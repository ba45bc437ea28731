#pragma once
// The marketing-content manager's view of the screens above it: the leaderboard's week, the bonus
// board's premium state, open popups, the rewards popup and scene changes.
#include "services/ads/UpsightManager.h"

namespace Zazi::RivoriApp {

class UpsightScreens : public IUpsightScreens {
public:
    bool IsLeaderboardPeriodRunning() override;
    bool HoldsLeaderboardTopRank() override;
    bool IsPremiumBoardRunning() override;
    bool IsPopupOpen() override;
    void ShowRewards(const MarketingRewardItems& items) override;
    void ChangeScene(const char* view) override;
};

} // namespace Zazi::RivoriApp
