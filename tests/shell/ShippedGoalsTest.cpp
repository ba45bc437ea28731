// The goals and the tutorial's daily challenges shipped in the package: a player who never went
// online has them from the start-up data files, and every text they show is in the string table.
#include "ShellHostFixture.h"

#include "app/TextFormatting.h"
#include "profile/player/GoalRecords.h"
#include "screens/goals/GoalManager.h"

#include <set>
#include <string>

namespace {

using Zazi::RivoriApp::GetLocalizedText;
using Zazi::RivoriApp::GoalManager;

// The string table's text of the id; a missing id answers the id itself.
void ExpectText(const kelvstl::string& id, const std::string& where) {
    ASSERT_FALSE(id.empty()) << where << " has no text id";
    const kelvstl::string text = GetLocalizedText(id.c_str());
    EXPECT_FALSE(text.empty()) << where << ": " << id.c_str();
    EXPECT_NE(std::string(text.c_str()), std::string(id.c_str())) << where << " has no text for " << id.c_str();
}

class ShippedGoals : public ShellTest::ShellHostFixture {};

TEST_F(ShippedGoals, TheStartUpDataGivesTheGoalManagerEveryGoalWithItsTextsAndPrizes) {
    GoalManager* manager = GoalManager::GetInstance();
    const auto& goals = manager->GetGoals();
    ASSERT_GE(goals.size(), 20u) << "the package's goals are loaded at start-up";
    std::set<int32_t> ids;
    std::set<int32_t> statistics;
    for (const auto* goal : goals) {
        const std::string where = "goal " + std::to_string(goal->mId);
        EXPECT_TRUE(ids.insert(goal->mId).second) << where << " is listed twice";
        EXPECT_TRUE(goal->mActive) << where;
        EXPECT_GT(goal->mTaskType, 0) << where << " counts a known statistic";
        EXPECT_GT(goal->mTaskValue, 0) << where;
        EXPECT_GE(goal->mSection, 1) << where << " names a known section";
        EXPECT_GT(goal->GetCoinTotal(), 0) << where << " pays coins";
        statistics.insert(goal->mTaskType);
        ExpectText(goal->mName, where + " name");
        ExpectText(goal->mTitle, where + " title");
        ExpectText(goal->mRequirementsText, where + " requirements");
        ExpectText(goal->mCurrentValueText, where + " progress");
        // The target is filled into the requirement: no token is left for the screen to show.
        const std::string requirement = manager->GetRequirementsText(*goal).c_str();
        EXPECT_EQ(requirement.find('%'), std::string::npos) << where << ": " << requirement;
        // A goal above the first of its group waits for the one below it, whose target is lower.
        for (const auto* other : goals) {
            if (other == goal || !goal->IsSameGroup(*other) || other->mLevel >= goal->mLevel) continue;
            EXPECT_TRUE(goal->mDependent) << where;
            EXPECT_LT(other->mTaskValue, goal->mTaskValue) << where;
        }
    }
    EXPECT_GE(statistics.size(), 6u) << "games, points, lines, Rivoris, power-ups and frenzies";
}

TEST_F(ShippedGoals, ANewPlayerGetsTheTutorialsDailyChallengesWithTheirTextsAndRewards) {
    GoalManager* manager = GoalManager::GetInstance();
    ASSERT_FALSE(manager->IsDailyChallengeFtueDone()) << "the package holds the tutorial's sets";
    ASSERT_TRUE(manager->LoadDailyChallenges(false));
    const auto& challenges = manager->GetDailyChallenges();
    ASSERT_GE(challenges.size(), 2u);
    for (const auto* challenge : challenges) {
        const std::string where = "challenge " + std::to_string(challenge->mDailyChallengeLevel);
        ExpectText(challenge->mTitle, where + " title");
        ASSERT_FALSE(challenge->mObjectives.empty()) << where;
        for (const auto& objective : challenge->mObjectives) {
            EXPECT_GT(objective.mTarget, 0) << where;
            const std::string text = objective.mObjectiveText.c_str();
            EXPECT_FALSE(text.empty()) << where << " objective " << objective.mStatId;
            EXPECT_EQ(text.find("STRID"), std::string::npos) << where << ": " << text;
            // The target's leading digits, before any group separator.
            const std::string target = std::to_string(objective.mTarget);
            const size_t lead = target.size() % 3 ? target.size() % 3 : 3;
            EXPECT_NE(text.find(target.substr(0, lead)), std::string::npos) << where << ": " << text;
        }
        ASSERT_FALSE(challenge->mRewards.empty()) << where;
        for (const auto& reward : challenge->mRewards) EXPECT_GT(reward.mAmount, 0) << where;
    }
}

} // namespace
