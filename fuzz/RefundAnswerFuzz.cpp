// The interrupted game's refund, in one input of two parts: the refund record as the device
// settings save it (the stake, its type and serial), and the game server's answer to the refund
// request. The saved stake is given back as the game does without a game server, and the answer
// is delivered twice for a stake of its own. No balance goes down, nothing is given beyond the
// kind's ceiling or beyond the stake, and a stake is paid once.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/EconomyAnswers.h"
#include "server/RefundInterruptedGameCommand.h"
#include "services/store/InventoryRefundManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

struct RefundBalances {
    int64_t mCoins;
    int64_t mSpins;
    int64_t mEnergy;
    int64_t mGames;
    int64_t mUses;
};

RefundBalances RefundBalancesOf(NetworkUserProfile& player) {
    int64_t uses = 0;
    for (const auto* inventory : player.GetHelperInventoryList()) uses += inventory->GetQuantity();
    return {player.CoinCount(), player.GetSpins(), player.GetPlayerDataEnergy(), player.GetGoldRushGames(), uses};
}

void CheckRefund(const RefundBalances& before, const RefundBalances& after, int64_t coins, int64_t spins, int64_t energy) {
    FuzzSupport::CheckGrant(before.mCoins, after.mCoins, coins);
    FuzzSupport::CheckGrant(before.mSpins, after.mSpins, spins);
    FuzzSupport::CheckGrant(before.mEnergy, after.mEnergy, energy);
    FuzzSupport::CheckGrant(before.mGames, after.mGames, 1);
    FuzzSupport::CheckGrant(before.mUses, after.mUses, NARC::RefundStake::kHelperSlots);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    using Zazi::Json::OutsideAmount::Ceiling;
    using Zazi::Json::OutsideAmount::Kind;
    FuzzSupport::UseShippedHelpers();
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const std::u16string record = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
    store->AddContainer(new JsonSettingsStore::Container(record.c_str(), u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LevelingAwards"));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    player->AddUnlock(InventoryRefundManager::kUnlockPowerUpActivation);
    InventoryRefundManager* refunds = InventoryRefundManager::GetInstance();
    refunds->Init();

    // The saved stake, given back here: within the kinds' ceilings, once.
    for (int pass = 0; pass < 2; ++pass) {
        const RefundBalances before = RefundBalancesOf(*player);
        refunds->ApplyRefund();
        CheckRefund(before, RefundBalancesOf(*player), pass ? 0 : Ceiling(Kind::kCoins), pass ? 0 : Ceiling(Kind::kSpins),
                    pass ? 0 : Ceiling(Kind::kEnergy));
    }

    // The server's answer for a stake of its own: never beyond the stake, and once.
    NARC::RefundStake stake;
    stake.mSerial = 1000000;
    stake.mType = 4;
    stake.mCoins = 500;
    stake.mEnergy = 3;
    stake.mTickets = 2;
    stake.mHelpers[0] = 31;
    stake.mHelpers[3] = 40;
    JsonUtil::JsonDocument document;
    if (parts.size() > 1) JsonUtil::LoadDocumentFromBuffer(&document, parts[1].data(), parts[1].size(), true);
    for (int pass = 0; pass < 2; ++pass) {
        const RefundBalances before = RefundBalancesOf(*player);
        NARC::EconomyAnswers::DeliverRefund(stake, true, JsonUtil::GetRootObject(&document));
        CheckRefund(before, RefundBalancesOf(*player), pass ? 0 : stake.mCoins, pass ? 0 : stake.mTickets, pass ? 0 : stake.mEnergy);
    }
    InventoryRefundManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    FuzzSupport::DropShippedHelpers();
    return 0;
}
