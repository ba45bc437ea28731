#pragma once
// The platform's side of video interstitials: it asks the video-ad provider for an ad at the
// address of a video-ad request, puts the ad's video view in place of the game's view while it
// plays, and reports the outcome on the game message server: 556 and 719 when the ad starts, 558,
// 720 and 721 when it ends, 558 and 722 (with the error code as the data word) when it fails.
//
// The provider (AdProviders.h) stands in for the platform's video-ad SDK: the no-fill one unless
// another is set, so that every request ends at once in the failure path. The views are the
// records of which one is shown; the SDK's content playhead is left out, as no provider of this
// system needs one.
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

class IVideoAdProvider;

class GoogleIMAiOS : public Zazi::Messaging::IHandler {
public:
    // The SDK's ad-event types as the game reads them.
    static constexpr int32_t kEventCompleted = 1;
    static constexpr int32_t kEventAllAdsCompleted = 3;
    static constexpr int32_t kEventPaused = 7;
    static constexpr int32_t kEventResumed = 8;
    static constexpr int32_t kEventStarted = 10;
    // A playback error of this code changes nothing.
    static constexpr int32_t kErrorIgnored = 1205;
    // The messages of a video ad on the game server.
    static constexpr uint32_t kMsgVideoAdStarted = 719;
    static constexpr uint32_t kMsgVideoAdFinished = 720;
    static constexpr uint32_t kMsgVideoAdFinishedForTelemetry = 721;
    static constexpr uint32_t kMsgVideoAdFailed = 722;

    // What the loader is made with.
    struct Settings {
        const char* mPublisherProvidedId = "IMA_PPID_0";
        const char* mLanguage = "en";
    };

    // Not owned; null restores the no-fill provider.
    static void SetProvider(IVideoAdProvider* provider);

    GoogleIMAiOS() = default;
    ~GoogleIMAiOS() override;
    GoogleIMAiOS(const GoogleIMAiOS&) = delete;
    GoogleIMAiOS& operator=(const GoogleIMAiOS&) = delete;

    void initialize() { canShowVideoAds = true; }
    void shutdown();
    void showInterstitialWithId(const char* address);
    void createAdsLoader();
    static Settings createIMASettings() { return Settings(); }
    void clearAds();
    void onIMAAdErrorReceived(int32_t code);
    void onDidBecomeActive();
    // A request whose ad has not started is dropped: its answer, when it comes, is not shown.
    void cancelPendingRequest();

    // ---- The provider's callbacks ------------------------------------------------------------
    void OnAdsLoaded();
    void OnAdsLoadingFailed(int32_t code, const char* message);
    void OnAdEvent(int32_t type);
    void OnAdError(int32_t code, const char* message);
    void OnContentPauseRequested();
    void OnContentResumeRequested() {}

    // The application became active again (the did-become-active notice).
    bool HandleMessage(unsigned int id, void* data) override;

    bool CanShowVideoAds() const { return canShowVideoAds; }
    bool HasAdsLoader() const { return adsLoader; }
    bool HasAdsManager() const { return adsManager; }
    // The video view stands in place of the game's view.
    bool IsVideoViewShown() const { return mVideoViewShown; }
    const kelvstl::string& GetAdTagUrl() const { return mAdTagUrl; }

private:
    void Send(uint32_t id, void* data = nullptr);
    void ObserveDidBecomeActive(bool observe);

    bool adsLoader = false;
    // The loaded ad's player: set from its loading until shutdown, even once destroyed.
    bool adsManager = false;
    bool mAdsManagerLive = false;
    bool adsDisplayContainer = false;
    bool gameView = false;
    bool mVideoViewShown = false;
    bool canShowVideoAds = false;
    bool mObserving = false;
    kelvstl::string mAdTagUrl;
};
