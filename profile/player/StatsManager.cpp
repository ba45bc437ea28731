#include "profile/player/StatsManager.h"

#include <algorithm>

namespace Zazi::RivoriApp {

StatsManager::StatsManager() = default;

StatsManager::~StatsManager() = default;

bool StatsManager::HandleMessage(unsigned int id, void* data) {
    (void)id;
    (void)data;
    return false;
}

void StatsManager::OnTournamentEventChecked(int32_t event, int32_t amount) {
    if (event == -1 || amount == 0) return;
    ApplyEvent(event, amount, EventMode::kAdd);
}

void StatsManager::OnTournamentEvent(int32_t event, int32_t value) { ApplyEvent(event, value, EventMode::kSet); }

void StatsManager::ApplyEvent(int32_t event, int32_t amount, EventMode mode) {
    // Goals, tournaments and challenges take their share here once they are attached; the log
    // keeps what arrived in the meantime.
    mReceivedEvents.push_back(ReceivedEvent{event, amount, mode});
}

void StatsManager::MarkCondition(int32_t kind) {
    if (kind != kConditionCascade && kind != kConditionFrenzy) return;
    if (IsConditionActive(kind)) return;
    mActiveConditions.push_back(kind);
}

void StatsManager::ClearCondition(int32_t kind) {
    if (kind != kConditionCascade && kind != kConditionFrenzy) return;
    auto found = std::find(mActiveConditions.begin(), mActiveConditions.end(), kind);
    if (found == mActiveConditions.end()) return;
    mActiveConditions.erase(found);
    // The goals limited to this condition are re-checked here once goals are attached.
}

bool StatsManager::IsConditionActive(int32_t kind) const {
    return std::find(mActiveConditions.begin(), mActiveConditions.end(), kind) != mActiveConditions.end();
}

GoalStatus* StatsManager::FindByEngineId(int32_t id) {
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mId == id) return &status;
    }
    return nullptr;
}

void StatsManager::ResetGoalStatuses() {
    for (GoalStatus& status : mGoalStatuses) status.Reset();
}

void StatsManager::ResetGoalsOfKind(int32_t periodKind) {
    ++mGoalKindResets;
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mPeriodKind != periodKind) continue;
        status.mProgress = 0;
        if (status.mState == GoalStatus::kStateUnderWay) status.mState = GoalStatus::kStateNone;
    }
}

} // namespace Zazi::RivoriApp
