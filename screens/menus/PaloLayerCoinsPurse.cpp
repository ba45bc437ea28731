/*
 * Keeps the shown coin number in step with the wallet while hiding the jump behind flying coins.
 * LoadMembers finds the widgets and subscribes to three messages. A wallet gain reaches
 * HandleMessage, which starts the flight and the credit sound but leaves the number alone; the
 * flight's first-arrival message then comes back to HandleMessage, which calls Refresh. Taps take
 * a separate path through OnTouch to the store or the offline popup.
 */
#include "screens/menus/PaloLayerCoinsPurse.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/menus/MenuScreenSupport.h"

namespace Zazi::RivoriApp {

namespace {

constexpr unsigned int kCoinsPurseMessages[] = {PlayerWalletCounters::kMessageCoinsChanged, PaloLayerCoinsPurse::kMsgCoinsArrived,
                                                PaloLayerCoinsPurse::kMsgCoinsLanded};

} // namespace

PALO_SCREEN_READER(PaloLayerCoinsPurse);

bool PaloLayerCoinsPurse::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerCoinsPurse.className.empty(); }

void PaloLayerCoinsPurse::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Purse");
    mCoins = FindMember<palo2d::ui::Text>("Text_Coins");
    mCoinImage = FindMember<palo2d::ui::ImageView>("Image_Coins");
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // mListening keeps a second LoadMembers from adding the same handlers twice. With no server
    // the flag stays false, so a later load can still subscribe.
    if (mListening || !server) return;
    for (unsigned int id : kCoinsPurseMessages) server->AddHandler(this, id, false, 0);
    mListening = true;
}

void PaloLayerCoinsPurse::OnViewUnload() {
    mCoins = nullptr;
    mCoinImage = nullptr;
    mListening = false;
    // Leaves every message id.
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerCoinsPurse::Refresh() {
    if (!mCoins) return;
    mCoins->setString(FormatNumberWithSeparator(PlayerWalletCounters::GetInstance()->GetCoins(), GetThousandsSeparator()), true);
}

bool PaloLayerCoinsPurse::HandleMessage(unsigned int id, void* data) {
    if (id == PlayerWalletCounters::kMessageCoinsChanged) {
        const auto* change = static_cast<const PlayerWalletCounters::WalletChange*>(data);
        // A spend or a null payload starts no flight: with mAmount 50 the coins fly from (mX, mY),
        // with -50 nothing flies.
        if (change && change->mAmount > 0) {
            FlyCoins(change->mX, change->mY);
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
                server->MessageSend(kMsgPlaySound, const_cast<char*>(kCreditSound));
        }
    } else if (id == kMsgCoinsArrived) {
        // The shown number held its old value while the coins flew.
        Refresh();
    }
    return true;
}

void PaloLayerCoinsPurse::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // A touch arrives in several phases; acting on ENDED alone opens the store once per tap. The
    // null check matters because mButton may itself be null and would then equal a null sender.
    if (sender && sender == mButton && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (MenuScreenSupport::StoreReachable()) {
            // The store opens at its Coins tab.
            MenuScreenSupport::Send(kMsgStoreSection, nullptr);
            MenuScreenSupport::PostViewChange(kStoreView);
        } else {
            FervoPopUpManager::ShowNoInternetPopup(FervoPopUpManager::Needs::kStore);
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerCoinsPurse::FlyCoins(float x, float y) {
    PaloGenericPositionTweener::Params flight;
    flight.image = "Coin_Big.png";
    flight.start = palo2d::Vec2(x, y);
    // The coins land on the purse's own coin, its middle wherever its anchor is: a point left of
    // it is over the level beside the purse.
    palo2d::Vec2 end = PaloSceneHelpers::GetNodeScreenPosition(mCoinImage);
    if (mCoinImage) {
        const palo2d::Size size = mCoinImage->getContentSize();
        // convertToWorldSpace counts from the image's lower left corner, so half the size is its
        // middle: a 60 by 40 image gives the local point (30, 20). Without an image, the helper's
        // position above stands.
        end = mCoinImage->convertToWorldSpace(palo2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    }
    flight.end = end;
    flight.payload = 0;
    flight.speed = 1.0f;
    flight.count = kFlyingCoins;
    // This message is what brings the new total on screen, through HandleMessage and Refresh.
    flight.firstMessage = kMsgCoinsArrived;
    flight.doneMessage = kMsgCoinsLanded;
    if (PaloGenericPositionTweener* flock = PaloGenericPositionTweener::create(flight)) flock->Start();
}

} // namespace Zazi::RivoriApp
