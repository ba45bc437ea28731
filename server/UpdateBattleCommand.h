#pragma once
// Battle progress reported to the game server: what happened in one battle (started, accepted,
// finished, a taunt sent or read), and the state of the player's daily battle quest.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"

namespace Zazi::RivoriApp::NARC {

// What the command keeps of one player's side of a battle (the battles' own record lives above
// this layer; its creators copy these members in).
struct BattleUpdateSide {
    kelvstl::string mRivoriId;
    int32_t mScore = -1;
    int32_t mTrophies = -1;
    kelvstl::string mGameData;
    int32_t mBattleResult = -1;
    int32_t mTauntId = -1;
    bool mBot = false;
    // Shown when the server reports the battle as already expired.
    kelvstl::string mDisplayName;
};

struct BattleUpdateRecord {
    kelvstl::string mBattleId;
    BattleUpdateSide mMine;
    BattleUpdateSide mOpponent;
    bool mFriend = false;
    bool mRematch = false;
};

enum BattleUpdateType : int32_t {
    kBattleUpdateInitiate = 0,
    kBattleUpdateContinue = 1,
    kBattleUpdateClaimReward = 2,
    kBattleUpdateAccept = 3,
    kBattleUpdateFinish = 4,
    kBattleUpdateSendTaunt = 5,
    kBattleUpdateReadTaunt = 6,
};

// Never merged: every update goes out on its own, in queue order.
class UpdateBattleCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10037;
    static constexpr uint32_t kMessageUpdated = 812;
    static constexpr uint32_t kMessageUpdateFailed = 813;
    static constexpr int32_t kMessageBattleAlreadyExpired = 12;

    UpdateBattleCommand() : CommandBase(kTypeId) {}

    // "INVALID" outside the seven types.
    static const char* GetUpdateTypeName(int32_t type);
    // Ignoring case, whole text; -1 for none.
    static int32_t ParseUpdateType(const char* text);

    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }
    bool IsMergeable() const override { return false; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    BattleUpdateRecord mBattle;
    // Set by every creator and by the restore; an initiation until then.
    int32_t mUpdateType = kBattleUpdateInitiate;

private:
    void WriteRecordFields(Json::JsonWriter& writer, const BattleUpdateSide& side, bool opponent) const;
};

// The daily battle quest as the battles keep it, read when the batch is written.
struct BattleQuestState {
    int64_t mId = 0;
    int32_t mStatus = 0;
    kelvstl::vector<kelvstl::string> mUniqueOpponentIds;
};

class UpdateBattleQuestDataCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10040;
    // Fills the quest; false when there is none. Set by the battles at start-up.
    using QuestSource = bool (*)(BattleQuestState& out);
    static void SetQuestSource(QuestSource source);

    UpdateBattleQuestDataCommand() : PlayerCommandBase(kTypeId) {}
    // A second report queued while one waits is dropped: the quest is read when the batch is written.
    bool Merge(CommandBase&) override { return true; }
    kelvstl::string16 DebugText() const override { return kelvstl::string16(); }
    bool IsPersistent() const override { return false; }
    // With no quest known the object stays empty.
    void WriteJson(Json::JsonWriter& writer) override;
};

} // namespace Zazi::RivoriApp::NARC
