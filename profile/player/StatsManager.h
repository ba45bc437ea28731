#pragma once
// The player's statistics hub: the game reports what happens in play (points, clears, frenzies,
// seconds played, ...) as numbered stats and the manager routes each report to the goals that
// track it, to the selected tournament and to the running daily challenge, under their periods
// and conditions. Around that it keeps the goal statuses in order, locks dependent goals, groups
// achievements and challenge sets, pays claimed goals and keeps the tournament list.
//
// Every report is also kept in a log, so the reporters' behaviour can be followed (and is
// visible to tests).
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class Goal;
struct GoalCondition;
class Tournament;
class TournamentEntry;
class TournamentStatus;
class DailyChallenge;
class StatsManager;

// The progress of one goal as the goal manager keeps it, with what the player record reads of
// its definition.
struct GoalStatus {
    // Goal types and states the record tells apart.
    static constexpr int32_t kTypeTrackedChallenge = 2;
    static constexpr int32_t kStateNone = 0;
    static constexpr int32_t kStateUnderWay = 2;
    static constexpr int32_t kStateComplete = 5;

    int32_t mId = 0;
    int32_t mType = 0;
    // The definition's period kind (6 daily) and the Unix second its current period began.
    int32_t mPeriodKind = 0;
    int64_t mPeriodStart = 0;
    // The value of the first entry of the definition's list.
    int32_t mFirstListValue = 0;

    int32_t mState = kStateNone;
    int32_t mProgress = 0;
    int32_t mCompletions = 0;
    int64_t mCompletionDate = 0;
    int32_t mStreak = 0;

    static constexpr int32_t kStateLocked = 1;
    static constexpr int32_t kStateCompletedOnce = 3;
    static constexpr int32_t kStateDone = 4;
    static constexpr int32_t kStateClaimable = 5;
    static constexpr int32_t kStateClaimed = 6;

    // Borrowed from the goal manager; null for a status the player record made on its own.
    const Goal* mGoal = nullptr;
    int32_t mBestValue = 0;
    int32_t mClaimCount = 0;
    // The end time (seconds) of the last tournament a rank goal has counted.
    int64_t mRankGoalTime = 0;
    // What was last written to the player data.
    int32_t mSavedState = 0;
    int32_t mSavedProgress = 0;
    int32_t mSavedCompletions = 0;
    int64_t mSavedCompletionDate = 0;

    // A goal judged within one game (or a cascade, a frenzy, a stretch between eliminations):
    // its running value starts again with each period, and what it has reached is the best of
    // one period.
    bool CountsWithinOnePeriod() const;
    // The running value of the goal's statistic.
    int32_t GetProgress() const { return mProgress; }
    // The progress to show and to keep in the player data: the best of one period for a goal
    // judged within one, the running value for any other.
    int32_t GetShownProgress() const { return CountsWithinOnePeriod() ? mBestValue : mProgress; }
    bool IsCompleted() const { return mState >= 4 && mState <= 6; }
    bool IsDone() const { return IsCompleted(); }
    // Stores the value and, when it meets the target, completes the goal
    // (kMessageAchievementCompleted, kMessageGoalProgress and kMessageGoalCompleted tell the
    // screens).
    void SetProgress(int32_t value);
    void AddProgress(int32_t amount);
    // Takes over the progress a tier below reached, as a goal's progress and, for a goal judged
    // within one period, as its best of one period (the running period's value stays its own).
    void TakeOverProgress(int32_t reached);
    void SetState(int32_t state);
    bool HasUnsavedChanges() const;
    // Writes the changed values into the player data.
    void Save();
    // Takes the values of one goal record of the player data (a saved or a server's record),
    // each through the rule for outside numbers.
    void RestoreFromRecord(Json::JsonDomNode* record);
    void Restore(int32_t state, int32_t value, int32_t completions, int64_t completionDate) {
        mState = state;
        // A goal counted within one period keeps its best there; its running value is the
        // period's own.
        if (CountsWithinOnePeriod()) mBestValue = value;
        else mProgress = value;
        mCompletions = completions;
        mCompletionDate = completionDate;
        mSavedState = state;
        mSavedProgress = value;
        mSavedCompletions = completions;
        mSavedCompletionDate = completionDate;
    }
    void Reset() {
        mState = kStateNone;
        mProgress = 0;
        mStreak = 0;
        mCompletions = 0;
        mBestValue = 0;
        mSavedState = 0;
        mSavedProgress = 0;
        mSavedCompletions = 0;
        mSavedCompletionDate = 0;
    }
};

