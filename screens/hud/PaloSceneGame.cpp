/*
 * Runs the overlay over a game in play: it turns game and engine messages into banners, mode
 * intros, the tie-breaker and the pause menu. LoadMembers finds the nodes, AttachToScene
 * subscribes for the current mode, and HandleMessage then starts an animation whose end reaches
 * OnAnimationDone, which reports back to the game or the engine. Two flags carry state across a
 * pause: one for a timeline stopped by the menu, one for an intro that ended beneath it. Hiding or
 * unloading the view drops the subscriptions.
 */
#include "screens/hud/PaloSceneGame.h"

#include "app/KillSwitches.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameSession.h"
#include "game/fervo/FervoEngine.h"
#include "palo/scene/ActionInstant.h"
#include "palo/scene/CompositeActions.h"
#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/WidgetHelper.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/IBattlesIntroLayer.h"
#include "screens/hud/ITieBreakerTargetLayer.h"
#include "screens/hud/PaloLayerEndOfGameFinisher.h"
#include "screens/hud/PaloLayerGameObjective.h"
#include "screens/hud/PaloPauseMenuPopUp.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneGame);

namespace {

// The pause menu listens for the same message and closes itself on it, while the overlay uses it
// to go on with whatever it had paused.
constexpr unsigned int kOverlayMsgPauseCleared = 402;

// The battles' versus panel draws from the battles' sheet, which nothing else of a game uses: it
// is built for a battle only, and goes with the sheet when the scene is hidden.
constexpr const char* kBattlesIntroName = "FileNode_BattlesIntro";
const PaloPartBuiltWhenShown kBattlesIntroPart{PaloSceneGame::kSceneFile, kBattlesIntroName};

// Heard in every mode while the overlay is attached. The intro message is left out because it
// depends on the mode; SubscribeModeIntroMessage handles it separately.
constexpr unsigned int kOverlayGameIds[] = {PaloSceneGame::kGameMsgPauseMenu,        PaloSceneGame::kGameMsgLastHurrahBanner,
                                       PaloSceneGame::kGameMsgAllClearBanner,   PaloSceneGame::kGameMsgTimeUpBanner,
                                       PaloSceneGame::kGameMsgChallengeCompleteBanner, PaloSceneGame::kGameMsgAttachWidget,
                                       kOverlayMsgPauseCleared};

// Without a profile or a session the overlay behaves as in a single-player game, so callers need
// no check of their own.
int32_t OverlayMode() {
    UserProfile* profile = UserProfile::GetInstance();
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : PaloSceneGame::kModeSinglePlayer;
}

// A missing player counts as locked, so the pause button then stays hidden outside watch mode.
bool OverlayHasUnlock(int32_t id) {
    UserProfile* profile = UserProfile::GetInstance();
    NetworkUserProfile* player = profile ? profile->GetNetworkUserProfile() : nullptr;
    return player && player->IsUnlocked(id);
}

// The mark a daily challenge leaves once its introduction was seen: 1200 plus its first
// objective's statistic, 1199 without a challenge.
int32_t OverlayDailyChallengeMark() {
    StatsManager* stats = StatsManager::HasInstance() ? StatsManager::GetInstance() : nullptr;
    DailyChallengeStatus* status = stats ? stats->GetDailyChallengeStatus() : nullptr;
    if (!status || !status->mChallenge || status->mChallenge->mObjectives.empty()) {
        return PaloSceneGame::kUnlockDailyChallengeMarkBase - 1;
    }
    return PaloSceneGame::kUnlockDailyChallengeMarkBase + status->mChallenge->mObjectives.front().mStatId;
}

PaloSceneManager* OverlayScenes() { return PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr; }

void OverlaySend(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

} // namespace

bool PaloSceneGame::IsRegistered() {
    // The nested layers' readers are needed wherever the overlay's scene is loaded.
    return !sPaloScreenReaderEntry_PaloSceneGame.className.empty() && PaloLayerGameObjective::IsRegistered() &&
           PaloLayerEndOfGameFinisher::IsRegistered() && PaloPauseMenuPopUp::IsRegistered();
}

// A node absent from the scene leaves its pointer null, and the later methods check for that.
// mObjective has to be found before mFlashText, which is looked up among its children.
void PaloSceneGame::LoadMembers() {
    LoadTimeline(kSceneFile);
    mPauseButton = FindMember<palo2d::ui::Button>("Button_Pause");
    mObjective = FindMember<PaloLayerGameObjective>("ProjectNode_GameObjective");
    // The battles intro is reached through its interface, and the tournament tie-breaker layer
    // by name only: their classes come with the battles and tournament screens.
    mBattlesIntro = FindMember<palo2d::Node>(kBattlesIntroName);
    // Null when the node is only a placeholder for the panel; AttachToScene then fills it in for a
    // battle.
    mBattlesIntroLayer = dynamic_cast<IBattlesIntroLayer*>(mBattlesIntro);
    mFlashText = mObjective ? dynamic_cast<palo2d::ui::Text*>(mObjective->getChildByName("Text_InGameFlashMessage")) : nullptr;
    mTieBreaker = FindMember<palo2d::Node>("FileNode_TieBreaker");
    SetObjectiveVisible(false);
    if (mBattlesIntro) mBattlesIntro->setVisible(false);
    mAnimationPausedByMenu = false;
    mIntroEndPending = false;
    if (mPauseButton) {
        // The click only tells the engine. The menu itself opens from HandleMessage, when
        // kGameMsgPauseMenu arrives.
        mPauseButton->addClickEventListener([](palo2d::Ref*) { RivoriCore::EngineMessaging::Send(kEngineMsgPauseButton); });
    }
}

void PaloSceneGame::AttachToScene() {
    SubscribeGameMessages(true);
    // The engine has a message server of its own, but both servers deliver to HandleMessage, so
    // engine and game ids share one switch and must not collide. The flag keeps a second attach
    // from adding the handler twice.
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer(); engine && !mEngineSubscribed) {
        engine->AddHandler(this, kEngineMsgResumed, false, 0);
        mEngineSubscribed = true;
    }
    mIntroEndPending = false;
    const int32_t mode = OverlayMode();
    // Built before the battle's intro message is subscribed, so that ShowIntro finds the layer
    // ready. If the built part does not implement the interface the pointer is null, and ShowIntro
    // ends the intro at once.
    if (mode == kModeBattle && GetOwner()) mBattlesIntroLayer = dynamic_cast<IBattlesIntroLayer*>(GetOwner()->BuildPart(mBattlesIntro));
    if (mBattlesIntroLayer) mBattlesIntroLayer->SetOwnerScene(this);
    SubscribeModeIntroMessage();
    if (mPauseButton) {
        // The player's first game runs without a pause button.
        mPauseButton->setVisible(mode == kModeWatch || OverlayHasUnlock(kUnlockFirstGameEnded));
    }
}

