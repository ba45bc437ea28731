// Goal and daily-challenge records read from the data store: every key with its default, the
// vocabularies, conditions, prizes and rules, objectives and rewards, and records that are
// malformed or lack fields.
#include "GoalsFixture.h"
#include "game/core/CustomRules.h"
#include "app/TextFormatting.h"
#include "profile/player/Tournament.h"
#include "screens/goals/GoalRecordReader.h"
#include "support/SourceTree.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace GoalsTesting {
namespace {

using Zazi::RivoriApp::DailyChallenge;
using Zazi::RivoriApp::DailyChallengeGoal;
using Zazi::RivoriApp::DailyChallengeReward;
using Zazi::RivoriApp::Goal;
using Zazi::RivoriApp::GoalRecordReader;
using Zazi::RivoriApp::PrizeInstance;

// Each test writes its record as JSON text, puts it in the data store and reads it back from
// there, so the store's own parsing takes part in every expectation. GoogleTest builds a new
// fixture object for each test, so mRules starts fresh there, while several reads within one test
// share it.
class GoalRecordReaderTest : public GoalsFixture {
protected:
    // The goal read from the one record given.
    Goal Read(const std::string& record) {
        // The record is pasted unescaped between the array brackets, so it must be one valid JSON
        // value. The container is put anew on each call under the same name, which lets one test
        // read many records in turn.
        PutContainer(u"Goals", "{\"goals\": [" + record + "]}");
        Goal goal;
        GoalRecordReader::ReadGoal(goal, FirstRecord(u"Goals.goals"));
        return goal;
    }
    // Fills the caller's object instead of returning a new one, so that a test can read twice into
    // the same challenge and see what the second record leaves alone. After a read with rules the
    // challenge points at mRules, so it must not be used beyond the fixture's life.
    void ReadChallenge(DailyChallenge& challenge, const std::string& record) {
        PutContainer(u"DailyChallenge", "{\"dailyChallenges\": [" + record + "]}");
        GoalRecordReader::ReadDailyChallenge(challenge, mRules, FirstRecord(u"DailyChallenge.dailyChallenges"));
    }
    // Handed to each challenge read and not reset between them: a second record without rules
    // still finds the display texts the first one left here. The tournament tests pass it as well.
    Zazi::RivoriCore::CustomRules mRules;
};

TEST_F(GoalRecordReaderTest, AGoalRecordFillsEveryKeyAndKeepsTheDefaultsOfAbsentOnes) {
    const Goal goal = Read(R"({"id": 7, "type": "achievement", "name": "Points", "title": "T", "icon": "I",
        "group": "G", "requirementsText": "R", "currentValueText": "C", "bannerText": "B", "level": 2,
        "taskType": "pointsScored", "taskValue": 3000, "periodType": "game", "timesToComplete": 2,
        "streak": true, "dependent": true, "section": "standard"})");
    EXPECT_EQ(goal.mType, Goal::kTypeAchievement);
    EXPECT_EQ(goal.mName, "Points");
    EXPECT_EQ(goal.mTitle, "T");
    EXPECT_EQ(goal.mIcon, "I");
    EXPECT_EQ(goal.mGroup, "G");
    EXPECT_EQ(goal.mRequirementsText, "R");
    EXPECT_EQ(goal.mCurrentValueText, "C");
    EXPECT_EQ(goal.mBannerText, "B");
    EXPECT_EQ(goal.mLevel, 2);
    // The word "pointsScored" is turned into statistic number 1, and mIdText on the next line
    // shows that the word itself is kept beside the number.
    EXPECT_EQ(goal.mTaskType, 1);
    EXPECT_EQ(goal.mIdText, "pointsScored");
    EXPECT_EQ(goal.mTaskValue, 3000);
    EXPECT_EQ(goal.mPeriodType, 1);
    EXPECT_EQ(goal.mTimesToComplete, 2);
    EXPECT_TRUE(goal.mStreak);
    EXPECT_TRUE(goal.mDependent);
    EXPECT_EQ(goal.mSection, 2);
    EXPECT_TRUE(goal.mCountingUp) << "a record without countingUp counts up";

