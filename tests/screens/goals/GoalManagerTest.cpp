// The goal manager over the data store: goals made, kept and re-read in place, the reload
// messages, goal statuses judged against game results and claimed once, the day's daily
// challenges with their statuses from the saved progress, the tutorial sets, the roll-over on the
// server's clock or the device's, and the player's progress across a restart of the model.
#include "GoalsFixture.h"
#include "support/SourceTree.h"
#include "support/TestFiles.h"
#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"

#include <ctime>
#include <filesystem>
#include <iterator>
#include <set>

namespace GoalsTesting {
namespace {

using Zazi::RivoriApp::DailyChallenge;
using Zazi::RivoriApp::DailyChallengeStatus;
using Zazi::RivoriApp::Goal;
using Zazi::RivoriApp::GoalManager;
using Zazi::RivoriApp::GoalStatus;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::TimeManager;

constexpr uint32_t kGoalsLoaded = 439;
constexpr uint32_t kDailyChallengesLoaded = 835;

class GoalManagerTest : public GoalsFixture {
protected:
    static int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }
    // A set of three challenges ending that many seconds from now.
    static std::string DailySet(int64_t id, int64_t secondsLeft, const char* firstTitle = "One") {
        return "{\"id\": " + std::to_string(id) + ", \"endDate\": " + std::to_string((NowSeconds() + secondsLeft) * 1000) +
               ", \"dailyChallenges\": [{\"dailyChallengeLevel\": 1, \"title\": \"" + firstTitle +
               "\", \"objectives\": [{\"name\": \"linesCleared\", \"target\": 10}]}, {\"dailyChallengeLevel\": 2}, "
               "{\"dailyChallengeLevel\": 3}]}";
    }
    // Loads the set as a successful getDailyChallenge reply does.
    void DeliverDailySet(const std::string& json) {
        PutContainer(u"DailyChallenge", json);
        static char reply;
        mServer->MessageSend(GoalManager::kMessageDailyChallengeData, &reply);
    }
    std::vector<int32_t> ChallengeStates() {
        std::vector<int32_t> states;
        for (DailyChallengeStatus* status : Manager()->GetDailyChallengeStatuses()) states.push_back(status->mState);
        return states;
    }
    intptr_t LastPayload(uint32_t id) const {
        intptr_t payload = -1;
        for (const auto& [heardId, word] : Heard())
            if (heardId == id) payload = word;
        return payload;
    }
};

TEST_F(GoalManagerTest, GoalsAreMadeFromActiveRecordsAndReadAgainInPlace) {
    PutContainer(u"Goals", R"({"goals": [{"id": 1, "active": true, "name": "A", "taskType": "linesCleared", "taskValue": 5},
        {"id": 2, "active": false, "name": "B"}, 4, {"active": true}]})");
    Manager()->Init();
    ASSERT_EQ(Manager()->GetGoals().size(), 2u) << "an inactive record without a goal makes none; one without id is goal 0";
    Goal* first = Manager()->FindGoal(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mName, "A");
    EXPECT_EQ(CountHeard(kGoalsLoaded), 1);
    ASSERT_NE(StatsManager::GetInstance()->FindGoalStatus(1), nullptr) << "the statistics manager counts the new goal";

    PutContainer(u"Goals", R"({"goals": [{"id": 1, "active": false, "name": "A2"}]})");
    EXPECT_FALSE(Manager()->LoadGoals(false)) << "nothing new: no notice";
    EXPECT_EQ(Manager()->FindGoal(1), first) << "the same goal, read again";
    EXPECT_FALSE(first->mActive);
    EXPECT_EQ(first->mName, "A2");
    EXPECT_EQ(CountHeard(kGoalsLoaded), 1);

    // Only the goals' own container reloads them.
    for (const char* name : {"GoalsX", "Goal", "goals"}) mServer->MessageSend(GoalManager::kMessageContainerReplaced, const_cast<char*>(name));
    mServer->MessageSend(GoalManager::kMessageContainerReplaced, nullptr);
    EXPECT_EQ(CountHeard(kGoalsLoaded), 1);
    mServer->MessageSend(GoalManager::kMessageContainerReplaced, const_cast<char*>("Goals"));
    EXPECT_EQ(CountHeard(kGoalsLoaded), 2) << "a forced reload notifies";
}

