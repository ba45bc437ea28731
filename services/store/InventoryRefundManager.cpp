#include "services/store/InventoryRefundManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "data/strings/StringManager.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/EconomyAnswers.h"
#include "server/RefundInterruptedGameCommand.h"
#include "services/store/RivoriServiceMessageListener.h"

#include <algorithm>
#include <new>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using NARC::RefundStake;

namespace {

constexpr char16_t kDeviceSettings[] = u"DeviceSettings";
constexpr char16_t kRefundTypeKey[] = u"DeviceSettings.RefundType";
constexpr char16_t kCoinsKey[] = u"DeviceSettings.Coins";
constexpr char16_t kEnergyKey[] = u"DeviceSettings.Energy";
constexpr char16_t kTicketsKey[] = u"DeviceSettings.Tickets";
// The three power-up slots, then the finisher (the key's spelling is the record's own).
constexpr const char16_t* kHelperKeys[RefundStake::kHelperSlots] = {u"DeviceSettings.PowerUp0Id", u"DeviceSettings.PowerUp1Id",
                                                                    u"DeviceSettings.PowerUp2Id", u"DeviceSettings.FinsherId"};
constexpr char16_t kClosedManuallyKey[] = u"DeviceSettings.AppClosedManually";
// The serial of the recorded stake, and in the player record the serial of the last one paid.
constexpr char16_t kSerialKey[] = u"DeviceSettings.RefundSerial";
constexpr char16_t kPaidSerialKey[] = u"PlayerData.RefundPaidSerial";
constexpr uint32_t kHandledIds[] = {InventoryRefundManager::kMsgGameEnded, InventoryRefundManager::kMsgLeftGame,
                                    InventoryRefundManager::kMsgGameLaunched, InventoryRefundManager::kMsgMainMenuAttached,
                                    InventoryRefundManager::kMsgFinisherTaken};
constexpr int32_t kPowerUpSlots = 3;
constexpr int32_t kFinisherSlot = 3;
// Tournament cost types.
constexpr int32_t kCostEnergy = 1;
constexpr int32_t kCostCoins = 2;
constexpr int32_t kCostTickets = 3;

JsonSettingsStore* RefundStore() { return JsonSettingsStore::GetInstance(); }

NetworkUserProfile* RefundPlayer() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

int32_t ReadInt(const char16_t* key, int32_t missing) {
    int32_t value = missing;
    RefundStore()->ReadField(key, INT32_MIN, INT32_MAX, value);
    return value;
}

// A stake's serial as the record keeps it: never negative, and one below the largest, so that the
// next serial, one past it, stays within 64 bits; another is refused and reads as 0.
int64_t ReadSerial(const char16_t* key) {
    int64_t value = 0;
    Zazi::Json::OutsideAmount::ReadField(RefundStore()->FindNode(key, nullptr, true), int64_t{0}, INT64_MAX - 1, value, "a refund serial");
    return value;
}

void SaveDeviceSettings() {
    if (!RefundStore()->SaveContainer(kDeviceSettings))
        ZAZI_TRACE(Trace::kTraceKindTrace, "InventoryRefundManager", 0, "The refund record could not be saved");
}

void SendRefundMessage(uint32_t id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, nullptr);
}

kelvstl::string RefundText(const char* id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : kelvstl::string(id);
}

void ReceiveRefundAnswer(const RefundStake& stake, bool granted, Json::JsonDomNode* answer) {
    InventoryRefundManager::GetInstance()->TakeServerAnswer(stake, granted, answer);
}

// A server's amount, never negative and never more than the record holds.
// Read whole (never its low 32 bits), then held to the recorded stake: the server may give back
// less than was staked, never more.
int32_t Capped(Json::JsonDomNode* answer, const char* name, int32_t recorded) {
    int64_t value = 0;
    if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(answer, name), int64_t{0}, INT64_MAX, value, name)) return 0;
    const int32_t held = std::max(recorded, 0);
    return value < held ? static_cast<int32_t>(value) : held;
}

} // namespace

InventoryRefundManager::~InventoryRefundManager() {
    Shutdown();
    // Rewards still waiting for the main menu are owned here until a popup takes them.
    for (PaloGenericRewardInfo* entry : mRewards) delete entry;
    mRewards.clear();
}

void InventoryRefundManager::Init() {
    // A run that ended while the application was inactive left its stake behind on purpose. The
    // first activation of this run clears the flag before the main menu can look at it, so the
    // stake is dropped now, while the flag still tells how the last run ended.
    bool closed = false;
    if (RefundStore()->TryGetBool(kClosedManuallyKey, closed) && closed) CheckPendingRefund();
    if (!mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kHandledIds) server->AddHandler(this, id);
            mRegistered = true;
        }
    }
    NARC::EconomyAnswers::SetRefundReceiver(&ReceiveRefundAnswer);
}

