/*
 * Chooses a shop item for what the player lacks, dresses the popup to match and starts the
 * purchase. Loading the members reads the mode from the owning view and runs the whole setup at
 * once: the item is looked up, the texts and animation follow the mode, and then the price and Buy
 * button are fitted to what was found. The offered item is kept for the popup's later work, as a
 * tap on Buy sends it to the store and a grant message carrying its product id closes the popup.
 */
#include "screens/store/PaloSceneNeedMoreCoinsAndEnergyPopUp.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/store/StoreScreenParts.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

std::shared_ptr<ShopItemData> FindShopItem(const char* name) { return ShopItemManager::GetInstance()->FindItemByName(name, true); }

} // namespace

PALO_SCREEN_READER(PaloSceneNeedMoreCoinsAndEnergyPopUp);

bool PaloSceneNeedMoreCoinsAndEnergyPopUp::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneNeedMoreCoinsAndEnergyPopUp.className.empty();
}

void PaloSceneNeedMoreCoinsAndEnergyPopUp::LoadMembers() {
    // The timeline and the widgets have to be in place before SetUpOffer at the end, which writes
    // the texts and plays the mode's animation.
    LoadTimeline(kSceneFile);
    mPrice = Find<palo2d::ui::Text>(this, "Text_Price", kSceneFile);
    mBuy = Find<palo2d::ui::Button>(this, "Button_Buy", kSceneFile);
    mWatch = Find<palo2d::ui::Button>(this, "Button_Watch", kSceneFile);
    mClose = Find<palo2d::ui::Button>(this, "Button_Close", kSceneFile);
    mTitle = Find<palo2d::ui::Text>(this, "Text_MoreCoinsNeeded", kSceneFile);
    mDescription = Find<palo2d::ui::Text>(this, "Text_DynamicCoinOrEnergy", kSceneFile);
    mValue = Find<palo2d::ui::Text>(this, "Text_Value", kSceneFile);
    mCoinValue = Find<palo2d::ui::Text>(this, "Text_CoinValue", kSceneFile);
    PaloView* owner = GetOwner();
    // The data word of the view is the mode; callers that pass none mean coins.
    mMode = owner ? static_cast<int32_t>(reinterpret_cast<intptr_t>(owner->mUserData)) : kModeCoins;
    SetUpOffer();
}

