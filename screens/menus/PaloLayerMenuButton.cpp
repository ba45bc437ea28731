#include "screens/menus/PaloLayerMenuButton.h"

#include "palo/widgets/Button.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerMenuButton);

bool PaloLayerMenuButton::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerMenuButton.className.empty(); }

void PaloLayerMenuButton::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Menu");
    mBackIcon = getChildByName("Image_Back");
    mMenuIcon = getChildByName("Image_Menu");
    SetBackState(mBack);
}

void PaloLayerMenuButton::SetBackState(bool back) {
    mBack = back;
    if (mBackIcon) mBackIcon->setVisible(back);
    if (mMenuIcon) mMenuIcon->setVisible(!back);
}

void PaloLayerMenuButton::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    PaloScreenWidget::OnTouch(sender, type);
    if (sender != mButton || type != palo2d::ui::Widget::TouchEventType::ENDED || !mBack) return;
    // Posted: going back hides the view this button's header serves, inside its touch handling.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kBackKeyMessage);
}

} // namespace Zazi::RivoriApp
