#include "profile/player/PlayerWalletCounters.h"

#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>

namespace Zazi::RivoriApp {

void PlayerWalletCounters::AddEnergy(int32_t delta, float x, float y) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const int32_t stored = store->GetInt(u"PlayerData.Energy");
    int64_t energy = static_cast<int64_t>(mEnergy) + delta;
    // The cache moves towards the stored value and never past it.
    if (delta > 0 && energy > stored) energy = std::max<int64_t>(stored, mEnergy);
    if (delta < 0 && energy < stored) energy = std::min<int64_t>(stored, mEnergy);
    bool clamp = true;
    store->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    if (clamp) energy = std::clamp<int64_t>(energy, 0, std::max(0, store->GetInt(u"PlayerData.EnergyMax")));
    mEnergy = static_cast<int32_t>(energy);
    EnergyChange change{delta, x, y};
    if (auto* server = Zazi::GameFoundation::GameMessaging::GetServer())
        server->MessageSend(kMessageEnergyChanged, &change);
}

void PlayerWalletCounters::Refresh() { mEnergy = JsonSettingsStore::GetInstance()->GetInt(u"PlayerData.Energy"); }

} // namespace Zazi::RivoriApp