TEST_F(GoalManagerTest, EveryShippedGoalNamesAnIconTheAssetGeneratorDraws) {
    const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
    PutContainer(u"Goals", TestSupport::ReadFile(assets + "Coefficients/Goals.json"));
    Manager()->Init();
    ASSERT_FALSE(Manager()->GetGoals().empty());
    for (const Goal* goal : Manager()->GetGoals()) {
        SCOPED_TRACE(goal->mName.c_str());
        ASSERT_FALSE(goal->mIcon.empty());
        // Loaded as a file from the package's static pictures by the toast and the achievements.
        EXPECT_TRUE(std::filesystem::exists(assets + "Static/" + goal->mIcon.c_str())) << goal->mIcon.c_str();
    }
}

// Every statistic the game reports to the statistics manager, grouped by its reporter. A goal
// on any other statistic can never move, so the package may not ship one: 19 "daysPlayed", 20,
// 23, 27, 28 and 39 have no reporter, though a server's goal file may still name them. A new
// reporter adds its statistic here.
constexpr int32_t kReportedStatistics[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, // the game's statistics of each piece and clear
    12, 13, 15, 17,                            // a frenzy, the multiplier, a power-up, a second of play
    18, 24, 34, 42, 43, 45,                    // the profile's end of a game, by its mode
    21, 22,                                    // the social network's friends and invites
    25, 26,                                    // a claimed goal, a finished group
    29, 30, 31,                                // unlocks, unlocked power-ups and pictures
    32,                                        // a bonus spin claimed
    33, 35, 40, 41, 36, 37, 38, 48,            // tournaments joined and played again, won, placed, retried, ranked
    44, 47, 50,                                // a battle's result
    46,                                        // a watched game
    49,                                        // advanced with the retention goals
};

TEST_F(GoalManagerTest, EveryShippedGoalCountsAStatisticTheGameReports) {
    const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
    PutContainer(u"Goals", TestSupport::ReadFile(assets + "Coefficients/Goals.json"));
    Manager()->Init();
    ASSERT_FALSE(Manager()->GetGoals().empty());
    const std::set<int32_t> reported(std::begin(kReportedStatistics), std::end(kReportedStatistics));
    for (const Goal* goal : Manager()->GetGoals()) {
        // A retention goal moves with the player's return periods, whatever statistic it names.
        if (goal->mType == Goal::kTypeRetention) continue;
        EXPECT_TRUE(reported.count(goal->mTaskType)) << "goal " << goal->mId << " (" << goal->mName.c_str() << ") counts statistic "
                                                     << goal->mTaskType << ", which nothing reports";
    }
}

