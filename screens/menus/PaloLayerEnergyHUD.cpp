/*
 * Shows the player's energy against its maximum, with a clock and a label for the next point, and
 * keeps them current by polling. Attaching refreshes the wallet's energy, writes the texts and
 * registers for game time; Update then adds up ticks and rewrites the texts once enough time has
 * passed. Hiding or unloading ends the registration. A tap on the buy button opens the coins popup
 * on its energy page.
 */
#include "screens/menus/PaloLayerEnergyHUD.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/PaloLayerEnergyButton.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerEnergyHUD);

bool PaloLayerEnergyHUD::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerEnergyHUD.className.empty(); }

void PaloLayerEnergyHUD::LoadMembers() {
    mBuyButton = FindMember<palo2d::ui::Button>("Button_BuyEnergy");
    mCountText = FindMember<palo2d::ui::Text>("Text_EnergyCount");
    mTimerText = FindMember<palo2d::ui::Text>("Text_NewEnergyTimer");
    mNextEnergyText = FindMember<palo2d::ui::Text>("Text_NextEnergy");
    mElapsedMs = 0;
}

void PaloLayerEnergyHUD::AttachToScene() {
    // Comes before the texts are written, so that the first count shown follows the refresh.
    PlayerWalletCounters::GetInstance()->RefreshEnergy();
    RefreshCount();
    RefreshTimer();
    // The check keeps a second attach with no hide in between from registering twice.
    if (!GameTimeControlled::IsRegistered()) Register();
}

void PaloLayerEnergyHUD::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloLayerEnergyHUD::OnViewUnload() {
    // An unload that comes without a hide still has to end the registration.
    if (GameTimeControlled::IsRegistered()) Unregister();
    mBuyButton = nullptr;
    mTimerText = nullptr;
    mNextEnergyText = nullptr;
    mCountText = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerEnergyHUD::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mBuyButton) {
        PaloSceneManager::GetInstance()->ShowViewByName("Popup_NeedMoreCoins", PaloLayerEnergyButton::kBuyEnergyPage);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloLayerEnergyHUD::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    // Ticks of 16 ms add up to 992 after 62 steps and return here; the 63rd makes 1008 and
    // refreshes. The excess is dropped, not carried over.
    if (mElapsedMs <= kRefreshAfterMs) return;
    mElapsedMs = 0;
    RefreshCount();
    RefreshTimer();
}

void PaloLayerEnergyHUD::RefreshCount() {
    if (!mCountText) return;
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    mCountText->setString(FormatCheckedTemplate(nullptr, "%s/%s", {PaloSceneHelpers::FormatNumberWithSeparator(wallet->GetEnergy(), 1),
                                                                        PaloSceneHelpers::FormatNumberWithSeparator(wallet->GetEnergyMax(), 1)}), true);
}

void PaloLayerEnergyHUD::RefreshTimer() {
    if (!mTimerText) return;
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a profile the time is -1, which leaves the clock empty; 0 still prints a clock.
    const int32_t seconds = profile ? profile->GetEnergyRefillSecondsLeft() : -1;
    mTimerText->setString(seconds >= 0 ? FormatClock(seconds) : kelvstl::string(), true);
    // Full energy has no next point to wait for: "Next energy" beside no time would announce
    // nothing, so the label says the energy is full instead.
    PlayerWalletCounters* wallet = PlayerWalletCounters::GetInstance();
    // Energy above the maximum, such as 12 of 10, counts as full too.
    const bool full = wallet->GetEnergy() >= wallet->GetEnergyMax();
    if (mNextEnergyText) mNextEnergyText->setString(full ? "STRID_CORE_ENERGY_FULL" : "STRID_CORE_COVERFLOW_NEXTENERGY", false);
}

} // namespace Zazi::RivoriApp
