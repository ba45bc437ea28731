/*
 * Reads and writes integers in the global settings store, with fallbacks for missing values and
 * paths made before a write. SetPlayerValue has MakeParents create the missing objects first,
 * while SetLevelMember makes LevelData itself, with starting values. Nothing is cached here and no
 * writer saves, so the caller must do that. The store instance has to exist before the helpers
 * that use it are called.
 */
#include "profile/player/PlayerRecordStore.h"

#include "profile/leveling/LevelingManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include "data/json/JsonDomNode.h"

namespace Zazi::RivoriApp {

JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }

int32_t CoefficientOr(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    return Store()->ReadField(key, INT32_MIN, INT32_MAX, value) ? value : fallback;
}

kelvstl::string16 PlayerKey(const char16_t* relativeKey) {
    kelvstl::string16 key(u"PlayerData.");
    key += relativeKey;
    return key;
}

void MakeParents(const char16_t* relativeKey) {
    const kelvstl::string16 key = PlayerKey(relativeKey);
    // From the first '.' after the container name: each prefix up to a '.' names an object.
    for (size_t dot = key.find(u'.', key.find(u'.') + 1); dot != kelvstl::string16::npos;
         dot = key.find(u'.', dot + 1)) {
        // For "A.B.Count" the prefixes are "PlayerData.A" and "PlayerData.A.B"; a key without a
        // dot makes nothing.
        const kelvstl::string16 prefix = key.substr(0, dot);
        if (Store()->FindNode(prefix.c_str(), nullptr, true)) continue;
        // Deeper objects would have no parent, so the walk ends here.
        if (!Store()->CreateObject(prefix.c_str())) return;
    }
}

// A value that is not wide is clamped: 3000000000 is stored as 2147483647.
void SetPlayerValue(const char16_t* relativeKey, int64_t value, bool wide) {
    MakeParents(relativeKey);
    const kelvstl::string16 key = PlayerKey(relativeKey);
    if (wide)
        Store()->SetInt64(key.c_str(), value);
    else
        Store()->SetInt(key.c_str(), SaturateInt32(value));
}

int32_t ReadObjectMember(const char16_t* object, const char16_t* member) {
    kelvstl::string16 objectKey = PlayerKey(object);
    kelvstl::string16 memberKey = objectKey + u"." + member;
    if (!Store()->HasKey(objectKey.c_str()) || !Store()->HasKey(memberKey.c_str())) return 0;
    Zazi::Json::JsonDomObject* node = Store()->GetObject(objectKey.c_str(), nullptr, true);
    if (!node) return 0;
    return Store()->GetField(member, INT32_MIN, INT32_MAX, node);
}

int32_t GetLevelMember(const char16_t* member) { return ReadObjectMember(u"LevelData", member); }

void SetLevelMember(const char16_t* member, int32_t value) {
    // Without LevelData the command would carry values the stored profile never gets; the
    // object and its member are made instead.
    if (!Store()->GetObject(u"PlayerData.LevelData", nullptr, true)) {
        Zazi::Json::JsonDomObject* made = Store()->CreateObject(u"PlayerData.LevelData");
        if (!made) return;
        // A level made here is the first one of the table, so the level reads right beside it.
        const Profile::LevelRecord* first = Profile::LevelingManager::GetInstance()->GetLevel(0);
        Store()->SetInt(u"Level", 1, made);
        Store()->SetInt(u"CurrentXp", 0, made);
        Store()->SetInt(u"XpToNextLevel", first ? first->mXpToNext : 0, made);
    }
    // Looked up again so that one line serves both an existing LevelData and one just made, where
    // it may replace a starting value.
    Store()->SetInt(member, value, Store()->GetObject(u"PlayerData.LevelData", nullptr, true));
}

// The sum is formed in 64 bits, so 2147483647 plus 1 stays 2147483647 and does not wrap.
int32_t SaturatingAdd(int32_t value, int64_t amount) { return SaturateInt32(static_cast<int64_t>(value) + amount); }

int32_t ArraySize(const Zazi::Json::JsonDomArray* array) {
    return array ? static_cast<int32_t>(array->mElements.size()) : 0;
}

void SendGameMessage(uint32_t id, void* data) {
    if (auto* server = Zazi::GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

} // namespace Zazi::RivoriApp
