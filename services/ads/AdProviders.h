#pragma once
// What stands where the platform's ad networks would: the display-ad bridge and the video-ad
// adapter hand every request to a provider, chosen once at start-up, and the provider answers
// through the same callbacks an ad network's SDK would raise. The game above the bridges never
// knows which provider runs.
//
// This system has no ad network, so the provider of the product is the no-fill one: it answers
// every request at once, inside the request's call, with a failure of code kAdErrorNoFill. Every
// ad path of the game therefore ends in its own failure branch, and nothing waits for an ad.
#include <cstdint>

class GoogleMobileAds;
class GoogleIMAiOS;

// The error code of an answer without an ad.
inline constexpr int32_t kAdErrorNoFill = 1;
// The error code of a request refused before it left: a video-ad address that is no https one.
inline constexpr int32_t kAdErrorBadRequest = 2;

// What an ad request carries besides its unit id.
struct AdRequest {
    const char* mLanguage = "";
    // The device is marked as a test device (an empty id when not).
    const char* mTestDeviceId = "";
    // 0 for a child-directed request, 1 for not, 2 when never said.
    int32_t mTagForChild = 2;
};

// The display-ad network: banners and interstitials keyed by unit id.
class IDisplayAdProvider {
public:
    virtual ~IDisplayAdProvider() = default;
    // Answers through GoogleMobileAds::OnBannerReceived or OnBannerFailed, within this call or
    // later on the main thread.
    virtual void RequestBanner(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) = 0;
    // Answers through GoogleMobileAds::OnInterstitialReceived or OnInterstitialFailed.
    virtual void RequestInterstitial(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) = 0;
    // A ready interstitial goes on screen; its dismissal comes later through
    // GoogleMobileAds::OnInterstitialWillDismiss and OnInterstitialDidDismiss.
    virtual void PresentInterstitial(GoogleMobileAds& ads, const char* unitId) = 0;
};

// The video-ad network: one request at a time, for the address of a video-ad request.
class IVideoAdProvider {
public:
    virtual ~IVideoAdProvider() = default;
    // Answers through GoogleIMAiOS::OnAdsLoaded or OnAdsLoadingFailed.
    virtual void RequestAds(GoogleIMAiOS& ima, const char* adTagUrl) = 0;
    // The loaded ad's player: its events come through GoogleIMAiOS::OnAdEvent and OnAdError.
    virtual void StartAd(GoogleIMAiOS& ima) = 0;
    virtual void PauseAd() = 0;
    virtual void ResumeAd() = 0;
    // The loaded ad is dropped; no event of it follows.
    virtual void DestroyAd() = 0;
};

// The product's provider of both kinds: no ad, ever, said at once.
class NoFillAdProvider : public IDisplayAdProvider, public IVideoAdProvider {
public:
    void RequestBanner(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) override;
    void RequestInterstitial(GoogleMobileAds& ads, const char* unitId, const AdRequest& request) override;
    // Never reached: no interstitial of this provider is ever ready.
    void PresentInterstitial(GoogleMobileAds&, const char*) override {}
    void RequestAds(GoogleIMAiOS& ima, const char* adTagUrl) override;
    // Never reached: no video of this provider is ever loaded.
    void StartAd(GoogleIMAiOS&) override {}
    void PauseAd() override {}
    void ResumeAd() override {}
    void DestroyAd() override {}

    // The process-wide instance the bridges start with.
    static NoFillAdProvider& Shared();
};