// The statuses of one goal group, in list order. Borrowed pointers.
class GoalStatusGroup {
public:
    explicit GoalStatusGroup(const kelvstl::string& name) : mName(name) {}
    void Add(GoalStatus* status) { mStatuses.push_back(status); }
    // The first whose state is not claimed, else the last; null for an empty group.
    GoalStatus* FirstUnclaimed() const;
    // How many of its statuses are claimed.
    int32_t CountClaimed() const;

    kelvstl::string mName;
    std::vector<GoalStatus*, kelvstl::allocator<GoalStatus*>> mStatuses;
};

// The current daily challenge's status: state 5 complete, 2 under way; challenge 1 to 3.
struct DailyChallengeStatus {
    static constexpr int32_t kStateUnderWay = 2;
    static constexpr int32_t kStateComplete = 5;
    int32_t mState = 0;
    int32_t mChallengeNumber = 1;
    // The id of the challenge's definition.
    int32_t mDefinitionId = 0;
    // Borrowed from the goal manager; null when the status has no challenge.
    DailyChallenge* mChallenge = nullptr;
};

// What the game core reads of the current tournament or daily challenge.
struct TournamentInfo {
    int32_t mTournamentId = -1;
    // Value 1: the event is played in its retro look.
    int32_t mTournamentMode = 0;
    bool mRetro = false;
};

class StatsManager : public GameFoundation::Singleton<StatsManager>, public Messaging::IHandler {
public:
    // In-game periods that goals can be limited to; only these two are ever held open.
    enum ConditionKind : int32_t {
        kConditionCascade = 2,
        kConditionFrenzy = 3,
    };

    // Game messages.
    static constexpr uint32_t kMessageAchievementCompleted = 847;
    static constexpr uint32_t kMessageGoalProgress = 848;
    static constexpr uint32_t kMessageGoalCompleted = 849;
    static constexpr uint32_t kMessageGoalClaimed = 850;
    static constexpr uint32_t kMessageClaimGoal = 853;
    static constexpr uint32_t kMessageTournamentsBuilt = 896;

    // Game modes of the session.
    static constexpr int32_t kModeNone = -1;
    static constexpr int32_t kModeSinglePlayer = 0;
    static constexpr int32_t kModeTournament = 1;
    static constexpr int32_t kModeLoadedGame = 2;
    static constexpr int32_t kModeBattle = 3;
    static constexpr int32_t kModeDailyChallenge = 4;
    static constexpr int32_t kModeGoldRush = 5;

    // How a report reached the manager.
    enum class EventMode : uint8_t {
        kAdd, // AddStat: the amount is added
        kSet, // SetStat: the value replaces the tracked value
    };

    struct ReceivedEvent {
        int32_t mEvent;
        int32_t mAmount;
        EventMode mMode;
    };

    using EventLog = std::vector<ReceivedEvent, kelvstl::allocator<ReceivedEvent>>;
    using ConditionList = std::vector<int32_t, kelvstl::allocator<int32_t>>;
    using GroupList = std::vector<GoalStatusGroup*, kelvstl::allocator<GoalStatusGroup*>>;

    // The groups the achievement and challenge screens draw.
    struct GroupView {
        const GroupList* mAchievementGroups = nullptr;
        const GroupList* mChallengeGroups = nullptr;
        GoalStatusGroup* mCurrentChallengeGroup = nullptr;
    };
    using TournamentStatusList = std::vector<TournamentStatus*, kelvstl::allocator<TournamentStatus*>>;
    using EntryList = std::vector<TournamentEntry*, kelvstl::allocator<TournamentEntry*>>;

    ~StatsManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    // Builds the goal statuses and registers for the goal messages.
    void Init();

    // ---- Reports ----------------------------------------------------------------------------
    // Adds to the stat; a stat of -1 or an amount of 0 means nothing.
    void AddStat(int32_t statId, int32_t amount);
    // Sets the stat to an absolute value.
    void SetStat(int32_t statId, int32_t value);
    // Sets the progress of tracking statuses whose state is at most 4.
    void SetStatOnOpenGoals(int32_t statId, int32_t value);
    // Tracking statuses in any state: back to 0, then the progress set.
    void ResetAndSetStat(int32_t statId, int32_t value);
    void BeginPeriod(int32_t periodType);
    void EndPeriod(int32_t periodType);
    void OnGameFinished();

    // The names the game side has always called them by.
    void OnTournamentEventChecked(int32_t event, int32_t amount) { AddStat(event, amount); }
    void OnTournamentEvent(int32_t event, int32_t value) { SetStat(event, value); }
    void MarkCondition(int32_t kind) { BeginPeriod(kind); }
    void ClearCondition(int32_t kind) { EndPeriod(kind); }
    bool IsConditionActive(int32_t kind) const;
    const ConditionList& GetActiveConditions() const { return mActiveConditions; }

