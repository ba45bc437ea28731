// The record's data model, access, wallet counters, experience and level.
#include "profile/player/NetworkUserProfile.h"

#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

using Profile::LevelingManager;

// Everything the record reads or changes that a backend profile brings, so that a player who
// never reached the backend plays on the same footing.
constexpr const char16_t* kDefaultPlayerData = uR"({
"Coins": 0, "PremiumCoins": 0, "Spins": 0, "GoldRushGames": 0, "XP": 0,
"LevelData": {"Level": 1, "CurrentXp": 0, "XpToNextLevel": 0},
"Energy": 10, "EnergyMax": 10, "EnergyDate": 0,
"BonusSquares": 0, "UpgradedBonusSquares": 0, "SpinsInStreak": 0,
"Unlocks": [], "HelperInventory": [], "GoalData": [],
"GameStats": {
  "BestStat": {"Score": 0, "LinesCleared": 0, "Multiplier": 0, "Rivori": 0},
  "Lifetime": {"Score": 0, "LinesCleared": 0, "Multiplier": 0, "XP": 0, "Coins": 0, "Rivori": 0,
               "TSpins": 0, "CascadeLineClears": 0, "NumDroppedQuadrels": 0, "NumGames": 0, "Helpers": []}},
"SinglePlayerGame": {"GamesPlayed": 0, "CoinsEarned": 0},
"DailyChallengeData": {"DailyChallengeId": 0, "ChallengesCompleted": 0, "PowerUpPace": 7,
                       "DCFTUESetsCompleted": 0, "FTUEDailyChallengeExpiryTime": -1},
"SpenderData": {"AmtSpent": 0, "LastPurchaseDate": 0},
"WeeklyData": {"POWUserIds": []},
"LastChallengeDate": 0
})";

// Parents before children: each is copied from the defaults when PlayerData lacks it.
constexpr const char16_t* kRequiredNodes[] = {
    u"LevelData",        u"Unlocks",           u"HelperInventory",  u"GoalData",
    u"GameStats",        u"GameStats.BestStat", u"GameStats.Lifetime", u"GameStats.Lifetime.Helpers",
    u"SinglePlayerGame", u"DailyChallengeData", u"SpenderData",       u"WeeklyData",
    u"WeeklyData.POWUserIds",
};

} // namespace

NetworkUserProfile::NetworkUserProfile() = default;

NetworkUserProfile::~NetworkUserProfile() {
    for (auto* receipt : mPendingReceipts) delete receipt;
    for (auto* record : mHelperInventory) delete record;
}

bool NetworkUserProfile::AddObserver(IPlayerRecordObserver* observer) {
    if (!observer || std::find(mObservers.begin(), mObservers.end(), observer) != mObservers.end()) return false;
    mObservers.push_back(observer);
    return true;
}

bool NetworkUserProfile::RemoveObserver(IPlayerRecordObserver* observer) {
    auto found = std::find(mObservers.begin(), mObservers.end(), observer);
    if (found == mObservers.end()) return false;
    mObservers.erase(found);
    return true;
}

void NetworkUserProfile::Notify(int32_t code) {
    // A copy, so an observer may take itself off during the call.
    const ObserverList observers = mObservers;
    for (IPlayerRecordObserver* observer : observers) observer->OnNotify(code);
}

void NetworkUserProfile::EnsurePlayerData() {
    JsonSettingsStore* store = Store();
    bool madeLevel = false;
    if (!store->FindContainer(u"PlayerData") || !store->GetRoot(u"PlayerData")) {
        store->AddContainer(new JsonSettingsStore::Container(kDefaultPlayerData, u"PlayerData"));
        madeLevel = true;
    }
    JsonSettingsStore::Container defaults(kDefaultPlayerData, u"Defaults");
    Zazi::Json::JsonDomObject* defaultRoot = defaults.GetRoot();
    Zazi::Json::JsonDomObject* root = store->GetRoot(u"PlayerData");
    if (!defaultRoot || !root) return;
    for (const char16_t* key : kRequiredNodes) {
        if (store->FindNode(key, root, true)) continue;
        store->CreateCopy(key, store->FindNode(key, defaultRoot, true), root);
        madeLevel = madeLevel || key == kRequiredNodes[0];
    }
    // A level made here starts at the table's first level.
    if (madeLevel) {
        if (const Profile::LevelRecord* first = LevelingManager::GetInstance()->GetLevel(0))
            SetXpToNextLevel(first->mXpToNext);
    }
}