    // The bare record is compared with a newly built Goal where possible, so the test does not
    // repeat the default numbers and still holds if one of them changes.
    const Goal bare = Read(R"({"id": 8})");
    const Goal fresh;
    EXPECT_EQ(bare.mTaskType, fresh.mTaskType);
    EXPECT_EQ(bare.mTaskValue, fresh.mTaskValue);
    EXPECT_EQ(bare.mTimesToComplete, fresh.mTimesToComplete);
    EXPECT_EQ(bare.mSection, -1) << "an absent section";
    EXPECT_TRUE(bare.mConditions.empty());
    EXPECT_TRUE(bare.mPrizes.empty());
}

// Pins which vocabularies ignore letter case and which do not, and that an unknown word and an
// absent key can give different results.
TEST_F(GoalRecordReaderTest, VocabulariesSectionsAndValuesOfTheWrongKind) {
    // One record and the five values expected from it; a key that the record leaves out is
    // expected at its default.
    struct Row {
        const char* mRecord;
        int32_t mType;
        int32_t mSection;
        int32_t mTaskType;
        int32_t mPeriod;
        bool mCountingUp;
    };
    // Sections match in any letter case ("DAILYCHALLENGE" gives 5), while task and period words
    // must match exactly: "Daily" gives -1, where an absent period gives 0. The type has a say in
    // the section too: "standard" under "tournamentChallenge" gives 3, though under "achievement"
    // it gives 2 in the test above. An unknown type such as "Skill" is -1, but an absent one is 0,
    // the same number as "achievement".
    const Row rows[] = {
        {R"({"type": "achievement", "section": "DAILYCHALLENGE"})", 0, 5, -1, 0, true},
        {R"({"type": "challenge", "section": "battle"})", 1, 0, -1, 0, true},
        {R"({"type": "trackedChallenge", "section": "all"})", 2, 0, -1, 0, true},
        {R"({"type": "tournamentChallenge", "section": "standard"})", 3, 3, -1, 0, true},
        {R"({"type": "Skill", "section": "tournament"})", -1, 3, -1, 0, true},
        {R"({"type": "retention", "taskType": "PointsScored", "periodType": "Daily"})", 5, -1, -1, -1, true},
        {R"({"taskType": "secondsPlayed", "periodType": "weeklyReset", "countingUp": false})", 0, -1, 17, 7, false},
        // A number where a text belongs, and a text where a number does, keep the defaults.
        {R"({"type": 4, "taskType": 2, "taskValue": "12", "countingUp": "no"})", 0, -1, -1, 0, true},
    };
    for (const Row& row : rows) {
        const Goal goal = Read(row.mRecord);
        EXPECT_EQ(goal.mType, row.mType) << row.mRecord;
        EXPECT_EQ(goal.mSection, row.mSection) << row.mRecord;
        EXPECT_EQ(goal.mTaskType, row.mTaskType) << row.mRecord;
        EXPECT_EQ(goal.mPeriodType, row.mPeriod) << row.mRecord;
        EXPECT_EQ(goal.mCountingUp, row.mCountingUp) << row.mRecord;
        // Holds for all rows because none has a numeric taskValue. The last row gives the text
        // "12", which must not be converted to 12.
        EXPECT_EQ(goal.mTaskValue, 0) << row.mRecord;
    }
}

