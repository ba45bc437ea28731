#include "game/powerups/FervoHelper.h"

#include "data/json/JsonDomNode.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::VududaDezor {

namespace {

namespace OutsideAmount = Json::OutsideAmount;

constexpr const char* kFervoHelperTrace = "FervoHelper";
constexpr const char* kIconFolder = "Common";
constexpr const char* kRetroPathSuffix = "_Retro";
constexpr const char* kRetroNameSuffix = "_retro";

bool IsObjectNode(const Json::JsonDomNode* node) {
    return node && node->mKind == Json::JsonDomNode::kKindObject;
}

// The keys that keep a default of their own when they are missing; read after everything else.
// The file may be replaced by a download, so a value out of its kind's range is refused and the
// default kept.
void ReadIfPresent(JsonSettingsStore* store, const char16_t* key, Json::JsonDomNode* node, OutsideAmount::Kind kind,
                   int32_t& value) {
    store->ReadGain(key, kind, value, node);
}

kelvstl::string IconPath(const kelvstl::string& base, bool retro) {
    kelvstl::string path(kIconFolder);
    path += '/';
    path += base;
    if (retro) path += kRetroPathSuffix;
    path += ".png";
    return path;
}

} // namespace

FervoHelper::FervoHelper(int32_t uId, Json::JsonDomNode* node) : mJson(node), mUId(uId) { Load(); }

FervoHelper::~FervoHelper() = default;

void FervoHelper::SetDefaults() {
    mType = 0;
    mTypeId = 0;
    mFrequency = 0;
    mBag = 0;
    mMaxInMatrix = 0;
    mPrice = 0;
    mUnlockedByDefault = false;
    mIsCorePowerUp = false;
    mHasSkillGoal = false;
    mPromotion = false;
    mTriggerDuringLastHurrah = false;
    mUsesToUnlock = 0;
    mRequestsToUnlock = 0;
    mColorR = 0;
    mColorG = 0;
    mColorB = 0;
    mWeighting = kDefaultWeighting;
    mNumFreeUses = kDefaultNumFreeUses;
    mNumFreePOWUses = kDefaultNumFreePOWUses;
    mNumFreeUnlockByGrindUses = kDefaultNumFreeUnlockByGrindUses;
    mNumFreePurchaseUses = kDefaultNumFreePurchaseUses;
    mLastChanceWeight = kDefaultLastChanceWeight;
    mXp = kDefaultXp;
    mSkillBasedPowerUpGoalId = 0;
    mIsRetroEnabled = false;
    mName.clear();
    mDescription.clear();
    mIconBasePath.clear();
    mPreviewPath.clear();
    mPreviewVideoURL.clear();
    mSocialImage.clear();
    mCustomIntroString.clear();
    mSubName.clear();
    mLegal.clear();
    mDiscountPercents.clear();
    BuildIconNames();
}

