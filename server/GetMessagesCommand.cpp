/*
 * Writes the requests that fetch, create, delete, read and update inbox messages, and handles
 * their answers. Profile, login and inbox state are looked up when a request is written, while
 * message entries and ids are held in the command itself. A later command of the same kind can
 * hand its entries or ids to a waiting one; the add methods drop repeats, both then and when a
 * saved list is restored. Answers to the fetch and the deletion change the InboxManager first and
 * are then announced; the other commands only announce the result.
 */
#include "server/GetMessagesCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/InboxManager.h"
#include "server/ServerText.h"

#include <algorithm>
#include <string>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

NetworkUserProfile* InboxProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

kelvstl::string PlayerFacebookId() {
    NetworkUserProfile* profile = InboxProfile();
    return profile ? profile->GetPlayerDataString(u"FacebookId") : kelvstl::string();
}

kelvstl::string PlayerGameId() {
    NetworkUserProfile* profile = InboxProfile();
    return profile ? profile->GetRivoriId() : kelvstl::string("0");
}

// The inbox may already be gone when the queue is saved at shutdown.
kelvstl::string InboxHash() { return InboxManager::HasInstance() ? InboxManager::GetInstance()->GetHash() : kelvstl::string("0.0"); }

void WriteText(Json::JsonWriter& writer, const char* name, const kelvstl::string& text) {
    JsonUtil::WriteString(writer, name, text.c_str(), static_cast<ptrdiff_t>(text.size()));
}

void AppendNumber(kelvstl::string16& text, int64_t value) {
    for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
}

} // namespace

void InboxCommand::Announce(int32_t resultCode) const { SendMessage(mAnswered, IsOk(resultCode) ? 1 : 0); }

// The answer's body is ignored here. Commands that need it override this and call Announce
// themselves at the end.
void InboxCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode*) { Announce(resultCode); }

void GetMessagesCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    WriteText(writer, "hash", InboxHash());
    JsonUtil::WriteBeginArray(writer, "receivers");
    // The player can be addressed under two identities, so up to two receivers are listed. With
    // FacebookId A and game id 42 the array holds type 0 with A, then type 1 with 42; with no
    // FacebookId only the type 1 entry is written.
    const kelvstl::string facebookId = PlayerFacebookId();
    if (!facebookId.empty()) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "gameId", kGameId);
        JsonUtil::WriteInt(writer, "socialNetworkType", 0);
        WriteText(writer, "socialNetworkId", facebookId);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteBeginObject(writer);
    JsonUtil::WriteInt(writer, "gameId", kGameId);
    JsonUtil::WriteInt(writer, "socialNetworkType", 1);
    WriteText(writer, "socialNetworkId", PlayerGameId());
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// The 500 and the network types are spelled out in the text, so a change of kGameId or of the
// receivers in WriteJson has to be repeated here.
kelvstl::string16 GetMessagesCommand::DebugText() const {
    kelvstl::string16 text = WidenUtf8(GetName());
    text += u"\nhash:";
    text += WidenUtf8(InboxHash());
    text += u"\nreceivers:\n{    gameId:500\n    socialNetworkType:0\n    socialNetworkId:";
    text += WidenUtf8(PlayerFacebookId());
    text += u"\n},\n{    gameId:500\n    socialNetworkType:1\n    socialNetworkId:";
    text += WidenUtf8(PlayerGameId());
    text += u"\n}\n";
    return text;
}

void GetMessagesCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) {
        Json::JsonDomArray* messages = JsonUtil::GetArrayMember(JsonUtil::GetMember(response, "contents"), "messages");
        InboxManager* inbox = InboxManager::GetInstance();
        // The limit counts array positions, not stored messages: an element that is not an object
        // is skipped but still uses up one of the kMaxMessages places.
        for (int32_t i = 0, count = JsonUtil::GetArraySize(messages); i < count && i < InboxManager::kMaxMessages; ++i) {
            if (Json::JsonDomObject* message = JsonUtil::GetArrayObject(messages, i)) inbox->AddOrUpdateMessage(message);
        }
    }
    Announce(resultCode);
}

// Null texts are accepted and replaced before they are assigned. On a repeat the first entry stays
// as it was: adding the same template and receiver with icon 3 and then with icon 5 keeps one
// entry with icon 3.
void CreateMessagesCommand::AddMessage(const char* templateName, int32_t gameId, int32_t socialNetworkType, const char* socialNetworkId,
                                       const char* displayName, int32_t iconId) {
    CreateMessageEntry entry;
    entry.mTemplate = templateName ? templateName : "";
    entry.mGameId = gameId;
    entry.mSocialNetworkType = socialNetworkType;
    entry.mSocialNetworkId = socialNetworkId ? socialNetworkId : "";
    entry.mDisplayName = displayName ? displayName : "";
    entry.mIconId = iconId;
    for (const CreateMessageEntry& listed : mEntries) {
        if (listed.IsSameMessage(entry)) return;
    }
    mEntries.push_back(entry);
}

