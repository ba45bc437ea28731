// The record's data model, access, observers, the counters, the profile summary and the save.
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"

#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfileContainers.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"

#include <algorithm>
#include <cstdio>
#include <limits>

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

NetworkUserProfile::~NetworkUserProfile() = default;

// Refusing null and duplicates means an observer is called once per notification and one
// RemoveObserver takes it off completely. The list holds bare pointers, so an observer must be
// removed before it is destroyed.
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
    // The loop runs over the list as it stood at the start: an observer added during a call first
    // hears the next code, and one removed during a call may still be reached, so it has to stay
    // alive until Notify returns.
    for (IPlayerRecordObserver* observer : observers) observer->OnNotify(code);
}

// Works in two steps: a missing record is created whole from the defaults, then an existing one
// gets the required nodes it lacks. Nodes already present are left alone, and a missing plain
// number such as Coins is not filled in, because only kRequiredNodes is walked.
void NetworkUserProfile::EnsurePlayerData() {
    JsonSettingsStore* store = Store();
    bool madeLevel = false;
    // A container without a root object counts as missing too.
    if (!store->FindContainer(u"PlayerData") || !store->GetRoot(u"PlayerData")) {
        store->AddContainer(new JsonSettingsStore::Container(kDefaultPlayerData, u"PlayerData"));
        madeLevel = true;
    }
    // A second parse of the defaults, kept out of the store, serves as the source for the copies
    // and goes away on return.
    JsonSettingsStore::Container defaults(kDefaultPlayerData, u"Defaults");
    Zazi::Json::JsonDomObject* defaultRoot = defaults.GetRoot();
    Zazi::Json::JsonDomObject* root = store->GetRoot(u"PlayerData");
    if (!defaultRoot || !root) return;
    for (const char16_t* key : kRequiredNodes) {
        // Nested paths are listed separately so that a partial record can be completed: a
        // GameStats with BestStat but no Lifetime gets only Lifetime. If GameStats is missing
        // entirely, its copy brings the children along and their entries are then skipped here.
        if (store->FindNode(key, root, true)) continue;
        store->CreateCopy(key, store->FindNode(key, defaultRoot, true), root);
        // This compares pointers, not text, which works because key comes from the same array.
        // LevelData must therefore stay the first entry, or the level setup below would follow the
        // wrong node.
        madeLevel = madeLevel || key == kRequiredNodes[0];
    }
    // A level made here starts at the table's first level.
    if (madeLevel) {
        // The defaults carry an XpToNextLevel of 0, so the real threshold comes from the level
        // table. Without a first level in the table nothing is set, and a LevelData that was
        // already there keeps its own threshold.
        if (const Profile::LevelRecord* first = LevelingManager::GetInstance()->GetLevel(0))
            SetXpToNextLevel(first->mXpToNext);
    }
}

// ---- Access ---------------------------------------------------------------------------------

// A field of the record at its full width; the balances among them are kept within their kinds
// when a record is loaded or accepted.
int32_t NetworkUserProfile::GetPlayerDataInt(const char16_t* key) { return Store()->GetField(PlayerKey(key).c_str(), INT32_MIN, INT32_MAX); }

void NetworkUserProfile::SetPlayerDataInt(const char16_t* key, int32_t value) { SetPlayerValue(key, value, false); }

kelvstl::string NetworkUserProfile::GetPlayerDataString(const char16_t* key) {
    return Store()->GetString(PlayerKey(key).c_str());
}

// Keys are relative to the player record, and PlayerKey turns them into store paths. MakeParents
// goes first so that a dotted key such as GameStats.Lifetime.NumGames has its enclosing objects
// before the value is stored.
void NetworkUserProfile::SetPlayerDataString(const char16_t* key, const char* text) {
    MakeParents(key);
    Store()->SetString(PlayerKey(key).c_str(), text);
}

kelvstl::string16 NetworkUserProfile::GetPlayerDataWideString(const char16_t* key) {
    return Store()->GetWideString(PlayerKey(key).c_str());
}

// Passes on the store's own answer, so a caller can tell a failed read from an empty text.
bool NetworkUserProfile::TryGetPlayerDataWideString(const char16_t* key, kelvstl::string16& out) {
    return Store()->TryGetWideString(PlayerKey(key).c_str(), out);
}

void NetworkUserProfile::SetPlayerDataWideString(const char16_t* key, const char16_t* text) {
    MakeParents(key);
    Store()->SetWideString(PlayerKey(key).c_str(), text);
}

// For callers that need to tell a missing or unusable field from a real 0. The fallback is
// returned by name on failure, whatever the read left in value.
int32_t NetworkUserProfile::GetPlayerDataIntOr(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    return Store()->ReadField(PlayerKey(key).c_str(), INT32_MIN, INT32_MAX, value) ? value : fallback;
}

