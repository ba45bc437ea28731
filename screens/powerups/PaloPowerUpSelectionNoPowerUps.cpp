/*
 * Answers the prompt's two buttons by sending the console's start or the way back to the power-ups
 * as a message, then closes the top view. LoadMembers finds the buttons by name, and OnTouch
 * compares the touch's sender with them until OnViewUnload clears both pointers.
 */
#include "screens/powerups/PaloPowerUpSelectionNoPowerUps.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionNoPowerUps);

bool PaloPowerUpSelectionNoPowerUps::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionNoPowerUps.className.empty();
}

void PaloPowerUpSelectionNoPowerUps::LoadMembers() {
    mPlayButton = FindMember<palo2d::ui::Button>("Button_Play");
    mAddButton = FindMember<palo2d::ui::Button>("Button_AddPowerUps");
    if (!mPlayButton) AssetMisses::Report(AssetMisses::Kind::kScenePart, "Button_Play", -1);
    if (!mAddButton) AssetMisses::Report(AssetMisses::Kind::kScenePart, "Button_AddPowerUps", -1);
}

void PaloPowerUpSelectionNoPowerUps::OnViewUnload() {
    mPlayButton = nullptr;
    mAddButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloPowerUpSelectionNoPowerUps::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // A button that was not found is null; with null senders turned away here, it can't match
    // either comparison below.
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The close may release this popup: it stays alive until the tap is over.
    retain();
    if (sender == mPlayButton) {
        MenuScreenSupport::Post(PowerUpSelectionMessages::kStartGame);
    } else if (sender == mAddButton) {
        MenuScreenSupport::Send(PowerUpSelectionMessages::kBackToPowerUps);
    }
    PaloSceneManager::GetInstance()->CloseTopView();
    PaloScreenWidget::OnTouch(sender, type);
    // Comes last, since the base class's OnTouch still runs on this object after the view has
    // closed.
    release();
}

} // namespace Zazi::RivoriApp
