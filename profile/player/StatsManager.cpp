/*
 * Turns reports of game statistics into progress on goals, on the current tournament's score and
 * on the daily challenge's objectives. A report is matched against the list of goal statuses,
 * period ends clear what was counted, and claiming a completed goal pays its prizes and opens the
 * tier above it. The group lists used for display hold pointers into the status list, so they are
 * destroyed before that list grows and made again afterwards. Init must run before claim and
 * progress messages can arrive, and the destructor takes the same handlers off again.
 */
#include "profile/player/StatsManager.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// Both ends belong to the range. The ids OnGameFinished reports (33, 35, 40 and 41) lie outside
// it, so the checks made just for in-game statistics do not stop them.
constexpr int32_t kFirstInGameStatId = 1;
constexpr int32_t kLastInGameStatId = 17;
// Init and the destructor both walk this list, so an id added here is registered and removed
// alike.
constexpr uint32_t kStatsMessages[] = {StatsManager::kMessageGoalCompleted, StatsManager::kMessageGoalProgress,
                                         StatsManager::kMessageClaimGoal};

bool IsInGameStatId(int32_t statId) { return statId >= kFirstInGameStatId && statId <= kLastInGameStatId; }

// The directed first game plays a prepared board the tutorial steers: it is nobody's result (it
// has no results screen and counts as no game played), so what it scores counts for no goal.
bool IsDirectedFirstGame() {
    // Without a profile the answer is false, so reports count as in an ordinary game.
    NetworkUserProfile* profile = CurrentNetworkProfile();
    return profile && !profile->IsUnlocked(NetworkUserProfile::kUnlockStarterA);
}

// The first unlock prize's item id, -1 when none.
int32_t FirstUnlockPrizeItem(const Goal& goal) {
    // For an unlock prize mAmount holds an item id, not a quantity; later unlock prizes are not
    // looked at.
    for (const PrizeInstance& prize : goal.mPrizes) {
        if (prize.mKind == PrizeInstance::kKindUnlock) return prize.mAmount;
    }
    return -1;
}

kelvstl::string DecimalText(int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters and the terminator, so 24 is
    // enough for the whole int64_t range.
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return kelvstl::string(text);
}

// The localised requirement text with its number. The text comes from the string tables, so it
// is never used as a format: only its first "%d" or "%i" is replaced and every other character
// is kept as it is.
kelvstl::string InsertNumberIntoText(const kelvstl::string& text, int32_t number) {
    // With 10, "Play %d games" becomes "Play 10 games". The bound i + 1 < size keeps the look at
    // the next character inside the text, so an empty text or a lone "%" at the end comes back
    // unchanged.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Steps over both signs of "%%", so the second one cannot pair with a following "d": "%%d"
        // stays as it is.
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (text[i + 1] == 'd' || text[i + 1] == 'i') {
            kelvstl::string out(text.substr(0, i));
            out += DecimalText(number);
            out += text.substr(i + 2);
            return out;
        }
    }
    return text;
}

// The player data's saved goal values over the statuses that have them; statuses without a
// saved record keep what they hold.
void ReapplySavedGoalData(StatsManager& stats) {
    // Saved records whose id has no status are passed over; this creates no statuses.
    Json::JsonDomArray* goals = Store()->GetArray(u"PlayerData.GoalData", nullptr, true);
    if (!goals) return;
    for (Json::JsonDomNode* element : goals->mElements) {
        if (!element || element->mKind != Json::JsonDomNode::kKindObject) continue;
        GoalStatus* status = stats.FindGoalStatus(Store()->GetField(u"Id", INT32_MIN, INT32_MAX, element));
        if (status) status->RestoreFromRecord(element);
    }
}

GoalStatusGroup* FindStatusGroup(StatsManager::GroupList& groups, const kelvstl::string& name) {
    for (GoalStatusGroup* group : groups) {
        if (group->mName == name) return group;
    }
    return nullptr;
}

} // namespace

void GoalStatus::RestoreFromRecord(Json::JsonDomNode* record) {
    // A completion moment the time rule refuses reads as none (0), as an absent one does.
    int64_t completed = 0;
    // The zero is set again on refusal, so the result does not depend on what the failed read left
    // in the variable.
    if (!Store()->ReadTime(u"CompletionDate", Json::OutsideAmount::Kind::kSeconds, completed, record)) completed = 0;
    Restore(Store()->GetField(u"State", INT32_MIN, INT32_MAX, record), Store()->GetField(u"Value", INT32_MIN, INT32_MAX, record),
            Store()->GetGain(u"Completions", Json::OutsideAmount::Kind::kCount, record), completed);
}

