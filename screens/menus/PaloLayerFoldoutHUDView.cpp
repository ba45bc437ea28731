/*
 * Decides on attaching which buttons of the strip show, and turns taps into a scene change, a
 * popup or an ad. Attaching starts the ads if they can be reached, then settles free coins, the
 * shop variant and the events button from the ads, the shop's items and the design values. While
 * the strip is attached, messages bring coin awards to the roll-up and spin news to the badge.
 * Taps test the connection and the ads afresh, since either may have changed after attaching.
 */
#include "screens/menus/PaloLayerFoldoutHUDView.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericTextRollUp.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdint>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerFoldoutHUDView);

namespace Menu = MenuScreenSupport;

namespace {

void FoldoutShow(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The ads' sandbox plays on this machine: it needs no connection.
bool AdsReachable() { return Menu::IsOnline() || SupersoniciOS::Shared().IsLocalSandbox(); }

} // namespace

// Reads the static entry that the reader macro above defines, so the macro has to come first.
bool PaloLayerFoldoutHUDView::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerFoldoutHUDView.className.empty(); }

void PaloLayerFoldoutHUDView::LoadMembers() {
    mButtonBonus = FindMember<palo2d::ui::Button>("Button_BonusFervo");
    mButtonShop = FindMember<palo2d::ui::Button>("Button_Shop");
    mButtonShopDiscount = FindMember<palo2d::ui::Button>("Button_Shop_discount");
    // The badge is looked up beneath the bonus button: without that button, or with a child of
    // another type, it stays null, and the code that plays it tests for that.
    mSpinsBadge = mButtonBonus ? dynamic_cast<PaloLayerGenericSizeTweener*>(mButtonBonus->getChildByName("FileNode_NewSpinsAvailableNotification"))
                               : nullptr;
    mButtonFreeCoins = FindMember<palo2d::ui::Button>("Button_FreeCoins");
    mButtonLimitedOffer = FindMember<palo2d::ui::Button>("Button_LimitedOffer");
    mPanelDiscount = FindMember<palo2d::ui::Layout>("Panel_Discount");
    mButtonEvents = FindMember<palo2d::ui::Button>("Button_Events");
    LoadTimeline(kSceneFile);
}

void PaloLayerFoldoutHUDView::AttachToScene() {
    Menu::Subscribe(this, {kMsgBonusSpins});
    RefreshBonusButton();
    SuperSonicAdj* ads = SuperSonicAdj::GetInstance();
    if (AdsReachable()) ads->Init(nullptr);
    // Free coins by a video; once the player has seen one here, by the offer wall otherwise.
    mFreeCoinsOn = ads->CanShowVideoForCoins() || (ads->CanShowOfferWall() && ads->HasSeenSquareVideoAdOnCoverFlow());
    // The answer is kept until the next attach. It sets the animation, the button's visibility and
    // whether video awards are listened for.
    if (mFreeCoinsOn) {
        PlayFreeCoinsAnimation(0);
        FoldoutShow(mButtonFreeCoins, true);
        Menu::Subscribe(this, {kMsgVideoCoins});
    } else {
        PlayFreeCoinsAnimation(1);
        FoldoutShow(mButtonFreeCoins, false);
    }
    // Offer-wall awards are listened for even when the free-coins button is hidden, unlike video
    // awards.
    Menu::Subscribe(this, {kMsgOfferWallCoins});
    // A single item in the discount category is enough to swap the plain shop button for the
    // discount panel; one is set visible and the other hidden.
    const bool discount = ShopItemManager::GetInstance()->GetCategoryItemCount(kDiscountCategory) > 0;
    FoldoutShow(mPanelDiscount, discount);
    FoldoutShow(mButtonShop, !discount);
    // The level is compared only when the switch is on. With a requirement of 10, level 9 hides
    // the button and level 10 shows it.
    const bool events = Menu::ReadBool(u"GameDesignerCoefficients.CoverFlowEventsButtonEnabled", false) &&
                        Menu::PlayerLevel() >= Menu::ReadInt(u"GameDesignerCoefficients.CoverFlowEventsButtonLevelReq", 0);
    FoldoutShow(mButtonEvents, events);
    if (events && mButtonEvents) mButtonEvents->loadTextureNormal(kEventsButtonFrame, palo2d::ui::Widget::TextureResType::PLIST);
}

// Names all three ids, whether or not attaching subscribed to video awards.
void PaloLayerFoldoutHUDView::OnViewHidden() { Menu::Unsubscribe(this, {kMsgVideoCoins, kMsgOfferWallCoins, kMsgBonusSpins}); }

