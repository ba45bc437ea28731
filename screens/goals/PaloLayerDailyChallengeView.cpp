/*
 * Drives the main menu's daily-challenge panel: its state, its card for the current challenge, its
 * countdown and the start of a game. Attaching subscribes to the messages and begins in the
 * loading state; the console's expanded message requests a set, and the loaded message fills the
 * panel through RefreshFromModel. SetState is the one place that changes mState, and the active or
 * inactive look follows from it. Update counts down while the look is active and requests the next
 * set at zero. Play taps and rewarded videos both prepare the session, hand the challenge to the
 * statistics manager and post the message that shows the game.
 */
#include "screens/goals/PaloLayerDailyChallengeView.h"

#include "app/KillSwitches.h"
#include "app/LocStringManager.h"
#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/IPaloExpandingPanel.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/goals/DailyChallengeScreenParts.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "server/CloudSaveMessages.h"
#include "server/CommandManager.h"
#include "server/GetPlayerProfileCommand.h"
#include "services/ads/SuperSonicAdj.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialNetworkWrapper.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerDailyChallengeView);

namespace {

namespace Parts = DailyChallengeScreenParts;
using Widget = palo2d::ui::Widget;

// Messages held from attach until the view is hidden, unloaded or left for the game scene. The
// profile-replaced message is not among them: it is added just while a login or an accepted
// download is being followed, and SetSubscribed removes it separately.
constexpr unsigned int kPanelMessages[] = {
    GoalManager::kMessageDailyChallengesLoaded, SocialNetworkWrapper::kMsgLoggedIn,
    PaloLayerDailyChallengeView::kMsgConsoleCollapsed, PaloLayerDailyChallengeView::kMsgConsoleExpanded,
    RivoriSPManager::kMsgConnectionDown,   RivoriSPManager::kMsgConnectionUp,
    CloudSave::kMsgDownloadAccepted, PaloSceneManager::kMsgShowGameScene,
    SuperSonicAdj::kMsgRetryVideoRewarded, SuperSonicAdj::kMsgVideoEnded, NetworkUserProfile::kMessageRecordKept};

constexpr const char* kCentreConsole = "ProjectNode_CenterConsole";
constexpr const char* kLeaderboardPanel = "ProjectNode_Leaderboard";
// Pop-in is sent when the panel collapses. Pop-out is sent when the console reports that it has
// collapsed while this panel is marked expanded.
constexpr const char* kAnimPopIn = "animationDailyChallengePopIn";
constexpr const char* kAnimPopOut = "animationDailyChallengePopOut";
constexpr const char* kAnimToActive = "animationCoverflowDCInActiveToActive";
constexpr const char* kAnimToInactive = "animationCoverflowDCActiveToInActive";
constexpr const char* kExpansionSound = "SFX_UI_MenuExpansion";
constexpr const char* kContractionSound = "SFX_UI_MenuContraction";
constexpr float kArrowExpanded = 90.0f;
constexpr float kArrowCollapsed = 270.0f;

Messaging::Server* PanelServer() { return GameFoundation::GameMessaging::GetServer(); }

NetworkUserProfile* PanelPlayer() { return PaloSceneHelpers::GetNetworkUserProfile(); }

bool PanelPlayerHas(int32_t unlock) {
    NetworkUserProfile* player = PanelPlayer();
    return player && player->IsUnlocked(unlock);
}

bool PanelOnline() { return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline; }

GoalManager* PanelGoals() { return GoalManager::HasInstance() ? GoalManager::GetInstance() : nullptr; }

// False without a goal manager, so the offline checks then treat the player as still in the
// tutorial and do not switch the panel off.
bool PanelFtueDone() {
    GoalManager* goals = PanelGoals();
    return goals && goals->IsDailyChallengeFtueDone();
}

// Falls back to 0 when the store is absent or the read fails, which any level index from 0 up
// satisfies.
int32_t TutorialUnlockLevel() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int32_t level = 0;
    if (store && !store->ReadField(u"Tutorial.FTUE_3_5.LevelToUnlockDC", INT32_MIN, INT32_MAX, level)) level = 0;
    return level;
}

void SetPlain(palo2d::ui::Text* text, const kelvstl::string& value) {
    if (text) text->setString(value, true);
}

// Takes a string id and passes false where SetPlain passes true with finished text; the two must
// not be swapped, or an id would be handled as text.
void SetKey(palo2d::ui::Text* text, const char* id) {
    if (text) text->setString(id, false);
}

void ShowNode(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void SetSpriteFrame(palo2d::Sprite* sprite, const kelvstl::string& frame) {
    if (sprite) sprite->setTexture(frame, 1);
}

// An amount of 3 shows as "x3". An icon without a "Text_NoOfUses" child of the text type is left
// alone, because SetPlain accepts null.
void SetUses(palo2d::Node* icon, int32_t amount) {
    auto* uses = icon ? dynamic_cast<palo2d::ui::Text*>(icon->getChildByName("Text_NoOfUses")) : nullptr;
    // Appended rather than prefixed: g++ takes the insert at the front of a temporary for an
    // overlapping copy and warns in the optimised build.
    kelvstl::string text("x");
    text += PaloSceneHelpers::FormatNumberWithSeparator(amount, 1);
    SetPlain(uses, text);
}

kelvstl::string LocalisedTitle(const kelvstl::string& id) {
    if (LocStringManager::HasInstance()) return LocStringManager::GetInstance()->GetString(id.c_str());
    return GetLocalizedText(id.c_str());
}

// The session the next game is played with, set up for a daily challenge: no chosen power-ups
// and no finisher, as the challenge's rules decide them.
void PrepareDailyChallengeSession() {
    UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    // The finisher and the chosen power-ups belong to this session type; with any other type, or
    // no session, nothing is changed.
    auto* session = profile ? dynamic_cast<VududaDezor::FervoGameSession*>(profile->GetGameSession()) : nullptr;
    if (!session) return;
    session->SetGameMode(VududaDezor::FervoGameSession::kGameModeDailyChallenge);
    session->ClearChosenPowerUps();
    session->SetSelectedFinisher(nullptr);
}

int32_t CurrentGameMode() {
    UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : -1;
}

} // namespace

