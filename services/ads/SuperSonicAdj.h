#pragma once
// Stand-in until the rewarded-video adapter lands: the daily-challenge retry video is never
// available, so the screens offer the coins retry only, and a request for a video ends at once
// without a reward (message 769 is posted with no reward before it). The offer's surfacing count
// is kept, as the adapter's ad rules will read it. No offer wall and no need-more video is ever
// available, so the store hides the free-coins card and the need-more popup its video button.
#include <cstdint>

namespace Zazi::RivoriApp {

class SuperSonicAdj {
public:
    // A rewarded video ended, with or without its reward.
    static constexpr unsigned int kMsgVideoEnded = 769;
    // The daily-challenge retry video's reward was granted (before its end).
    static constexpr unsigned int kMsgRetryVideoRewarded = 836;

    // The retry offer's rules for the challenge of that level (1 to 3).
    static void LoadDailyChallengeRetrySettings(int32_t level);
    static bool CanShowVideoForDailyChallengeRetry();
    static void CountDailyChallengeRetryOfferSurfaced();
    static int32_t GetDailyChallengeRetryOffersSurfaced();
    // Asks for the placement's video; here it ends unrewarded.
    static void ShowRewardedVideo(const char* placement);
    static bool CanShowOfferWall() { return false; }
    static bool CanShowVideoForNeedMoreCoins() { return false; }
    static bool CanShowVideoForEnergy() { return false; }
};

} // namespace Zazi::RivoriApp
