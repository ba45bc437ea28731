#pragma once
// The goal manager: turns the data store's goal and daily-challenge records into the live lists
// the statistics manager counts with and the screens show, and reads them again when new data
// arrives. Goals and daily challenges are updated in place across reloads, so a status that
// points at one stays valid; the daily challenges go only when a new set arrives. It registers
// itself as the statistics manager's goal catalogue and as the player record's daily-challenge
// progress while it exists.
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsLinks.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class CustomRules;
}

namespace Zazi::RivoriApp {

class DailyChallenge;
struct DailyChallengeStatus;
class TournamentEvent;

class GoalManager : public IGoalCatalogue,
                    public IGoalProgress,
                    public Messaging::IHandler,
                    public Zazi::GameFoundation::Singleton<GoalManager> {
public:
    // Game messages heard.
    static constexpr uint32_t kMessageContainerReplaced = 791;
    static constexpr uint32_t kMessageTournamentData = 831;
    static constexpr uint32_t kMessageDailyChallengeData = 834;
    // Game messages sent: goals loaded; daily challenges loaded (payload 1) or not available (0).
    static constexpr uint32_t kMessageGoalsLoaded = 439;
    static constexpr uint32_t kMessageDailyChallengesLoaded = 835;
    // Sent, synchronously and without payload, after the tournaments were rebuilt.
    static constexpr uint32_t kMessageTournamentsUpdated = 440;
    // The player has been through the daily-challenge tutorial sets.
    static constexpr int32_t kUnlockDailyChallengeFtueDone = 1154;

    using DailyChallengeList = std::vector<DailyChallenge*, kelvstl::allocator<DailyChallenge*>>;

    GoalManager();
    ~GoalManager() override;
    GoalManager(const GoalManager&) = delete;
    GoalManager& operator=(const GoalManager&) = delete;

    // The application's start-up step: hears the data messages and loads the goals.
    void Init();
    void Shutdown();

    const GoalList& GetGoals() override { return mGoals; }
    const TournamentList& GetTournaments() override { return mTournaments; }
    const TournamentEventList& GetTournamentEvents() override { return mTournamentEvents; }
    Tournament* GetPlaceholderTournament() override { return mPlaceholderTournament; }
    bool GetHelperName(int32_t itemId, kelvstl::string& name) override;
    kelvstl::string GetString(const kelvstl::string& id) override;

    bool HandleMessage(unsigned int id, void* data) override;

    // ---- Goals ------------------------------------------------------------------------------
    void LoadGoalsAtStartup() { LoadGoals(false); }
    // Reads "Goals.goals": a new active record makes a goal, a known one is read again in place
    // (inactive ones too); none is removed. True, after the statuses are rebuilt and message 439
    // is sent, when the list grew or forceNotify is set.
    bool LoadGoals(bool forceNotify);
    Goal* FindGoal(int32_t id) const;
    // The goal's localised requirement and progress texts with its numbers, helper names and
    // rank put into their tokens: "%s" (else "%d") the target, "%s" and "%2" the helpers of its
    // in-game power-up and finisher conditions, "%3" its rank. The texts are data, so they are
    // filled token by token and never handed to a formatter; "%%" is a percent sign (the
    // progress text keeps it as written).
    kelvstl::string GetRequirementsText(const Goal& goal) const override;
    kelvstl::string GetCurrentValueText(const Goal& goal) const override;

    // ---- Daily challenges -------------------------------------------------------------------
    // While the tutorial runs, the tutorial set of the player's count of completed sets; after
    // it, with refresh, the set of "DailyChallenge". True (message 835 with 1) when challenges
    // were loaded, else message 835 with 0.
    bool LoadDailyChallenges(bool refresh);
    bool IsDailyChallengeFtueDone();
    void ClearDailyChallenges();
    // The challenge of that level, or null.
    DailyChallenge* FindDailyChallenge(int64_t level) const;
    // Each status again from the player's saved progress, by its position in the set.
    void RefreshDailyChallengeStatuses();
    const DailyChallengeList& GetDailyChallenges() const { return mDailyChallenges; }
    // Parallel to the challenges: entry i is challenge i's.
    const DailyChallengeStatusList& GetDailyChallengeStatuses() const override { return mDailyChallengeStatuses; }
    // Seconds since 1970; -1 while unset.
    int64_t GetDailyChallengeEndTime() const { return mDailyChallengeEndTime; }
    // While the tutorial runs: the end of the tutorial's current set by how far the player got
    // in it (its "expiresIn" from now while the first challenge is open, the saved expiry while a
    // later one is, its "nextIn" from now once the last is completed).
    void RefreshFtueEndTime();
    // The end time while the tutorial runs and one is set; -1 otherwise.
    int64_t GetFtueEndTime();
    // The end time minus the server time (the synchronised one, else the device's), in
    // milliseconds; negative once the set is over or while no end is known.
    int64_t GetDailyChallengeTimeLeftMs() const;

    // ---- The player record's questions ------------------------------------------------------
    bool IsFtueFinished() override { return IsDailyChallengeFtueDone(); }
    int32_t GetFtueSetsCompleted() override;
    int64_t GetFtueExpiryTime() override { return GetFtueEndTime(); }
    int64_t GetFtueTimeLeftMs() override { return GetDailyChallengeTimeLeftMs(); }
    // The tutorial set's last challenge is completed: the next set starts after its pause.
    void StartNextFtueSet() override { RefreshFtueEndTime(); }
    bool IsFirstDailyChallengeComplete() override;
    void OnDailyChallengeCompleted() override;

    // ---- Tournaments ------------------------------------------------------------------------
    // The manager owns what it is given.
    void AddGoal(Goal* goal);
    // Called after goals are loaded: the statistics manager builds the missing statuses.
    void OnGoalsLoaded();
    // From "Tournaments" (on message 831 and at start-up): drops every tournament that ended
    // (except the one being played) or is no longer listed, its status first; reads each listed
    // one, new or known, with the player's last record of it; makes the placeholder tournament
    // once; then the events, the statistics manager's statuses and rank goals, and message 440.
    void UpdateTournaments();
    // Reads each element of "Tournaments.events" into the event of its id, new or known; none is
    // removed.
    void UpdateTournamentEvents();
    Tournament* FindTournament(int64_t tournamentId) const;
    // Drops a tournament (its status goes first).
    void RemoveTournament(int64_t tournamentId);

private:
    void AddDailyChallenge(int32_t level, int32_t position);
    void SendLoaded(uint32_t id, intptr_t payload);

    int32_t mFtueSetIndex = 0;
    int64_t mDailyChallengeEndTime = -1;
    int64_t mDailyChallengeId = 0;
    GoalList mGoals;
    TournamentList mTournaments;
    TournamentEventList mTournamentEvents;
    Tournament* mPlaceholderTournament = nullptr;
    DailyChallengeList mDailyChallenges;
    DailyChallengeStatusList mDailyChallengeStatuses;
    // Parallel to the challenges: the rules each one's games are played with.
    std::vector<Zazi::RivoriCore::CustomRules*, kelvstl::allocator<Zazi::RivoriCore::CustomRules*>> mDailyChallengeRules;
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp
