#pragma once
// The contents of one bundle ("Popup_StoreBundleInfo"): its coins, its spins or a note that it
// has none, up to ten power-up tiles and three finisher tiles, above the bundle's own card,
// through which the player buys it. Opened by a bundle card's info button with the card's item
// holder as the view's data; loaded afresh for each opening.
#include "screens/framework/PaloScreenWidget.h"
#include "services/store/ShopItemData.h"

#include <memory>
#include <vector>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class ListView;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerStoreBundleElement;
class PaloLayerStoreBundlePack;

class PaloSceneStoreBundlePopUp : public PaloScreenWidget<PaloSceneStoreBundlePopUp> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Popup_StoreBundleInfo.csb";
    static constexpr const char* kElementFile = "Scene_Store/Layer_Store_BundleElement.csb";
    static constexpr size_t kMaxPowerUpTiles = 10;
    static constexpr size_t kMaxFinisherTiles = 3;
    static constexpr int32_t kTilesPerRow = 5;
    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    const std::shared_ptr<ShopItemData>& GetItem() const { return mItem; }
    const std::vector<const ShopItemData::PrizeSlot*>& GetPowerUpPrizes() const { return mPowerUps; }
    const std::vector<const ShopItemData::PrizeSlot*>& GetFinisherPrizes() const { return mFinishers; }
    palo2d::ui::Layout* GetPowerUpPanel() const { return mPowerUpPanel; }
    palo2d::ui::ListView* GetFinisherList() const { return mFinisherList; }
    palo2d::ui::Button* GetCloseButton() const { return mClose; }
    PaloLayerStoreBundlePack* GetCard() const { return mCard; }
    const palo2d::Size& GetTileSize() const { return mTileSize; }

private:
    void Fill();
    void SortPrizes();
    PaloLayerStoreBundleElement* MakeTile(const ShopItemData::PrizeSlot* prize);

    palo2d::ui::Text* mPackName = nullptr;
    palo2d::ui::Button* mClose = nullptr;
    palo2d::ui::ImageView* mCoinsImage = nullptr;
    palo2d::ui::Text* mCoinValue = nullptr;
    palo2d::ui::Layout* mSpinsHolder = nullptr;
    palo2d::ui::Text* mSpinCount = nullptr;
    PaloLayerStoreBundlePack* mCard = nullptr;
    palo2d::ui::Text* mNoSpins = nullptr;
    palo2d::ui::Layout* mPowerUpPanel = nullptr;
    palo2d::ui::ListView* mFinisherList = nullptr;
    palo2d::Node* mPowerUpHead = nullptr;
    palo2d::Size mTileSize;
    std::shared_ptr<ShopItemData> mItem;
    const ShopItemData::PrizeSlot* mCoins = nullptr;
    const ShopItemData::PrizeSlot* mSpins = nullptr;
    std::vector<const ShopItemData::PrizeSlot*> mPowerUps;
    std::vector<const ShopItemData::PrizeSlot*> mFinishers;
};

} // namespace Zazi::RivoriApp