// ---- Access ---------------------------------------------------------------------------------

int32_t NetworkUserProfile::GetPlayerDataInt(const char16_t* key) { return Store()->GetInt(PlayerKey(key).c_str()); }

void NetworkUserProfile::SetPlayerDataInt(const char16_t* key, int32_t value) { SetPlayerValue(key, value, false); }

kelvstl::string NetworkUserProfile::GetPlayerDataString(const char16_t* key) {
    return Store()->GetString(PlayerKey(key).c_str());
}

void NetworkUserProfile::SetPlayerDataString(const char16_t* key, const char* text) {
    MakeParents(key);
    Store()->SetString(PlayerKey(key).c_str(), text);
}

kelvstl::string16 NetworkUserProfile::GetPlayerDataWideString(const char16_t* key) {
    return Store()->GetWideString(PlayerKey(key).c_str());
}

bool NetworkUserProfile::TryGetPlayerDataWideString(const char16_t* key, kelvstl::string16& out) {
    return Store()->TryGetWideString(PlayerKey(key).c_str(), out);
}

void NetworkUserProfile::SetPlayerDataWideString(const char16_t* key, const char16_t* text) {
    MakeParents(key);
    Store()->SetWideString(PlayerKey(key).c_str(), text);
}

int32_t NetworkUserProfile::GetPlayerDataIntOr(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    return Store()->TryGetInt(PlayerKey(key).c_str(), value) ? value : fallback;
}

int64_t NetworkUserProfile::GetPlayerDataInt64Or(const char16_t* key, int64_t fallback) {
    int64_t value = fallback;
    return Store()->TryGetInt64(PlayerKey(key).c_str(), value) ? value : fallback;
}

void NetworkUserProfile::SetPlayerDataInt64(const char16_t* key, int64_t value) { SetPlayerValue(key, value, true); }

void NetworkUserProfile::SetPlayerDataBool(const char16_t* key, bool value) {
    MakeParents(key);
    Store()->SetBool(PlayerKey(key).c_str(), value);
}

bool NetworkUserProfile::TryGetPlayerDataString(const char16_t* key, kelvstl::string& out) {
    return Store()->TryGetString(PlayerKey(key).c_str(), out);
}

// ---- Wallet ---------------------------------------------------------------------------------

int32_t NetworkUserProfile::CoinCount() { return GetPlayerDataInt(u"Coins"); }

void NetworkUserProfile::StoreCoins(int32_t value, int32_t notify) {
    SetPlayerDataInt(u"Coins", value);
    if (notify == 1) Notify(kNotifyCoins);
}

int32_t NetworkUserProfile::GetSpins() { return GetPlayerDataInt(u"Spins"); }

void NetworkUserProfile::SetSpins(int32_t value) {
    SetPlayerDataInt(u"Spins", value);
    if (IPlayerNotices* notices = PlayerRecordLinks::Get().mNotices) notices->SetBadgeFlag(value != 0);
}

int32_t NetworkUserProfile::GetGoldRushGames() { return GetPlayerDataInt(u"GoldRushGames"); }

void NetworkUserProfile::SetGoldRushGames(int32_t value) { SetPlayerDataInt(u"GoldRushGames", value); }

void NetworkUserProfile::AddSpins(int32_t delta) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("Spins", delta);
    command.SetInfo("AddSpins", kReasonNone);
    QueuePlayerCommand(command);
    SetSpins(SaturatingAdd(GetSpins(), delta));
    SendGameMessage(kMessageSpinsChanged, nullptr);
    SweepPlayerCommandsNow();
}

void NetworkUserProfile::AddGoldRushGames(int32_t delta) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("GoldRushGames", delta);
    command.SetInfo("AddGoldRushGames", kReasonNone);
    QueuePlayerCommand(command);
    SetGoldRushGames(SaturatingAdd(GetGoldRushGames(), delta));
}

