#pragma once
// One reward of a bundle as the store and the next-level popup list it: its picture and count.
#include "profile/leveling/LevelingManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "services/store/ShopItemData.h"

namespace Zazi::RivoriApp {

// For a level reward the element shows its picture (the power-up's or finisher's icon, the spins,
// the gold-rush game or the coins) and "x<count>"; it plays no animation of the reward's kind. A shop prize (a helper of a bundle) shows the helper's icon and
// "x<reward + bonus>".
class PaloLayerStoreBundleElement : public PaloScreenWidget<PaloLayerStoreBundleElement> {
public:
    static bool IsRegistered();
    // A copy: the level table may be read again while the element shows.
    void SetReward(const Profile::LevelReward& reward) { mReward = reward; }
    const Profile::LevelReward& GetReward() const { return mReward; }
    void Refresh();
    // The prize slot belongs to the caller's item, which outlives the element's fill.
    void SetShopPrize(const ShopItemData::PrizeSlot* prize) { mShopPrize = prize; }
    void ShowShopPrize();

private:
    void ShowPicture(const kelvstl::string& picture);
    void ShowCount(int32_t count);

    Profile::LevelReward mReward;
    const ShopItemData::PrizeSlot* mShopPrize = nullptr;
};

} // namespace Zazi::RivoriApp
