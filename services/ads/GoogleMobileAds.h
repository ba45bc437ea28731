#pragma once
// The platform's side of the banner and interstitial bridge: one instance per process, made on
// first use. It keeps the banners and interstitials by unit id, builds each ad request, places a
// banner whose ad arrived at the bottom centre of the game's view, and turns the ad network's
// callbacks into the listener calls of the process-wide callback target (the wrapper).
//
// The ad network is the display-ad provider (AdProviders.h): the no-fill one unless another is
// set. A banner "view" here is the record the bridge keeps for it: its frame, whether it is
// visible and whether its ad arrived; a provider that draws draws from that record.
#include "services/ads/AdProviders.h"

#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

class GoogleMobileAdsAdsListener;

struct AdRect {
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

// A banner's rectangle when it was made, and the gravity it was asked with (kept, not used).
class GoogleMobileAdsCGRectHolder {
public:
    GoogleMobileAdsCGRectHolder() = default;
    GoogleMobileAdsCGRectHolder(const AdRect& rect, int32_t gravity) { initWithRect(rect, gravity); }
    static GoogleMobileAdsCGRectHolder holderWithRect(const AdRect& rect, int32_t gravity) {
        return GoogleMobileAdsCGRectHolder(rect, gravity);
    }
    void initWithRect(const AdRect& rect, int32_t gravity) {
        mRect = rect;
        mGravity = gravity;
    }

    AdRect mRect;
    int32_t mGravity = 0;
};

// A banner size as the ad network knows it: points, and the network's flags for the two sizes
// without a fixed width and height.
struct AdSize {
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mFlags = 0;
};

class GoogleMobileAds {
public:
    // The one test-device id the requests list while test ads are on: 32 lower-case hexadecimal
    // digits, a setting of this implementation.
    static constexpr const char* kTestDeviceId = "0123456789abcdef0123456789abcdef";

    struct BannerView {
        AdRect mFrame;
        bool mHidden = true;
        bool mHasAd = false;
        // Requests sent for this banner (the first at creation, one per refresh).
        int32_t mRequests = 0;
    };
    struct Interstitial {
        bool mReady = false;
        bool mPresented = false;
    };

    // The instance every bridge call reaches, made on its first call (under a one-time guard).
    static GoogleMobileAds& Shared();
    // Drops the instance, so that the next call starts from an empty bridge.
    static void DestroyShared();
    // Not owned; null restores the no-fill provider.
    static void SetProvider(IDisplayAdProvider* provider);
    // The wrapper; callbacks without a target only write their debug line.
    static void SetCallbackTarget(GoogleMobileAdsAdsListener* target);
    static GoogleMobileAdsAdsListener* GetCallbackTarget();
    // The frame of the game's view, in points; landscape swaps its width and height when a
    // banner is placed.
    static void SetRootView(const AdRect& frame, bool landscape);

    GoogleMobileAds();

    void logInfo(const char* text);
    void setLanguage(const char* language) { mLanguage = language ? language : ""; }
    void setDebugLogEnabled(bool enabled) { mDebugLogEnabled = enabled; }
    void setEnableTestAds(bool enabled) { enableTestAds = enabled; }
    void setTagForChildDirectedTreatment(bool childDirected);
    static AdSize getBannerSizeFromInt(int32_t size);
    AdRequest createRequest() const;

    void createBanner(const char* unitId, int32_t size, int32_t gravity);
    bool isBannerCreated(const char* unitId) const;
    void showBanner(const char* unitId);
    void hideBanner(const char* unitId);
    void refreshBanner(const char* unitId);
    void destroyBanner(const char* unitId);
    void createInterstitial(const char* unitId);
    void showInterstitial(const char* unitId);
    void destroyInterstitial(const char* unitId);

    // ---- The ad network's callbacks --------------------------------------------------------
    void OnBannerReceived(const char* unitId);
    void OnBannerFailed(const char* unitId, int32_t errorCode);
    void OnBannerWillPresentScreen(const char* unitId);
    void OnBannerWillDismissScreen(const char* unitId);
    void OnBannerDidDismissScreen(const char* unitId);
    void OnBannerWillLeaveApplication(const char* unitId);
    void OnInterstitialReceived(const char* unitId);
    void OnInterstitialFailed(const char* unitId, int32_t errorCode);
    void OnInterstitialWillPresent(const char* unitId);
    void OnInterstitialWillDismiss(const char* unitId);
    void OnInterstitialDidDismiss(const char* unitId);
    void OnInterstitialWillLeaveApplication(const char* unitId);

    // ---- What a provider or a test reads -----------------------------------------------------
    const BannerView* FindBanner(const char* unitId) const;
    const GoogleMobileAdsCGRectHolder* FindBannerRect(const char* unitId) const;
    const Interstitial* FindInterstitial(const char* unitId) const;
    int32_t GetTagForChild() const { return tagForChild; }
    const kelvstl::string& GetLanguage() const { return mLanguage; }
    // Debug lines written to the log so far: none while debug logging is off.
    int32_t GetDebugLineCount() const { return mDebugLines; }

private:
    kelvstl::map<kelvstl::string, BannerView> bannersById;
    kelvstl::map<kelvstl::string, GoogleMobileAdsCGRectHolder> rectsForViewById;
    kelvstl::map<kelvstl::string, Interstitial> interstitialById;
    int32_t tagForChild = 2;
    bool mDebugLogEnabled = false;
    kelvstl::string mLanguage;
    bool enableTestAds = false;
    int32_t mDebugLines = 0;
};
