// The statistics manager: where reports go in each game mode, periods, groups, claims and
// prizes, goal progress telemetry and the retention goals.
#include "StatsFixture.h"
#include "profile/player/FervoHelperInventory.h"

#include <string>
#include <vector>

namespace PlayerRecordTesting {
namespace {

constexpr int32_t kSecondsPlayedStat = 17;   // an in-game stat
constexpr int32_t kGamesPlayedStat = 18;     // not an in-game stat

class StatsManagerTest : public StatsFixture {
protected:
    // Collects the status ids in the order the manager holds them, so a test can compare the whole
    // ordering with one list instead of status by status.
    std::vector<int32_t> Order() {
        std::vector<int32_t> ids;
        for (const GoalStatus& status : mStats->GetGoalStatuses()) ids.push_back(status.mId);
        return ids;
    }
};

// Goals are added with one type each and ids in the order added, so the id list shows how the
// types rank. The three challenge types (2, 4, 6) come first and keep their catalogue order among
// themselves, then retention (3), then achievement (1) and skill (5).
TEST_F(StatsManagerTest, StatusesPutChallengesFirstAndAchievementsLast) {
    mCatalogue.AddGoal(1, Goal::kTypeAchievement, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(2, Goal::kTypeChallenge, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(3, Goal::kTypeRetention, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(4, Goal::kTypeTrackedChallenge, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(5, Goal::kTypeSkill, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(6, Goal::kTypeTournamentChallenge, kGamesPlayedStat, 5);
    mStats->Init();
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 4, 6, 3, 1, 5}));
    for (const GoalStatus& status : mStats->GetGoalStatuses()) EXPECT_EQ(status.mState, GoalStatus::kStateUnderWay);
    // A second build adds nothing.
    mStats->BuildGoalStatuses();
    // Six goals were added, so a seventh status here would mean the rebuild had duplicated a goal
    // that already had one.
    EXPECT_EQ(mStats->GetGoalStatuses().size(), 6u);
}

// The directed first game (the player not yet past it) plays a prepared board: what it scores
// within the game reaches no goal; counts kept outside games still do.
TEST_F(StatsManagerTest, TheDirectedFirstGamesOwnStatisticsReachNoGoal) {
    mCatalogue.AddGoal(1, Goal::kTypeAchievement, kSecondsPlayedStat, 1000);
    mCatalogue.AddGoal(2, Goal::kTypeAchievement, kGamesPlayedStat, 5);
    mStats->Init();
    mGame.mMode = 0;
    // Whether the player is past the directed game is read from this unlock, so removing it puts
    // the player back in the first game and adding it again below ends that state.
    mProfile->RemoveUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA);
    mStats->AddStat(kSecondsPlayedStat, 30);
    // Both ways of reporting must be held back: a set that slipped through would leave 40 here, an
    // added amount 30.
    mStats->SetStat(kSecondsPlayedStat, 40);
    EXPECT_EQ(Status(1).GetProgress(), 0) << "the directed game's own statistic";
    mStats->AddStat(kGamesPlayedStat, 1);
    EXPECT_EQ(Status(2).GetProgress(), 1) << "a count kept outside games";
    mProfile->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA);
    // Progress must start from 0 again. The 30 and 40 reported earlier are dropped, not kept for
    // later, otherwise the goal would show 60 or 70 instead of 30.
    mStats->AddStat(kSecondsPlayedStat, 30);
    EXPECT_EQ(Status(1).GetProgress(), 30) << "a later game's";
}

// One statistic feeds three listeners at once: a goal, the selected tournament and the running
// daily challenge. The table then changes the game mode and the way of reporting, and checks which
// of the three receive the value.
TEST_F(StatsManagerTest, ReportsReachGoalsTournamentAndChallengeByGameMode) {
    mCatalogue.AddGoal(1, Goal::kTypeAchievement, kSecondsPlayedStat, 1000);
    Tournament& tournament = mCatalogue.AddTournament(77);
    tournament.mTaskType = kSecondsPlayedStat;
    mStats->Init();
    mStats->BuildTournamentStatuses();
    TournamentStatus* entered = mStats->FindTournamentStatus(77);
    ASSERT_NE(entered, nullptr);
    Zazi::RivoriApp::TournamentEntry entry;
    entry.mStatus = entered;
    mStats->SelectTournamentEntry(&entry);

    Zazi::RivoriApp::DailyChallenge challenge;
    challenge.mObjectives.resize(2);
    challenge.mObjectives[0].mStatId = kSecondsPlayedStat;
    // The second objective follows a statistic that this test does not report, so it has to stay
    // at 0 through all the cases. That shows objectives are matched by their statistic and not all
    // moved together.
    challenge.mObjectives[1].mStatId = kGamesPlayedStat;
    Zazi::RivoriApp::DailyChallengeStatus running;
    running.mChallenge = &challenge;
    mStats->SetDailyChallengeStatus(&running);

    // A case gives the mode, whether the value is set or added, and the three values expected
    // afterwards. Mode 4 is the one that reaches all three listeners. Mode 2 reaches the
    // tournament but no goal. In mode 5 an added amount reaches nothing, while a set value still
    // reaches the tournament, so the two calls do not share one rule.
    struct Case {
        int32_t mMode;
        bool mSet;
        int32_t mGoal;
        int32_t mTournament;
        int32_t mObjective;
    };
    // Each case reports 3 (added or set) on a fresh goal, tournament value and objective.
    const Case cases[] = {
        {0, false, 3, 3, 0}, {-1, false, 3, 3, 0}, {1, false, 3, 3, 0}, {2, false, 0, 3, 0},
        {3, false, 3, 3, 0}, {4, false, 3, 3, 3},  {5, false, 0, 0, 0}, {5, true, 0, 3, 0},
        {2, true, 0, 3, 0},  {4, true, 3, 3, 3},
    };
    for (const Case& c : cases) {
        // Clearing all three values makes each case independent, and makes adding 3 and setting 3
        // give the same number. The goal's target of 1000 keeps it under way, so its state needs
        // no reset between cases.
        Status(1).mProgress = 0;
        entered->mCurrentScore = 0;
        challenge.mObjectives[0].mValue = 0;
        mGame.mMode = c.mMode;
        if (c.mSet)
            mStats->SetStat(kSecondsPlayedStat, 3);
        else
            mStats->AddStat(kSecondsPlayedStat, 3);
        EXPECT_EQ(Status(1).GetProgress(), c.mGoal) << c.mMode << " set " << c.mSet;
        EXPECT_EQ(entered->mCurrentScore, c.mTournament) << c.mMode << " set " << c.mSet;
        EXPECT_EQ(challenge.mObjectives[0].mValue, c.mObjective) << c.mMode << " set " << c.mSet;
    }
    EXPECT_EQ(challenge.mObjectives[1].mValue, 0);
    // Nothing for stat -1 or an amount of 0.
    mGame.mMode = 0;
    // Mode 0 does pass this statistic on to the goal, as the first case showed, so a progress of 0
    // below comes from the amount or the statistic id and not from the mode.
    Status(1).mProgress = 0;
    mStats->AddStat(kSecondsPlayedStat, 0);
    mStats->AddStat(-1, 4);
    EXPECT_EQ(Status(1).GetProgress(), 0);
    // The challenge and its status are locals of this test, so the manager is detached from them
    // before they go out of scope.
    mStats->SetDailyChallengeStatus(nullptr);
}

// A goal's section limits the modes in which it takes progress. The statistic used here is one
// kept outside games and the target of 50 is far off, so the section, the type and the mode decide
// the outcome.
TEST_F(StatsManagerTest, SectionsNeedTheirGameMode) {
    struct Case {
        int32_t mSection;
        int32_t mType;
        int32_t mMode;
        bool mCounts;
    };
    // Sections 2, 4 and 5 are each tried in a mode that counts and one that does not: 2 takes mode
    // 0 and refuses 3, 4 takes 3 and refuses 0, 5 takes 4 and refuses 0. Section 3 in mode 1
    // depends on the type as well: a skill counts there and an achievement does not.
    const Case cases[] = {
        {1, Goal::kTypeAchievement, 3, true}, {2, Goal::kTypeAchievement, 0, true}, {2, Goal::kTypeAchievement, 3, false},
        {3, Goal::kTypeAchievement, 1, false}, {3, Goal::kTypeSkill, 1, true},     {4, Goal::kTypeAchievement, 3, true},
        {4, Goal::kTypeAchievement, 0, false}, {5, Goal::kTypeAchievement, 4, true}, {5, Goal::kTypeAchievement, 0, false},
        {0, Goal::kTypeAchievement, 0, true},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        // Ids run from 101 upwards, one new goal to a row, so the status looked up below starts at
        // 0 and belongs to this row alone.
        Goal& goal = mCatalogue.AddGoal(++id, c.mType, kGamesPlayedStat, 50);
        goal.mSection = c.mSection;
        // Building again gives the newly added goal its status. Goals from earlier rows already
        // have theirs and are not added twice.
        mStats->BuildGoalStatuses();
        mGame.mMode = c.mMode;
        mStats->AddStat(kGamesPlayedStat, 1);
        EXPECT_EQ(Status(id).GetProgress(), c.mCounts ? 1 : 0) << "section " << c.mSection << " mode " << c.mMode;
        // Retires the goal before the next row adds its own.
        goal.mActive = false;
    }
}

// The goal is tied to period 2, which has to be open for a report to count, and closing the period
// throws the progress away. The statistic happens to have the number 2 as well, but the two
// numbers are separate: one names what is counted, the other when.
TEST_F(StatsManagerTest, CascadeGoalsCountOnlyInsideACascadeAndRestartAfterIt) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeAchievement, 2, 10);
    goal.mPeriodType = 2;
    mStats->Init();
    mGame.mMode = 0;
    mStats->AddStat(2, 3);
    EXPECT_EQ(Status(1).GetProgress(), 0);
    mStats->BeginPeriod(2);
    // Beginning a period that is already open adds no second entry. The single end below therefore
    // closes it, however often it was begun.
    mStats->BeginPeriod(2);
    EXPECT_EQ(mStats->GetActiveConditions().size(), 1u);
    mStats->AddStat(2, 3);
    EXPECT_EQ(Status(1).GetProgress(), 3);
    mStats->EndPeriod(2);
    EXPECT_EQ(Status(1).GetProgress(), 0);
    EXPECT_FALSE(mStats->IsConditionActive(2));
    // Ending it again, with no cascade running, changes nothing.
    Status(1).mProgress = 4;
    mStats->EndPeriod(2);
    EXPECT_EQ(Status(1).GetProgress(), 4);
}

