#pragma once
// One timed score tournament as the game server publishes it ("Tournaments.tournaments"), with
// the local player's last known standing in it ("Tournaments.playerTournaments"). The goal
// manager above this layer reads and owns them; the statuses, the lobby entries and the
// standings rows of this layer point at them.
#include "profile/player/GoalRecords.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class Tournament : public BaseGoal {
public:
    using TextList = std::vector<kelvstl::string, kelvstl::allocator<kelvstl::string>>;
    using IdList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    // Kinds of an entry or replay cost.
    static constexpr int32_t kCostEnergy = 1;
    static constexpr int32_t kCostCoins = 2;
    static constexpr int32_t kCostTickets = 3;
    // Game modes.
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeRetro = 1;
    static constexpr int32_t kModeHoliday = 2;
    // The goal id of the one tournament the goal manager makes without data.
    static constexpr int32_t kPlaceholderGoalId = -1000;

    // The goal id (the low 32 bits of the tournament id); the end time starts at the device
    // clock of the construction.
    explicit Tournament(int32_t goalId = 0);

    // A tournament is known by its 64-bit id, not by a goal id.
    int32_t GetGoalId() const { return -1; }
    void SetEndTime(int64_t seconds) { mEndTime = seconds; }
    // The server time is strictly later than the end second.
    bool HasEnded() const;
    bool HasEnded(int64_t serverSeconds) const { return serverSeconds > mEndTime; }
    // Seconds from the given second to the end; 0 from the end second on.
    int64_t GetSecondsLeft(int64_t seconds) const;
    bool HasStanding() const { return mStanding > 0; }
    // A rank from outside (a player record's or a standings row's "standing"), read at its full
    // width: 1 to kMaxRank, more players than any tournament has; any other is no rank (0), so
    // that nothing reads "0th" or a rank past every player.
    static constexpr int64_t kMaxRank = 100000000;
    static int32_t RankOf(int64_t standing) { return standing >= 1 && standing <= kMaxRank ? static_cast<int32_t>(standing) : 0; }
    // The entry requirements hold for the player's network profile (true without a profile).
    bool MeetsRequirements() const;
    // The first prize in list order whose range holds the position; null when none does.
    const PrizeInstance* FindPrizeForPosition(int32_t position) const;
    // "energy", "coins", "tickets"; empty for any other code.
    static const char* GetCostTypeName(int32_t code);
    // The share message's string id for the task statistic; empty for a statistic without one.
    const char* GetShareTextId() const;
    // Writes the standing, value and player count into this tournament's existing members of
    // "Tournaments.playerTournaments" and saves the container; false when there is no player
    // list or the save failed.
    bool SaveStandingToPlayerRecord() const;
    // The position up to which the second prize pays (its highest position), 0 without one.
    int32_t GetSilverRangeEnd() const;

    int64_t mTournamentId = 0;
    kelvstl::string mName;
    kelvstl::string mIcon;
    kelvstl::string mBgIcon;
    kelvstl::string mBgColor;
    // The scored statistic; -1 for a name the statistics table does not know.
    int32_t mTaskType = 0;
    kelvstl::string mTaskTitle;
    kelvstl::string mTaskDesc;
    kelvstl::string mBannerText;
    int32_t mPlayEnergy = 0;
    int32_t mReplayEnergy = 0;
    int32_t mEntryCostType = 0;
    int32_t mReplayCostType = 0;
    int32_t mEntryCost = 0;
    int32_t mReplayCost = 0;
    // The opening stretch of a game whose score (the mini target score) breaks ties.
    int32_t mTieBreakTimeSecs = 0;
    // Atlas images behind the board in the holiday look, during play and during a frenzy; empty
    // when none.
    kelvstl::string mInGameBg;
    kelvstl::string mInGameBgFrenzy;
    // The player's tournament score: -1 until a player record or a standings reply gave it.
    int32_t mValue = -1;
    // 1 first; 0 not ranked (not joined).
    int32_t mStanding = 0;
    int32_t mChange = 0;
    bool mEmailSent = false;
    int32_t mTotalPlayers = 0;
    int32_t mMiniTargetScore = -1;
    // Seconds since 1970.
    int64_t mEndTime = 0;
    RequirementData mRequirements;
    int32_t mTournamentMode = kModeNormal;
    // Added to the lobby's sort key: lower comes first.
    int32_t mPriority = 9999;
    // The game rules, owned by the goal manager; null for a tournament never read.
    RivoriCore::CustomRules* mCustomRules = nullptr;
    // The displayed rule keys' localised short and long texts, in the rules' fixed key order,
    // and the power-ups the rules require (those above 0), all made when the rules are read.
    TextList mRuleTexts;
    TextList mRuleLongTexts;
    IdList mRequiredPowerUpIds;
};

} // namespace Zazi::RivoriApp
