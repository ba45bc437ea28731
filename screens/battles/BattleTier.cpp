/*
 * Turns JSON elements into battle tiers, their sub-tiers, their quest rewards and top-player rows.
 * BattleTier::Read merges into what the tier already holds, matching sub-tiers by subIndex, while
 * BattleTierDBQReward::Read overwrites its plain values and adds to its choice lists. Sub-tiers
 * and choices sit behind unique_ptr, so a pointer handed out stays valid while the lists grow and
 * ends with its owner.
 */
#include "screens/battles/BattleTier.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

void ReadTierInt(Json::JsonDomNode* node, const char* key, int32_t& out) { Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, key), INT32_MIN, INT32_MAX, out, "BattleTier"); }

// A prize of the quest's table: the rule's gain of its kind, or nothing.
void ReadTierGain(Json::JsonDomNode* node, const char* key, Json::OutsideAmount::Kind kind, int32_t& out) {
    Json::JsonDomNode* value = JsonUtil::GetMember(node, key);
    // A missing key leaves the earlier value alone, which matters when a reward is read a second
    // time.
    if (!value) return;
    // Cleared first, so a present value that ReadGain does not accept cannot leave an older prize
    // standing.
    out = 0;
    Json::OutsideAmount::ReadGain(value, kind, out, key);
}

// Serves both choice lists: the caller supplies the kind and the name of the uid key, since
// neither list's entries are asked for their kind.
void ReadChoices(Json::JsonDomNode* element, const char* key, int32_t kind, const char* uidKey,
                 kelvstl::vector<std::unique_ptr<BattleTierDBQRewardType>>& choices) {
    Json::JsonDomNode* array = JsonUtil::GetArrayMember(element, key);
    const int32_t count = JsonUtil::GetArraySize(array);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* object = JsonUtil::GetArrayObject(array, i);
        if (!object) continue;
        auto choice = std::make_unique<BattleTierDBQRewardType>();
        choice->mKind = kind;
        ReadTierInt(object, uidKey, choice->mUid);
        ReadTierGain(object, "count", Json::OutsideAmount::Kind::kHelperUses, choice->mCount);
        ReadTierInt(object, "weight", choice->mWeight);
        choices.push_back(std::move(choice));
    }
}

template <typename List>
const BattleTierDBQRewardType* ChoiceAt(const List& choices, int32_t position) {
    // The size is cast to signed so that a negative position is compared as negative.
    return position >= 0 && position < static_cast<int32_t>(choices.size()) ? choices[position].get() : nullptr;
}

} // namespace

void BattleTierDBQReward::Read(Json::JsonDomNode* element) {
    JsonUtil::GetString(JsonUtil::GetMember(element, "name"), mName);
    ReadTierGain(element, "GuaranteedCoins", Json::OutsideAmount::Kind::kCoins, mGuaranteedCoins);
    ReadTierInt(element, "numRewards", mNumRewards);
    ReadTierInt(element, "PowerUpWeight", mPowerUpWeight);
    ReadTierInt(element, "FinisherWeight", mFinisherWeight);
    ReadChoices(element, "FinisherTypes", BattleTierDBQRewardType::kFinisher, "finisherUid", mFinisherTypes);
    // The file spells the power-ups' key so.
    ReadChoices(element, "PoweUpTypes", BattleTierDBQRewardType::kPowerUp, "powerUpUid", mPowerUpTypes);
}

const BattleTierDBQRewardType* BattleTierDBQReward::GetPowerUpType(int32_t position) const { return ChoiceAt(mPowerUpTypes, position); }

const BattleTierDBQRewardType* BattleTierDBQReward::GetFinisherType(int32_t position) const { return ChoiceAt(mFinisherTypes, position); }

void BattleTier::Read(Json::JsonDomNode* element) {
    JsonUtil::GetString(JsonUtil::GetMember(element, "name"), mName);
    ReadTierInt(element, "index", mIndex);
    JsonUtil::GetString(JsonUtil::GetMember(element, "locString"), mLocString);
    Json::JsonDomNode* subTiers = JsonUtil::GetArrayMember(element, "subBattleTiers");
    const int32_t count = JsonUtil::GetArraySize(subTiers);
    // This is the raw array length, counted before entries that are not objects are skipped. With
    // three entries of which one is skipped, a new tier has mSubTierCount 3 but GetSubTierCount()
    // 2.
    mSubTierCount = count;
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* object = JsonUtil::GetArrayObject(subTiers, i);
        if (!object) continue;
        int32_t subIndex = 0;
        ReadTierInt(object, "subIndex", subIndex);
        // Looking up before adding keeps one sub-tier per subIndex; a repeated subIndex updates
        // the thresholds of the first.
        BattleSubTier* subTier = FindSubTier(subIndex);
        if (!subTier) {
            mSubTiers.push_back(std::make_unique<BattleSubTier>());
            subTier = mSubTiers.back().get();
            subTier->mSubIndex = subIndex;
        }
        ReadTierInt(object, "subIndex", subTier->mSubIndex);
        ReadTierInt(object, "gainingPoint", subTier->mGainingPoint);
        ReadTierInt(object, "losingPoint", subTier->mLosingPoint);
    }
}

BattleSubTier* BattleTier::FindSubTier(int32_t subIndex) const {
    for (const auto& subTier : mSubTiers) {
        if (subTier->mSubIndex == subIndex) return subTier.get();
    }
    return nullptr;
}

// Positions follow the order in which sub-tiers were first read, not their subIndex: after reading
// subIndex 3 and then 1, position 0 is sub-tier 3.
const BattleSubTier* BattleTier::GetSubTierAt(int32_t position) const {
    return position >= 0 && position < GetSubTierCount() ? mSubTiers[position].get() : nullptr;
}

BattleTierDBQReward* BattleTier::GetOrCreateQuestReward() {
    // Created once, so two quest entries for the same tier fill one object.
    if (!mQuestReward) mQuestReward = std::make_unique<BattleTierDBQReward>();
    return mQuestReward.get();
}

void BattleTierTopPlayer::Read(Json::JsonDomNode* element) {
    JsonUtil::GetString(JsonUtil::GetMember(element, "rivoriId"), mRivoriId);
    JsonUtil::GetWideString(JsonUtil::GetMember(element, "facebookId"), mFacebookId);
    ReadTierInt(element, "avatarIconId", mAvatarIconId);
    JsonUtil::GetBool(JsonUtil::GetMember(element, "friend"), mFriend);
    ReadTierInt(element, "trophies", mTrophies);
    // Read into a local so that 0 can be told apart and replaced: rank 4 stays 4, rank 0 becomes
    // 65535 and lands behind it in an ascending sort.
    int32_t rank = 0;
    ReadTierInt(element, "rank", rank);
    mRank = rank == 0 ? kUnranked : rank;
}

} // namespace Zazi::RivoriApp
