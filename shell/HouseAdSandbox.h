#pragma once
// The rewarded videos' local sandbox: a house ad of ours in place of an ad network, so that the
// rewarded flows (the results' double coins, a power-up use, a daily challenge's retry) can be
// walked on this machine. The ad is the game's own message box, marked as a sandbox, with a
// countdown and a close button: watched to the end of its countdown it pays what the placement
// pays, closed before that it pays nothing. It has no offer wall. Chosen at start-up by the
// environment variable; without it the product's provider (no videos) stays.
#include "services/ads/SuperSonic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zazi::RivoriApp {

class PaloGenericPopUpInfo;

inline constexpr const char* kAdsSandboxVariable = "VUDUDA_ADS_SANDBOX";

class HouseAdSandbox final : public IRewardedVideoProvider {
public:
    // What a placement pays when its ad is watched, as an ad network's dashboard would set it.
    struct PlacementReward {
        const char* mPlacement;
        const char* mRewardName;
        int32_t mAmount;
    };
    static constexpr float kCountdownSeconds = 5.0f;
    static constexpr const char* kCloseIntention = "closeHouseAd";

    static const PlacementReward* RewardFor(const std::string& placement);

    void Initialize(SupersoniciOS& sdk) override;
    void ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) override;
    bool IsOfferWallAvailable() override { return false; }
    // Never reached: the sandbox has no offer wall to open.
    void ShowOfferWall(SupersoniciOS&) override {}
    bool IsLocalSandbox() const override { return true; }

    // The ad on screen: seconds left of its countdown (0 once watched), or -1 without one.
    float GetSecondsLeft() const { return mPlaying ? mSecondsLeft : -1.0f; }
    bool IsPlaying() const { return mPlaying; }

    // The process's sandbox, made on first use.
    static HouseAdSandbox& Shared();

private:
    void Tick(float seconds);
    void ShowCountdown();
    void Close();

    bool mPlaying = false;
    float mSecondsLeft = 0.0f;
    int32_t mShownSecond = -1;
    const PlacementReward* mReward = nullptr;
    PaloGenericPopUpInfo* mShownInfo = nullptr;
    std::shared_ptr<int> mCurrent;  // the ad on screen; an older ad's late close finds another
};

// Installs the sandbox as the rewarded-video network when the variable is set (before the
// network starts), with the placements' settings of our sandbox file when none were downloaded.
void InstallAdsSandboxFromEnvironment();

} // namespace Zazi::RivoriApp
