// What the marketing-content service hands back, as the bridge receives it: one event a line
// ("reward NAME", "purchase PRODUCT-ID", "link URL", "dismiss PLACEMENT", "fail PLACEMENT"),
// then, after a line "#--shop--#", the shop data ("ShopItems" as the server sends it) that an
// unlocked reward is looked up in. The bridge, the marketing-content manager's rewards and its
// link handling take every event as the game does.
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "services/ads/UpsightManager.h"
#include "services/ads/VududaDezorPlayHaven.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

constexpr const char kShopSeparator[] = "#--shop--#";
// An answer with more events than this is not one the service sends.
constexpr int kMaxEvents = 256;
// The prize slots of one shop item.
constexpr int64_t kMaxPrizes = 16;

void AddPlayer(const std::string& shop) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const char16_t* name : {u"DeviceSettings", u"GameDesignerCoefficients", u"LevelingAwards", u"ServerLocations"})
        store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
    store->AddContainer(new JsonSettingsStore::Container(u"{\"EnableUpsight\": true}", u"Killswitches"));
    const std::u16string wide(shop.begin(), shop.end());
    store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"ShopItems"));
    Profile::LevelingManager::GetInstance();
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    store->SetInt(u"PlayerData.Age", 30);
}

void Take(VududaDezorPlayHaven& bridge, const std::string& line) {
    const size_t space = line.find(' ');
    const std::string kind = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    (void)MarketingLink::Read(value.c_str());
    (void)VududaDezorPlayHaven::getPreLoadEnumForString(value.c_str());
    if (kind == "reward") {
        // A reward grants its product's prizes, each within its kind's ceiling, never a loss.
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        const int64_t coins = player->CoinCount();
        const int64_t spins = player->GetSpins();
        const int64_t energy = player->GetPlayerDataEnergy();
        bridge.OnRewardUnlocked(value);
        using Zazi::Json::OutsideAmount::Ceiling;
        using Zazi::Json::OutsideAmount::Kind;
        FuzzSupport::CheckGrant(coins, player->CoinCount(), kMaxPrizes * Ceiling(Kind::kCoins));
        FuzzSupport::CheckGrant(spins, player->GetSpins(), kMaxPrizes * Ceiling(Kind::kSpins));
        FuzzSupport::CheckGrant(energy, player->GetPlayerDataEnergy(), 2 * kMaxPrizes * Ceiling(Kind::kEnergy) + player->GetEnergyMax());
    }
    else if (kind == "purchase") bridge.OnPurchaseRequested(value);
    else if (kind == "link") UpsightManager::GetInstance()->HandleOpenUrl(value.c_str());
    else if (kind == "dismiss") bridge.OnContentDismissed(value);
    else if (kind == "fail") bridge.OnRequestFailed(value, "fuzzed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    static const bool timeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    (void)timeSystem;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t separator = input.find(kShopSeparator);
    const std::string events = input.substr(0, separator);
    const std::string shop = separator == std::string::npos ? std::string("{}") : input.substr(separator + sizeof(kShopSeparator) - 1);
    AddPlayer(shop);
    UpsightManager::GetInstance()->Init();
    VududaDezorPlayHaven bridge;
    size_t start = 0;
    for (int count = 0; start < events.size() && count < kMaxEvents; ++count) {
        size_t end = events.find('\n', start);
        if (end == std::string::npos) end = events.size();
        Take(bridge, events.substr(start, end - start));
        start = end + 1;
    }
    UpsightManager::DestroyInstance();
    RivoriTelemetryCoordinator::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
