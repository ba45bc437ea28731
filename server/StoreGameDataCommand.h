#pragma once
// The record of a finished tournament or leaderboard game goes to the game server, and a stored
// game of another player is fetched to be watched. A stored game is addressed by its context's
// kind ("type"), an id within it ("value") and the player id.
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

// The text fields both share; only records of one kind merge, the newer non-empty texts winning.
class GameDataCommandBase : public CommandBase {
public:
    PlayerTextField mRivoriId;
    PlayerTextField mValue;
    PlayerTextField mType;

    PlayerTextField* FindTextField(const char* name);
    bool Merge(CommandBase& other) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }

protected:
    explicit GameDataCommandBase(int32_t typeId);
    // The upload's record text, null for the fetch.
    virtual PlayerTextField* GameDataField() { return nullptr; }
};

class StoreGameDataCommand : public GameDataCommandBase {
public:
    static constexpr int32_t kTypeId = 10028;
    StoreGameDataCommand();
    void ApplyDescription(const PlayerCommand& description);
    bool IsPersistent() const override { return true; }
    void ReadFromStore(Json::JsonDomNode* node) override;

    PlayerTextField mGameData;

protected:
    PlayerTextField* GameDataField() override { return &mGameData; }
};

class GetGameDataCommand : public GameDataCommandBase {
public:
    static constexpr int32_t kTypeId = 10029;
    // The record versions a player can watch.
    static constexpr int32_t kWatchVersion = 4;
    static constexpr uint32_t kMessageLoadedQuiet = 13;
    static constexpr uint32_t kMessageLoadedShown = 14;
    GetGameDataCommand() : GameDataCommandBase(kTypeId) {}
    void ApplyDescription(const PlayerCommand& description);
    // OK: the answer replaces "LoadedGameData"; a record of another version or a failure reports
    // payload 0 and ends the command, so it is not sent again.
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    bool mShowErrors = false;
};

} // namespace Zazi::RivoriApp::NARC
