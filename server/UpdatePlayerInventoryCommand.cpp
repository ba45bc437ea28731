#include "server/UpdatePlayerInventoryCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "server/PlayerDescription.h"
#include "server/ServerText.h"

#include <cstdio>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

constexpr const char* kInventoryFieldNames[] = {"Quantity", "Progression"};
constexpr const char* kHelperUsesFieldNames[] = {"NumUses"};
constexpr const char* kCharacterFieldNames[] = {"Score", "CharacterId"};
constexpr const char* kGoalFieldNames[] = {"State", "Value", "Completions", "CompletionDate"};

void AppendCollectionLine(kelvstl::string& text, const kelvstl::string& line) {
    if (line.empty()) return;
    if (!text.empty()) text += "\n";
    text += line;
}

kelvstl::string CollectionNumberText(const char* label, long long value) {
    char line[64];
    std::snprintf(line, sizeof(line), "%s%lld", label, value);
    return kelvstl::string(line);
}

} // namespace

KeyedStatListCommand::KeyedStatListCommand(int32_t typeId, const char* arrayName, const char* const* fieldNames, int32_t fieldCount)
    : PlayerCommandBase(typeId), mArrayName(arrayName), mFieldNames(fieldNames),
      mFieldCount(fieldCount < KeyedStatEntry::kMaxFields ? fieldCount : KeyedStatEntry::kMaxFields) {}

int32_t KeyedStatListCommand::GetEntry(int32_t id) {
    for (size_t i = 0; i < mEntries.size(); ++i) {
        if (mEntries[i].mId == id) return static_cast<int32_t>(i);
    }
    KeyedStatEntry& entry = mEntries.emplace_back();
    entry.mId = id;
    for (int32_t i = 0; i < mFieldCount; ++i) entry.mFields[i].Init(mFieldNames[i]);
    return static_cast<int32_t>(mEntries.size() - 1);
}

PlayerStatField* KeyedStatListCommand::FindStatField(const char* name, int32_t entry) {
    // A field of no entry has no place in a keyed list.
    if (entry == PlayerCommand::kNoEntry) return nullptr;
    for (int32_t i = 0; i < mFieldCount; ++i) {
        if (mFieldNames[i] == kelvstl::string(name)) return &FieldOf(entry, i);
    }
    return nullptr;
}

void KeyedStatListCommand::ApplyDescription(const PlayerCommand& description) { ApplyPlayerDescription(description, *this); }

bool KeyedStatListCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<KeyedStatListCommand*>(&other);
    if (!later) return false;
    for (const KeyedStatEntry& entry : later->mEntries) {
        KeyedStatEntry& into = mEntries[GetEntry(entry.mId)];
        for (int32_t i = 0; i < mFieldCount; ++i) into.mFields[i].Merge(entry.mFields[i]);
    }
    return true;
}

kelvstl::string16 KeyedStatListCommand::DebugText() const {
    kelvstl::string text = GetName();
    for (const KeyedStatEntry& entry : mEntries) {
        kelvstl::string line = CollectionNumberText("Id ", entry.mId);
        for (int32_t i = 0; i < mFieldCount; ++i) {
            const kelvstl::string field = entry.mFields[i].DebugText();
            line += " ";
            line += field;
        }
        AppendCollectionLine(text, line);
    }
    return WidenUtf8(text);
}

void KeyedStatListCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomArray* entries = JsonUtil::GetArrayMember(StoredObject(node), mArrayName);
    for (int32_t i = 0, count = JsonUtil::GetArraySize(entries); i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(entries, i);
        int32_t id = 0;
        if (!element || !Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "Id"), INT32_MIN, INT32_MAX, id, "Id")) continue;
        KeyedStatEntry& entry = mEntries[GetEntry(id)];
        for (int32_t f = 0; f < mFieldCount; ++f) entry.mFields[f].ReadFromStore(element);
    }
}

void KeyedStatListCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, mArrayName);
    for (const KeyedStatEntry& entry : mEntries) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "Id", entry.mId);
        for (int32_t i = 0; i < mFieldCount; ++i) entry.mFields[i].WriteJson(writer);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

UpdatePlayerInventoryCommand::UpdatePlayerInventoryCommand()
    : KeyedStatListCommand(kTypeId, "HelperInventory", kInventoryFieldNames, 2) {}

UpdatePlayerLifetimeHelpersCommand::UpdatePlayerLifetimeHelpersCommand()
    : KeyedStatListCommand(kTypeId, "Helpers", kHelperUsesFieldNames, 1) {}

UpdatePlayerOfflineLeaderboardCharacterCommand::UpdatePlayerOfflineLeaderboardCharacterCommand()
    : KeyedStatListCommand(kTypeId, "Characters", kCharacterFieldNames, 2) {}

UpdatePlayerGoalDataCommand::UpdatePlayerGoalDataCommand() : KeyedStatListCommand(kTypeId, "GoalData", kGoalFieldNames, 4) {}

// ---- Unlocks ----------------------------------------------------------------------------------

int32_t UpdatePlayerUnlocksCommand::AddUnlockId(int32_t id) {
    for (size_t i = 0; i < mIds.size(); ++i) {
        if (mIds[i] == id) return static_cast<int32_t>(i);
    }
    mIds.push_back(id);
    return static_cast<int32_t>(mIds.size() - 1);
}

void UpdatePlayerUnlocksCommand::ApplyDescription(const PlayerCommand& description) {
    for (int32_t id : description.GetIds()) AddUnlockId(id);
}

bool UpdatePlayerUnlocksCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdatePlayerUnlocksCommand*>(&other);
    if (!later) return false;
    for (int32_t id : later->mIds) AddUnlockId(id);
    return true;
}

kelvstl::string16 UpdatePlayerUnlocksCommand::DebugText() const {
    kelvstl::string text;
    for (int32_t id : mIds) AppendCollectionLine(text, CollectionNumberText("", id));
    return WidenUtf8(text);
}

void UpdatePlayerUnlocksCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomArray* unlocks = JsonUtil::GetArrayMember(StoredObject(node), "Unlocks");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(unlocks); i < count; ++i) {
        int32_t id = 0;
        // The saved list comes back as it was, repeats included.
        if (Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(JsonUtil::GetArrayObject(unlocks, i), "Id"), INT32_MIN, INT32_MAX, id, "UpdatePlayerInventoryCommand")) mIds.push_back(id);
    }
}

void UpdatePlayerUnlocksCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "Unlocks");
    for (int32_t id : mIds) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "Id", id);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// ---- Weekly power-up users --------------------------------------------------------------------

void UpdatePlayerWeeklyDataCommand::AddUser(int32_t type, const char* socialNetworkId, const char* displayName) {
    const kelvstl::string id(socialNetworkId ? socialNetworkId : "");
    const kelvstl::string name(displayName ? displayName : "");
    for (const WeeklyUserEntry& user : mUsers) {
        if (user.mSocialNetworkType == type && user.mSocialNetworkId == id && user.mDisplayName == name) return;
    }
    mUsers.push_back(WeeklyUserEntry{type, id, name});
}

void UpdatePlayerWeeklyDataCommand::ApplyDescription(const PlayerCommand& description) {
    const PlayerCommand::Field* type = description.FindField("socialNetworkType");
    const PlayerCommand::Text* id = description.FindText("socialNetworkId");
    const PlayerCommand::Text* name = description.FindText("displayName");
    if (!id) return;
    AddUser(type ? static_cast<int32_t>(type->mValue) : 0, id->mValue.c_str(), name ? name->mValue.c_str() : "");
}

bool UpdatePlayerWeeklyDataCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdatePlayerWeeklyDataCommand*>(&other);
    if (!later) return false;
    for (const WeeklyUserEntry& user : later->mUsers) AddUser(user.mSocialNetworkType, user.mSocialNetworkId.c_str(), user.mDisplayName.c_str());
    return true;
}

