#include "profile/player/ProfileContainers.h"

#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

bool ProfileContainers::Save() {
    ++mSaveCount;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (store->GetRoot(u"DeviceSettings"))
        store->SetInt64(u"DeviceSettings.LastRankUpGameTimeInSeconds", mTimeSinceRankUpMs);
    bool saved = true;
    // A container that is not loaded has nothing to save; only a failed write counts.
    for (const char16_t* name : {u"DeviceSettings", u"PlayerData", u"BonusBoards"}) {
        if (store->FindContainer(name) && !store->SaveContainer(name)) saved = false;
    }
    return saved;
}

} // namespace Zazi::RivoriApp