// Ends a goal's period with its target met or missed and checks what is left of the earlier
// completions. Unlike the cascade goal, this goal takes progress although the test begins no
// period for it.
TEST_F(StatsManagerTest, PeriodEndsBreakStreaks) {
    // With 2 completions behind it, a goal of 5 that reaches 5 goes to 3. A second end then finds
    // a progress of 0, which misses the target, and a streak falls back to 0. Reaching just 4
    // breaks a streak at the first end, while a goal without a streak keeps its 2. A goal that
    // needs a single completion ends claimable instead of going round again.
    struct Case {
        const char* mWhat;
        bool mStreak;
        int32_t mTimes;
        int32_t mProgress;
        int32_t mEnds;
        int32_t mCompletions;
        int32_t mState;
    };
    // A daily goal of 5 that has been completed twice before today.
    const Case cases[] = {
        {"target met, one end", true, 7, 5, 1, 3, GoalStatus::kStateUnderWay},
        {"target met, a skipped day", true, 7, 5, 2, 0, GoalStatus::kStateUnderWay},
        {"target missed", true, 7, 4, 1, 0, GoalStatus::kStateUnderWay},
        {"target missed, no streak", false, 7, 4, 1, 2, GoalStatus::kStateUnderWay},
        {"target met, single completion", true, 1, 5, 1, 1, GoalStatus::kStateClaimable},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        Goal& goal = mCatalogue.AddGoal(++id, Goal::kTypeAchievement, kGamesPlayedStat, 5);
        goal.mPeriodType = 6;
        goal.mStreak = c.mStreak;
        goal.mTimesToComplete = c.mTimes;
        mStats->BuildGoalStatuses();
        GoalStatus& status = Status(id);
        // A goal that needs one completion has to start from 0, because a count of 2 would already
        // be past its total. The repeating goals need 7, so 2 or 3 completions leave them under
        // way.
        status.mCompletions = c.mTimes == 1 ? 0 : 2;
        mGame.mMode = 0;
        mStats->AddStat(kGamesPlayedStat, c.mProgress);
        // Two ends in a row with no report between them stand for a day on which the player did
        // nothing.
        for (int32_t i = 0; i < c.mEnds; ++i) mStats->EndPeriod(6);
        EXPECT_EQ(status.mCompletions, c.mCompletions) << c.mWhat;
        EXPECT_EQ(status.mState, c.mState) << c.mWhat;
        // Progress is back at 0 in every case, even for the goal that stays claimable, so screens
        // cannot rely on progress to tell that a goal is finished.
        EXPECT_EQ(status.GetProgress(), 0) << c.mWhat;
        goal.mActive = false;
    }
}

