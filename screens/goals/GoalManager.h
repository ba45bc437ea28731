#pragma once
// The goal manager: the goals, tournaments and tournament events the game offers, in data
// order. This holds the lists the statistics manager reads; the data files fill them. It
// registers itself as the statistics manager's goal catalogue while it exists.
#include "profile/player/StatsLinks.h"
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class GoalManager : public IGoalCatalogue, public Zazi::GameFoundation::Singleton<GoalManager> {
public:
    GoalManager();
    ~GoalManager() override;
    GoalManager(const GoalManager&) = delete;
    GoalManager& operator=(const GoalManager&) = delete;

    // The application's start-up and shutdown steps; the data files fill the lists later.
    void Init() {}
    void Shutdown() {}

    const GoalList& GetGoals() override { return mGoals; }
    const TournamentList& GetTournaments() override { return mTournaments; }
    const TournamentList& GetTournamentEvents() override { return mTournamentEvents; }
    // No helper definitions or string tables are known here yet.
    bool GetHelperName(int32_t, kelvstl::string&) override { return false; }
    kelvstl::string GetString(const kelvstl::string& id) override { return id; }

    // The manager owns what it is given.
    void AddGoal(Goal* goal);
    void AddTournament(Tournament* tournament);
    void AddTournamentEvent(Tournament* event);
    // Called after goals are loaded: the statistics manager builds the missing statuses.
    void OnGoalsLoaded();
    // Called after tournaments are loaded: dropped ones go first, then statuses and rank goals.
    void OnTournamentsLoaded();
    // Drops a tournament (its status goes first).
    void RemoveTournament(int64_t tournamentId);

private:
    GoalList mGoals;
    TournamentList mTournaments;
    TournamentList mTournamentEvents;
};

} // namespace Zazi::RivoriApp
