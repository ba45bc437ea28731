#include "screens/results/leaderboard/SinglePlayerLeaderboardJsonHelper.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/kelvstl/string.h"

#include <climits>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

kelvstl::string16 LeaderboardSectionKey(const kelvstl::string& type) {
    kelvstl::string16 key = u"SinglePlayerLeaderboardData.";
    for (char c : type) key.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return key;
}

// The multiplier's own range: no band of a downloaded table comes near it, and any product of it
// with a reward or a score stays far inside what a float and the checks after it hold.
constexpr double kMaxBandMultiplier = static_cast<double>(Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMultiplier));

// A multiplier of the table, integer or real; 1.0 when it is missing or holds no number, so a band
// without a multiplier neither scales nor zeroes its rewards. One the rule refuses (negative, not
// finite, past its range) is 0: it pays nothing rather than a wrapped or undefined amount.
float ReadMultiplier(Json::JsonDomNode* node, const char* source) {
    if (!node || (node->mKind != Json::JsonDomNode::kKindDouble && node->mKind != Json::JsonDomNode::kKindInteger)) return 1.0f;
    double value = 0.0;
    if (!Json::OutsideAmount::ReadFactor(node, kMaxBandMultiplier, value, source)) return 0.0f;
    return static_cast<float>(value);
}

float BandMultiplier(Json::JsonDomNode* band, const char* key) { return ReadMultiplier(JsonUtil::GetMember(band, key), key); }

void ReadIntegerList(Json::JsonDomNode* section, const char* key, kelvstl::vector<int32_t>& out) {
    out.clear();
    Json::JsonDomNode* list = JsonUtil::GetArrayMember(section, key);
    const int32_t count = JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) {
        // Read whole: a number past 32 bits is no value of the list, not its low bits.
        int32_t value = 1;
        if (!Json::OutsideAmount::ReadField(JsonUtil::GetArrayElement(list, i), INT32_MIN, INT32_MAX, value, key)) value = 1;
        out.push_back(value);
    }
}

} // namespace

Json::JsonDomObject* SinglePlayerLeaderboardJsonHelper::FindSection(const kelvstl::string& type) {
    if (!JsonSettingsStore::GetInstance()) return nullptr;
    return JsonSettingsStore::GetInstance()->GetObject(LeaderboardSectionKey(type).c_str(), nullptr, true);
}

Json::JsonDomArray* SinglePlayerLeaderboardJsonHelper::GetOfflineCharactersNode() {
    return JsonSettingsStore::GetInstance()->GetArray(kOfflineCharactersKey, nullptr, true);
}

void SinglePlayerLeaderboardJsonHelper::Load(const kelvstl::string& type, bool isCurrent) {
    UserProfile* profile = UserProfile::GetInstance();
    const int32_t average = isCurrent ? profile->GetSPLeaderboardAvgPastScore() : profile->GetSPLeaderboardPreviousAvgPastScore();
    Json::JsonDomObject* section = FindSection(type);
    if (!section) section = FindSection(kDefaultType);

    // The boxes belong to the band of this load only: a box kept from an earlier band would
    // grant that band's contents.
    mMysteryBoxRewards.clear();
    Json::JsonDomNode* bands = JsonUtil::GetArrayMember(section, "Bands");
    const int32_t bandCount = JsonUtil::GetArraySize(bands);
    for (int32_t i = 0; i < bandCount; ++i) {
        Json::JsonDomNode* band = JsonUtil::GetArrayElement(bands, i);
        int32_t minScore = 0;
        int32_t maxScore = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(band, "MinScore"), INT32_MIN, INT32_MAX, minScore, "MinScore");
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(band, "MaxScore"), INT32_MIN, INT32_MAX, maxScore, "MaxScore");
        if (minScore <= average && average <= maxScore) {
            ReadBand(band);
            break;
        }
    }

    mFacebookMultipliers.clear();
    Json::JsonDomNode* multipliers = JsonUtil::GetArrayMember(section, "FacebookMultiplier");
    const int32_t multiplierCount = JsonUtil::GetArraySize(multipliers);
    for (int32_t i = 0; i < multiplierCount; ++i) {
        mFacebookMultipliers.push_back(ReadMultiplier(JsonUtil::GetArrayElement(multipliers, i), "FacebookMultiplier"));
    }
    ReadIntegerList(section, "BaseScoreChallenge", mBaseScoreChallenges);
    ReadIntegerList(section, "BaseRankUpReward", mBaseRankUpRewards);
    ReadIntegerList(section, "BaseResetReward", mBaseResetRewards);
    // The reward of every row past the listed ones passes the amount rule at its full width; one
    // it refuses is no reward.
    if (Json::JsonDomNode* fallback = JsonUtil::GetMember(section, "DefaultRankUpReward")) {
        if (!Json::OutsideAmount::ReadGain(fallback, Json::OutsideAmount::Kind::kCoins, mDefaultRankUpReward, "leaderboard default rank-up reward")) mDefaultRankUpReward = 0;
    }

    mOfflineCharacters.clear();
    Json::JsonDomArray* characters = GetOfflineCharactersNode();
    const int32_t characterCount = JsonUtil::GetArraySize(characters);
    for (int32_t i = 0; i < characterCount; ++i) {
        OfflineLeaderboardCharacter character;
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(characters, i);
        if (element && element->mKind != Json::JsonDomNode::kKindNull) character.ReadFromJson(element);
        mOfflineCharacters.push_back(character);
    }
}