kelvstl::string16 UpdatePlayerWeeklyDataCommand::DebugText() const {
    kelvstl::string text = CollectionNumberText("Users ", static_cast<long long>(mUsers.size()));
    for (const WeeklyUserEntry& user : mUsers) {
        kelvstl::string line(user.mSocialNetworkType != 0 ? "Facebook " : "RivoriId ");
        line += user.mSocialNetworkId;
        line += " ";
        line += user.mDisplayName;
        AppendCollectionLine(text, line);
    }
    return WidenUtf8(text);
}

void UpdatePlayerWeeklyDataCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomArray* users = JsonUtil::GetArrayMember(StoredObject(node), "POWUserIds");
    for (int32_t i = 0, count = JsonUtil::GetArraySize(users); i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(users, i);
        if (!element) continue;
        int32_t type = 0;
        kelvstl::string id;
        kelvstl::string name;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "socialNetworkType"), INT32_MIN, INT32_MAX, type, "socialNetworkType");
        JsonUtil::GetString(JsonUtil::GetMember(element, "socialNetworkId"), id);
        JsonUtil::GetString(JsonUtil::GetMember(element, "displayName"), name);
        AddUser(type, id.c_str(), name.c_str());
    }
}

void UpdatePlayerWeeklyDataCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "POWUserIds");
    for (const WeeklyUserEntry& user : mUsers) {
        JsonUtil::WriteBeginObject(writer);
        JsonUtil::WriteInt(writer, "socialNetworkType", user.mSocialNetworkType);
        JsonUtil::WriteString(writer, "socialNetworkId", user.mSocialNetworkId.c_str(), static_cast<ptrdiff_t>(user.mSocialNetworkId.size()));
        JsonUtil::WriteString(writer, "displayName", user.mDisplayName.c_str(), static_cast<ptrdiff_t>(user.mDisplayName.size()));
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// ---- Avatar -----------------------------------------------------------------------------------

void UpdatePlayerAvatarInfoCommand::ApplyDescription(const PlayerCommand& description) {
    if (const PlayerCommand::Text* name = description.FindText("AvatarName")) SetAvatarName(name->mValue.c_str());
    if (const PlayerCommand::Field* icon = description.FindField("AvatarIconId")) mAvatarIconId = static_cast<int32_t>(icon->mValue);
}

bool UpdatePlayerAvatarInfoCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdatePlayerAvatarInfoCommand*>(&other);
    if (!later) return false;
    if (!later->mAvatarName.empty()) mAvatarName = later->mAvatarName;
    if (later->mAvatarIconId != 0) mAvatarIconId = later->mAvatarIconId;
    return true;
}

kelvstl::string16 UpdatePlayerAvatarInfoCommand::DebugText() const {
    kelvstl::string text("AvatarName ");
    text += mAvatarName;
    AppendCollectionLine(text, CollectionNumberText("AvatarIconId ", mAvatarIconId));
    return WidenUtf8(text);
}

void UpdatePlayerAvatarInfoCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    kelvstl::string name;
    if (JsonUtil::GetString(JsonUtil::GetMember(obj, "AvatarName"), name)) mAvatarName = name;
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "AvatarIconId"), Zazi::Json::OutsideAmount::Kind::kId, mAvatarIconId, "AvatarIconId");
}

void UpdatePlayerAvatarInfoCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    if (!mAvatarName.empty()) JsonUtil::WriteString(writer, "AvatarName", mAvatarName.c_str(), static_cast<ptrdiff_t>(mAvatarName.size()));
    if (mAvatarIconId != 0) JsonUtil::WriteInt(writer, "AvatarIconId", mAvatarIconId);
    JsonUtil::WriteEndObject(writer);
}

void UpdatePlayerAvatarInfoCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode*) {
    if (!IsOk(resultCode)) SendMessage(kMessageFailed);
}

} // namespace Zazi::RivoriApp::NARC