    // ---- Goal statuses ----------------------------------------------------------------------
    void BuildGoalStatuses();
    void RefreshDependentLocks();
    GoalStatus* FindGoalStatus(int32_t goalId);
    GoalStatus* FindGoalStatusByStat(int32_t statId);
    bool IsGroupDone(const GoalStatus* status) const;
    void ResetAllGoalStatuses();
    bool HasClaimableAchievement() const;
    bool HasClaimableChallenge() const;
    int32_t CountFinishedEntries(int32_t section) const;
    const Goal* FindFinishedEntry(int32_t section) const;
    bool IsRetroEvent() const;
    // The status in the first word of the record (kMessageClaimGoal).
    void ClaimGoal(void* data);
    void AwardGoalPrizes(const Goal* goal);
    void LogGoalProgress(GoalStatus* status, uint32_t id);

    void RebuildGroups();
    GoalStatusGroup* RebuildGroupView();
    const GroupView* GetGroupView() const { return &mGroupView; }
    const GroupList& GetAchievementGroups() const { return mAchievementGroups; }
    const GroupList& GetChallengeGroups() const { return mChallengeGroups; }
    GoalStatusGroup* GetCurrentChallengeGroup() const { return mCurrentChallengeGroup; }

    void AdvanceRetentionGoals();
    void RestartRetentionGoals();
    void RewindRetentionGoals(int32_t amount);

    // ---- Goal conditions --------------------------------------------------------------------
    bool EvaluateCondition(const GoalCondition* condition) const;
    bool AreConditionsMet(const Goal* goal) const;
    bool FinisherStreakHolds(GoalStatus* status, int32_t value) const;

    // ---- Tournaments ------------------------------------------------------------------------
    // One status per tournament of the goal catalogue (refreshed, or new), each reset for the
    // round with its tournament's stored value, and once one for the catalogue's placeholder
    // tournament; then message 896.
    void BuildTournamentStatuses();
    TournamentStatus* FindTournamentStatus(int64_t tournamentId);
    // The status that belongs to that very tournament; null when none. Ids come from the server
    // and may repeat (an element without "id" is tournament 0, as is the placeholder), so a
    // tournament about to go finds its own status this way.
    TournamentStatus* FindStatusOfTournament(const Tournament* tournament);
    void RemoveTournamentStatus(int64_t tournamentId);
    void DeleteTournamentStatus(TournamentStatus* status);
    const TournamentStatusList& GetTournamentStatuses() const { return mTournamentStatuses; }
    void SelectTournamentEntry(TournamentEntry* entry);
    void LeaveTournament();
    void ClearSessionTournament();
    int32_t GetCurrentTournamentTaskType() const;
    bool HasCurrentTournamentEnded() const;
    // The lobby's entries afresh: the events' (when the designers switched them on), then one
    // per status in the lobby's order.
    void BuildTournamentEntries();
    void FilterTournamentEntries(int32_t filter);
    void ClearFilteredEntries() {
        mVisibleEntries.clear();
        mEntryFilter = -1;
    }
    const EntryList& GetFilteredEntries() const { return mVisibleEntries; }
    const EntryList& GetEventEntries() const { return mEventEntries; }
    const EntryList& GetTournamentEntries() const { return mTournamentEntries; }
    TournamentEntry* GetFilteredEntry(int32_t index) const;
    TournamentEntry* FindEntryForStatus() const;
    void UpdateTournamentRankGoals(int32_t section);
    // How many of the server's last list of tournaments the game refused (an element that is no
    // record, or an end the time rule refuses): a lobby left empty by them says the list could
    // not be used, not that no tournament runs.
    void SetRefusedTournamentCount(int32_t count) { mRefusedTournamentCount = count; }
    int32_t GetRefusedTournamentCount() const { return mRefusedTournamentCount; }
    // The tournaments whose prize the player was paid, the latest of them kept with the player
    // record (across a restart, and whatever a listing drops): a later answer that lists an ended
    // tournament, still or again, rebuilds its status, and the status alone would pay its prize
    // again.
    static bool IsTournamentPrizePaid(int64_t tournamentId);
    // Adds the id to the player record beside the coins just credited, so that whichever save
    // writes the one writes the other.
    static void RememberTournamentPrizePaid(int64_t tournamentId);

    // ---- Daily challenge --------------------------------------------------------------------
    void StartDailyChallenge(DailyChallengeStatus* status, bool free);
    void UpdateDailyChallengePowerUpPace();
    bool AreDailyChallengeObjectivesMet() const;

