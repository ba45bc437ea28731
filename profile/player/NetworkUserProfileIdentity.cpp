// Who the player is: backend id and token, social names, avatar, age and kill switches.
#include "profile/player/NetworkUserProfile.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/IdentityFile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/DateTime.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

void QueueValidate() { QueuePlayerCommand(PlayerCommand(PlayerCommand::kValidateGenerateRivoriId)); }

} // namespace

// Returns "0" when no id is stored, so testing this result for emptiness tells nothing;
// HasRivoriId checks the stored text itself.
kelvstl::string NetworkUserProfile::GetRivoriId() {
    kelvstl::string id = GetPlayerDataString(u"RivoriId");
    return id.empty() ? kelvstl::string("0") : id;
}

bool NetworkUserProfile::HasRivoriId() { return !GetPlayerDataString(u"RivoriId").empty(); }

// A null id is stored as empty text. Validation is queued when forceValidate is exactly 1 or when
// the id just stored is empty, so clearing the id also asks for a new validation.
void NetworkUserProfile::SetRivoriId(const char* id, int32_t forceValidate) {
    SetPlayerDataString(u"RivoriId", id ? id : "");
    Notify(kNotifyIdentity);
    if (forceValidate == 1 || !HasRivoriId()) QueueValidate();
}

// The token lives in the identity file, but player data may still carry a copy. It is moved on
// each read, so this getter can change both the file and the store.
kelvstl::string NetworkUserProfile::GetStutsRub() {
    MoveStutsRubOutOfPlayerData();
    return IdentityFile::ReadSessionToken();
}

bool NetworkUserProfile::HasStutsRub() { return !GetStutsRub().empty(); }

void NetworkUserProfile::SetStutsRub(const char* token) {
    // The move must come before the write. Otherwise the HasStutsRub call below would find the old
    // token still in player data and write it over the new one.
    MoveStutsRubOutOfPlayerData();
    IdentityFile::WriteSessionToken(kelvstl::string(token ? token : ""));
    Notify(kNotifyIdentity);
    // Tests what the file now holds, not the argument.
    if (!HasStutsRub()) QueueValidate();
}

// Returns true only when a token member was present and has been removed. No player data, no such
// member or a failed file write gives false, and after a failed write the member stays for a later
// try.
bool NetworkUserProfile::MoveStutsRubOutOfPlayerData() {
    Zazi::Json::JsonDomObject* root = Store()->GetRoot(u"PlayerData");
    if (!root || !Store()->HasKey(u"PlayerData.StutsRub")) return false;
    const kelvstl::string token = GetPlayerDataString(u"StutsRub");
    // The file has to hold the token before the member is removed, or a failed write would lose
    // it. An empty token is not written, so it cannot replace one already in the file, but its
    // member is still removed.
    if (!token.empty() && !IdentityFile::WriteSessionToken(token)) return false;
    // Repeats until nothing is left to remove, as a JSON object can carry the same name more than
    // once.
    while (Store()->RemoveMember("StutsRub", root)) {}
    return true;
}

// Null or empty text clears the stored id and notifies, but no link command is queued, since there
// would be nothing to link.
void NetworkUserProfile::SetZaziMobileUserId(const char* id) {
    SetPlayerDataString(u"ZaziMobileUserId", id ? id : "");
    Notify(kNotifyIdentity);
    if (id && id[0]) QueuePlayerCommand(PlayerCommand(PlayerCommand::kLinkVentrixIds));
}

// The id and both names are stored even when the id is empty; only the link command depends on it.
// Listeners are told about identity and names separately, the names only once both are stored.
void NetworkUserProfile::SetSocialNetworkInfo(const char16_t* displayName, const char16_t* userName,
                                         const char* socialNetworkId) {
    SetPlayerDataString(u"FacebookId", socialNetworkId ? socialNetworkId : "");
    Notify(kNotifyIdentity);
    SetPlayerDataWideString(u"Username", userName ? userName : u"");
    SetPlayerDataWideString(u"DisplayName", displayName ? displayName : u"");
    Notify(kNotifyNames);
    if (!socialNetworkId || !socialNetworkId[0]) return;
    PlayerCommand command(PlayerCommand::kLinkSocialNetworkId);
    // The command takes narrow text while the arguments are UTF-16, so the names are read back
    // through the narrow getter. This works only because they were stored above.
    command.SetText("username", GetPlayerDataString(u"Username").c_str());
    command.SetText("displayName", GetPlayerDataString(u"DisplayName").c_str());
    command.SetText("socialNetworkId", socialNetworkId);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
}

kelvstl::string16 NetworkUserProfile::GetUsername() { return GetPlayerDataWideString(u"Username"); }

