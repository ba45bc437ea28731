#pragma once
// One definition of a power-up, a finisher or a kind-1 item: the in-memory form of an entry of
// "helper.helpers" in the data store. The helper manager makes one per entry and reloads it in
// place (SetJson, Load) when the list is read again, so pointers to a definition stay valid for
// the life of the manager. The entry's node belongs to the data store.
#include "game/core/CoreObject.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {

class FervoHelper : public RivoriCore::CoreObject {
public:
    enum Kind : int32_t {
        kKindPowerUp = 0,
        kKindItem = 1,
        kKindFinisher = 2,
    };

    // Defaults of the values that a missing key leaves.
    static constexpr int32_t kDefaultWeighting = 20;
    static constexpr int32_t kDefaultNumFreeUses = 0;
    static constexpr int32_t kDefaultNumFreePOWUses = 1;
    static constexpr int32_t kDefaultNumFreeUnlockByGrindUses = 3;
    static constexpr int32_t kDefaultNumFreePurchaseUses = 3;
    static constexpr int32_t kDefaultLastChanceWeight = 50;
    static constexpr int32_t kDefaultXp = 0;

    using PercentList = std::vector<int32_t, kelvstl::allocator<int32_t>>;

    // Keeps both and loads the entry; a null node loads every default.
    FervoHelper(int32_t uId, Json::JsonDomNode* node);
    virtual ~FervoHelper();
    FervoHelper(const FervoHelper&) = delete;
    FervoHelper& operator=(const FervoHelper&) = delete;

    // A reload hands over the entry's new node and reads it again; a key that disappeared
    // brings back its default.
    void SetJson(Json::JsonDomNode* node) { mJson = node; }
    void Load();

    Json::JsonDomNode* GetJson() const { return mJson; }
    int32_t GetUId() const { return mUId; }

    int32_t GetType() const { return mType; }
    int32_t GetTypeId() const { return mTypeId; }
    bool IsPowerUp() const { return mType == kKindPowerUp; }
    bool IsFinisher() const { return mType == kKindFinisher; }
    // -1 unless the definition is of that kind.
    int32_t GetPowerUpId() const { return IsPowerUp() ? mTypeId : -1; }
    int32_t GetFinisherId() const { return IsFinisher() ? mTypeId : -1; }
    bool IsKindOneWithId(int32_t id) const { return mType == kKindItem && mTypeId == id; }

    int32_t GetFrequency() const { return mFrequency; }
    int32_t GetBag() const { return mBag; }
    int32_t GetMaxInMatrix() const { return mMaxInMatrix; }
    int32_t GetPrice() const { return mPrice; }
    bool IsUnlockedByDefault() const { return mUnlockedByDefault; }
    bool IsCorePowerUp() const { return mIsCorePowerUp; }
    bool HasSkillGoal() const { return mHasSkillGoal; }
    bool IsPromotion() const { return mPromotion; }
    bool GetTriggerDuringLastHurrah() const { return mTriggerDuringLastHurrah; }
    int32_t GetUsesToUnlock() const { return mUsesToUnlock; }
    int32_t GetRequestsToUnlock() const { return mRequestsToUnlock; }
    int32_t GetColorR() const { return mColorR; }
    int32_t GetColorG() const { return mColorG; }
    int32_t GetColorB() const { return mColorB; }
    int32_t GetWeighting() const { return mWeighting; }
    int32_t GetNumFreeUses() const { return mNumFreeUses; }
    int32_t GetNumFreePOWUses() const { return mNumFreePOWUses; }
    int32_t GetNumFreeUnlockByGrindUses() const { return mNumFreeUnlockByGrindUses; }
    int32_t GetNumFreePurchaseUses() const { return mNumFreePurchaseUses; }
    int32_t GetLastChanceWeight() const { return mLastChanceWeight; }
    int32_t GetXp() const { return mXp; }
    int32_t GetSkillBasedPowerUpGoalId() const { return mSkillBasedPowerUpGoalId; }
    bool IsRetroEnabled() const { return mIsRetroEnabled; }
    bool HasCustomIntro() const { return !mCustomIntroString.empty(); }

