#pragma once
// The commands with which the client confirms what the server told it (a claimed global reward,
// a weekly leaderboard reset, a battle tier change) or asks it to grant the bonus board's free
// spin or reset the daily board. Each absorbs a later one of its type while it waits.
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

// A later command of the type is taken in without changing the waiting one.
class AbsorbingCommand : public CommandBase {
public:
    explicit AbsorbingCommand(int32_t typeId) : CommandBase(typeId) {}
    bool Merge(CommandBase&) override { return true; }
    bool KeepUntilDelivered() const override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
};

class AckGlobalRewardClaimCommand : public AbsorbingCommand {
public:
    static constexpr int32_t kTypeId = 10045;
    AckGlobalRewardClaimCommand() : AbsorbingCommand(kTypeId) {}
    bool IsPersistent() const override { return true; }
    // Takes in only a later acknowledgement of the same reward.
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    // An OK answer's list goes to the global rewards.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    int64_t mRewardId = 0;
};

// A FAILURE for a concurrent modification sends it again, up to the retry limit.
class AckSinglePlayerLeaderboardReset : public AbsorbingCommand {
public:
    static constexpr int32_t kTypeId = 10042;
    AckSinglePlayerLeaderboardReset() : AbsorbingCommand(kTypeId) {}
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

class AckTierChangeCommand : public AbsorbingCommand {
public:
    static constexpr int32_t kTypeId = 10041;
    AckTierChangeCommand() : AbsorbingCommand(kTypeId) {}
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

class AwardFreeSpinCommand : public AbsorbingCommand {
public:
    static constexpr int32_t kTypeId = 10014;
    static constexpr uint32_t kMessageAwarded = 837;
    static constexpr uint32_t kMessageAwardFailed = 838;
    AwardFreeSpinCommand() : AbsorbingCommand(kTypeId) {}
    // OK: the answer's "spins" and "NextFreeSpinTime" go to the player record.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

class ResetDailyBonusBoardCommand : public AbsorbingCommand {
public:
    static constexpr int32_t kTypeId = 10016;
    static constexpr uint32_t kMessageReset = 841;
    static constexpr uint32_t kMessageResetFailed = 842;
    ResetDailyBonusBoardCommand();
    bool IsPersistent() const override { return true; }
    // Reads the board time back, so a reset saved before a restart keeps the time it asked for.
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    // OK: the answer's board values go to the player record.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
    void ApplyDescription(const PlayerCommand& description);

    PlayerStatField64 mPremiumBoardTime;
};

} // namespace Zazi::RivoriApp::NARC