TEST_F(GoalManagerTest, AGoalReadFromItsRecordIsJudgedAgainstTheGamesResults) {
    PutContainer(u"Goals", R"({"goals": [
        {"id": 1, "active": true, "type": "achievement", "taskType": "pointsScored", "taskValue": 3000},
        {"id": 2, "active": true, "type": "skill", "taskType": "pieceDropped", "taskValue": 10, "countingUp": false},
        {"id": 3, "active": true, "type": "skill", "taskType": "linesCleared", "taskValue": 4, "timesToComplete": 3}]})");
    Manager()->Init();
    StatsManager* stats = StatsManager::GetInstance();
    struct Row {
        int32_t mGoal;
        int32_t mValue;
        int32_t mState;
        uint32_t mMessage;
    };
    // In order: each row is the next result of the same status.
    const Row rows[] = {
        {1, 2999, GoalStatus::kStateUnderWay, 848}, {1, 3000, GoalStatus::kStateClaimable, 849},
        {1, 5000, GoalStatus::kStateClaimable, 848}, {2, 11, GoalStatus::kStateUnderWay, 848},
        {2, 10, GoalStatus::kStateClaimable, 849},   {3, 3, GoalStatus::kStateUnderWay, 848},
        {3, 4, GoalStatus::kStateCompletedOnce, 0},  {3, 9, GoalStatus::kStateCompletedOnce, 848},
    };
    for (const Row& row : rows) {
        mLog.clear();
        GoalStatus* status = stats->FindGoalStatus(row.mGoal);
        ASSERT_NE(status, nullptr);
        status->SetProgress(row.mValue);
        EXPECT_EQ(status->mState, row.mState) << row.mGoal << " at " << row.mValue;
        if (row.mMessage) EXPECT_EQ(CountHeard(row.mMessage), 1) << row.mGoal << " at " << row.mValue;
        EXPECT_EQ(CountHeard(849), row.mMessage == 849 ? 1 : 0) << row.mGoal << " at " << row.mValue;
    }
    EXPECT_EQ(stats->FindGoalStatus(2)->mBestValue, 0) << "lower is better: the best value only moves down";
}

TEST_F(GoalManagerTest, ARepeatedClaimPaysAndCountsOnce) {
    PutContainer(u"Goals", R"({"goals": [{"id": 1, "active": true, "type": "achievement", "taskType": "linesCleared",
        "taskValue": 1, "prizeAward": [{"prizeType": "coins", "prizeValue": 40}]}]})");
    Manager()->Init();
    // The statistics manager hears the claims once the application has started it.
    StatsManager::GetInstance()->Init();
    GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(1);
    ASSERT_NE(status, nullptr);
    status->SetProgress(1);
    ASSERT_EQ(status->mState, GoalStatus::kStateClaimable);
    const int32_t coins = Player()->CoinCount();
    GoalStatus* claim[1] = {status};
    mServer->MessageSend(StatsManager::kMessageClaimGoal, claim);
    mServer->MessageSend(StatsManager::kMessageClaimGoal, claim);
    EXPECT_EQ(Player()->CoinCount(), coins + 40);
    EXPECT_EQ(status->mState, GoalStatus::kStateClaimed);
    EXPECT_EQ(status->mClaimCount, 1);
    status->SetState(GoalStatus::kStateClaimed);
    EXPECT_EQ(status->mClaimCount, 1) << "setting the claimed state again is no second claim";
}