// Takes the later command's entries in order through AddMessage, so a list of A, B merged with B,
// C becomes A, B, C. When it returns false, both lists are untouched.
bool CreateMessagesCommand::Merge(CommandBase& other) {
    auto* later = dynamic_cast<CreateMessagesCommand*>(&other);
    if (!later || !IsSameCommand(other)) return false;
    for (const CreateMessageEntry& entry : later->mEntries) {
        AddMessage(entry.mTemplate.c_str(), entry.mGameId, entry.mSocialNetworkType, entry.mSocialNetworkId.c_str(), entry.mDisplayName.c_str(),
                   entry.mIconId);
    }
    return true;
}

kelvstl::string16 CreateMessagesCommand::DebugText() const {
    kelvstl::string16 text = WidenUtf8(GetName());
    text += u"\nmessages: ";
    AppendNumber(text, static_cast<int64_t>(mEntries.size()));
    text += u"\n";
    for (const CreateMessageEntry& entry : mEntries) {
        text += u"    template: " + WidenUtf8(entry.mTemplate) + u"\n    receiver:\n        gameId: ";
        AppendNumber(text, entry.mGameId);
        text += u"\n        socialNetworkType: ";
        AppendNumber(text, entry.mSocialNetworkType);
        text += u"\n        socialNetworkId: " + WidenUtf8(entry.mSocialNetworkId) + u"\n        displayName: " + WidenUtf8(entry.mDisplayName) +
                u"\n        iconId: ";
        AppendNumber(text, entry.mIconId);
        text += u"\n";
    }
    return text;
}

void CreateMessagesCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomArray* messages = JsonUtil::GetArrayMember(StoredObject(node), "messages");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(messages); i < count && i < kMaxStoredEntries; ++i) {
        Json::JsonDomObject* message = JsonUtil::GetArrayObject(messages, i);
        Json::JsonDomObject* receiver = JsonUtil::AsObject(JsonUtil::GetMember(message, "receiver"));
        if (!receiver) continue;
        // Declared inside the loop so that a field missing from one element cannot inherit the
        // value read for the element before it.
        kelvstl::string templateName;
        kelvstl::string id;
        kelvstl::string name;
        int32_t gameId = 0;
        int32_t type = 0;
        int32_t icon = 0;
        JsonUtil::GetString(JsonUtil::GetMember(message, "template"), templateName);
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(receiver, "gameId"), Zazi::Json::OutsideAmount::Kind::kId, gameId, "gameId");
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(receiver, "socialNetworkType"), INT32_MIN, INT32_MAX, type, "socialNetworkType");
        JsonUtil::GetString(JsonUtil::GetMember(receiver, "socialNetworkId"), id);
        JsonUtil::GetString(JsonUtil::GetMember(receiver, "displayName"), name);
        Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(receiver, "iconId"), Zazi::Json::OutsideAmount::Kind::kId, icon, "iconId");
        AddMessage(templateName.c_str(), gameId, type, id.c_str(), name.c_str(), icon);
    }
    InboxCommand::ReadFromStore(node);
}

