#include "screens/framework/PaloLayerStoreBundleElement.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerStoreBundleElement);

bool PaloLayerStoreBundleElement::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreBundleElement.className.empty(); }

void PaloLayerStoreBundleElement::Refresh() {
    kelvstl::string picture;
    if (mReward.IsType("spin")) {
        picture = "Common/Icon_BonusFervo.png";
    } else if (mReward.IsType("goldRushGame")) {
        picture = "Common/BonusFervoItemGoldCover.png";
    } else if (mReward.IsType("coins")) {
        picture = "Common/Coin_Medium.png";
    } else if (FervoHelperManager::HasInstance()) {
        if (const VududaDezor::FervoHelper* helper = FervoHelperManager::GetInstance()->FindByDefinition(mReward.mUId)) picture = helper->GetIconPath();
    }
    ShowPicture(picture);
    ShowCount(static_cast<int32_t>(mReward.mQuantity));
}

void PaloLayerStoreBundleElement::ShowShopPrize() {
    if (!mShopPrize) return;
    const VududaDezor::FervoHelper* helper =
        FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance()->FindByDefinition(mShopPrize->mRewardId) : nullptr;
    // A helper the game does not know keeps the layout's picture; the count is written anyway.
    if (helper && (helper->IsPowerUp() || helper->IsFinisher())) ShowPicture(helper->GetIconPath());
    ShowCount(mShopPrize->mReward + mShopPrize->mRewardBonus);
}

void PaloLayerStoreBundleElement::ShowPicture(const kelvstl::string& picture) {
    auto* image = FindMember<palo2d::ui::ImageView>("Image_Reward");
    if (image && !picture.empty() && palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture)) {
        image->loadTexture(picture, palo2d::ui::Widget::TextureResType::PLIST);
    }
}

void PaloLayerStoreBundleElement::ShowCount(int32_t value) {
    char count[24];
    std::snprintf(count, sizeof(count), "x%d", value);
    if (auto* text = FindMember<palo2d::ui::Text>("Text_Count")) text->setString(count, true);
}

} // namespace Zazi::RivoriApp
