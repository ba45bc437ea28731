/*
 * Drives the energy button as a small state machine in which mState decides both the animation and
 * what a tap does. Connection and reward messages move it between the states through HandleMessage
 * and SetState. Attaching feeds the waiting reward in as one of those messages, so the first look
 * and later changes share one path.
 */
#include "screens/menus/PaloLayerEnergyButton.h"

#include "palo/widgets/Button.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/menus/PaloLayerGlobalReward.h"
#include "services/store/GlobalRewardsManager.h"

#include <cstdint>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerEnergyButton);

namespace Menu = MenuScreenSupport;

bool PaloLayerEnergyButton::IsRegistered() {
    // The reward badge is nested in this button, so its reader has to be registered as well.
    return !sPaloScreenReaderEntry_PaloLayerEnergyButton.className.empty() && PaloLayerGlobalReward::IsRegistered();
}

const char* PaloLayerEnergyButton::AnimationForState(int32_t state) {
    switch (state) {
    case kStateNoWifi: return "animation_NoWifi";
    case kStateGlobalReward: return "animation_GlobalReward";
    default: return "animation_Default";
    }
}

void PaloLayerEnergyButton::LoadMembers() {
    LoadTimeline(kSceneFile);
    mButton = FindMember<palo2d::ui::Button>("Button_Energy");
    mBadge = FindMember<PaloLayerGlobalReward>("FileNode_GlobalReward");
    if (mButton) mButton->addClickEventListener([this](palo2d::Ref*) { OnEnergyClicked(); });
}

void PaloLayerEnergyButton::AttachToScene() {
    // This has to precede the send below: when online, the button gets its first look from its own
    // handling of that message.
    Menu::Subscribe(this, {kMsgConnectionLost, kMsgConnectionBack, kMsgRewardBadge});
    if (!Menu::IsOnline()) {
        SetState(kStateNoWifi);
        return;
    }
    // Sent to the button itself too, so that its look is set at once by the same rule.
    const int32_t badge = GlobalRewardsManager::GetInstance()->GetWaitingKind();
    Menu::Send(kMsgRewardBadge, reinterpret_cast<void*>(static_cast<intptr_t>(badge)));
}

void PaloLayerEnergyButton::OnViewHidden() { Menu::Unsubscribe(this, {kMsgConnectionLost, kMsgConnectionBack, kMsgRewardBadge}); }

bool PaloLayerEnergyButton::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgConnectionBack: SetState(kStateDefault); break;
    case kMsgConnectionLost: SetState(kStateNoWifi); break;
    case kMsgRewardBadge: {
        const auto badge = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
        // Gift and reward share one look and one tap action; they differ in the badge's animation,
        // which is chosen by the same number.
        if (badge == kBadgeGift || badge == kBadgeReward) {
            SetState(kStateGlobalReward);
            if (mBadge) mBadge->PlayAnimation(badge);
        } else if (badge == kBadgeNone) {
            // The badge stops whatever the look: a connection lost during the reward look would
            // otherwise leave it telling of a reward that is gone.
            if (mBadge) mBadge->StopAnimation();
            SetState(kStateDefault);
        }
        break;
    }
    default: break;
    }
    return true;
}

// State and animation change together here. Playing an animation without setting mState would make
// a tap act on a look that is no longer shown.
void PaloLayerEnergyButton::SetState(int32_t state) {
    mState = state;
    PlayAnimation(AnimationForState(state), 0);
}

// A tap follows the state on show and does not ask for the connection again. The first two cases
// set their own state anew, which plays its animation again after the tap; the reward look stays
// until a message changes it.
void PaloLayerEnergyButton::OnEnergyClicked() {
    switch (mState) {
    case kStateDefault:
        PaloSceneManager::GetInstance()->ShowViewByName("Popup_NeedMoreCoins", kBuyEnergyPage);
        SetState(kStateDefault);
        break;
    case kStateNoWifi:
        FervoPopUpManager::ShowNoInternetPopup();
        SetState(kStateNoWifi);
        break;
    case kStateGlobalReward: GlobalRewardsManager::GetInstance()->ClaimActiveReward(); break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
