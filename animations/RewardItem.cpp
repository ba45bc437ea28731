#include "animations/RewardItem.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

void ReadRewardItem(RewardItem& item, Json::JsonDomNode* node) {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store) return;
    item.mType = store->GetString(u"type", node);
    item.mUId = store->GetField(u"uId", INT32_MIN, INT32_MAX, node);
    item.mQuantity = store->GetInt64(u"quantity", node);
}

PowerUpOfTheWeekRecord& PowerUpOfTheWeekRecord::Clear() {
    mDefinition = nullptr;
    mUnlocked = 0;
    return *this;
}

int32_t PowerUpOfTheWeekRecord::RefreshUnlocked() {
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    mUnlocked = profile && profile->IsUnlocked(kUnlockId) ? 1 : 0;
    return mUnlocked;
}

} // namespace Zazi::RivoriApp
