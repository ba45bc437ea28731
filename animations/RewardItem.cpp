#include "animations/RewardItem.h"
#include "data/json/OutsideAmount.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

void ReadRewardItem(RewardItem& item, Json::JsonDomNode* node) {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store) return;
    item.mType = store->GetString(u"type", node);
    item.mUId = store->GetField(u"uId", INT32_MIN, INT32_MAX, node);
    // Kept whole, sign and all: its grant holds it to its own kind's range, and one the rule
    // refuses grants nothing (read as 0 here, it would be a recharge's fill or a prize of nothing).
    int64_t quantity = 0;
    Zazi::Json::OutsideAmount::ReadField(store->FindNode(u"quantity", node, true), INT64_MIN, INT64_MAX, quantity, "a reward's quantity");
    item.mQuantity = quantity;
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
