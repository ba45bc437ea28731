/*
 * Answers whether a banner may show over the view on top and reads the manual refresh settings
 * from the JSON settings store.
 */
#include "services/ads/BannerAdConfigHelper.h"

#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp::Ads {

int32_t BannerAdConfigHelper::CanShow() {
    // The chain stops at the first true term, so the checks after it are not run.
    if (IsAllKilled() || !MeetsMinLevel() || IsPlacementKilled() || HasPurchasedRemoveAdUnlock() ||
        !IsAdvertisingEnabledByServer() || LimitContentForUnderAge()) {
        return 0;
    }
    return IsConnectedToInternet() ? 1 : 0;
}

void BannerAdConfigHelper::LoadSettings() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->TryGetBool(BuildKey("EnableManualRefresh").c_str(), mEnableManualRefresh);
    store->ReadField(BuildKey("ManualRefreshTimeInMS").c_str(), INT32_MIN, INT32_MAX, mManualRefreshTimeInMS);
}

} // namespace Zazi::RivoriApp::Ads