// The popup sound stays silent in battles and in the player's first game. The message carries a
// plain void pointer, hence the const_cast: a receiver must not write to the string.
void PaloSceneGame::OnViewShown() {
    if (OverlayMode() != kModeBattle && OverlayHasUnlock(kUnlockFirstGameEnded)) OverlaySend(kMsgPlaySound, const_cast<char*>(kPopupSound));
}

void PaloSceneGame::OnViewHidden() {
    StopListening();
    // A versus panel built with the scene stays; one built for the battle goes.
    if (mBattlesIntro && !dynamic_cast<IBattlesIntroLayer*>(mBattlesIntro)) {
        // The layer lets go of this scene while it still exists; after ReleasePart the pointer
        // could dangle. mBattlesIntro itself is kept, so that the next battle can build the part
        // again.
        if (mBattlesIntroLayer) mBattlesIntroLayer->SetOwnerScene(nullptr);
        mBattlesIntroLayer = nullptr;
        if (PaloView* view = GetOwner()) view->ReleasePart(mBattlesIntro);
    }
}

// Runs on hiding and again on unloading. The registration checks, the engine flag and the reset
// mode make the second run do nothing.
void PaloSceneGame::StopListening() {
    UnsubscribeModeIntroMessage();
    SubscribeGameMessages(false);
    if (mEngineSubscribed) {
        if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandler(this, kEngineMsgResumed, 0);
        mEngineSubscribed = false;
    }
}

