// The bonus board's data as downloads and server answers bring it, in one input of three parts:
// the "BonusBoards" container, the player's board values as a server answer leaves them (an
// object of "BonusSquares", "UpgradedBonusSquares", "SpinsInStreak", "Spins",
// "NextFreeSpinTime", "NextBoardResetTime" and "PremiumBoardStartTime"), and the
// "LocalPushNotes" container. The board is started on them and played through: draws,
// landings, claims and video bonuses, upgrades, ticks past the reset, the preview, a reload and
// the reset's answer.
#include "fuzz/FuzzSupport.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "services/ads/NotificationManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Zazi::RivoriApp::BonusFervoManager;

const char16_t* const kContainers[] = {u"BonusBoards", u"BonusFuzzPlayer", u"LocalPushNotes"};

void PutContainer(const std::string& part, const char16_t* name) {
    const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(part.data()), part.size());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), name));
}

// The player's board values from the second part, stored the way the command layer stores an
// answer's.
void CopyPlayerValues(Zazi::RivoriApp::NetworkUserProfile* player) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int32_t value = 0;
    for (const char16_t* key : {u"BonusSquares", u"UpgradedBonusSquares", u"SpinsInStreak", u"Spins"}) {
        std::u16string path = std::u16string(u"BonusFuzzPlayer.") + key;
        if (store->TryGetIntTruncating(path.c_str(), value)) player->SetPlayerDataInt(key, value);
    }
    int64_t wide = 0;
    for (const char16_t* key : {u"NextFreeSpinTime", u"NextBoardResetTime", u"PremiumBoardStartTime"}) {
        std::u16string path = std::u16string(u"BonusFuzzPlayer.") + key;
        if (store->TryGetInt64(path.c_str(), wide)) player->SetPlayerDataInt64(key, wide);
    }
}

void Send(uint32_t id, intptr_t payload) {
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, reinterpret_cast<void*>(payload));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 3);
    for (size_t i = 0; i < parts.size(); ++i) PutContainer(parts[i], kContainers[i]);
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    CopyPlayerValues(player);

    constexpr int64_t kNow = 1700000000000;
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(kNow);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    manager->Init();
    for (int spin = 0; spin < 30; ++spin) {
        const int32_t square = manager->DrawSquare();
        Send(BonusFervoManager::kMessagePreparePrize, 0);
        Send(BonusFervoManager::kMessageClaimPrize, square);
        Send(BonusFervoManager::kMessageVideoWatched, spin % 4);
        manager->RefreshUpgradeProgress();
        manager->Update(0, 30);
    }
    Send(BonusFervoManager::kMessagePreviewRequest, 1);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(BonusFervoManager::kMessagePreviewRequest, nullptr);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(JsonSettingsStore::kMessageContainerReplaced,
                                                                   const_cast<char*>("BonusBoards"));
    Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(kNow + 48 * 3600000LL);
    manager->Update(0, 30);
    CopyPlayerValues(player);
    Send(Zazi::RivoriApp::NARC::ResetDailyBonusBoardCommand::kMessageReset, 0);
    manager->SchedulePremiumBoardNote();
    manager->Shutdown();

    BonusFervoManager::DestroyInstance();
    Zazi::RivoriApp::NotificationManager::DestroyInstance();
    Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
    Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    // The wallet counters point at the player record.
    Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
