// Named device settings of the profile: the language with its string tables, the recorded
// player and trophy count, and the single-player leaderboard record.
#include "profile/player/UserProfile.h"

#include "data/json/JsonDomNode.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

namespace {

// Relative to the DeviceSettings root, without the container's name: StoreSPLeaderboardResponse
// hands it to CreateCopy with that root as the start node, and a key without a dot creates the
// member right there.
constexpr const char16_t* kLeaderboard = u"SPLeaderboardResponse";
constexpr const char16_t* kCurrentEntry = u"currentSPLBScore";
constexpr const char16_t* kPreviousEntry = u"previousSPLBScore";

// "SPLeaderboardResponse.<entry>.<member>", or "SPLeaderboardResponse.<member>" without an entry.
kelvstl::string16 LeaderboardKey(const char16_t* entry, const char16_t* member) {
    kelvstl::string16 key(kLeaderboard);
    // With kCurrentEntry and "Score" the key becomes
    // "SPLeaderboardResponse.currentSPLBScore.Score"; with a null entry and "resetSPLB" it is
    // "SPLeaderboardResponse.resetSPLB".
    if (entry) {
        key += u'.';
        key += entry;
    }
    key += u'.';
    key += member;
    return key;
}

void LoadStringTables(int32_t language, const kelvstl::string16& table) {
    StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    if (strings) strings->LoadTableFile(static_cast<uint32_t>(language), ResourceMan::GetManager(), table.c_str());
}

} // namespace

// ---- Language -------------------------------------------------------------------------------

void UserProfile::SetLanguage(const int32_t* language) {
    // A null language changes nothing. The setting is written before the screens are looked up, so
    // the choice is kept even when there are none to tell.
    if (!language) return;
    SetDeviceSettingInt(u"Language", *language);
    IPlayerScreens* screens = PlayerRecordLinks::Get().mScreens;
    if (!screens) return;
    // The tables come first: screens that fetch their texts again in OnLanguageChanged must find
    // the new language loaded.
    LoadStringTables(*language, screens->GetStringTableFileName(*language));
    screens->OnLanguageChanged(*language);
}

// ---- Recorded player and trophies -----------------------------------------------------------

void UserProfile::RecordUserId() {
    const kelvstl::string id = mNetworkUserProfile->GetRivoriId();
    EnsureString(u"DeviceSettings.UserId", id.c_str());
    // Overwrites the id of a player recorded earlier, so that GetLastTrophyCount can tell whose
    // count is stored.
    JsonSettingsStore::GetInstance()->SetString(u"DeviceSettings.UserId", id.c_str());
}

// The count and the id are written as a pair. Writing one without the other would credit a count
// to the wrong player in GetLastTrophyCount.
void UserProfile::RecordTrophyCount() {
    SetDeviceSettingInt(u"LastTrophyCount", JsonSettingsStore::GetInstance()->GetGain(u"PlayerData.Trophies", Zazi::Json::OutsideAmount::Kind::kTrophies));
    RecordUserId();
}

kelvstl::string UserProfile::GetRecordedUserId() { return JsonSettingsStore::GetInstance()->GetString(u"DeviceSettings.UserId"); }

// This read can write. When the recorded id is not the current player's, the stored count belongs
// to someone else and is replaced by the current one. If 1200 was recorded for one player and
// another with 300 trophies comes in, 300 is recorded under the new id and returned, so the
// newcomer starts with no difference instead of a loss of 900.
int32_t UserProfile::GetLastTrophyCount() {
    if (GetRecordedUserId() == mNetworkUserProfile->GetRivoriId()) return GetDeviceSettingInt(u"LastTrophyCount");
    RecordTrophyCount();
    return JsonSettingsStore::GetInstance()->GetGain(u"PlayerData.Trophies", Zazi::Json::OutsideAmount::Kind::kTrophies);
}

// ---- Single-player leaderboard ----------------------------------------------------------------

