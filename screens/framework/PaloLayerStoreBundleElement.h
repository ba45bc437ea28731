#pragma once
// One reward of a bundle as the store and the next-level popup list it: the picture of its kind,
// brought in by the scene's animation of that kind, and its count.
#include "profile/leveling/LevelingManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "services/store/ShopItemData.h"

namespace Zazi::RivoriApp {

// A level reward shows, by its type: a power-up or finisher (its icon, or its icon in the unlock
// picture when the reward unlocks it), the spins, the gold-rush game or the coins; then
// "x<quantity>", left unseen for an unlock that brings no uses. A shop prize (a helper of a
// bundle) shows the helper's icon and "x<reward + bonus>". A reward the game cannot picture keeps
// the slot empty but still shows its count.
class PaloLayerStoreBundleElement : public PaloScreenWidget<PaloLayerStoreBundleElement> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_BundleElement.csb";
    static constexpr const char* kPowerUpAnimation = "animation_PowerUpItem";
    static constexpr const char* kFinisherAnimation = "animation_FinisherItem";
    static constexpr const char* kSpinAnimation = "animation_SpinItem";
    static constexpr const char* kGoldRushAnimation = "animation_NextLevel_GoldRush";
    static constexpr const char* kUnlockAnimation = "animation_NextLevel_Unlock";
    // Coins are owed like any other reward: they get a picture of their own.
    static constexpr const char* kCoinsAnimation = "animation_CoinsItem";

    static bool IsRegistered();
    void LoadMembers() override;
    void OnViewUnload() override;
    // A copy: the level table may be read again while the element shows.
    void SetReward(const Profile::LevelReward& reward) { mReward = reward; }
    const Profile::LevelReward& GetReward() const { return mReward; }
    void Refresh();
    // The prize slot belongs to the caller's item, which outlives the element's fill.
    void SetShopPrize(const ShopItemData::PrizeSlot* prize) { mShopPrize = prize; }
    void ShowShopPrize();
    // The animation the last fill played; empty when the reward had no picture.
    const kelvstl::string& GetShownKind() const { return mShownKind; }

private:
    // The member lookup and the timeline, once: an element made straight from its scene file
    // meets no view's load.
    void EnsureMembers();
    void ShowHelper(const char* image, const kelvstl::string& icon, const char* animation);
    void ShowKind(const char* animation);
    void ShowCount(int64_t count, bool shown);

    Profile::LevelReward mReward;
    const ShopItemData::PrizeSlot* mShopPrize = nullptr;
    kelvstl::string mShownKind;
    bool mMembersLoaded = false;
};

} // namespace Zazi::RivoriApp