// Forgets every node before the base class unloads the view, so a late call finds null instead of
// a node that is gone.
void PaloSceneGame::OnViewUnload() {
    StopListening();
    mObjective = nullptr;
    mPauseButton = nullptr;
    if (mBattlesIntroLayer) mBattlesIntroLayer->SetOwnerScene(nullptr);
    mBattlesIntro = nullptr;
    mBattlesIntroLayer = nullptr;
    mFlashText = nullptr;
    mTieBreaker = nullptr;
    PaloScreenWidgetBase::OnViewUnload();
}

// Checks each id before acting, so repeated calls in the same direction neither double a handler
// nor remove one that is absent.
void PaloSceneGame::SubscribeGameMessages(bool subscribe) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (unsigned int id : kOverlayGameIds) {
        const bool registered = server->IsHandlerRegistered(this, id);
        if (subscribe && !registered) server->AddHandler(this, id, false, 0);
        if (!subscribe && registered) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

// Goes by the mode that was subscribed, not the session's current one, so that removal names the
// same id that was added even if the mode has changed since. Zero means there is no intro to
// listen for.
unsigned int PaloSceneGame::ModeIntroMessage() const {
    switch (mSubscribedMode) {
    case kModeSinglePlayer: return kGameMsgSinglePlayerIntro;
    case kModeTournament: return kGameMsgTieBreakerReached;
    case kModeBattle: return kGameMsgBattleIntro;
    case kModeDailyChallenge:
    case kModeGoldRush: return kGameMsgDailyOrGoldRushIntro;
    default: return 0;
    }
}

// The old message must be dropped before mSubscribedMode is overwritten. Going from a battle to
// gold rush, for example, first removes kGameMsgBattleIntro and then adds
// kGameMsgDailyOrGoldRushIntro; the other way round, the battle handler would stay behind.
void PaloSceneGame::SubscribeModeIntroMessage() {
    UnsubscribeModeIntroMessage();
    mSubscribedMode = OverlayMode();
    const unsigned int id = ModeIntroMessage();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (id != 0 && server && !server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
    if (mSubscribedMode == kModeDailyChallenge && mObjective) mObjective->SetupDailyChallenge();
    if (mSubscribedMode == kModeGoldRush && mObjective) mObjective->ShowGoldRushObjective();
}

void PaloSceneGame::UnsubscribeModeIntroMessage() {
    const unsigned int id = ModeIntroMessage();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (id != 0 && server) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    // With no mode recorded ModeIntroMessage returns 0, so another call removes nothing.
    mSubscribedMode = -1;
}

// Returns false when the animation cannot be played, and sets no callbacks then; a caller that
// waits for the end has to move on by itself, as the gold rush intro does. The callbacks capture
// this object, so they must not fire after it is gone.
bool PaloSceneGame::PlayTimelineAnimation(const char* name, bool withCallbacks) {
    if (!PlayAnimation(name, 0)) return false;
    if (withCallbacks) {
        palostudio::timeline::ActionTimeline* timeline = GetTimeline();
        timeline->setAnimationStartedCallback([this](const kelvstl::string& started) { OnAnimationStarted(started); });
        timeline->setAnimationFinishedCallback([this](const kelvstl::string& finished) { OnAnimationDone(finished); });
    }
    return true;
}

void PaloSceneGame::SetObjectiveVisible(bool visible) {
    if (mObjective) mObjective->setVisible(visible);
}

void PaloSceneGame::SendIntroFinished() { OverlaySend(kGameMsgIntroFinished); }

// True lets the caller finish the intro now. False means the pause menu is open: the end is noted,
// and HandleMessage sends it once the pause is over, so the caller must not send it too.
bool PaloSceneGame::ReleaseBattleIntroEnd() {
    PaloSceneManager* scenes = OverlayScenes();
    if (scenes && scenes->IsViewOpen(kPauseMenuView)) {
        mIntroEndPending = true;
        return false;
    }
    return true;
}

void PaloSceneGame::RunEngineGameOverStep() {
    PaloSceneManager* scenes = OverlayScenes();
    if (VududaDezor::FervoEngine* engine = scenes ? scenes->GetGameEngine() : nullptr) engine->ForceGameOverStep();
}

bool PaloSceneGame::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kGameMsgPauseMenu: OpenPauseMenu(); break;
    case kGameMsgAttachWidget: AttachWidget(data); break;
    case kGameMsgLastHurrahBanner: ShowBanner("STRID_CORE_FERVOBANNER_LASTHURRAH", kAnimLastHurrah, true); break;
    case kGameMsgAllClearBanner: ShowBanner("STRID_MARATHON_GAMESCENEMOVES_ALLCLEAR", kAnimAllClear, false); break;
    case kGameMsgTimeUpBanner: ShowBanner("STRID_CORE_TIMEUP", kAnimTimeUp, false); break;
    case kGameMsgChallengeCompleteBanner: ShowBanner("STRID_CORE_CHALLENGE_COMPLETE", kAnimChallengeComplete, true); break;
    case kGameMsgDailyOrGoldRushIntro:
    case kGameMsgBattleIntro:
    // The three intro messages share one path: the session's mode picks the intro, not the id that
    // arrived.
    case kGameMsgSinglePlayerIntro: ShowIntro(OverlayMode()); break;
    case kGameMsgTieBreakerReached: ShowTieBreaker(); break;
    case kEngineMsgResumed:
    case kOverlayMsgPauseCleared:
        // The engine resumes a game in play; before the game has started only the pause's end
        // (402) comes, and a banner or intro paused with the menu must go on then too.
        if (mAnimationPausedByMenu) {
            // OpenPauseMenu hid the objective when it stopped the timeline, so the two come back
            // together.
            SetObjectiveVisible(true);
            if (GetTimeline()) GetTimeline()->resume();
        }
        if (mIntroEndPending) {
            // Cleared before sending, because one pause can end with both messages handled here
            // and the second must not announce the intro's end again.
            mIntroEndPending = false;
            SendIntroFinished();
        }
        break;
    default: break;
    }
    return true;
}

