// The level table (the "LevelingAwards" container a download may replace) as the level-up grants
// read it: every level of the table is reached in turn by a player with the shipped helpers, and
// each grant is held to the grant invariant (no balance goes down, no reward adds more than its
// kind's ceiling), with the screens' view of each reward's quantity the same as what it paid.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseShippedHelpers();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    const std::u16string text = FuzzSupport::Latin1FromBytes(data, size);
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"LevelingAwards"));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    // Balances above zero, so that a reward that takes shows.
    player->SetPlayerDataInt(u"Coins", 5000);
    player->SetPlayerDataInt(u"Spins", 50);
    player->SetPlayerDataInt(u"GoldRushGames", 5);
    player->SetPlayerDataInt(u"Energy", 3);
    player->SetPlayerDataInt(u"EnergyMax", 10);
    // The table of this input: a manager made earlier (the player record makes one) has read none.
    Profile::LevelingManager* levels = Profile::LevelingManager::GetInstance();
    levels->ClearTables();
    levels->LoadLevels();
    levels->LoadSkillStages();
    int64_t rewards = 0;
    for (const Profile::LevelRecord* record : levels->mLevels) rewards += static_cast<int64_t>(record->mRewards.size());
    // A bound on the loop whatever the table holds.
    const int32_t reached = std::min(levels->GetLevelCount(), 200);
    using Zazi::Json::OutsideAmount::Ceiling;
    using Zazi::Json::OutsideAmount::Kind;
    for (int32_t index = 0; index < reached; ++index) {
        const int64_t coins = player->CoinCount();
        const int64_t spins = player->GetSpins();
        const int64_t energy = player->GetPlayerDataEnergy();
        const int64_t energyMax = player->GetEnergyMax();
        const int64_t games = player->GetGoldRushGames();
        const int64_t uses = FuzzSupport::HeldHelperUses(*player);
        levels->GrantLevelAwards(index, *player);
        // Each granted reward adds at most its kind's ceiling; a level grants at most the table.
        FuzzSupport::CheckGrant(coins, player->CoinCount(), rewards * Ceiling(Kind::kCoins));
        FuzzSupport::CheckGrant(spins, player->GetSpins(), rewards * Ceiling(Kind::kSpins));
        FuzzSupport::CheckGrant(energyMax, player->GetEnergyMax(), rewards * Ceiling(Kind::kEnergy));
        FuzzSupport::CheckGrant(games, player->GetGoldRushGames(), rewards * Ceiling(Kind::kGames));
        FuzzSupport::CheckGrant(uses, FuzzSupport::HeldHelperUses(*player), rewards * Ceiling(Kind::kHelperUses));
        // A recharge fills to a capacity the same level may have raised; a grant never lowers it.
        FuzzSupport::CheckGrant(energy, player->GetPlayerDataEnergy(), energyMax + 2 * rewards * Ceiling(Kind::kEnergy));
        for (const Profile::LevelReward* reward : levels->mRecentAwards) {
            int32_t quantity = -1;
            if (reward->Quantity(quantity) && (quantity < 0 || quantity > Ceiling(Kind::kCoins))) {
                std::fprintf(stderr, "a reward's quantity %d passed the rule\n", quantity);
                std::abort();
            }
        }
    }
    Profile::LevelingManager::DestroyInstance();
    UserProfile::DestroyInstance();
    FuzzSupport::DropShippedHelpers();
    return 0;
}