// Completing a challenge is itself counted: statistic 25 goes up with each completed challenge and
// 26 when a whole challenge group is done. Goals 3 and 4 listen to those two, so one report can
// set off a chain of completions.
TEST_F(StatsManagerTest, CompletionTellsTheScreensAndCountsChallenges) {
    Goal& first = mCatalogue.AddGoal(1, Goal::kTypeChallenge, kGamesPlayedStat, 2);
    first.mGroup = "set";
    Goal& second = mCatalogue.AddGoal(2, Goal::kTypeChallenge, 42, 1);
    second.mGroup = "set";
    // Needs two completed challenges, so it reaches 1 after the first goal and becomes claimable
    // together with the second.
    Goal& completed = mCatalogue.AddGoal(3, Goal::kTypeAchievement, 25, 2);
    Goal& sets = mCatalogue.AddGoal(4, Goal::kTypeAchievement, 26, 1);
    (void)completed;
    (void)sets;
    mStats->Init();
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler watcher('w', &log);
    // The watcher records these messages in one log, and the counting loop below tells them apart
    // by id.
    for (uint32_t id : {847u, 848u, 849u}) mServer->AddHandler(&watcher, id);
    mGame.mMode = 0;
    mStats->AddStat(kGamesPlayedStat, 1);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateUnderWay);
    mStats->AddStat(kGamesPlayedStat, 1);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateClaimable);
    EXPECT_EQ(Status(3).GetProgress(), 1);
    EXPECT_EQ(Status(4).GetProgress(), 0) << "the set is not done yet";
    mGame.mMode = 3;
    // This single report completes the second challenge, which brings statistic 25 to 2 and
    // finishes the group, so goals 2, 3 and 4 all complete within the call.
    mStats->AddStat(42, 1);
    EXPECT_EQ(Status(3).mState, GoalStatus::kStateClaimable);
    EXPECT_EQ(Status(4).mState, GoalStatus::kStateClaimable);
    int completions = 0;
    int achievements = 0;
    // Message 849 is sent for each of the four completed goals. Message 847 is sent for the two
    // achievements, and not for the challenges.
    for (const auto& call : log) {
        completions += call.mId == 849 ? 1 : 0;
        achievements += call.mId == 847 ? 1 : 0;
    }
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(achievements, 2);
    // The watcher is a local while the server belongs to the fixture, so it is taken off the
    // server before it goes out of scope.
    for (uint32_t id : {847u, 848u, 849u}) mServer->RemoveHandler(&watcher, id);
}