TEST_F(GoalManagerTest, GoalTextsAreFilledTokenByTokenAndNeverFormatted) {
    // Without a string table each text id stands for itself, so the ids below are the texts.
    const Zazi::RivoriApp::FervoHelperManager* helpers = Zazi::RivoriApp::FervoHelperManager::GetInstance();
    int32_t powerUpId = -1;
    for (int32_t id = 0; id < 200 && powerUpId < 0; ++id)
        if (helpers->FindPowerUp(id)) powerUpId = id;
    ASSERT_GE(powerUpId, 0) << "the shipped helpers hold a power-up";
    const std::string helperName = Zazi::RivoriApp::GetLocalizedText(helpers->FindPowerUp(powerUpId)->GetName().c_str()).c_str();
    // A target from 10000 on is written in the short number form.
    const std::string shortTarget = Zazi::RivoriApp::FormatShortNumber(25000).c_str();
    struct Row {
        const char* mText;
        int32_t mTaskType;
        int32_t mPeriod;
        int32_t mTaskValue;
        int32_t mTimes;
        std::vector<std::pair<int32_t, int32_t>> mConditions;
        std::string mRequirements;
        std::string mCurrentValue;
    };
    const Row rows[] = {
        {"Score %s points", 1, 1, 25000, 1, {}, "Score " + shortTarget + " points", "Score %s points"},
        {"Win %d games", 18, 1, 3, 1, {}, "Win 3 games", "Win %d games"},
        {"Play %s days", 18, 6, 1, 5, {}, "Play 5 days", "Play 5 days"},
        {"100%% of %d", 2, 1, 7, 2, {}, "100% of 7", "100%% of 7"},
        {"%n %x %d %%s", 2, 1, 3, 1, {}, "%n %x 3 %s", "%n %x %d %%s"},
        {"Top %3 in %d games", 18, 1, 4, 1, {{16, 10}}, "Top 10 in 4 games", "Top 10 in %d games"},
        {"Use %2 %d times", 15, 1, 6, 1, {{6, powerUpId}}, "Use " + helperName + " 6 times", "Use " + helperName + " %d times"},
        {"Use %2", 15, 1, 6, 1, {{6, 100000}, {9, -1}}, "Use %2", "Use %2"},
        {"%", 2, 1, 3, 1, {}, "%", "%"},
    };
    for (const Row& row : rows) {
        Goal goal;
        goal.mRequirementsText = row.mText;
        goal.mCurrentValueText = row.mText;
        goal.mTaskType = row.mTaskType;
        goal.mPeriodType = row.mPeriod;
        goal.mTaskValue = row.mTaskValue;
        goal.mTimesToComplete = row.mTimes;
        for (const auto& [type, param] : row.mConditions) {
            Zazi::RivoriApp::GoalCondition condition;
            condition.mType = type;
            condition.mParam = param;
            goal.mConditions.push_back(condition);
        }
        EXPECT_EQ(Manager()->GetRequirementsText(goal).c_str(), row.mRequirements) << row.mText;
        EXPECT_EQ(Manager()->GetCurrentValueText(goal).c_str(), row.mCurrentValue) << row.mText;
    }
    // The statistics manager's progress log names an unlocked helper by its definition.
    kelvstl::string name;
    ASSERT_TRUE(Manager()->GetHelperName(helpers->FindPowerUp(powerUpId)->GetUId(), name));
    EXPECT_EQ(name.c_str(), helperName);
    EXPECT_FALSE(Manager()->GetHelperName(-5, name));
}

TEST_F(GoalManagerTest, TheDaysChallengesTakeTheirStatusesFromTheSavedProgress) {
    Manager()->Init();
    Player()->SetDailyChallengeServerID(77);
    struct Row {
        int32_t mStored;
        std::vector<int32_t> mStates;
    };
    const Row rows[] = {{1, {2, 0, 0}}, {2, {5, 0, 0}}, {3, {5, 2, 0}}, {5, {5, 5, 2}}, {6, {5, 5, 5}}, {0, {0, 0, 0}}};
    for (const Row& row : rows) {
        Player()->SetDailyChallengeStats(row.mStored, 7);
        mLog.clear();
        DeliverDailySet(DailySet(77, 3600));
        EXPECT_EQ(ChallengeStates(), row.mStates) << "stored " << row.mStored;
        EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 1);
    }
    ASSERT_EQ(Manager()->GetDailyChallenges().size(), 3u);
    DailyChallenge* first = Manager()->FindDailyChallenge(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mTitle, "One");
    ASSERT_EQ(first->mObjectives.size(), 1u);
    EXPECT_EQ(Manager()->GetDailyChallengeStatuses()[0]->mChallenge, first);
    EXPECT_EQ(Manager()->FindDailyChallenge(4), nullptr);

    // The same set again updates the challenges in place.
    DeliverDailySet(DailySet(77, 3600, "Uno"));
    EXPECT_EQ(Manager()->FindDailyChallenge(1), first);
    EXPECT_EQ(first->mTitle, "Uno");
    EXPECT_EQ(Manager()->GetDailyChallenges().size(), 3u);
}