namespace {

void QueueAbsolute(const char* field, int32_t value) {
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute(field, value);
    kelvstl::string info("Set");
    info += field;
    command.SetInfo(info.c_str(), PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
}

} // namespace

void NetworkUserProfile::SetBonusSquares(int32_t value) {
    QueueAbsolute("BonusSquares", value);
    SetPlayerDataInt(u"BonusSquares", value);
}

void NetworkUserProfile::SetUpgradedBonusSquares(int32_t value) {
    QueueAbsolute("UpgradedBonusSquares", value);
    SetPlayerDataInt(u"UpgradedBonusSquares", value);
}

void NetworkUserProfile::SetSpinsInStreak(int32_t value) {
    QueueAbsolute("SpinsInStreak", value);
    SetPlayerDataInt(u"SpinsInStreak", value);
}

void NetworkUserProfile::SetNextFreeSpinTime(int64_t value) { SetPlayerDataInt64(u"NextFreeSpinTime", value); }
void NetworkUserProfile::SetPremiumBoardStartTime(int64_t value) { SetPlayerDataInt64(u"PremiumBoardStartTime", value); }
void NetworkUserProfile::SetNextBoardResetTime(int64_t value) { SetPlayerDataInt64(u"NextBoardResetTime", value); }

void NetworkUserProfile::ResetDailyBonusBoard(int64_t premiumBoardTime) {
    if (premiumBoardTime < 0) return;
    SendGameMessage(kMessageBonusBoardReset, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
    PlayerCommand command(PlayerCommand::kBoardReset);
    command.SetAbsolute("PremiumBoardTime", premiumBoardTime);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
}

void NetworkUserProfile::RefreshCounters() {
    StoreCoins(CoinCount(), 1);
    SetCurrentXp(GetCurrentXp());
    SetSpins(GetSpins());
    SetGoldRushGames(GetGoldRushGames());
}

// ---- Experience and level -------------------------------------------------------------------

int32_t NetworkUserProfile::GetCurrentXp() { return GetLevelMember(u"CurrentXp"); }

void NetworkUserProfile::SetCurrentXp(int32_t value) { SetLevelMember(u"CurrentXp", value); }

int32_t NetworkUserProfile::GetLevelIndex() {
    // The level counts only beside its XpToNextLevel, as the backend always sends the pair.
    if (!Store()->HasKey(u"PlayerData.LevelData") || !Store()->HasKey(u"PlayerData.LevelData.XpToNextLevel")) return 0;
    return Store()->GetInt(u"PlayerData.LevelData.Level") - 1;
}

void NetworkUserProfile::SetLevelIndex(int32_t index) { SetLevelMember(u"Level", index + 1); }

int32_t NetworkUserProfile::GetXpToNextLevel() { return GetLevelMember(u"XpToNextLevel"); }

void NetworkUserProfile::SetXpToNextLevel(int32_t value) { SetLevelMember(u"XpToNextLevel", value); }

int32_t NetworkUserProfile::GetSinglePlayerCoinsEarned() {
    return ReadObjectMember(u"SinglePlayerGame", u"CoinsEarned");
}

int32_t NetworkUserProfile::GetSinglePlayerGamesPlayed() {
    return ReadObjectMember(u"SinglePlayerGame", u"GamesPlayed");
}

int32_t NetworkUserProfile::AddXp(int32_t xp, int32_t reasonCode) {
    LevelingManager* leveling = LevelingManager::GetInstance();
    const int32_t level = GetLevelIndex();
    int32_t toNext = GetXpToNextLevel();
    const int32_t last = leveling->GetMaxLevelIndex();
    int32_t gained = level > last ? last - level : 0;
    int64_t newXp = static_cast<int64_t>(GetCurrentXp()) + xp;
    // Bounded by the table: each turn either takes the next record or stops.
    while (newXp >= toNext) {
        const Profile::LevelRecord* next = leveling->GetLevel(level + gained + 1);
        if (!next) {
            newXp = 0;
            break;
        }
        newXp -= toNext;
        ++gained;
        toNext = next->mXpToNext;
    }
    const int32_t current = SaturateInt32(newXp);

    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("XP", xp);
    command.SetAbsolute("CurrentXp", current);
    SetCurrentXp(current);
    if (gained != 0) {
        command.AddDelta("Level", gained);
        SetLevelIndex(level + gained);
        command.SetAbsolute("XpToNextLevel", toNext);
        SetXpToNextLevel(toNext);
    }
    command.SetInfo("AddXp: ", reasonCode);
    QueuePlayerCommand(command);
    ProfilePicManager::GetInstance()->ReportUnlockedCount();

    SetPlayerDataInt(u"XP", SaturatingAdd(GetPlayerDataInt(u"XP"), xp));
    Save();
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogEvent70008(xp, 0, 0);
    return gained;
}

void NetworkUserProfile::AwardLevelUpForGrandfatheredLevel0Base() {
    LevelingManager* leveling = LevelingManager::GetInstance();
    const int32_t n = GetLevelIndex();
    int64_t sum = 0;
    for (int32_t i = 0; i <= n; ++i) {
        const Profile::LevelRecord* record = leveling->GetLevel(i);
        if (!record) {
            // Nothing past the table's end adds to the total.
            if (i > leveling->GetMaxLevelIndex()) break;
            continue;
        }
        sum += record->mXpToNext;
    }
    const int32_t total = SaturateInt32(sum);
    const int32_t oldXp = GetPlayerDataInt(u"XP");
    const int32_t delta = SaturateInt32(static_cast<int64_t>(total) - oldXp);
    const int32_t last = leveling->GetMaxLevelIndex();
    int32_t gain = n > last ? 1 - n + last : 1;
    int32_t toNext = 0;
    if (const Profile::LevelRecord* record = leveling->GetLevel(n + gain)) {
        toNext = record->mXpToNext;
    } else {
        gain -= 1;
    }

    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.AddDelta("XP", delta);
    if (gain != 0) {
        command.SetAbsolute("CurrentXp", 0);
        SetCurrentXp(0);
        command.AddDelta("Level", gain);
        SetLevelIndex(n + gain);
        command.SetAbsolute("XpToNextLevel", toNext);
        SetXpToNextLevel(toNext);
    }
    command.SetInfo("AwardLevelUpForGrandfatheredLevel0Base", kReasonNone);
    QueuePlayerCommand(command);
    ProfilePicManager::GetInstance()->ReportUnlockedCount();

    SetPlayerDataInt(u"XP", total);
    Save();
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry) telemetry->LogEvent70008(delta, 1, oldXp);
}

kelvstl::string NetworkUserProfile::BuildProfileSummary() {
    int64_t quantities = 0;
    for (const auto* record : mHelperInventory) quantities += record->GetQuantity();
    int32_t trophies = 0;
    Store()->TryGetInt(u"PlayerData.Trophies", trophies);
    const kelvstl::string prevTier = GetPlayerDataString(u"PrevTier");
    const int32_t leaderboardScore = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetSPLeaderboardScore() : 0;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.", CoinCount(), GetSpins(),
                  GetPlayerDataInt(u"XP"), static_cast<int>(mHelperInventory.size()), SaturateInt32(quantities),
                  leaderboardScore, GetPlayerDataInt(u"GameStats.Lifetime.NumGames"), GetPlayerDataEnergy(),
                  GetEnergyMax(), ArraySize(PlayerArray(u"WeeklyData.POWUserIds")), GetUnlockCount(), trophies);
    kelvstl::string summary(buffer);
    summary += prevTier;
    return summary;
}

void NetworkUserProfile::Save() {
    if (UserProfile::HasInstance() && UserProfile::GetInstance()->GetNetworkUserProfile() == this) {
        UserProfile::GetInstance()->SaveSettings();
        return;
    }
    // A record outside the user profile (tools) keeps its file in step by itself.
    SaveHelperInventory();
    if (Store()->FindContainer(u"PlayerData")) Store()->SaveContainer(u"PlayerData");
}

} // namespace Zazi::RivoriApp