bool PaloLayerDailyChallengeView::IsRegistered() {
    // The scene nests stars and a network loader, so their readers have to be registered as well
    // as the panel's own.
    return !sPaloScreenReaderEntry_PaloLayerDailyChallengeView.className.empty() && PaloLayerDailyChallengeStar::IsRegistered() &&
           PaloLayerNetworkLoader::IsRegistered();
}

// ---- Unlock and the model ------------------------------------------------------------------------

bool PaloLayerDailyChallengeView::IsUnlockedForPlayer() {
    // The checks run from strongest to weakest. The unlock itself is required; after that a seen
    // tutorial, or no tutorial flag set at all, is enough. Otherwise the level index must reach
    // the configured level: with 4 configured, index 3 is refused and index 4 passes.
    const int32_t unlockLevel = TutorialUnlockLevel();
    if (!PanelPlayerHas(kUnlockDailyChallenges)) return false;
    if (PanelPlayerHas(kUnlockTutorialSeen)) return true;
    if (!KillSwitches::AnyFtueFlagSet()) return true;
    NetworkUserProfile* player = PanelPlayer();
    return player && player->GetLevelIndex() >= unlockLevel;
}

// Position of the first challenge not yet complete, passing over null entries: complete, null,
// open gives 2. It is -1 when nothing is open, which covers both a finished set and an empty list,
// so callers test it before indexing.
int32_t PaloLayerDailyChallengeView::GetCurrentChallengeIndex() {
    GoalManager* goals = PanelGoals();
    if (!goals) return -1;
    const GoalManager::DailyChallengeStatusList& statuses = goals->GetDailyChallengeStatuses();
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] && statuses[i]->mState != DailyChallengeStatus::kStateComplete) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloLayerDailyChallengeView::LoadMembers() {
    for (int32_t i = 0; i < 3; ++i) {
        const kelvstl::string name = FormatCheckedTemplate(nullptr, "FileNode_Challenge%d", {i + 1});
        mStars[i] = Parts::FindPart<PaloLayerDailyChallengeStar>(this, name.c_str(), kSceneFile);
        // The star needs this link to expand the panel when it is tapped; its own LoadMembers
        // clears it.
        if (mStars[i]) mStars[i]->SetOwnerView(this);
        // Searched for inside the star, because each star has a text of this same name.
        mStarNumberText[i] = mStars[i] ? Parts::FindPart<palo2d::ui::Text>(mStars[i], "Text_Number", kSceneFile) : nullptr;
    }
    mButtonPlay = Parts::FindPart<palo2d::ui::Button>(this, "Button_PLAY", kSceneFile);
    mPanelWatchAnAd = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_WatchAnAd", kSceneFile);
    mButtonPlayFree = Parts::FindPart<palo2d::ui::Button>(this, "Button_PLAY_Free", kSceneFile);
    mButtonPlayCoins = Parts::FindPart<palo2d::ui::Button>(this, "Button_PLAY_Coins", kSceneFile);
    mButtonExpand = Parts::FindPart<palo2d::ui::Button>(this, "Button_Expand", kSceneFile);
    mImageExpand = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_Expand1", kSceneFile);
    mImageObjectiveBg = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_ObjectiveBG", kSceneFile);
    mTextChallengeTitle = Parts::FindPart<palo2d::ui::Text>(this, "Text_Challenge123", kSceneFile);
    // Both play buttons hold a "Text_PlayCoins", so each search starts at its own button; a search
    // from the panel could not tell them apart.
    mTextPlayCost = mButtonPlay ? Parts::FindPart<palo2d::ui::Text>(mButtonPlay, "Text_PlayCoins", kSceneFile) : nullptr;
    mTextPlayCoinsCost = mButtonPlayCoins ? Parts::FindPart<palo2d::ui::Text>(mButtonPlayCoins, "Text_PlayCoins", kSceneFile) : nullptr;
    mPanelBg = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_BG1", kSceneFile);
    mButtonInfo = Parts::FindPart<palo2d::ui::Button>(this, "Button_Info", kSceneFile);
    mPanelPowerUps = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_PU", kSceneFile);
    mPanelPowerUpsAndReward = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_PUandRewardInfo", kSceneFile);
    mPanelTime = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_Time", kSceneFile);
    mTextObjective = Parts::FindPart<palo2d::ui::Text>(this, "Text_Objective", kSceneFile);
    mTextObjectiveTitle = Parts::FindPart<palo2d::ui::Text>(this, "Text_ObjectiveTitle", kSceneFile);
    mTextTime = Parts::FindPart<palo2d::ui::Text>(this, "Text_Time", kSceneFile);
    mTimerNode = Parts::FindPart<palo2d::Node>(this, "ProjectNode_Timer", kSceneFile);
    mTextTimer = mTimerNode ? Parts::FindPart<palo2d::ui::Text>(mTimerNode, "Text_Timer", kSceneFile) : nullptr;
    mTextTimerStatus = Parts::FindPart<palo2d::ui::Text>(this, "Text_TimerStatus", kSceneFile);
    // Bound after both texts have been looked up, as it takes the pointers found above.
    mTimerLine.Bind(mTextTimerStatus, mTextTimer);
    mTextYouMustUse = Parts::FindPart<palo2d::ui::Text>(this, "Text_YouMustUse", kSceneFile);
    mTextUnlock = Parts::FindPart<palo2d::ui::Text>(this, "Text_Unlock", kSceneFile);
    mPanelLock = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_Lock", kSceneFile);
    for (int32_t i = 0; i < 3; ++i) {
        const kelvstl::string name = FormatCheckedTemplate(nullptr, "Image_PU%d", {i + 1});
        mImagePowerUp[i] = Parts::FindPart<palo2d::ui::ImageView>(this, name.c_str(), kSceneFile);
    }
    mRewardCoinsText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Coins", kSceneFile);
    mImagePowerUpReward = Parts::FindPart<palo2d::Sprite>(this, "Image_PUReward", kSceneFile);
    mImageFinisherReward = Parts::FindPart<palo2d::Sprite>(this, "Image_FinisherReward", kSceneFile);
    mImageSpinReward = Parts::FindPart<palo2d::Sprite>(this, "Image_SpinReward", kSceneFile);
    mPowerUpStatesNode = Parts::FindPart<palo2d::Node>(this, Parts::kPowerUpStatesNode, kSceneFile);
    mNotActive = Parts::FindPart<palo2d::Node>(this, kNotActivePanel, kSceneFile);
    mNetworkLoader = Parts::FindPart<PaloLayerNetworkLoader>(this, "FileNode_NetworkLoader", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Parts::ReportMissing(kSceneFile, "timeline");
    // Releases the timeline of an earlier load before its pointer is replaced.
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    mPowerUpStatesTimeline = Parts::LoadTimeline(Parts::kPowerUpStatesFile);
    if (mButtonInfo) {
        // The listener captures nothing, so it does not depend on the panel's lifetime.
        mButtonInfo->addClickEventListener([](palo2d::Ref*) {
            PaloSceneManager::GetInstance()->ShowViewByName(kInfoView, reinterpret_cast<void*>(kInfoPages));
        });
    }
    mCost = 0;
    mExpanded = mUnlocked = mInactiveLook = mRetryAdPending = false;
    mRetryAdRequested = false;
}

void PaloLayerDailyChallengeView::ShowUnlockLevel() {
    // The template is translated data: a text whose conversions do not take the level is refused
    // and the English text shown.
    SetPlain(mTextUnlock, FormatCheckedTemplate("STRID_CORE_GENERIC_STATUS_LOCKED", "Unlocks at level %d", {mUnlockLevel}));
}

void PaloLayerDailyChallengeView::AttachToScene() {
    // Subscribed before any state is set, so that an answer to a later request finds its handler.
    SetSubscribed(true);
    for (int32_t i = 0; i < 3; ++i) SetPlain(mStarNumberText[i], PaloSceneHelpers::FormatNumberWithSeparator(i + 1, 1));
    ShowNode(mTextYouMustUse, false);
    ShowNode(mTimerNode, false);
    // Starts as inactive so that the first SetState sends no slide to the menu: the animations go
    // out on a change of look, and nothing has been shown yet.
    mInactiveLook = true;
    ShowNode(mNotActive, true);
    mUnlocked = IsUnlockedForPlayer();
    // The configured level is compared with a level index but shown to the player counted from 1:
    // a configured 4 reads as level 5. With no tutorial flag set, the leveling manager's level for
    // the unlock is shown instead, as it is.
    int32_t unlockLevel = TutorialUnlockLevel() + 1;
    if (!KillSwitches::AnyFtueFlagSet()) {
        unlockLevel = Profile::LevelingManager::HasInstance() ? Profile::LevelingManager::GetInstance()->FindLevelForUnlock(kUnlockDailyChallenges)
                                                              : 0;
    }
    mUnlockLevel = unlockLevel;
    ShowUnlockLevel();
    // Comes after mUnlocked is known, because SetState shows the lock and enables the expand
    // button by it.
    SetState(kStateLoading);
    if (mUnlocked) {
        RegisterTime();
    } else {
        SetState(kStateLocked);
        // A locked panel reports ready at once, since it does not go on to request a set here. The
        // loaded message posts the same report when it brings no set or finds the panel locked.
        if (Messaging::Server* server = PanelServer()) server->MessagePost(kMsgPanelReady);
    }
}

void PaloLayerDailyChallengeView::OnViewHidden() {
    // Time and messages both stop with the view; AttachToScene starts them again.
    UnregisterTime();
    mExpanded = false;
    SetSubscribed(false);
}

void PaloLayerDailyChallengeView::OnViewUnload() {
    UnregisterTime();
    SetSubscribed(false);
    // The timeline is released here because this view loaded it itself, apart from the scene's
    // own.
    Parts::ReleaseTimeline(mPowerUpStatesTimeline);
    for (PaloLayerDailyChallengeStar*& star : mStars) star = nullptr;
    mNetworkLoader = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerDailyChallengeView::RegisterTime() {
    // Several paths ask for registration without knowing whether it is already made, such as
    // attach followed by the loaded message; the check keeps it to one.
    if (!GameTimeControlled::IsRegistered()) Register();
}

void PaloLayerDailyChallengeView::UnregisterTime() {
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloLayerDailyChallengeView::SetSubscribed(bool on) {
    Messaging::Server* server = PanelServer();
    if (!server) return;
    for (unsigned int id : kPanelMessages) {
        // Removed before it is added, so subscribing twice still leaves one handler per message.
        // With on false the same loop just removes.
        server->RemoveHandler(this, id);
        if (on) server->AddHandler(this, id, false, 0);
    }
    // The flag tells whether the separate profile handler is in place; it is cleared together with
    // the handler, so that a later login can add it again.
    if (!on && mProfileRefreshSubscribed) {
        server->RemoveHandler(this, NetworkUserProfile::kMessageProfileReplaced);
        mProfileRefreshSubscribed = false;
    }
}

// ---- States --------------------------------------------------------------------------------------

bool PaloLayerDailyChallengeView::IsMenuAnimating() const {
    // Looks at the owner's timeline and then at the centre console's. A missing owner, console or
    // timeline counts as not playing, so it does not block the panel.
    PaloView* owner = GetOwner();
    if (!owner) return false;
    palostudio::timeline::ActionTimeline* menu = owner->GetTimeline();
    if (menu && menu->isPlaying()) return true;
    palo2d::Node* root = owner->GetNode();
    auto* console = root ? dynamic_cast<PaloScreenWidgetBase*>(root->getChildByName(kCentreConsole)) : nullptr;
    return console && console->GetTimeline() && console->GetTimeline()->isPlaying();
}

void PaloLayerDailyChallengeView::SendToMenu(const char* animation) {
    // The const is cast away just to fit the message's untyped payload. The names sent are string
    // constants, so a receiver must not write through the pointer.
    if (Messaging::Server* server = PanelServer()) server->MessageSend(kMsgMenuAnimation, const_cast<char*>(animation));
}

// Walks from the owner's root through the console to the leaderboard; any missing step reads as
// not expanded.
bool PaloLayerDailyChallengeView::IsLeaderboardExpanded() const {
    PaloView* owner = GetOwner();
    palo2d::Node* root = owner ? owner->GetNode() : nullptr;
    palo2d::Node* console = root ? root->getChildByName(kCentreConsole) : nullptr;
    auto* leaderboard = console ? dynamic_cast<IPaloExpandingPanel*>(console->getChildByName(kLeaderboardPanel)) : nullptr;
    return leaderboard && leaderboard->IsExpanded();
}

void PaloLayerDailyChallengeView::SendToMenuBesideLeaderboard(const char* animation) {
    // The open leaderboard covers the menu: sliding it now would move the panels under the list.
    // Any link missing, the message goes.
    if (!IsLeaderboardExpanded()) SendToMenu(animation);
}

void PaloLayerDailyChallengeView::ShowLoader(bool visible) {
    if (!mNetworkLoader) return;
    mNetworkLoader->setVisible(visible);
    if (visible) mNetworkLoader->Show();
    else mNetworkLoader->Hide();
}

void PaloLayerDailyChallengeView::SetState(int32_t state) {
    // Stored before anything else, because SwitchToInactive reads mState to choose what to hide
    // and how the stars look.
    mState = state;
    // Each state change hides the loader, so a caller that wants it visible has to show it after
    // SetState, as the login case does.
    ShowLoader(false);
    ShowNode(mPanelLock, !mUnlocked);
    if (state == kStateLoading || state == kStateOffline || state == kStateLocked) {
        SwitchToInactive();
        return;
    }
    if (state == kStateAllComplete) {
        // A finished set takes from here just the disabled expand button and the completed stars.
        // It then continues into the active look below, so its timer to the next set stays visible
        // and Update keeps counting.
        SwitchToInactive();
    } else if (state == kStateActive) {
        if (mButtonExpand) mButtonExpand->setEnabled(true);
        ShowNode(mImageExpand, true);
    } else {
        return;
    }
    // The slide goes out on the change from inactive to active; refreshing an already active panel
    // sends nothing.
    if (mInactiveLook) SendToMenuBesideLeaderboard(kAnimToActive);
    mInactiveLook = false;
    ShowNode(mNotActive, false);
}

void PaloLayerDailyChallengeView::SwitchToInactive() {
    if (mButtonExpand) mButtonExpand->setEnabled(false);
    ShowNode(mImageExpand, false);
    if (mState != kStateAllComplete) {
        ShowNode(mTimerNode, false);
        if (!mInactiveLook) {
            // An open panel is closed through ToggleExpand, which turns the arrow and sends
            // pop-in; a closed one slides to its inactive place instead.
            if (mExpanded) ToggleExpand();
            else SendToMenuBesideLeaderboard(kAnimToInactive);
        }
        // Set after the test above, which needs the old look to tell whether there is a change to
        // animate.
        mInactiveLook = true;
        ShowNode(mNotActive, true);
    }
    for (PaloLayerDailyChallengeStar* star : mStars) {
        if (!star) continue;
        star->SetState(mState == kStateAllComplete ? PaloLayerDailyChallengeStar::kStateComplete : PaloLayerDailyChallengeStar::kStateLocked);
        // A tap on a locked panel still gives its feedback.
        if (mState != kStateAllComplete && !mUnlocked && mButtonExpand) mButtonExpand->setEnabled(true);
    }
    // A panel dim for want of its set answers a tap with why.
    if (mButtonExpand && mUnlocked && (mState == kStateOffline || (mState == kStateLoading && mSetUnavailable))) mButtonExpand->setEnabled(true);
}

void PaloLayerDailyChallengeView::RefreshFromModel() {
    GoalManager* goals = PanelGoals();
    if (!goals || goals->GetDailyChallengeStatuses().empty()) {
        SetState(kStateLoading);
        return;
    }
    // All stars start locked because the loop below stops at the first open challenge and does not
    // visit those after it. Complete, open, open thus shows complete, unlocked, locked, and the
    // panel becomes active.
    for (PaloLayerDailyChallengeStar* star : mStars) {
        if (star) star->SetState(PaloLayerDailyChallengeStar::kStateLocked);
    }
    const GoalManager::DailyChallengeStatusList& statuses = goals->GetDailyChallengeStatuses();
    // A set holds three challenges, one per star; a longer list shows its first three.
    const size_t shown = statuses.size() < 3 ? statuses.size() : 3;
    for (size_t i = 0; i < shown; ++i) {
        if (!statuses[i]) continue;
        if (statuses[i]->mState == DailyChallengeStatus::kStateComplete) {
            if (mStars[i]) mStars[i]->SetState(PaloLayerDailyChallengeStar::kStateComplete);
            // The loop leaves at the first open challenge, so reaching a complete last entry means
            // that none before it was open.
            if (i + 1 == statuses.size()) SetState(kStateAllComplete);
        } else {
            SetState(kStateActive);
            if (mStars[i]) mStars[i]->SetState(PaloLayerDailyChallengeStar::kStateUnlocked);
            break;
        }
    }
    // Themes come after the states, since a star loads pictures for its current look alone; the
    // card comes last because its timer text depends on mState.
    ApplyStarThemes();
    FillChallengeInfo();
}

void PaloLayerDailyChallengeView::ApplyStarThemes() {
    GoalManager* goals = PanelGoals();
    if (!goals) return;
    for (int32_t level = 1; level <= 3; ++level) {
        DailyChallenge* challenge = goals->FindDailyChallenge(level);
        // Levels count from 1 and stars from 0, so level 3 themes mStars[2]. A level without a
        // challenge leaves its star's pictures alone.
        if (challenge && mStars[level - 1]) mStars[level - 1]->SetTheme(Parts::ThemeWord(challenge->mDailyChallengeGameMode));
    }
}

void PaloLayerDailyChallengeView::FillChallengeInfo() {
    GoalManager* goals = PanelGoals();
    if (!goals) return;
    const bool timeLeft = goals->GetDailyChallengeTimeLeftMs() > 0;
    ShowNode(mTimerNode, timeLeft);
    ShowNode(mTextTimerStatus, timeLeft);
    // A finished set labels the time as the wait for the next one; otherwise it is the time left
    // for this one.
    if (timeLeft) SetKey(mTextTimerStatus, mState == kStateAllComplete ? "STRID_CORE_TIMER_NEXT" : "STRID_CORE_TOURNAMENT_LOBBY_TIMER");
    // Fitted again after the label changes, and in Update after each new time, as either can alter
    // the line's width.
    mTimerLine.Fit();
    const int32_t index = GetCurrentChallengeIndex();
    // With nothing open the timer above is still refreshed, but the card keeps what it showed. The
    // return also guards the index used on the next line.
    if (index < 0) return;
    DailyChallengeStatus* status = goals->GetDailyChallengeStatuses()[static_cast<size_t>(index)];
    DailyChallenge* challenge = status ? status->mChallenge : nullptr;
    if (!challenge) {
        Parts::ReportMissing(kSceneFile, "the current challenge's record");
        return;
    }
    const char* theme = Parts::ThemeWord(challenge->mDailyChallengeGameMode);
    if (mImageObjectiveBg) {
        // The insets are read before the picture is replaced and put back afterwards, so the
        // ribbon keeps its stretching borders whichever theme is loaded.
        const palo2d::Rect insets = mImageObjectiveBg->getCapInsets();
        mImageObjectiveBg->loadTexture(kelvstl::string("Scene_CoverFlow/") + theme + "DailyChallenge_ScorePoint_Ribbon.png",
                                       Widget::TextureResType::PLIST);
        mImageObjectiveBg->setCapInsets(insets);
    }
    // The title is data: it is an argument, never a template.
    SetPlain(mTextChallengeTitle, FormatCheckedTemplate(nullptr, "%s %s", {LocalisedTitle(challenge->mTitle), PaloSceneHelpers::FormatNumberWithSeparator(index + 1, 1)}));
    // There is one objective text, so with several objectives the last one stays visible.
    for (const DailyChallengeGoal& objective : challenge->mObjectives) {
        SetKey(mTextObjectiveTitle, "STRID_CORE_OBJECTIVE");
        SetPlain(mTextObjective, objective.mObjectiveText);
    }
    SetPlain(mTextTime, challenge->mTimerRuleText);
    FillRewards(*challenge);
    const bool retro = challenge->mDailyChallengeGameMode == DailyChallenge::kModeRetro;
    mRequiredPowerUpIds = Parts::RequiredPowerUps(*challenge);
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    bool mustUse = false;
    for (size_t i = 0; i < mRequiredPowerUpIds.size() && i < 3; ++i) {
        // An id counts only if the helper manager knows it; ids without a helper do not bring up
        // the "must use" text or its box.
        if (helpers && helpers->FindByDefinition(mRequiredPowerUpIds[i])) mustUse = true;
    }
    ShowNode(mTextYouMustUse, mustUse);
    // The power-ups' box holds only what the challenge asks to be used: without any it would be
    // an empty box under the time.
    ShowNode(mPanelPowerUps, mustUse);
    Parts::ShowRequiredPowerUps(mRequiredPowerUpIds, mImagePowerUp, mPowerUpStatesNode, mPowerUpStatesTimeline, retro);
    const palo2d::Color3B colour = Parts::ThemeColour(challenge->mThemeColor);
    for (palo2d::ui::Layout* panel : {mPanelBg, mPanelPowerUps, mPanelPowerUpsAndReward, mPanelTime}) {
        if (panel) panel->setBackGroundColor(colour);
    }
    // State 0 is charged the try cost and any other state the retry cost. With a try cost of 0 and
    // a retry cost of 500, the first game reads as free and the next as 500. mCost is also what
    // OnTouch compares with the player's coins.
    mCost = status->mState == 0 ? challenge->mTryCost : challenge->mRetryCost;
    // A price above zero may be replaced by a video offer; a free game shows the plain play
    // button.
    if (mCost > 0) ShowRetryOffer(index + 1);
    else {
        ShowNode(mPanelWatchAnAd, false);
        ShowNode(mButtonPlay, true);
    }
    const kelvstl::string cost = PaloSceneHelpers::FormatNumberWithSeparator(mCost, 1);
    // Both price labels are kept equal, so the price is right whichever play button is visible.
    for (palo2d::ui::Text* label : {mTextPlayCost, mTextPlayCoinsCost}) {
        if (mCost == 0) SetKey(label, "STRID_CORE_GENERIC_FREE");
        else SetPlain(label, cost);
    }
}

void PaloLayerDailyChallengeView::FillRewards(const DailyChallenge& challenge) {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    const bool retro = challenge.mDailyChallengeGameMode == DailyChallenge::kModeRetro;
    // Each entry replaces what the one before showed: the last one decides.
    for (const DailyChallengeReward& reward : challenge.mRewards) {
        palo2d::Node* shown = nullptr;
        if (reward.mType == DailyChallengeReward::kTypeCoins) {
            SetPlain(mRewardCoinsText, PaloSceneHelpers::FormatNumberWithSeparator(reward.mAmount, 1));
            shown = mRewardCoinsText;
        } else if (reward.mType == DailyChallengeReward::kTypeSpins) {
            SetSpriteFrame(mImageSpinReward, "Common/Icon_BonusFervo.png");
            SetUses(mImageSpinReward, reward.mAmount);
            shown = mImageSpinReward;
        } else if (reward.mType == DailyChallengeReward::kTypePowerUps || reward.mType == DailyChallengeReward::kTypeFinishers) {
            // Ids of 0 or below are not looked up, and neither is anything without a helper
            // manager; such a reward has no icon.
            VududaDezor::FervoHelper* helper = reward.mRewardId > 0 && helpers ? helpers->FindByDefinition(reward.mRewardId) : nullptr;
            palo2d::Sprite* icon = !helper ? nullptr : helper->IsPowerUp() ? mImagePowerUpReward : helper->IsFinisher() ? mImageFinisherReward : nullptr;
            // Skipped before any node is hidden, so an unknown helper leaves the previous reward
            // on show.
            if (!icon) continue;
            SetSpriteFrame(icon, retro ? helper->GetIconPathAnyEvent() : helper->GetIconPath());
            SetUses(icon, reward.mAmount);
            shown = icon;
        } else {
            continue;
        }
        // Shows the chosen node and hides the other three, so a refresh does not leave an earlier
        // challenge's reward beside the new one.
        for (palo2d::Node* node : {static_cast<palo2d::Node*>(mRewardCoinsText), static_cast<palo2d::Node*>(mImageSpinReward),
                                   static_cast<palo2d::Node*>(mImagePowerUpReward), static_cast<palo2d::Node*>(mImageFinisherReward)}) {
            ShowNode(node, node == shown);
        }
    }
}

void PaloLayerDailyChallengeView::ShowRetryOffer(int32_t level) {
    // The settings are loaded for this level before asking whether a video can be shown, since the
    // answer is wanted for this challenge.
    SuperSonicAdj::GetInstance()->LoadDailyChallengeRetrySettings(level);
    const bool video = SuperSonicAdj::GetInstance()->CanShowVideoForDailyChallengeRetry();
    // The video panel and the plain play button exclude each other, so one of the two offers is
    // visible.
    ShowNode(mPanelWatchAnAd, video);
    ShowNode(mButtonPlay, !video);
}

// ---- Expand and collapse -------------------------------------------------------------------------

void PaloLayerDailyChallengeView::ToggleExpand() {
    // A second tap during the slide is dropped, so mExpanded and the arrow do not change under a
    // running animation.
    if (IsMenuAnimating()) return;
    if (mExpanded) {
        mExpanded = false;
        if (mImageExpand) mImageExpand->setRotation(kArrowCollapsed);
        SendToMenu(kAnimPopIn);
        Parts::PlaySound(kContractionSound);
        return;
    }
    // Without an open challenge there is no card to expand, whether the set is finished or not
    // loaded.
    if (GetCurrentChallengeIndex() == -1) return;
    if (!PaloSceneManager::GetInstance()->ArePopupsBlocked()) Expand();
    Parts::PlaySound(kExpansionSound);
}

bool PaloLayerDailyChallengeView::OnBackPressed() {
    if (!mExpanded) return false;
    // While the menu animates the arrow waits too; the key is still the panel's.
    ToggleExpand();
    return true;
}

void PaloLayerDailyChallengeView::Expand() {
    if (PaloSceneManager::GetInstance()->ArePopupsBlocked()) return;
    // Set before the message goes out: the pop-out slide is sent when the console reports its
    // collapse, and that handler checks this flag.
    mExpanded = true;
    if (mImageExpand) mImageExpand->setRotation(kArrowExpanded);
    if (Messaging::Server* server = PanelServer()) server->MessageSend(kMsgConsole, reinterpret_cast<void*>(static_cast<intptr_t>(1)));
}

// ---- Starting a challenge ------------------------------------------------------------------------

void PaloLayerDailyChallengeView::SelectCurrentChallenge(bool free) {
    const int32_t index = GetCurrentChallengeIndex();
    GoalManager* goals = PanelGoals();
    // The test for -1 must come before the cast to size_t below, which would turn it into a huge
    // index.
    if (index == -1 || !goals || !StatsManager::HasInstance()) return;
    StatsManager::GetInstance()->StartDailyChallenge(goals->GetDailyChallengeStatuses()[static_cast<size_t>(index)], free);
}

void PaloLayerDailyChallengeView::StartChallenge(bool free) {
    // The session is put into daily-challenge mode before the challenge is handed over, so both
    // are in place when the game scene is requested.
    PrepareDailyChallengeSession();
    SelectCurrentChallenge(free);
    DailyChallengeStatus* started = Parts::CurrentStatus();
    // No current status after the selection means that nothing was started, so the game scene is
    // not requested.
    if (!started) return;
    if (Messaging::Server* server = PanelServer()) server->MessagePost(PaloSceneManager::kMsgShowGameScene);
    if (CrashReporterWrapper::HasInstance()) {
        const int32_t level = started->mChallenge ? started->mChallenge->mDailyChallengeLevel : 0;
        // A level 2 challenge gives "gameType: DC and ID 2"; with no open challenge left the key
        // is plain "DC".
        CrashReporterWrapper::GetInstance()->SetCustomKey(
            "game", GetCurrentChallengeIndex() == -1 ? kelvstl::string("DC") : FormatCheckedTemplate(nullptr, "gameType: DC and ID %d", {level}));
    }
}

void PaloLayerDailyChallengeView::ShowReturnFromChallenge() {
    DailyChallengeStatus* played = Parts::CurrentStatus();
    if (played && played->mChallenge && CurrentGameMode() == VududaDezor::FervoGameSession::kGameModeDailyChallenge &&
        played->mState == DailyChallengeStatus::kStateComplete) {
        const int32_t level = played->mChallenge->mDailyChallengeLevel;
        // Levels 1 and 2 have another challenge after them, so the panel opens to offer it; after
        // level 3 it neither opens nor plays the particles.
        if ((level == 1 || level == 2) && mStars[level - 1]) {
            mStars[level - 1]->PlayCompleteParticles();
            Expand();
        }
    }
    // Done on every path, celebrated or not, and last, because the status just played is read
    // above.
    if (StatsManager::HasInstance()) StatsManager::GetInstance()->StartDailyChallenge(nullptr, false);
}

void PaloLayerDailyChallengeView::RequestChallenges() {
    GoalManager* goals = PanelGoals();
    if (!goals) return;
    // Past the tutorial, a set that has run out is fetched with a server command. In every other
    // case, a tutorial set or one with time left, the goal manager is asked to load.
    if (goals->IsDailyChallengeFtueDone() && goals->GetDailyChallengeTimeLeftMs() <= 0) {
        if (!PanelOnline()) {
            ShowLoader(false);
            return;
        }
        ShowLoader(true);
        // Marks that an answer is owed to this panel. The loaded message uses it to tell a failed
        // fetch from an unrelated empty load, and it is set before the command is created so that
        // the answer finds it.
        mAwaitingSet = true;
        NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
        commands->CreateAndAddCommand(NARC::GetDailyChallengeCommand::kTypeId);
        commands->SweepNow();
        return;
    }
    goals->LoadDailyChallenges(true);
}

// ---- Time and input ------------------------------------------------------------------------------

void PaloLayerDailyChallengeView::Update(int64_t, int32_t) {
    // Nothing is counted while the look is inactive, which holds for loading, offline and locked;
    // a finished set keeps the active look and still counts.
    if (mInactiveLook) return;
    GoalManager* goals = PanelGoals();
    if (!goals) return;
    int64_t remaining = 0;
    if (goals->IsDailyChallengeFtueDone()) {
        TimeManager* time = TimeManager::HasInstance() ? TimeManager::GetInstance() : nullptr;
        // A set without a known end has not run out: it is neither counted down nor asked for again.
        if (!time || !time->IsSynchronised() || goals->GetDailyChallengeEndTime() <= 0) return;
        // The end time is in seconds and the server time in milliseconds: an end of 1000 against a
        // time of 940000 leaves 60000, one minute.
        remaining = goals->GetDailyChallengeEndTime() * 1000 - time->GetSyncedServerTime();
        if (remaining <= 0) {
            // Loading makes the look inactive, so the next tick returns at the top and the request
            // is not repeated. It comes before RequestChallenges because SetState hides the loader
            // that the request shows.
            SetState(kStateLoading);
            RequestChallenges();
            return;
        }
        ShowNode(mTimerNode, true);
    } else {
        // The same for a tutorial set whose end is not known yet: it is not finished.
        if (goals->GetFtueEndTime() <= 0) return;
        remaining = goals->GetDailyChallengeTimeLeftMs();
        if (remaining <= 0) {
            // Counted before the request, and the time is unregistered after it, so that further
            // ticks do not count the same set again. The loaded message registers the time once a
            // set with time left is there.
            if (NetworkUserProfile* player = PanelPlayer()) player->IncrementDCFTUESetsCompleted();
            RequestChallenges();
            UnregisterTime();
            return;
        }
    }
    SetPlain(mTextTimer, FormatDuration(remaining));
    mTimerLine.Fit();
}

void PaloLayerDailyChallengeView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == Widget::TouchEventType::ENDED) {
        if (sender == mButtonPlay || sender == mButtonPlayCoins) {
            NetworkUserProfile* player = PanelPlayer();
            // The order decides what the player is told: being offline comes before being short of
            // coins.
            if (!PanelOnline() && PanelFtueDone()) {
                // Server challenges need the network; the tutorial's sets do not.
                SetState(kStateOffline);
            } else if (!player || player->CoinCount() < mCost) {
                // Reached with fewer coins than the price, or with no player at all; 500 coins
                // against a price of 500 start the game.
                PaloSceneManager::GetInstance()->ShowViewByName(kNeedMoreCoinsView, nullptr);
            } else {
                StartChallenge(false);
            }
        } else if (sender == mButtonPlayFree) {
            // Notes that this panel asked for the video. The reward message sets the pending flag,
            // and the game starts once the video ends with both set, so the pending flag is
            // cleared here for the new request.
            mRetryAdRequested = true;
            mRetryAdPending = false;
            SuperSonicAdj::GetInstance()->ShowRewardedVideo(kRetryPlacement);
        } else if (sender == mButtonExpand) {
            // The reasons for a dim panel are tested before the toggle, because SwitchToInactive
            // leaves the button enabled in these cases just to explain them.
            if (mUnlocked && mInactiveLook && mState == kStateOffline) {
                FervoPopUpManager::ShowNoInternetPopup();
            } else if (mUnlocked && mInactiveLook && mState == kStateLoading && mSetUnavailable) {
                FervoPopUpManager::ShowGenericError(kTitleText, kSetUnavailableText);
            } else if (mUnlocked) {
                ToggleExpand();
            } else {
                // The player has not unlocked the challenges: the panel gives the sound of a
                // locked star and its own animation.
                Parts::PlaySound(PaloLayerDailyChallengeStar::kLockedSound);
                PlayAnimation(kAnimLockFeedback, 0);
            }
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloLayerDailyChallengeView::HandleMessage(unsigned int id, void* data) {
    const auto payload = reinterpret_cast<intptr_t>(data);
    switch (id) {
    case CloudSave::kMsgDownloadAccepted:
        // A payload of 0 is ignored, as is a download while the panel is already loading. Any
        // other accepted download is treated like a login, hence the fall through.
        if (payload == 0 || mState == kStateLoading) break;
        [[fallthrough]];
    case SocialNetworkWrapper::kMsgLoggedIn:
        // The profile may be about to change, so the countdown stops and the old set is cleared;
        // the set is requested again once the profile-replaced message arrives.
        UnregisterTime();
        SetState(kStateLoading);
        // Shown after SetState, which would hide it again.
        ShowLoader(true);
        if (GoalManager* goals = PanelGoals()) goals->ClearDailyChallenges();
        // The flag keeps a second login or download from adding the handler twice before the first
        // one is answered.
        if (!mProfileRefreshSubscribed) {
            if (Messaging::Server* server = PanelServer()) server->AddHandler(this, NetworkUserProfile::kMessageProfileReplaced, false, 0);
            mProfileRefreshSubscribed = true;
        }
        break;
    case RivoriSPManager::kMsgConnectionUp:
        // Coming back online matters to a panel that went offline; in any other state it would
        // interrupt a load or a countdown.
        if (mState != kStateOffline) break;
        mUnlocked = IsUnlockedForPlayer();
        if (mUnlocked) RefreshFromModel();
        else SetState(kStateLocked);
        break;
    case RivoriSPManager::kMsgConnectionDown:
        // Tutorial sets do not need the network, so their panel stays in use without it.
        if (PanelFtueDone()) SetState(kStateOffline);
        break;
    case SuperSonicAdj::kMsgVideoEnded:
        // The video was both requested here and rewarded. Both flags are cleared first, so a
        // repeated end message cannot start a second game.
        if (mRetryAdRequested && mRetryAdPending) {
            mRetryAdRequested = mRetryAdPending = false;
            PrepareDailyChallengeSession();
            // True marks the retry as free; the play button passes false.
            SelectCurrentChallenge(true);
            if (Parts::CurrentStatus()) {
                if (Messaging::Server* server = PanelServer()) server->MessagePost(PaloSceneManager::kMsgShowGameScene);
            }
        } else {
            // The video ended without a reward for this panel. Its offer is checked again, and if
            // no further video can be shown the plain play button comes back.
            mRetryAdRequested = false;
            const int32_t index = GetCurrentChallengeIndex();
            SuperSonicAdj::GetInstance()->LoadDailyChallengeRetrySettings(index + 1);
            if (!SuperSonicAdj::GetInstance()->CanShowVideoForDailyChallengeRetry()) {
                ShowNode(mPanelWatchAnAd, false);
                ShowNode(mButtonPlay, true);
            }
        }
        break;
    case NetworkUserProfile::kMessageRecordKept:
        // The record held may have gained the unlock of a level it had reached: a panel locked
        // meanwhile opens now, as after a replaced record.
        if (mState != kStateLocked || !IsUnlockedForPlayer()) break;
        mUnlocked = true;
        // The request precedes registration, so the panel's loading is under way before its ticks
        // begin.
        RequestChallenges();
        RegisterTime();
        break;
    case NetworkUserProfile::kMessageProfileReplaced:
        // Answers one replacement and then unsubscribes; the next login or accepted download adds
        // the handler again.
        if (Messaging::Server* server = PanelServer()) server->RemoveHandler(this, NetworkUserProfile::kMessageProfileReplaced);
        mProfileRefreshSubscribed = false;
        mUnlocked = IsUnlockedForPlayer();
        if (mUnlocked) {
            RequestChallenges();
            RegisterTime();
        } else {
            SetState(kStateLocked);
        }
        break;
    case GoalManager::kMessageDailyChallengesLoaded:
        if (payload == 1) {
            // Payload 1 means that a set was loaded, which settles any owed request and withdraws
            // the "unavailable" explanation.
            mAwaitingSet = mSetUnavailable = false;
        } else if (mAwaitingSet) {
            mAwaitingSet = false;
            // Set only when the failed load answers this panel's own server request. The SetState
            // below then leaves the dim panel open to a tap that explains it, so this has to come
            // first.
            mSetUnavailable = true;
        }
        if (payload == 1) {
            mUnlocked = IsUnlockedForPlayer();
            if (mUnlocked) {
                GoalManager* goals = PanelGoals();
                // A set with no time left is shown but not timed from here, so a tutorial set that
                // has run out is not counted a second time.
                if (goals && goals->GetDailyChallengeTimeLeftMs() > 0) RegisterTime();
                RefreshFromModel();
                // After the refresh, which gives the stars their new looks, so the particles play
                // over a star already shown as complete.
                ShowReturnFromChallenge();
            } else {
                SetState(kStateLocked);
                if (Messaging::Server* server = PanelServer()) server->MessagePost(kMsgPanelReady);
            }
        } else {
            SetState(kStateLoading);
            if (Messaging::Server* server = PanelServer()) server->MessagePost(kMsgPanelReady);
        }
        break;
    case SuperSonicAdj::kMsgRetryVideoRewarded:
        // Only the video this panel asked for pays its retry.
        if (!mRetryAdRequested) break;
        SuperSonicAdj::GetInstance()->CountDailyChallengeRetryOfferSurfaced();
        mRetryAdPending = true;
        break;
    case PaloSceneManager::kMsgShowGameScene:
        // The menu gives way to the game, whoever asked for it. The panel stops listening and
        // counting until AttachToScene is called again.
        UnregisterTime();
        SetSubscribed(false);
        break;
    case kMsgConsoleExpanded:
        // This is where an unlocked panel first requests its set after attaching. Offline and past
        // the tutorial it turns dim instead of waiting for a server.
        if (!PanelOnline() && PanelFtueDone()) SetState(kStateOffline);
        else if (mUnlocked) RequestChallenges();
        break;
    case kMsgConsoleCollapsed:
        // The second half of Expand: the console has made room, so the menu can now slide the
        // panel out. A collapse without an expanded panel sends nothing.
        if (mExpanded) SendToMenu(kAnimPopOut);
        break;
    default: break;
    }
    return true;
}

} // namespace Zazi::RivoriApp