    // ---- What the game core and the player record read --------------------------------------

    // Null while no tournament or daily challenge is being played. Borrowed.
    const TournamentInfo* GetCurrentTournamentInfo() const { return mCurrentTournament; }
    void SetCurrentTournamentInfo(const TournamentInfo* info) { mCurrentTournament = info; }
    // -1 when there is no current tournament.
    int32_t GetTournamentId() const { return mCurrentTournament ? mCurrentTournament->mTournamentId : -1; }

    // Set by the engine while it exists, null otherwise.
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }

    // Share of the game time still left when the game was stopped early (0 to 1).
    float GetTimeFractionAtStop() const { return mTimeFractionAtStop; }
    void SetTimeFractionAtStop(float fraction) { mTimeFractionAtStop = fraction; }

    using GoalList = std::vector<GoalStatus, kelvstl::allocator<GoalStatus>>;
    // One status per goal, in the order BuildGoalStatuses gives. The list may not grow while a
    // status is held by pointer: a build that adds statuses drops the groups first.
    GoalList& GetGoalStatuses() { return mGoalStatuses; }
    GoalStatus* FindByEngineId(int32_t id) { return FindGoalStatus(id); }
    void ResetGoalStatuses() { ResetAllGoalStatuses(); }
    // Ends the period of that type (6 daily) for the goals and restarts the statuses the player
    // record made without a goal.
    void ResetGoalsOfKind(int32_t periodKind);
    int32_t GetGoalKindResetCount() const { return mGoalKindResets; }

    // Null while no daily challenge runs. Borrowed.
    DailyChallengeStatus* GetDailyChallengeStatus() const { return mDailyChallenge; }
    void SetDailyChallengeStatus(DailyChallengeStatus* status) { mDailyChallenge = status; }
    bool IsDailyChallengeComplete() const {
        return mDailyChallenge && mDailyChallenge->mState == DailyChallengeStatus::kStateComplete;
    }
    // The challenge bookkeeping at the end of a daily-challenge game.
    void FinishDailyChallenge() { ++mDailyChallengesFinished; }
    int32_t GetDailyChallengesFinished() const { return mDailyChallengesFinished; }
    int32_t GetPowerUpPace() const { return mPowerUpPace; }
    void SetPowerUpPace(int32_t pace) { mPowerUpPace = pace; }

    // Null while no tournament is selected. Borrowed.
    TournamentStatus* GetCurrentTournamentStatus() const { return mTournamentStatus; }
    void SetCurrentTournamentStatus(TournamentStatus* status) { mTournamentStatus = status; }
    // The selected tournament's id, else the current event's; -1 when none.
    int64_t GetCurrentTournamentId() const;

    const EventLog& GetReceivedEvents() const { return mReceivedEvents; }
    void ClearReceivedEvents() { mReceivedEvents.clear(); }

    // The session's game mode (-1 without a game).
    static int32_t GetGameMode();

private:
    friend class GameFoundation::Singleton<StatsManager>;
    StatsManager();

    bool IsTracking(GoalStatus& status, int32_t statId);
    // The selected tournament tracks the stat and all its conditions hold.
    bool TournamentTakes(int32_t statId) const;
    void DestroyGroups();
    void DestroyEntries();

    VududaDezor::FervoEngine* mEngine = nullptr;
    ConditionList mActiveConditions;
    const TournamentInfo* mCurrentTournament = nullptr;
    float mTimeFractionAtStop = 0.0f;
    EventLog mReceivedEvents;
    GoalList mGoalStatuses;
    TournamentStatusList mTournamentStatuses;
    EntryList mTournamentEntries;
    EntryList mVisibleEntries;
    int32_t mRefusedTournamentCount = 0;
    EntryList mEventEntries;
    // Entries a rebuild no longer lists: kept alive for a screen that still holds one, and
    // reused before a new one is made, so there are never more than the most ever listed.
    EntryList mRetiredEntries;
    // The tab the visible entries were last filtered for (-1 none): a rebuild filters again.
    int32_t mEntryFilter = -1;
    GroupView mGroupView;
    GroupList mAchievementGroups;
    GroupList mChallengeGroups;
    GoalStatusGroup* mCurrentChallengeGroup = nullptr;
    int32_t mGoalKindResets = 0;
    DailyChallengeStatus* mDailyChallenge = nullptr;
    int32_t mDailyChallengesFinished = 0;
    int32_t mPowerUpPace = 7;
    TournamentStatus* mTournamentStatus = nullptr;
    bool mPlaceholderStatusMade = false;
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp
