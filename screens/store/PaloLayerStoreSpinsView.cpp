/*
 * Fills the store's spin cards from the shop catalogue and sends purchases off from them. When the
 * tab attaches, the view walks the cards of its two holders, pairs them by position with the items
 * of the matching section, and has the matched cards draw themselves; the premium row also asks
 * the profile whether an item is unlocked. A card shares ownership of its item, and the item must
 * be set before a redraw, since without one the card leaves its widgets alone. After that, the
 * prices message rewrites the price text alone.
 */
#include "screens/store/PaloLayerStoreSpinsView.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/store/StoreScreenParts.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"


namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

using SpinCardWalk = HolderCards<PaloLayerStoreSpinPackItem>;

} // namespace

PALO_SCREEN_READER(PaloLayerStoreSpinPackItem);
PALO_SCREEN_READER(PaloLayerStoreSpinsView);

bool PaloLayerStoreSpinPackItem::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreSpinPackItem.className.empty(); }

bool PaloLayerStoreSpinsView::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreSpinsView.className.empty(); }

void PaloLayerStoreSpinPackItem::LoadMembers() {
    mImage = Find<palo2d::ui::ImageView>(this, "Image_SpinItem", kSceneFile);
    mName = Find<palo2d::ui::Text>(this, "Text_SpinPackName", kSceneFile);
    mSpins = Find<palo2d::ui::Text>(this, "Text_NoOfSpins", kSceneFile);
    mSpinsSale = Find<palo2d::ui::Text>(this, "Text_NoOfSpins_Sale", kSceneFile);
    mPerctOff = Find<palo2d::ui::Text>(this, "Text_PerctOff", kSceneFile);
    mPrice = FindMember<palo2d::ui::Text>("Text_Price");
    mDeal = Find<palo2d::ui::Text>(this, "Text_Deal", kSceneFile);
    mBuy = Find<palo2d::ui::Button>(this, "Button_Buy", kSceneFile);
    LoadTimeline(kSceneFile);
}

void PaloLayerStoreSpinPackItem::OnViewUnload() {
    mImage = nullptr;
    mName = mSpins = mSpinsSale = mPerctOff = mPrice = mDeal = nullptr;
    mBuy = nullptr;
    PaloScreenWidget::OnViewUnload();
}

// Prices can arrive after the card was filled, so it listens from attach until it is hidden. Both
// calls must name the same message.
void PaloLayerStoreSpinPackItem::AttachToScene() { Subscribe(this, {kMsgPricesLoaded}); }

void PaloLayerStoreSpinPackItem::OnViewHidden() { Unsubscribe(this, {kMsgPricesLoaded}); }

void PaloLayerStoreSpinPackItem::Play(const kelvstl::string& name) {
    // The name is recorded only when the animation was found and started, so an empty mPlayed
    // after a refresh means that nothing played.
    if (PlayNamed(this, GetTimeline(), name)) mPlayed = name;
}

// Draws the held item. The played name is cleared first, so both early returns leave it empty.
void PaloLayerStoreSpinPackItem::Refresh() {
    mPlayed.clear();
    if (!mItem) return;
    const ShopItemData& item = *mItem;
    const ShopItemData::PrizeSlot* spins = item.FindPrizeByType(kShopPrizeSpins);
    // A spin item without spins cannot be shown: the card stays as its layout has it.
    if (!spins) {
        ReportMiss(kSceneFile, item.GetName().c_str());
        return;
    }
    ShowFrame(mImage, item.GetIcon());
    SetTextId(mName, item.GetHelpTitle());
    SetRawText(mSpinsSale, Grouped(spins->Total()));
    SetRawText(mPrice, item.GetPriceText());
    const bool dealt = !item.GetDeal().empty();
    // Without a deal the old text stays in the widget; the look chosen below is told that there is
    // none.
    if (dealt) SetTextId(mDeal, item.GetDeal());
    const PackLook look = ChoosePackLook(item.GetOnSale(), dealt);
    // A null badge word means that this look has no badge, so its text is left untouched.
    if (look.mBadgeWord) SetRawText(mPerctOff, FormatSaleBadge(item.GetSalePerct(), look.mBadgeWord));
    // The total was already written above; the plain reward is added only in sale state 2. In
    // other states mSpins keeps the text it had.
    if (item.GetOnSale() == 2) SetRawText(mSpins, Grouped(spins->mReward));
    Play(look.mAnimation);
}

bool PaloLayerStoreSpinPackItem::HandleMessage(unsigned int id, void*) {
    if (id == kMsgPricesLoaded && mItem) SetRawText(mPrice, mItem->GetPriceText());
    return true;
}

void PaloLayerStoreSpinPackItem::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && sender == mBuy && type == palo2d::ui::Widget::TouchEventType::ENDED && mItem) {
        // The local copy keeps the item alive until the event is logged, even if mItem is replaced
        // during the purchase call.
        const std::shared_ptr<ShopItemData> item = mItem;
        BuyProduct(*item);
        LogStoreEvent(kBuyFromStore, item->GetProductIdText());
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerStoreSpinsView::LoadMembers() {
    mSpinsHolder = Find<palo2d::ui::Layout>(this, "Panel_StoreSpinsHolder", kSceneFile);
    mPremiumHolder = Find<palo2d::ui::Layout>(this, "Panel_StorePremiumHolder", kSceneFile);
}

void PaloLayerStoreSpinsView::AttachToScene() {
    ShopItemManager* shop = ShopItemManager::GetInstance();
    {
        const SpinCardWalk walk(mSpinsHolder);
        int32_t slot = 0;
        for (PaloLayerStoreSpinPackItem* card : walk.Cards()) {
            // An earlier attach may have hidden this card, so it is shown again before its slot is
            // looked up.
            card->setVisible(true);
            // The slot advances for a card without an item too, so card and slot numbers stay in
            // step: with items in slots 0 and 1 and three cards, the third asks for slot 2, gets
            // nothing and is hidden.
            std::shared_ptr<ShopItemData> item = shop->GetCategoryItem(kSectionSpins, slot++);
            if (!item) {
                card->setVisible(false);
                continue;
            }
            card->SetShopItem(item);
            card->Refresh();
        }
    }
    const SpinCardWalk walk(mPremiumHolder);
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    int32_t slot = 0;
    for (PaloLayerStoreSpinPackItem* card : walk.Cards()) {
        card->setVisible(true);
        std::shared_ptr<ShopItemData> item = shop->GetCategoryItem(kSectionPremium, slot++);
        // A missing profile counts as nothing unlocked. Unlike the loop above, a card that fails
        // here is not hidden itself; its holder is.
        if (item && profile && profile->IsUnlocked(item->GetUnlockId())) {
            card->SetShopItem(item);
            if (mPremiumHolder) mPremiumHolder->setVisible(true);
            card->Refresh();
        } else if (mPremiumHolder) {
            // The last card walked decides the holder's visibility, as the premium row is one.
            mPremiumHolder->setVisible(false);
        }
    }
}

} // namespace Zazi::RivoriApp