StatsManager::StatsManager() = default;

// Groups go first because they point at statuses in this object. The tournament statuses are owned
// here and deleted one by one. Handlers are removed only if Init added them and the message server
// still exists.
StatsManager::~StatsManager() {
    DestroyGroups();
    DestroyEntries();
    for (TournamentStatus* status : mTournamentStatuses) delete status;
    mTournamentStatuses.clear();
    if (mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kStatsMessages) server->RemoveHandler(this, id);
        }
    }
}

void StatsManager::Init() {
    // The statuses are in place before the handlers are added. A repeated Init looks for new goals
    // again but does not register twice, and an Init without a server leaves mRegistered false, so
    // a later call can still register.
    BuildGoalStatuses();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || mRegistered) return;
    for (uint32_t id : kStatsMessages) server->AddHandler(this, id, false, 0);
    mRegistered = true;
}

int32_t StatsManager::GetGameMode() {
    IStatsGame* game = StatsLinks::Get().mGame;
    return game ? game->GetGameMode() : kModeNone;
}

bool StatsManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMessageGoalCompleted:
    case kMessageGoalProgress: {
        // The cast is unchecked: both of these messages must carry a GoalStatus pointer itself,
        // whereas the claim message carries the address of one.
        auto* status = static_cast<GoalStatus*>(data);
        if (!status || !status->mGoal) break;
        const int32_t type = status->mGoal->mType;
        const bool skillOrRetention = type == Goal::kTypeSkill || type == Goal::kTypeRetention;
        // Skill and retention goals are logged at each progress message and at completion,
        // achievements only at completion, other types not at all.
        if (skillOrRetention || (id == kMessageGoalCompleted && type == Goal::kTypeAchievement))
            LogGoalProgress(status, id);
        break;
    }
    case kMessageClaimGoal: ClaimGoal(data); break;
    default: break;
    }
    return false;
}

// ---- Reports --------------------------------------------------------------------------------

bool StatsManager::IsTracking(GoalStatus& status, int32_t statId) {
    // Decides whether a report on this statistic counts for the status. This is more than a query,
    // since the streak rule at the end can change the status, so call it only when the report is
    // about to be applied.
    const Goal* goal = status.mGoal;
    if (!goal || !goal->mActive || goal->mTaskType != statId) return false;
    // Cascade and frenzy are both a period and a condition: such a goal counts only between
    // BeginPeriod and EndPeriod of its kind.
    if ((goal->mPeriodType == kConditionCascade || goal->mPeriodType == kConditionFrenzy) &&
        !IsConditionActive(goal->mPeriodType))
        return false;
    const int32_t mode = GetGameMode();
    if (status.mState == GoalStatus::kStateLocked || mode == kModeGoldRush) return false;
    // The section ties a goal to a kind of game. Section 3 asks for a current tournament status,
    // not for a game mode, and lets skill goals through without one; sections not listed accept
    // the modes that got this far.
    switch (goal->mSection) {
    case 2:
        if (mode != kModeSinglePlayer) return false;
        break;
    case 3:
        if (!mTournamentStatus && goal->mType != Goal::kTypeSkill) return false;
        break;
    case 4:
        if (mode != kModeBattle) return false;
        break;
    case 5:
        if (mode != kModeDailyChallenge) return false;
        break;
    default: break;
    }
    // Every condition is tested: the streak rule restarts the goal's count as it goes.
    bool all = true;
    for (const GoalCondition& condition : goal->mConditions) {
        // Type 10 is the one condition that needs the status as well, because its streak is kept
        // per goal.
        const bool holds = condition.mType == 10 ? FinisherStreakHolds(&status, condition.mParam)
                                                 : EvaluateCondition(&condition);
        all = all && holds;
    }
    return all;
}

