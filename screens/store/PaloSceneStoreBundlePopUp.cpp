/*
 * Shows what a bundle contains: its card, its coins and spins, and a tile for each helper prize
 * that fits. Loading the members takes the item from the owning view, sorts its prize slots by
 * kind and builds the tiles. The tiles are given their prizes then but are told to show them only
 * when the popup attaches to the scene. The sorted lists hold plain pointers to slots obtained
 * from the item, so the popup's shared ownership of that item must last as long as they are used.
 */
#include "screens/store/PaloSceneStoreBundlePopUp.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "screens/framework/PaloLayerStoreBundleElement.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/store/PaloLayerStoreBundlePack.h"
#include "screens/store/StoreScreenParts.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

} // namespace

PALO_SCREEN_READER(PaloSceneStoreBundlePopUp);

bool PaloSceneStoreBundlePopUp::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloSceneStoreBundlePopUp.className.empty(); }

void PaloSceneStoreBundlePopUp::LoadMembers() {
    mPackName = Find<palo2d::ui::Text>(this, "Text_PackName", kSceneFile);
    mClose = Find<palo2d::ui::Button>(this, "Button_Close", kSceneFile);
    mCoinsImage = Find<palo2d::ui::ImageView>(this, "Image_Coins", kSceneFile);
    mCoinValue = Find<palo2d::ui::Text>(this, "Text_CoinValue", kSceneFile);
    mSpinsHolder = Find<palo2d::ui::Layout>(this, "Panel_SpinsHolder", kSceneFile);
    mSpinCount = Find<palo2d::ui::Text>(this, "Text_SpinCount", kSceneFile);
    mCard = Find<PaloLayerStoreBundlePack>(this, "FileNode_BundlePack", kSceneFile);
    mNoSpins = Find<palo2d::ui::Text>(this, "Text_NoSpins", kSceneFile);
    mPowerUpPanel = Find<palo2d::ui::Layout>(this, "Panel_PowerUps", kSceneFile);
    mFinisherList = Find<palo2d::ui::ListView>(this, "ListView_FIN", kSceneFile);
    mPowerUpHead = Find<palo2d::Node>(this, "Panel_PowerUpHead", kSceneFile);
    // The placeholder node supplies the size for the tiles and for the grid's steps, so it must be
    // read before Fill.
    if (palo2d::Node* dummy = Find<palo2d::Node>(this, "Panel_DummyBundleElement", kSceneFile)) mTileSize = dummy->getContentSize();
    mItem.reset();
    // These point at slots of the item just released, so they are dropped with it; otherwise a
    // popup loaded again could show the previous bundle's amounts.
    mCoins = mSpins = nullptr;
    Fill();
}

void PaloSceneStoreBundlePopUp::OnViewUnload() {
    mPackName = mCoinValue = mSpinCount = mNoSpins = nullptr;
    mClose = nullptr;
    mCoinsImage = nullptr;
    mSpinsHolder = mPowerUpPanel = nullptr;
    mFinisherList = nullptr;
    mPowerUpHead = nullptr;
    mCard = nullptr;
    PaloScreenWidget::OnViewUnload();
}

// Needs mItem to be set, which Fill checks first. If several slots hold coins, or several hold
// spins, the last one wins.
void PaloSceneStoreBundlePopUp::SortPrizes() {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    for (int32_t i = 0; i < kShopPrizeSlotCount; ++i) {
        const ShopItemData::PrizeSlot* slot = mItem->GetPrizeSlot(i);
        if (slot->mType == kShopPrizeHelperUses) {
            // Without the helper manager or a matching definition, the prize gets no tile.
            const VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(slot->mRewardId) : nullptr;
            // Finisher is tested first, so a helper that answers to both kinds goes to the
            // finisher list only.
            if (helper && helper->IsFinisher()) mFinishers.push_back(slot);
            else if (helper && helper->IsPowerUp()) mPowerUps.push_back(slot);
        } else if (slot->mType == kShopPrizeSpins) {
            mSpins = slot;
        } else if (slot->mType == kShopPrizeCoins) {
            mCoins = slot;
        }
    }
}

// Builds one tile and hands it its prize. Null means that the layout could not be built or its
// root is of another class, and callers must skip that tile.
PaloLayerStoreBundleElement* PaloSceneStoreBundlePopUp::MakeTile(const ShopItemData::PrizeSlot* prize) {
    palo2d::Node* node = BuildForView(kElementFile, GetOwner(), mTileSize);
    auto* tile = dynamic_cast<PaloLayerStoreBundleElement*>(node);
    if (!tile) {
        if (node) ReportMiss(kElementFile, "PaloLayerStoreBundleElement");
        return nullptr;
    }
    tile->SetShopPrize(prize);
    return tile;
}

