#pragma once
// The coefficients of one board, read from the data store's "SinglePlayerLeaderboardData": the
// band that the player's average past score falls in (its multipliers and mystery boxes), the
// base score, rank-up and reset reward lists, the social multipliers and the offline characters.
#include "animations/RewardItem.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardEntry.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomArray;
class JsonDomObject;
}

namespace Zazi::RivoriApp {

class SinglePlayerLeaderboardJsonHelper {
public:
    static constexpr const char* kDefaultType = "WEEKDAY";
    static constexpr const char16_t* kOfflineCharactersKey = u"SinglePlayerLeaderboardData.OfflineCharacters";

    SinglePlayerLeaderboardJsonHelper() = default;
    virtual ~SinglePlayerLeaderboardJsonHelper() = default;

    // Reads the section of the board type (the "WEEKDAY" one when the type has none) for this
    // week's average past score (isCurrent) or the previous week's.
    void Load(const kelvstl::string& type, bool isCurrent);
    static Json::JsonDomArray* GetOfflineCharactersNode();
    // 1.0 for no friends and for a count the list holds no element for; past ten friends the
    // tenth element.
    float GetFacebookMultiplier(int32_t friendCount) const;
    // A default record (characterId -1) outside the list.
    OfflineLeaderboardCharacter GetOfflineCharacter(int32_t index) const;
    int32_t GetOfflineCharacterCount() const { return static_cast<int32_t>(mOfflineCharacters.size()); }
    kelvstl::vector<RewardItem> GetMysteryBoxRewards(const kelvstl::string& name) const;
    // The data store's section for the type, or null.
    static Json::JsonDomObject* FindSection(const kelvstl::string& type);

    int32_t mBand = -1;
    float mScoreChallengeMultiplier = 1.0f;
    float mRankUpRewardMultiplier = 1.0f;
    float mResetRewardMultiplier = 1.0f;
    int32_t mDefaultRankUpReward = 0;
    kelvstl::vector<float> mFacebookMultipliers;
    kelvstl::vector<int32_t> mBaseScoreChallenges;
    kelvstl::vector<int32_t> mBaseRankUpRewards;
    kelvstl::vector<int32_t> mBaseResetRewards;
    kelvstl::vector<OfflineLeaderboardCharacter> mOfflineCharacters;
    // Box name to its rewards, in byte-wise name order.
    kelvstl::map<kelvstl::string, kelvstl::vector<RewardItem>> mMysteryBoxRewards;

private:
    void ReadBand(Json::JsonDomNode* band);
};

} // namespace Zazi::RivoriApp