bool StatsManager::TournamentTakes(int32_t statId) const {
    // A true result also guarantees that mTournamentStatus is not null, which is why AddStat and
    // SetStat use it without a check of their own.
    if (!mTournamentStatus || !mTournamentStatus->mTournament) return false;
    const Tournament& tournament = *mTournamentStatus->mTournament;
    if (tournament.mTaskType != statId) return false;
    bool all = true;
    // EvaluateCondition stands left of the &&, so it runs for each condition even after one has
    // failed. A tournament without conditions passes.
    for (const GoalCondition& condition : tournament.mConditions) all = EvaluateCondition(&condition) && all;
    return all;
}

void StatsManager::AddStat(int32_t statId, int32_t amount) {
    if (statId == -1 || amount == 0) return;
    // Noted before the mode is looked at, so the list also holds reports that end up counting for
    // nothing.
    mReceivedEvents.push_back(ReceivedEvent{statId, amount, EventMode::kAdd});
    const int32_t mode = GetGameMode();
    const bool inGame = IsInGameStatId(statId);
    if (inGame && mode == kModeGoldRush) return;
    // Comes before the loaded-game test on purpose of order: in a loaded game an in-game statistic
    // still adds to the tournament score, while goals and daily objectives get nothing.
    if (TournamentTakes(statId)) mTournamentStatus->AddScore(amount);
    if (inGame && (mode == kModeLoadedGame || IsDirectedFirstGame())) return;
    for (GoalStatus& status : mGoalStatuses) {
        if (IsTracking(status, statId)) status.AddProgress(amount);
    }
    if (inGame && mode == kModeDailyChallenge && mDailyChallenge && mDailyChallenge->mChallenge) {
        for (DailyChallengeGoal& objective : mDailyChallenge->mChallenge->mObjectives) {
            // Objectives are matched by statistic alone, without goal conditions, and more than
            // one objective can take the same report.
            if (objective.mStatId == statId) objective.AddValue(amount);
        }
    }
}

// Works like AddStat but replaces the count instead of adding to it, so zero is a real value here
// and is passed on.
void StatsManager::SetStat(int32_t statId, int32_t value) {
    mReceivedEvents.push_back(ReceivedEvent{statId, value, EventMode::kSet});
    const int32_t mode = GetGameMode();
    const bool inGame = IsInGameStatId(statId);
    if (TournamentTakes(statId)) mTournamentStatus->SetScore(value);
    if (inGame && (mode == kModeLoadedGame || IsDirectedFirstGame())) return;
    for (GoalStatus& status : mGoalStatuses) {
        if (IsTracking(status, statId)) status.SetProgress(value);
    }
    if (inGame && mode == kModeDailyChallenge && mDailyChallenge && mDailyChallenge->mChallenge) {
        for (DailyChallengeGoal& objective : mDailyChallenge->mChallenge->mObjectives) {
            if (objective.mStatId == statId) objective.SetValue(value);
        }
    }
}

void StatsManager::SetStatOnOpenGoals(int32_t statId, int32_t value) {
    // Reaches goals only: nothing is noted in mReceivedEvents, and the tournament score and daily
    // objectives stay as they are.
    if (statId == -1) return;
    if (IsInGameStatId(statId) && GetGameMode() == kModeLoadedGame) return;
    for (GoalStatus& status : mGoalStatuses) {
        // Relies on the numeric order of the states: those above kStateDone are left alone. The
        // state is tested first, so IsTracking and its streak rule do not run for the goals passed
        // over.
        if (status.mState <= GoalStatus::kStateDone && IsTracking(status, statId)) status.SetProgress(value);
    }
}

void StatsManager::ResetAndSetStat(int32_t statId, int32_t value) {
    if (statId == -1) return;
    if (IsInGameStatId(statId) && GetGameMode() == kModeLoadedGame) return;
    for (GoalStatus& status : mGoalStatuses) {
        if (!IsTracking(status, statId)) continue;
        // The state is cleared before the value is set, so the value meets the goal as one not yet
        // completed. Locked goals do not get here, because IsTracking refuses them.
        status.mState = GoalStatus::kStateNone;
        status.SetProgress(value);
    }
}

bool StatsManager::IsConditionActive(int32_t kind) const {
    return std::find(mActiveConditions.begin(), mActiveConditions.end(), kind) != mActiveConditions.end();
}

void StatsManager::BeginPeriod(int32_t periodType) {
    if (periodType != kConditionCascade && periodType != kConditionFrenzy) return;
    // A kind is held at most once, so one EndPeriod closes it however often it was begun.
    if (!IsConditionActive(periodType)) mActiveConditions.push_back(periodType);
}

