#pragma once
// The game-server queries that fetch data for the client: the profile, the daily challenge and
// tournament catalogues, one tournament's details and standings, the kill switches, the global
// rewards and the single-player leaderboards. They keep nothing of their answers: each hands the
// answer on as a game message, a replaced data-store container or a call into its owner.
#include "server/CommandBase.h"

#include <cstdint>

namespace Zazi::RivoriApp {
class TournamentStatus;
}

namespace Zazi::RivoriApp::NARC {

// A query that takes in a later one of its type without changing itself, and is sent again
// after a failed post.
class QueryCommand : public CommandBase {
public:
    explicit QueryCommand(int32_t typeId) : CommandBase(typeId) {}
    bool Merge(CommandBase&) override { return true; }
    bool KeepUntilDelivered() const override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
};

class GetPlayerProfileCommand : public QueryCommand {
public:
    static constexpr int32_t kTypeId = 10005;
    static constexpr uint32_t kMessageAnswered = 795;
    static constexpr uint32_t kMessageFailed = 794;
    GetPlayerProfileCommand() : QueryCommand(kTypeId) {}
    bool IsPersistent() const override { return true; }
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

// A catalogue the client keeps as a data-store container: the request names the hash of the
// copy it holds, and every OK answer replaces the container with the answer.
class CachedContentCommand : public QueryCommand {
public:
    CachedContentCommand(int32_t typeId, const char16_t* container) : QueryCommand(typeId), mContainer(container) {}
    void WriteJson(Json::JsonWriter& writer) override;

protected:
    // False when the store refused the answer.
    bool ReplaceContainer(Json::JsonDomNode* response) const;

private:
    const char16_t* mContainer;
};

class GetDailyChallengeCommand : public CachedContentCommand {
public:
    static constexpr int32_t kTypeId = 10022;
    static constexpr uint32_t kMessageAnswered = 834;
    GetDailyChallengeCommand() : CachedContentCommand(kTypeId, u"DailyChallenge") {}
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

class GetAllTournamentsCommand : public CachedContentCommand {
public:
    static constexpr int32_t kTypeId = 10023;
    static constexpr uint32_t kMessageAnswered = 831;
    static constexpr uint32_t kMessageFailed = 832;
    GetAllTournamentsCommand() : CachedContentCommand(kTypeId, u"Tournaments") {}
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

// A standings request of the current tournament. Its answer clears the current status's
// standings and fills them from "standings" (the top details also take "totalPlayers"), and
// saves the player's standing; message 833 tells whether it succeeded, in every case.
class TournamentDetailsCommand : public CommandBase {
public:
    static constexpr uint32_t kMessageAnswered = 833;
    static constexpr uint32_t kMessageStandingsChanged = 144;
    TournamentDetailsCommand(int32_t typeId, bool topDetails) : CommandBase(typeId), mTopDetails(topDetails) {}
    // The later request's tournament wins.
    bool Merge(CommandBase& other) override;
    bool KeepUntilDelivered() const override { return true; }
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

    int64_t mTournamentId = 0;

private:
    bool mTopDetails;
};

class GetTopTournamentDetailsCommand : public TournamentDetailsCommand {
public:
    static constexpr int32_t kTypeId = 10026;
    GetTopTournamentDetailsCommand() : TournamentDetailsCommand(kTypeId, true) {}
};

class GetTournamentDetailsCommand : public TournamentDetailsCommand {
public:
    static constexpr int32_t kTypeId = 10027;
    GetTournamentDetailsCommand() : TournamentDetailsCommand(kTypeId, false) {}
};

class GetKillSwitchDetailsCommand : public QueryCommand {
public:
    static constexpr int32_t kTypeId = 10030;
    static constexpr uint32_t kMessageAnswered = 802;
    static constexpr uint32_t kMessageFailed = 803;
    GetKillSwitchDetailsCommand() : QueryCommand(kTypeId) {}
    bool IsPersistent() const override { return true; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

class GetGlobalRewardsCommand : public QueryCommand {
public:
    static constexpr int32_t kTypeId = 10044;
    GetGlobalRewardsCommand() : QueryCommand(kTypeId) {}
    bool KeepUntilDelivered() const override { return false; }
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;
};

// The request lists the player's friends, the first ones up to the server's limit.
class SinglePlayerLeaderboardQuery : public QueryCommand {
public:
    static constexpr uint32_t kMessageFailed = 798;
    SinglePlayerLeaderboardQuery(int32_t typeId, uint32_t answered) : QueryCommand(typeId), mAnswered(answered) {}
    void WriteJson(Json::JsonWriter& writer) override;
    void HandleResponse(int32_t resultCode, Json::JsonDomNode* response) override;

private:
    uint32_t mAnswered;
};

class GetSinglePlayerLeaderboardCommand : public SinglePlayerLeaderboardQuery {
public:
    static constexpr int32_t kTypeId = 10002;
    static constexpr uint32_t kMessageAnswered = 797;
    GetSinglePlayerLeaderboardCommand() : SinglePlayerLeaderboardQuery(kTypeId, kMessageAnswered) {}
};

class GetLastSinglePlayerLeaderboardCommand : public SinglePlayerLeaderboardQuery {
public:
    static constexpr int32_t kTypeId = 10003;
    static constexpr uint32_t kMessageAnswered = 796;
    GetLastSinglePlayerLeaderboardCommand() : SinglePlayerLeaderboardQuery(kTypeId, kMessageAnswered) {}
    bool KeepUntilDelivered() const override { return false; }
};

} // namespace Zazi::RivoriApp::NARC
