/*
 * Binds the badge's emblem and star row by name and passes a tier on to them; a tier key is first
 * parsed into tier and sub-tier, and both ways end in SetTier.
 */
#include "screens/battles/PaloLayerBattlesTier.h"

#include "palo/widgets/ImageView.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesTierStars.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesTier);

bool PaloLayerBattlesTier::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesTier.className.empty(); }

kelvstl::string PaloLayerBattlesTier::TierImageName(int32_t tierNumber) {
    // The longest int takes 11 characters, which makes the name 27 long, so it fits with its
    // terminator.
    char name[40];
    std::snprintf(name, sizeof(name), "Common/Tier_%d.png", tierNumber);
    return name;
}

void PaloLayerBattlesTier::LoadMembers() {
    mTierImage = FindBattlePart<palo2d::ui::ImageView>(this, "Image_Tier", kSceneFile);
    mStars = FindBattlePart<PaloLayerBattlesTierStars>(this, "ProjectNode_Stars", kSceneFile);
}

void PaloLayerBattlesTier::OnViewUnload() {
    mTierImage = nullptr;
    mStars = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesTier::SetTierKey(const kelvstl::string& tierKey) {
    const BattleTierManager::TierKey tier = BattleTierManager::GetInstance()->ParseTierKey(tierKey);
    SetTier(tier.mTier, tier.mSubTier);
}

void PaloLayerBattlesTier::SetTier(int32_t tierNumber, int32_t starCount) {
    // PLIST makes the name a sprite frame from a loaded sheet, not a file path.
    if (mTierImage) mTierImage->loadTexture(TierImageName(tierNumber), palo2d::ui::Widget::TextureResType::PLIST);
    // The emblem and the stars are checked apart, so a badge that lacks one still updates the
    // other.
    if (!mStars) return;
    mStars->setVisible(tierNumber != 0);
    mStars->SetStars(starCount);
}

void PaloLayerBattlesTier::PlayStarLevelUp(int32_t fromStars, int32_t toStars) {
    if (mStars) mStars->PlayLevelUp(fromStars, toStars);
}

} // namespace Zazi::RivoriApp
