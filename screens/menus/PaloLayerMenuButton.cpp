#include "screens/menus/PaloLayerMenuButton.h"

#include "palo/widgets/Button.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerMenuButton);

bool PaloLayerMenuButton::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerMenuButton.className.empty(); }

void PaloLayerMenuButton::LoadMembers() {
    mButton = FindMember<palo2d::ui::Button>("Button_Back");
    mBubble = FindMember<PaloLayerGenericSizeTweener>("FileNode_BubbleNotification");
    mBackIcon = getChildByName("Image_Back");
    mMenuIcon = getChildByName("Image_Menu");
    LoadTimeline(kSceneFile);
    if (mButton) mButton->addClickEventListener([this](palo2d::Ref*) { OnButtonClicked(); });
    SetBackState(mBack);
}

void PaloLayerMenuButton::OnViewUnload() {
    mButton = nullptr;
    mBubble = nullptr;
    mBackIcon = nullptr;
    mMenuIcon = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerMenuButton::SetBackState(bool back) {
    mBack = back;
    PlayAnimation(back ? kAnimBack : kAnimMenu, 0);
    if (mBackIcon) mBackIcon->setVisible(back);
    if (mMenuIcon) mMenuIcon->setVisible(!back);
    if (!mBubble) return;
    // The bubble belongs to the menu bars: the back arrow carries none, or a bubble shown before
    // a scene was pushed would stay on it whatever was claimed there.
    BubbleNotificationManager* bubbles = BubbleNotificationManager::GetInstance();
    if (!back && (bubbles->HasStatsBubble() || bubbles->HasInboxBubble())) {
        mBubble->Play(0);
    } else {
        mBubble->Stop();
    }
}

void PaloLayerMenuButton::OnButtonClicked() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (scenes->IsTransitionBusy()) return;
    if (scenes->GetSceneHistory().size() > 1) {
        // Posted: going back hides the view this button's header serves, inside its touch handling.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kBackKeyMessage);
    } else if (scenes->IsViewOpen(kMiniMenuView)) {
        scenes->CloseTopView();
    } else {
        scenes->ShowViewByName(kMiniMenuView, nullptr);
    }
}

} // namespace Zazi::RivoriApp
