#pragma once
// The interstitial's gate at a numbered placement, the post-game counter, the player's frequency
// bracket, the switch between display and video interstitials, and the placements' names.
#include "services/ads/AdConfigHelper.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp::Ads {

// How often the player sees post-game and video interstitials, for the player's bracket of
// lifetime games. One record for the process; a frequency of 0 or less means never.
struct FrequencyBracket {
    int32_t mNumberOfGamesFrom = 0;
    int32_t mNumberOfGamesTo = -1;
    int32_t mFrequnciesOfNonVideoPostGameAds = 1;
    int32_t mFrequnciesOfVideoAds = 1;

    static FrequencyBracket& Get();
};

// The placements screens ask for interstitials at.
enum InterstitialPlacement : int32_t {
    kPlacementNone = 0,
    kPlacementCoverFlow = 1,
    kPlacementSPWrap = 2,
    kPlacementBeforeWatch = 3,
    kPlacementAfterWatch = 4,
    kPlacementDC1RetryOnWrap = 5,
    kPlacementDC2RetryOnWrap = 6,
    kPlacementDC3RetryOnWrap = 7,
    kPlacementSPLBMysteryBoxClaim = 8,
    kPlacementTournamentClaim = 9,
    kPlacementBonusFervoCenterClaim = 10,
    kPlacementBattleTierUpgrade = 11,
    kPlacementBattleLobby = 12,
    kPlacementBattleRematchWrap = 13,
    kPlacementBattleHistoryRematch = 14,
    kPlacementBattleLB = 15,
    kPlacementDBQClaim = 16,
    kPlacementTournamentJoin = 17,
    kPlacementTournamentRetryStandings = 18,
    kPlacementTournamentRetryWrap = 19,
    kPlacementLevelUpClaim = 20,
    kPlacementSPLBResetForTopPlayers = 21,
    kPlacementVideo = 22,
    kPlacementFallBack = 23,
};

class InterstitialAdconfigHelper : public AdConfigHelper {
public:
    // The seconds clock of the time check; tests pass their own.
    using Clock = uint64_t (*)();
    // Null restores the game's clock (GetTimeSeconds).
    static void SetClock(Clock clock);

    // Override or the post-game frequency first, then the gates in the order of the banner's
    // (with the placement's "Kill"), then the time check, which also stores the time.
    int32_t CanShow() override;
    kelvstl::string GetAdTypeName() const override { return kelvstl::string("Interstitial"); }

    bool CanOverride() const;
    bool CanShowBasedOnGameFrequency() const;
    // Stores the time of this check in "DeviceSettings.LastAdsShownTime", then answers whether
    // at least "AdManager.DurationBetweenNoPostGameAdInHours" passed since the stored one.
    bool HasTimeBetweenAdsElapsed();
    // Empty for ids outside 1 to 23.
    static const char* GetPlacementName(int32_t placement);
    // The first bracket of the player's list (spender or not) that holds the player's lifetime
    // games; no match, or no list, keeps the bracket as it was.
    void LoadFrequencyBracket();
    // The four members of the object into the bracket; a missing member keeps its field.
    static void ReadFrequencyBracket(Json::JsonDomNode* object);
    // Turns the placement into the video placement when the radio, the frequency, the kill
    // switches and the video counter allow it.
    void TrySwitchToVideoInterstitial();
    bool IsIMAKilled() const;
    bool IsVideoInterstitialKilled() const;
    void AdvanceVideoInterstitialCounter();
    void ResetPostGameCounter();
    bool CanCreateFallBackInterstitial() const;

    // A game ended.
    void CountGameEnded();
    bool CanShowPostGameInterstitial() const { return mCanShowPostGameInterstitial; }
    void SetCanShowPostGameInterstitial(bool canShow) { mCanShowPostGameInterstitial = canShow; }
    int32_t GetCurrentFrequency() const { return mCurrentFrequency; }
    int32_t GetCurrentPlacement() const { return mCurrentPlacement; }
    void SetCurrentPlacement(int32_t placement) { mCurrentPlacement = placement; }
    bool IsInterstitialShowing() const { return mIsInterstitialShowing; }
    void SetInterstitialShowing(bool showing) { mIsInterstitialShowing = showing; }

private:
    bool mCanShowPostGameInterstitial = false;
    int32_t mCurrentFrequency = 0;
    int32_t mCurrentPlacement = kPlacementNone;
    bool mIsInterstitialShowing = false;
};

} // namespace Zazi::RivoriApp::Ads
