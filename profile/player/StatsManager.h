#pragma once
// The player's statistics hub: the game reports what happens in play (points, clears, frenzies,
// seconds played, ...) as numbered events and the manager applies them to the goals, the current
// tournament and the daily challenge. This is the part the game core talks to; goals and
// tournaments hang off it and fill in the routing of ApplyEvent.
//
// Until goals and tournaments are attached, every event that passes the entry checks is kept in
// a log, so the reporters' behaviour can be followed (and is visible to tests).
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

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

    int32_t GetProgress() const { return mProgress; }
    bool IsCompleted() const { return mState >= 4 && mState <= 6; }
    void Restore(int32_t state, int32_t value, int32_t completions, int64_t completionDate) {
        mState = state;
        mProgress = value;
        mCompletions = completions;
        mCompletionDate = completionDate;
    }
    void Reset() {
        mState = kStateNone;
        mProgress = 0;
        mStreak = 0;
    }
};

// The current daily challenge's status: state 5 complete, 2 under way; challenge 1 to 3.
struct DailyChallengeStatus {
    static constexpr int32_t kStateUnderWay = 2;
    static constexpr int32_t kStateComplete = 5;
    int32_t mState = 0;
    int32_t mChallengeNumber = 1;
    // The id of the challenge's definition.
    int32_t mDefinitionId = 0;
};

// The current tournament's status for the game just played and its stored best.
struct TournamentStatus {
    bool mHasTournament = false;
    int32_t mValue = 0;
    int32_t mMiniTargetScore = 0;
    int32_t mBestValue = 0;
    int32_t mBestMiniTarget = 0;
    bool mChanged = false;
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
    // In-game periods that goals can be limited to; only these two are ever held as conditions.
    enum ConditionKind : int32_t {
        kConditionCascade = 2,
        kConditionFrenzy = 3,
    };

    // How an event reached ApplyEvent.
    enum class EventMode : uint8_t {
        kAdd, // OnTournamentEventChecked: the amount is added
        kSet, // OnTournamentEvent: the value replaces the tracked value
    };

    struct ReceivedEvent {
        int32_t mEvent;
        int32_t mAmount;
        EventMode mMode;
    };

    using EventLog = std::vector<ReceivedEvent, kelvstl::allocator<ReceivedEvent>>;
    using ConditionList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    ~StatsManager() override;

    bool HandleMessage(unsigned int id, void* data) override;

    // Adds amount to the targets of the event. An event of -1 or an amount of 0 means nothing.
    void OnTournamentEventChecked(int32_t event, int32_t amount);
    // Sets the targets of the event to value, without the entry checks.
    void OnTournamentEvent(int32_t event, int32_t value);

    // Null while no tournament or daily challenge is being played. Borrowed.
    const TournamentInfo* GetCurrentTournamentInfo() const { return mCurrentTournament; }
    void SetCurrentTournamentInfo(const TournamentInfo* info) { mCurrentTournament = info; }
    // -1 when there is no current tournament.
    int32_t GetTournamentId() const { return mCurrentTournament ? mCurrentTournament->mTournamentId : -1; }

    // Conditions 2 and 3 are kept once each; other kinds are ignored.
    void MarkCondition(int32_t kind);
    void ClearCondition(int32_t kind);
    bool IsConditionActive(int32_t kind) const;
    const ConditionList& GetActiveConditions() const { return mActiveConditions; }

    // Set by the engine while it exists, null otherwise.
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }

    // Share of the game time still left when the game was stopped early (0 to 1).
    float GetTimeFractionAtStop() const { return mTimeFractionAtStop; }
    void SetTimeFractionAtStop(float fraction) { mTimeFractionAtStop = fraction; }

    // ---- Goals, daily challenge and tournament, as the player record asks for them ----------

    using GoalList = std::vector<GoalStatus, kelvstl::allocator<GoalStatus>>;
    // Goal statuses are filled by the goal manager; the list may not grow while a status is
    // held by pointer.
    GoalList& GetGoalStatuses() { return mGoalStatuses; }
    GoalStatus* FindByEngineId(int32_t id);
    void ResetGoalStatuses();
    // Restarts the progress of every goal of that period kind (6 daily).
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

    // Null while no tournament runs. Borrowed.
    TournamentStatus* GetCurrentTournamentStatus() const { return mTournamentStatus; }
    void SetCurrentTournamentStatus(TournamentStatus* status) { mTournamentStatus = status; }
    int64_t GetCurrentTournamentId() const { return GetTournamentId(); }

    const EventLog& GetReceivedEvents() const { return mReceivedEvents; }
    void ClearReceivedEvents() { mReceivedEvents.clear(); }

private:
    friend class GameFoundation::Singleton<StatsManager>;
    StatsManager();

    void ApplyEvent(int32_t event, int32_t amount, EventMode mode);

    VududaDezor::FervoEngine* mEngine = nullptr;
    ConditionList mActiveConditions;
    const TournamentInfo* mCurrentTournament = nullptr;
    float mTimeFractionAtStop = 0.0f;
    EventLog mReceivedEvents;
    GoalList mGoalStatuses;
    int32_t mGoalKindResets = 0;
    DailyChallengeStatus* mDailyChallenge = nullptr;
    int32_t mDailyChallengesFinished = 0;
    int32_t mPowerUpPace = 7;
    TournamentStatus* mTournamentStatus = nullptr;
};

} // namespace Zazi::RivoriApp
