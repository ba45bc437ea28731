/*
 * Reduces the player's unlock, the maintenance switch and the battle connection to one state
 * number, which then decides the animation, the lock text and what a click does. AttachToScene
 * subscribes to five messages and applies the state once; each of those messages computes it
 * afresh with GetButtonState and hands it to ApplyState, until OnViewHidden drops the
 * subscriptions. Clicks read the stored mState and compute nothing, so a press acts on the look
 * last applied. LoadMembers has to run first, since it finds the widgets and hooks the click
 * listeners; a null widget is skipped.
 */
#include "screens/battles/PaloLayerBattleButton.h"

#include "app/KillSwitches.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattleButton);

bool PaloLayerBattleButton::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattleButton.className.empty(); }

// The order of the tests is the priority: a player without the unlock sees the lock even when
// offline. A missing profile counts as locked, while a missing KillSwitches instance counts as no
// maintenance.
int32_t PaloLayerBattleButton::GetButtonState() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    if (!profile || !profile->IsUnlocked(kUnlockBattles)) return kStateLocked;
    if (KillSwitches::HasInstance() && KillSwitches::GetInstance()->IsMaintenanceMode(KillSwitches::kFeatureBattles)) return kStateMaintenance;
    if (!BattleCommandsOnline()) return kStateNoNetwork;
    return kStateNormal;
}

const char* PaloLayerBattleButton::StateAnimation(int32_t state) {
    switch (state) {
    case kStateNormal: return "animation_BattleNormal";
    case kStateLocked: return "animation_BattleLocked";
    case kStateNoNetwork: return "animation_BattleNoWifi";
    case kStateMaintenance: return "animation_BattleMaintenance";
    default: return "";
    }
}

void PaloLayerBattleButton::LoadMembers() {
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    mNotificationBubble = FindBattlePart<PaloLayerGenericSizeTweener>(this, "FileNode_BubbleNotification", kSceneFile);
    mBattleButton = FindBattlePart<palo2d::ui::Button>(this, "Button_Battle", kSceneFile);
    mLockText = FindBattlePart<palo2d::ui::Text>(this, "Text_Lock", kSceneFile);
    mLockPanel = FindBattlePart<palo2d::ui::Layout>(this, "Battle_Lock", kSceneFile);
    if (mBattleButton) mBattleButton->addClickEventListener([this](palo2d::Ref*) { OnBattleClicked(); });
    if (mLockPanel) mLockPanel->addClickEventListener([this](palo2d::Ref*) { OnLockClicked(); });
}

void PaloLayerBattleButton::OnViewUnload() {
    // The listeners captured this, so empty functions take their place before the pointers are
    // dropped; a widget that outlives the unload then has nothing to call.
    if (mBattleButton) mBattleButton->addClickEventListener({});
    if (mLockPanel) mLockPanel->addClickEventListener({});
    mBattleButton = nullptr;
    mNotificationBubble = nullptr;
    mLockText = nullptr;
    mLockPanel = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattleButton::AttachToScene() {
    ListenToBattleMessages(this, {kMsgOffline, kMsgOnline, kMsgPlayerDataChanged, kMsgRecordKept, kMsgMaintenance}, true);
    // The messages report only changes, so the state of this moment is applied by hand; otherwise
    // the old look would stay until one arrived.
    ApplyState(GetButtonState());
}

// The ids must match those in AttachToScene, or one left out here would stay subscribed while the
// menu is hidden.
void PaloLayerBattleButton::OnViewHidden() { ListenToBattleMessages(this, {kMsgOffline, kMsgOnline, kMsgPlayerDataChanged, kMsgRecordKept, kMsgMaintenance}, false); }

bool PaloLayerBattleButton::HandleMessage(unsigned int id, void*) {
    if (id == kMsgOnline || id == kMsgOffline || id == kMsgPlayerDataChanged || id == kMsgRecordKept || id == kMsgMaintenance) ApplyState(GetButtonState());
    return true;
}

void PaloLayerBattleButton::Play(const char* animation) {
    // mLastAnimation changes only when the play succeeds, so it names the last animation that
    // started, not the last one asked for.
    if (PlayBattleAnimation(GetTimeline(), this, animation, false, kSceneFile)) mLastAnimation = animation;
}

void PaloLayerBattleButton::ApplyState(int32_t state) {
    // Stored first because ShowLockText reads mState.
    mState = state;
    ShowLockText();
    Play(StateAnimation(state));
}

void PaloLayerBattleButton::ShowLockText() {
    // OnLanguageChanged calls this in any state, so the text is left alone unless the button is
    // locked.
    if (mState != kStateLocked || !mLockText) return;
    const int32_t level = Profile::LevelingManager::GetInstance()->FindLevelForUnlock(kUnlockBattles);
    mLockText->setString(FormatCheckedTemplate("STRID_CORE_GENERIC_STATUS_LOCKED", "Unlocks at level %d", {level}), true);
}

void PaloLayerBattleButton::SetNotificationBubble(int32_t on) {
    if (!mNotificationBubble) return;
    if (on == 1) mNotificationBubble->Play(0);
    else mNotificationBubble->Stop();
}

void PaloLayerBattleButton::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sound comes before the click listeners act.
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloLayerBattleButton::OnBattleClicked() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    switch (mState) {
    case kStateNormal:
        // The view's argument is a void pointer, so the page number 3 travels as the pointer's own
        // value and must never be dereferenced.
        if (PaloSceneHelpers::ShouldPromptBattlesProfile()) scenes->ShowViewByName(kEditProfileView, reinterpret_cast<void*>(kEditProfileBattles));
        else PostBattleView(kLobbyView);
        break;
    case kStateLocked:
        // The timeline is asked first because this touch animation is optional. mState stays
        // locked, so the next press answers the same way.
        if (BattleTimelineHas(GetTimeline(), "animation_BattleLocked_Touch")) Play("animation_BattleLocked_Touch");
        PlayBattleSound("SFX_UI_Locked");
        break;
    case kStateNoNetwork: FervoPopUpManager::ShowNoInternetPopup(); break;
    case kStateMaintenance: {
        PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
        info->SetHeader("STRID_CORE_NOINTERNET", false);
        info->SetContent("STRID_CORE_BATTLE_MAINTENANCE", false);
        scenes->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
        break;
    }
    default: break;
    }
}

void PaloLayerBattleButton::OnLockClicked() {
    if (mState == kStateLocked) PlayBattleSound("SFX_UI_Locked");
}

} // namespace Zazi::RivoriApp
