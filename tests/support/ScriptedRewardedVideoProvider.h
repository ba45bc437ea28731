#pragma once
// The rewarded-video network of the tests: it holds a video or not, plays each one to its reward
// (or closes it unwatched) at once or when the test lets it finish, and records the placements
// asked for. Set for the process while it lives; the destructor puts the product's provider back.
// RewardedVideoSettingsJson is an ad configuration under which every placement may offer a video
// to a non-spender at any level.
#include "services/ads/SuperSonic.h"

#include <string>
#include <vector>

namespace TestSupport {

class ScriptedRewardedVideoProvider : public IRewardedVideoProvider {
public:
    ScriptedRewardedVideoProvider() { SupersoniciOS::SetProvider(this); }
    ~ScriptedRewardedVideoProvider() override { SupersoniciOS::SetProvider(nullptr); }
    ScriptedRewardedVideoProvider(const ScriptedRewardedVideoProvider&) = delete;
    ScriptedRewardedVideoProvider& operator=(const ScriptedRewardedVideoProvider&) = delete;

    void Initialize(SupersoniciOS& sdk) override {
        ++mInitialisations;
        sdk.OnRewardedVideoInitialised();
        sdk.OnRewardedVideoAvailabilityChanged(mHasVideo);
        if (mOfferWall) sdk.OnOfferWallInitialised();
        else sdk.OnOfferWallInitFailed("no offer wall in this test");
    }
    void ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) override {
        mPlacements.emplace_back(placement);
        if (!mHasVideo) {
            sdk.OnRewardedVideoFailed("no video in this test");
            return;
        }
        sdk.OnRewardedVideoOpened();
        mPlaying = true;
        if (!mHeld) Finish();
    }
    bool IsOfferWallAvailable() override { return mOfferWall; }
    void ShowOfferWall(SupersoniciOS& sdk) override {
        ++mOfferWallsShown;
        sdk.OnOfferWallShown();
        sdk.OnOfferWallClosed();
    }

    // The playing video ends: watched (its reward, then the close) or closed unwatched.
    void Finish() {
        if (!mPlaying) return;
        mPlaying = false;
        SupersoniciOS& sdk = SupersoniciOS::Shared();
        if (mWatched) sdk.OnRewardedVideoRewarded(mAmount, mRewardName.c_str());
        sdk.OnRewardedVideoEnded();
        sdk.OnRewardedVideoClosed();
    }
    // The network's availability changes.
    void SetHasVideo(bool has) {
        mHasVideo = has;
        SupersoniciOS::Shared().OnRewardedVideoAvailabilityChanged(has);
    }

    bool mHasVideo = true;
    bool mOfferWall = false;
    bool mHeld = false;
    bool mWatched = true;
    bool mPlaying = false;
    int mAmount = 2;
    std::string mRewardName = "Coin_Multiplier";
    std::vector<std::string> mPlacements;
    int mInitialisations = 0;
    int mOfferWallsShown = 0;
};

// The "AdManager" container's text: videos for a non-spender anywhere, coin credits from 100 to
// 1000, at most 5 offers a window, the coins multiplier for up to 10000 coins won.
inline const char16_t* RewardedVideoSettingsJson() {
    return uR"({
  "SuperSonicGlobalSwitch": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "AmountAboveWhichSpender": 0, "MaxThresholdForCoinCredit": 1000, "MinThresholdForCoinCredit": 100, "MaxViewsAllowed": 5}},
  "SuperSonicWatchAnAdForCoinsMultipier": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"MaxCoinBalanceToSurface": 1000000000, "MaxCoinsEarnedInGame": 10000}}},
  "SuperSonicWatchAnAdForCoins": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"MaxCoinBalanceToSurface": 1000000000, "NumberOfViewsBeforeSwitchingToOfferwall": 3}}},
  "SuperSonicWatchAnAdForCoinsOnNeedMoreCoins": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"MaxCoinBalanceToSurface": 1000000000}}},
  "SuperSonicWatchAnAdForEnergy": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"MaxCoinBalanceToSurface": 1000000000}}},
  "SuperSonicWatchAnAdForHelpers": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"MaxCoinBalanceToSurface": 1000000000}}},
  "SuperSonicWatchAnAdForBonusFervo": {"IOS": {"ActiveForNA": true, "ActiveForROW": true, "ActiveForNonSpenders": true,
    "NonSpenderValues": {"CoinBalanceToSurface": 1000000000}}}
})";
}

} // namespace TestSupport