void StatsManager::EndPeriod(int32_t periodType) {
    // Ending a cascade or frenzy that was not begun leaves the goals untouched. The other period
    // types are not tracked as active and go straight to the loop.
    if (periodType == kConditionCascade || periodType == kConditionFrenzy) {
        auto found = std::find(mActiveConditions.begin(), mActiveConditions.end(), periodType);
        if (found == mActiveConditions.end()) return;
        mActiveConditions.erase(found);
    }
    for (GoalStatus& status : mGoalStatuses) {
        const Goal* goal = status.mGoal;
        if (!goal || goal->mPeriodType != periodType) continue;
        const bool streak = goal->mTimesToComplete >= 2 && goal->mStreak;
        // A finished goal that needs only one completion keeps its state. For a streak goal
        // needing 3 completions with a task value of 5, ending at 4 clears its completions, while
        // ending at 5 when not yet done keeps them and puts the goal back under way for the next
        // period.
        if (!(status.IsDone() && goal->mTimesToComplete < 2)) {
            if (status.mProgress < goal->mTaskValue) {
                if (streak) status.mCompletions = 0;
            } else if (!status.IsDone()) {
                status.mState = GoalStatus::kStateUnderWay;
            } else if (streak) {
                status.mCompletions = 0;
            }
        }
        // Applies to each goal of this period, including a finished one: the progress belongs to
        // the period, the state and completions outlive it.
        status.mProgress = 0;
    }
}

void StatsManager::ResetGoalsOfKind(int32_t periodKind) {
    ++mGoalKindResets;
    // EndPeriod handles the statuses tied to a goal. The loop after it handles those without one,
    // which are matched by the period kind they carry themselves.
    EndPeriod(periodKind);
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mGoal || status.mPeriodKind != periodKind) continue;
        status.mProgress = 0;
        if (status.mState == GoalStatus::kStateUnderWay) status.mState = GoalStatus::kStateNone;
    }
}

void StatsManager::OnGameFinished() {
    // The reports come before the periods end, so they still count towards goals of the period
    // being closed. A score of zero reports nothing.
    if (mTournamentStatus && mTournamentStatus->GetScore() > 0) {
        // The state the lobby last showed: not joined means this was the first game in it.
        if (mTournamentStatus->mShownState == TournamentStatus::kStateNotJoined) {
            // A first game with a score above zero adds 1 to 33, 41 and 40; a later one adds 1 to
            // 35 and 40.
            AddStat(33, 1);
            AddStat(41, 1);
        } else {
            AddStat(35, 1);
        }
        AddStat(40, 1);
    }
    for (int32_t period = 1; period <= 5; ++period) EndPeriod(period);
    // Saving comes last, so the records hold the progress and completions as the period ends left
    // them.
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mGoal && status.HasUnsavedChanges()) status.Save();
    }
}

// ---- Goal statuses --------------------------------------------------------------------------

void StatsManager::BuildGoalStatuses() {
    IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    if (!catalogue) return;
    // Counts the challenge goals met so far, and so gives the place for the next inserted goal.
    // From an empty list, an achievement A followed by challenges C1 and C2 gives A, then C1 A,
    // then C1 C2 A: challenges stay in data order ahead of achievements and skills.
    size_t insertAt = 0;
    bool added = false;
    for (Goal* goal : catalogue->GetGoals()) {
        if (!goal) continue;
        GoalStatus* existing = FindGoalStatus(goal->mId);
        if (existing) {
            // A status that already exists under this id keeps its state and progress and only
            // gains the goal it lacked.
            if (!existing->mGoal) existing->mGoal = goal;
        } else {
            GoalStatus status;
            status.mGoal = goal;
            status.mId = goal->mId;
            status.mType = goal->mType;
            status.mPeriodKind = goal->mPeriodType;
            status.mState = GoalStatus::kStateUnderWay;
            status.mSavedState = GoalStatus::kStateUnderWay;
            if (!added) {
                // Groups hold statuses by pointer; the list is about to move them.
                DestroyGroups();
                added = true;
            }
            if (goal->mType == Goal::kTypeAchievement || goal->mType == Goal::kTypeSkill)
                mGoalStatuses.push_back(status);
            else
                mGoalStatuses.insert(mGoalStatuses.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, mGoalStatuses.size())),
                                     status);
        }
        if (Goal::IsChallengeKind(goal->mType)) ++insertAt;
    }
    // Runs once the whole list stands, because a tier is judged by the lower tiers lying before
    // it.
    RefreshDependentLocks();
    // The groups went with the list's move: the achievement and challenge screens read them
    // again, so they are made anew over the statuses where they now lie.
    if (added) RebuildGroupView();
}

