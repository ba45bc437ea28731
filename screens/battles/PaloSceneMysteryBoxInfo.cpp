/*
 * Explains one tier's mystery box, using that tier's quest reward record. Attaching takes the tier
 * index from the owning view and passes it to Refresh, which turns the two helper weights into a
 * state, plays that state's animation and then fills the badge, texts and pictures. The widgets
 * are found on load and stay valid until the unload clears them. A tap on the close button closes
 * the top view.
 */
#include "screens/battles/PaloSceneMysteryBoxInfo.h"

#include "app/TextFormatting.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTier.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneMysteryBoxInfo);

bool PaloSceneMysteryBoxInfo::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneMysteryBoxInfo.className.empty(); }

// Weights act as yes or no here, and zero or a negative value counts as no. Weights 30 and 5 give
// the default state, 30 and 0 the either state, 0 and 0 no bonus prize.
int32_t PaloSceneMysteryBoxInfo::StateFor(int32_t powerUpWeight, int32_t finisherWeight) {
    const bool powerUps = powerUpWeight > 0;
    const bool finishers = finisherWeight > 0;
    if (powerUps && finishers) return kMysteryBoxInfoDefault;
    if (!powerUps && !finishers) return kMysteryBoxInfoNoBonusPrize;
    return kMysteryBoxInfoEitherPowerUpOrFinisher;
}

const char* PaloSceneMysteryBoxInfo::StateAnimation(int32_t state) {
    switch (state) {
    case kMysteryBoxInfoDefault: return "animation_Default";
    case kMysteryBoxInfoNoBonusPrize: return "animation_NoBonusPrize";
    case kMysteryBoxInfoEitherPowerUpOrFinisher: return "animation_EitherPowerupOrFinisher";
    // An unknown state yields an empty name instead of null, so the result can be assigned to a
    // string.
    default: return "";
    }
}

void PaloSceneMysteryBoxInfo::LoadMembers() {
    mTierBadge = FindBattlePart<PaloLayerBattlesTier>(this, "FileNode_Tier", kSceneFile);
    mPowerUpRewardsImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_PowerupRewards", kSceneFile);
    mFinisherRewardsImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_FinisherRewards", kSceneFile);
    mCurrentTierText = FindBattlePart<palo2d::ui::Text>(this, "Text_Current_Tier", kSceneFile);
    mCoinRewardText = FindBattlePart<palo2d::ui::Text>(this, "Text_Coin_Reward", kSceneFile);
    mRewardText = FindBattlePart<palo2d::ui::Text>(this, "Text_Reward", kSceneFile);
    mCloseButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Close", kSceneFile);
    mBoxSprite = FindBattlePart<palo2d::Sprite>(this, "Sprite_Mystery_Box_Icon", kSceneFile);
    LoadTimeline(kSceneFile);
    // A missing timeline is reported but does not stop the load; the texts and pictures can still
    // be filled.
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
}

void PaloSceneMysteryBoxInfo::OnViewUnload() {
    mTierBadge = nullptr;
    mPowerUpRewardsImage = mFinisherRewardsImage = nullptr;
    mCurrentTierText = mCoinRewardText = mRewardText = nullptr;
    mCloseButton = nullptr;
    mBoxSprite = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloSceneMysteryBoxInfo::AttachToScene() { Refresh(); }

void PaloSceneMysteryBoxInfo::Refresh() {
    PaloView* view = GetOwner();
    // The user data pointer carries the index itself, not an address, so it is converted back to a
    // number and must not be dereferenced. Without an owning view, tier 0 is used.
    Refresh(view ? static_cast<int32_t>(reinterpret_cast<intptr_t>(view->mUserData)) : 0);
}

void PaloSceneMysteryBoxInfo::Refresh(int32_t tierIndex) {
    // Cleared before the lookups, so after an early return GetShownAnimation gives an empty name
    // instead of that of an earlier tier.
    mShownAnimation.clear();
    BattleTier* tier = BattleTierManager::HasInstance() ? BattleTierManager::GetInstance()->FindTier(tierIndex) : nullptr;
    const BattleTierDBQReward* reward = tier ? tier->GetQuestReward() : nullptr;
    if (!reward) return;
    const int32_t state = StateFor(reward->mPowerUpWeight, reward->mFinisherWeight);
    mShownAnimation = StateAnimation(state);
    PlayBattleAnimation(GetTimeline(), this, mShownAnimation, false, kSceneFile);
    if (state == kMysteryBoxInfoEitherPowerUpOrFinisher) {
        // In this state exactly one weight is above 0, so testing one decides for both: weights 0
        // and 5 hide the power-up picture, 5 and 0 the finisher picture.
        palo2d::ui::ImageView* hidden = reward->mPowerUpWeight < 1 ? mPowerUpRewardsImage : mFinisherRewardsImage;
        if (hidden) hidden->setVisible(false);
    }
    if (mTierBadge) mTierBadge->SetTier(tierIndex, kBadgeStars);
    const kelvstl::string tierName = GetLocalizedText(GetBattleTierNameStringId(tierIndex));
    // The tier's name fills the single placeholder: a tier named "Gold" reads "Gold mystery box"
    // in the English pattern.
    if (mCurrentTierText) mCurrentTierText->setString(FormatCheckedTemplate(kNameText, kNameEnglish, {tierName}), true);
    if (mBoxSprite) mBoxSprite->setTexture(PaloLayerMysteryChest::MysteryBoxImagePath(tierIndex), 1);
    if (mCoinRewardText) mCoinRewardText->setString(FormatPaddedNumber(reward->mGuaranteedCoins, -1), true);
}

void PaloSceneMysteryBoxInfo::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The null test on sender matters when the close button was not found: two null pointers would
    // otherwise compare equal and close the view.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mCloseButton) {
        // The closing view may be the last holder of this popup: it stays alive for the sound.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidgetBase::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