// Ties each condition word to its number and checks that the list keeps the record's order,
// including the places of elements that cannot be understood.
TEST_F(GoalRecordReaderTest, EveryConditionKindIsReadInRecordOrder) {
    // The order matters: the word at index i must be read as type i + 1, so "frenzy" is 1 and
    // "requiresHelperUnlock" is 18. A word inserted in the middle would shift the expected number
    // of all that follow, and the loop bounds of 18 must grow with the list.
    const char* kinds[] = {"frenzy",        "multiplier",        "cascade",          "backToBack",
                           "powerUp",       "powerUpInGame",     "noPowerUpOrFinisherInGame",
                           "finisher",      "finisherInGame",    "finisherInStreak", "fullyPoweredGame",
                           "colorMatchLine", "multiColorLine",   "powerUpMatchLine", "numPowerupsInGame",
                           "finishUnderRank", "requiredTourney", "requiresHelperUnlock"};
    std::string conditions;
    for (int i = 0; i < 18; ++i) {
        // Gives each condition its own values, so that a mix-up between neighbours shows. For i =
        // 3 the element is type "backToBack", param 30, paramText "p3"; the comma is left out only
        // before the first.
        conditions += std::string(i ? ", " : "") + "{\"type\": \"" + kinds[i] + "\", \"param\": " + std::to_string(i * 10) +
                      ", \"paramText\": \"p" + std::to_string(i) + "\"}";
    }
    // An element that is no object still holds a place, as a condition no game meets.
    const Goal goal = Read("{\"conditions\": [" + conditions + ", 5, {\"type\": \"Frenzy\"}]}");
    // 18 known kinds plus the number 5 and the miscased "Frenzy". The check is an ASSERT because
    // the lines below index up to element 19.
    ASSERT_EQ(goal.mConditions.size(), 20u);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(goal.mConditions[i].mType, i + 1) << kinds[i];
        EXPECT_EQ(goal.mConditions[i].mParam, i * 10) << kinds[i];
        EXPECT_EQ(goal.mConditions[i].mParamText, ("p" + std::to_string(i)).c_str()) << kinds[i];
    }
    EXPECT_EQ(goal.mConditions[18].mType, -1);
    EXPECT_EQ(goal.mConditions[18].mParam, 0);
    EXPECT_EQ(goal.mConditions[19].mType, -1) << "condition types are compared exactly";
    ASSERT_NE(goal.FindCondition(16), nullptr);
    // The search goes by type number, not by position: type 16 is "finishUnderRank", which stands
    // at index 15 and so carries param 150.
    EXPECT_EQ(goal.FindCondition(16)->mParam, 150);
    EXPECT_EQ(goal.FindCondition(99), nullptr);
    EXPECT_TRUE(Read(R"({"conditions": {"type": "frenzy"}})").mConditions.empty()) << "conditions that are no array";
}

TEST_F(GoalRecordReaderTest, PrizesRequiredCountsAndAdditionalInformation) {
    // Mixes usable and unusable elements. Of six prizes, the plain string "coins" and the unknown
    // type "gems" fall away; of four information entries, the number 3 does, and the two with id
    // "a" become one.
    const Goal goal = Read(R"({"timesToComplete": 1, "taskValue": 500, "prizeAward": [
        {"prizeType": "coins", "prizeValue": 100}, {"prizeType": "helperUses", "prizeValue": 2, "prizeAdditionalData": 31},
        "coins", {"prizeType": "coins", "prizeValue": 50}, {"prizeType": "helperUnlock", "prizeValue": 1200},
        {"prizeType": "gems", "prizeValue": 9}],
        "additionalInfo": [{"id": "a", "value": "1"}, 3, {"id": "b"}, {"id": "a", "value": "2"}]})");
    // Prizes differ here from conditions: a bad prize leaves no gap in the list, whereas a bad
    // condition keeps its place with type -1.
    ASSERT_EQ(goal.mPrizes.size(), 4u) << "prizes that are no object or of no known type are skipped";
    // Both coin prizes stay separate entries and are added up: 100 + 50.
    EXPECT_EQ(goal.GetCoinTotal(), 150);
    ASSERT_NE(goal.FindPrize(PrizeInstance::kKindHelpers), nullptr);
    ASSERT_EQ(goal.FindPrize(PrizeInstance::kKindHelpers)->mHelpers.size(), 1u);
    // The pair holds prizeAdditionalData first and prizeValue second, the reverse of their order
    // in the record.
    EXPECT_EQ(goal.FindPrize(PrizeInstance::kKindHelpers)->mHelpers[0], (std::pair<int32_t, int32_t>{31, 2}));
    EXPECT_EQ(goal.FindPrize(PrizeInstance::kKindUnlock)->mAmount, 1200);
    EXPECT_EQ(goal.GetAdditionalInfo("a"), "2") << "a later entry of the same id replaces the earlier";
    EXPECT_EQ(goal.GetAdditionalInfo("b"), "");
    // The size shows that "b", which has no value, is stored as an entry with an empty text and
    // not dropped.
    EXPECT_EQ(goal.mAdditionalInfo.size(), 2u);

    struct Row {
        int32_t mTimes;
        int32_t mValue;
        bool mStreak;
        int32_t mRequired;
    };
    // The repeat count wins unless it is 1: 3 times with value 500 needs 3, and 2 times with value
    // 9 needs 2. With a count of 1 the task value is used, so 500 is needed, except for a streak,
    // which needs just 1.
    for (const Row& row : {Row{3, 500, false, 3}, Row{1, 500, false, 500}, Row{1, 500, true, 1}, Row{2, 9, false, 2}}) {
        const Goal counted = Read("{\"timesToComplete\": " + std::to_string(row.mTimes) + ", \"taskValue\": " +
                                  std::to_string(row.mValue) + ", \"streak\": " + (row.mStreak ? "true" : "false") + "}");
        EXPECT_EQ(counted.GetRequiredCount(), row.mRequired) << row.mTimes << " " << row.mValue;
    }
}