void StatsManager::RefreshDependentLocks() {
    for (size_t i = 0; i < mGoalStatuses.size(); ++i) {
        GoalStatus& status = mGoalStatuses[i];
        const Goal* goal = status.mGoal;
        // Only dependent goals from level 2 up can be locked; level 1 has nothing below it to wait
        // for.
        if (!goal || !goal->mDependent || goal->mLevel < 2) continue;
        // A tier that is already claimable or claimed is not locked again.
        if (status.mState != GoalStatus::kStateLocked && status.mState != GoalStatus::kStateUnderWay) continue;
        bool locked = false;
        const GoalStatus* below = nullptr;
        // Only earlier entries are searched, so lower tiers must precede higher ones in the list.
        // The search stops at the first lower tier not yet claimed.
        for (size_t j = 0; j < i && !locked; ++j) {
            const GoalStatus& earlier = mGoalStatuses[j];
            if (!earlier.mGoal || earlier.mGoal->mGroup != goal->mGroup || earlier.mGoal->mLevel >= goal->mLevel) continue;
            locked = earlier.mState != GoalStatus::kStateClaimed;
            // Keeps the highest of the lower tiers. The search may stop early when the tier is
            // locked, but then this pointer is not used; when the tier opens, all earlier entries
            // have been seen.
            if (!below || earlier.mGoal->mLevel > below->mGoal->mLevel) below = &earlier;
        }
        // Must be worked out before the next line overwrites the state it reads.
        const bool opens = !locked && status.mState == GoalStatus::kStateLocked;
        status.mState = locked ? GoalStatus::kStateLocked : GoalStatus::kStateUnderWay;
        // A locked tier counts nothing, while the claimed tier below it went on counting the same
        // statistic: the tier that opens starts from there, not from nothing (three games played
        // read three on "Play 10 games", and a tier already passed can be claimed at once).
        if (opens && below && below->mGoal->mTaskType == goal->mTaskType) {
            // Tiers are handled in list order, so a tier completed by this takeover still holds
            // the one above it locked until it is claimed.
            status.TakeOverProgress(below->GetShownProgress());
            status.Save();
        }
    }
}

// The pointer leads into mGoalStatuses and must not be kept across a BuildGoalStatuses that adds
// goals. Null for an unknown id.
GoalStatus* StatsManager::FindGoalStatus(int32_t goalId) {
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mId == goalId) return &status;
    }
    return nullptr;
}

GoalStatus* StatsManager::FindGoalStatusByStat(int32_t statId) {
    // Gives the first match in list order; other goals may count the same statistic.
    for (GoalStatus& status : mGoalStatuses) {
        if (status.mGoal && status.mGoal->mTaskType == statId) return &status;
    }
    return nullptr;
}

bool StatsManager::IsGroupDone(const GoalStatus* status) const {
    if (!status || !status->mGoal) return false;
    // Compares group names over the full list and not the group objects, so the answer does not
    // depend on the groups being built.
    for (const GoalStatus& other : mGoalStatuses) {
        if (other.mGoal && other.mGoal->mGroup == status->mGoal->mGroup && !other.IsDone()) return false;
    }
    return true;
}

void StatsManager::ResetAllGoalStatuses() {
    for (GoalStatus& status : mGoalStatuses) status.Reset();
}

bool StatsManager::HasClaimableAchievement() const {
    for (const GoalStatus& status : mGoalStatuses) {
        if (status.mGoal && status.mGoal->mActive && status.mGoal->mType == Goal::kTypeAchievement &&
            status.mState == GoalStatus::kStateClaimable)
            return true;
    }
    return false;
}

bool StatsManager::HasClaimableChallenge() const {
    for (const GoalStatus& status : mGoalStatuses) {
        if (status.mGoal && status.mGoal->mActive && Goal::IsChallengeKind(status.mGoal->mType) &&
            status.mState == GoalStatus::kStateClaimable)
            return true;
    }
    return false;
}