TEST_F(GoalManagerTest, ANewSetClearsTheOldOneAndItsProgress) {
    Manager()->Init();
    Player()->SetDailyChallengeServerID(77);
    DeliverDailySet(DailySet(77, 3600));
    Player()->SetDailyChallengeStats(4, 3);
    Manager()->RefreshDailyChallengeStatuses();
    EXPECT_EQ(ChallengeStates(), (std::vector<int32_t>{5, 5, 0}));
    // Held as a started game holds it. The inline setter is called by the goal manager alone:
    // this source is built uninstrumented, and a copy of the setter here would be the one linked,
    // so that the coverage check would not count the goal manager's call.
    StatsManager::GetInstance()->StartDailyChallenge(Manager()->GetDailyChallengeStatuses()[1], true);
    ASSERT_EQ(StatsManager::GetInstance()->GetDailyChallengeStatus(), Manager()->GetDailyChallengeStatuses()[1]);
    const DailyChallenge* old = Manager()->FindDailyChallenge(1);

    DeliverDailySet(DailySet(78, 3600, "New"));
    EXPECT_EQ(Player()->GetDailyChallengeId(), 78);
    EXPECT_EQ(Player()->GetPowerUpPace(), 7);
    EXPECT_EQ(ChallengeStates(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(StatsManager::GetInstance()->GetDailyChallengeStatus(), nullptr) << "no status of the old set is kept";
    ASSERT_NE(Manager()->FindDailyChallenge(1), nullptr);
    EXPECT_EQ(Manager()->FindDailyChallenge(1)->mTitle, "New");
    (void)old;
}

TEST_F(GoalManagerTest, TheSetRollsOverOnTheServersClockWhenThereIsOneAndTheDevicesOtherwise) {
    Manager()->Init();
    Player()->SetDailyChallengeServerID(5);
    DeliverDailySet(DailySet(5, 3600));
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 1);
    const int64_t left = Manager()->GetDailyChallengeTimeLeftMs();
    EXPECT_GT(left, 3500 * 1000);
    EXPECT_LE(left, 3600 * 1000);

    // The server's clock says the day has turned, whatever the device's says.
    TimeManager::GetInstance()->SetServerTime((NowSeconds() + 7200) * 1000);
    EXPECT_LT(Manager()->GetDailyChallengeTimeLeftMs(), 0);
    mLog.clear();
    DeliverDailySet(DailySet(5, 3600));
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 0) << "a set past its end is not available";

    // Without a synchronised clock the device's counts again.
    TimeManager::GetInstance()->ClearServerTime();
    mLog.clear();
    DeliverDailySet(DailySet(5, 3600));
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 1);
    // A set that ended a second ago, on the device's clock.
    mLog.clear();
    DeliverDailySet(DailySet(5, -1));
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 0);
}

TEST_F(GoalManagerTest, AFailedReplyOrMissingDataLeavesTheChallengesAndSaysNotAvailable) {
    Manager()->Init();
    Player()->SetDailyChallengeServerID(5);
    DeliverDailySet(DailySet(5, 3600));
    ASSERT_EQ(Manager()->GetDailyChallenges().size(), 3u);
    mLog.clear();
    mServer->MessageSend(GoalManager::kMessageDailyChallengeData, nullptr);
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 0);
    EXPECT_EQ(Manager()->GetDailyChallenges().size(), 3u);
    mLog.clear();
    DeliverDailySet(R"({"id": 5, "dailyChallenges": [{"dailyChallengeLevel": 1}]})");
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 0) << "an absent end date counts as ended";
    mLog.clear();
    DeliverDailySet("{\"id\": 5, \"endDate\": " + std::to_string((NowSeconds() + 60) * 1000) + ", \"dailyChallenges\": 3}");
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 0);
}

