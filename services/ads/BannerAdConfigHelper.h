#pragma once
// The banner's gate, asked about the view on top, and its refresh settings.
#include "services/ads/AdConfigHelper.h"

namespace Zazi::RivoriApp::Ads {

class BannerAdConfigHelper : public AdConfigHelper {
public:
    // The first refusal decides: everything killed, the player's level, the view's "Kill", the
    // remove-ads purchase, the server's switch, the age limit; then the online flag.
    int32_t CanShow() override;
    kelvstl::string GetAdTypeName() const override { return kelvstl::string("Banner"); }

    // "EnableManualRefresh" and "ManualRefreshTimeInMS"; a missing key keeps the value it had.
    void LoadSettings();
    bool IsManualRefreshEnabled() const { return mEnableManualRefresh; }
    int32_t GetManualRefreshTimeInMS() const { return mManualRefreshTimeInMS; }

private:
    int32_t mManualRefreshTimeInMS = 0;
    bool mEnableManualRefresh = false;
};

} // namespace Zazi::RivoriApp::Ads