void SinglePlayerLeaderboardJsonHelper::ReadBand(Json::JsonDomNode* band) {
    mBand = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(band, "Band"), INT32_MIN, INT32_MAX, mBand, "Band");
    mScoreChallengeMultiplier = BandMultiplier(band, "ScoreChallengeMultiplier");
    mResetRewardMultiplier = BandMultiplier(band, "ResetRewardMultiplier");
    mRankUpRewardMultiplier = BandMultiplier(band, "RankUpRewardMultiplier");
    Json::JsonDomNode* boxes = JsonUtil::GetArrayMember(band, "ResetMysteryBoxReward");
    const int32_t boxCount = JsonUtil::GetArraySize(boxes);
    for (int32_t b = 0; b < boxCount; ++b) {
        Json::JsonDomNode* box = JsonUtil::GetArrayElement(boxes, b);
        kelvstl::string name;
        JsonUtil::GetString(JsonUtil::GetMember(box, "name"), name);
        kelvstl::vector<RewardItem> rewards;
        Json::JsonDomNode* items = JsonUtil::GetArrayMember(box, "rewards");
        const int32_t itemCount = JsonUtil::GetArraySize(items);
        for (int32_t r = 0; r < itemCount; ++r) {
            Json::JsonDomNode* item = JsonUtil::GetArrayElement(items, r);
            if (!item || item->mKind == Json::JsonDomNode::kKindNull) continue;
            RewardItem reward;
            ReadRewardItem(reward, item);
            rewards.push_back(reward);
        }
        // Within one band the first box of a name is the one kept.
        mMysteryBoxRewards.emplace(name, std::move(rewards));
    }
}

float SinglePlayerLeaderboardJsonHelper::GetFacebookMultiplier(int32_t friendCount) const {
    if (friendCount <= 0) return 1.0f;
    const size_t index = friendCount >= 10 ? 9 : static_cast<size_t>(friendCount - 1);
    return index < mFacebookMultipliers.size() ? mFacebookMultipliers[index] : 1.0f;
}

OfflineLeaderboardCharacter SinglePlayerLeaderboardJsonHelper::GetOfflineCharacter(int32_t index) const {
    if (index < 0 || index >= GetOfflineCharacterCount()) return OfflineLeaderboardCharacter();
    return mOfflineCharacters[static_cast<size_t>(index)];
}

kelvstl::vector<RewardItem> SinglePlayerLeaderboardJsonHelper::GetMysteryBoxRewards(const kelvstl::string& name) const {
    auto found = mMysteryBoxRewards.find(name);
    return found == mMysteryBoxRewards.end() ? kelvstl::vector<RewardItem>() : found->second;
}

} // namespace Zazi::RivoriApp