void PaloSceneStoreBundlePopUp::Fill() {
    PaloView* owner = GetOwner();
    // Here the view's data word is the address of a shared pointer, not a number. Copying it gives
    // the popup its own share of the item; without it nothing is filled in.
    auto* holder = owner ? static_cast<std::shared_ptr<ShopItemData>*>(owner->mUserData) : nullptr;
    if (holder) mItem = *holder;
    if (!mItem) return;
    if (mCard) {
        mCard->SetShopItem(mItem);
        if (palo2d::Node* info = mCard->getChildByName("Button_Info")) info->setVisible(false);
        // The popup writes the pack's name in its own text below, so the card's copy is hidden.
        if (palo2d::Node* name = mCard->getChildByName("Text_PackName")) name->setVisible(false);
    }
    SetTextId(mPackName, mItem->GetHelpTitle());
    SortPrizes();
    if (mCoins) {
        SetRawText(mCoinValue, Grouped(mCoins->Total()));
        if (mCoinsImage) mCoinsImage->setVisible(true);
    }
    if (mSpins) {
        SetRawText(mSpinCount, Times(mSpins->Total()));
        if (mSpinsHolder) mSpinsHolder->setVisible(true);
    } else if (mNoSpins) {
        mNoSpins->setVisible(true);
    }
    const float headY = mPowerUpHead ? mPowerUpHead->getPositionY() : 0.0f;
    // Power-ups beyond the limit get no tile.
    const size_t powerUps = std::min(mPowerUps.size(), kMaxPowerUpTiles);
    for (size_t i = 0; i < powerUps && mPowerUpPanel; ++i) {
        PaloLayerStoreBundleElement* tile = MakeTile(mPowerUps[i]);
        // The index still advances, so a tile that fails leaves its cell empty and the others keep
        // their places.
        if (!tile) continue;
        const int32_t column = static_cast<int32_t>(i) % kTilesPerRow;
        const int32_t row = static_cast<int32_t>(i) / kTilesPerRow;
        mPowerUpPanel->addChild(tile);
        // Rows run downwards from the head. With 4 tiles to a row, tiles of 100 by 120 and the
        // head at 500, index 5 is column 1, row 1, and lands at x = 100, y = 500 - 240 = 260.
        tile->setPosition(palo2d::Vec2(mTileSize.width * static_cast<float>(column), headY - mTileSize.height * static_cast<float>(row + 1)));
    }
    if (!mFinisherList) return;
    mFinisherList->setPositionX(mFinisherList->getPositionX() - 0.5f * static_cast<float>(mFinishers.size()) * mTileSize.width);
    const size_t finishers = std::min(mFinishers.size(), kMaxFinisherTiles);
    for (size_t i = 0; i < finishers; ++i) {
        if (PaloLayerStoreBundleElement* tile = MakeTile(mFinishers[i])) mFinisherList->pushBackCustomItem(tile);
    }
}

void PaloSceneStoreBundlePopUp::AttachToScene() {
    for (palo2d::Node* parent : {static_cast<palo2d::Node*>(mPowerUpPanel), static_cast<palo2d::Node*>(mFinisherList)}) {
        if (!parent) continue;
        palo2d::Node* items = parent;
        // A list view keeps its items in an inner container, so walking the list's own children
        // would miss the tiles.
        if (mFinisherList && parent == mFinisherList) items = mFinisherList->getInnerContainer();
        for (palo2d::Node* child : items->getChildren()) {
            // The cast passes over nodes of the layout that are not prize tiles, such as a head or
            // placeholder inside the panel.
            if (auto* tile = dynamic_cast<PaloLayerStoreBundleElement*>(child)) tile->ShowShopPrize();
        }
    }
}

void PaloSceneStoreBundlePopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The base class handles the touch first, as closing the view can end this popup's life.
    PaloScreenWidget::OnTouch(sender, type);
    if (sender && sender == mClose && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // Logged before closing because it reads mItem; a popup without an item logs an empty
        // product id.
        LogStoreEvent(kClosedBundleInfo, mItem ? mItem->GetProductIdText() : kelvstl::string());
        PaloSceneManager::GetInstance()->CloseTopView();
    }
}

} // namespace Zazi::RivoriApp
