/*
 * Fills one store row from a shop item and turns taps on it into a purchase, a restore request or
 * the bundle popup. LoadMembers looks up the layout's widgets; SetShopItem then picks the kind of
 * row from the item's category and behaviour, writes its texts and plays the matching animation.
 * The item stays in mItem, which later messages and touches read to redraw the price or owned
 * state and to know what to buy. Price and restore messages are heard from entering the scene
 * until hiding, product grants only after a tap on the Others buy button.
 */
#include "screens/store/PaloLayerStoreBundlePack.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/store/StoreScreenParts.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ShopItemData.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;


} // namespace

PALO_SCREEN_READER(PaloLayerStoreBundlePack);

bool PaloLayerStoreBundlePack::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreBundlePack.className.empty(); }

void PaloLayerStoreBundlePack::LoadMembers() {
    mPackImage = Find<palo2d::ui::ImageView>(this, "Image_PackImage", kSceneFile);
    mPackName = Find<palo2d::ui::Text>(this, "Text_PackName", kSceneFile);
    mRewardItems = Find<palo2d::ui::Text>(this, "Text_RewardItems", kSceneFile);
    mRewardBonusItems = Find<palo2d::ui::Text>(this, "Text_RewardBonusItems", kSceneFile);
    mPerctOff = Find<palo2d::ui::Text>(this, "Text_PerctOff", kSceneFile);
    // Same lookup as the coin card's price, which a layout may leave out.
    mPrice = FindMember<palo2d::ui::Text>("Text_Price");
    mDeal = Find<palo2d::ui::Text>(this, "Text_Deal", kSceneFile);
    mBuy = Find<palo2d::ui::Button>(this, "Button_Buy", kSceneFile);
    mInfo = Find<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mOthersHeader = Find<palo2d::ui::Text>(this, "Text_OthersElementHeader", kSceneFile);
    mOthersHeaderDescription = Find<palo2d::ui::Text>(this, "Text_OthersHeaderDescription", kSceneFile);
    mOthersName = Find<palo2d::ui::Text>(this, "Text_OthersElementName", kSceneFile);
    mOthersDescription = Find<palo2d::ui::Text>(this, "Text_OthersElementDescription", kSceneFile);
    mOthersImage = Find<palo2d::ui::ImageView>(this, "Image_OthersElement", kSceneFile);
    mOthersBuy = Find<palo2d::ui::Button>(this, "Button_OthersElementBuy", kSceneFile);
    mOthersPrice = Find<palo2d::ui::Text>(this, "Text_OthersElementPrice", kSceneFile);
    mRestore = Find<palo2d::ui::Button>(this, "Button_RestorePurchase", kSceneFile);
    LoadTimeline(kSceneFile);
}

