/*
 * Keeps a menu button in step with the player's unlock, the maintenance switch and the connection.
 * ComputeButtonState reads those conditions, SetButtonState stores the result in mButtonState and
 * shows its texts and animation, and OnTap later acts on that stored state. Between AttachToScene
 * and OnViewHidden, five messages trigger the same recomputation. LoadMembers has to run first,
 * since the widgets it finds are what the other methods write to.
 */
#include "screens/tournaments/PaloLayerTournamentButton.h"

#include "app/TextFormatting.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/tournaments/TournamentScreenParts.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerTournamentButton);

namespace Screens = TournamentScreens;

bool PaloLayerTournamentButton::IsRegistered() {
    // LoadMembers looks the bubble up by its own class, so that class's reader has to be
    // registered as well.
    return !sPaloScreenReaderEntry_PaloLayerTournamentButton.className.empty() && PaloLayerGenericSizeTweener::IsReaderRegistered();
}

// Maintenance is tested before the connection, so a player who is offline during maintenance gets
// the maintenance look.
int32_t PaloLayerTournamentButton::ComputeButtonState() {
    if (!Screens::IsUnlocked(kUnlockTournaments)) return kStateLocked;
    if (Screens::IsTournamentsMaintenance()) return kStateMaintenance;
    if (!Screens::IsOnline()) return kStateNoConnection;
    return kStateNormal;
}

const char* PaloLayerTournamentButton::AnimationOfState(int32_t state) {
    switch (state) {
    case kStateNormal: return "animation_TournamentNormal";
    case kStateLocked: return "animation_TournamentLocked";
    case kStateNoConnection: return "animation_TournamentNoWifi";
    case kStateMaintenance: return "animation_TournamentMaintenance";
    // An unknown state has no animation; SetButtonState then plays and reports nothing.
    default: return nullptr;
    }
}

void PaloLayerTournamentButton::LoadMembers() {
    using Screens::Find;
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
    mTournamentButton = Find<palo2d::ui::Button>(this, "Button_Tournament", kSceneFile);
    mLockText = Find<palo2d::ui::Text>(this, "Text_Lock", kSceneFile);
    mNoConnectionText = Find<palo2d::ui::Text>(this, "Text_NoConnection", kSceneFile);
    mBubble = Find<PaloLayerGenericSizeTweener>(this, "FileNode_BubbleNotification", kSceneFile);
    mLockPanel = Find<palo2d::ui::Layout>(this, "Battle_Lock", kSceneFile);
    if (mTournamentButton) mTournamentButton->addClickEventListener([this](palo2d::Ref*) { OnTap(); });
    if (mLockPanel) {
        // The listener reads the state at the time of the tap, so it is set once and stays silent
        // whenever the button is not locked.
        mLockPanel->addClickEventListener([this](palo2d::Ref*) {
            if (mButtonState == kStateLocked) Screens::PlaySound(kLockedSound);
        });
    }
}