// Falls back to the user name, so the result is empty only when both names are.
kelvstl::string16 NetworkUserProfile::GetDisplayName() {
    kelvstl::string16 name = GetPlayerDataWideString(u"DisplayName");
    return name.empty() ? GetUsername() : name;
}

int32_t NetworkUserProfile::GetPlayerDataAvatarIconId() { return GetPlayerDataInt(u"AvatarIconId"); }

kelvstl::string NetworkUserProfile::GetVentrixId() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    return platform ? platform->GetVentrixId() : kelvstl::string();
}

// Without a platform the command still goes out, with all three device fields as empty text.
void NetworkUserProfile::SendDeviceDetails() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetText("DeviceID", platform ? platform->GetZaziDeviceId().c_str() : "");
    command.SetText("VentrixID", platform ? platform->GetVentrixId().c_str() : "");
    command.SetText("DeviceModel", platform ? platform->GetDeviceModel().c_str() : "");
    command.SetInfo("SetDeviceDetails", PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
}

bool NetworkUserProfile::GrantSocialLoginReward() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    // The reward needs a platform, a social login and a validated id, and is given once:
    // kUnlockSocialLoginReward doubles as the record that it has been paid.
    if (!platform || !platform->IsSocialLoggedIn() || !mIdValidated || IsUnlocked(kUnlockSocialLoginReward))
        return false;
    const int32_t coins = Store()->GetInt(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin");
    // The unlock is set before the coins are added, so a call made after this point is turned away
    // by the check above.
    AddUnlock(kUnlockSocialLoginReward);
    AddCoins(coins, kReasonSocialLogin, kelvstl::string());
    UserProfile::GetInstance()->SaveSettings();
    SendGameMessage(kMessageSocialLoginReward, nullptr);
    return true;
}

void NetworkUserProfile::SetSocialName(const char16_t* name) {
    mSocialName = name ? name : u"";
    Notify(kNotifySocialName);
}

void NetworkUserProfile::AddFriend(const FriendEntry& entry) {
    if (!entry.mIsFriend) return;
    mFriends.push_back(Friend{entry.mId, entry.mName});
}

// An index outside the list gives null. The pointer refers into mFriends, which AddFriend may
// reallocate, so do not keep it across that call.
const NetworkUserProfile::Friend* NetworkUserProfile::GetFriend(int32_t index) const {
    return index >= 0 && index < GetFriendCount() ? &mFriends[static_cast<size_t>(index)] : nullptr;
}

// The limit starts at the default and may be replaced from the settings. With a limit of 50, 80
// friends give 50 and 20 friends give 20.
int32_t NetworkUserProfile::GetFriendCountForServer() {
    int32_t limit = kDefaultMaxFriendsToServer;
    Store()->TryGetInt(u"FacebookCoefficients.MaxFriendsToServer", limit);
    return std::min(limit, GetFriendCount());
}

int32_t NetworkUserProfile::GetCurrentDailyChallengeId() {
    const DailyChallengeStatus* status = StatsManager::GetInstance()->GetDailyChallengeStatus();
    return status ? status->mDefinitionId : 0;
}

bool NetworkUserProfile::IsNextGoalUnlocked() {
    int32_t unlock = kUnlockAllGoalsDone;
    for (const GoalStatus& status : StatsManager::GetInstance()->GetGoalStatuses()) {
        if (status.mState != GoalStatus::kStateComplete) {
            unlock = kUnlockNextGoalBase + status.mFirstListValue;
            break;
        }
    }
    return IsUnlocked(unlock);
}

// The name is stored in either case, and a command is queued only when send is exactly 1.
// SetAvatarIconId follows the same rule.
void NetworkUserProfile::SetAvatarName(const char* name, int32_t send) {
    SetPlayerDataString(u"AvatarName", name ? name : "");
    if (send != 1) return;
    PlayerCommand command(PlayerCommand::kUpdateAvatarInfo);
    command.SetText("AvatarName", name ? name : "");
    QueuePlayerCommand(command);
}

void NetworkUserProfile::SetAvatarIconId(int32_t id, int32_t send) {
    SetPlayerDataInt(u"AvatarIconId", id);
    if (send != 1) return;
    PlayerCommand command(PlayerCommand::kUpdateAvatarInfo);
    command.SetAbsolute("AvatarIconId", id);
    QueuePlayerCommand(command);
}