TEST_F(GoalManagerTest, WhileTheTutorialRunsTheSetComesFromTheTutorialSets) {
    PutContainer(u"DailyChallengeFtue", R"({"dailychallengeFtue": [
        {"dailyChallenges": [{"dailyChallengeLevel": 1, "title": "first"}], "expiresIn": 1000, "nextIn": 2000},
        {"dailyChallenges": [{"dailyChallengeLevel": 1, "title": "second"}, {"dailyChallengeLevel": 2}]}]})");
    Manager()->Init();
    JsonSettingsStore::GetInstance()->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 1);
    EXPECT_FALSE(Manager()->IsDailyChallengeFtueDone());
    mServer->MessageSend(GoalManager::kMessageDailyChallengeData, nullptr);
    EXPECT_EQ(LastPayload(kDailyChallengesLoaded), 1) << "the tutorial's sets need no reply";
    ASSERT_EQ(Manager()->GetDailyChallenges().size(), 2u);
    EXPECT_EQ(Manager()->FindDailyChallenge(1)->mTitle, "second");

    JsonSettingsStore::GetInstance()->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 2);
    EXPECT_TRUE(Manager()->IsDailyChallengeFtueDone());
    EXPECT_TRUE(Player()->IsUnlocked(GoalManager::kUnlockDailyChallengeFtueDone));
    JsonSettingsStore::GetInstance()->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 0);
    EXPECT_TRUE(Manager()->IsDailyChallengeFtueDone()) << "the tutorial ends for good";
}

TEST_F(GoalManagerTest, TheTutorialSetsEndTimeFollowsHowFarThePlayerGotInIt) {
    PutContainer(u"DailyChallengeFtue", R"({"dailychallengeFtue": [
        {"dailyChallenges": [{"dailyChallengeLevel": 1}, {"dailyChallengeLevel": 2}], "expiresIn": 600000, "nextIn": 7200000},
        {"dailyChallenges": [{"dailyChallengeLevel": 1}]}]})");
    Manager()->Init();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 0);
    const int64_t savedExpiry = NowSeconds() + 5000;
    store->SetInt64(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime", savedExpiry);
    TimeManager::GetInstance()->SetServerTime(NowSeconds() * 1000);
    const int64_t now = TimeManager::GetServerTime();
    struct Row {
        int32_t mStored;
        int64_t mEnd;
    };
    // Nothing completed: the set's own time from now; the first completed: the saved expiry;
    // both completed: the pause before the next set.
    const Row rows[] = {{0, now + 600}, {1, now + 600}, {2, savedExpiry}, {4, now + 7200}};
    for (const Row& row : rows) {
        store->SetInt(u"PlayerData.DailyChallengeData.ChallengesCompleted", row.mStored);
        Manager()->LoadDailyChallenges(false);
        Manager()->RefreshFtueEndTime();
        EXPECT_EQ(Manager()->GetFtueEndTime(), row.mEnd) << "stored " << row.mStored;
        EXPECT_EQ(Manager()->GetFtueExpiryTime(), row.mEnd) << "the player record asks the same";
    }
    EXPECT_TRUE(Manager()->IsFirstDailyChallengeComplete());
    store->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 2);
    EXPECT_EQ(Manager()->GetFtueEndTime(), -1) << "after the tutorial there is no tutorial end";
}