int32_t StatsManager::CountFinishedEntries(int32_t section) const {
    int32_t count = 0;
    for (const GoalStatus& status : mGoalStatuses) {
        const Goal* goal = status.mGoal;
        // Only goals waiting to be claimed are counted; once claimed, a goal drops out.
        if (goal && goal->mActive && goal->mType == Goal::kTypeSkill && goal->mSection == section &&
            status.mState == GoalStatus::kStateClaimable)
            ++count;
    }
    return count;
}

const Goal* StatsManager::FindFinishedEntry(int32_t section) const {
    // Uses the same test as CountFinishedEntries, so the result is null exactly when that count is
    // zero.
    for (const GoalStatus& status : mGoalStatuses) {
        const Goal* goal = status.mGoal;
        if (goal && goal->mActive && goal->mType == Goal::kTypeSkill && goal->mSection == section &&
            status.mState == GoalStatus::kStateClaimable)
            return goal;
    }
    return nullptr;
}

bool StatsManager::IsRetroEvent() const {
    IStatsGame* game = StatsLinks::Get().mGame;
    if (!game) return false;
    int32_t mode = game->GetGameMode();
    // Between games the mode of the previous game decides. A loaded game is then judged like a
    // tournament game, by the current tournament status.
    if (mode == kModeNone) mode = game->GetPreviousGameMode();
    if (mode == kModeTournament || mode == kModeLoadedGame)
        return mTournamentStatus && mTournamentStatus->mTournament && mTournamentStatus->mTournament->mTournamentMode == 1;
    if (mode == kModeDailyChallenge)
        return mDailyChallenge && mDailyChallenge->mChallenge && mDailyChallenge->mChallenge->mDailyChallengeGameMode == 1;
    return false;
}

// ---- Groups ---------------------------------------------------------------------------------

void StatsManager::DestroyGroups() {
    for (auto it = mChallengeGroups.rbegin(); it != mChallengeGroups.rend(); ++it) delete *it;
    for (auto it = mAchievementGroups.rbegin(); it != mAchievementGroups.rend(); ++it) delete *it;
    mChallengeGroups.clear();
    mAchievementGroups.clear();
    // The current group is held twice, here and in the view, and both must be cleared or one would
    // point at a deleted group. The view's list pointers can stay, since the lists themselves live
    // on, empty.
    mCurrentChallengeGroup = nullptr;
    mGroupView.mCurrentChallengeGroup = nullptr;
}

void StatsManager::RebuildGroups() {
    DestroyGroups();
    // Comes before grouping, because the choice of the current group depends on which statuses are
    // unclaimed. It also puts saved values back over those in memory, so a change that must last
    // is saved before this runs, as ClaimGoal does.
    ReapplySavedGoalData(*this);
    const int64_t now = TimeManager::GetServerTime();
    for (GoalStatus& status : mGoalStatuses) {
        const Goal* goal = status.mGoal;
        if (!goal) continue;
        if (goal->mType == Goal::kTypeTrackedChallenge || goal->mType == Goal::kTypeTournamentChallenge) {
            if (GoalStatusGroup* group = FindStatusGroup(mChallengeGroups, goal->mGroup)) {
                group->Add(&status);
                const GoalStatus* first = group->FirstUnclaimed();
                // A group that gains a further status takes over as current if its first unclaimed
                // goal is within its time window, even when another group was current. A newly
                // made group becomes current only if there is none yet.
                if (first && first->mGoal && first->mGoal->IsWithinTimeWindow(now)) mCurrentChallengeGroup = group;
            } else {
                auto* created = new GoalStatusGroup(goal->mGroup);
                created->Add(&status);
                if (!mCurrentChallengeGroup && goal->IsWithinTimeWindow(now)) mCurrentChallengeGroup = created;
                mChallengeGroups.push_back(created);
            }
        } else if (goal->mType == Goal::kTypeAchievement && goal->mActive) {
            // Only active achievements get here, whereas the challenge groups above also take
            // inactive goals.
            GoalStatusGroup* group = FindStatusGroup(mAchievementGroups, goal->mGroup);
            if (!group) {
                group = new GoalStatusGroup(goal->mGroup);
                mAchievementGroups.push_back(group);
            }
            group->Add(&status);
        }
    }
}