void FervoHelper::Load() {
    // Every value is read again, so a key that left the entry since the last load falls back to
    // its default instead of keeping the old value.
    SetDefaults();
    // Without an object node the store would take the first key component as a container name.
    if (!IsObjectNode(mJson)) {
        if (mJson)
            ZAZI_TRACE(Trace::kTraceKindTrace, kFervoHelperTrace, 0, "Helper %d: the definition is not an object", mUId);
        return;
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return;
    Json::JsonDomNode* node = mJson;

    mType = store->GetGain(u"type", OutsideAmount::Kind::kId, node);
    mTypeId = store->GetGain(u"typeId", OutsideAmount::Kind::kId, node);
    mName = store->GetString(u"name", node);
    mDescription = store->GetString(u"description", node);
    mIconBasePath = store->GetString(u"iconBasePath", node);
    if (!IsSafeFileName(mIconBasePath.data(), mIconBasePath.size())) {
        // The base becomes part of several file paths; one that could reach outside the icon
        // folder is dropped rather than handed to the file layer.
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoHelperTrace, 0, "Helper %d: refusing the icon base path \"%s\"", mUId,
                   mIconBasePath.c_str());
        mIconBasePath.clear();
    }
    BuildIconNames();
    mPreviewPath = store->GetString(u"previewPath", node);
    mPreviewVideoURL = store->GetString(u"previewVideoURL", node);
    mSocialImage = store->GetString(u"socialImage", node);
    mFrequency = store->GetGain(u"frequency", OutsideAmount::Kind::kCount, node);
    mBag = store->GetGain(u"bag", OutsideAmount::Kind::kCount, node);
    mMaxInMatrix = store->GetGain(u"maxInMatrix", OutsideAmount::Kind::kCount, node);
    // A price below zero would pay the player for buying.
    mPrice = store->GetGain(u"price", OutsideAmount::Kind::kPrice, node);
    mUnlockedByDefault = store->GetBool(u"unlockedByDefault", node);
    mIsCorePowerUp = store->GetBool(u"isCorePowerUp", node);
    mPromotion = store->GetBool(u"promotion", node);
    mUsesToUnlock = store->GetGain(u"usesToUnlock", OutsideAmount::Kind::kCount, node);
    mRequestsToUnlock = store->GetGain(u"requestsToUnlock", OutsideAmount::Kind::kCount, node);
    mTriggerDuringLastHurrah = store->GetBool(u"triggerDuringLastHurrah", node);
    mCustomIntroString = store->GetString(u"customIntroString", node);
    mSkillBasedPowerUpGoalId = store->GetGain(u"skillBasedPowerUpGoalId", OutsideAmount::Kind::kId, node);
    mHasSkillGoal = mSkillBasedPowerUpGoalId > 0;

    if (Json::JsonDomNode* params = store->FindNode(u"params", node, true); IsObjectNode(params)) {
        mSubName = store->GetString(u"subName", params);
        mLegal = store->GetString(u"legal", params);
    }

    mColorR = store->GetField(u"colorR", 0, 255, node);
    mColorG = store->GetField(u"colorG", 0, 255, node);
    mColorB = store->GetField(u"colorB", 0, 255, node);

    ReadIfPresent(store, u"weighting", node, OutsideAmount::Kind::kCount, mWeighting);
    ReadIfPresent(store, u"numFreeUses", node, OutsideAmount::Kind::kHelperUses, mNumFreeUses);
    ReadIfPresent(store, u"numFreePOWUses", node, OutsideAmount::Kind::kHelperUses, mNumFreePOWUses);
    ReadIfPresent(store, u"numFreeUnlockByGrindUses", node, OutsideAmount::Kind::kHelperUses, mNumFreeUnlockByGrindUses);
    ReadIfPresent(store, u"numFreePurchaseUses", node, OutsideAmount::Kind::kHelperUses, mNumFreePurchaseUses);
    ReadIfPresent(store, u"lastChanceWeight", node, OutsideAmount::Kind::kCount, mLastChanceWeight);
    ReadIfPresent(store, u"xp", node, OutsideAmount::Kind::kExperience, mXp);
    store->TryGetBool(u"isRetroEnabled", mIsRetroEnabled, node);

    if (Json::JsonDomArray* discounts = store->GetArray(u"discountPercent", node, true)) {
        for (const Json::JsonDomNode* element : discounts->mElements) {
            int32_t percent = 0;
            if (OutsideAmount::ReadField(element, 0, 100, percent, "helper discount")) mDiscountPercents.push_back(percent);
        }
    }
}

void FervoHelper::BuildIconNames() {
    mIconNameSmall = mIconBasePath + "_sm";
    mIconNameNormal = mIconBasePath;
    mIconNameLarge = mIconBasePath + "_lg";
    mIconNameTicker = mIconBasePath + "_ticker";
}

kelvstl::string FervoHelper::GetIconPath() const {
    return IconPath(mIconBasePath, mIsRetroEnabled && IsCurrentEventRetro());
}

kelvstl::string FervoHelper::GetIconPathAnyEvent() const { return IconPath(mIconBasePath, mIsRetroEnabled); }

kelvstl::string FervoHelper::GetIconName(const char* suffix) const {
    const size_t suffixLength = suffix ? std::strlen(suffix) : 0;
    if (suffix && !IsSafeFileName(suffix, suffixLength)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kFervoHelperTrace, 0, "Helper %d: refusing the icon suffix \"%s\"", mUId, suffix);
        return kelvstl::string();
    }
    kelvstl::string name = mIconBasePath;
    if (mIsRetroEnabled && IsCurrentEventRetro()) name += kRetroNameSuffix;
    if (suffix) name.append(suffix, suffixLength);
    // Two harmless parts can still meet as ".." ("a." and ".png" style suffixes).
    if (!IsSafeFileName(name.data(), name.size())) return kelvstl::string();
    return name;
}

bool FervoHelper::IsSafeFileName(const char* name, size_t length) {
    if (!name) return length == 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
        if (c == '.' && i + 1 < length && name[i + 1] == '.') return false;
    }
    return true;
}

bool FervoHelper::IsCurrentEventRetro() {
    // The statistics manager hands out event data only while a tournament or the daily
    // challenge is being played; asking must not create it.
    if (!RivoriApp::StatsManager::HasInstance()) return false;
    const RivoriApp::TournamentInfo* info = RivoriApp::StatsManager::GetInstance()->GetCurrentTournamentInfo();
    return info && info->mRetro;
}

} // namespace Zazi::VududaDezor
