// The coefficient rewards of the social platform: the "GameplayCoefficients" container a
// download may replace, then the app-rate and push-notes answers, each twice, as the players'
// taps bring them. Each reward pays at most the coins' ceiling, never takes, and pays once.
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/social/RivoriSPManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::RivoriApp;
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const char16_t* name : {u"DeviceSettings", u"LevelingAwards", u"ServerLocations"})
        store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
    const std::u16string text = FuzzSupport::Latin1FromBytes(data, size);
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"GameplayCoefficients"));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    RivoriSPManager::GetInstance()->Init();
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    const int64_t ceiling = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins);
    for (int round = 0; round < 2; ++round) {
        for (uint32_t answer : {RivoriSPManager::kMsgRateApp, RivoriSPManager::kMsgEnablePushNotes}) {
            const int64_t coins = player->CoinCount();
            server->MessageSend(answer, nullptr);
            // Paid once: the second round's answers find the rewards paid.
            FuzzSupport::CheckGrant(coins, player->CoinCount(), round == 0 ? ceiling : 0);
        }
    }
    RivoriSPManager::DestroyInstance();
    if (PlayerWalletCounters::HasInstance()) PlayerWalletCounters::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
