// The start of a game from the play console (message 959): the play press reported, the coins of
// the selection and the mode's entry checked, the entry paid, the chosen power-ups and finisher
// consumed or bought, the player's record saved, and then the change to the game scene.
//
// The selection's price is worked out once, at the press: the coins checked are the coins paid,
// the helpers' and a coin entry's together, so neither a price that changed since the cost was
// shown nor two costs checked apart can take the wallet below zero.
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"

#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "server/CommandManager.h"
#include "server/UpdatePlayerInventoryCommand.h"
#include "services/store/SuggestedComboJsonHelper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace Msg = PowerUpSelectionMessages;
using VududaDezor::FervoGameSession;
using VududaDezor::FervoHelper;

namespace {

// The coin changes of the start, as the player record numbers their reasons.
constexpr int32_t kReasonTournamentEntry = 33;
using PowerUpSelectionParts::kUsesPerFreeUse;
using PowerUpSelectionParts::kUsesPerPurchase;

// The kind travels as the pointer's own numeric value, not as an address: energy arrives as 1 and
// spins as 3, while coins arrive as null.
void OpenNeedMore(int32_t kind) {
    // The popup reads its user data as the short resource's number: none means coins.
    void* userData = kind == PaloPowerUpSelectionPlayConsole::kCostCoins ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(kind));
    PaloSceneManager::GetInstance()->ShowViewByName(PaloPowerUpSelectionPlayConsole::kNeedMoreView, userData);
}

// An empty slot may be passed straight in: a null helper gives a null record instead of a lookup.
const HelperInfo* StartInfo(const FervoHelper* helper) {
    return helper ? PlayerRecordLinks::FindHelper(helper->GetUId()) : nullptr;
}

} // namespace

// The record starts as kind none with amount 0, and modes other than tournament and battle return
// it like that. CheckEntryCost then passes and PayEntryCost takes nothing.
PaloPowerUpSelectionPlayConsole::EntryCost PaloPowerUpSelectionPlayConsole::FindEntryCost() {
    EntryCost entry;
    FervoGameSession* session = ProfileGameSession::Attach();
    const int32_t mode = session ? session->GetGameMode() : -1;
    if (mode == StatsManager::kModeTournament) {
        // The price the card and the wrap screen showed for this game.
        const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        // Without a current tournament there is no price to read, so the entry stays free.
        if (!status || !status->mTournament) return entry;
        const TournamentStatus::GameCost cost = status->NextGameCost();
        entry.mKind = cost.mKind;
        entry.mAmount = cost.mAmount;
        // A kind outside the three payable ones drops the whole record, so no amount is left
        // behind without a resource to take it from.
        if (entry.mKind != kCostEnergy && entry.mKind != kCostCoins && entry.mKind != kCostSpins) entry = EntryCost{};
    } else if (mode == StatsManager::kModeBattle && ActiveBattle) {
        // A battle's entry is paid in energy, whatever its amount.
        entry.mKind = kCostEnergy;
        entry.mAmount = ActiveBattle->GetEnergyCost();
    }
    // PayEntryCost adds the negated amount, so a negative one would pay the player: -5 would end
    // as AddEnergy(5).
    if (entry.mAmount < 0) entry.mAmount = 0;
    return entry;
}

// All checks come before the first payment, so a start that is refused leaves the wallet and the
// helpers as they were. The press is logged before the checks, which means refused presses are
// logged too.
bool PaloPowerUpSelectionPlayConsole::StartGame() {
    const SelectionPrice price = PriceSelection();
    LogPlayPressed(price);
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (!player) return false;
    const int32_t helperCoins = price.Total();
    // The helpers' coins are checked on their own here because CheckEntryCost looks at coins only
    // for a coin entry. With 300 coins, helpers for 500 and an energy entry, the start stops at
    // this point.
    if (player->CoinCount() < helperCoins) {
        OpenNeedMore(kCostCoins);
        return false;
    }
    const EntryCost entry = FindEntryCost();
    if (!CheckEntryCost(entry, helperCoins)) return false;
    // The entry goes first: PayEntryCost also turns an unset game mode into single player, and
    // SpendHelpers and the crash key read that mode afterwards.
    PayEntryCost(entry);
    SpendHelpers(price);
    MenuScreenSupport::Post(Msg::kShowGameScene);
    // Refreshed after both payments, so the counters take in the entry as well as the helpers.
    PlayerWalletCounters::GetInstance()->Refresh();
    SetCrashReporterGameKey();
    return true;
}