int64_t NetworkUserProfile::GetPlayerDataInt64Or(const char16_t* key, int64_t fallback) {
    // Kept whole: each caller holds the field to its own kind (a moment passes the time rule).
    int64_t value = fallback;
    // Looks up the node itself and reads it with the full int64 limits, where the int32 getters
    // above go through the store with INT32_MIN and INT32_MAX.
    return Zazi::Json::OutsideAmount::ReadField(Store()->FindNode(PlayerKey(key).c_str(), nullptr, true), INT64_MIN, INT64_MAX, value,
                                                "a player record field")
               ? value
               : fallback;
}

void NetworkUserProfile::SetPlayerDataInt64(const char16_t* key, int64_t value) { SetPlayerValue(key, value, true); }

void NetworkUserProfile::SetPlayerDataBool(const char16_t* key, bool value) {
    MakeParents(key);
    Store()->SetBool(PlayerKey(key).c_str(), value);
}

bool NetworkUserProfile::TryGetPlayerDataString(const char16_t* key, kelvstl::string& out) {
    return Store()->TryGetString(PlayerKey(key).c_str(), out);
}

// Hands each counter's current value back to its own setter, so that whatever a setter keeps in
// step is brought up to date. Save calls this after the containers were written, whether or not
// that succeeded.
void NetworkUserProfile::RefreshCounters() {
    StoreCoins(CoinCount(), 1);
    SetCurrentXp(GetCurrentXp());
    SetSpins(GetSpins());
    SetGoldRushGames(GetGoldRushGames());
}

// Builds one line of twelve integers, each followed by a dot, and then the previous tier without
// one. The values have no labels, so a reader can tell them apart only by position, and reordering
// them changes the format.
kelvstl::string NetworkUserProfile::BuildProfileSummary() {
    // Summed in 64 bits and narrowed only when printed, so quantities adding up to 4,000,000,000
    // do not wrap into a negative number.
    int64_t quantities = 0;
    for (const auto* record : GetHelperInventoryList()) quantities += record->GetQuantity();
    int32_t trophies = 0;
    // The result is not checked: trophies starts at 0, which stands when the read leaves it alone.
    Store()->ReadGain(u"PlayerData.Trophies", Zazi::Json::OutsideAmount::Kind::kTrophies, trophies);
    const kelvstl::string prevTier = GetPlayerDataString(u"PrevTier");
    // The record can exist without a user profile, as in tools; the score then counts as 0.
    const int32_t leaderboardScore = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetSPLeaderboardScore() : 0;
    // Twelve values of at most 11 characters, twelve dots and the terminator need 145 bytes. The
    // tier is appended to the string afterwards because its length has no such limit.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.%d.", CoinCount(), GetSpins(),
                  GetPlayerDataInt(u"XP"), static_cast<int>(GetHelperInventoryList().size()), SaturateInt32(quantities),
                  leaderboardScore, GetPlayerDataInt(u"GameStats.Lifetime.NumGames"), GetPlayerDataEnergy(),
                  GetEnergyMax(), ArraySize(PlayerArray(u"WeeklyData.POWUserIds")), GetUnlockCount(), trophies);
    kelvstl::string summary(buffer);
    summary += prevTier;
    return summary;
}

bool NetworkUserProfile::Save() {
    // Comes before both ways of saving, so that the helper inventory is put back into the record
    // before the record is written.
    SaveHelperInventory();
    if (!mContainers) {
        // A record outside the user profile (tools) keeps its file in step by itself.
        const bool saved = !Store()->FindContainer(u"PlayerData") || Store()->SaveContainer(u"PlayerData");
        // Having no PlayerData container counts as saved, since there is nothing to write. The
        // wallet is marked only on success, so after a failed Save a grant still counts as
        // unsaved.
        if (saved) mWallet.MarkSaved();
        return saved;
    }
    const bool saved = mContainers->Save();
    if (saved) mWallet.MarkSaved();
    RefreshCounters();
    return saved;
}

// Cheap to call often, as it returns at once unless a grant is waiting. A failed write is reported
// as false once; later calls return true without writing until the wallet has another unsaved
// grant.
bool NetworkUserProfile::SaveGrants() {
    if (!mWallet.HasUnsavedGrant()) return true;
    // Tried once a grant: a home that cannot be written is not written to on every frame.
    const bool saved = Save();
    // Save has already marked the wallet when it succeeded, so this line matters after a failure,
    // where it drops the pending state and prevents a retry on the next call.
    mWallet.MarkSaved();
    return saved;
}

Zazi::Json::JsonDomArray* NetworkUserProfile::PlayerArray(const char16_t* key) {
    return Store()->GetArray(PlayerKey(key).c_str(), nullptr, true);
}

// The same field that BuildProfileSummary prints as its seventh number.
int32_t NetworkUserProfile::GetLifetimeGameCount() { return GetPlayerDataInt(u"GameStats.Lifetime.NumGames"); }

} // namespace Zazi::RivoriApp