void InventoryRefundManager::Shutdown() {
    if (mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
        mRegistered = false;
    }
    NARC::EconomyAnswers::SetRefundReceiver(nullptr);
}

bool InventoryRefundManager::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case kMsgGameLaunched:
    case kMsgFinisherTaken: {
        IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
        if (!(services && services->IsSplashShowing())) RecordRefund();
        return true;
    }
    case kMsgGameEnded:
    case kMsgLeftGame: ClearRefund(); return true;
    case kMsgMainMenuAttached:
        if (CheckPendingRefund()) ApplyRefund();
        else if (!mRewards.empty()) ShowRewards();
        return true;
    default: return false;
    }
}

void InventoryRefundManager::SetAppClosedManually(bool closed) {
    RefundStore()->SetBool(kClosedManuallyKey, closed);
    SaveDeviceSettings();
}

void InventoryRefundManager::RecordRefund() {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return;
    JsonSettingsStore* store = RefundStore();
    // A finisher taken at a game's end (983) adds to the stake its start recorded.
    const bool newStake = ReadInt(kRefundTypeKey, 0) == kRefundNone;
    switch (session->GetGameMode()) {
    case StatsManager::kModeSinglePlayer:
    case StatsManager::kModeBattle:
        if (RecordEquippedHelpers() > 0) store->SetInt(kRefundTypeKey, kRefundHelpers);
        break;
    case StatsManager::kModeTournament: {
        const TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        if (status && status->mTournament) {
            // What the start took for this game.
            const TournamentStatus::GameCost taken = status->NextGameCost();
            const int32_t cost = taken.mAmount;
            const int32_t type = taken.mKind;
            if (cost >= 1) {
                if (type == kCostTickets) {
                    store->SetInt(kRefundTypeKey, kRefundTickets);
                    store->SetInt(kTicketsKey, cost);
                } else if (type == kCostCoins) {
                    store->SetInt(kRefundTypeKey, kRefundCoins);
                    store->SetInt(kCoinsKey, cost);
                } else if (type == kCostEnergy) {
                    store->SetInt(kRefundTypeKey, kRefundEnergy);
                    store->SetInt(kEnergyKey, cost);
                }
            }
        }
        if (RecordEquippedHelpers() > 0)
            store->SetInt(kRefundTypeKey, ReadInt(kRefundTypeKey, 0) != kRefundNone ? kRefundFeeAndHelpers : kRefundHelpers);
        break;
    }
    case StatsManager::kModeDailyChallenge: {
        IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
        const int32_t cost = services ? services->GetDailyChallengeCost() : 0;
        if (cost >= 1) {
            store->SetInt(kRefundTypeKey, kRefundCoins);
            store->SetInt(kCoinsKey, cost);
        }
        break;
    }
    case StatsManager::kModeGoldRush: store->SetInt(kRefundTypeKey, kRefundGoldRushGame); break;
    default: break;
    }
    // A new stake gets a serial above every one recorded or paid before, so that a paid serial
    // never matches a later game, even after the device settings were lost.
    if (newStake && ReadInt(kRefundTypeKey, 0) != kRefundNone)
        store->SetInt64(kSerialKey, std::max(ReadSerial(kSerialKey), ReadSerial(kPaidSerialKey)) + 1);
    SaveDeviceSettings();
}

int32_t InventoryRefundManager::RecordEquippedHelpers() {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session) return 0;
    int32_t written = 0;
    for (int32_t slot = 0; slot < kPowerUpSlots; ++slot) {
        if (const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot)) {
            RefundStore()->SetInt(kHelperKeys[slot], helper->GetUId());
            ++written;
        }
    }
    // At 983 the finisher just taken has already moved to the previous game's.
    const VududaDezor::FervoHelper* finisher = session->GetSelectedFinisher();
    if (!finisher) finisher = session->GetPreviousFinisher();
    if (finisher) {
        RefundStore()->SetInt(kHelperKeys[kFinisherSlot], finisher->GetUId());
        ++written;
    }
    return written;
}

void InventoryRefundManager::ClearRefund() {
    JsonSettingsStore* store = RefundStore();
    store->SetInt(kRefundTypeKey, kRefundNone);
    for (const char16_t* key : kHelperKeys) store->SetInt(key, -1);
    store->SetInt(kCoinsKey, 0);
    store->SetInt(kEnergyKey, 0);
    store->SetInt(kTicketsKey, 0);
    SaveDeviceSettings();
}