// The widget pointers are not owned, so they are dropped before the base unloads the view. mItem
// and mPlayed keep their values.
void PaloLayerStoreBundlePack::OnViewUnload() {
    mPackImage = mOthersImage = nullptr;
    mPackName = mRewardItems = mRewardBonusItems = mPerctOff = mPrice = mDeal = nullptr;
    mOthersHeader = mOthersHeaderDescription = mOthersName = mOthersDescription = mOthersPrice = nullptr;
    mBuy = mInfo = mOthersBuy = mRestore = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerStoreBundlePack::AttachToScene() { Subscribe(this, {kMsgPricesLoaded, kMsgRestoreFinishedWithItems}); }

// The grant message is on this list although AttachToScene does not ask for it: a purchase begun
// in OnTouch may still be waiting for its grant when the view hides.
void PaloLayerStoreBundlePack::OnViewHidden() { Unsubscribe(this, {kMsgProductGranted, kMsgPricesLoaded, kMsgRestoreFinishedWithItems}); }

void PaloLayerStoreBundlePack::Play(const kelvstl::string& name) {
    // The name is kept only when PlayNamed reports success, so after SetShopItem has cleared
    // mPlayed, an empty string means that no animation ran for the present item.
    if (PlayNamed(this, GetTimeline(), name)) mPlayed = name;
}

// Chooses the row by category first and by header or behaviour second. For example, category 6
// with behaviour 4 gives the restore row, while category 6 with another behaviour and no header
// gives a normal row. An item of a category other than 1, 5 or 6 is stored but changes no widget.
void PaloLayerStoreBundlePack::SetShopItem(const std::shared_ptr<ShopItemData>& item) {
    if (!item) return;
    if (mItem != item) mItem = item;
    mPlayed.clear();
    const int32_t category = item->GetCategory();
    if (category == kCategoryPerks || category == kCategoryOther) {
        if (item->IsHeader()) {
            SetTextId(mOthersHeader, GetShopCategoryTitleId(category));
            Play("animation_Header");
            SetTextId(mOthersHeaderDescription,
                      category == kCategoryOther ? "STRID_CORE_STORE_OTHER_DESCRIPTION" : "STRID_CORE_STORE_UPGRADE_DESCRIPTION");
        } else if (item->GetBehavior() == kBehaviorRestore) {
            Play("animation_RestorePurchase");
        } else {
            if (item->GetIcon().empty()) {
                // Cards are reused for other rows, so without this an item that has no icon would
                // appear beside the previous item's picture.
                if (mOthersImage) mOthersImage->setVisible(false);
            } else {
                ShowFrame(mOthersImage, item->GetIcon());
            }
            SetTextId(mOthersName, item->GetHelpTitle());
            SetTextId(mOthersDescription, item->GetHelpDescription());
            RefreshOwnedState();
            Play("animation_Normal");
        }
    } else if (category == kCategoryBundles) {
        ShowBundle();
    }
}

// Helper uses and spins add their amounts, while a coin slot adds one whatever its amount, and its
// bonus is ignored. With 3 helper uses (bonus 1), 10 spins (bonus 5) and 5000 coins, mItems is 3 +
// 10 + 1 = 14 and mBonus is 1 + 5 = 6.
PaloLayerStoreBundlePack::RewardCounts PaloLayerStoreBundlePack::CountRewards(const ShopItemData& item) {
    RewardCounts counts;
    for (int32_t i = 0; i < kShopPrizeSlotCount; ++i) {
        const ShopItemData::PrizeSlot* slot = item.GetPrizeSlot(i);
        if (slot->mType == kShopPrizeHelperUses || slot->mType == kShopPrizeSpins) {
            counts.mItems += slot->mReward;
            counts.mBonus += slot->mRewardBonus;
        } else if (slot->mType == kShopPrizeCoins) {
            ++counts.mItems;
        }
    }
    return counts;
}

void PaloLayerStoreBundlePack::ShowBundle() {
    const ShopItemData& item = *mItem;
    SetTextId(mPackName, item.GetHelpTitle());
    ShowFrame(mPackImage, item.GetIcon());
    SetRawText(mPrice, item.GetPriceText());
    const RewardCounts counts = CountRewards(item);
    // Sale state 2 shows both counts: 14 items with a bonus of 6 give 14 in mRewardItems and 20 in
    // mRewardBonusItems. In other states the plain count goes to mRewardBonusItems alone, and
    // mRewardItems is not written.
    if (item.GetOnSale() == 2) {
        SetRawText(mRewardItems, Grouped(counts.mItems));
        SetRawText(mRewardBonusItems, Grouped(counts.mItems + counts.mBonus));
    } else {
        SetRawText(mRewardBonusItems, Grouped(counts.mItems));
    }
    const bool dealt = !item.GetDeal().empty();
    if (dealt) SetTextId(mDeal, item.GetDeal());
    const PackLook look = ChoosePackLook(item.GetOnSale(), dealt, "Bundle");
    // A look without a badge word has no badge to fill, so the label is left alone.
    if (look.mBadgeWord) SetRawText(mPerctOff, FormatSaleBadge(item.GetSalePerct(), look.mBadgeWord));
    Play(look.mAnimation);
}

void PaloLayerStoreBundlePack::RefreshOwnedState() {
    if (!mItem) return;
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a profile the item counts as not owned, so the price is shown and the button stays
    // enabled.
    const bool owned = profile && profile->IsUnlocked(mItem->GetUnlockId());
    if (owned) SetTextId(mOthersPrice, "STRID_CORE_STORE_PURCHASED");
    else SetRawText(mOthersPrice, mItem->GetPriceText());
    if (mOthersBuy) mOthersBuy->setEnabled(!owned);
}

bool PaloLayerStoreBundlePack::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgRestoreFinishedWithItems) {
        RefreshOwnedState();
    } else if (id == kMsgProductGranted) {
        // The product id travels as the pointer's own value and must not be dereferenced. Null
        // names no product: the row refreshes and goes on listening. A matching id ends the wait,
        // and the id of another product is ignored.
        if (!data) {
            RefreshOwnedState();
        } else if (mItem && reinterpret_cast<intptr_t>(data) == mItem->GetProductId()) {
            RefreshOwnedState();
            Unsubscribe(this, {kMsgProductGranted});
        }
    } else if (id == kMsgPricesLoaded) {
        // Bundles show their price in mPrice, which RefreshOwnedState does not touch; the other
        // rows get theirs from the call below.
        if (mItem && mItem->GetCategory() == kCategoryBundles) SetRawText(mPrice, mItem->GetPriceText());
        RefreshOwnedState();
    }
    return true;
}

void PaloLayerStoreBundlePack::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED && mItem) {
        // Held: closing the popup that holds this card lets the card go.
        const std::shared_ptr<ShopItemData> item = mItem;
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        if (sender == mBuy) {
            // The tap sounds before a close frees the card inside its own touch.
            PaloScreenWidget::OnTouch(sender, type);
            if (scenes->IsViewOpen(kelvstl::string(kBundleInfoView))) {
                LogStoreEvent(kBuyFromInfo, item->GetProductIdText());
                scenes->CloseTopView();
            } else {
                LogStoreEvent(kBuyFromStore, item->GetProductIdText());
            }
            BuyProduct(*item);
            // The base has already handled this touch, and closing the popup may have freed the
            // card, so the shared call at the end must not be reached.
            return;
        }
        if (sender == mOthersBuy) {
            LogStoreEvent(kBuyFromStore, item->GetProductIdText());
            BuyProduct(*item);
            Subscribe(this, {kMsgProductGranted});
        } else if (sender == mInfo) {
            LogStoreEvent(kClickedBundleInfo, item->GetProductIdText());
            // The popup gets the address of mItem, not a copy, so a later SetShopItem on this card
            // changes what it finds there.
            scenes->ShowViewByName(kelvstl::string(kBundleInfoView), GetItemHolder());
        } else if (sender == mRestore) {
            LogStoreEvent(kBuyFromStore, item->GetProductIdText());
            // Asked before the restore starts because this message turns the lobby's busy look on
            // and the outcome turns it off. An outcome that came first would leave the look on.
            Send(kMsgRestoreAsked);
            // The 1 is a value carried in the pointer, not an address.
            Send(kMsgRestoreResultWanted, reinterpret_cast<void*>(intptr_t{1}));
            RivoriSPManager::GetInstance()->RestorePurchases();
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
