/*
 * Draws the quest manager's status as a panel animation, a shields animation, a chest state and a
 * countdown. AttachToScene starts the loading animation; Refresh, run by the quest message or
 * called directly, copies the status into mQuestStatus and redraws everything from it. After that
 * Update renews the time left on each tick, unless the status has no countdown or the time has run
 * out, which sets mQuestExpired. The shields play on a timeline of their own, which this class
 * loads and releases apart from the panel's.
 */
#include "screens/battles/PaloLayerBattleQuest.h"

#include "app/TextFormatting.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerMysteryChest.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattleQuest);

bool PaloLayerBattleQuest::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattleQuest.className.empty(); }

PaloLayerBattleQuest::~PaloLayerBattleQuest() {
    ReleaseBattleTimeline(mShieldsTimeline);
    // Covers a panel destroyed while mListening is still set: the server would otherwise keep a
    // pointer to a destroyed handler.
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgQuestChanged, -9999);
    }
}

void PaloLayerBattleQuest::LoadMembers() {
    // -1 equals kStatusNone, which makes Update return at once until Refresh has read the quest.
    mQuestStatus = -1;
    mQuestExpired = false;
    mShieldsNode = FindBattlePart<palo2d::Node>(this, "ProjectNode_Shields", kSceneFile);
    mTimerNode = FindBattlePart<palo2d::Node>(this, "ProjectNode_Timer", kSceneFile);
    // Searched inside mTimerNode, so that node has to be found first.
    mTimerText = FindBattlePart<palo2d::ui::Text>(mTimerNode, "Text_Timer", kSceneFile);
    mMysteryChest = FindBattlePart<PaloLayerMysteryChest>(this, "ProjectNode_Mystry_Box", kSceneFile);
    mTitleText = FindBattlePart<palo2d::ui::Text>(this, "Text_Defeat", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ReportBattleScenePart(kSceneFile, "timeline");
    // A timeline from an earlier load is released before its pointer is overwritten, or nothing
    // could release it any more.
    ReleaseBattleTimeline(mShieldsTimeline);
    mShieldsTimeline = LoadBattleTimeline(kShieldsSceneFile);
}

void PaloLayerBattleQuest::OnViewUnload() {
    mShieldsNode = nullptr;
    mTitleText = nullptr;
    mTimerNode = nullptr;
    mTimerText = nullptr;
    mMysteryChest = nullptr;
    ReleaseBattleTimeline(mShieldsTimeline);
    mListening = false;
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattleQuest::AttachToScene() {
    if (!GameTimeControlled::IsRegistered()) Register();
    // mListening is set only once a server took the handler: a second attach adds no duplicate,
    // and an attach without a server leaves the next one free to try again.
    if (!mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgQuestChanged);
            mListening = true;
        }
    }
    PlayPanel("animation_Loading");
}

void PaloLayerBattleQuest::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgQuestChanged, -9999);
        mListening = false;
    }
}

bool PaloLayerBattleQuest::HandleMessage(unsigned int id, void*) {
    if (id == kMsgQuestChanged) Refresh();
    return true;
}

void PaloLayerBattleQuest::PlayPanel(const char* name) {
    if (PlayBattleAnimation(GetTimeline(), this, name, false, kSceneFile)) mLastPanelAnimation = name;
}

void PaloLayerBattleQuest::PlayShields(const kelvstl::string& name) {
    if (PlayBattleAnimation(mShieldsTimeline, mShieldsNode, name, false, kShieldsSceneFile)) mLastShieldsAnimation = name;
}