int32_t UserProfile::GetSPLeaderboardScore() {
    return GetDeviceSettingInt(LeaderboardKey(kCurrentEntry, u"Score").c_str());
}
// The setters below write to the current entry alone; the previous entry's members arrive with the
// response that StoreSPLeaderboardResponse copies in.
int32_t UserProfile::GetSPLeaderboardPreviousScore() {
    return GetDeviceSettingInt(LeaderboardKey(kPreviousEntry, u"Score").c_str());
}
// Seeds are read and written through the 64-bit helpers, since the 32-bit ones the scores use
// could not carry every value.
int64_t UserProfile::GetSPLeaderboardSeed() {
    return GetDeviceSettingInt64(LeaderboardKey(kCurrentEntry, u"Seed").c_str());
}
int64_t UserProfile::GetSPLeaderboardPreviousSeed() {
    return GetDeviceSettingInt64(LeaderboardKey(kPreviousEntry, u"Seed").c_str());
}
int32_t UserProfile::GetSPLeaderboardAvgPastScore() {
    return GetDeviceSettingInt(LeaderboardKey(kCurrentEntry, u"AvgPastScore").c_str());
}
int32_t UserProfile::GetSPLeaderboardPreviousAvgPastScore() {
    return GetDeviceSettingInt(LeaderboardKey(kPreviousEntry, u"AvgPastScore").c_str());
}
int32_t UserProfile::GetSPLeaderboardMaxRankClaimed() {
    return GetDeviceSettingInt(LeaderboardKey(kCurrentEntry, u"MaxRankClaimed").c_str());
}

void UserProfile::SetSPLeaderboardScore(int32_t score) {
    // The path is made when missing: a fresh device has no leaderboard response yet.
    SetDeviceSettingInt(LeaderboardKey(kCurrentEntry, u"Score").c_str(), score);
    // Saved right away, as in the other leaderboard setters, so the value does not depend on a
    // later save.
    SaveDeviceSettings();
}

void UserProfile::SetSPLeaderboardMaxRankClaimed(int32_t rank) {
    SetDeviceSettingInt(LeaderboardKey(kCurrentEntry, u"MaxRankClaimed").c_str(), rank);
    SaveDeviceSettings();
}

void UserProfile::SetSPLeaderboardSeed(int64_t seed) {
    SetDeviceSettingInt64(LeaderboardKey(kCurrentEntry, u"Seed").c_str(), seed);
    SaveDeviceSettings();
}

// The flag sits beside the two entries, inside the response itself, so storing a new response
// replaces it along with everything else.
bool UserProfile::GetSPLeaderboardReset() {
    return GetDeviceSettingBool(LeaderboardKey(nullptr, u"resetSPLB").c_str());
}

void UserProfile::SetSPLeaderboardReset(bool flag) {
    SetDeviceSetting(LeaderboardKey(nullptr, u"resetSPLB").c_str(), flag);
    SaveDeviceSettings();
}

int64_t UserProfile::GetSPLeaderboardNextReset() {
    // The stored answer's moment is counted down against the server's clock: one the time rule
    // refuses is a reset already past.
    int64_t reset = GetDeviceSettingInt64(LeaderboardKey(nullptr, u"nextLeaderboardReset").c_str());
    // The variable is both the value checked and the place the accepted time is written to.
    // Callers must treat -1 as "no usable moment", not as a time.
    return Json::OutsideAmount::Time(reset, Json::OutsideAmount::Kind::kMilliseconds, reset, "leaderboard reset") ? reset : -1;
}

// Replaces the stored response and notes which social account it belongs to. The node is cloned,
// so the caller keeps its own; it must not lie inside the stored response, which is removed before
// the copy is made. A null node just drops the old response and still updates the account.
void UserProfile::StoreSPLeaderboardResponse(Zazi::Json::JsonDomNode* node) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Zazi::Json::JsonDomObject* root = store->GetRoot(u"DeviceSettings");
    if (!root) return;
    if (store->HasKey(u"DeviceSettings.SPLeaderboardResponse")) {
        // CreateCopy appends a member without looking for one of the same name, so the old
        // response has to go first or the object would hold two.
        store->RemoveMember("SPLeaderboardResponse", root);
        SaveDeviceSettings();
    }
    // GetSPLeaderboardResponse compares this id with the player's current one, so it must be
    // written whenever the response changes.
    const kelvstl::string socialNetworkId = store->GetString(u"PlayerData.FacebookId");
    EnsureString(u"DeviceSettings.UserFacebookId", socialNetworkId.c_str());
    store->SetString(u"DeviceSettings.UserFacebookId", socialNetworkId.c_str());
    if (node) store->CreateCopy(kLeaderboard, node, root);
    SaveDeviceSettings();
}

Zazi::Json::JsonDomObject* UserProfile::GetSPLeaderboardResponse() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A response stored for another social account is not this player's.
    if (store->GetString(u"PlayerData.FacebookId") != store->GetString(u"DeviceSettings.UserFacebookId")) return nullptr;
    // The result points into the store's own tree and must not be kept across
    // StoreSPLeaderboardResponse, which removes that member. The last argument keeps a missing
    // response from being logged.
    return store->GetObject(u"DeviceSettings.SPLeaderboardResponse", nullptr, true);
}

} // namespace Zazi::RivoriApp