void PaloLayerTournamentButton::OnViewUnload() {
    mLockText = nullptr;
    mNoConnectionText = nullptr;
    mTournamentButton = nullptr;
    mBubble = nullptr;
    mLockPanel = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerTournamentButton::AttachToScene() {
    Screens::Subscribe(this, {kMsgConnectionLost, kMsgConnectionBack, kMsgProfileReplaced, kMsgRecordKept, kMsgKillSwitchesChanged});
    // Computes the look at once, as the messages only tell of later changes.
    SetButtonState(ComputeButtonState());
}

void PaloLayerTournamentButton::OnViewHidden() {
    // This list has to match the one in AttachToScene; an id left out here would stay subscribed
    // after the view is hidden.
    Screens::Unsubscribe(this, {kMsgConnectionLost, kMsgConnectionBack, kMsgProfileReplaced, kMsgRecordKept, kMsgKillSwitchesChanged});
}

bool PaloLayerTournamentButton::HandleMessage(unsigned int id, void*) {
    switch (id) {
    // The payload is ignored and the state is computed from scratch, so the order in which these
    // messages arrive does not matter.
    case kMsgConnectionBack:
    case kMsgConnectionLost:
    case kMsgProfileReplaced:
    case kMsgRecordKept:
    case kMsgKillSwitchesChanged: SetButtonState(ComputeButtonState()); break;
    default: break;
    }
    return true;
}

void PaloLayerTournamentButton::ShowBubble(bool on) {
    if (!mBubble) return;
    if (on) {
        // Shown again after an earlier hide: the tween shows only its own picture.
        mBubble->setVisible(true);
        mBubble->Play(0);
    } else {
        mBubble->Stop();
        mBubble->setVisible(false);
    }
}

void PaloLayerTournamentButton::SetButtonState(int32_t state) {
    // Stored before the texts are filled, because both text methods return early unless
    // mButtonState is their own state.
    mButtonState = state;
    ShowLockText();
    ShowNoConnectionText();
    const char* animation = AnimationOfState(state);
    if (animation && !PlayAnimation(animation, 0)) Screens::ReportMiss(kSceneFile, animation);
}

void PaloLayerTournamentButton::ShowLockText() {
    if (mButtonState != kStateLocked || !mLockText) return;
    const int32_t level = Profile::LevelingManager::HasInstance() ? Profile::LevelingManager::GetInstance()->FindLevelForUnlock(kUnlockTournaments) : -1;
    // The text is finished here, level included, so it goes in raw (true); the no-connection title
    // is passed with false, as a string id the widget resolves.
    mLockText->setString(FormatCheckedTemplate("STRID_CORE_GENERIC_STATUS_LOCKED", "Unlocks at level %d", {level}), true);
}

void PaloLayerTournamentButton::ShowNoConnectionText() {
    if (mButtonState != kStateNoConnection || !mNoConnectionText) return;
    mNoConnectionText->setString(FervoPopUpManager::UnreachableTitle(FervoPopUpManager::Needs::kGameServer), false);
}

// Works from the look last shown and does not compute the state again, so the answer to a tap
// matches what the player sees.
void PaloLayerTournamentButton::OnTap() {
    switch (mButtonState) {
    case kStateNormal:
        if (PaloSceneHelpers::ShouldPromptBattlesProfile()) {
            // The user data is the number 1 carried in a pointer, not an address, and must not be
            // dereferenced.
            PaloSceneManager::GetInstance()->ShowViewByName(kEditProfileView, reinterpret_cast<void*>(intptr_t{1}));
        } else {
            Screens::PostViewChange(kTournamentsView);
        }
        // SetButtonState does not skip an unchanged state, so this plays the normal animation
        // again after the tap.
        SetButtonState(kStateNormal);
        break;
    case kStateLocked:
        // Played directly, since the touch animation belongs to no state: mButtonState stays
        // locked and the next tap lands here again.
        if (!PlayAnimation(kAnimLockedTouch, 0)) Screens::ReportMiss(kSceneFile, kAnimLockedTouch);
        Screens::PlaySound(kLockedSound);
        break;
    case kStateNoConnection:
        FervoPopUpManager::ShowNoInternetPopup();
        SetButtonState(kStateNoConnection);
        break;
    case kStateMaintenance: ShowMaintenancePopup(); break;
    default: break;
    }
}

void PaloLayerTournamentButton::ShowMaintenancePopup() {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    if (!info) return;
    info->SetHeader("STRID_CORE_NOINTERNET", false);
    info->SetContent("STRID_CORE_TOURNAMENTS_MAINTENANCE_POPUP", false);
    // The info object travels as the popup's user data, so its texts are set before the view is
    // shown.
    PaloSceneManager::GetInstance()->ShowViewByName("Popup_SceneGeneric", info);
}

} // namespace Zazi::RivoriApp
