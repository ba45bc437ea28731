#pragma once
// The commands that carry changes of the player's numeric record: the record itself
// ("updatePlayerBase"), the best game, the lifetime totals and the spender data. A change made
// while one of them waits unsent merges into it field by field, so one command carries the sum of
// what the player did in between.
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

#include <cstdint>

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

class UpdatePlayerStatsCommand : public PlayerCommandBase {
public:
    static constexpr int32_t kTypeId = 10007;
    static constexpr uint32_t kMessageUpdated = 843;
    static constexpr uint32_t kMessageUpdateFailed = 844;
    static constexpr int32_t kTopCount = 24;
    static constexpr int32_t kLevelCount = 3;
    static constexpr int32_t kSinglePlayerCount = 2;
    // The reason code that adds nothing to the label.
    static constexpr int32_t kReasonNone = 37;

    // The text of a telemetry reason code, which the application's layer knows; set at start-up.
    using ReasonNamer = kelvstl::string (*)(int32_t reason);
    static void SetReasonNamer(ReasonNamer namer);

    UpdatePlayerStatsCommand();

    // Info becomes the label followed, with nothing between, by the reason's text.
    void SetInfo(const char* label, int32_t reason);
    PlayerStatField* FindStatField(const char* name, int32_t entry);
    PlayerStatField64* FindStatField64(const char* name, int32_t entry);
    PlayerTextField* FindTextField(const char* name);
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

private:
    PlayerStatField mTop[kTopCount];
    PlayerStatField mLevelData[kLevelCount];
    PlayerStatField mSinglePlayer[kSinglePlayerCount];
    PlayerStatField64 mDailyChallengeId;
    PlayerStatField mDcftueSetsCompleted;
    PlayerStatField mChallengesCompleted;
    PlayerStatField mPowerUpPace;
    PlayerStatField64 mFtueExpiryTime;
    PlayerTextField mVentrixId;
    PlayerTextField mDeviceId;
    PlayerTextField mDeviceModel;
    PlayerTextField mInfo;
};

// The numeric fields of the three smaller record commands, in declaration order, all written
// flat into "obj".
class PlayerStatListCommand : public PlayerCommandBase {
public:
    PlayerStatField* FindStatField(const char* name, int32_t entry);
    PlayerStatField64* FindStatField64(const char* name, int32_t entry);
    PlayerTextField* FindTextField(const char* name);
    void ApplyDescription(const PlayerCommand& description);

    bool Merge(CommandBase& other) override;
    kelvstl::string16 DebugText() const override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;

protected:
    static constexpr int32_t kMaxFields = 10;
    PlayerStatListCommand(int32_t typeId, const char* const* names, int32_t count);
    // The one 64-bit field and the one text, written after the 32-bit fields at their place.
    void AddWideField(const char* name, int32_t position);
    void AddTextField(const char* name);

private:
    PlayerStatField mFields[kMaxFields];
    int32_t mCount = 0;
    PlayerStatField64 mWide;
    int32_t mWidePosition = -1;
    PlayerTextField mText;
    bool mHasText = false;
};

class UpdatePlayerBestGameCommand : public PlayerStatListCommand {
public:
    static constexpr int32_t kTypeId = 10008;
    UpdatePlayerBestGameCommand();
};

class UpdatePlayerLifetimeCommand : public PlayerStatListCommand {
public:
    static constexpr int32_t kTypeId = 10011;
    UpdatePlayerLifetimeCommand();
};

class UpdatePlayerSpenderDataCommand : public PlayerStatListCommand {
public:
    static constexpr int32_t kTypeId = 10018;
    UpdatePlayerSpenderDataCommand();
};

} // namespace Zazi::RivoriApp::NARC