// The sender is worked out once per request and repeated in each message. It follows the login
// state at writing time, not the state when AddMessage was called, so a command that waited
// through a login is written with the social identity.
void CreateMessagesCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int64_t reset = 0;
    store->ReadTime(u"DeviceSettings.SPLeaderboardResponse.nextLeaderboardReset", Zazi::Json::OutsideAmount::Kind::kMilliseconds, reset);
    JsonUtil::WriteInt64(writer, "nextLeaderboardReset", reset);
    NetworkUserProfile* profile = InboxProfile();
    const ISocialLogin* login = AppEngineCommandSweeperImpl::GetSocialLogin();
    const bool social = login && login->IsLoggedIn();
    kelvstl::string senderId;
    kelvstl::string senderName;
    int32_t senderIcon = 0;
    if (profile && social) {
        senderId = PlayerFacebookId();
        senderName = NarrowUtf16(profile->GetDisplayName());
        if (senderName.empty()) senderName = NarrowUtf16(profile->GetUsername());
    } else if (profile) {
        senderId = PlayerGameId();
        senderIcon = profile->GetPlayerDataAvatarIconId();
        senderName = profile->GetAvatarName();
    }
    JsonUtil::WriteBeginArray(writer, "messages");
    for (const CreateMessageEntry& entry : mEntries) {
        JsonUtil::WriteBeginObject(writer);
        WriteText(writer, "template", entry.mTemplate);
        JsonUtil::WriteBeginObject(writer, "sender");
        JsonUtil::WriteInt(writer, "gameId", kGameId);
        // Type and id must agree: the same flag that chose senderId above picks 0 for the social
        // network or 1 for the game's own id.
        JsonUtil::WriteInt(writer, "socialNetworkType", social ? 0 : 1);
        WriteText(writer, "socialNetworkId", senderId);
        JsonUtil::WriteInt(writer, "iconId", senderIcon);
        WriteText(writer, "displayName", senderName);
        JsonUtil::WriteEndObject(writer);
        JsonUtil::WriteBeginObject(writer, "receiver");
        JsonUtil::WriteInt(writer, "gameId", kGameId);
        JsonUtil::WriteInt(writer, "socialNetworkType", entry.mSocialNetworkType);
        WriteText(writer, "socialNetworkId", entry.mSocialNetworkId);
        WriteText(writer, "displayName", entry.mDisplayName);
        JsonUtil::WriteInt(writer, "iconId", entry.mIconId);
        JsonUtil::WriteEndObject(writer);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

bool MessageIdsCommand::HasId(int64_t id) const { return std::find(mIds.begin(), mIds.end(), id) != mIds.end(); }

void MessageIdsCommand::AddMessageId(int64_t id) {
    if (!HasId(id)) mIds.push_back(id);
}

// The type id is compared because delete and read commands are both MessageIdsCommand: the cast
// alone would let a waiting deletion take in ids that were only to be marked read. Ids 5, 7 merged
// with 7, 9 give 5, 7, 9.
bool MessageIdsCommand::Merge(CommandBase& other) {
    auto* later = dynamic_cast<MessageIdsCommand*>(&other);
    if (!later || !IsSameCommand(other) || later->GetTypeId() != GetTypeId()) return false;
    for (int64_t id : later->mIds) AddMessageId(id);
    // The ids are carried here now: the later command, deleted, no longer stands for them.
    later->mIds.clear();
    return true;
}

void MessageIdsCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomArray* messages = JsonUtil::GetArrayMember(StoredObject(node), "messages");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(messages); i < count && i < kMaxStoredIds; ++i) {
        int64_t id = 0;
        // An element without a usable number is skipped and the rest of the list is still read, so
        // a failed read does not add the initial 0 as an id.
        if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(JsonUtil::GetArrayObject(messages, i), "Id"), INT64_MIN, INT64_MAX, id, "a saved message id")) continue;
        AddMessageId(id);
    }
}

void MessageIdsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "messages");
    for (int64_t id : mIds) {
        // A withheld id stays in mIds, so Merge, HasId and the ending of claims still see it. If
        // SendsId refuses them all, the array is written empty.
        if (!SendsId(id)) continue;
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt64(writer, "Id", id);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// With no inbox there is nothing to tell that an id was released, so it is sent. The question is
// asked at each write, so an id released while the command waits drops out of the next body.
bool DeleteMessagesCommand::SendsId(int64_t id) const {
    return !InboxManager::HasInstance() || !InboxManager::GetInstance()->WasReleased(id);
}

// Also covers a command that was never answered. Merge empties the later command's list, so
// destroying that one ends no claim the waiting command now carries.
DeleteMessagesCommand::~DeleteMessagesCommand() {
    if (InboxManager::HasInstance()) InboxManager::GetInstance()->EndClaimsOf(mIds);
}

void DeleteMessagesCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    // Placed before the result test so that a failed deletion ends its claims as well. The
    // destructor passes the same ids again, so EndClaimsOf has to accept ids whose claims are
    // already over.
    if (InboxManager::HasInstance()) InboxManager::GetInstance()->EndClaimsOf(mIds);
    if (IsOk(resultCode)) {
        Json::JsonDomArray* messages = JsonUtil::GetArrayMember(response, "messages");
        InboxManager* inbox = InboxManager::GetInstance();
        // Releases what the server lists, not what was asked: if 5 and 7 were sent and the answer
        // names only 5, then 7 is not released here.
        for (int32_t i = 0, count = JsonUtil::GetArraySize(messages); i < count; ++i) {
            int64_t id = 0;
            if (Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(JsonUtil::GetArrayObject(messages, i), "Id"), INT64_MIN, INT64_MAX, id, "a deleted message id"))
                inbox->ReleaseDeletedMessage(id);
        }
    }
    Announce(resultCode);
}

// The request has no fields of its own, so the object opened by the envelope is closed at once.
void UpdateMessagesCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::NARC