void NetworkUserProfile::SetAge(int32_t age) {
    SetPlayerDataInt(u"Age", age);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("Age", age);
    command.SetInfo("SetAge", PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
}

void NetworkUserProfile::ApplyAgeSettings() {
    const int32_t age = GetPlayerDataInt(u"Age");
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    if (!platform) return;
    platform->SetAdsNotChildDirected();
    Zazi::StdC::DateTime now;
    TimeManager::GetInstance()->GetNow(now);
    const int64_t year = now.GetField(Zazi::StdC::DateTime::kFieldYear);
    const int64_t month = now.GetField(Zazi::StdC::DateTime::kFieldMonth);
    // An age of 0 or below does not register the push component, though the date of birth below is
    // still set.
    if (age >= 1) platform->RegisterPushComponent();
    char text[48];
    // The birth year is the current year minus the age, paired with the current month: age 20 in
    // May 2024 gives "2004-5", without a leading zero. Two 64-bit numbers take at most 20
    // characters each, so with the dash and terminator 42 of the 48 bytes suffice.
    std::snprintf(text, sizeof text, "%lld-%lld", static_cast<long long>(year - age), static_cast<long long>(month));
    platform->SetAgeGateDateOfBirth(text);
}

kelvstl::string NetworkUserProfile::GetAgeText() {
    char text[16];
    // The longest int32_t text, -2147483648, takes 11 characters plus the terminator, so 16 bytes
    // are enough.
    std::snprintf(text, sizeof text, "%d", GetPlayerDataInt(u"Age"));
    return kelvstl::string(text);
}

// Needs both the switch and an age below 13: with the switch on, 12 is limited and 13 is not.
bool NetworkUserProfile::IsContentLimitedForAge() {
    return Store()->GetBool(u"Killswitches.LimitContentIfUnderAge") && GetPlayerDataInt(u"Age") < 13;
}

bool NetworkUserProfile::IsWatchButtonEnabled() { return Store()->GetBool(u"Killswitches.EnableWatchButton"); }
bool NetworkUserProfile::IsSchoolOfFervoEnabled() { return Store()->GetBool(u"Killswitches.EnableSchoolOfFervo"); }
bool NetworkUserProfile::IsWhatsNewEnabled() { return Store()->GetBool(u"Killswitches.EnableWhatsNew"); }

// An entry matches only when both network type and id agree, since the same id could occur on two
// networks. A null id is compared as empty text, and a missing list gives false.
bool NetworkUserProfile::HasPowerUpOfWeekUser(int32_t type, const char16_t* socialNetworkId) {
    auto* list = Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true);
    if (!list) return false;
    const kelvstl::string16 wanted(socialNetworkId ? socialNetworkId : u"");
    for (Zazi::Json::JsonDomNode* element : list->mElements) {
        if (!element || element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        if (Store()->GetInt(u"socialNetworkType", element) != type) continue;
        if (Store()->GetWideString(u"socialNetworkId", element) == wanted) return true;
    }
    return false;
}

// Adds a user at most once per network type and id. A duplicate or a missing list ends the call
// before a command is queued; the list is not created here.
void NetworkUserProfile::AddPowerUpOfWeekUser(int32_t type, const char* socialNetworkId, const char* displayName) {
    const char* id = socialNetworkId ? socialNetworkId : "";
    const char* name = displayName ? displayName : "";
    kelvstl::string16 wideId;
    // The cast through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (const char* c = id; *c; ++c) wideId += static_cast<char16_t>(static_cast<unsigned char>(*c));
    if (HasPowerUpOfWeekUser(type, wideId.c_str())) return;
    auto* list = Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true);
    if (!list) return;
    // The new entry is built in a temporary document holding an array with one empty object. It is
    // filled there and then copied into the profile's list, so the list does not hold a
    // half-filled entry if a step before the copy fails.
    JsonSettingsStore::Container entry(uR"({"a": [{}]})", u"Entry");
    auto* staging = entry.GetRoot() ? Store()->GetArray(u"a", entry.GetRoot(), true) : nullptr;
    if (!staging || staging->mElements.empty()) return;
    Zazi::Json::JsonDomNode* object = staging->mElements[0];
    Store()->CreateInt(u"socialNetworkType", type, object);
    Store()->CreateString(u"socialNetworkId", id, object);
    Store()->CreateString(u"displayName", name, object);
    // The command is queued only after the copy succeeds, so the server is not told of a user the
    // profile failed to record.
    if (!list->CopyElements(*staging)) return;
    PlayerCommand command(PlayerCommand::kUpdateWeeklyData);
    command.SetAbsolute("socialNetworkType", type);
    command.SetText("socialNetworkId", id);
    command.SetText("displayName", name);
    QueuePlayerCommand(command);
}

int32_t NetworkUserProfile::GetPowerUpOfWeekUserCount() {
    return ArraySize(Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true));
}

} // namespace Zazi::RivoriApp
