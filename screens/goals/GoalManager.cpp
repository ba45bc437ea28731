#include "screens/goals/GoalManager.h"

#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kTournamentSection = 3;

} // namespace

GoalManager::GoalManager() { StatsLinks::Get().mGoals = this; }

GoalManager::~GoalManager() {
    if (StatsLinks::Get().mGoals == this) StatsLinks::Get().mGoals = nullptr;
    for (Goal* goal : mGoals) delete goal;
    for (Tournament* tournament : mTournaments) delete tournament;
    for (Tournament* event : mTournamentEvents) delete event;
}

void GoalManager::AddGoal(Goal* goal) {
    if (goal) mGoals.push_back(goal);
}

void GoalManager::AddTournament(Tournament* tournament) {
    if (tournament) mTournaments.push_back(tournament);
}

void GoalManager::AddTournamentEvent(Tournament* event) {
    if (event) mTournamentEvents.push_back(event);
}

void GoalManager::OnGoalsLoaded() { StatsManager::GetInstance()->BuildGoalStatuses(); }

void GoalManager::OnTournamentsLoaded() {
    StatsManager* stats = StatsManager::GetInstance();
    stats->BuildTournamentStatuses();
    stats->UpdateTournamentRankGoals(kTournamentSection);
}

void GoalManager::RemoveTournament(int64_t tournamentId) {
    StatsManager::GetInstance()->RemoveTournamentStatus(tournamentId);
    for (auto it = mTournaments.begin(); it != mTournaments.end(); ++it) {
        if ((*it)->mTournamentId != tournamentId) continue;
        delete *it;
        mTournaments.erase(it);
        return;
    }
}

} // namespace Zazi::RivoriApp