bool InventoryRefundManager::CheckPendingRefund() {
    bool closed = false;
    RefundStore()->TryGetBool(kClosedManuallyKey, closed);
    if (closed) {
        SetAppClosedManually(false);
        ClearRefund();
    }
    return ReadInt(kRefundTypeKey, 0) != kRefundNone;
}

RefundStake InventoryRefundManager::ReadStake() const {
    RefundStake stake;
    stake.mSerial = ReadSerial(kSerialKey);
    stake.mType = ReadInt(kRefundTypeKey, 0);
    // The record is a saved file: its amounts are read whole and held to the amount rule, and
    // one the rule refuses gives nothing back.
    JsonSettingsStore::GetInstance()->ReadGain(kCoinsKey, Json::OutsideAmount::Kind::kCoins, stake.mCoins);
    JsonSettingsStore::GetInstance()->ReadGain(kEnergyKey, Json::OutsideAmount::Kind::kEnergy, stake.mEnergy);
    JsonSettingsStore::GetInstance()->ReadGain(kTicketsKey, Json::OutsideAmount::Kind::kSpins, stake.mTickets);
    for (int32_t slot = 0; slot < RefundStake::kHelperSlots; ++slot) stake.mHelpers[slot] = ReadInt(kHelperKeys[slot], -1);
    // Only what the stake's type gives back counts: an amount left from an earlier record of
    // another type is not part of this game's cost.
    switch (stake.mType) {
    case kRefundCoins: break;
    case kRefundTickets: stake.mCoins = 0; break;
    case kRefundEnergy: stake.mCoins = stake.mTickets = 0; break;
    case kRefundFeeAndHelpers: break;
    default: stake.mCoins = stake.mEnergy = stake.mTickets = 0; break;
    }
    if (stake.mType != kRefundHelpers && stake.mType != kRefundFeeAndHelpers)
        for (int32_t& id : stake.mHelpers) id = -1;
    return stake;
}

bool InventoryRefundManager::IsStakePaid(int64_t serial) const { return serial <= ReadSerial(kPaidSerialKey); }

void InventoryRefundManager::ApplyRefund() {
    NetworkUserProfile* player = RefundPlayer();
    if (!player || !player->IsUnlocked(kUnlockPowerUpActivation)) {
        ClearRefund();
        return;
    }
    const RefundStake stake = ReadStake();
    // A stake whose credit was saved with the player record before the run ended is not paid
    // again: only its record was left behind.
    if (IsStakePaid(stake.mSerial)) {
        ClearRefund();
        return;
    }
    if (!NARC::BackendSettings::GetGameServerHost().empty()) {
        // The server decides: the request is saved with the command queue before the record goes,
        // so the stake is always held by one of them. Sent twice, it is the same request.
        NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
        auto* request = new (std::nothrow) NARC::RefundInterruptedGameCommand();
        if (!request) return;
        request->mStake = stake;
        commands->AddCommand(request);
        if (!commands->SaveQueue()) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "InventoryRefundManager", 0, "The refund request could not be saved; the record stays");
            return;
        }
        ClearRefund();
        commands->SweepAllNow();
        return;
    }
    Credit(stake, stake.mType == kRefundGoldRushGame ? 1 : 0);
    MarkPaid(stake.mSerial);
    ClearRefund();
    LogRefundTelemetry();
    ShowRewards();
}

void InventoryRefundManager::TakeServerAnswer(const RefundStake& stake, bool granted, Json::JsonDomNode* answer) {
    if (IsStakePaid(stake.mSerial)) return;
    if (!granted) {
        // Refused: nothing is given, and the serial is settled so that a copy of the request
        // still in the queue cannot pay it later.
        MarkPaid(stake.mSerial);
        return;
    }
    RefundStake given = stake;
    given.mCoins = Capped(answer, "coins", stake.mCoins);
    given.mEnergy = Capped(answer, "energy", stake.mEnergy);
    given.mTickets = Capped(answer, "tickets", stake.mTickets);
    const int32_t goldRush = Capped(answer, "goldRushGames", stake.mType == kRefundGoldRushGame ? 1 : 0);
    // Helpers: only the recorded ones the server lists.
    Json::JsonDomArray* helpers = JsonUtil::GetArrayMember(answer, "helpers");
    const int32_t listed = helpers ? JsonUtil::GetArraySize(helpers) : 0;
    for (int32_t& id : given.mHelpers) {
        bool found = false;
        for (int32_t i = 0; id != -1 && i < listed && !found; ++i) {
            int32_t value = -1;
            found = Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetArrayElement(helpers, i), INT32_MIN, INT32_MAX, value, "InventoryRefundManager") && value == id;
        }
        if (!found) id = -1;
    }
    Credit(given, goldRush);
    MarkPaid(stake.mSerial);
    LogRefundTelemetry();
    // Shown now on the main menu, else when the menu next appears; a grant of nothing shows none.
    IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
    if (!mRewards.empty() && services && services->IsMainMenuShowing()) ShowRewards();
}

