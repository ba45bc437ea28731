#pragma once
// What the statistics manager reads of the goal manager's data: goals with their conditions and
// prizes, tournaments and daily challenges. The goal manager above this layer reads them from
// its data files and owns them; the player's progress in them (the statuses) lives here.
#include "profile/player/Requirement.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zazi::RivoriCore {
class CustomRules;
}

namespace Zazi::RivoriApp {

// One condition of a goal or tournament; the type is the number of its "type" text.
struct GoalCondition {
    int32_t mType = -1;
    int32_t mParam = 0;
    kelvstl::string mParamText;

    // "frenzy" 1 ... "requiresHelperUnlock" 18; -1 for any other text.
    static int32_t TypeFromText(const char* text);
};

struct PrizeInstance {
    static constexpr int32_t kKindCoins = 0;
    static constexpr int32_t kKindUnlock = 1;
    static constexpr int32_t kKindHelpers = 2;

    int32_t mKind = kKindCoins;
    // The coin amount or the unlocked item id.
    int32_t mAmount = 0;
    // Helper identifier and quantity.
    std::vector<std::pair<int32_t, int32_t>, kelvstl::allocator<std::pair<int32_t, int32_t>>> mHelpers;
    int32_t mMinPosition = 0;
    int32_t mMaxPosition = 0;
};

using ConditionList = std::vector<GoalCondition, kelvstl::allocator<GoalCondition>>;
using PrizeList = std::vector<PrizeInstance, kelvstl::allocator<PrizeInstance>>;

// What goals, tournaments and daily challenges have in common.
class BaseGoal {
public:
    virtual ~BaseGoal() = default;

    int32_t mId = 0;
    ConditionList mConditions;
    PrizeList mPrizes;
};

class Goal : public BaseGoal {
public:
    // Kinds.
    static constexpr int32_t kTypeAchievement = 0;
    static constexpr int32_t kTypeChallenge = 1;
    static constexpr int32_t kTypeTrackedChallenge = 2;
    static constexpr int32_t kTypeTournamentChallenge = 3;
    static constexpr int32_t kTypeSkill = 4;
    static constexpr int32_t kTypeRetention = 5;

    static bool IsChallengeKind(int32_t type) { return type >= kTypeChallenge && type <= kTypeTournamentChallenge; }

    // timesToComplete for streaks and for two or more completions, else taskValue.
    int32_t GetRequiredCount() const { return mStreak || mTimesToComplete >= 2 ? mTimesToComplete : mTaskValue; }
    // A goal without a window (both ends 0) is always within it; the ends are Unix seconds.
    bool IsWithinTimeWindow(int64_t nowSeconds) const;
    // The sum of the amounts of the coin prizes.
    int64_t GetCoinTotal() const;
    // The additional-info text of that name; empty when absent.
    const kelvstl::string& GetAdditionalInfo(const char* name) const;

    // The first condition of that type, or null.
    const GoalCondition* FindCondition(int32_t type) const;
    // The first prize of that kind, or null.
    const PrizeInstance* FindPrize(int32_t kind) const;
    bool IsSameGroup(const Goal& other) const { return mGroup == other.mGroup; }

    bool mActive = true;
    int32_t mType = kTypeAchievement;
    kelvstl::string mName;
    kelvstl::string mTitle;
    kelvstl::string mIcon;
    kelvstl::string mGroup;
    int32_t mLevel = 0;
    bool mDependent = false;
    int32_t mTaskType = -1;
    kelvstl::string mIdText;
    int32_t mTaskValue = 0;
    int32_t mPeriodType = 0;
    int32_t mTimesToComplete = 1;
    bool mStreak = false;
    int32_t mSection = 1;
    kelvstl::string mRequirementsText;
    kelvstl::string mCurrentValueText;
    kelvstl::string mBannerText;
    // Higher values are better; false: the target is reached at or below the task value.
    bool mCountingUp = true;
    std::vector<std::pair<kelvstl::string, kelvstl::string>,
                kelvstl::allocator<std::pair<kelvstl::string, kelvstl::string>>>
        mAdditionalInfo;
    int64_t mWindowStart = 0;
    int64_t mWindowEnd = 0;
};

struct DailyChallengeStatus;

// One objective of a daily challenge: a stat to reach.
class DailyChallengeGoal {
public:
    // A value of 1 or more on a challenge not tried yet marks it tried.
    void SetValue(int32_t value);
    void AddValue(int32_t amount);
    // The string id of the objective's title by its statistic; empty for a statistic without one.
    const char* GetTitleId() const;

    int32_t mStatId = -1;
    int32_t mTarget = 0;
    int32_t mValue = 0;
    // Localised, with the target filled in: during the game, and before and after it. Empty for
    // a statistic without texts.
    kelvstl::string mInGameText;
    kelvstl::string mObjectiveText;
    // The status of the challenge this objective belongs to; borrowed, may be null.
    DailyChallengeStatus* mStatus = nullptr;
};

// What passing a daily challenge gives: coins, spins, or helper uses of a power-up or finisher.
struct DailyChallengeReward {
    static constexpr int32_t kTypeCoins = 0;
    static constexpr int32_t kTypeSpins = 1;
    static constexpr int32_t kTypePowerUps = 2;
    static constexpr int32_t kTypeFinishers = 3;

    int32_t mType = -1;
    int32_t mAmount = 0;
    // The helper id of a power-up or finisher reward.
    int32_t mRewardId = 0;
};

class DailyChallenge : public BaseGoal {
public:
    using TextList = std::vector<kelvstl::string, kelvstl::allocator<kelvstl::string>>;
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeRetro = 1;
    static constexpr int32_t kModeHoliday = 2;

    // Gives the player the rewards of a passed challenge, in order; a helper reward whose helper
    // is unknown or of the other kind gives nothing.
    void GrantRewards() const;

    int32_t mDailyChallengeLevel = 0;
    kelvstl::string mTitle;
    // 0xRRGGBB.
    int32_t mThemeColor = 0;
    bool mIsHoliday = false;
    // One short and one long localised text per displayed rule, and the game time's text.
    TextList mShortRuleTexts;
    TextList mLongRuleTexts;
    kelvstl::string mTimerRuleText;
    std::vector<DailyChallengeReward, kelvstl::allocator<DailyChallengeReward>> mRewards;
    // Atlas images behind the board in the holiday look, as a tournament's.
    kelvstl::string mInGameBg;
    kelvstl::string mInGameBgFrenzy;
    int32_t mTryCost = 0;
    int32_t mRetryCost = 0;
    // Percent of the game time left over, and percent of an objective's target.
    int32_t mPassCondition = 0;
    int32_t mFailCondition = 0;
    int32_t mPowerUpFactor = 0;
    int32_t mDailyChallengeGameMode = 0;
    RivoriCore::CustomRules* mCustomRules = nullptr;
    std::vector<DailyChallengeGoal, kelvstl::allocator<DailyChallengeGoal>> mObjectives;
    // The power-up pace the coming game is played with.
    int32_t mPace = 7;
};

} // namespace Zazi::RivoriApp
