#pragma once
// The game-server queries behind the battles mode. They keep nothing of their answers: each
// forwards it as a game message with its own pair of ids, the node while the send lasts, or a
// message code, or nothing for a failed call.
#include "server/CommandBase.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::NARC {

// SUCCESS sends the answer id with the node; a WARNING with a known message code sends the error
// id with the code, any other WARNING counts as success; every other result sends the error id
// with no payload. A waiting command of the type takes in a later one without changing.
class BattleQueryCommand : public CommandBase {
public:
    BattleQueryCommand(int32_t typeId, uint32_t answered, uint32_t failed) : CommandBase(typeId), mAnswered(answered), mFailed(failed) {}
    bool Merge(CommandBase&) override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

protected:
    uint32_t mAnswered;
    uint32_t mFailed;
};

class GetAllBattlesCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10031;
    GetAllBattlesCommand() : BattleQueryCommand(kTypeId, 804, 805) {}
};

class GetCurrentBattlesCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10032;
    GetCurrentBattlesCommand() : BattleQueryCommand(kTypeId, 806, 807) {}
};

class GetHistoryBattlesCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10033;
    GetHistoryBattlesCommand() : BattleQueryCommand(kTypeId, 808, 809) {}
};

class FindBattleOpponentsCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10035;
    FindBattleOpponentsCommand() : BattleQueryCommand(kTypeId, 810, 811) {}
};

class FindKnownBattleOpponentsCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10036;
    FindKnownBattleOpponentsCommand() : BattleQueryCommand(kTypeId, 814, 815) {}
    bool KeepUntilDelivered() const override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;

    kelvstl::string mOppId;
    bool mFriend = false;
    bool mBot = false;
};

// The facebookIds text is composed by the screen that asks; it goes out unchanged.
class FacebookIdsBattleQuery : public BattleQueryCommand {
public:
    using BattleQueryCommand::BattleQueryCommand;
    void WriteJson(Json::JsonWriter& writer) override;

    kelvstl::string mFacebookIds;
};

class FilterFriendsPlayingBattlesCommand : public FacebookIdsBattleQuery {
public:
    static constexpr int32_t kTypeId = 10038;
    FilterFriendsPlayingBattlesCommand() : FacebookIdsBattleQuery(kTypeId, 816, 817) {}
};

// Only an OK answer is announced.
class FindBubbleNotificationsCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10039;
    FindBubbleNotificationsCommand() : BattleQueryCommand(kTypeId, 818, 0) {}
    bool KeepUntilDelivered() const override { return true; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

// Not mergeable, so a global and a tier request can wait side by side. A WARNING with a message
// code carries {node, code, type}; a request the batch's answer left out carries {null, -1, type}:
// the server answered, and only this board has nothing to show.
class GetBattleLeaderBoardCommand : public BattleQueryCommand {
public:
    static constexpr int32_t kTypeId = 10034;
    static constexpr int32_t kGlobal = 0;
    static constexpr int32_t kTier = 1;
    struct WarningRecord {
        Json::JsonDomNode* mNode;
        intptr_t mMessageCode;
        // The board the request asked for.
        int32_t mLeaderboardType;
    };
    GetBattleLeaderBoardCommand() : BattleQueryCommand(kTypeId, 819, 820) {}
    bool Merge(CommandBase&) override { return false; }
    bool IsMergeable() const override { return false; }
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
    void HandleLeftOut() override;
    // A reply names its board as the screens read it ("GLOBAL" in any case, else the tier's); one
    // that names none may be either.
    bool IsAnsweredBy(Json::JsonDomNode* response) const override;
    // "GLOBAL", "TIER", or empty for any other value.
    static const char* GetLeaderboardTypeName(int32_t type);

    int32_t mLeaderboardType = kTier;
};

class GetBattleTiersTopPlayersCommand : public FacebookIdsBattleQuery {
public:
    static constexpr int32_t kTypeId = 10043;
    GetBattleTiersTopPlayersCommand() : FacebookIdsBattleQuery(kTypeId, 821, 822) {}
};

} // namespace Zazi::RivoriApp::NARC
