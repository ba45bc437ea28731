/*
 * Answers the yes-or-no questions that decide whether an ad may show, from the downloaded
 * settings, the current player and the online flag. Settings keys are put together from the
 * platform, the ad type a subclass names and, for placement settings, the current placement name.
 * That name therefore has to be set before a placement's unit id or kill switch is read. Nothing
 * is cached here, so an answer can change from one call to the next.
 */
#include "services/ads/AdConfigHelper.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp::Ads {

AdConfigHelper::AdConfigHelper() : mPlatform("iOS") {}

// With the type "Banner" and the leaf "KillAll" this gives "AdManager.iOS.Banner.KillAll".
kelvstl::string AdConfigHelper::BuildKey(const char* leaf) const {
    kelvstl::string key("AdManager.");
    key += mPlatform;
    key += '.';
    key += GetAdTypeName();
    key += '.';
    key += leaf;
    return key;
}

kelvstl::string AdConfigHelper::BuildPlacementKey(const char* leaf) const {
    kelvstl::string key("AdManager.");
    key += mPlatform;
    key += '.';
    key += GetAdTypeName();
    key += '.';
    key += mPlacementName;
    key += '.';
    key += leaf;
    return key;
}

bool AdConfigHelper::ReadBool(const kelvstl::string& key, bool absent) {
    bool value = absent;
    JsonSettingsStore::GetInstance()->TryGetBool(key.c_str(), value);
    return value;
}

// The bounds span the whole int32_t range, so they exclude no value that fits the type.
int32_t AdConfigHelper::ReadInt(const kelvstl::string& key, int32_t absent) {
    int32_t value = absent;
    JsonSettingsStore::GetInstance()->ReadField(key.c_str(), INT32_MIN, INT32_MAX, value);
    return value;
}

kelvstl::string AdConfigHelper::GetUnitId() const {
    kelvstl::string unitId;
    JsonSettingsStore::GetInstance()->TryGetString(BuildPlacementKey("UnitId").c_str(), unitId);
    return unitId;
}

// A missing "KillAll" counts as false, unlike the placement's own "Kill", which counts as true
// when missing.
bool AdConfigHelper::IsAllKilled() const { return ReadBool(BuildKey("KillAll"), false); }

bool AdConfigHelper::MeetsMinLevel() const {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    // Without a player there is no level to compare, and no ad.
    if (!profile) return false;
    // The index counts from zero: index 99 is level 100 and just meets the default minimum.
    // Widening before the addition keeps the largest index from overflowing.
    const int64_t level = static_cast<int64_t>(profile->GetLevelIndex()) + 1;
    return ReadInt(BuildKey("MinLevel"), kDefaultMinLevel) <= level;
}

bool AdConfigHelper::IsPlacementKilled() const { return ReadBool(BuildPlacementKey("Kill"), true); }

bool AdConfigHelper::HasPurchasedRemoveAdUnlock() const {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    return profile && profile->IsUnlocked(kRemoveAdsUnlock);
}

bool AdConfigHelper::IsAdvertisingEnabledByServer() const {
    return JsonSettingsStore::GetInstance()->GetBool(u"AdManager.IsAdvertisingEnabledByServer");
}

bool AdConfigHelper::LimitContentForUnderAge() const {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    // Without a player the age is unknown: the content stays limited.
    return !profile || profile->IsContentLimitedForAge();
}

bool AdConfigHelper::IsConnectedToInternet() const {
    // The flag is reached through a pointer that may be null, which counts as offline.
    const bool* online = StatsLinks::Get().mCommandManagerOnline;
    return online && *online;
}

} // namespace Zazi::RivoriApp::Ads