// Follows a goal from a report through the end of a game into the player data, then into the file
// and the command queue. The same four values are compared at each stop, so a field lost on the
// way shows up.
TEST_F(StatsManagerTest, GoalProgressReachesTheSavedPlayerDataAtTheEndOfAGame) {
    mCatalogue.AddGoal(1, Goal::kTypeAchievement, kGamesPlayedStat, 5);
    mCatalogue.AddGoal(2, Goal::kTypeAchievement, kSecondsPlayedStat, 100);
    mStats->Init();
    mGame.mMode = 0;
    struct Record {
        int64_t mValue, mState, mCompletions, mCompletionDate;
        bool operator==(const Record& other) const {
            return mValue == other.mValue && mState == other.mState && mCompletions == other.mCompletions &&
                   mCompletionDate == other.mCompletionDate;
        }
    };
    // A goal's record in the player data of a store: in memory, or as read back from its file.
    auto recordIn = [](JsonSettingsStore& store, int32_t id) {
        // A missing record fails the expectation and yields -1 in every field. No expected record
        // here has such values, so the comparison fails as well, and nothing is read through a
        // null item.
        auto* record = store.FindArrayItemByInt(store.GetArray(u"PlayerData.GoalData"), u"Id", id);
        EXPECT_NE(record, nullptr) << id;
        if (!record) return Record{-1, -1, -1, -1};
        return Record{store.GetIntTruncating(u"Value", record), store.GetIntTruncating(u"State", record),
                      store.GetIntTruncating(u"Completions", record), store.GetInt64(u"CompletionDate", record)};
    };
    // Saves the profile and reads the file into a separate store. The values checked must have
    // gone through the file and cannot come from the store still held in memory.
    auto saved = [&](int32_t id) {
        EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->SaveSettings());
        JsonSettingsStore reader;
        EXPECT_TRUE(reader.LoadFromDocumentsOrCaches(u"PlayerData.json"));
        return recordIn(reader, id);
    };

    // Under way: the progress alone changed.
    mStats->AddStat(kGamesPlayedStat, 3);
    mStats->AddStat(kSecondsPlayedStat, 40);
    // The end of the game is the step that copies progress into the player data, so it comes
    // before both ways of reading the record.
    mStats->OnGameFinished();
    const Record underWay{3, GoalStatus::kStateUnderWay, 0, 0};
    EXPECT_TRUE(recordIn(*Store(), 1) == underWay);
    EXPECT_TRUE(saved(1) == underWay);
    EXPECT_EQ(saved(2).mValue, 40);

    // Completed: progress, state, the completion and its date.
    mStats->AddStat(kGamesPlayedStat, 2);
    mStats->OnGameFinished();
    // The value is 3 + 2 = 5, which meets the target, so state, completion count and date all
    // change together with it. In the earlier record the date was still 0.
    const Record completed{5, GoalStatus::kStateClaimable, 1, 1700000000};
    EXPECT_TRUE(recordIn(*Store(), 1) == completed);
    EXPECT_TRUE(saved(1) == completed);

    // A goal that did not change since the last game keeps what was saved, and the server
    // hears only of the one that did.
    mQueue.Clear();
    mStats->AddStat(kSecondsPlayedStat, 20);
    mStats->OnGameFinished();
    std::vector<std::string> commands;
    for (const PlayerCommand& command : mQueue.mCommands) commands.push_back(Describe(command));
    // The command carries the total reached, 40 + 20 = 60, and not the 20 that was added. Goal 1
    // did not change in this game and sends nothing.
    EXPECT_EQ(commands, (std::vector<std::string>{"10019 2.Value=60"}));
    EXPECT_EQ(saved(2).mValue, 60);
    EXPECT_TRUE(saved(1) == completed);
}

// Reaching the target is not enough for a retention goal: two progression counts kept in the
// device settings must also be equal. With 2 and 3 stored, the goal has its full 2 of 2 and still
// stays under way.
TEST_F(StatsManagerTest, RetentionGoalsCompleteOnlyWhileTheCountsAgree) {
    mCatalogue.AddGoal(1, Goal::kTypeRetention, 49, 2);
    mStats->Init();
    auto* user = Zazi::RivoriApp::UserProfile::GetInstance();
    user->SetDeviceSettingInt(u"ServerRetentionProgression", 2);
    user->SetDeviceSettingInt(u"OfflineRetentionProgression", 3);
    mStats->AddStat(49, 2);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateUnderWay);
    user->SetDeviceSettingInt(u"ServerRetentionProgression", 3);
    // Once both counts are 3, a new report lets the goal complete. The value is set and not added,
    // so it stays at the target of 2 instead of growing to 4.
    mStats->SetStat(49, 2);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateClaimable);
}

// Walks a two-step ladder: the upper goal is locked until the lower one is claimed, not merely
// completed. The claim goes through the message server, as message 853 answered by 850.
TEST_F(StatsManagerTest, DependentGoalsWaitForTheLowerLevelToBeClaimed) {
    Goal& lower = mCatalogue.AddGoal(1, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    lower.mGroup = "ladder";
    lower.mLevel = 1;
    Goal& upper = mCatalogue.AddGoal(2, Goal::kTypeAchievement, kGamesPlayedStat, 2);
    upper.mGroup = "ladder";
    upper.mLevel = 2;
    upper.mDependent = true;
    // Also marked dependent, and also at level 2, but its group has no lower level. With nothing
    // to wait for it starts under way instead of being locked for good.
    Goal& other = mCatalogue.AddGoal(3, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    other.mGroup = "other";
    other.mLevel = 2;
    other.mDependent = true;
    mStats->Init();
    EXPECT_EQ(Status(2).mState, GoalStatus::kStateLocked);
    EXPECT_EQ(Status(3).mState, GoalStatus::kStateUnderWay);
    mGame.mMode = 0;
    mStats->AddStat(kGamesPlayedStat, 1);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateClaimable);
    EXPECT_EQ(Status(2).GetProgress(), 0) << "a locked goal takes no progress";

    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler watcher('w', &log);
    mServer->AddHandler(&watcher, 850);
    // The payload of a claim is an array of status pointers with the status to claim in its first
    // place.
    GoalStatus* claim[2] = {&Status(1), nullptr};
    mServer->MessageSend(853, claim);
    EXPECT_EQ(Status(1).mState, GoalStatus::kStateClaimed);
    EXPECT_EQ(Status(1).mClaimCount, 1);
    EXPECT_EQ(Status(2).mState, GoalStatus::kStateUnderWay);
    // The upper goal was locked when the game was reported and showed 0. On opening it starts at 1
    // of its 2, so the player does not have to repeat that game.
    EXPECT_EQ(Status(2).GetProgress(), 1) << "the tier that opens counts the game its lower tier counted";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mData, claim) << "850 carries the claim's own payload";

    // Two kinds of empty claim are tried: an array whose first entry is null, and no array at all.
    // Both have to be ignored without a crash, and the log stays at the one answer from the real
    // claim.
    GoalStatus* nothing[2] = {nullptr, nullptr};
    mServer->MessageSend(853, nothing);
    mServer->MessageSend(853, nullptr);
    EXPECT_EQ(log.size(), 1u) << "a claim without a status sends no 850";
    mServer->RemoveHandler(&watcher, 850);
}

