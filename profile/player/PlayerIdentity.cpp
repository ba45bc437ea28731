// Who the player is: backend id and token, social names and friends, avatar, age and kill
// switches.
#include "profile/player/PlayerIdentity.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/IdentityFile.h"
#include "data/json/JsonDomNode.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DateTime.h"
#include "runtime/HeaderText.h"

#include "data/json/JsonDomNode.h"
#include "data/strings/StringManager.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Both setters call this when their value is missing after the write; SetRivoriId also calls it on
// request.
void QueueValidate() { QueuePlayerCommand(PlayerCommand(PlayerCommand::kValidateGenerateRivoriId)); }

// The id goes into a header of every request to the game server: one that would break the line
// is no id, whether a save or an answer held it, and the player is given a new one.
kelvstl::string StoredRivoriId(NetworkUserProfile& record) {
    // Checked at every read and not just in SetRivoriId, because a loaded profile can fill the key
    // without passing through the setter. A refused id reads as empty, so the rest of the class
    // treats it as no id at all.
    kelvstl::string id = record.GetPlayerDataString(u"RivoriId");
    return HeaderText::IsSafeIdentity(id) ? id : kelvstl::string();
}

} // namespace

// A refused id also reads as "0". That text is not empty, so a caller that needs to know whether
// there is an id has to ask HasRivoriId.
kelvstl::string PlayerIdentity::GetRivoriId() {
    kelvstl::string id = StoredRivoriId(mRecord);
    return id.empty() ? kelvstl::string("0") : id;
}

bool PlayerIdentity::HasRivoriId() { return !StoredRivoriId(mRecord).empty(); }

// Null clears the stored id. An id that fails the header check leaves the record as it was: no
// notification goes out and no command is queued, even when forceValidate is 1.
void PlayerIdentity::SetRivoriId(const char* id, int32_t forceValidate) {
    if (id && !HeaderText::IsSafeIdentity(id)) return;
    mRecord.SetPlayerDataString(u"RivoriId", id ? id : "");
    mRecord.Notify(NetworkUserProfile::kNotifyIdentity);
    // HasRivoriId reads the store again after the write, so clearing the id with null queues the
    // validation even when forceValidate is 0.
    if (forceValidate == 1 || !HasRivoriId()) QueueValidate();
}

// The move runs before each read, so a token that arrived with a newly loaded PlayerData is picked
// up here. This getter can therefore write the token file and change the container.
kelvstl::string PlayerIdentity::GetStutsRub() {
    MoveStutsRubOutOfPlayerData();
    return IdentityFile::ReadSessionToken();
}

bool PlayerIdentity::HasStutsRub() { return !GetStutsRub().empty(); }

void PlayerIdentity::SetStutsRub(const char* token) {
    // The session token is a header of every request too.
    if (token && !HeaderText::IsSafeIdentity(token)) return;
    // The old token has to leave PlayerData before the new one is written. If it stayed, the next
    // GetStutsRub would move it into the file over the new token.
    MoveStutsRubOutOfPlayerData();
    IdentityFile::WriteSessionToken(kelvstl::string(token ? token : ""));
    mRecord.Notify(NetworkUserProfile::kNotifyIdentity);
    // The token is read back from the file, so the validation is queued after a null token and
    // also when the write left nothing to read.
    if (!HasStutsRub()) QueueValidate();
}

// True means the key was present and has been taken out, which includes an empty or refused token.
// False means there was no such key, or the file write failed.
bool PlayerIdentity::MoveStutsRubOutOfPlayerData() {
    Zazi::Json::JsonDomObject* root = Store()->GetRoot(u"PlayerData");
    if (!root || !Store()->HasKey(u"PlayerData.StutsRub")) return false;
    const kelvstl::string token = mRecord.GetPlayerDataString(u"StutsRub");
    // A token that would break the header line is refused, as SetStutsRub refuses it: the one
    // the file holds stays, and the bad one leaves the container all the same.
    if (!token.empty() && HeaderText::IsSafeIdentity(token) && !IdentityFile::WriteSessionToken(token)) return false;
    // Repeats until RemoveMember finds nothing more, so a member stored twice goes completely. A
    // failed file write has returned before this point, which keeps the token in PlayerData for
    // another try at the next call.
    while (Store()->RemoveMember("StutsRub", root)) {}
    return true;
}

