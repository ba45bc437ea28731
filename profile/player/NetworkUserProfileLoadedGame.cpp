// Another player's recorded game, the battle tiers and the avatar name.
#include "profile/player/NetworkUserProfile.h"

#include "data/strings/StringManager.h"
#include "profile/player/LoadedGameRecord.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

std::vector<int32_t> NetworkUserProfile::GetLoadedGameHelpers() {
    std::vector<int32_t> ids;
    LoadedGameRecord record;
    if (record.ReadFromLoadedGameData() != LoadedGameRecord::Result::kValid) return ids;
    if (record.mFinisher >= 0) ids.push_back(record.mFinisher);
    for (int32_t i = 0; i < record.mPowerUpCount; ++i) ids.push_back(record.mPowerUps[i]);
    return ids;
}

kelvstl::string NetworkUserProfile::GetTierKey() { return Store()->GetString(u"PlayerData.Tier"); }

kelvstl::string NetworkUserProfile::GetPreviousTierKey() { return Store()->GetString(u"PlayerData.PrevTier"); }

int32_t NetworkUserProfile::GetCurrentTierDivision() {
    kelvstl::string name;
    int32_t division = 0;
    SplitTierKey(GetTierKey(), name, division);
    return division;
}

int32_t NetworkUserProfile::GetPreviousTierDivision() {
    kelvstl::string name;
    int32_t division = 0;
    SplitTierKey(GetPreviousTierKey(), name, division);
    return division;
}

kelvstl::string NetworkUserProfile::GetAvatarName() {
    kelvstl::string name = Store()->GetString(u"PlayerData.AvatarName");
    if (!name.empty()) return name;
    if (const auto* strings = Zazi::StringPackager::StringManager::GetInstance())
        return strings->GetString("STRID_CORE_DEFAULT_PLAYERNAME");
    return kelvstl::string("STRID_CORE_DEFAULT_PLAYERNAME");
}

} // namespace Zazi::RivoriApp
