// What the ad network reports of watched rewarded videos, as the rewarded-video manager takes it:
// a first line "helper ID" (the power-up the selection screen offered), then one reward a line,
// "NAME AMOUNT", each handed to the manager as the network's callback hands it. No balance goes
// down and no reward adds more than its kind's ceiling.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameFuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "services/ads/SuperSonicAdj.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

// A whole decimal number of the line, else 0.
int64_t VideoNumber(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() ? value : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    using Zazi::Json::OutsideAmount::Ceiling;
    using Zazi::Json::OutsideAmount::Kind;
    FuzzSupport::UseShippedHelpers();
    static const bool timeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    (void)timeSystem;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const char16_t* name : {u"GameplayCoefficients", u"GameDesignerCoefficients", u"LevelingAwards", u"AdManager"})
        store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    SuperSonicAdj* videos = SuperSonicAdj::GetInstance();
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    if (std::getline(lines, line) && line.rfind("helper ", 0) == 0)
        videos->SetHelperToAward(static_cast<int32_t>(VideoNumber(line.substr(7)) & 0x7fffffff));
    for (int rewards = 0; rewards < 64 && std::getline(lines, line); ++rewards) {
        const size_t space = line.rfind(' ');
        const std::string name = space == std::string::npos ? line : line.substr(0, space);
        // The network's callback hands an int: the low bits are what it hands.
        const int amount = static_cast<int>(static_cast<uint64_t>(VideoNumber(space == std::string::npos ? "" : line.substr(space + 1))));
        const int64_t coins = player->CoinCount();
        const int64_t uses = FuzzSupport::HeldHelperUses(*player);
        videos->OnVideoRewarded(amount, name.c_str());
        FuzzSupport::CheckGrant(coins, player->CoinCount(), Ceiling(Kind::kCoins));
        FuzzSupport::CheckGrant(uses, FuzzSupport::HeldHelperUses(*player), Ceiling(Kind::kHelperUses));
    }
    SuperSonicAdj::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    FuzzSupport::DropShippedHelpers();
    return 0;
}