GoalStatusGroup* StatsManager::RebuildGroupView() {
    RebuildGroups();
    // The view points at the lists but holds a copy of the current group, so the copy has to be
    // renewed after each rebuild.
    mGroupView.mAchievementGroups = &mAchievementGroups;
    mGroupView.mChallengeGroups = &mChallengeGroups;
    mGroupView.mCurrentChallengeGroup = mCurrentChallengeGroup;
    return mCurrentChallengeGroup;
}

// ---- Claims and prizes ----------------------------------------------------------------------

void StatsManager::ClaimGoal(void* data) {
    if (!data) return;
    // The message carries the address of a status pointer, so both levels are checked for null
    // before use.
    GoalStatus* status = *static_cast<GoalStatus**>(data);
    // Only a completed goal is claimed: a claim message repeated for a claimed goal (or sent for
    // one not yet completed) pays nothing.
    if (!status || status->mState != GoalStatus::kStateClaimable) return;
    AwardGoalPrizes(status->mGoal);
    // The order matters from here: the claimed state is what lets the next tier open, it must be
    // saved before the group rebuild reads the saved records back, and the message goes out last
    // so that its receivers find the new groups.
    status->SetState(GoalStatus::kStateClaimed);
    status->Save();
    RefreshDependentLocks();
    RebuildGroupView();
    SendGameMessage(kMessageGoalClaimed, data);
}

void StatsManager::AwardGoalPrizes(const Goal* goal) {
    if (!goal) return;
    // Chosen by goal type and passed on with coins and with the telemetry record. A type not
    // listed pays nothing.
    int32_t reason = 0;
    switch (goal->mType) {
    case Goal::kTypeAchievement: reason = 14; break;
    case Goal::kTypeChallenge:
    case Goal::kTypeTrackedChallenge:
    case Goal::kTypeTournamentChallenge: reason = 15; break;
    case Goal::kTypeSkill: reason = 31; break;
    case Goal::kTypeRetention: reason = 32; break;
    default: return;
    }
    NetworkUserProfile* profile = CurrentNetworkProfile();
    std::vector<CurrencyItem, kelvstl::allocator<CurrencyItem>> records;
    for (const PrizeInstance& prize : goal->mPrizes) {
        int32_t amount = 0;
        switch (prize.mKind) {
        case PrizeInstance::kKindCoins:
            // Each coin prize pays its own amount once.
            if (Json::OutsideAmount::Gain(prize.mAmount, Json::OutsideAmount::Kind::kCoins, amount, "goal prize") && amount >= 1 && profile)
                profile->AddCoins(amount, reason, goal->mIdText);
            break;
        case PrizeInstance::kKindUnlock:
            // mAmount is an item id here, so it does not go through the gain check used for
            // amounts.
            if (profile) profile->AddUnlock(prize.mAmount);
            break;
        case PrizeInstance::kKindHelpers:
            for (const auto& [helper, quantity] : prize.mHelpers) {
                // Uses are a gain: a prize never takes from the stock.
                if (!Json::OutsideAmount::Gain(quantity, Json::OutsideAmount::Kind::kHelperUses, amount, "goal prize")) continue;
                // Without a profile or an inventory the helper is skipped and not recorded, so
                // telemetry lists only what was really added.
                VududaDezor::FervoHelperInventory* inventory = profile ? profile->GetHelperInventory(helper, true) : nullptr;
                if (!inventory) continue;
                inventory->AddQuantity(amount);
                records.push_back(CurrencyItem{0, helper, amount});
            }
            break;
        default: break;
        }
    }
    // Helper gains are gathered over all prizes and logged in one call; a goal paying only coins
    // or unlocks logs nothing here.
    if (records.empty()) return;
    if (IPlayerTelemetry* telemetry = PlayerRecordLinks::Get().mTelemetry)
        telemetry->LogCurrencyChange(records.data(), static_cast<int32_t>(records.size()), reason);
}