void PlayerIdentity::SetZaziMobileUserId(const char* id) {
    mRecord.SetPlayerDataString(u"ZaziMobileUserId", id ? id : "");
    mRecord.Notify(NetworkUserProfile::kNotifyIdentity);
    // Clearing the id is stored and notified like any change, but there is nothing to link, so no
    // command is queued.
    if (id && id[0]) QueuePlayerCommand(PlayerCommand(PlayerCommand::kLinkVentrixIds));
}

void PlayerIdentity::SetSocialNetworkInfo(const char16_t* displayName, const char16_t* userName,
                                         const char* socialNetworkId) {
    mRecord.SetPlayerDataString(u"FacebookId", socialNetworkId ? socialNetworkId : "");
    mRecord.Notify(NetworkUserProfile::kNotifyIdentity);
    mRecord.SetPlayerDataWideString(u"Username", userName ? userName : u"");
    mRecord.SetPlayerDataWideString(u"DisplayName", displayName ? displayName : u"");
    mRecord.Notify(NetworkUserProfile::kNotifyNames);
    // Without a network id the call still stores the names, clears the id and sends both
    // notifications; just the link command is left out.
    if (!socialNetworkId || !socialNetworkId[0]) return;
    PlayerCommand command(PlayerCommand::kLinkSocialNetworkId);
    // The names came in as UTF-16 and the command takes narrow text. Reading back what was stored
    // a few lines up gives that form, so the writes must come first.
    command.SetText("username", mRecord.GetPlayerDataString(u"Username").c_str());
    command.SetText("displayName", mRecord.GetPlayerDataString(u"DisplayName").c_str());
    command.SetText("socialNetworkId", socialNetworkId);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
}

kelvstl::string16 PlayerIdentity::GetUsername() { return mRecord.GetPlayerDataWideString(u"Username"); }

// Falls back to the user name, which can be empty too, so callers must be ready for an empty
// result.
kelvstl::string16 PlayerIdentity::GetDisplayName() {
    kelvstl::string16 name = mRecord.GetPlayerDataWideString(u"DisplayName");
    return name.empty() ? GetUsername() : name;
}

int32_t PlayerIdentity::GetPlayerDataAvatarIconId() { return mRecord.GetPlayerDataInt(u"AvatarIconId"); }

kelvstl::string PlayerIdentity::GetVentrixId() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    return platform ? platform->GetVentrixId() : kelvstl::string();
}

// Without a platform the command is still queued, with three empty texts. Each string the platform
// returns lives until the end of its SetText statement, which keeps the c_str pointer valid during
// the call.
void PlayerIdentity::SendDeviceDetails() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetText("DeviceID", platform ? platform->GetZaziDeviceId().c_str() : "");
    command.SetText("VentrixID", platform ? platform->GetVentrixId().c_str() : "");
    command.SetText("DeviceModel", platform ? platform->GetDeviceModel().c_str() : "");
    command.SetInfo("SetDeviceDetails", PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
    SweepAllPlayerCommandsNow();
}

bool PlayerIdentity::GrantSocialLoginReward() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    if (!platform || !platform->IsSocialLoggedIn() || !mIdValidated ||
        mRecord.IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward))
        return false;
    // A downloaded coefficient: read at its full width and held to the rule, so that a refused
    // one pays nothing and a corrected one still pays later.
    int32_t coins = 0;
    // A table without the coefficient pays nothing and still marks the reward as given.
    constexpr const char16_t* kKey = u"GameplayCoefficients.NumberOfCoinsForFacebookLogin";
    // Tells apart the two ways ReadGain can fail. An integer that is present but refused ends the
    // call with nothing marked, so a later call can still pay. A missing or non-integer value goes
    // on with coins at 0.
    const Json::JsonDomNode* offered = Store()->FindNode(kKey, nullptr, true);
    if (!Store()->ReadGain(kKey, Json::OutsideAmount::Kind::kCoins, coins) && offered &&
        offered->mKind == Json::JsonDomNode::kKindInteger)
        return false;
    // This is the unlock tested at the top, so once it is recorded a further call returns false
    // before any coins are added. The save follows both changes, so it covers the unlock and the
    // coins together.
    mRecord.AddUnlock(NetworkUserProfile::kUnlockSocialLoginReward);
    mRecord.AddCoins(coins, NetworkUserProfile::kReasonSocialLogin, kelvstl::string());
    mRecord.Save();
    SendGameMessage(NetworkUserProfile::kMessageSocialLoginReward, nullptr);
    return true;
}

