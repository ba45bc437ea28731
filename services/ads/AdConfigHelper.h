#pragma once
// The gates banners and interstitials share. Every answer is read when it is asked for: the ad
// settings the game downloads (the keys "AdManager.<platform>.<type>...." of the AdManager
// container), the player's record and the command manager's online flag. A missing kill switch
// kills, a missing enabling switch disables: with no ad settings at all there are no ads.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::Ads {

class AdConfigHelper {
public:
    // The player level below which no ad shows when the settings name none.
    static constexpr int32_t kDefaultMinLevel = 100;
    // The unlock of the remove-ads purchase.
    static constexpr int32_t kRemoveAdsUnlock = 1001;

    AdConfigHelper();
    virtual ~AdConfigHelper() = default;

    // 1 yes, 0 no.
    virtual int32_t CanShow() = 0;
    // "Banner" or "Interstitial": the type word of the keys.
    virtual kelvstl::string GetAdTypeName() const = 0;

    // "AdManager.<platform>.<type>.<leaf>".
    kelvstl::string BuildKey(const char* leaf) const;
    // "AdManager.<platform>.<type>.<placement name>.<leaf>".
    kelvstl::string BuildPlacementKey(const char* leaf) const;

    // The placement's "UnitId"; empty when missing.
    kelvstl::string GetUnitId() const;
    bool IsAllKilled() const;
    bool MeetsMinLevel() const;
    // Only a "Kill" of false lets the placement show ads.
    bool IsPlacementKilled() const;
    bool HasPurchasedRemoveAdUnlock() const;
    bool IsAdvertisingEnabledByServer() const;
    bool LimitContentForUnderAge() const;
    // The command manager's flag as it stands: no network check is made here.
    bool IsConnectedToInternet() const;

    // For interstitials the placement name, for banners the name of the view on top.
    void SetPlacementName(const kelvstl::string& name) { mPlacementName = name; }
    const kelvstl::string& GetCurrentPlacementName() const { return mPlacementName; }
    const kelvstl::string& GetPlatform() const { return mPlatform; }
    // The unit of the banner on screen (kept on the banner configuration only).
    void SetBannerUnitId(const kelvstl::string& unitId) { mBannerUnitId = unitId; }
    const kelvstl::string& GetBannerUnitId() const { return mBannerUnitId; }

protected:
    // The boolean at the key, or the default when the key is missing.
    static bool ReadBool(const kelvstl::string& key, bool absent);
    static int32_t ReadInt(const kelvstl::string& key, int32_t absent);

private:
    kelvstl::string mPlacementName;
    kelvstl::string mPlatform;
    kelvstl::string mBannerUnitId;
};

} // namespace Zazi::RivoriApp::Ads
