#pragma once
// The rewarded videos' local sandbox: a house ad of ours in place of an ad network, so that the
// rewarded flows (the results' double coins, a power-up use, a daily challenge's retry) can be
// walked on this machine. The ad is the game's own message box, marked as a sandbox, with a
// countdown and a close button: watched to the end of its countdown it pays what the placement
// pays, closed before that it pays nothing. Its offer wall is one offer, the same house ad:
// watched to the end, it leaves an award with the sandbox's award service, a service of this
// machine that answers the award poller in the service's own format, so that the coins come
// through the poller's reading, the amount rule and the known-award marking like any award.
// Chosen at start-up by the environment variable; without it the product's provider (no videos,
// no offer wall) stays.
#include "services/ads/SuperSonic.h"
#include "services/ads/SuperSonicAwards.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // What the offer wall's one offer pays.
    static constexpr int32_t kOfferWallCoins = 250;

    static const PlacementReward* RewardFor(const std::string& placement);

    void Initialize(SupersoniciOS& sdk) override;
    void ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) override;
    bool IsOfferWallAvailable() override { return true; }
    void ShowOfferWall(SupersoniciOS& sdk) override;
    bool IsLocalSandbox() const override { return true; }

    // The ad on screen: seconds left of its countdown (0 once watched), or -1 without one.
    float GetSecondsLeft() const { return mPlaying ? mSecondsLeft : -1.0f; }
    bool IsPlaying() const { return mPlaying; }
    bool IsOfferWallShown() const { return mPlaying && mOfferWall; }

    // The process's sandbox, made on first use.
    static HouseAdSandbox& Shared();

private:
    // Puts the house ad on screen: a video of a placement, or the offer wall's offer.
    void Open(bool offerWall);
    std::string Content() const;
    void Tick(float seconds);
    void ShowCountdown();
    void Close();

    bool mPlaying = false;
    bool mOfferWall = false;
    float mSecondsLeft = 0.0f;
    int32_t mShownSecond = -1;
    const PlacementReward* mReward = nullptr;
    PaloGenericPopUpInfo* mShownInfo = nullptr;
    std::shared_ptr<int> mCurrent;  // the ad on screen; an older ad's late close finds another
};

// The award service of the sandbox's offer wall: the awards its completed offers left, kept in
// the device settings until the poller acknowledges them, listed and acknowledged in the award
// service's format ({"awards": [{"id": .., "rewards": ..}]}, {"acknowledged": [ids]}).
class SandboxAwardService final : public IAwardTransport {
public:
    static constexpr const char* kAddress = "sandbox://offer-wall-awards/";

    // A completed offer: an award of the coins, under a new id, waits to be listed.
    static void AddAward(int32_t coins);
    // The awards not yet acknowledged, as "id:coins" entries.
    static std::vector<std::string> PendingAwards();
    // The award lists answered so far in this process.
    static int32_t ListsAnswered();

    void Start(HttpsPost::Request request) override;
    bool Poll(HttpsPost::Outcome& outcome) override;
    void Cancel() override { mAnswered = false; }
    const char* LocalAddress() const override { return kAddress; }

private:
    HttpsPost::Outcome mOutcome;
    bool mAnswered = false;
};

// Installs the sandbox as the rewarded-video network when the variable is set (before the
// network starts), with the placements' settings of our sandbox file when none were downloaded.
void InstallAdsSandboxFromEnvironment();

} // namespace Zazi::RivoriApp
