// The goal records' own rules and the progress of one goal, tournament or challenge objective.
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

// Holds the matching rules of goal definitions and moves a goal's status from a reported value to
// completion and storage. Added amounts and taken-over values both pass through
// GoalStatus::SetProgress, which updates the best value, checks the target, advances the state and
// sends the messages. Save then compares the status with its mSaved copies and passes just the
// differences to the network profile. Objectives of a daily challenge keep a simpler value that
// can mark the shared challenge status as under way.
constexpr const char* kConditionTypeTexts[] = {
    "frenzy",           "multiplier",     "cascade",           "backToBack",       "powerUp",
    "powerUpInGame",    "noPowerUpOrFinisherInGame",           "finisher",         "finisherInGame",
    "finisherInStreak", "fullyPoweredGame", "colorMatchLine",  "multiColorLine",   "powerUpMatchLine",
    "numPowerupsInGame", "finishUnderRank", "requiredTourney", "requiresHelperUnlock",
};

// The statistics counted within a game; their progress is written at the game's end.
constexpr int32_t kFirstInGameStat = 1;
constexpr int32_t kLastInGameStat = 17;

} // namespace

// The number is the text's position in the table plus one, so "powerUp" at index 4 gives 5.
// Inserting or reordering entries would renumber the conditions after them. The comparison is
// case-sensitive.
int32_t GoalCondition::TypeFromText(const char* text) {
    if (!text) return -1;
    for (size_t i = 0; i < sizeof(kConditionTypeTexts) / sizeof(kConditionTypeTexts[0]); ++i) {
        if (std::strcmp(kConditionTypeTexts[i], text) == 0) return static_cast<int32_t>(i) + 1;
    }
    return -1;
}

// The start is inclusive and the end exclusive, and a 0 leaves that side open. With a window of
// 100 to 200, second 100 is inside and second 200 is not.
bool Goal::IsWithinTimeWindow(int64_t nowSeconds) const {
    if (mWindowStart == 0 && mWindowEnd == 0) return true;
    if (mWindowStart != 0 && nowSeconds < mWindowStart) return false;
    return mWindowEnd == 0 || nowSeconds < mWindowEnd;
}

int64_t Goal::GetCoinTotal() const {
    // Summed in 64 bits, so several large 32-bit prizes cannot overflow the total.
    int64_t total = 0;
    for (const PrizeInstance& prize : mPrizes) {
        if (prize.mKind == PrizeInstance::kKindCoins) total += prize.mAmount;
    }
    return total;
}

const GoalCondition* Goal::FindCondition(int32_t type) const {
    for (const GoalCondition& condition : mConditions) {
        if (condition.mType == type) return &condition;
    }
    return nullptr;
}

const PrizeInstance* Goal::FindPrize(int32_t kind) const {
    for (const PrizeInstance& prize : mPrizes) {
        if (prize.mKind == kind) return &prize;
    }
    return nullptr;
}

const kelvstl::string& Goal::GetAdditionalInfo(const char* name) const {
    // Static because a reference is returned: it has to outlive the call. A found value refers
    // into mAdditionalInfo and lasts only as long as that entry.
    static const kelvstl::string kEmpty;
    for (const auto& [key, value] : mAdditionalInfo) {
        if (key == name) return value;
    }
    return kEmpty;
}

void DailyChallengeGoal::SetValue(int32_t value) {
    mValue = value;
    // Only state 0 is moved on, so a status that has gone further is not set back, and a value
    // returning to 0 does not undo the mark.
    if (value >= 1 && mStatus && mStatus->mState == 0) mStatus->mState = DailyChallengeStatus::kStateUnderWay;
}

void DailyChallengeGoal::AddValue(int32_t amount) { SetValue(SaturatingAdd(mValue, amount)); }

// Statistics 8 and 10 lie inside the in-game range but have no title, so they take the default
// like an unknown id.
const char* DailyChallengeGoal::GetTitleId() const {
    switch (mStatId) {
    case 1: return "STRID_CORE_GENERIC_SCORESHORT";
    case 2: return "STRID_CORE_CHALLENGETYPE_LINECLEARS_TITLE";
    case 3: return "STRID_CORE_CHALLENGETYPE_SINGLES_TITLE";
    case 4: return "STRID_CORE_CHALLENGETYPE_DOUBLES_TITLE";
    case 5: return "STRID_CORE_CHALLENGETYPE_TRIPLES_TITLE";
    case 6: return "STRID_CORE_CHALLENGETYPE_RIVORIES_TITLE";
    case 7: return "STRID_RUSH_GAMESCENEMOVES_RIVORIPLUS";
    case 9: return "STRID_MARATHON_GAMESCENEMOVES_BACKTOBACK";
    case 11: return "STRID_CORE_CHALLENGETYPE_ALLCLEARS_TITLE";
    case 12: return "STRID_CORE_CHALLENGETYPE_TRIGGERFRENZY_TITLE";
    case 13: return "STRID_CORE_GENERIC_MULTIPLIER";
    case 14: return "STRID_CORE_CHALLENGETYPE_CASCADES_TITLE";
    case 15: return "STRID_CORE_CHALLENGETYPE_TRIGGERED_TITLE";
    case 16: return "STRID_CORE_ACHIEVEMENT_PROGRESS_40DROP";
    case 17: return "STRID_CORE_DC_OBJECTIVE_PLAYFOR_TITLE";
    default: return "";
    }
}

// ---- Goal status ----------------------------------------------------------------------------