void PlayerIdentity::SetSocialName(const char16_t* name) {
    mSocialName = name ? name : u"";
    mRecord.Notify(NetworkUserProfile::kNotifySocialName);
}

// Entries are appended without a check for duplicates. Call ClearFriends before filling the list
// again, or the same friends appear twice.
void PlayerIdentity::AddFriend(const FriendEntry& entry) {
    if (!entry.mIsFriend) return;
    mFriends.push_back(Friend{entry.mId, entry.mName});
}

// The pointer leads into the vector itself. The next AddFriend may move the elements and
// ClearFriends destroys them, so it must not be kept across either call.
const PlayerIdentity::Friend* PlayerIdentity::GetFriend(int32_t index) const {
    return index >= 0 && index < GetFriendCount() ? &mFriends[static_cast<size_t>(index)] : nullptr;
}

int32_t PlayerIdentity::GetFriendCountForServer() {
    int32_t limit = NetworkUserProfile::kDefaultMaxFriendsToServer;
    Store()->ReadField(u"FacebookCoefficients.MaxFriendsToServer", INT32_MIN, INT32_MAX, limit);
    // With the default limit of 150, 200 friends give 150 and 40 friends give 40.
    return std::min(limit, GetFriendCount());
}

void PlayerIdentity::SetAvatarName(const char* name, int32_t send) {
    mRecord.SetPlayerDataString(u"AvatarName", name ? name : "");
    // Exactly 1 queues the command; any other value changes the stored name alone. No sweep is
    // asked for here, unlike in SetSocialNetworkInfo.
    if (send != 1) return;
    PlayerCommand command(PlayerCommand::kUpdateAvatarInfo);
    command.SetText("AvatarName", name ? name : "");
    QueuePlayerCommand(command);
}

void PlayerIdentity::SetAvatarIconId(int32_t id, int32_t send) {
    mRecord.SetPlayerDataInt(u"AvatarIconId", id);
    if (send != 1) return;
    PlayerCommand command(PlayerCommand::kUpdateAvatarInfo);
    command.SetAbsolute("AvatarIconId", id);
    QueuePlayerCommand(command);
}

// Updates the record and queues the command, but does not inform the platform; that takes a call
// to ApplyAgeSettings afterwards.
void PlayerIdentity::SetAge(int32_t age) {
    mRecord.SetPlayerDataInt(u"Age", age);
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetAbsolute("Age", age);
    command.SetInfo("SetAge", PlayerCommand::kReasonNone);
    QueuePlayerCommand(command);
}

void PlayerIdentity::ApplyAgeSettings() {
    const int32_t age = mRecord.GetPlayerDataInt(u"Age");
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    if (!platform) return;
    platform->SetAdsNotChildDirected();
    Zazi::StdC::DateTime now;
    TimeManager::GetInstance()->GetNow(now);
    const int64_t year = now.GetField(Zazi::StdC::DateTime::kFieldYear);
    const int64_t month = now.GetField(Zazi::StdC::DateTime::kFieldMonth);
    if (age >= 1) platform->RegisterPushComponent();
    char text[48];
    // Gives an approximate birth date, with the current month in place of the birth month: age 20
    // in May 2024 gives "2004-5", the month without a leading zero. Two 64-bit numbers, the dash
    // and the terminator need at most 42 characters, so 48 are enough.
    std::snprintf(text, sizeof text, "%lld-%lld", static_cast<long long>(year - age), static_cast<long long>(month));
    platform->SetAgeGateDateOfBirth(text);
}