// Claims one goal with several prizes of different kinds and checks that each is paid for its own
// amount, at the right moment and a single time.
TEST_F(StatsManagerTest, ClaimingPaysEachPrizeOnce) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeSkill, kGamesPlayedStat, 1);
    goal.mIdText = "skill_1";
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, 30));
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, 20));
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindUnlock, 1145));
    // A helper prize keeps its contents in its own list of helper id and quantity, here 3 of
    // helper 5, so the amount given to the prize itself is 0.
    PrizeInstance helpers = Prize(PrizeInstance::kKindHelpers, 0);
    helpers.mHelpers.push_back({5, 3});
    goal.mPrizes.push_back(helpers);
    mHelpers.Add(5, 100, true);
    mStats->Init();
    // Coins are compared with the balance before the claim, so the check does not depend on what
    // the fixture's player starts with.
    const int32_t coins = mProfile->CoinCount();
    GoalStatus* claim[1] = {&Status(1)};
    mStats->ClaimGoal(claim);
    EXPECT_EQ(mProfile->CoinCount(), coins) << "a goal not yet completed cannot be claimed";
    // The state is set directly, so this test needs no game or report. What matters for the claim
    // is that the goal is claimable.
    Status(1).mState = GoalStatus::kStateClaimable;
    mStats->ClaimGoal(claim);
    // The first claim moved the goal out of the claimable state, so this one is refused by the
    // same check that refused the early claim.
    mStats->ClaimGoal(claim);
    // 30 + 20, not the goal's total of 50 at each of its two coin prizes, and once although the
    // claim came twice.
    EXPECT_EQ(mProfile->CoinCount(), coins + 50);
    EXPECT_EQ(Status(1).mClaimCount, 1);
    EXPECT_TRUE(mProfile->IsUnlocked(1145));
    ASSERT_NE(mProfile->GetHelperInventory(5, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 3);
    // The view handed to the screens points at the manager's own list of achievement groups and
    // not at a copy.
    EXPECT_EQ(mStats->GetGroupView()->mAchievementGroups, &mStats->GetAchievementGroups());
}

// Mixes unusable amounts with ordinary ones in the same claim. Each entry is judged on its own: a
// negative or huge one is left out entirely, not cut down to a limit, and the entries after it are
// still paid.
TEST_F(StatsManagerTest, AClaimNeverTakesFromTheStockOrMintsBeyondTheRule) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeSkill, kGamesPlayedStat, 1);
    goal.mIdText = "skill_1";
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, -500));
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, 2147483647));
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, 7));
    PrizeInstance helpers = Prize(PrizeInstance::kKindHelpers, 0);
    helpers.mHelpers.push_back({5, -4});
    helpers.mHelpers.push_back({5, 2147483647});
    helpers.mHelpers.push_back({5, 2});
    goal.mPrizes.push_back(helpers);
    mHelpers.Add(5, 100, true);
    mStats->Init();
    // Gives the player a stock to lose. Starting from 0, a removal might go unnoticed if
    // quantities stop there.
    mProfile->GetHelperInventory(5, true)->AddQuantity(10);
    const int32_t coins = mProfile->CoinCount();
    Status(1).mState = GoalStatus::kStateClaimable;
    GoalStatus* claim[1] = {&Status(1)};
    mStats->ClaimGoal(claim);
    // Of -500, 2147483647 and 7, just the 7 arrives. Adding the huge amount to a balance above 0
    // would also overflow a 32-bit count.
    EXPECT_EQ(mProfile->CoinCount(), coins + 7);
    // The stock is 10 + 2: neither the negative entry nor the huge one has touched it.
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 12) << "-4 would leave 6";
}

TEST_F(StatsManagerTest, GoalsOfUnknownKindPayNothing) {
    Goal& goal = mCatalogue.AddGoal(1, 9, kGamesPlayedStat, 1);
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindCoins, 30));
    mStats->Init();
    const int32_t coins = mProfile->CoinCount();
    // Pays directly instead of claiming, which leaves the claim's check of the state out of the
    // way. The goal's type, 9, is what stops the payment.
    mStats->AwardGoalPrizes(&goal);
    EXPECT_EQ(mProfile->CoinCount(), coins);
}