TEST_F(GoalRecordReaderTest, APrizeTheAmountRuleRefusesIsDropped) {
    // mKept is how many prizes survive, 0 or 1. mCoins and mUses are the amounts then found, 0
    // where the prize was dropped or is of the other kind.
    struct Row {
        const char* mPrize;
        size_t mKept;
        int32_t mCoins;
        int32_t mUses;
    };
    // Covers amounts that are negative, too wide for 32 bits, or too large by rule. 2147483647
    // still fits a 32-bit integer, so its refusal shows that the limit lies below the type's own
    // maximum. 4294967298 is 2^32 + 2 and would pass for 2 uses if it were cut to its low bits.
    const Row rows[] = {
        {R"({"prizeType": "coins", "prizeValue": 100})", 1, 100, 0},
        {R"({"prizeType": "coins", "prizeValue": -5000})", 0, 0, 0},
        {R"({"prizeType": "coins", "prizeValue": 2147483647})", 0, 0, 0},
        // Its low 32 bits are 100.
        {R"({"prizeType": "coins", "prizeValue": 4294967396})", 0, 0, 0},
        {R"({"prizeType": "helperUses", "prizeValue": 2, "prizeAdditionalData": 31})", 1, 0, 2},
        {R"({"prizeType": "helperUses", "prizeValue": -4, "prizeAdditionalData": 31})", 0, 0, 0},
        {R"({"prizeType": "helperUses", "prizeValue": 4294967298, "prizeAdditionalData": 31})", 0, 0, 0},
    };
    for (const Row& row : rows) {
        const Goal goal = Read(std::string(R"({"prizeAward": [)") + row.mPrize + "]}");
        ASSERT_EQ(goal.mPrizes.size(), row.mKept) << row.mPrize;
        EXPECT_EQ(goal.GetCoinTotal(), row.mCoins) << row.mPrize;
        const PrizeInstance* helpers = goal.FindPrize(PrizeInstance::kKindHelpers);
        // A missing helper prize counts as zero uses, so the coin rows and the refused rows can
        // share this check without dereferencing a null pointer.
        EXPECT_EQ(helpers ? helpers->mHelpers[0].second : 0, row.mUses) << row.mPrize;
    }
}

TEST_F(GoalRecordReaderTest, ReadingAGoalAgainLeavesOneCopyOfEachPart) {
    PutContainer(u"Goals", R"({"goals": [{"conditions": [{"type": "frenzy"}], "prizeAward": [{"prizeType": "coins",
        "prizeValue": 5}], "additionalInfo": [{"id": "a", "value": "1"}]}]})");
    // The same Goal is passed to all three reads. Conditions and prizes are appended as lists, so
    // they would double if a read did not clear them first; additional information would stay at
    // one entry either way, since an equal id replaces the earlier one.
    Goal goal;
    GoalRecordReader::ReadGoal(goal, FirstRecord(u"Goals.goals"));
    GoalRecordReader::ReadGoal(goal, FirstRecord(u"Goals.goals"));
    EXPECT_EQ(goal.mConditions.size(), 1u);
    EXPECT_EQ(goal.mPrizes.size(), 1u);
    EXPECT_EQ(goal.mAdditionalInfo.size(), 1u);
    // A null record is accepted and still empties the goal, so nothing of the previous record
    // lingers.
    GoalRecordReader::ReadGoal(goal, nullptr);
    EXPECT_TRUE(goal.mConditions.empty()) << "no record leaves no parts";
}

