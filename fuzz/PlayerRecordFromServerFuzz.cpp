// The whole player record a server answer carries ("playerProfile"), applied as the game applies
// it over a record the player holds: every balance stays within its range, a refused record
// leaves the held one as it was, and nothing unlocked is locked again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlayerRecordFuzzCheck.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The starting state the checks below rely on: 555 coins and 4 spins are there to be lost, and the
// two unlock ids are the ones tested after the answer. Change an id here and the loop at the end
// must follow.
constexpr const char16_t* kRecordHeldBeforeTheAnswer =
    uR"({"Coins": 555, "Spins": 4, "Energy": 7, "EnergyMax": 10, "Trophies": 100, "BonusSquares": 3,
        "Unlocks": [{"Id": 1022}, {"Id": 1146}], "HelperInventory": [{"Id": 401, "Quantity": 2}],
        "GameStats": {"Lifetime": {"NumGames": 6}}})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    using namespace Zazi::RivoriApp;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(kRecordHeldBeforeTheAnswer, u"PlayerData"));
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    profile->EnsurePlayerData();
    // Taken after EnsurePlayerData, so that whatever that call changes is not blamed on the
    // answer.
    const int64_t coins = store->GetInt64(u"PlayerData.Coins");
    const int64_t spins = store->GetInt64(u"PlayerData.Spins");

    const std::u16string text = FuzzSupport::Wide(std::string(reinterpret_cast<const char*>(data), size));
    const bool applied = profile->ApplyProfileText(text.c_str());
    // Runs for applied and refused answers alike.
    PlayerRecordFuzzCheck::BalancesInRange(store);
    // Only a refusal demands unchanged values: an applied answer may take coins from 555 to 600, a
    // refused one that does so aborts. Coins and spins stand for the whole record here; other
    // fields are not compared.
    if (!applied && (store->GetInt64(u"PlayerData.Coins") != coins || store->GetInt64(u"PlayerData.Spins") != spins)) {
        std::fprintf(stderr, "a refused record changed the one held\n");
        std::abort();
    }
    for (int32_t unlock : {1022, 1146}) {
        if (!profile->IsUnlocked(unlock)) {
            std::fprintf(stderr, "a record locked %d again\n", unlock);
            std::abort();
        }
    }
    // A fuzzer runs many inputs in one process. Dropping the singletons lets the next input start
    // from the held record again instead of from what this answer left behind.
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