void PaloLayerBattleQuest::Refresh() {
    DailyBattleQuestManager* quest = DailyBattleQuestManager::GetInstance();
    mQuestStatus = quest->GetStatus();
    // Cleared on each refresh so that a new quest can count down after an expired one; UpdateTimer
    // sets it again if the time is still up.
    mQuestExpired = false;
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    if (mMysteryChest) mMysteryChest->SetTier(profile ? profile->GetCurrentBattleTier() : -1);
    // Played before the switch, so that the claimed case can replace it with its own animation.
    // The title below works the same way for the complete case.
    PlayPanel("animation_default");
    if (mTitleText) mTitleText->setString("STRID_CORE_BATTLE_DAILYWIN");
    char name[48];
    switch (mQuestStatus) {
    case DailyBattleQuestManager::kStatusNew:
        if (mMysteryChest) mMysteryChest->PlayState(kMysteryChestStaticNoBurst);
        break;
    case DailyBattleQuestManager::kStatusInProgress: {
        const int32_t beaten = quest->GetOpponentCount();
        // The count doubles as the slot number. With two opponents beaten and flag 2 set,
        // animation_stage02_completed plays and the flag is cleared, so the next refresh plays
        // animation_static_02. A count of 0 has no slot and reads false, which gives
        // animation_static_00.
        if (quest->GetSlotFlag(beaten)) {
            std::snprintf(name, sizeof(name), "animation_stage0%d_completed", beaten);
            PlayShields(name);
            quest->SetSlotFlag(beaten, false);
        } else {
            std::snprintf(name, sizeof(name), "animation_static_0%d", beaten);
            PlayShields(name);
        }
        if (mMysteryChest) mMysteryChest->PlayState(kMysteryChestStaticNoBurst);
        break;
    }
    case DailyBattleQuestManager::kStatusComplete:
        if (quest->GetSlotFlag(3)) {
            PlayShields("animation_stage03_completed");
            quest->SetSlotFlag(3, false);
        } else {
            PlayShields("animation_static_03");
        }
        if (mMysteryChest) {
            mMysteryChest->PlayState(kMysteryChestLoop);
            mMysteryChest->SetMode(PaloLayerMysteryChest::kModeClaim);
        }
        if (mTitleText) mTitleText->setString("STRID_CORE_DBQ_COMPLETE");
        // Stays hidden, because both the end of this method and Update return early for the
        // complete status.
        if (mTimerNode) mTimerNode->setVisible(false);
        break;
    case DailyBattleQuestManager::kStatusClaimed: PlayPanel("animation_Post_Claim"); break;
    default: break;
    }
    // The other statuses, claimed included, go on to draw the time left now instead of waiting for
    // the next tick.
    if (mQuestStatus == DailyBattleQuestManager::kStatusNone || mQuestStatus == DailyBattleQuestManager::kStatusComplete || mQuestExpired) return;
    if (mTimerNode) mTimerNode->setVisible(true);
    UpdateTimer();
}

void PaloLayerBattleQuest::UpdateTimer() {
    TimeManager* time = TimeManager::GetInstance();
    // Without a synchronised clock neither the text nor the expiry is touched, so a wrong device
    // time cannot end the quest on screen.
    if (!time->IsSynchronised()) return;
    // The model keeps the quest's end in seconds and answers the time left in milliseconds: the
    // panel compares no seconds with milliseconds itself.
    const int64_t remaining = DailyBattleQuestManager::GetInstance()->GetQuestTimeLeftMs(time->GetSyncedServerTime());
    if (remaining <= 0) {
        PlayPanel("animation_No_DBQ");
        // Stops Update from coming here again, so the animation starts once and not on every tick.
        mQuestExpired = true;
        return;
    }
    if (mTimerText) mTimerText->setString(FormatDuration(remaining), true);
}

// Both arguments are ignored: the time left comes from the server clock each time, so late or
// skipped ticks cause no drift.
void PaloLayerBattleQuest::Update(int64_t, int32_t) {
    if (mQuestStatus == DailyBattleQuestManager::kStatusNone || mQuestStatus == DailyBattleQuestManager::kStatusComplete || mQuestExpired) return;
    if (mTimerNode) mTimerNode->setVisible(true);
    UpdateTimer();
}

} // namespace Zazi::RivoriApp