void GoalStatus::SetProgress(int32_t value) {
    mProgress = value;
    const Goal* goal = mGoal;
    // A goal where lower is better keeps its lowest value, and reaches its target at or below it.
    const bool countingUp = !goal || goal->mCountingUp;
    if (countingUp ? value > mBestValue : value < mBestValue) mBestValue = value;
    // The comparison includes the target itself. Counting down to a task value of 40, both 40 and
    // 38 reach it and 41 does not.
    const bool reached = goal && (countingUp ? value >= goal->mTaskValue : value <= goal->mTaskValue);
    // Progress in a statistic counted outside games is written at once: no game end would write
    // it, and it would be lost with the program.
    const bool inGame = goal && goal->mTaskType >= kFirstInGameStat && goal->mTaskType <= kLastInGameStat;
    // A finished, locked or once-completed goal still takes the new progress and best value above,
    // but cannot complete again here.
    if (!goal || IsDone() || mState == kStateLocked || mState == kStateCompletedOnce || !reached) {
        SendGameMessage(StatsManager::kMessageGoalProgress, this);
        if (goal && !inGame) Save();
        return;
    }
    // Retention counted offline does not complete a goal until the server's clock confirms it.
    if (goal->mType == Goal::kTypeRetention && !(UserProfile::HasInstance() && UserProfile::GetInstance()->IsRetentionInSync())) {
        // The progress is stored while state and completions stay as they are, so a later call can
        // still complete the goal once the clock is confirmed.
        Save();
        return;
    }
    ++mCompletions;
    // With three completions required, the first makes the count 1 and ends here. The state set
    // below makes the check above turn away further values, so one success is not counted twice
    // while that state lasts.
    if (mCompletions < goal->mTimesToComplete) {
        mState = kStateCompletedOnce;
        return;
    }
    if (goal->mType == Goal::kTypeAchievement) SendGameMessage(StatsManager::kMessageAchievementCompleted, this);
    mState = kStateClaimable;
    SendGameMessage(StatsManager::kMessageGoalCompleted, this);
    mCompletionDate = TimeManager::GetServerTime();
    if (Goal::IsChallengeKind(goal->mType)) {
        StatsManager* stats = StatsManager::GetInstance();
        stats->AddStat(25, 1);
        if (stats->IsGroupDone(this)) stats->AddStat(26, 1);
    }
    Save();
}

// True for period kinds 1 to 5 when a single completion is enough; period 3 with two completions
// gives false. Without a goal definition the status's own period kind decides alone.
bool GoalStatus::CountsWithinOnePeriod() const {
    const int32_t period = mGoal ? mGoal->mPeriodType : mPeriodKind;
    return period >= 1 && period <= 5 && (!mGoal || mGoal->mTimesToComplete < 2);
}

void GoalStatus::AddProgress(int32_t amount) { SetProgress(SaturatingAdd(mProgress, amount)); }

// Merges a value reached elsewhere. Outside single-period goals it is taken only when better than
// the current progress, so a stale value cannot set the goal back.
void GoalStatus::TakeOverProgress(int32_t reached) {
    if (!mGoal || reached == 0) return;
    if (!CountsWithinOnePeriod()) {
        if (mGoal->mCountingUp ? reached > mProgress : reached < mProgress) SetProgress(reached);
        return;
    }
    // The reached value is only lent to SetProgress, for the best value and the completion check,
    // and then the running count returns. With progress 12, task value 40 and a reached value of
    // 50, the goal can complete and mProgress is 12 again.
    const int32_t running = mProgress;
    SetProgress(reached);
    mProgress = running;
}

void GoalStatus::SetState(int32_t state) {
    // A claim repeated by a second message is the same claim: it counts once.
    if (state == kStateClaimed && mState != kStateClaimed) ++mClaimCount;
    mState = state;
}

bool GoalStatus::HasUnsavedChanges() const {
    // Compares the shown progress, not mProgress, because the shown value is what Save writes.
    return mState != mSavedState || GetShownProgress() != mSavedProgress || mCompletions != mSavedCompletions ||
           mCompletionDate != mSavedCompletionDate;
}

void GoalStatus::Save() {
    if (!HasUnsavedChanges()) return;
    NetworkUserProfile* profile = CurrentNetworkProfile();
    if (profile) {
        if (mState != mSavedState) profile->SetGoalState(mId, mState);
        if (GetShownProgress() != mSavedProgress) profile->SetGoalValue(mId, GetShownProgress());
        // Completions are sent as a difference: 3 now against 2 saved adds 1. The saved count must
        // therefore move on afterwards, or the next Save would add the same completion again.
        if (mCompletions != mSavedCompletions) profile->AddGoalCompletions(mId, mCompletions - mSavedCompletions);
        if (mCompletionDate != mSavedCompletionDate) profile->SetGoalCompletionDate(mId, mCompletionDate);
    }
    mSavedState = mState;
    mSavedProgress = GetShownProgress();
    mSavedCompletions = mCompletions;
    mSavedCompletionDate = mCompletionDate;
}

// List order decides which status comes first. When all are claimed the last one is returned, so a
// non-null result does not prove that something is left to claim; null means an empty group.
GoalStatus* GoalStatusGroup::FirstUnclaimed() const {
    for (GoalStatus* status : mStatuses) {
        if (status->mState != GoalStatus::kStateClaimed) return status;
    }
    return mStatuses.empty() ? nullptr : mStatuses.back();
}

int32_t GoalStatusGroup::CountClaimed() const {
    int32_t claimed = 0;
    for (const GoalStatus* status : mStatuses) {
        if (status->mState == GoalStatus::kStateClaimed) ++claimed;
    }
    return claimed;
}

} // namespace Zazi::RivoriApp
