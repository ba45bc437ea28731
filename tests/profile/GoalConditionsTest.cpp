// Goal and tournament conditions against the running game, the loadout and the tournament.
#include "StatsFixture.h"

#include <string>

namespace PlayerRecordTesting {
namespace {

using Helper = Zazi::RivoriApp::EquippedHelper;
using TestSupport::FakeStatsGame;

// Gives the fixture one shortcut, so a test sets up the game or profile and then asks about a
// single condition.
class GoalConditionsTest : public StatsFixture {
protected:
    // The condition is a local whose address is handed over, so that pointer is good only for the
    // length of the call. The text matters to the tournament types, and the others leave it empty.
    bool Holds(int32_t type, int32_t value, const char* text = "") {
        const GoalCondition condition = Condition(type, value, text);
        return mStats->EvaluateCondition(&condition);
    }
};

TEST(GoalConditionText, TypesComeFromTheirTexts) {
    EXPECT_EQ(GoalCondition::TypeFromText("frenzy"), 1);
    EXPECT_EQ(GoalCondition::TypeFromText("finisherInStreak"), 10);
    EXPECT_EQ(GoalCondition::TypeFromText("numPowerupsInGame"), 15);
    EXPECT_EQ(GoalCondition::TypeFromText("requiresHelperUnlock"), 18);
    // Unknown and null texts both give -1, a type that the evaluation treats as always met, as the
    // {-1, 0, true} row below expects.
    EXPECT_EQ(GoalCondition::TypeFromText("glitter"), -1);
    EXPECT_EQ(GoalCondition::TypeFromText(nullptr), -1);
}

TEST_F(GoalConditionsTest, TheEngineConditionsReadTheRunningGame) {
    mStats->SetEngine(SomeEngine());
    mGame.mFrenzy = true;
    mGame.mMultiplier = 4;
    mGame.mBackToBack = false;
    mGame.mCascade = 2;
    mGame.mClearedLineColours = {3, 5};
    mGame.mClearedLinePowerUps = 2;
    struct Case {
        int32_t mType;
        int32_t mValue;
        bool mHolds;
    };
    // Each pair asks for the value the game was given and then for one it must refuse: with a
    // multiplier of 4, type 2 holds for 4 and fails for 5. Type 3 wants 1 here because the cascade
    // is 2. Types 5, 8, 10, -1, 0 and 19 hold whatever the engine reports; for type 10 the streak
    // rule is applied when a stat is added, not here.
    const Case cases[] = {
        {1, 1, true},  {1, 0, false}, {2, 4, true},   {2, 5, false}, {3, 1, true},  {3, 0, false},
        {4, 0, true},  {4, 1, false}, {12, 3, true},  {12, 4, false}, {13, 5, true}, {13, 6, false},
        {14, 2, true}, {14, 3, false}, {5, 0, true},  {8, 0, true},  {10, 1, true}, {-1, 0, true},
        {0, 0, true},  {19, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Holds(c.mType, c.mValue), c.mHolds) << c.mType << "/" << c.mValue;
    mStats->SetEngine(nullptr);
}

TEST_F(GoalConditionsTest, WithoutAnEngineOnlyCascadeAndPowerUpLinesHold) {
    mGame.mFrenzy = true;
    mGame.mMultiplier = 9;
    mGame.mBackToBack = true;
    mGame.mClearedLineColours = {4};
    // For types 1 and 4 the flags above already match the value 1, so only the absent engine can
    // make them fail.
    for (int32_t type : {1, 2, 4, 12, 13}) EXPECT_FALSE(Holds(type, 1)) << type;
    // Type 3 accepts both 0 and 1, which shows that its value is not compared when there is no
    // engine.
    EXPECT_TRUE(Holds(3, 0));
    EXPECT_TRUE(Holds(3, 1));
    EXPECT_TRUE(Holds(14, 3));
}

TEST_F(GoalConditionsTest, LoadoutConditions) {
    struct Case {
        const char* mWhat;
        Helper mSlots[3];
        Helper mFinisher;
        int32_t mType;
        int32_t mValue;
        bool mHolds;
    };
    const Helper none;
    const Helper pu7 = FakeStatsGame::PowerUp(7, 70);
    // The second argument, 555, is what ties this helper to the weekly id set below; the wildcard
    // instead qualifies through -2 as its first argument.
    const Helper weekly = FakeStatsGame::PowerUp(8, 555);
    const Helper wildcard = FakeStatsGame::PowerUp(-2, 71);
    const Helper fin = FakeStatsGame::Finisher(3);
    // Type 15 counts filled slots, so the same power-up in slots 0 and 2 makes two, and a finisher
    // adds nothing. Type 11 with 1 needs all three slots and the finisher, while 0 asks for the
    // opposite. Type 7 also looks at the finisher. Type 6 searches every slot for an id, with -1
    // accepting any power-up and -2 the weekly one or a wildcard.
    const Case cases[] = {
        {"no power-ups", {none, none, none}, fin, 15, 0, true},
        {"no power-ups, no finisher", {none, none, none}, none, 15, 0, true},
        {"two power-ups", {pu7, none, pu7}, none, 15, 2, true},
        {"two power-ups, asked three", {pu7, none, pu7}, none, 15, 3, false},
        {"slot 2 empty", {pu7, pu7, none}, fin, 11, 1, false},
        {"slot 2 empty, not fully powered", {pu7, pu7, none}, fin, 11, 0, true},
        {"fully powered", {pu7, pu7, pu7}, fin, 11, 1, true},
        {"full slots, no finisher", {pu7, pu7, pu7}, none, 11, 1, false},
        {"nothing equipped", {none, none, none}, none, 7, 1, true},
        {"a finisher only", {none, none, none}, fin, 7, 1, false},
        {"a finisher only, asked equipped", {none, none, none}, fin, 7, 0, true},
        {"power-up 7", {none, pu7, none}, none, 6, 7, true},
        {"power-up 9 asked", {none, pu7, none}, none, 6, 9, false},
        {"any power-up", {none, none, pu7}, none, 6, -1, true},
        {"any power-up, none", {none, none, none}, fin, 6, -1, false},
        {"the weekly power-up", {weekly, none, none}, none, 6, -2, true},
        {"a wildcard power-up", {none, wildcard, none}, none, 6, -2, true},
        {"no weekly power-up", {pu7, none, none}, none, 6, -2, false},
    };
    AddContainer(u"WeeklyCoefficients", u"{\"WeeklyPowerUpId\": 555}");
    mHelpers.Add(555, 100, true);
    // Stops the test here if the weekly id did not load, since the -2 rows would otherwise fail
    // for a misleading reason.
    ASSERT_EQ(mProfile->GetWeeklyPowerUpId(), 555);
    for (const Case& c : cases) {
        // All three slots and the finisher are overwritten for each row, so no loadout carries
        // over into the next.
        for (int i = 0; i < 3; ++i) mGame.mSlots[i] = c.mSlots[i];
        mGame.mFinisher = c.mFinisher;
        EXPECT_EQ(Holds(c.mType, c.mValue), c.mHolds) << c.mWhat;
    }
}

TEST_F(GoalConditionsTest, FinisherInTheLastGame) {
    mGame.mPreviousFinisher = FakeStatsGame::Finisher(4);
    EXPECT_TRUE(Holds(9, -1));
    EXPECT_TRUE(Holds(9, 4));
    EXPECT_FALSE(Holds(9, 5));
    // An empty helper means no finisher was used, so even -1, which accepts any finisher, must
    // fail.
    mGame.mPreviousFinisher = Helper{};
    EXPECT_FALSE(Holds(9, -1));
}

TEST_F(GoalConditionsTest, TournamentAndUnlockConditions) {
    // With no entry selected, both tournament types fail whatever name they ask for.
    EXPECT_FALSE(Holds(17, 0, "Weekly"));
    EXPECT_FALSE(Holds(16, 10, "Weekly"));
    Tournament& tournament = mCatalogue.AddTournament(5);
    tournament.mName = "Weekly";
    tournament.mStanding = 3;
    // Statuses are built after the tournament is added, so that the lookup of id 5 below can find
    // one for the entry.
    mStats->BuildTournamentStatuses();
    Zazi::RivoriApp::TournamentEntry entry;
    entry.mStatus = mStats->FindTournamentStatus(5);
    mStats->SelectTournamentEntry(&entry);
    EXPECT_TRUE(Holds(17, 0, "Weekly"));
    // Names must match exactly: a trailing space or a different case is enough to fail.
    EXPECT_FALSE(Holds(17, 0, "Weekly "));
    EXPECT_FALSE(Holds(17, 0, "weekly"));
    EXPECT_TRUE(Holds(16, 3, "Weekly"));
    EXPECT_FALSE(Holds(16, 2, "Weekly"));
    EXPECT_FALSE(Holds(16, 10, "Daily"));
    EXPECT_FALSE(Holds(18, 1145));
    mProfile->AddUnlock(1145);
    EXPECT_TRUE(Holds(18, 1145));
}

TEST_F(GoalConditionsTest, AChangeOfFinisherRestartsAStreakGoalBeforeTheReportCounts) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeAchievement, 18, 10);
    goal.mConditions.push_back(Condition(10, 1));
    mStats->Init();
    // Starting from 6 tells the outcomes apart: a kept streak gives 6 + 1 = 7, a restarted one 0 +
    // 1 = 1.
    Status(1).mProgress = 6;
    mGame.mPreviousFinisher = FakeStatsGame::Finisher(2);
    mGame.mOldestFinisher = FakeStatsGame::Finisher(2);
    mStats->AddStat(18, 1);
    EXPECT_EQ(Status(1).GetProgress(), 7) << "the same finisher keeps counting";
    // The previous and oldest finishers now differ, 2 against 3, so progress drops to 0 before the
    // report adds its 1.
    mGame.mOldestFinisher = FakeStatsGame::Finisher(3);
    mStats->AddStat(18, 1);
    EXPECT_EQ(Status(1).GetProgress(), 1);
    mGame.mPreviousFinisher = Helper{};
    // Progress was already 1, so a result of 1 rather than 2 proves another restart.
    mStats->AddStat(18, 1);
    EXPECT_EQ(Status(1).GetProgress(), 1) << "no finisher last game: the rule holds only for 0";
    EXPECT_TRUE(mStats->FinisherStreakHolds(&Status(1), 0));
}

TEST_F(GoalConditionsTest, EveryConditionOfAGoalMustHold) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeAchievement, 18, 10);
    // A goal without conditions counts as met.
    EXPECT_TRUE(mStats->AreConditionsMet(&goal));
    goal.mConditions.push_back(Condition(-1, 0));
    goal.mConditions.push_back(Condition(15, 0));
    EXPECT_TRUE(mStats->AreConditionsMet(&goal));
    // No slot is filled, so asking for one power-up fails and outweighs the two conditions that
    // hold.
    goal.mConditions.push_back(Condition(15, 1));
    EXPECT_FALSE(mStats->AreConditionsMet(&goal));
    mStats->Init();
    // The unmet condition blocks the whole report, leaving progress at 0 instead of 2.
    mStats->AddStat(18, 2);
    EXPECT_EQ(Status(1).GetProgress(), 0);
}

} // namespace
} // namespace PlayerRecordTesting