kelvstl::string PlayerIdentity::GetAgeText() {
    char text[16];
    // The longest 32-bit number, with its sign, takes 11 characters and the terminator one more,
    // so 16 hold any age.
    std::snprintf(text, sizeof text, "%d", mRecord.GetPlayerDataInt(u"Age"));
    return kelvstl::string(text);
}

bool PlayerIdentity::IsContentLimitedForAge() {
    // Both conditions must hold: with the switch on, age 12 is limited and 13 is not; with it off,
    // no age is.
    return Store()->GetBool(u"Killswitches.LimitContentIfUnderAge") && mRecord.GetPlayerDataInt(u"Age") < 13;
}

bool PlayerIdentity::IsWatchButtonEnabled() { return Store()->GetBool(u"Killswitches.EnableWatchButton"); }

bool PlayerIdentity::IsSchoolOfFervoEnabled() { return Store()->GetBool(u"Killswitches.EnableSchoolOfFervo"); }

bool PlayerIdentity::IsWhatsNewEnabled() { return Store()->GetBool(u"Killswitches.EnableWhatsNew"); }

// An entry matches when both the network type and the id agree, since two networks may use the
// same id. A null id is compared as an empty one.
bool PlayerIdentity::HasPowerUpOfWeekUser(int32_t type, const char16_t* socialNetworkId) {
    auto* list = Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true);
    if (!list) return false;
    const kelvstl::string16 wanted(socialNetworkId ? socialNetworkId : u"");
    for (Zazi::Json::JsonDomNode* element : list->mElements) {
        if (!element || element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        if (Store()->GetField(u"socialNetworkType", INT32_MIN, INT32_MAX, element) != type) continue;
        if (Store()->GetWideString(u"socialNetworkId", element) == wanted) return true;
    }
    return false;
}

void PlayerIdentity::AddPowerUpOfWeekUser(int32_t type, const char* socialNetworkId, const char* displayName) {
    const char* id = socialNetworkId ? socialNetworkId : "";
    const char* name = displayName ? displayName : "";
    kelvstl::string16 wideId;
    // Goes through unsigned char because a plain char may be signed: byte 0xE9 becomes 0x00E9 and
    // not 0xFFE9.
    for (const char* c = id; *c; ++c) wideId += static_cast<char16_t>(static_cast<unsigned char>(*c));
    if (HasPowerUpOfWeekUser(type, wideId.c_str())) return;
    // The list is not made here. Without it the user is not added and no command is queued.
    auto* list = Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true);
    if (!list) return;
    // A small document supplies one empty object to fill in. Its array is then copied into the
    // weekly list as a whole, so it must hold just this one entry.
    JsonSettingsStore::Container entry(uR"({"a": [{}]})", u"Entry");
    auto* staging = entry.GetRoot() ? Store()->GetArray(u"a", entry.GetRoot(), true) : nullptr;
    if (!staging || staging->mElements.empty()) return;
    Zazi::Json::JsonDomNode* object = staging->mElements[0];
    Store()->CreateInt(u"socialNetworkType", type, object);
    Store()->CreateString(u"socialNetworkId", id, object);
    Store()->CreateString(u"displayName", name, object);
    // The command is built after the copy has succeeded, so the server is not told of a user the
    // local list lacks.
    if (!list->CopyElements(*staging)) return;
    PlayerCommand command(PlayerCommand::kUpdateWeeklyData);
    command.SetAbsolute("socialNetworkType", type);
    command.SetText("socialNetworkId", id);
    command.SetText("displayName", name);
    QueuePlayerCommand(command);
}

int32_t PlayerIdentity::GetPowerUpOfWeekUserCount() {
    return ArraySize(Store()->GetArray(u"PlayerData.WeeklyData.POWUserIds", nullptr, true));
}

// Without a string manager the string id itself is returned as the name.
kelvstl::string PlayerIdentity::GetAvatarName() {
    kelvstl::string name = Store()->GetString(u"PlayerData.AvatarName");
    if (!name.empty()) return name;
    if (const auto* strings = Zazi::StringPackager::StringManager::GetInstance())
        return strings->GetString("STRID_CORE_DEFAULT_PLAYERNAME");
    return kelvstl::string("STRID_CORE_DEFAULT_PLAYERNAME");
}

} // namespace Zazi::RivoriApp