// Empty slots are left out of the logged power-ups, so a position in that list does not tell the
// slot. A missing finisher is logged as -1.
void PaloPowerUpSelectionPlayConsole::LogPlayPressed(const SelectionPrice& price) {
    FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return;
    kelvstl::vector<int32_t> awarded;
    for (int32_t id : mAdAwardedIds) awarded.push_back(id);
    kelvstl::vector<int32_t> powerUps;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (const FervoHelper* p = session->GetPowerUpInSlot(slot)) powerUps.push_back(p->GetUId());
    }
    const FervoHelper* finisher = session->GetSelectedFinisher();
    RivoriTelemetryCoordinator::GetInstance()->LogEvent3593(session->GetGameMode(), awarded, powerUps,
                                                            finisher ? finisher->GetUId() : -1, price.mIsCombo ? "Y" : "N");
}

// Only compares and never takes anything. A false result means the need-more popup has been opened
// for the entry's own resource.
bool PaloPowerUpSelectionPlayConsole::CheckEntryCost(const EntryCost& entry, int32_t helperCoins) {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (!player || entry.mKind == kCostNone) return true;
    int64_t have = 0;
    // Kept in 64 bits because the helpers' coins are added below: 2,000,000,000 plus 500,000,000
    // would overflow 32 bits.
    int64_t need = entry.mAmount;
    switch (entry.mKind) {
    case kCostSpins:
        have = player->GetSpins();
        break;
    case kCostCoins:
        // The helpers are paid from the same coins.
        have = player->CoinCount();
        // With 900 coins, an entry of 600 and helpers for 400 each fit alone, but together they
        // need 1000, so the popup opens.
        need += helperCoins;
        break;
    case kCostEnergy:
        have = player->GetPlayerDataEnergy();
        break;
    default:
        return true;
    }
    if (have >= need) return true;
    OpenNeedMore(entry.mKind);
    return false;
}

// Relies on CheckEntryCost having passed for the same entry, since the balance is not looked at
// again here.
void PaloPowerUpSelectionPlayConsole::PayEntryCost(const EntryCost& entry) {
    FervoGameSession* session = ProfileGameSession::Attach();
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (!session || !player) return;
    if (session->GetGameMode() == StatsManager::kModeNone) session->SetGameMode(StatsManager::kModeSinglePlayer);
    if (session->GetGameMode() == StatsManager::kModeTournament) {
        // The current score restarts for every tournament game, also when the entry costs nothing.
        if (TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus()) status->mCurrentScore = 0;
    }
    switch (entry.mKind) {
    case kCostSpins:
        player->AddSpins(-entry.mAmount);
        break;
    case kCostCoins:
        player->AddCoins(-entry.mAmount, kReasonTournamentEntry, kelvstl::string());
        break;
    case kCostEnergy:
        player->AddEnergy(-entry.mAmount);
        break;
    default:
        break;
    }
}