TEST_F(GoalRecordReaderTest, ADailyChallengeRecordWithObjectivesRewardsAndRules) {
    DailyChallenge challenge;
    // The display rules are written in another order than they are expected back, with values
    // false, true and 1, to show that neither order nor value in the record decides the result.
    // Objectives and prizes include elements with missing keys, unknown words and a bare number.
    ReadChallenge(challenge, R"({"dailyChallengeLevel": 2, "title": "Two", "tryCost": 100, "retryCost": 50,
        "passCondition": 30, "failCondition": 60, "powerUpFactor": 1, "themeColor": 16711935, "inGameBg": "bg",
        "inGameBgFrenzy": "bgf", "dailyChallengeGameMode": "HOLIDAY",
        "rules": {"GameTimeMs": 45000, "display_noRain": false, "display_timerLimit": true, "display_fastDrop": 1},
        "objectives": [{"name": "linesCleared", "target": 40}, {"name": "pointsScored", "target": 25000},
                       {"name": "tSpinsDone", "target": 3}, {"target": 2}, {"name": "cascades"}, 7],
        "prizes": [{"rewardType": "Coins", "reward": 200}, {"rewardType": "power_ups", "reward": 2, "rewardId": 31},
                   {"rewardType": "coin", "reward": 5}, {"reward": 1}]})");
    EXPECT_EQ(challenge.mDailyChallengeLevel, 2);
    EXPECT_EQ(challenge.mTitle, "Two");
    EXPECT_EQ(challenge.mTryCost, 100);
    EXPECT_EQ(challenge.mRetryCost, 50);
    EXPECT_EQ(challenge.mPassCondition, 30);
    EXPECT_EQ(challenge.mFailCondition, 60);
    EXPECT_EQ(challenge.mPowerUpFactor, 1);
    // The record gives the colour as a decimal number: 16711935 is 0xFF00FF.
    EXPECT_EQ(challenge.mThemeColor, 0xFF00FF);
    EXPECT_EQ(challenge.mInGameBg, "bg");
    EXPECT_EQ(challenge.mInGameBgFrenzy, "bgf");
    EXPECT_EQ(challenge.mDailyChallengeGameMode, DailyChallenge::kModeHoliday);
    // The mode word "HOLIDAY" alone sets this flag along with the mode; the record has no key of
    // its own for it.
    EXPECT_TRUE(challenge.mIsHoliday);
    // Compares addresses: the challenge refers to the caller's rules object and holds no copy, so
    // the mRules checks below look at the very rules the challenge uses.
    ASSERT_EQ(challenge.mCustomRules, &mRules) << "the challenge's games are played with its own rules";
    EXPECT_EQ(mRules.mGameTimeMs, 45000);
    ASSERT_EQ(mRules.mTexts.size(), 2u) << "listed by the display order, whatever the value; the timer not at all";
    EXPECT_EQ(mRules.mTexts[0], "display_fastDrop");
    EXPECT_EQ(mRules.mTexts[1], "display_noRain");
    EXPECT_EQ(challenge.mShortRuleTexts.size(), 2u);
    EXPECT_EQ(challenge.mLongRuleTexts.size(), 2u);
    // Without a string table each id is its own text, which holds no slot: the value stands alone.
    EXPECT_EQ(challenge.mTimerRuleText, "45");

    struct Objective {
        int32_t mStat;
        int32_t mTarget;
        const char* mText;
        const char* mTitle;
    };
    // Points are grouped with the language's separator.
    const std::string points = std::string("25") + Zazi::RivoriApp::GetThousandsSeparator().c_str() + "000";
    // A name that is no known statistic, such as "tSpinsDone", gives -1 and empty texts but keeps
    // its target. "cascades" without a target is still statistic 14 and shows "0". The bare 7
    // holds the last place with statistic -1 and target 0, so objectives keep their positions from
    // the record.
    const Objective objectives[] = {{2, 40, "40", "STRID_CORE_CHALLENGETYPE_LINECLEARS_TITLE"},
                                    {1, 25000, points.c_str(), "STRID_CORE_GENERIC_SCORESHORT"},
                                    {-1, 3, "", ""},
                                    {-1, 2, "", ""},
                                    {14, 0, "0", "STRID_CORE_CHALLENGETYPE_CASCADES_TITLE"},
                                    {-1, 0, "", ""}};
    ASSERT_EQ(challenge.mObjectives.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const DailyChallengeGoal& objective = challenge.mObjectives[i];
        EXPECT_EQ(objective.mStatId, objectives[i].mStat) << i;
        EXPECT_EQ(objective.mTarget, objectives[i].mTarget) << i;
        EXPECT_EQ(objective.mObjectiveText, objectives[i].mText) << i;
        EXPECT_EQ(objective.mInGameText, objectives[i].mText) << i;
        // GetTitleId is compared by content with STREQ, since EQ on two C strings would compare
        // only the pointers.
        EXPECT_STREQ(objective.GetTitleId(), objectives[i].mTitle) << i;
    }

    // Rewards of an unknown or absent type stay in the list as -1, unlike goal prizes, which are
    // skipped. Code that walks the rewards has to expect that value.
    ASSERT_EQ(challenge.mRewards.size(), 4u);
    EXPECT_EQ(challenge.mRewards[0].mType, DailyChallengeReward::kTypeCoins) << "reward types in any letter case";
    EXPECT_EQ(challenge.mRewards[0].mAmount, 200);
    EXPECT_EQ(challenge.mRewards[1].mType, DailyChallengeReward::kTypePowerUps);
    EXPECT_EQ(challenge.mRewards[1].mRewardId, 31);
    EXPECT_EQ(challenge.mRewards[2].mType, -1) << "the singular word is no type";
    EXPECT_EQ(challenge.mRewards[3].mType, -1);
}