void PaloSceneNeedMoreCoinsAndEnergyPopUp::OnViewUnload() {
    mPrice = mTitle = mDescription = mValue = mCoinValue = nullptr;
    mBuy = mWatch = mClose = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneNeedMoreCoinsAndEnergyPopUp::OnViewHidden() { Unsubscribe(this, {kMsgVideoCoins, kMsgVideoEnergy}); }

// Picks the item first, then applies the mode, then settles Buy and price. The order matters:
// ApplyMode can hide the video button, and the centring at the end depends on whether that button
// is visible.
void PaloSceneNeedMoreCoinsAndEnergyPopUp::SetUpOffer() {
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    bool energyFull = false;
    switch (mMode) {
    case kModeCoins: {
        NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
        // Without a profile the player counts as a non-spender and gets that group's pack.
        const bool spender = profile && profile->IsSpender();
        kelvstl::string pack;
        // The pack's name comes from the settings. If the key is absent no lookup is made, and the
        // coin text keeps what the layout gave it.
        if (JsonSettingsStore::GetInstance()->TryGetString(
                spender ? u"CoreMechanicsCoefficients.spenderCoinPack" : u"CoreMechanicsCoefficients.nonSpenderCoinPack", pack)) {
            mItem = ShopItemManager::GetInstance()->FindItemByName(pack, true);
        }
        const ShopItemData::PrizeSlot* coins = mItem ? mItem->FindPrizeByType(kShopPrizeCoins) : nullptr;
        if (coins) SetRawText(mCoinValue, Grouped(coins->Total()));
        break;
    }
    case kModeEnergy: mItem = FindShopItem("Energy Recharge"); break;
    case kModeEnergyAsked:
        // Only this mode checks for a full bar. At 5 of 5 energy no item is looked up, so the Buy
        // button and the price disappear below.
        energyFull = wallet->GetEnergy() == wallet->GetEnergyMax();
        if (!energyFull) mItem = FindShopItem("Energy Recharge");
        break;
    case kModeTickets: {
        mItem = FindShopItem("Stack of Tickets");
        // Ticket packs carry their amount in the spins prize slot. It is shown as a multiplier in
        // the same text widget that coins use.
        const ShopItemData::PrizeSlot* tickets = mItem ? mItem->FindPrizeByType(kShopPrizeSpins) : nullptr;
        if (tickets) SetRawText(mCoinValue, Times(tickets->Total()));
        break;
    }
    default: break;
    }
    ApplyMode(mMode, energyFull);
    // A pack the store has not priced (no store reached) shows no "For" before nothing.
    const bool priced = mItem && !mItem->GetPriceText().empty();
    // The store's price text goes into the placeholder: "4.99" in "For %s" gives "For 4.99".
    if (priced) SetRawText(mPrice, FormatCheckedTemplate("STRID_CORE_STORE_FORPRICE", "For %s", {mItem->GetPriceText()}));
    // With nothing to sell (energy full, or no such pack in the catalogue) a Buy button would do
    // nothing: it goes, with its price.
    if (mBuy) mBuy->setVisible(mItem != nullptr);
    // This test is stricter than the one for Buy: an item without a price keeps its button and
    // loses only the price text.
    if (mPrice) mPrice->setVisible(priced);
    // Buy shares its row with the video button; alone, it and its price stand in the middle.
    if (mBuy && mBuy->getParent() && (!mWatch || !mWatch->isVisible())) {
        // Positions are in the parent's coordinates, so a parent 600 wide puts both at x = 300.
        const float middle = mBuy->getParent()->getContentSize().width / 2;
        mBuy->setPositionX(middle);
        if (mPrice) mPrice->setPositionX(middle);
    }
}

// Sets the texts, title and animation for a mode. An unknown mode changes no text and plays
// nothing, leaving the layout's look.
void PaloSceneNeedMoreCoinsAndEnergyPopUp::ApplyMode(int32_t mode, bool energyFull) {
    mMode = mode;
    const char* animation = nullptr;
    switch (mode) {
    case kModeCoins:
        animation = "animation_NeedMoreCoins";
        SetTextId(mDescription, "STRID_CORE_STORE_NOTENOUGHCOINS");
        SetTextId(mTitle, "STRID_CORE_MORECOINS_POPUP_TITLE");
        // The popup offers no need-more video yet: the button keeps the layout's hidden look and
        // no reward is awaited.
        (void)SuperSonicAdj::GetInstance()->CanShowVideoForNeedMoreCoins();
        break;
    case kModeEnergy:
    case kModeEnergyAsked: {
        const int32_t energy = PlayerWalletCounters::GetInstance()->GetEnergy();
        if (mode == kModeEnergy) {
            animation = "animation_EnergyRefill";
            SetTextId(mDescription, "STRID_CORE_NEEDENERGY_DESCRIPTION");
        } else {
            animation = energyFull ? "animation_EnergyFull" : "animation_EnergyRefill";
            // The current amount is put into the sentence, so 3 energy gives "Your energy: 3."
            // with this template.
            SetRawText(mDescription, FormatCheckedTemplate("STRID_CORE_ENERGYLESS_DESCRIPTION", "Your energy: %d.", {energy}));
        }
        // SetUpOffer raises energyFull only in the asked mode, so plain energy mode gets the
        // need-more title.
        SetTextId(mTitle, energyFull ? "STRID_CORE_ENERGY_FULL" : "STRID_CORE_ENERGY_NEEDMORE");
        if (energyFull && mWatch) mWatch->setVisible(false);
        (void)SuperSonicAdj::GetInstance()->CanShowVideoForEnergy();
        break;
    }
    case kModeTickets:
        animation = "animation_Tickets";
        SetTextId(mDescription, "STRID_CORE_TOURNAMENT_LESSTICKETS");
        SetTextId(mTitle, "STRID_CORE_LESSTICKETS");
        break;
    default: break;
    }
    // Cleared first, so that a mode without an animation, or one the layout lacks, does not leave
    // the previous name behind.
    mPlayed.clear();
    if (animation && PlayNamed(this, GetTimeline(), animation)) mPlayed = animation;
}

bool PaloSceneNeedMoreCoinsAndEnergyPopUp::HandleMessage(unsigned int id, void* data) {
    // The data pointer carries the product id as a plain number. Only a grant of the offered
    // product closes the popup; a grant of another one leaves it open.
    if (id == kMsgProductGranted && data && mItem && reinterpret_cast<intptr_t>(data) == mItem->GetProductId()) {
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    return true;
}

void PaloSceneNeedMoreCoinsAndEnergyPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sounds first: closing frees this popup inside its own touch.
    PaloScreenWidget::OnTouch(sender, type);
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (sender == mBuy && mItem) {
        // This copy holds the item through the purchase call and the logging after it, whatever
        // happens to mItem meanwhile.
        const std::shared_ptr<ShopItemData> item = mItem;
        BuyProduct(*item);
        Subscribe(this, {kMsgProductGranted});
        // Both energy modes log the same event, and the coin mode has its own. A ticket purchase
        // logs none here.
        if (mMode == kModeEnergy || mMode == kModeEnergyAsked) LogStoreEvent(kNotEnoughEnergy, item->GetProductIdText());
        else if (mMode == kModeCoins) LogStoreEvent(kNotEnoughCoins, item->GetProductIdText());
    } else if (sender == mWatch) {
        if (!IsOnline()) FervoPopUpManager::ShowNoInternetPopup();
    } else if (sender == mClose) {
        // This stays the last step of its branch, because no member may be used once the popup is
        // freed.
        PaloSceneManager::GetInstance()->CloseTopView();
    }
}

} // namespace Zazi::RivoriApp
