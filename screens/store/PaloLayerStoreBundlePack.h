#pragma once
// One row of the store's Bundles tab, and the card inside the bundle contents popup. The item it
// is given picks the row: a bundle (name, picture, item count, price, badge, deal, buy and info
// buttons), a section header (perks or other), a single perk or other item (picture, name,
// description, price or purchased state, its own buy button) or the restore-purchases row. The
// layout's animations show the widget group of each row; the card fills texts and pictures.
#include "screens/framework/PaloScreenWidget.h"

#include <memory>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloLayerStoreBundlePack : public PaloScreenWidget<PaloLayerStoreBundlePack> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_BundlePack.csb";
    static constexpr int32_t kCategoryPerks = 1;
    static constexpr int32_t kCategoryBundles = 5;
    static constexpr int32_t kCategoryOther = 6;
    static constexpr int32_t kBehaviorRestore = 4;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // An empty pointer keeps the previous item; any other item fills the card by its row kind.
    void SetShopItem(const std::shared_ptr<ShopItemData>& item);
    const std::shared_ptr<ShopItemData>& GetShopItem() const { return mItem; }
    // The holder the info button hands to the popup: it lives as long as the card.
    std::shared_ptr<ShopItemData>* GetItemHolder() { return &mItem; }
    void RefreshOwnedState();

    // The things in a bundle: helper uses and spins count their amounts, coins count as one.
    struct RewardCounts {
        int32_t mItems = 0;
        int32_t mBonus = 0;
    };
    static RewardCounts CountRewards(const ShopItemData& item);

    const kelvstl::string& GetPlayedAnimation() const { return mPlayed; }
    palo2d::ui::Button* GetBuyButton() const { return mBuy; }
    palo2d::ui::Button* GetInfoButton() const { return mInfo; }
    palo2d::ui::Button* GetOthersBuyButton() const { return mOthersBuy; }
    palo2d::ui::Button* GetRestoreButton() const { return mRestore; }

private:
    void ShowBundle();
    void Play(const kelvstl::string& name);

    std::shared_ptr<ShopItemData> mItem;
    palo2d::ui::ImageView* mPackImage = nullptr;
    palo2d::ui::Text* mPackName = nullptr;
    palo2d::ui::Text* mRewardItems = nullptr;
    palo2d::ui::Text* mRewardBonusItems = nullptr;
    palo2d::ui::Text* mPerctOff = nullptr;
    palo2d::ui::Text* mPrice = nullptr;
    palo2d::ui::Text* mDeal = nullptr;
    palo2d::ui::Button* mBuy = nullptr;
    palo2d::ui::Button* mInfo = nullptr;
    palo2d::ui::Text* mOthersHeader = nullptr;
    palo2d::ui::Text* mOthersHeaderDescription = nullptr;
    palo2d::ui::Text* mOthersName = nullptr;
    palo2d::ui::Text* mOthersDescription = nullptr;
    palo2d::ui::ImageView* mOthersImage = nullptr;
    palo2d::ui::Button* mOthersBuy = nullptr;
    palo2d::ui::Text* mOthersPrice = nullptr;
    palo2d::ui::Button* mRestore = nullptr;
    kelvstl::string mPlayed;
};

} // namespace Zazi::RivoriApp
