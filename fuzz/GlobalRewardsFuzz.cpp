// A global rewards answer of the game server: the list is merged twice (a reward already held
// is kept, the second answer drops what it no longer lists) and the waiting reward is claimed,
// which grants what its items name to the player record.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "data/json/OutsideAmount.h"
#include "fuzz/GameFuzzSupport.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/EconomyAnswers.h"
#include "services/store/GlobalRewardsManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using namespace Zazi::RivoriApp;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    FuzzSupport::UseShippedHelpers();
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();

    GlobalRewardsManager* rewards = GlobalRewardsManager::GetInstance();
    rewards->Init();
    for (int pass = 0; pass < 2; ++pass) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
        NARC::EconomyAnswers::DeliverRewards(JsonUtil::GetRootObject(&document));
        // A claim grants each item within its kind's ceiling and never takes away.
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        const int64_t coins = player->CoinCount();
        const int64_t spins = player->GetSpins();
        const int64_t energy = player->GetPlayerDataEnergy();
        rewards->ClaimActiveReward();
        const int64_t itemCeiling = GlobalRewardsManager::kMaxItemsPerReward;
        FuzzSupport::CheckGrant(coins, player->CoinCount(), itemCeiling * Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins));
        FuzzSupport::CheckGrant(spins, player->GetSpins(), itemCeiling * Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kSpins));
        FuzzSupport::CheckGrant(energy, player->GetPlayerDataEnergy(), itemCeiling * Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kEnergy));
        rewards->RefreshState();
    }
    GlobalRewardsManager::DestroyInstance();
    UserProfile::DestroyInstance();
    FuzzSupport::DropShippedHelpers();
    return 0;
}