void PaloSceneGame::OpenPauseMenu() {
    RivoriCore::EngineMessaging::Send(kEngineMsgPauseMenuOpening);
    if (PaloSceneManager* scenes = OverlayScenes()) scenes->OpenView(kPauseMenuView, nullptr);
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    if (timeline && timeline->isPlaying()) {
        // Set only for a timeline that was really running. Otherwise the end of the pause would
        // show the objective with no banner or intro to go with it.
        mAnimationPausedByMenu = true;
        SetObjectiveVisible(false);
        timeline->pause();
    }
}

void PaloSceneGame::AttachWidget(void* payload) {
    // The sender must pass a palo2d::Ref pointer, since the cast from void cannot check it. A null
    // payload, or an object that is no widget, is ignored.
    auto* widget = dynamic_cast<palo2d::ui::Widget*>(static_cast<palo2d::Ref*>(payload));
    if (!widget) return;
    // A widget already somewhere below the overlay is only shown again. A new one goes behind the
    // overlay's ordinary children and takes its size before its own children are laid out against
    // it.
    if (!isAncestorOf(widget)) {
        addChildWithZ(widget, -1);
        widget->setContentSize(getContentSize());
        palo2d::ui::WidgetHelper::refreshChildLayouts(widget);
    }
    widget->setVisible(true);
}

// What follows a banner is decided by its animation name in OnAnimationDone: last hurrah and
// challenge complete report to the engine, while all clear and time up only hide the objective.
void PaloSceneGame::ShowBanner(const char* flashKey, const char* animation, bool) {
    if (mFlashText) mFlashText->setString(flashKey);
    if (mObjective) mObjective->ShowLastHurrahObjective();
    PlayTimelineAnimation(animation, true);
}