// Works from the price record made at the press and never asks for a price again. It handles the
// slots, then the finisher, then the use counts, the command and the save.
void PaloPowerUpSelectionPlayConsole::SpendHelpers(const SelectionPrice& price) {
    FervoGameSession* session = ProfileGameSession::Attach();
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    if (!session || !player) return;
    const int32_t mode = session->GetGameMode();
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    // The cast gives null if the created command is of another type, hence the test of uses before
    // each access.
    auto* uses = dynamic_cast<NARC::UpdatePlayerLifetimeHelpersCommand*>(
        commands->CreateCommand(NARC::UpdatePlayerLifetimeHelpersCommand::kTypeId));
    const FervoHelper* used[kSlotCount + 1] = {nullptr, nullptr, nullptr, nullptr};
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        FervoHelper* p = session->GetPowerUpInSlot(slot);
        const HelperInfo* info = StartInfo(p);
        VududaDezor::FervoHelperInventory* entry = player->FindHelperInventoryFor(info, true);
        // A slot without an inventory entry is skipped whole: nothing is paid, used up or counted
        // for it.
        if (!entry) continue;
        used[slot] = p;
        const int32_t coins = price.mPowerUps[slot];
        // A bought power-up first receives its new uses and then loses one below, like an owned
        // one. If a purchase grants n uses, the stock ends n - 1 higher than before.
        if (price.mBuy[slot]) {
            if (coins != 0) {
                player->AddCoins(-coins, NetworkUserProfile::kReasonPurchaseItem, kelvstl::string());
                player->RecordHelperSpending(-coins, info, mode);
            }
            // A free power-up counts as bought with 0 coins: no coin change is recorded, and the
            // number of uses granted is the free one.
            entry->AddQuantity(coins != 0 ? kUsesPerPurchase : kUsesPerFreeUse);
            MenuScreenSupport::Send(Msg::kHelperBought, p);
        }
        entry->AddQuantity(-1);
        if (uses) uses->AddUses(p->GetUId(), 1);
    }
    if (FervoHelper* f = session->GetSelectedFinisher()) {
        const HelperInfo* info = StartInfo(f);
        VududaDezor::FervoHelperInventory* entry = player->FindHelperInventoryFor(info, false);
        if (!entry) entry = player->CreateHelperInventory(info);
        // Three outcomes are possible: one owned use is taken, coins are paid, or a price of 0
        // takes nothing. Unlike a power-up, a finisher paid with coins adds no uses to the
        // inventory, as the coins cover this game's use. The use is counted in each case.
        if (price.mFinisherFromInventory && entry) {
            entry->AddQuantity(-1);
        } else if (price.mFinisher != 0) {
            player->AddCoins(-price.mFinisher, NetworkUserProfile::kReasonPurchaseItem, kelvstl::string());
            player->RecordHelperSpending(-price.mFinisher, info, mode);
            PlayerWalletCounters::GetInstance()->Refresh();
        }
        if (uses) uses->AddUses(f->GetUId(), 1);
        used[kSlotCount] = f;
    }
    // Slots that were skipped stayed null in this array, so only helpers really taken into the
    // game are counted.
    for (const FervoHelper* helper : used) {
        if (helper) player->IncrementHelperUses(helper->GetUId());
    }
    if (uses) commands->AddCommand(uses);
    commands->SweepAllNow();
    // Saved last, so that the record holds the entry, the purchases and the use counts together.
    UserProfile::GetInstance()->SaveSettings();
}

void PaloPowerUpSelectionPlayConsole::SetCrashReporterGameKey() {
    FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return;
    const int32_t mode = session->GetGameMode();
    const char* type = mode == StatsManager::kModeSinglePlayer ? "sp"
                       : mode == StatsManager::kModeTournament ? "tournament"
                       : mode == StatsManager::kModeBattle     ? "battle"
                                                               : "";
    kelvstl::string powerUps;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const FervoHelper* p = session->GetPowerUpInSlot(slot);
        char id[16];
        // An empty slot is written as 0 to keep the three places fixed. The longest number with
        // its comma takes 12 characters and the terminator, which fits in 16.
        std::snprintf(id, sizeof id, "%d,", p ? p->GetUId() : 0);
        powerUps += id;
    }
    const FervoHelper* finisher = session->GetSelectedFinisher();
    char tournament[40] = "";
    if (mode == StatsManager::kModeTournament) {
        const long long id = StatsManager::GetInstance()->GetCurrentTournamentStatus()
                                 ? static_cast<long long>(StatsManager::GetInstance()->GetCurrentTournamentId())
                                 : 0;
        std::snprintf(tournament, sizeof tournament, "tourID:%lld", id);
    }
    char text[160];
    // Slots 12, empty and 7 in a single-player game without a finisher give
    // "gameType:sp-PU:12,0,7,-F:0 ", where the last blank comes before the empty tournament part.
    std::snprintf(text, sizeof text, "gameType:%s-PU:%s-F:%d %s", type, powerUps.c_str(), finisher ? finisher->GetUId() : 0, tournament);
    CrashReporterWrapper::GetInstance()->SetCustomKey("game", text);
}

} // namespace Zazi::RivoriApp
