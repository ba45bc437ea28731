/*
 * Shows one of two forms of the prompt, decided on attachment, and turns finished taps into
 * actions: the close button closes the top view, the update button sends a message and leaves the
 * popup open. LoadMembers must run first, since taps are recognised by comparing the sender with
 * the widgets it finds.
 */
#include "screens/framework/PaloPopupForceUpdate.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPopupForceUpdate);

bool PaloPopupForceUpdate::IsRegistered() { return !sPaloScreenReaderEntry_PaloPopupForceUpdate.className.empty(); }

void PaloPopupForceUpdate::LoadMembers() {
    mButtonClose = FindMember<palo2d::ui::Button>("Button_Close");
    mButtonUpdate = FindMember<palo2d::ui::Button>("Button_Update");
    mTextDescription = FindMember<palo2d::ui::Text>("Text_Description");
    mIsForced = false;
}

void PaloPopupForceUpdate::AttachToScene() {
    PaloView* owner = GetOwner();
    // The user data is only tested for null, never read through or freed here.
    mIsForced = owner && owner->mUserData != nullptr;
    if (mButtonClose) mButtonClose->setVisible(!mIsForced);
    if (mTextDescription) mTextDescription->setString(mIsForced ? "STRID_CORE_UPDATE_FORCEDUPDATE" : "STRID_CORE_UPDATE_OPTIONALUPDATE");
}

void PaloPopupForceUpdate::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mButtonClose) {
            // Closing may unload this node from inside its own touch handling.
            retain();
            autorelease();
            PaloSceneManager::GetInstance()->CloseTopView();
        } else if (sender == mButtonUpdate) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgOpenUpdateLink, nullptr);
        }
    }
    // This also runs after the close branch, so the node must still be alive once CloseTopView
    // returns.
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