// Sets the two behaviours of a repeated read side by side: single values survive when their key is
// absent, while the objective and reward lists are built anew.
TEST_F(GoalRecordReaderTest, ADailyChallengeReadAgainKeepsWhatTheNewRecordLacks) {
    DailyChallenge challenge;
    ReadChallenge(challenge, R"({"dailyChallengeLevel": 1, "tryCost": 100, "dailyChallengeGameMode": "RETRO",
        "rules": {"display_noFrenzy": 1}, "objectives": [{"name": "frenzies", "target": 2}],
        "prizes": [{"rewardType": "spins", "reward": 1}]})");
    EXPECT_EQ(challenge.mDailyChallengeGameMode, DailyChallenge::kModeRetro);
    // This record leaves out the level, the try cost and the rules, miscases the mode, and gives
    // the prizes as an object instead of an array.
    ReadChallenge(challenge, R"({"objectives": [{"name": "frenzies", "target": 3}], "dailyChallengeGameMode": "holiday",
        "prizes": {"rewardType": "spins"}})");
    EXPECT_EQ(challenge.mDailyChallengeLevel, 1);
    EXPECT_EQ(challenge.mTryCost, 100) << "an absent key keeps the earlier read's value";
    // A mode word that is present but unknown resets the mode to normal; it does not leave the
    // earlier RETRO in place.
    EXPECT_EQ(challenge.mDailyChallengeGameMode, DailyChallenge::kModeNormal) << "modes are compared exactly";
    EXPECT_FALSE(challenge.mIsHoliday);
    ASSERT_EQ(challenge.mObjectives.size(), 1u) << "one copy of each objective";
    EXPECT_EQ(challenge.mObjectives[0].mTarget, 3);
    EXPECT_TRUE(challenge.mRewards.empty()) << "prizes that are no array";
    ASSERT_EQ(mRules.mTexts.size(), 1u) << "without rules the rules keep what they held";
    EXPECT_EQ(mRules.mTexts[0], "display_noFrenzy");
}

// A tournament tracks the statistic its "taskType" names; the statistic's number in its place names
// none, so that such a tournament would count nothing.
TEST_F(GoalRecordReaderTest, ATournamentTracksTheStatisticItsTaskTypeNames) {
    // mTaskType is raw JSON, quotes included, so the rows can tell the number 1 from the text "1".
    // Neither names a statistic, and both give -1.
    const struct {
        const char* mTaskType;
        int32_t mTracked;
    } rows[] = {{R"("pointsScored")", 1}, {R"("linesCleared")", 2}, {"1", -1}, {R"("1")", -1}, {R"("points")", -1}};
    for (const auto& row : rows) {
        PutContainer(u"Tournaments", std::string(R"({"tournaments": [{"id": 5, "taskType": )") + row.mTaskType + "}]}");
        Zazi::RivoriApp::Tournament tournament;
        // The last argument is the player's own record, here null; the tournament is then filled
        // from its own record alone. A new Tournament for each row keeps one row's result out of
        // the next.
        GoalRecordReader::ReadTournament(tournament, mRules, FirstRecord(u"Tournaments.tournaments"), nullptr);
        EXPECT_EQ(tournament.mTaskType, row.mTracked) << row.mTaskType;
    }
}