    kelvstl::string GetName() const { return mName; }
    kelvstl::string GetDescription() const { return mDescription; }
    // Empty when the data named a base that could leave the icon folder.
    kelvstl::string GetIconBasePath() const { return mIconBasePath; }
    kelvstl::string GetIconNameSmall() const { return mIconNameSmall; }
    kelvstl::string GetIconNameNormal() const { return mIconNameNormal; }
    kelvstl::string GetIconNameLarge() const { return mIconNameLarge; }
    kelvstl::string GetIconNameTicker() const { return mIconNameTicker; }
    kelvstl::string GetPreviewPath() const { return mPreviewPath; }
    kelvstl::string GetPreviewVideoURL() const { return mPreviewVideoURL; }
    kelvstl::string GetSocialImage() const { return mSocialImage; }
    kelvstl::string GetCustomIntroString() const { return mCustomIntroString; }
    kelvstl::string GetSubName() const { return mSubName; }
    kelvstl::string GetLegal() const { return mLegal; }
    PercentList GetDiscountPercents() const { return mDiscountPercents; }

    // "Common/<base>.png", or "Common/<base>_Retro.png" for a retro-enabled definition while the
    // current event is played in its retro look.
    kelvstl::string GetIconPath() const;
    // The retro form whenever the definition is retro-enabled.
    kelvstl::string GetIconPathAnyEvent() const;
    // <base>[_retro]<suffix>; empty when the suffix would take the name out of its folder.
    kelvstl::string GetIconName(const char* suffix) const;

    // The finisher inventory records what it awarded this finisher for.
    int32_t GetAwardValue() const { return mAwardValue; }
    void SetAwardValue(int32_t value) { mAwardValue = value; }
    // The level whose rewards unlock this definition; -1 when none.
    int32_t GetUnlockLevel() const { return mUnlockLevel; }
    void SetUnlockLevel(int32_t level) { mUnlockLevel = level; }
    bool GetFirstFlag() const { return mFirstFlag; }
    bool GetSecondFlag() const { return mSecondFlag; }
    void SetSecondFlag(bool value) { mSecondFlag = value; }

    // Whether a name from data can be put into a folder without reaching outside it: no '/',
    // '\', ':' or "..", no control characters. The empty name passes.
    static bool IsSafeFileName(const char* name, size_t length);
    // Tournaments and daily challenges can be played in a retro look.
    static bool IsCurrentEventRetro();

private:
    void SetDefaults();
    void BuildIconNames();

    Json::JsonDomNode* mJson;
    int32_t mUId;
    bool mFirstFlag = true;
    bool mSecondFlag = true;
    int32_t mAwardValue = -1;
    int32_t mType = 0;
    int32_t mTypeId = 0;
    int32_t mFrequency = 0;
    int32_t mBag = 0;
    int32_t mMaxInMatrix = 0;
    int32_t mPrice = 0;
    bool mUnlockedByDefault = false;
    bool mIsCorePowerUp = false;
    bool mHasSkillGoal = false;
    bool mPromotion = false;
    bool mTriggerDuringLastHurrah = false;
    int32_t mUsesToUnlock = 0;
    int32_t mRequestsToUnlock = 0;
    int32_t mColorR = 0;
    int32_t mColorG = 0;
    int32_t mColorB = 0;
    int32_t mWeighting = kDefaultWeighting;
    int32_t mNumFreeUses = kDefaultNumFreeUses;
    int32_t mNumFreePOWUses = kDefaultNumFreePOWUses;
    int32_t mNumFreeUnlockByGrindUses = kDefaultNumFreeUnlockByGrindUses;
    int32_t mNumFreePurchaseUses = kDefaultNumFreePurchaseUses;
    int32_t mLastChanceWeight = kDefaultLastChanceWeight;
    int32_t mXp = kDefaultXp;
    int32_t mSkillBasedPowerUpGoalId = 0;
    bool mIsRetroEnabled = false;
    kelvstl::string mName;
    kelvstl::string mDescription;
    kelvstl::string mIconBasePath;
    kelvstl::string mIconNameSmall;
    kelvstl::string mIconNameNormal;
    kelvstl::string mIconNameLarge;
    kelvstl::string mIconNameTicker;
    kelvstl::string mPreviewPath;
    kelvstl::string mPreviewVideoURL;
    kelvstl::string mSocialImage;
    kelvstl::string mCustomIntroString;
    kelvstl::string mSubName;
    kelvstl::string mLegal;
    PercentList mDiscountPercents;
    [[maybe_unused]] bool mThirdFlag = false;
    [[maybe_unused]] bool mFourthFlag = false;
    int32_t mUnlockLevel = -1;
};

} // namespace Zazi::VududaDezor