// Each report on a skill goal adds one telemetry entry, put together from several sources: the
// name comes from the helper its prize unlocks, the description from the string table and the
// remaining count from the progress.
TEST_F(StatsManagerTest, SkillProgressIsLoggedWithTheRequirementTextTakenAsText) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeSkill, kGamesPlayedStat, 5);
    goal.mRequirementsText = "REQ_WIN";
    goal.mPrizes.push_back(Prize(PrizeInstance::kKindUnlock, 1200));
    mCatalogue.mHelperNames.push_back({1200, "Quake"});
    // The string table's text is data: only its number slot is filled, "%s" stays as it is.
    mCatalogue.mStrings.push_back({"REQ_WIN", "Win %d games %s 100%%"});
    mStats->Init();
    mGame.mMode = 0;
    mStats->AddStat(kGamesPlayedStat, 2);
    ASSERT_EQ(mStatsTelemetry.mProgress.size(), 1u);
    EXPECT_EQ(mStatsTelemetry.mProgress[0].mName, "Quake");
    // The number slot takes the goal's target of 5. The "%%" stays doubled too, which a
    // printf-style call would have turned into one sign, and such a call would also look for an
    // argument to "%s" that does not exist.
    EXPECT_EQ(mStatsTelemetry.mProgress[0].mDescription, "Win 5 games %s 100%%");
    // Remaining is the target less the progress, 5 - 2 = 3, logged as text.
    EXPECT_EQ(mStatsTelemetry.mProgress[0].mRemaining, "3");
    mStats->AddStat(kGamesPlayedStat, 3);
    // The report that completes the goal is logged as well, with 0 remaining, and adds one entry
    // and no more.
    ASSERT_EQ(mStatsTelemetry.mProgress.size(), 2u);
    EXPECT_EQ(mStatsTelemetry.mProgress[1].mRemaining, "0");
}

// Statuses are gathered by group name, with achievements and challenges in separate lists. Goals 1
// and 3 share "alpha" although "beta" was added between them, so a group need not be contiguous in
// the catalogue.
TEST_F(StatsManagerTest, GroupsFollowTheGoalGroups) {
    Goal& a = mCatalogue.AddGoal(1, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    a.mGroup = "alpha";
    Goal& b = mCatalogue.AddGoal(2, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    b.mGroup = "beta";
    Goal& c = mCatalogue.AddGoal(3, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    c.mGroup = "alpha";
    Goal& old = mCatalogue.AddGoal(4, Goal::kTypeTrackedChallenge, kGamesPlayedStat, 1);
    old.mGroup = "week1";
    // This window has closed. The group is still listed among the challenge groups, but it is not
    // the one returned as current.
    old.mWindowStart = 1;
    old.mWindowEnd = 2;
    Goal& now = mCatalogue.AddGoal(5, Goal::kTypeTrackedChallenge, kGamesPlayedStat, 1);
    now.mGroup = "week2";
    mStats->Init();
    Zazi::RivoriApp::GoalStatusGroup* current = mStats->RebuildGroupView();
    ASSERT_EQ(mStats->GetAchievementGroups().size(), 2u);
    EXPECT_EQ(mStats->GetAchievementGroups()[0]->mStatuses.size(), 2u);
    ASSERT_EQ(mStats->GetChallengeGroups().size(), 2u);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->mName, "week2");
}

// A retention goal counts steps: advancing adds one, rewinding takes some off and restarting goes
// back to the first step. The target of 7 is out of reach here, so completion does not interfere.
TEST_F(StatsManagerTest, RetentionGoalsAdvanceRestartAndRewind) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeRetention, 49, 7);
    goal.mTimesToComplete = 7;
    goal.mStreak = true;
    mStats->Init();
    mGame.mMode = -1;
    mStats->AdvanceRetentionGoals();
    mStats->AdvanceRetentionGoals();
    mStats->AdvanceRetentionGoals();
    EXPECT_EQ(Status(1).GetProgress(), 3);
    // Rewinding by 2 takes 3 to 1. Rewinding by 5 from there would give -4, and is held at 1.
    mStats->RewindRetentionGoals(2);
    EXPECT_EQ(Status(1).GetProgress(), 1);
    mStats->RewindRetentionGoals(5);
    EXPECT_EQ(Status(1).GetProgress(), 1) << "never below 1";
    mStats->AdvanceRetentionGoals();
    // The advance before this brings the goal to 2, so the 1 that follows is the work of the
    // restart. A restarted goal is at its first step and not at 0.
    mStats->RestartRetentionGoals();
    EXPECT_EQ(Status(1).GetProgress(), 1);

    // A goal whose unlock the player already owns is paid out whole at its first advance.
    Goal& owned = mCatalogue.AddGoal(2, Goal::kTypeRetention, 50, 4);
    owned.mPrizes.push_back(Prize(PrizeInstance::kKindUnlock, 1030));
    // Retires the first goal, so the advance below concerns the new one.
    goal.mActive = false;
    mStats->BuildGoalStatuses();
    mProfile->AddUnlock(1030);
    mStats->AdvanceRetentionGoals();
    // One advance takes the goal from 0 to its full 4 and directly to claimed, without the
    // claimable state between, since there is nothing left for the player to collect.
    EXPECT_EQ(Status(2).mState, GoalStatus::kStateClaimed);
    EXPECT_EQ(Status(2).GetProgress(), 4);
}