// The tutorial set's durations come from data and its saved end from the record: one the time
// rule refuses leaves the set without an end, and its time left is never reckoned past 64 bits.
TEST_F(GoalManagerTest, ATutorialSetTimeTheTimeRuleRefusesLeavesNoEnd) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const struct {
        const char* mExpiresIn;
        const char* mNextIn;
        int64_t mSaved;
        int32_t mCompleted;  // in halves: 0 none, 2 the first, 4 both
    } rows[] = {
        {"9223372036854775807", "7200000", INT64_C(1), 0},
        {"-1", "7200000", INT64_C(1), 0},
        {"600000", "9223372036854775807", INT64_C(1), 4},
        {"600000", "-9223372036854775808", INT64_C(1), 4},
        {"600000", "7200000", INT64_MAX, 2},
        {"600000", "7200000", INT64_C(253402300800), 2},
    };
    Manager()->Init();
    TimeManager::GetInstance()->SetServerTime(NowSeconds() * 1000);
    for (const auto& row : rows) {
        const std::string sets = std::string(R"({"dailychallengeFtue": [{"dailyChallenges": [{"dailyChallengeLevel": 1}, {"dailyChallengeLevel": 2}], "expiresIn": )") +
                                 row.mExpiresIn + R"(, "nextIn": )" + row.mNextIn + "}, {\"dailyChallenges\": [{\"dailyChallengeLevel\": 1}]}]}";
        PutContainer(u"DailyChallengeFtue", sets);
        store->SetInt(u"PlayerData.DailyChallengeData.DCFTUESetsCompleted", 0);
        store->SetInt64(u"PlayerData.DailyChallengeData.FTUEDailyChallengeExpiryTime", row.mSaved);
        store->SetInt(u"PlayerData.DailyChallengeData.ChallengesCompleted", row.mCompleted);
        Manager()->LoadDailyChallenges(false);
        Manager()->RefreshFtueEndTime();
        EXPECT_EQ(Manager()->GetFtueEndTime(), -1) << sets << " saved " << row.mSaved;
        EXPECT_EQ(Manager()->GetDailyChallengeTimeLeftMs(), -1) << sets << " saved " << row.mSaved;
    }
}

TEST_F(GoalManagerTest, ThePlayersProgressOutlivesARestartOfTheGoalModel) {
    const char* goals = R"({"goals": [{"id": 1, "active": true, "type": "achievement", "taskType": "gamesPlayed", "taskValue": 2},
        {"id": 2, "active": true, "type": "achievement", "taskType": "daysPlayed", "taskValue": 9}]})";
    PutContainer(u"Goals", goals);
    Manager()->Init();
    StatsManager* stats = StatsManager::GetInstance();
    stats->FindGoalStatus(1)->SetProgress(2);
    stats->FindGoalStatus(2)->SetProgress(4);
    Player()->SetDailyChallengeServerID(9);
    Player()->SetDailyChallengeStats(3, 6);
    ASSERT_TRUE(Player()->Save());

    // The goal model goes and comes back, as at the next start; the player's record stays.
    GoalManager::DestroyInstance();
    StatsManager::DestroyInstance();
    PutContainer(u"Goals", goals);
    Manager()->Init();
    Player()->LoadGoalData();
    stats = StatsManager::GetInstance();
    ASSERT_NE(stats->FindGoalStatus(1), nullptr);
    EXPECT_EQ(stats->FindGoalStatus(1)->mState, GoalStatus::kStateClaimable);
    EXPECT_EQ(stats->FindGoalStatus(2)->mState, GoalStatus::kStateUnderWay);
    EXPECT_EQ(stats->FindGoalStatus(2)->GetProgress(), 4);
    DeliverDailySet(DailySet(9, 3600));
    EXPECT_EQ(ChallengeStates(), (std::vector<int32_t>{5, 2, 0}));
    EXPECT_EQ(Player()->GetPowerUpPace(), 6);

    // A later package no longer ships goal 2: its saved entry restores nothing and stays in the
    // record, and the goals still shipped keep their progress.
    GoalManager::DestroyInstance();
    StatsManager::DestroyInstance();
    PutContainer(u"Goals", R"({"goals": [{"id": 1, "active": true, "type": "achievement", "taskType": "gamesPlayed", "taskValue": 2}]})");
    Manager()->Init();
    Player()->LoadGoalData();
    stats = StatsManager::GetInstance();
    EXPECT_EQ(stats->FindGoalStatus(2), nullptr);
    ASSERT_NE(stats->FindGoalStatus(1), nullptr);
    EXPECT_EQ(stats->FindGoalStatus(1)->mState, GoalStatus::kStateClaimable);
    EXPECT_EQ(stats->FindGoalStatus(1)->GetProgress(), 2);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* kept = store->FindArrayItemByInt(store->GetArray(u"PlayerData.GoalData"), u"Id", 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(store->GetField(u"Value", INT32_MIN, INT32_MAX, kept), 4);
}

} // namespace
} // namespace GoalsTesting
