// The bonus board's server answers that set balances: one answer handed to the spin, the free
// spin and the board reset as each reads it. Every balance it sets stays within its kind's range
// (0 to the ceiling of spins, gold-rush games or a square mask), and one the rule refuses leaves
// the player's value as it was.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/UseFreeSpinCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace Zazi::RivoriApp;

// A balance after the answer: the one before (the rule refused, or the answer left it out) or
// one within the kind's range.
void CheckSetBalance(const char* name, int64_t before, int64_t after, Zazi::Json::OutsideAmount::Kind kind) {
    if (after == before || (after >= 0 && after <= Zazi::Json::OutsideAmount::Ceiling(kind))) return;
    std::fprintf(stderr, "an answer set %s from %lld to %lld\n", name, static_cast<long long>(before), static_cast<long long>(after));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    FuzzSupport::UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LevelingAwards"));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
    Zazi::Json::JsonDomNode* answer = JsonUtil::GetRootObject(&document);
    NARC::UseFreeSpinCommand spin;
    NARC::AwardFreeSpinCommand award;
    NARC::ResetDailyBonusBoardCommand reset;
    NARC::CommandBase* commands[] = {&spin, &award, &reset};
    for (NARC::CommandBase* command : commands) {
        for (int32_t result : {0, 1}) {
            player->SetSpins(7);
            player->SetGoldRushGames(7);
            player->SetBonusSquares(7);
            player->SetUpgradedBonusSquares(7);
            player->SetSpinsInStreak(7);
            command->HandleResponse(result, answer);
            using Zazi::Json::OutsideAmount::Kind;
            CheckSetBalance("spins", 7, player->GetSpins(), Kind::kSpins);
            CheckSetBalance("gold-rush games", 7, player->GetGoldRushGames(), Kind::kGames);
            CheckSetBalance("bonus squares", 7, player->GetPlayerDataInt(u"BonusSquares"), Kind::kSquareMask);
            CheckSetBalance("upgraded squares", 7, player->GetPlayerDataInt(u"UpgradedBonusSquares"), Kind::kSquareMask);
            CheckSetBalance("spins in streak", 7, player->GetPlayerDataInt(u"SpinsInStreak"), Kind::kSpins);
        }
    }
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