// Plays one tournament game and ends it. The counts at statistics 33 and 40 each go up by one, the
// one at 35 stays at 0 for a first game, and the goal tied to the game period loses its progress.
TEST_F(StatsManagerTest, GameEndCountsTournamentGamesAndClosesPeriods) {
    Goal& joins = mCatalogue.AddGoal(1, Goal::kTypeAchievement, 33, 10);
    Goal& repeats = mCatalogue.AddGoal(2, Goal::kTypeAchievement, 35, 10);
    Goal& played = mCatalogue.AddGoal(3, Goal::kTypeAchievement, 40, 10);
    Goal& perGame = mCatalogue.AddGoal(4, Goal::kTypeAchievement, kSecondsPlayedStat, 100);
    perGame.mPeriodType = 1;
    (void)joins;
    (void)repeats;
    (void)played;
    Tournament& tournament = mCatalogue.AddTournament(9);
    tournament.mTaskType = 1;
    mStats->Init();
    mStats->BuildTournamentStatuses();
    Zazi::RivoriApp::TournamentEntry entry;
    entry.mStatus = mStats->FindTournamentStatus(9);
    mStats->SelectTournamentEntry(&entry);
    mGame.mMode = 1;
    mStats->AddStat(kSecondsPlayedStat, 20);
    // The tournament's task is statistic 1, so this report is its score, while the 20 above goes
    // to the goal tied to the game period.
    mStats->AddStat(1, 500);
    // The mode has already left the tournament when the end is reported, so the counts must come
    // from what the manager kept during the game and not from the current mode.
    mGame.mMode = -1;
    mStats->OnGameFinished();
    EXPECT_EQ(Status(1).GetProgress(), 1);
    EXPECT_EQ(Status(2).GetProgress(), 0);
    EXPECT_EQ(Status(3).GetProgress(), 1);
    EXPECT_EQ(Status(4).GetProgress(), 0) << "the game period ended";
    // The end of the game has written the goal to the player data, which clears its mark for
    // unsaved changes.
    EXPECT_FALSE(Status(1).HasUnsavedChanges());
    mStats->LeaveTournament();
    EXPECT_EQ(mStats->GetCurrentTournamentStatus(), nullptr);
}

// A finished game counts once, under its own kind: "games played" counts the single-player games
// (golden minos or not), and each other kind has its own count; a gold-rush game and a game played
// from loaded data count nowhere. The count reaches the player's record and the server as the
// number reached, so that a reload or a command sent twice cannot count the game again.
TEST_F(StatsManagerTest, AFinishedGameCountsOnceAsAGameOfItsKind) {
    using Zazi::RivoriApp::FinishedGame;
    // Position and goal id go together: the statistic at index i is followed by goal i + 1. The
    // table's index, the expected progress and the command text below all rely on this.
    constexpr int32_t kKindStats[] = {kGamesPlayedStat, 34, 42, 43};  // single player, tournament, battle, daily challenge
    for (int32_t i = 0; i < 4; ++i) mCatalogue.AddGoal(i + 1, Goal::kTypeAchievement, kKindStats[i], 3);
    mStats->Init();
    struct Row {
        const char* mName;
        int32_t mMode;
        bool mGoldenMinos;
        int32_t mCounted;  // index into kKindStats; -1: none
    };
    const Row rows[] = {
        {"single player", FinishedGame::kModeSinglePlayer, false, 0},
        {"single player with golden minos", FinishedGame::kModeSinglePlayer, true, 0},
        {"tournament", FinishedGame::kModeTournament, false, 1},
        {"battle", FinishedGame::kModeBattle, false, 2},
        {"daily challenge", FinishedGame::kModeDailyChallenge, false, 3},
        {"loaded game", FinishedGame::kModeLoadedGame, false, -1},
        {"gold rush", FinishedGame::kModeGoldRush, false, -1},
    };
    // A goal without a record reads as 0, so kinds that must not count can be compared in the same
    // way as those that do.
    const auto savedValue = [&](int32_t goalId) {
        auto* record = Store()->FindArrayItemByInt(Store()->GetArray(u"PlayerData.GoalData"), u"Id", goalId);
        return record ? Store()->GetIntTruncating(u"Value", record) : 0;
    };
    // Picks out the commands that update goal data, since the queue may hold others after a
    // finished game.
    const auto valueCommands = [&] {
        std::vector<std::string> said;
        for (const PlayerCommand& command : mQueue.mCommands)
            if (command.GetType() == PlayerCommand::kUpdateGoalData) said.push_back(Describe(command));
        return said;
    };
    for (const Row& row : rows) {
        // Starts each row from player data without any goal records. Together with the reset of
        // the statuses this keeps the counts of one row out of the next.
        SetPlayerData(uR"({"Unlocks": [{"Id": 2000}, {"Id": 1022}]})");
        mStats->ResetAllGoalStatuses();
        mGame.mMode = row.mMode;
        FinishedGame game;
        // The mode is given twice, in the game the manager asks and in the finished game's own
        // record, and the two agree in every row.
        game.mMode = row.mMode;
        game.mGoldenMinos = row.mGoldenMinos;
        mProfile->OnGameFinished(game);
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t counted = i == row.mCounted ? 1 : 0;
            EXPECT_EQ(Status(i + 1).GetShownProgress(), counted) << row.mName << ", statistic " << kKindStats[i];
            EXPECT_EQ(savedValue(i + 1), counted) << row.mName << ", the record of statistic " << kKindStats[i];
        }
        // Exactly one command is expected for a kind that counts, and none otherwise. For the
        // tournament, index 1, the text is "10019 2.Value=1".
        const std::vector<std::string> told =
            row.mCounted < 0 ? std::vector<std::string>{} : std::vector<std::string>{"10019 " + std::to_string(row.mCounted + 1) + ".Value=1"};
        EXPECT_EQ(valueCommands(), told) << row.mName;

        // The record read back, as the game does after every game and at its next start, holds
        // the game once; the next game of the kind is the second.
        mProfile->LoadGoalData();
        if (row.mCounted < 0) continue;
        EXPECT_EQ(Status(row.mCounted + 1).GetShownProgress(), 1) << row.mName << ", read back";
        mQueue.Clear();
        mProfile->OnGameFinished(game);
        EXPECT_EQ(Status(row.mCounted + 1).GetShownProgress(), 2) << row.mName << ", the next game";
        // The second game sends 2, the number reached, and not another 1, so handling the same
        // command twice leaves the same result.
        EXPECT_EQ(valueCommands(), std::vector<std::string>{"10019 " + std::to_string(row.mCounted + 1) + ".Value=2"}) << row.mName;
    }
    mGame.mMode = -1;
}