void PaloLayerFoldoutHUDView::OnViewUnload() {
    mButtonShop = mButtonShopDiscount = nullptr;
    mButtonFreeCoins = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerFoldoutHUDView::RefreshBonusButton() {
    const bool shown = Menu::IsUnlocked(kUnlockBonusBoard);
    FoldoutShow(mButtonBonus, shown);
    // With the board locked the badge can be left as it is, because it is a child of the button
    // just hidden.
    if (!shown || !mSpinsBadge) return;
    if (BubbleNotificationManager::GetInstance()->HasBonusBoardBubble()) mSpinsBadge->Play(0);
    else mSpinsBadge->Stop();
}

void PaloLayerFoldoutHUDView::PlayFreeCoinsAnimation(int32_t which) { PlayAnimation(which == 0 ? kFreeCoinsOn : kFreeCoinsOff, 0); }

bool PaloLayerFoldoutHUDView::HandleMessage(unsigned int id, void* data) {
    // The payload has two forms. Video coins and bonus spins carry their number in the pointer
    // itself, while the offer wall sends a pointer to the number, so this value means nothing for
    // the offer wall.
    const auto value = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
    switch (id) {
    // A null payload counts as 0 coins.
    case kMsgOfferWallCoins: ShowCoinRollUp(data ? *static_cast<const int32_t*>(data) : 0); break;
    case kMsgVideoCoins:
        // A video started from the out-of-coins popup gets no roll-up here.
        if (!SuperSonicAdj::GetInstance()->IsFromOutOfCoinsPopup()) ShowCoinRollUp(value);
        break;
    case kMsgBonusSpins:
        if (!mSpinsBadge) break;
        // Any value but 0 plays the badge; the number itself is not shown.
        if (value != 0) mSpinsBadge->Play(0);
        else mSpinsBadge->Stop();
        break;
    default: break;
    }
    return true;
}

void PaloLayerFoldoutHUDView::ShowCoinRollUp(int32_t amount) {
    auto* image = dynamic_cast<palo2d::ui::ImageView*>(getChildByName("Image_FreeCoins"));
    if (!image) return;
    PaloSceneHelpers::AnimateCoinsFromNode(amount, image);
    PaloGenericTextRollUp::Params params;
    // The roll-up puts the "+" before the amount itself.
    params.text = PaloSceneHelpers::FormatNumberWithSeparator(amount, 1);
    params.colour = palo2d::Color3B(0, 255, 255);
    params.position = PaloSceneHelpers::GetNodeScreenPosition(image);
    params.duration = 0.3f;
    params.fontSize = 50;
    if (PaloGenericTextRollUp* rollUp = PaloGenericTextRollUp::create(params)) rollUp->Start();
}

void PaloLayerFoldoutHUDView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        const bool online = Menu::IsOnline();
        if (sender == mButtonShop || sender == mButtonShopDiscount) {
            // The shop has a reachability test of its own, separate from the online flag read
            // above.
            if (Menu::StoreReachable()) {
                if (RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Store", "Foldout Menu HUD");
                Menu::PostViewChange(kShopView);
            } else {
                FervoPopUpManager::ShowNoInternetPopup(FervoPopUpManager::Needs::kStore);
            }
        } else if (sender == mButtonBonus) {
            // The bonus board's tutorial follows the player through the scene change.
            if (online) Menu::PostViewChange(kBonusBoardView);
            else FervoPopUpManager::ShowNoInternetPopup();
        } else if (sender == mButtonFreeCoins) {
            // The offers are asked for again at the tap: a video that was ready on attaching may
            // be gone, and the offer wall then takes its place. With neither ready, the tap shows
            // nothing.
            SuperSonicAdj* ads = SuperSonicAdj::GetInstance();
            if (!AdsReachable()) {
                FervoPopUpManager::ShowNoInternetPopup();
            } else if (ads->CanShowVideoForCoins()) {
                // Has to be cleared before the video starts: the award message tests this flag,
                // and a value left over from the popup would suppress the roll-up.
                ads->SetFromOutOfCoinsPopup(false);
                ads->ShowRewardedVideo(kPlacementFreeCoins);
                ads->CountVideoOfferSurfaced();
                ads->CountCoverFlowCoinsOfferSurfaced();
            } else if (ads->CanShowOfferWall()) {
                ads->ShowOfferWall();
            }
        } else if (sender == mButtonLimitedOffer) {
            // Online, the limited offer does its work elsewhere.
            if (!online) FervoPopUpManager::ShowNoInternetPopup();
        } else if (sender == mButtonEvents) {
            PaloSceneManager::GetInstance()->ShowViewByName("Popup_TournamentsWebView", nullptr);
        }
    }
    // The base class gets each touch, whether or not a branch above handled it.
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
