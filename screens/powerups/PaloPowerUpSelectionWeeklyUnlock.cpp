/*
 * Runs a small purchase prompt whose store product is looked up from the player's weekly power-up
 * id each time it is needed and is not kept in a member. A tap on the buy button sends the product
 * id out as a message and starts listening for a success message; the handler looks the item up
 * again and closes the prompt only when the ids match. Listening ends there or when the view
 * unloads.
 */
#include "screens/powerups/PaloPowerUpSelectionWeeklyUnlock.h"

#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/ShopItemManager.h"


namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionWeeklyUnlock);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;

namespace {

// The shop item of the weekly power-up, from the store's first list; null when it sells none.
std::shared_ptr<ShopItemData> WeeklyShopItem() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a player there is no weekly id to search for, so both callers get null and do
    // nothing.
    return player ? ShopItemManager::GetInstance()->FindItemByHelperUid(player->GetWeeklyPowerUpId(), false) : nullptr;
}

} // namespace

bool PaloPowerUpSelectionWeeklyUnlock::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionWeeklyUnlock.className.empty();
}

void PaloPowerUpSelectionWeeklyUnlock::LoadMembers() {
    mCloseButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Close");
    mBuyButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_BuyItNow");
    mAskFriendsButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_FB_AskFriends");
}

void PaloPowerUpSelectionWeeklyUnlock::OnViewUnload() {
    // Covers a prompt closed before its purchase succeeded, which would otherwise still be
    // registered for the message.
    Parts::StopListening(this, Msg::kPurchaseSucceeded);
    mCloseButton = nullptr;
    mBuyButton = nullptr;
    mAskFriendsButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloPowerUpSelectionWeeklyUnlock::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The close may release this popup: it stays alive until the tap is over.
    retain();
    if (sender == mCloseButton) {
        PaloSceneManager::GetInstance()->CloseTopView();
    } else if (sender == mBuyButton) {
        if (std::shared_ptr<ShopItemData> item = WeeklyShopItem()) {
            const kelvstl::string product = item->GetProductIdText();
            // The message carries a raw pointer to the text of product, which is valid only until
            // this block ends.
            Parts::Send(Msg::kBuyProduct, reinterpret_cast<intptr_t>(product.c_str()));
            Parts::Listen(this, Msg::kPurchaseSucceeded);
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
    release();
}

bool PaloPowerUpSelectionWeeklyUnlock::HandleMessage(unsigned int id, void* data) {
    if (id != Msg::kPurchaseSucceeded || !data) return true;
    std::shared_ptr<ShopItemData> item = WeeklyShopItem();
    // Another product's success leaves the prompt open and still listening.
    if (item && item->GetProductIdText() == static_cast<const char*>(data)) {
        Parts::StopListening(this, Msg::kPurchaseSucceeded);
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    return true;
}

} // namespace Zazi::RivoriApp