void InventoryRefundManager::Credit(const RefundStake& stake, int32_t goldRushGames) {
    RefundCoins(stake.mCoins);
    RefundEnergy(stake.mEnergy);
    RefundTickets(stake.mTickets);
    if (goldRushGames > 0) {
        if (NetworkUserProfile* player = RefundPlayer()) player->AddGoldRushGames(1);
        SendRefundMessage(kMsgGoldRushRefunded);
        AddRewardEntry(PaloGenericRewardInfo::kKindGoldRushGames, 1, -1);
    }
    for (int32_t id : stake.mHelpers) RefundHelper(id);
}

void InventoryRefundManager::RefundCoins(int32_t amount) {
    NetworkUserProfile* player = RefundPlayer();
    if (amount < 1 || !player) return;
    player->AddCoins(amount, kReasonRefund, kelvstl::string());
    PlayerWalletCounters::GetInstance()->AddCoins(amount, -1.0f, -1.0f);
    AddRewardEntry(PaloGenericRewardInfo::kKindCoins, amount, -1);
}

void InventoryRefundManager::RefundTickets(int32_t amount) {
    NetworkUserProfile* player = RefundPlayer();
    if (amount < 1 || !player) return;
    player->AddSpins(amount);
    AddRewardEntry(PaloGenericRewardInfo::kKindSpins, amount, -1);
}

void InventoryRefundManager::RefundEnergy(int32_t amount) {
    NetworkUserProfile* player = RefundPlayer();
    if (amount < 1 || !player) return;
    player->AddEnergy(amount);
    IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
    const float width = services ? services->GetPortraitWidth() : 0.0f;
    PlayerWalletCounters::GetInstance()->AddEnergy(amount, 0.2f * width, -200.0f);
    AddRewardEntry(PaloGenericRewardInfo::kKindEnergy, amount, -1);
}

void InventoryRefundManager::RefundHelper(int32_t id) {
    NetworkUserProfile* player = RefundPlayer();
    if (id == -1 || !player || !FervoHelperManager::GetInstance()->FindByDefinition(id)) return;
    VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(id, true);
    if (!inventory) return;
    inventory->AddQuantity(1);
    AddRewardEntry(PaloGenericRewardInfo::kKindItem, 1, id);
}

void InventoryRefundManager::AddRewardEntry(int32_t kind, int32_t amount, int32_t id) {
    auto* entry = new (std::nothrow) PaloGenericRewardInfo();
    if (!entry) return;
    entry->mKind = kind;
    entry->mQuantity = amount;
    entry->mDefinition = id;
    entry->mTitle = RefundText("STRID_CORE_REIMBURSE_TITLE");
    entry->mInfo = RefundText("STRID_CORE_REIMBURSE_TEXT");
    mRewards.push_back(entry);
}

void InventoryRefundManager::MarkPaid(int64_t serial) {
    RefundStore()->SetInt64(kPaidSerialKey, serial);
    if (UserProfile::HasInstance() && !UserProfile::GetInstance()->SaveSettings())
        ZAZI_TRACE(Trace::kTraceKindTrace, "InventoryRefundManager", 0, "The player record could not be saved after a refund");
}

void InventoryRefundManager::LogRefundTelemetry() {
    kelvstl::vector<CurrencyItem> items;
    for (const PaloGenericRewardInfo* entry : mRewards) {
        if (entry->mKind == PaloGenericRewardInfo::kKindItem) items.push_back({0, entry->mDefinition, entry->mQuantity});
        else if (entry->mKind == PaloGenericRewardInfo::kKindSpins) items.push_back({1, entry->mDefinition, entry->mQuantity});
        else if (entry->mKind == PaloGenericRewardInfo::kKindGoldRushGames) items.push_back({2, entry->mDefinition, entry->mQuantity});
    }
    IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
    if (!items.empty() && services) services->LogCurrencyChange(items.data(), static_cast<int32_t>(items.size()), kReasonRefund, -1);
}

void InventoryRefundManager::ShowRewards() {
    // The popup opens even with no entry (every recorded helper left the active list): the
    // player is told the game's stake was looked at.
    if (IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices()) {
        services->ShowRewards(&mRewards);
        return;
    }
    for (PaloGenericRewardInfo* entry : mRewards) delete entry;
    mRewards.clear();
}

} // namespace Zazi::RivoriApp
