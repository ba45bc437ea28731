#pragma once
// The Coins tab of the store: a holder panel whose coin pack cards take the catalogue's coin
// items in order each time the tab enters the scene; cards left over are hidden. A card shows a
// pack's name, picture, coins, price, sale or bonus badge and deal line, and its buy button asks
// for the pack's product (518); the free-coins item's card opens the offer wall instead.
#include "screens/framework/PaloScreenWidget.h"

#include <memory>

namespace palo2d {
class Sprite;
}
namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloLayerStoreCoinPackElement : public PaloScreenWidget<PaloLayerStoreCoinPackElement> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_CoinPacks.csb";
    static constexpr int32_t kBehaviorCoins = 1;
    static constexpr int32_t kBehaviorFreeCoins = 6;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetShopItem(const std::shared_ptr<ShopItemData>& item) { mItem = item; }
    const std::shared_ptr<ShopItemData>& GetShopItem() const { return mItem; }
    void Refresh();
    palo2d::ui::Button* GetBuyButton() const { return mBuy; }
    // The animation the last Refresh played; empty when none.
    const kelvstl::string& GetPlayedAnimation() const { return mPlayed; }

private:
    void Play(const kelvstl::string& name);

    palo2d::Sprite* mIcon = nullptr;
    palo2d::ui::Text* mName = nullptr;
    palo2d::ui::Text* mOriginalValue = nullptr;
    palo2d::ui::Text* mSaleValue = nullptr;
    palo2d::ui::Text* mPerctOff = nullptr;
    palo2d::ui::Text* mCost = nullptr;
    palo2d::ui::Text* mDeal = nullptr;
    palo2d::ui::Button* mBuy = nullptr;
    std::shared_ptr<ShopItemData> mItem;
    kelvstl::string mPlayed;
};

class PaloLayerStoreCoinsView : public PaloScreenWidget<PaloLayerStoreCoinsView> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_Store_CoinsView.csb";
    static constexpr int32_t kSectionCoins = 0;
    static bool IsReaderRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    palo2d::ui::Layout* GetHolder() const { return mHolder; }

private:
    palo2d::ui::Layout* mHolder = nullptr;
};

} // namespace Zazi::RivoriApp
