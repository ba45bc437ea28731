#pragma once
// Decides when the game shows a banner and when a full-screen interstitial, and tells the rest
// of the game while an ad covers the screen (341, 556, 558). It takes the banner decision on game
// time (again at once when the view on top changes, otherwise once a second), hears the end of
// every game, the life cycle, marketing content and the video ads' outcomes on the game server,
// and hears the display-ad bridge's callbacks. Screens ask it for an interstitial at a numbered
// placement (InterstitialPlacement).
//
// A game is interrupted only where the gates place an ad: an ad asked for at one view and
// answered after the player left it is dropped unseen, and with no fill every path ends at once
// with nothing on screen waiting.
#include "services/ads/BannerAdConfigHelper.h"
#include "services/ads/GoogleMobileAdsWrapper.h"
#include "services/ads/InterstitialAdconfigHelper.h"

#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

class VideoAdAdapter;

namespace Zazi::RivoriApp::Ads {

class AdsManager : public Zazi::GameFoundation::Singleton<AdsManager>,
                   public Zazi::GameFoundation::GameTimeControlled,
                   public Messaging::IHandler,
                   public GoogleMobileAdsAdsListener {
public:
    // Messages the manager hears: the application's life cycle,
    static constexpr uint32_t kMsgBecameActive = 1;
    static constexpr uint32_t kMsgWillResignActive = 2;
    static constexpr uint32_t kMsgEnteredBackground = 3;
    static constexpr uint32_t kMsgWillEnterForeground = 4;
    // marketing content on screen and closed,
    static constexpr uint32_t kMsgMarketingContentShown = 342;
    static constexpr uint32_t kMsgMarketingContentClosed = 343;
    // the end of the tutorial's game and of any other game,
    static constexpr uint32_t kMsgTutorialGameEnded = 917;
    static constexpr uint32_t kMsgGameEnded = 918;
    // the loading screen's finished load.
    static constexpr uint32_t kMsgLoadFinished = 920;
    // What it sends: an interstitial is on screen (data word 1) or no longer (0).
    static constexpr uint32_t kMsgInterstitialVisibility = 341;

    // Banner states.
    static constexpr int32_t kBannerNone = 0;
    static constexpr int32_t kBannerRequested = 1;
    static constexpr int32_t kBannerShown = 2;
    static constexpr int32_t kBannerHidden = 3;
    // The banner decision is taken at least this often (game time).
    static constexpr int32_t kBannerCheckIntervalMs = 1000;
    // What the bridge is asked for: the standard banner, at the bottom.
    static constexpr int32_t kBannerSize = 0;
    static constexpr int32_t kBannerGravity = 4;

    AdsManager();
    // Leaves what Shutdown would have left, then game time.
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    void Init();
    void Shutdown();
    // Made on first use; the application asks every frame.
    VideoAdAdapter* GetVideoAdAdapter();
    void ShowInterstitialForPlacement(int32_t placement);
    // Slots 1 to 3 ask for their retry placements; any other slot for placement 0.
    void ShowDailyChallengeRetryInterstitial(uint32_t slot);
    void ClearChildDirectedTreatment();
    void ShowFallBackInterstitial();
    void TryCreateFallBackInterstitial();

    // The banner decision.
    void Update(int64_t nowMs, int32_t tickMs) override;
    bool HandleMessage(unsigned int id, void* data) override;

    void OnAdClosed(const char* unitId) override;
    void OnAdFailedToLoad(const char* unitId, int32_t errorCode) override;
    void OnAdLeftApplication(const char*) override {}
    void OnAdLoaded(const char*) override {}
    void OnAdOpened(const char* unitId) override;

    int32_t GetCurrentBannerState() const { return mCurrentBannerState; }
    bool IsInBackground() const { return mIsInBackground; }
    bool IsMarketingContentShown() const { return mIsMarketingContentShown; }
    const BannerAdConfigHelper& GetBannerConfig() const { return mBannerConfig; }
    InterstitialAdconfigHelper& GetInterstitialConfig() { return mInterstitialConfig; }
    // The unit id the banner decision uses, read once (empty until a banner could first show).
    const kelvstl::string& GetBannerUnitIdOfRun() const { return mBannerUnitIdOfRun; }

private:
    void ShowInterstitial();
    void OnGameEnded();
    void SendVisibility(intptr_t visible);
    void Send(uint32_t id, void* data = nullptr);
    // The view on top as the scene manager says; empty without one.
    static kelvstl::string CurrentViewName();

    BannerAdConfigHelper mBannerConfig;
    InterstitialAdconfigHelper mInterstitialConfig;
    int32_t mCurrentBannerState = kBannerNone;
    int32_t mTimeSinceBannerCheckMs = 0;
    int32_t mTimeSinceBannerRefreshMs = 0;
    bool mIsInBackground = false;
    bool mIsMarketingContentShown = false;
    bool mListening = false;
    bool mBannerUnitIdRead = false;
    kelvstl::string mBannerUnitIdOfRun;
    kelvstl::string mLastSeenViewName;
    // The view on top when the pending video ad was asked for.
    kelvstl::string mVideoRequestView;
};

} // namespace Zazi::RivoriApp::Ads
