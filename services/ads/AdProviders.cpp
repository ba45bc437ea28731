#include "services/ads/AdProviders.h"

#include "services/ads/GoogleIMAiOS.h"
#include "services/ads/GoogleMobileAds.h"

void NoFillAdProvider::RequestBanner(GoogleMobileAds& ads, const char* unitId, const AdRequest&) {
    ads.OnBannerFailed(unitId, kAdErrorNoFill);
}

void NoFillAdProvider::RequestInterstitial(GoogleMobileAds& ads, const char* unitId, const AdRequest&) {
    ads.OnInterstitialFailed(unitId, kAdErrorNoFill);
}

void NoFillAdProvider::RequestAds(GoogleIMAiOS& ima, const char*) {
    ima.OnAdsLoadingFailed(kAdErrorNoFill, "no ad to show on this system");
}

NoFillAdProvider& NoFillAdProvider::Shared() {
    static NoFillAdProvider provider;
    return provider;
}