// The game waits for kGameMsgIntroFinished, so a path with nothing to play sends it at once. The
// paths that open kWhatsNewView send nothing from here.
void PaloSceneGame::ShowIntro(int32_t mode) {
    PaloSceneManager* scenes = OverlayScenes();
    switch (mode) {
    case kModeGoldRush:
        SetObjectiveVisible(true);
        // Without its animation the intro has no end to wait for: the game starts at once.
        if (!PlayTimelineAnimation(kAnimInOut, true)) SendIntroFinished();
        break;
    case kModeDailyChallenge:
        SetObjectiveVisible(true);
        // The popup opens only for a challenge whose mark is not yet set: a first objective with
        // statistic 5 is looked up as unlock 1205. Once that is set, or if the popup is
        // unavailable, the intro plays directly.
        if (OverlayHasUnlock(OverlayDailyChallengeMark()) || !scenes || !scenes->HasView(kWhatsNewView)) {
            // Played without callbacks, because the objective layer runs this intro;
            // OnAnimationDone has no case for its name.
            PlayTimelineAnimation(kAnimDailyChallenge, false);
            if (mObjective) mObjective->StartDailyChallengeIntro();
            else SendIntroFinished();
        } else {
            scenes->OpenView(kWhatsNewView, reinterpret_cast<void*>(static_cast<intptr_t>(3)));
        }
        break;
    case kModeBattle:
        // The battles intro layer sends 945 at its end; a layer that cannot play its intro (or a
        // scene without one) leaves the start to the overlay, at once.
        if (mBattlesIntro) mBattlesIntro->setVisible(true);
        if (!mBattlesIntroLayer || !mBattlesIntroLayer->PlayIntro()) SendIntroFinished();
        break;
    case kModeSinglePlayer:
        // The introduction needs all four conditions: not seen yet, its flag set, a scene manager
        // and a registered popup. If one fails, the game starts straight away.
        if (!OverlayHasUnlock(kUnlockIntroductionSeen) && KillSwitches::IsFtueFlagSet(kFtueFlagIntroduction) && scenes &&
            scenes->HasView(kWhatsNewView)) {
            scenes->OpenView(kWhatsNewView, nullptr);
        } else {
            SendIntroFinished();
        }
        break;
    default: break;
    }
}

void PaloSceneGame::ShowTieBreaker() {
    TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
    // The target is filled in only when the node implements the interface and a tournament is
    // known. Otherwise the node still appears, without new values.
    if (auto* target = dynamic_cast<ITieBreakerTargetLayer*>(mTieBreaker); target && status && status->mTournament) {
        target->SetTarget(status->mCurrentMiniTargetScore, status->mTournament->mTieBreakTimeSecs, true);
    }
    if (mTieBreaker) mTieBreaker->setVisible(true);
    PlayTimelineAnimation(kAnimTieBreakerIn, true);
}

// Reached for each animation played with callbacks. Names without a branch, such as the
// tie-breaker's exit, go straight to the common clean-up at the end.
void PaloSceneGame::OnAnimationDone(const kelvstl::string& name) {
    if (name == kAnimInOut) {
        // The intro ended under the pause menu: the game starts when the pause ends.
        PaloSceneManager* scenes = OverlayScenes();
        if (scenes && scenes->IsViewOpen(kPauseMenuView)) mIntroEndPending = true;
        else SendIntroFinished();
    } else if (name == kAnimChallengeComplete) {
        // The game-over step is forced before the engine hears of completion. The last hurrah
        // sends the same completion message without that step.
        RunEngineGameOverStep();
        RivoriCore::EngineMessaging::Send(kEngineMsgComplete);
    } else if (name == kAnimLastHurrah) {
        RivoriCore::EngineMessaging::Send(kEngineMsgComplete);
    } else if (name == kAnimTieBreakerIn) {
        // The delay runs as an action on the tie-breaker node, so without the node no exit
        // animation is scheduled.
        if (mTieBreaker) {
            // A second later the banner leaves.
            mTieBreaker->runAction(palo2d::Sequence::createWithTwoActions(
                palo2d::DelayTime::create(1.0f), palo2d::CallFunc::create([this] { PlayTimelineAnimation(kAnimTieBreakerOut, true); })));
        }
    }
    // A finished animation leaves nothing to resume, so the flag is dropped with the objective; a
    // later end of pause will not bring either back.
    SetObjectiveVisible(false);
    mAnimationPausedByMenu = false;
}

} // namespace Zazi::RivoriApp