TEST_F(StatsManagerTest, TheScreensQueriesAnswerFromTheStatuses) {
    Goal& achievement = mCatalogue.AddGoal(1, Goal::kTypeAchievement, kGamesPlayedStat, 1);
    Goal& challenge = mCatalogue.AddGoal(2, Goal::kTypeChallenge, 42, 1);
    Goal& skill = mCatalogue.AddGoal(3, Goal::kTypeSkill, 44, 1);
    skill.mSection = 4;
    // Shares statistic and section with the skill above and differs in being inactive, so any
    // answer that includes it stands out.
    Goal& otherSkill = mCatalogue.AddGoal(4, Goal::kTypeSkill, 44, 1);
    otherSkill.mSection = 4;
    otherSkill.mActive = false;
    (void)achievement;
    (void)challenge;
    mStats->Init();
    // Goal 4 follows the same statistic, and the lookup still gives goal 3.
    EXPECT_EQ(mStats->FindGoalStatusByStat(44)->mId, 3);
    EXPECT_EQ(mStats->FindGoalStatusByStat(99), nullptr);
    EXPECT_EQ(mStats->FindGoalStatus(99), nullptr);
    EXPECT_FALSE(mStats->HasClaimableAchievement());
    EXPECT_FALSE(mStats->HasClaimableChallenge());
    EXPECT_EQ(mStats->CountFinishedEntries(4), 0);
    EXPECT_EQ(mStats->FindFinishedEntry(4), nullptr);
    // Section 4 takes progress in mode 3, so the skill can complete here along with the
    // achievement and the challenge.
    mGame.mMode = 3;
    mStats->AddStat(kGamesPlayedStat, 1);
    mStats->AddStat(42, 1);
    mStats->AddStat(44, 1);
    // Makes the inactive goal look finished, so its missing activity is the one thing that can
    // keep it out of the count.
    Status(4).mState = GoalStatus::kStateClaimable;
    EXPECT_TRUE(mStats->HasClaimableAchievement());
    EXPECT_TRUE(mStats->HasClaimableChallenge());
    EXPECT_EQ(mStats->CountFinishedEntries(4), 1) << "inactive goals are not counted";
    // The answer is the catalogue's goal and not its status. It is compared by address with a
    // reference taken before another goal was added, so the catalogue must keep its goals in place
    // as it grows.
    EXPECT_EQ(mStats->FindFinishedEntry(4), &skill);
    EXPECT_EQ(mStats->CountFinishedEntries(3), 0);
}

// Both the tournament and the challenge are marked with game mode 1, so the result depends on
// which of them is selected and on which one the current mode looks at.
TEST_F(StatsManagerTest, RetroEventsFollowTheTournamentOrTheChallenge) {
    Tournament& retro = mCatalogue.AddTournament(1);
    retro.mTournamentMode = 1;
    mStats->BuildTournamentStatuses();
    Zazi::RivoriApp::DailyChallenge challenge;
    challenge.mDailyChallengeGameMode = 1;
    Zazi::RivoriApp::DailyChallengeStatus status;
    status.mChallenge = &challenge;
    // Modes 1 and 2 look at the tournament and mode 4 at the challenge; the other source does not
    // stand in when the right one is absent. Mode -1 falls back on the previous mode, so -1 after
    // 1 is retro and -1 after 0 is not. Any other mode ignores the previous one: 0 after 1 is not
    // retro although a tournament is selected.
    struct Case {
        int32_t mMode;
        int32_t mPrevious;
        bool mTournament;
        bool mChallenge;
        bool mRetro;
    };
    const Case cases[] = {
        {1, -1, true, false, true},  {2, -1, true, false, true},  {-1, 1, true, false, true},
        {-1, 0, true, true, false},  {0, 1, true, true, false},   {1, -1, false, true, false},
        {4, -1, true, true, true},   {4, -1, true, false, false}, {-1, 4, false, true, true},
        {3, -1, true, true, false},
    };
    Zazi::RivoriApp::TournamentEntry entry;
    entry.mStatus = mStats->FindTournamentStatus(1);
    for (const Case& c : cases) {
        mGame.mMode = c.mMode;
        mGame.mPreviousMode = c.mPrevious;
        // Both selections are made anew in each case, with null for an absent one, so nothing is
        // left over from the case before.
        mStats->SelectTournamentEntry(c.mTournament ? &entry : nullptr);
        mStats->SetDailyChallengeStatus(c.mChallenge ? &status : nullptr);
        EXPECT_EQ(mStats->IsRetroEvent(), c.mRetro) << c.mMode << "/" << c.mPrevious;
    }
    mStats->SetDailyChallengeStatus(nullptr);
}

} // namespace
} // namespace PlayerRecordTesting
