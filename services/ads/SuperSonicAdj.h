#pragma once
// The game's one entry to rewarded videos (the player watches an ad for a reward) and to the
// rewarded-video network's offer wall. Screens ask whether a video may be offered at their
// placement, ask for it, and react to the reward messages sent afterwards. Coins and helpers are
// granted here; energy, the coins multiplier, the daily-challenge retry and the bonus-board element
// are only announced, and the screen that offered the video pays them.
//
// Whether a placement may offer a video is decided by the downloaded ad settings
// ("AdManager.SuperSonic...") for this player (level, games, coins, spender group, region) and by
// the offers surfaced within a counting window of 600 seconds, kept in the device settings.
#include "services/ads/SuperSonic.h"

#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SuperSonicAwards;

class SuperSonicAdj : public Zazi::GameFoundation::Singleton<SuperSonicAdj>,
                      public Zazi::thirdparty::adj::SuperSonicListener,
                      public Zazi::Messaging::IHandler {
public:
    // Sent around a video or the offer wall (556 and 558 are the audio layer's ad marks).
    static constexpr unsigned int kMsgAdOnScreen = 768;
    static constexpr unsigned int kMsgAdShown = 556;
    static constexpr unsigned int kMsgAdClosed = 558;
    // A video or the offer wall closed; also after a retry or bonus-board reward.
    static constexpr unsigned int kMsgVideoEnded = 769;
    static constexpr unsigned int kMsgVideoWatched = 538;
    // Data: a pointer to the 32-bit coins credited.
    static constexpr unsigned int kMsgOfferWallCredited = 539;
    // Data word: the helper's id.
    static constexpr unsigned int kMsgHelperRewarded = 540;
    // Data: a one-word message holding the multiplier.
    static constexpr unsigned int kMsgCoinsMultiplierRewarded = 541;
    // Data word: the coins credited.
    static constexpr unsigned int kMsgCoinsRewarded = 542;
    // Data word: the energy.
    static constexpr unsigned int kMsgEnergyRewarded = 543;
    // The daily-challenge retry video's reward was granted (before its end).
    static constexpr unsigned int kMsgRetryVideoRewarded = 836;
    // Data word: the amount.
    static constexpr unsigned int kMsgBonusBoardRewarded = 972;
    // Posted by the award poller with itself as the payload.
    static constexpr unsigned int kMsgOfferWallAwards = 723;

    // The placements' names, passed to the network unchanged.
    static constexpr const char* kPlacementCoinsMultiplier = "GAME_COINS_MULTIPLIER";
    // The reason codes of a video's coins and of the offer wall's.
    static constexpr int32_t kReasonVideoCoins = 22;
    static constexpr int32_t kReasonOfferWallCoins = 23;
    // The counting window of surfaced offers.
    static constexpr int64_t kWatchAnAdWindowSeconds = 600;

    // The screens' no-internet popup, which lives above this layer (set by the application).
    using NoInternetPopup = void (*)();
    static void SetNoInternetPopup(NoInternetPopup popup);

    SuperSonicAdj();
    ~SuperSonicAdj() override;

    // Once: hands the player's id, the network's key and the client version to the network and
    // initialises it. Until then no video is available.
    void Init(const char* clientVersion);

    void ShowRewardedVideo(const char* placement);
    void ShowOfferWall();

    bool CanShowVideoForHelpers() const;
    bool CanShowVideoForNeedMoreCoins() const;
    bool CanShowVideoForEnergy() const;
    bool CanShowVideoForCoins() const;
    bool CanShowVideoForDailyChallengeRetry() const;
    bool CanShowVideoForBonusBoard() const;
    bool CanShowVideoForCoinsMultiplier(int32_t coins) const;
    bool CanShowOfferWall();

    int32_t GetMaxThresholdForCoinCredit() const { return mMaxThresholdForCoinCredit; }
    int32_t GetMinThresholdForCoinCredit() const { return mMinThresholdForCoinCredit; }
    int32_t GetEnergyToBeAwardedOnPopup() const { return mEnergyToBeAwardedOnPopup; }
    int32_t GetCoinsToBeAwardedOnPopup() const { return mCoinsToBeAwardedOnPopup; }
    // A video's coin credit within the bounds, or 0 when the amount is outside them (refused).
    int32_t CoinCreditFor(int32_t amount) const;
    // The helper the next "Powerup" reward grants (its id); -1 for none.
    void SetHelperToAward(int32_t helperId) { mHelperToAward = helperId; }
    // Set by the need-more-coins popup before its coins video, cleared by the lobby's button.
    void SetFromOutOfCoinsPopup(bool from) { mFromOutOfCoinsPopup = from; }
    bool IsFromOutOfCoinsPopup() const { return mFromOutOfCoinsPopup; }
    bool IsVideoAvailable() const { return mVideoAvailable; }
    SuperSonicAwards* GetAwards() const { return mAwards; }

    // ---- Placement settings and counters --------------------------------------------------------
    void LoadGlobalSwitches();
    void LoadCoinsMultiplierSettings();
    void LoadCoverFlowCoinsSettings();
    void LoadNeedMoreCoinsSettings();
    void LoadEnergySettings();
    void LoadHelpersSettings();
    void LoadBonusBoardSettings();
    void LoadDailyChallengeRetrySettings(int32_t challenge);
    void LoadPlacementSettings();
    bool IsWatchAnAdWindowOver();
    void ResetWatchAnAdCounters();
    void CountVideoOfferSurfaced();
    void CountHelpersOfferSurfaced();
    void CountMultiplierOfferSurfaced();
    void CountNeedMoreCoinsOfferSurfaced();
    void CountCoverFlowCoinsOfferSurfaced();
    void CountEnergyOfferSurfaced();
    void CountDailyChallengeRetryOfferSurfaced();
    bool HasSeenSquareVideoAdOnCoverFlow() const;
    void SetSeenSquareVideoAdOnCoverFlow(bool seen);
    bool IsOfferWallKilled() const;
    // Whether the player counts as a spender (amount spent above the configured threshold).
    bool IsSpender() const;

    // ---- The network's events -------------------------------------------------------------------
    void OnVideoRewarded(int amount, const char* rewardName) override;
    void OnOfferWallAvailabilityChanged(bool) override {}
    void OnVideoAvailabilityChanged(bool available) override { mVideoAvailable = available; }
    void OnOfferWallClosed() override;
    void OnVideoClosed() override;
    void OnAdStateChanged(int state) override;

    bool HandleMessage(uint32_t id, void* data) override;

private:
    struct Placement;
    bool PassesCommonTests(bool slowRadioMatters, bool flag) const;
    bool LoadCountedPlacement(const Placement& placement);
    bool PassesSwitches(const char* prefix) const;
    void Send(uint32_t id, void* data = nullptr);
    void StartAwards();
    void CreditOfferWall(SuperSonicAwards& awards);

    SuperSonicAwards* mAwards = nullptr;
    Zazi::thirdparty::adj::SuperSonic mSdk;
    bool mInitialised = false;
    bool mVideoAvailable = false;
    int32_t mAmountAboveWhichSpender = 0;
    bool mKillSuperSonicForAll = false;
    bool mActiveForRegion = false;
    bool mActiveForSpenderGroup = false;
    int32_t mEnergyToBeAwardedOnPopup = 0;
    int32_t mCoinsToBeAwardedOnPopup = 0;
    int32_t mMaxThresholdForCoinCredit = 0;
    int32_t mMinThresholdForCoinCredit = 0;
    int32_t mHelperToAward = -1;
    bool mHelpersActive = false;
    bool mCoverFlowCoinsActive = false;
    bool mNeedMoreCoinsActive = false;
    bool mEnergyActive = false;
    bool mCoinsMultiplierActive = false;
    bool mDailyChallengeRetryActive = false;
    bool mBonusBoardActive = false;
    bool mFromOutOfCoinsPopup = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
