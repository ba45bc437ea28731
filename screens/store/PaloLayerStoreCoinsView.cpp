/*
 * Deals the catalogue's coin items out to the cards in a holder panel and lets each card show and
 * sell its own. The view pairs cards with items by position, and calls SetShopItem before Refresh
 * because Refresh draws from the stored item alone. Both Refresh and OnTouch split on the item's
 * behaviour: a free-coins card shows a fixed label and leads to the offer wall, while other cards
 * show their coin prize and start a purchase. A price message rewrites just the cost label.
 */
#include "screens/store/PaloLayerStoreCoinsView.h"

#include "app/TextFormatting.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/store/StoreScreenParts.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"


namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

// Looks only among frames already in the cache. When the name is empty or not found the sprite
// keeps its present picture, and a name not found is reported.
void ShowSpriteFrame(palo2d::Sprite* sprite, const kelvstl::string& frame) {
    if (!sprite || frame.empty()) return;
    if (palo2d::SpriteFrame* found = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) sprite->setSpriteFrame(found);
    else ReportMiss(PaloLayerStoreCoinPackElement::kSceneFile, frame.c_str());
}

} // namespace

PALO_SCREEN_READER(PaloLayerStoreCoinPackElement);
PALO_SCREEN_READER(PaloLayerStoreCoinsView);

bool PaloLayerStoreCoinPackElement::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloLayerStoreCoinPackElement.className.empty();
}

bool PaloLayerStoreCoinsView::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreCoinsView.className.empty(); }

void PaloLayerStoreCoinPackElement::LoadMembers() {
    mIcon = Find<palo2d::Sprite>(this, "Sprite_CoinPackIcon", kSceneFile);
    mName = Find<palo2d::ui::Text>(this, "Text_CoinPackName", kSceneFile);
    mOriginalValue = Find<palo2d::ui::Text>(this, "Text_CoinOriginalValue", kSceneFile);
    mSaleValue = Find<palo2d::ui::Text>(this, "Text_CoinSaleValue", kSceneFile);
    mPerctOff = Find<palo2d::ui::Text>(this, "Text_PerctOff", kSceneFile);
    // The price may be left out of a layout.
    mCost = FindMember<palo2d::ui::Text>("Text_Cost");
    mDeal = Find<palo2d::ui::Text>(this, "Text_Deal", kSceneFile);
    mBuy = Find<palo2d::ui::Button>(this, "Button_Buy", kSceneFile);
    LoadTimeline(kSceneFile);
    // A freshly loaded card has no item, so Refresh, price messages and taps on the buy button do
    // nothing with it until SetShopItem is called.
    mItem.reset();
    // No matching Unsubscribe is needed in this class: the base's OnViewUnload leaves every id.
    Subscribe(this, {kMsgPricesLoaded});
}

void PaloLayerStoreCoinPackElement::OnViewUnload() {
    mIcon = nullptr;
    mName = mOriginalValue = mSaleValue = mPerctOff = mCost = mDeal = nullptr;
    mBuy = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerStoreCoinPackElement::Play(const kelvstl::string& name) {
    if (PlayNamed(this, GetTimeline(), name)) mPlayed = name;
}

void PaloLayerStoreCoinPackElement::Refresh() {
    // Cleared before the early returns, so a card with no item, with free coins or without a coin
    // prize reports no animation.
    mPlayed.clear();
    if (!mItem) return;
    const ShopItemData& item = *mItem;
    if (item.GetBehavior() == kBehaviorFreeCoins) {
        SetTextId(mName, item.GetHelpTitle());
        SetTextId(mCost, "STRID_CORE_GENERIC_FREE");
        ShowSpriteFrame(mIcon, item.GetIcon());
        // Free coins have no fixed amount to show. This branch also ends before any price, badge
        // or animation is chosen.
        if (mOriginalValue) mOriginalValue->setVisible(false);
        return;
    }
    const ShopItemData::PrizeSlot* coins = item.FindPrizeByType(kShopPrizeCoins);
    // A coin item without coins cannot be shown: the card stays as its layout has it.
    if (!coins) {
        ReportMiss(kSceneFile, item.GetName().c_str());
        return;
    }
    ShowSpriteFrame(mIcon, item.GetIcon());
    SetTextId(mName, item.GetHelpTitle());
    SetRawText(mOriginalValue, Grouped(coins->mReward));
    // Only behaviour 1 gets a store price; for another behaviour the label keeps the text it had.
    if (item.GetBehavior() == kBehaviorCoins) SetRawText(mCost, item.GetPriceText());
    const bool dealt = !item.GetDeal().empty();
    if (dealt) SetTextId(mDeal, item.GetDeal());
    const PackLook look = ChoosePackLook(item.GetOnSale(), dealt);
    if (look.mBadgeWord) SetRawText(mPerctOff, FormatSaleBadge(item.GetSalePerct(), look.mBadgeWord));
    // In sale state 2 the card shows two amounts, the plain reward in mOriginalValue and the total
    // here. In other states this label is not written.
    if (item.GetOnSale() == 2) SetRawText(mSaleValue, Grouped(coins->Total()));
    Play(look.mAnimation);
}

bool PaloLayerStoreCoinPackElement::HandleMessage(unsigned int id, void*) {
    // The behaviour check keeps a late price message from overwriting the free label that Refresh
    // put in the same widget.
    if (id == kMsgPricesLoaded && mItem && mItem->GetBehavior() == kBehaviorCoins) SetRawText(mCost, mItem->GetPriceText());
    return true;
}

void PaloLayerStoreCoinPackElement::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && sender == mBuy && type == palo2d::ui::Widget::TouchEventType::ENDED && mItem) {
        if (mItem->GetBehavior() != kBehaviorFreeCoins) {
            // Held: the purchase's messages may reach the catalogue before this returns.
            const std::shared_ptr<ShopItemData> item = mItem;
            BuyProduct(*item);
            LogStoreEvent(kBuyFromStore, item->GetProductIdText());
        } else if (!IsOnline() && !SupersoniciOS::Shared().IsLocalSandbox()) {
            // The ads' sandbox plays on this machine: it needs no connection.
            FervoPopUpManager::ShowNoInternetPopup();
        } else {
            SuperSonicAdj::GetInstance()->Init(nullptr);
            SuperSonicAdj::GetInstance()->ShowOfferWall();
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerStoreCoinsView::LoadMembers() { mHolder = Find<palo2d::ui::Layout>(this, "Panel_StoreCoinsHolder", kSceneFile); }

void PaloLayerStoreCoinsView::AttachToScene() {
    ShopItemManager* shop = ShopItemManager::GetInstance();
    const HolderCards<PaloLayerStoreCoinPackElement> walk(mHolder);
    int32_t slot = 0;
    for (PaloLayerStoreCoinPackElement* card : walk.Cards()) {
        // The slot advances for each card, shown or hidden, so card n always stands for item n.
        // With four cards and the items free coins, A and B, an unavailable offer wall hides card
        // 0, cards 1 and 2 still show A and B, and card 3 is hidden for want of an item.
        std::shared_ptr<ShopItemData> item = shop->GetCategoryItem(kSectionCoins, slot++);
        // A free-coins item uses up its slot even where the offer wall cannot be shown.
        const bool shown = item && (item->GetBehavior() != PaloLayerStoreCoinPackElement::kBehaviorFreeCoins || SuperSonicAdj::GetInstance()->CanShowOfferWall());
        card->setVisible(shown);
        // A hidden card is not given the new item, so it keeps whatever it held before.
        if (!shown) continue;
        card->SetShopItem(item);
        card->Refresh();
    }
}

} // namespace Zazi::RivoriApp
