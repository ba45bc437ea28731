#pragma once
// The commands that carry changes of the player's collections: helper inventory, unlocks,
// lifetime helper uses, offline-leaderboard characters, goal progress, the weekly power-up's
// users and the avatar. Most hold entries keyed by an id; a later change of the same type merges
// into the waiting command entry by entry.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

#include <cstdint>

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

// One entry of a keyed list: its id and its fields in declaration order.
struct KeyedStatEntry {
    static constexpr int32_t kMaxFields = 4;
    int32_t mId = 0;
    PlayerStatField mFields[kMaxFields];
};
using HelperInventoryEntry = KeyedStatEntry;
using HelperUsesEntry = KeyedStatEntry;
using OfflineLeaderboardCharacterEntry = KeyedStatEntry;
using GoalDataEntry = KeyedStatEntry;

class KeyedStatListCommand : public PlayerCommandBase {
public:
    // The index of the entry with the id, appended with every field unset when none has it.
    int32_t GetEntry(int32_t id);
    int32_t GetEntryCount() const { return static_cast<int32_t>(mEntries.size()); }
    const KeyedStatEntry& GetEntryAt(int32_t index) const { return mEntries[index]; }

    PlayerStatField* FindStatField(const char* name, int32_t entry);
    PlayerStatField64* FindStatField64(const char*, int32_t) { return nullptr; }
    PlayerTextField* FindTextField(const char*) { return nullptr; }
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;

protected:
    KeyedStatListCommand(int32_t typeId, const char* arrayName, const char* const* fieldNames, int32_t fieldCount);
    PlayerStatField& FieldOf(int32_t id, int32_t field) { return mEntries[GetEntry(id)].mFields[field]; }

private:
    const char* mArrayName;
    const char* const* mFieldNames;
    int32_t mFieldCount;
    kelvstl::vector<KeyedStatEntry> mEntries;
};

class UpdatePlayerInventoryCommand : public KeyedStatListCommand {
public:
    static constexpr int32_t kTypeId = 10009;
    UpdatePlayerInventoryCommand();
    void AddQuantity(int32_t helperId, int32_t amount) { FieldOf(helperId, 0).AddDelta(amount); }
};

class UpdatePlayerLifetimeHelpersCommand : public KeyedStatListCommand {
public:
    static constexpr int32_t kTypeId = 10012;
    UpdatePlayerLifetimeHelpersCommand();
    void AddUses(int32_t helperId, int32_t amount) { FieldOf(helperId, 0).AddDelta(amount); }
    void SetUses(int32_t helperId, int32_t value) { FieldOf(helperId, 0).SetAbsolute(value); }
};

class UpdatePlayerOfflineLeaderboardCharacterCommand : public KeyedStatListCommand {
public:
    static constexpr int32_t kTypeId = 10017;
    UpdatePlayerOfflineLeaderboardCharacterCommand();
};

class UpdatePlayerGoalDataCommand : public KeyedStatListCommand {
public:
    static constexpr int32_t kTypeId = 10019;
    UpdatePlayerGoalDataCommand();
    void SetState(int32_t goalId, int32_t value) { FieldOf(goalId, 0).SetAbsolute(value); }
    void AddValue(int32_t goalId, int32_t amount) { FieldOf(goalId, 1).AddDelta(amount); }
    void SetValue(int32_t goalId, int32_t value) { FieldOf(goalId, 1).SetAbsolute(value); }
    void AddCompletions(int32_t goalId, int32_t amount) { FieldOf(goalId, 2).AddDelta(amount); }
    void SetCompletionDate(int32_t goalId, int32_t value) { FieldOf(goalId, 3).SetAbsolute(value); }
};

// Positive ids were gained, negated ids taken away again.
class UpdatePlayerUnlocksCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10010;
    UpdatePlayerUnlocksCommand() : PlayerCommandBase(kTypeId) {}
    // Appends the id unless it is listed; its index.
    int32_t AddUnlockId(int32_t id);
    const kelvstl::vector<int32_t>& GetIds() const { return mIds; }
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;

private:
    kelvstl::vector<int32_t> mIds;
};

struct WeeklyUserEntry {
    // 0: a player known by the game's own id; any other value: a social-network player.
    int32_t mSocialNetworkType = 0;
    kelvstl::string mSocialNetworkId;
    kelvstl::string mDisplayName;
};

class UpdatePlayerWeeklyDataCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10021;
    UpdatePlayerWeeklyDataCommand() : PlayerCommandBase(kTypeId) {}
    // Appends the user unless one with the same type, id and name is listed.
    void AddUser(int32_t type, const char* socialNetworkId, const char* displayName);
    const kelvstl::vector<WeeklyUserEntry>& GetUsers() const { return mUsers; }
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;

private:
    kelvstl::vector<WeeklyUserEntry> mUsers;
};

class UpdatePlayerAvatarInfoCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10024;
    // The same failure message as the spin commands': the bonus board handles both alike.
    static constexpr uint32_t kMessageFailed = 840;
    UpdatePlayerAvatarInfoCommand() : PlayerCommandBase(kTypeId) {}
    void SetAvatarName(const char* name) { mAvatarName = name ? name : ""; }
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    // 0: unset.
    int32_t mAvatarIconId = 0;

private:
    kelvstl::string mAvatarName;
};

} // namespace Zazi::RivoriApp::NARC
