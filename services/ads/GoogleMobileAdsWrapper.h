#pragma once
// The game's side of the banner and interstitial bridge: one wrapper per process, called with
// plain UTF-8 unit ids, which forwards each call to the platform class (GoogleMobileAds) and fans
// the platform's callbacks out to every registered listener, in registration order.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

// What the bridge reports; every unit id lives for the duration of the call.
class GoogleMobileAdsAdsListener {
public:
    virtual ~GoogleMobileAdsAdsListener() = default;
    // A banner's full screen was dismissed; an interstitial will be dismissed, and again when it was.
    virtual void OnAdClosed(const char* unitId) = 0;
    virtual void OnAdFailedToLoad(const char* unitId, int32_t errorCode) = 0;
    virtual void OnAdLeftApplication(const char* unitId) = 0;
    virtual void OnAdLoaded(const char* unitId) = 0;
    // A banner will present a full screen; an interstitial was presented.
    virtual void OnAdOpened(const char* unitId) = 0;
};

class GoogleMobileAdsWrapper : public GoogleMobileAdsAdsListener,
                               public Zazi::GameFoundation::Singleton<GoogleMobileAdsWrapper> {
public:
    // Becomes the platform class's callback target; the destructor leaves it.
    GoogleMobileAdsWrapper();
    ~GoogleMobileAdsWrapper() override;
    GoogleMobileAdsWrapper(const GoogleMobileAdsWrapper&) = delete;
    GoogleMobileAdsWrapper& operator=(const GoogleMobileAdsWrapper&) = delete;

    // Null and a listener already in the list are ignored.
    void AddListener(GoogleMobileAdsAdsListener* listener);
    // The first equal entry goes, the rest keep their order; null or absent: nothing.
    void RemoveListener(GoogleMobileAdsAdsListener* listener);
    size_t GetListenerCount() const { return mListeners.size(); }

    void SetTagForChildDirectedTreatment(bool childDirected);
    bool IsBannerCreated(const char* unitId);
    void CreateBanner(const char* unitId, int32_t size, int32_t gravity);
    void ShowBanner(const char* unitId);
    void HideBanner(const char* unitId);
    void RefreshBanner(const char* unitId);
    void CreateInterstitial(const char* unitId);
    void ShowInterstitial(const char* unitId);

    void OnAdClosed(const char* unitId) override;
    void OnAdFailedToLoad(const char* unitId, int32_t errorCode) override;
    void OnAdLeftApplication(const char* unitId) override;
    void OnAdLoaded(const char* unitId) override;
    void OnAdOpened(const char* unitId) override;

private:
    // A listener may leave (or join) the list from inside its callback: each fan-out walks a copy.
    template <typename Call>
    void ForEachListener(Call call);

    kelvstl::vector<GoogleMobileAdsAdsListener*> mListeners;
};
