#pragma once
// One battle tier as the tier file describes it: its name (the first part of every tier key),
// its number, its sub-tiers with their trophy thresholds, and its daily battle quest reward
// definition from the quest weights file; and one row of a tier's top players. Owned by the
// battle tier manager.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class BattleSubTier {
public:
    virtual ~BattleSubTier() = default;
    int32_t mSubIndex = 0;
    int32_t mGainingPoint = -1;
    int32_t mLosingPoint = -1;
};

// One weighted choice of a quest reward draw.
class BattleTierDBQRewardType {
public:
    static constexpr int32_t kPowerUp = 1;
    static constexpr int32_t kFinisher = 2;
    virtual ~BattleTierDBQRewardType() = default;
    int32_t mKind = 0;
    int32_t mUid = 0;
    int32_t mCount = 0;
    int32_t mWeight = 0;
};

// A tier's daily battle quest reward: guaranteed coins and numRewards weighted draws of a
// power-up or a finisher.
class BattleTierDBQReward {
public:
    virtual ~BattleTierDBQReward() = default;
    // Reads the element of "battleTierQuestWeights"; its choices are appended.
    void Read(Json::JsonDomNode* element);
    // The choice at that position; null past the end.
    const BattleTierDBQRewardType* GetPowerUpType(int32_t position) const;
    const BattleTierDBQRewardType* GetFinisherType(int32_t position) const;
    int32_t GetPowerUpTypeCount() const { return static_cast<int32_t>(mPowerUpTypes.size()); }
    int32_t GetFinisherTypeCount() const { return static_cast<int32_t>(mFinisherTypes.size()); }

    kelvstl::string mName;
    int32_t mGuaranteedCoins = 0;
    int32_t mNumRewards = 0;
    int32_t mPowerUpWeight = 0;
    int32_t mFinisherWeight = 0;

private:
    kelvstl::vector<std::unique_ptr<BattleTierDBQRewardType>> mFinisherTypes;
    kelvstl::vector<std::unique_ptr<BattleTierDBQRewardType>> mPowerUpTypes;
};

class BattleTier {
public:
    explicit BattleTier(int32_t index) : mIndex(index) {}
    virtual ~BattleTier() = default;
    // Reads the element of "battleTiers": a sub-tier whose subIndex is known already is updated.
    void Read(Json::JsonDomNode* element);
    // The sub-tier with that subIndex, or null.
    BattleSubTier* FindSubTier(int32_t subIndex) const;
    int32_t GetSubTierCount() const { return static_cast<int32_t>(mSubTiers.size()); }
    const BattleSubTier* GetSubTierAt(int32_t position) const;
    // Null when the quest weights file names no such tier.
    const BattleTierDBQReward* GetQuestReward() const { return mQuestReward.get(); }
    BattleTierDBQReward* GetOrCreateQuestReward();

    kelvstl::string mName;
    int32_t mIndex;
    kelvstl::string mLocString;
    int32_t mSubTierCount = 3;

private:
    kelvstl::vector<std::unique_ptr<BattleSubTier>> mSubTiers;
    std::unique_ptr<BattleTierDBQReward> mQuestReward;
};

// One of a tier's top players.
struct BattleTierTopPlayer {
    // A rank that reads as 0 (or is missing) sorts after every ranked player.
    static constexpr int32_t kUnranked = 65535;
    void Read(Json::JsonDomNode* element);

    kelvstl::string mRivoriId;
    kelvstl::string16 mFacebookId;
    int32_t mAvatarIconId = 0;
    bool mFriend = false;
    int32_t mTrophies = 0;
    int32_t mRank = kUnranked;
};

} // namespace Zazi::RivoriApp
