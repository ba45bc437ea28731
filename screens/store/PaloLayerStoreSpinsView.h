#pragma once
// The Spins tab of the store: the spin packs of the catalogue in one holder and, below them, the
// premium items the player has unlocked in another. Each time the tab enters the scene the
// cards take the catalogue's items in order. A card shows a pack's name, picture, spins, price,
// badge and deal line; its buy button asks for the pack's product (518).
#include "screens/framework/PaloScreenWidget.h"

#include <memory>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloLayerStoreSpinPackItem : public PaloScreenWidget<PaloLayerStoreSpinPackItem> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_SpinPacks.csb";
    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetShopItem(const std::shared_ptr<ShopItemData>& item) { mItem = item; }
    const std::shared_ptr<ShopItemData>& GetShopItem() const { return mItem; }
    void Refresh();
    palo2d::ui::Button* GetBuyButton() const { return mBuy; }
    const kelvstl::string& GetPlayedAnimation() const { return mPlayed; }

private:
    void Play(const kelvstl::string& name);

    palo2d::ui::ImageView* mImage = nullptr;
    palo2d::ui::Text* mName = nullptr;
    palo2d::ui::Text* mSpins = nullptr;
    palo2d::ui::Text* mSpinsSale = nullptr;
    palo2d::ui::Text* mPerctOff = nullptr;
    palo2d::ui::Text* mPrice = nullptr;
    palo2d::ui::Text* mDeal = nullptr;
    palo2d::ui::Button* mBuy = nullptr;
    std::shared_ptr<ShopItemData> mItem;
    kelvstl::string mPlayed;
};

class PaloLayerStoreSpinsView : public PaloScreenWidget<PaloLayerStoreSpinsView> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_SpinsView.csb";
    static constexpr int32_t kSectionSpins = 2;
    static constexpr int32_t kSectionPremium = 3;
    static bool IsReaderRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    palo2d::ui::Layout* GetSpinsHolder() const { return mSpinsHolder; }
    palo2d::ui::Layout* GetPremiumHolder() const { return mPremiumHolder; }

private:
    palo2d::ui::Layout* mSpinsHolder = nullptr;
    palo2d::ui::Layout* mPremiumHolder = nullptr;
};

} // namespace Zazi::RivoriApp