void StatsManager::LogGoalProgress(GoalStatus* status, uint32_t id) {
    const Goal* goal = status ? status->mGoal : nullptr;
    if (!goal) return;
    kelvstl::string name;
    kelvstl::string description;
    kelvstl::string remaining;
    const bool skillOrRetention = goal->mType == Goal::kTypeSkill || goal->mType == Goal::kTypeRetention;
    if (!skillOrRetention) {
        if (goal->mType == Goal::kTypeAchievement) name = goal->mName;
        description = goal->mIdText;
    } else if (IGoalCatalogue* catalogue = StatsLinks::Get().mGoals) {
        // A goal without an unlock prize asks for item -1. When no name is found the texts stay
        // empty, but the entry can still be logged.
        if (catalogue->GetHelperName(FirstUnlockPrizeItem(*goal), name)) {
            description = InsertNumberIntoText(catalogue->GetString(goal->mRequirementsText), goal->mTaskValue);
            // Widened before subtracting, so extreme values cannot overflow. With a task value of
            // 10 and progress of 4 the text is "6".
            remaining = DecimalText(static_cast<int64_t>(goal->mTaskValue) - status->GetProgress());
        }
    }
    if (!AreConditionsMet(goal)) return;
    if (id == kMessageGoalCompleted) {
        // Written outright, so a completed goal reads "0" even when its progress ran past the task
        // value.
        if (skillOrRetention) remaining.assign(1, '0');
    } else if (status->GetProgress() > goal->mTaskValue) {
        // Progress beyond the target is not logged: 12 of 10 is dropped, while 10 of 10 still goes
        // out.
        return;
    }
    if (IStatsTelemetry* telemetry = StatsLinks::Get().mTelemetry) telemetry->LogGoalProgress(name, description, remaining);
}

// ---- Retention goals ------------------------------------------------------------------------

void StatsManager::AdvanceRetentionGoals() {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    for (size_t i = 0; i < mGoalStatuses.size(); ++i) {
        GoalStatus& status = mGoalStatuses[i];
        const Goal* goal = status.mGoal;
        if (!goal || !goal->mActive || goal->mType != Goal::kTypeRetention) continue;
        if (status.GetProgress() == 0) {
            const int32_t item = FirstUnlockPrizeItem(*goal);
            // The player already owns the item this goal would unlock and has not begun counting.
            // The goal is filled to its required count and marked claimed without AwardGoalPrizes,
            // so nothing is paid.
            if (profile && item != -1 && profile->IsUnlocked(item)) {
                AddStat(goal->mTaskType, goal->GetRequiredCount());
                status.SetState(GoalStatus::kStateClaimed);
                status.Save();
                // Ends the whole pass, so retention goals later in the list are not advanced by
                // this call.
                return;
            }
        }
        // Goes through AddStat like any other report, so the goal's conditions apply and other
        // goals on the same statistic count it too.
        AddStat(goal->mTaskType, 1);
    }
}

void StatsManager::RestartRetentionGoals() {
    for (size_t i = 0; i < mGoalStatuses.size(); ++i) {
        GoalStatus& status = mGoalStatuses[i];
        const Goal* goal = status.mGoal;
        if (!goal || !goal->mActive || goal->mType != Goal::kTypeRetention) continue;
        // Restarts at 1, not 0, and touches only goals under way. With a required count of 7, a
        // progress of 4 falls to 1, while 0 and 7 stay. A goal at 1 also no longer meets the
        // zero-progress test in AdvanceRetentionGoals.
        if (status.GetProgress() > 0 && status.GetProgress() < goal->GetRequiredCount())
            SetStatOnOpenGoals(goal->mTaskType, 1);
    }
}

void StatsManager::RewindRetentionGoals(int32_t amount) {
    for (size_t i = 0; i < mGoalStatuses.size(); ++i) {
        GoalStatus& status = mGoalStatuses[i];
        const Goal* goal = status.mGoal;
        if (!goal || !goal->mActive || goal->mType != Goal::kTypeRetention) continue;
        // Subtracted in 64 bits so that it cannot overflow, then held between 1 and the int32_t
        // maximum. Rewinding by 2 turns 5 into 3 and 2 into 1; a progress of 0 also becomes 1.
        const int64_t rewound = static_cast<int64_t>(status.GetProgress()) - amount;
        SetStatOnOpenGoals(goal->mTaskType, rewound < 1 ? 1 : SaturateInt32(rewound));
    }
}

int64_t StatsManager::GetCurrentTournamentId() const {
    // The tournament of the current status takes precedence; GetTournamentId answers only when
    // there is no status or it has no tournament.
    if (mTournamentStatus && mTournamentStatus->mTournament) return mTournamentStatus->mTournament->mTournamentId;
    return GetTournamentId();
}

} // namespace Zazi::RivoriApp
