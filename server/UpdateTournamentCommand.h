#pragma once
// The competitive results the client reports: the best result in a tournament or its completion,
// and the single-player weekly leaderboard's seed, claimed rank and score with the player's
// friends.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandBase.h"
#include "server/PlayerStatField.h"

namespace Zazi::RivoriApp {
class PlayerCommand;
}

namespace Zazi::RivoriApp::NARC {

class UpdateTournamentCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10025;
    UpdateTournamentCommand() : CommandBase(kTypeId) {}
    void ApplyDescription(const PlayerCommand& description);

    // Only reports of one tournament merge: each number keeps the larger value.
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }

    int64_t mTournamentId = 0;
    // -1: not sent.
    int32_t mValue = 0;
    int32_t mMiniTargetScore = 0;
    bool mCompleted = false;
};

class UpdateSinglePlayerLeaderboardCommand : public CommandBase {
public:
    static constexpr int32_t kTypeId = 10001;
    UpdateSinglePlayerLeaderboardCommand();

    // Appends the id unless it is listed; its index.
    int32_t AddFriendId(const char* id);
    const kelvstl::vector<kelvstl::string>& GetFriendIds() const { return mFriendIds; }
    PlayerStatField* FindStatField(const char* name, int32_t entry);
    PlayerStatField64* FindStatField64(const char* name, int32_t entry);
    PlayerTextField* FindTextField(const char*) { return nullptr; }
    void ApplyDescription(const PlayerCommand& description);

    // Takes in a later update's fields, so a score queued behind a waiting seed (or the other
    // way round) is sent rather than dropped.
    bool Merge(CommandBase& other) override;
    void ReadFromStore(Json::JsonDomNode* node) override;
    // Adds the player's friends (up to the configured count) before writing them.
    void WriteJson(Json::JsonWriter& writer) override;
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }

    PlayerStatField64 mSeed;
    PlayerStatField mMaxRankClaimed;
    PlayerStatField mScore;

private:
    kelvstl::vector<kelvstl::string> mFriendIds;
};

} // namespace Zazi::RivoriApp::NARC
