#include "screens/framework/PaloLayerStoreBundleElement.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "data/json/OutsideAmount.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerStoreBundleElement);

bool PaloLayerStoreBundleElement::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreBundleElement.className.empty(); }

void PaloLayerStoreBundleElement::LoadMembers() { EnsureMembers(); }

void PaloLayerStoreBundleElement::OnViewUnload() {
    mShopPrize = nullptr;
    PaloScreenWidget::OnViewUnload();
    mMembersLoaded = false;
}

void PaloLayerStoreBundleElement::EnsureMembers() {
    if (mMembersLoaded) return;
    mMembersLoaded = true;
    LoadTimeline(kSceneFile);
}

namespace {

const VududaDezor::FervoHelper* BundleElementHelper(int32_t uid) {
    return FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance()->FindByDefinition(uid) : nullptr;
}

} // namespace

void PaloLayerStoreBundleElement::Refresh() {
    EnsureMembers();
    mShownKind.clear();
    // The type is matched as the grant matches it, so that every reward the player is given is
    // also pictured.
    if (mReward.IsType("spin")) {
        ShowKind(kSpinAnimation);
    } else if (mReward.IsType("goldRushGame")) {
        ShowKind(kGoldRushAnimation);
    } else if (mReward.IsType("coins")) {
        ShowKind(kCoinsAnimation);
    } else if (mReward.IsType("powerup") || mReward.IsType("finisher") || mReward.IsType("unlock")) {
        const VududaDezor::FervoHelper* helper = BundleElementHelper(mReward.mUId);
        const bool kindMatches = helper && (mReward.IsType("powerup") ? helper->IsPowerUp()
                                            : mReward.IsType("finisher") ? helper->IsFinisher()
                                                                          : helper->IsPowerUp() || helper->IsFinisher());
        if (kindMatches && mReward.mUnlock) {
            ShowHelper("Image_UnlockIcon", helper->GetIconPath(), kUnlockAnimation);
        } else if (kindMatches && helper->IsPowerUp()) {
            ShowHelper("Image_PUIcon", helper->GetIconPath(), kPowerUpAnimation);
        } else if (kindMatches) {
            ShowHelper("Image_FinisherIcon", helper->GetIconPath(), kFinisherAnimation);
        }
    }
    // What the level grants, never the low bits: a quantity the amount rule refuses shows as none.
    // A type that grants no amount (an unlock) still writes its count, held to the rule as uses,
    // whose ceiling is below every granting kind's: no refused grant shows through it.
    int32_t quantity = 0;
    if (!mReward.Quantity(quantity)) Json::OutsideAmount::Gain(mReward.mQuantity, Json::OutsideAmount::Kind::kHelperUses, quantity, "level reward count");
    // An unlock that brings no uses gives the player a helper, not "x0" of it: its count stands
    // hidden. One that brings uses shows them, as the grant adds them.
    ShowCount(quantity, !(mReward.mUnlock && quantity == 0));
}

void PaloLayerStoreBundleElement::ShowShopPrize() {
    EnsureMembers();
    if (!mShopPrize) return;
    mShownKind.clear();
    // A helper the game does not know leaves the slot as it is; the count is written anyway.
    if (const VududaDezor::FervoHelper* helper = BundleElementHelper(mShopPrize->mRewardId)) {
        if (helper->IsPowerUp()) {
            ShowHelper("Image_PUIcon", helper->GetIconPath(), kPowerUpAnimation);
        } else if (helper->IsFinisher()) {
            ShowHelper("Image_FinisherIcon", helper->GetIconPath(), kFinisherAnimation);
        }
    }
    ShowCount(mShopPrize->Total(), true);
}

void PaloLayerStoreBundleElement::ShowHelper(const char* image, const kelvstl::string& icon, const char* animation) {
    auto* view = FindMember<palo2d::ui::ImageView>(image);
    if (view && !icon.empty() && palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon)) {
        view->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
    }
    ShowKind(animation);
}

void PaloLayerStoreBundleElement::ShowKind(const char* animation) {
    if (PlayAnimation(animation, 0)) mShownKind = animation;
}

void PaloLayerStoreBundleElement::ShowCount(int64_t value, bool shown) {
    char count[24];
    std::snprintf(count, sizeof(count), "x%lld", static_cast<long long>(value));
    if (auto* text = FindMember<palo2d::ui::Text>("Text_NoOfItems")) {
        text->setString(count, true);
        // A list reuses its tiles: each fill says whether its count shows.
        text->setVisible(shown);
    }
}

} // namespace Zazi::RivoriApp
