/*
 * Passes ad calls from the game to the shared GoogleMobileAds instance and hands that instance's
 * callbacks to the registered listeners. Callbacks arrive through the process-wide target pointer,
 * which the constructor sets and the destructor clears. The listener list is the state kept here;
 * it holds plain pointers that are never deleted, so a listener must remove itself before it is
 * destroyed.
 */
#include "services/ads/GoogleMobileAdsWrapper.h"

#include "services/ads/GoogleMobileAds.h"

#include <algorithm>

GoogleMobileAdsWrapper::GoogleMobileAdsWrapper() { GoogleMobileAds::SetCallbackTarget(this); }

GoogleMobileAdsWrapper::~GoogleMobileAdsWrapper() {
    // Cleared only while it still points here: if another target was set in the meantime, clearing
    // it would cut that one off from its callbacks.
    if (GoogleMobileAds::GetCallbackTarget() == this) GoogleMobileAds::SetCallbackTarget(nullptr);
}

void GoogleMobileAdsWrapper::AddListener(GoogleMobileAdsAdsListener* listener) {
    // A second entry for the same listener would make it hear a callback twice, and one
    // RemoveListener would leave the other entry behind.
    if (!listener || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) return;
    mListeners.push_back(listener);
}

void GoogleMobileAdsWrapper::RemoveListener(GoogleMobileAdsAdsListener* listener) {
    auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (listener && found != mListeners.end()) mListeners.erase(found);
}

void GoogleMobileAdsWrapper::SetTagForChildDirectedTreatment(bool childDirected) {
    GoogleMobileAds::Shared().setTagForChildDirectedTreatment(childDirected);
}

bool GoogleMobileAdsWrapper::IsBannerCreated(const char* unitId) { return GoogleMobileAds::Shared().isBannerCreated(unitId); }

void GoogleMobileAdsWrapper::CreateBanner(const char* unitId, int32_t size, int32_t gravity) {
    GoogleMobileAds::Shared().createBanner(unitId, size, gravity);
}

void GoogleMobileAdsWrapper::ShowBanner(const char* unitId) { GoogleMobileAds::Shared().showBanner(unitId); }

void GoogleMobileAdsWrapper::HideBanner(const char* unitId) { GoogleMobileAds::Shared().hideBanner(unitId); }

void GoogleMobileAdsWrapper::RefreshBanner(const char* unitId) { GoogleMobileAds::Shared().refreshBanner(unitId); }

void GoogleMobileAdsWrapper::CreateInterstitial(const char* unitId) { GoogleMobileAds::Shared().createInterstitial(unitId); }

void GoogleMobileAdsWrapper::ShowInterstitial(const char* unitId) { GoogleMobileAds::Shared().showInterstitial(unitId); }

template <typename Call>
void GoogleMobileAdsWrapper::ForEachListener(Call call) {
    // Adding or removing an entry can invalidate iterators into mListeners, so the loop must not
    // run over the member itself. If A removes B and adds C during its call, B is skipped and C
    // first hears the next callback.
    const kelvstl::vector<GoogleMobileAdsAdsListener*> listeners = mListeners;
    for (GoogleMobileAdsAdsListener* listener : listeners) {
        // One that left during an earlier listener's call hears nothing more.
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) call(*listener);
    }
}

void GoogleMobileAdsWrapper::OnAdClosed(const char* unitId) {
    ForEachListener([unitId](GoogleMobileAdsAdsListener& l) { l.OnAdClosed(unitId); });
}

void GoogleMobileAdsWrapper::OnAdFailedToLoad(const char* unitId, int32_t errorCode) {
    ForEachListener([unitId, errorCode](GoogleMobileAdsAdsListener& l) { l.OnAdFailedToLoad(unitId, errorCode); });
}

void GoogleMobileAdsWrapper::OnAdLeftApplication(const char* unitId) {
    ForEachListener([unitId](GoogleMobileAdsAdsListener& l) { l.OnAdLeftApplication(unitId); });
}

void GoogleMobileAdsWrapper::OnAdLoaded(const char* unitId) {
    ForEachListener([unitId](GoogleMobileAdsAdsListener& l) { l.OnAdLoaded(unitId); });
}

void GoogleMobileAdsWrapper::OnAdOpened(const char* unitId) {
    ForEachListener([unitId](GoogleMobileAdsAdsListener& l) { l.OnAdOpened(unitId); });
}