// The player's tournament score from the server is the best a new game must beat: one beyond 32
// bits is not kept as its low bits (99999999999 as 1215752191), nor one below zero; the change of
// rank may be negative.
TEST_F(GoalRecordReaderTest, ATournamentScoreOutsideItsKindIsNotKept) {
    // The last two rows mark the upper limit: 999999999 is kept and 1000000000 is refused,
    // although both fit in 32 bits. 4294967396 is 2^32 + 100 and must not turn into a score of
    // 100.
    const struct {
        const char* mValue;
        int32_t mKept;
    } rows[] = {{"1200", 1200}, {"99999999999", -1}, {"4294967396", -1}, {"-5", -1}, {"1000000000", -1}, {"999999999", 999999999}};
    for (const auto& row : rows) {
        // Both fields are out of range in every row: 4294967306 is 2^32 + 10, which would be cut
        // to 10, and the entry cost is negative. Each is expected to stay at 0.
        PutContainer(u"Tournaments", std::string(R"({"tournaments": [{"id": 5, "tieBreakTimeSecs": 4294967306, "entryCost": -50}]})"));
        // Only the score varies by row. The total of 4294967297 is 2^32 + 1 and would be cut to a
        // single player.
        PutContainer(u"Player", std::string(R"({"value": )") + row.mValue + R"(, "change": -3, "totalPlayers": 4294967297})");
        Zazi::RivoriApp::Tournament tournament;
        GoalRecordReader::ReadTournament(tournament, mRules, FirstRecord(u"Tournaments.tournaments"),
                                         JsonSettingsStore::GetInstance()->GetRoot(u"Player"));
        // A refused score reads as -1 and not 0, which keeps "no score known" apart from a real
        // score of zero; the other refused fields below fall back to 0.
        EXPECT_EQ(tournament.mValue, row.mKept) << row.mValue << ": refused, no score is known";
        EXPECT_EQ(tournament.mChange, -3);
        EXPECT_EQ(tournament.mTotalPlayers, 0);
        EXPECT_EQ(tournament.mTieBreakTimeSecs, 0);
        EXPECT_EQ(tournament.mEntryCost, 0);
    }
}

// The local world's tournaments (tests/peers/world/world.json) name statistics a game counts.
TEST_F(GoalRecordReaderTest, TheLocalWorldsTournamentsTrackAStatisticOfTheGame) {
    std::ifstream file(std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / "world.json");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string world((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Stops the test if the file could not be opened or is empty, as the stream itself is not
    // checked.
    ASSERT_FALSE(world.empty());
    PutContainer(u"World", world);
    Zazi::Json::JsonDomArray* list = JsonSettingsStore::GetInstance()->GetArray(u"World.tournaments.tournaments", nullptr, true);
    // An empty list would let the loop below pass without checking a single tournament.
    ASSERT_TRUE(list && !list->mElements.empty());
    for (Zazi::Json::JsonDomNode* record : list->mElements) {
        Zazi::RivoriApp::Tournament tournament;
        GoalRecordReader::ReadTournament(tournament, mRules, record, nullptr);
        // The statistics 1 to 17 are the ones a game counts as it runs.
        EXPECT_GE(tournament.mTaskType, 1) << "tournament " << tournament.mTournamentId;
        EXPECT_LE(tournament.mTaskType, 17) << "tournament " << tournament.mTournamentId;
    }
}

// Needs no fixture, since both functions are static and work on plain names and numbers without
// the data store.
TEST(GoalRecordNamesTest, RewardTypesBothWays) {
    struct Row {
        const char* mName;
        int32_t mType;
    };
    // Names match in any letter case but must otherwise be whole: the singular "finisher" and the
    // empty name both give -1.
    for (const Row& row : {Row{"coins", 0}, Row{"SPINS", 1}, Row{"Power_Ups", 2}, Row{"finishers", 3}, Row{"finisher", -1}, Row{"", -1}}) {
        EXPECT_EQ(GoalRecordReader::RewardTypeFromName(row.mName), row.mType) << row.mName;
    }
    // The way back gives the lower-case word, so "Power_Ups" becomes 2 and then "power_ups". The
    // two invalid numbers differ: -1, the result for an unknown name, gives an empty text, while
    // 4, one past the last type, gives "UNKNOWN".
    EXPECT_STREQ(GoalRecordReader::RewardTypeToName(2), "power_ups");
    EXPECT_STREQ(GoalRecordReader::RewardTypeToName(-1), "");
    EXPECT_STREQ(GoalRecordReader::RewardTypeToName(4), "UNKNOWN");
}

} // namespace
} // namespace GoalsTesting
