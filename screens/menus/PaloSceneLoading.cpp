/*
 * Runs the loading screen as a state machine: mState says what one Update call does, and messages,
 * taps and the end of the in-animation move it on. Once the in-animation is over, the screen
 * either enters the download phase or goes straight to the scene manager's load queue. Both share
 * one bar, where downloads fill the first 50 percent and load tasks the part from mBase to 100.
 * With the queue empty, a switch into the game waits for kMsgGameReady, while other switches
 * finish at once; both end by posting kMsgLoadLastStep. Handlers and the parts built for a game
 * mode last until the view is hidden.
 */
#include "screens/menus/PaloSceneLoading.h"

#include "app/TextFormatting.h"
#include "board/Tweener.h"
#include "game/core/GameSession.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "screens/framework/IPaloLoadingPanel.h"
#include "screens/framework/LoadingTips.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/LaunchSteps.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "server/ClientFileDownloader.h"
#include "server/CommandManager.h"
#include "server/DLCMessage.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneLoading);

namespace {

constexpr const char* kGameplayState = "GameplayState";
constexpr const char* kSplashState = "SplashState";
constexpr int32_t kConnectionCellular = 2;
constexpr int32_t kModeNone = -1;
constexpr int32_t kModeTournaments = 1;
constexpr int32_t kModeBattles = 3;
constexpr int32_t kModeDailyChallenge = 4;
constexpr int32_t kUnlockWelcomeDone = 1022;
constexpr int32_t kUnlockLaterTutorialStep = 1025;
constexpr int32_t kUnlockLeaderboardShown = 1104;
// The bar's share of the downloads; the load tasks fill the rest.
constexpr float kDownloadShare = 50.0f;
// The bar tween ends at its first update (2^-23 ms, the float the step was always given).
constexpr float kStepTweenMs = 1.0f / 8388608.0f;

Messaging::Server* GameServer() { return GameFoundation::GameMessaging::GetServer(); }

// Without a message server the message is dropped silently. The payload goes through as a bare
// pointer, so sender and handler must agree on what it holds for each id.
void SendGame(unsigned int id, void* data = nullptr) {
    if (Messaging::Server* server = GameServer()) server->MessageSend(id, data);
}

void PostGame(unsigned int id) {
    if (Messaging::Server* server = GameServer()) server->MessagePost(id);
}

// Gives kModeNone while there is no profile or no session; AttachToScene then titles the screen as
// a download, not as a tip.
int32_t CurrentGameMode() {
    UserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance() : nullptr;
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : kModeNone;
}

// A missing network profile counts as locked, so ChooseTutorialTip then treats the player as one
// who has not finished the first tutorial stage.
bool IsUnlocked(int32_t id) {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    return profile && profile->IsUnlocked(id);
}

ClientFileDownloader* Downloader() { return ClientFileDownloader::GetInstance(); }

// The messages that matter during the download phase. BeginDownloads subscribes to them and
// OnViewHidden removes them through this same list, so an id added here is covered on both sides.
// kMsgGameReady is kept apart because it is needed without downloads too.
constexpr unsigned int kDownloadMessages[] = {
    PaloSceneLoading::kMsgAssetsReloaded,     PaloSceneLoading::kMsgDownloadsStarting, PaloSceneLoading::kMsgDownloadFailed,
    PaloSceneLoading::kMsgDownloadSideNotice, PaloSceneLoading::kMsgAskFirst,          PaloSceneLoading::kMsgStoreSideNotice,
    PaloSceneLoading::kMsgConnectionTypeChanged};

// One reader shared by all instances of the screen, null until SetBattleReader is called; without
// it a battle's load is not logged.
PaloSceneLoading::BattleReader sLoadingBattleReader = nullptr;

// The battles' versus panel and the tournament's card each draw from a sheet no other part of the
// screen uses (2 and 2.3 MiB as textures): they are built for the game mode that shows them, and
// go with their sheets once the screen is hidden, rather than being held from the launch on.
constexpr const char* kBattlesPartName = "ProjectNode_Battles";
constexpr const char* kTournamentPartName = "FileNode_TournamentLoading";
const PaloPartBuiltWhenShown kBattlesPart{PaloSceneLoading::kSceneFile, kBattlesPartName};
const PaloPartBuiltWhenShown kTournamentPart{PaloSceneLoading::kSceneFile, kTournamentPartName};

} // namespace

// True once the reader entry that the macro above sets up carries a class name.
bool PaloSceneLoading::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneLoading.className.empty(); }

PaloSceneLoading::PaloSceneLoading() = default;

PaloSceneLoading::~PaloSceneLoading() = default;

bool PaloSceneLoading::IsOnline() {
    // The last known state, not a fresh check: the loading screen never waits on the network.
    return NARC::CommandManager::HasInstance() && NARC::CommandManager::GetInstance()->mOnline;
}

// Lookups may come back null when the scene lacks a node; Show, SetText and SetBarPercent skip
// null, so a missing node costs its own display and not the load. The retry count is cleared here
// and not in ResetProgress, so it survives the end of the in-animation. ResetProgress comes last
// because it writes to the bar and the description found above.
void PaloSceneLoading::LoadMembers() {
    palo2d::Node* barHolder = getChildByName("ProjectNode_LoadingBar_Up");
    mBar = barHolder ? dynamic_cast<palo2d::ui::LoadingBar*>(barHolder->getChildByName("LoadingBar_StateLoading")) : nullptr;
    mBarGlow = barHolder ? dynamic_cast<palo2d::Sprite*>(barHolder->getChildByName("Sprite_LoadingBarGlow")) : nullptr;
    mPanelLoading = FindMember<palo2d::ui::Layout>("Panel_Loading");
    mPanelBattles = FindMember<palo2d::ui::Layout>("Panel_Battles_Loading");
    mBattlesBackground = getChildByName("Battles_Loading_BG");
    mBattlesPart = getChildByName(kBattlesPartName);
    mTournamentPart = getChildByName(kTournamentPartName);
    // Null while the part is still a placeholder that is no loading panel; AttachToScene casts
    // again after building it.
    mBattlesLayer = dynamic_cast<IPaloLoadingPanel*>(mBattlesPart);
    mPanelTournament = FindMember<palo2d::ui::Layout>("Panel_Tournament_Loading");
    mTournamentBackground = getChildByName("Tournament_Loading_BG");
    mPanelRetro = FindMember<palo2d::ui::Layout>("Panel_Retro_Loading");
    mDailyChallengeLayer = getChildByName("ProjectNode_DailyChallenge_Loading");
    mPanelPopUp = FindMember<palo2d::ui::Layout>("Panel_PopUp");
    mPanelRetry = FindMember<palo2d::ui::Layout>("Panel_Retry");
    mPanelContinue = FindMember<palo2d::ui::Layout>("Panel_Continue");
    mPanelExit = FindMember<palo2d::ui::Layout>("Panel_Exit");
    mTextTitle = FindMember<palo2d::ui::Text>("Text_LoadingTitle");
    mTextDescription = FindMember<palo2d::ui::Text>("Text_LoadingDescription");
    mTextWarningTitle = FindMember<palo2d::ui::Text>("Text_WarningTitle");
    mTextWarningMessage = FindMember<palo2d::ui::Text>("Text_WarningMessage");
    mTextRetry = FindMember<palo2d::ui::Text>("Text_Retry");
    mButtonRetry = FindMember<palo2d::ui::Button>("Button_Retry");
    mButtonContinue = FindMember<palo2d::ui::Button>("Button_Continue");
    mButtonExit = FindMember<palo2d::ui::Button>("Button_Exit");
    mTween = std::make_unique<UI::Easing::IntegerTweener>();
    mTipTimerMs = kTipPeriodMs;
    mRetryCountdownMs = kRetryCountdownMs;
    mRetryCountdownActive = false;
    mNetworkRetries = 0;
    ResetProgress();
}

// The bar, its panel layer and the part pointers are cleared because their nodes go with the view.
// Update copes with the missing tween by treating the step as finished.
void PaloSceneLoading::OnViewUnload() {
    Unregister();
    mBar = nullptr;
    mBattlesLayer = nullptr;
    mBattlesPart = mTournamentPart = nullptr;
    mTween.reset();
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneLoading::Show(palo2d::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Gives the node to use from here on. Without an owning view there is nothing to build with, and
// the node comes back as it is.
palo2d::Node* PaloSceneLoading::BuildPart(palo2d::Node* part) { return GetOwner() ? GetOwner()->BuildPart(part) : part; }

void PaloSceneLoading::ReleaseParts() {
    if (PaloView* view = GetOwner()) {
        view->ReleasePart(mBattlesPart);
        view->ReleasePart(mTournamentPart);
    }
    // A panel built with the screen stays its layer; one built when shown is gone.
    mBattlesLayer = dynamic_cast<IPaloLoadingPanel*>(mBattlesPart);
}

// Callers in this screen pass raw as false for string ids, which still have to be looked up, and
// true for text that is already final, such as formatted progress.
void PaloSceneLoading::SetText(palo2d::ui::Text* text, const kelvstl::string& value, bool raw) {
    if (text) text->setString(value, raw);
}

// The check for an existing registration makes repeated calls harmless: the screen can be attached
// or enter the download phase again without a message being handled twice.
void PaloSceneLoading::Subscribe(unsigned int id) {
    Messaging::Server* server = GameServer();
    if (server && !server->IsHandlerRegistered(this, id)) server->AddHandler(this, id, false, 0);
}

// Places the glow at the end of the filled part, so a bar 400 wide at 25 percent puts it at x =
// 100, with y unchanged. The position is read back from the bar and not taken from the argument.
// The glow stays hidden at every percentage.
void PaloSceneLoading::SetBarPercent(float percent) {
    if (!mBar) return;
    mBar->setPercent(percent);
    if (mBarGlow && mBar->getPercent() > 0.0f) {
        mBarGlow->setPosition(palo2d::Vec2(mBar->getContentSize().width * mBar->getPercent() / 100.0f, mBarGlow->getPosition().y));
    }
    Show(mBarGlow, false);
}

// Puts the state machine back to counting tasks and the bar to zero. The two flags have to be set
// before ChooseTutorialTip, which reads them. Both can be true at once, when one game leads
// straight into another.
void PaloSceneLoading::ResetProgress() {
    mState = kCountTasks;
    SetBarPercent(0.0f);
    mPercent = 0.0f;
    mBase = 0.0f;
    mPreviousStep = 0.0f;
    mStep = 0.0f;
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    mIntoGame = scenes && scenes->GetNextStateId() == kGameplayState;
    mFromGame = scenes && scenes->GetCurrentStateId() == kGameplayState;
    mTutorialTipShown = ChooseTutorialTip();
}

// Walks the unlocks in order and stops at the first one still missing, so a stage without a
// fitting tip gives none even if a later stage has one. With 1022 unlocked and 1025 not, leaving a
// game picks the from-game tip even when another game follows. The tip is written to the
// description right away; the result tells the caller to leave that text alone and stops RotateTip
// from replacing it.
bool PaloSceneLoading::ChooseTutorialTip() {
    const char* tip = nullptr;
    if (!IsUnlocked(kUnlockWelcomeDone)) {
        if (mIntoGame) tip = LoadingTips::kIntoFirstGameTip;
    } else if (!IsUnlocked(kUnlockLaterTutorialStep)) {
        if (mFromGame) tip = LoadingTips::kFromTutorialGameTip;
        else if (mIntoGame) tip = LoadingTips::kIntoTutorialGameTip;
    } else if (!IsUnlocked(kUnlockLeaderboardShown) && mFromGame) {
        tip = LoadingTips::kBeforeLeaderboardTip;
    }
    if (!tip) return false;
    SetText(mTextDescription, tip, false);
    return true;
}

// PlayInAnimation may finish on the spot and run ResetProgress before it returns, so
// mTutorialTipShown is read only further down. The panels and backgrounds of the modes are hidden
// first, and the current mode then shows its own, so nothing stays visible from an earlier
// showing.
void PaloSceneLoading::AttachToScene() {
    PlayInAnimation();
    Subscribe(kMsgGameReady);
    Show(mPanelBattles, false);
    Show(mPanelTournament, false);
    Show(mPanelRetro, false);
    Show(mBattlesBackground, false);
    Show(mTournamentBackground, false);
    SendGame(kMsgStopSounds);
    Show(mDailyChallengeLayer, false);
    // The tournaments and daily challenges have no loading layers of their own yet: their panels
    // are shown without their animations. The battles' versus panel plays its own.
    const int32_t mode = CurrentGameMode();
    if (mode == kModeBattles) {
        // The cast takes the node BuildPart returns, since the placeholder found in LoadMembers
        // need not be a loading panel.
        mBattlesLayer = dynamic_cast<IPaloLoadingPanel*>(BuildPart(mBattlesPart));
        if (mBattlesLayer) mBattlesLayer->PlayLoadingAnimation();
        Show(mPanelBattles, true);
        Show(mBattlesBackground, true);
    } else if (mode == kModeTournaments) {
        BuildPart(mTournamentPart);
        Show(mTournamentBackground, true);
        Show(mPanelTournament, true);
    } else if (mode == kModeDailyChallenge) {
        Show(mDailyChallengeLayer, true);
    }
    if (!mTutorialTipShown) {
        SetText(mTextDescription, mode == kModeBattles ? PaloSceneHelpers::GetBattleLoadingTip() : PaloSceneHelpers::GetLoadingTip(), false);
    }
    if (mTutorialTipShown) ShowTutorialTitle();
    else SetText(mTextTitle, mode == kModeNone ? LoadingTips::kDownloadTitle : LoadingTips::kTipTitle, false);
}

// A first game's own line ("Get ready for your first game!") is no tip: no "Did you know?"
// stands over it.
void PaloSceneLoading::ShowTutorialTitle() { SetText(mTextTitle, kelvstl::string(), true); }

void PaloSceneLoading::PlayInAnimation() {
    // The in-animation is on the view's timeline: played once, its end starts the work. A scene
    // file without it starts the work at once rather than waiting for an end that never comes.
    palostudio::timeline::ActionTimeline* timeline = GetOwner() ? GetOwner()->GetTimeline() : GetTimeline();
    if (!timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(kAnimationIn)) {
        OnInAnimationFinished();
        return;
    }
    // Coming from the splash after the downloads of this run, the screen is already in place.
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    const bool fromSplash = scenes && scenes->GetCurrentStateId() == kSplashState;
    const bool inPlace = fromSplash && ClientFileDownloader::HasInstance() && Downloader()->IsCycleDone();
    stopAllActions();
    runAction(timeline);
    // Jumping to the last frame leaves the nodes where the animation would have put them, and the
    // work starts without waiting for it.
    if (inPlace) {
        timeline->gotoFrameAndPause(timeline->getAnimationInfo(kAnimationIn).endIndex);
        OnInAnimationFinished();
        return;
    }
    timeline->play(kAnimationIn, 0);
    timeline->setAnimationFinishedCallback([this, timeline](kelvstl::string) {
        // Clearing the callback ends this lambda: the screen is copied out first.
        PaloSceneLoading* self = this;
        timeline->setAnimationFinishedCallback({});
        self->OnInAnimationFinished();
    });
}

// Chooses between the download phase and the load tasks. ResetProgress must run first: it clears
// mBase, which the branch for finished downloads sets again.
void PaloSceneLoading::OnInAnimationFinished() {
    StdC::MarkLaunchStep("loading screen's in-animation ended");
    ResetProgress();
    ClientFileDownloader* downloader = Downloader();
    if (downloader->NeedsDownloadPhase()) {
        BeginDownloads();
        return;
    }
    // Files fetched in the last run have already earned the bar's first half, so the tasks fill 50
    // to 100; otherwise they fill 0 to 100. The count is cleared so that the next loading screen
    // starts from zero.
    if (downloader->GetFilesDownloadedInLastRun() > 0) {
        downloader->ClearFilesDownloadedInLastRun();
        mBase = kDownloadShare;
        SetBarPercent(kDownloadShare);
    }
    Register();
    PostGame(kMsgLoadFirstStep);
}

// Subscribes before starting, so that an answer to the first request already finds its handler.
void PaloSceneLoading::BeginDownloads() {
    Register();
    for (unsigned int id : kDownloadMessages) Subscribe(id);
    StartDownloads();
}

// Entry for both the first attempt and the retry button, so the connection is judged anew each
// time. Offline leads to the error panel, and pending files on cellular data lead to the warning.
// Otherwise pending files are downloaded, and with none pending the index is requested.
void PaloSceneLoading::StartDownloads() {
    if (!IsOnline()) {
        PaloSceneHelpers::SetDLCAssetsFetchDone(false);
        ShowDownloadError(nullptr);
        return;
    }
    // IsOnline has just confirmed that the command manager exists, so it is used here without a
    // check.
    const bool cellular = NARC::CommandManager::GetInstance()->GetConnectionType() == kConnectionCellular;
    const bool pending = Downloader()->HasFilesPending();
    if (cellular && pending) {
        ShowCellularWarning();
        return;
    }
    if (pending) {
        mState = kDownloading;
        PostGame(kMsgStartDownloads);
    } else {
        // The state is set before the send, so a state that HandleMessage sets while the send is
        // running is not overwritten. Update does nothing in kIndexRequested; a message has to
        // move the screen on.
        mState = kIndexRequested;
        // A payload (the value 1) asks the downloader to ask the player first on cellular data.
        SendGame(kMsgFetchIndex, cellular ? reinterpret_cast<void*>(static_cast<intptr_t>(1)) : nullptr);
    }
    Show(mPanelLoading, true);
    Show(mPanelPopUp, false);
}

// Parks the state machine: Update has no work in kCellularWarning, so nothing goes on until a tap
// or a message arrives.
void PaloSceneLoading::ShowCellularWarning() {
    mState = kCellularWarning;
    Show(mPanelLoading, false);
    Show(mPanelPopUp, true);
    Show(mPanelContinue, true);
    SetText(mTextWarningTitle, "STRID_CORE_GENERIC_NETWORKERROR_TITLE", false);
    SetText(mTextWarningMessage, "STRID_CORE_DLC_CELLULAR", false);
}

// A null failure means the connection is lost; otherwise it points to the downloader's message.
// The retry button is locked until Update has run the countdown down. Only lost connections count
// against the retry limit; a reported failure returns before the count.
void PaloSceneLoading::ShowDownloadError(void* failure) {
    mState = kErrorPanel;
    Show(mPanelLoading, false);
    Show(mPanelPopUp, true);
    Show(mPanelRetry, true);
    if (mButtonRetry) mButtonRetry->setEnabled(false);
    mRetryCountdownMs = kRetryCountdownMs;
    mRetryCountdownActive = true;
    if (failure) {
        // The downloader's failure record; any other payload names no failure this screen knows.
        const auto* record = dynamic_cast<const DLCMessage*>(static_cast<Messaging::IMessageRC*>(failure));
        const int32_t kind = record ? record->GetKind() : 0;
        if (kind == kNotEnoughStorage) {
            SetText(mTextWarningTitle, "STRID_CORE_DLC_NOTENOUGHMEMORY_TITLE", false);
            // A kind outside both branches, including 0 for an unknown record, leaves the warning
            // texts as they were. The range check below relies on the order of the enumerators
            // from kIndexNotForDevice to kServerError.
            SetText(mTextWarningMessage, "STRID_CORE_DLC_NOTENOUGHMEMORY", false);
        } else if (kind >= kIndexNotForDevice && kind <= kServerError) {
            SetText(mTextWarningTitle, "STRID_CORE_DLC_SERVERERROR_TITLE", false);
            SetText(mTextWarningMessage, "STRID_CORE_DLC_SERVERERROR", false);
        }
        return;
    }
    // The limit stays 1 when there is no settings store. The comparison includes the limit, so
    // with 1 the panel is shown at counts 0 and 1, and the third lost connection gives up.
    int32_t maxRetries = 1;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(u"GameplayCoefficients.MaxNetworkRetry", INT32_MIN, INT32_MAX, maxRetries);
    if (mNetworkRetries <= maxRetries) {
        SetText(mTextWarningTitle, "STRID_CORE_POPUP_NETWORKERROR_TITLE", false);
        SetText(mTextWarningMessage, "STRID_CORE_DLC_NETWORKLOST", false);
        ++mNetworkRetries;
        return;
    }
    GiveUpDownloads();
}

// The state stays kErrorPanel, where Update does nothing once the countdown is off. The cycle is
// marked done before the reload, because PlayInAnimation asks for that mark when the screen comes
// from the splash.
void PaloSceneLoading::GiveUpDownloads() {
    // Loading goes on with the content at hand; the downloads wait for the next start.
    mRetryCountdownActive = false;
    if (mTutorialTipShown) ShowTutorialTitle();
    else SetText(mTextTitle, LoadingTips::kTipTitle, false);
    Show(mPanelLoading, true);
    Show(mPanelPopUp, false);
    Show(mPanelRetry, false);
    Downloader()->MarkCycleDone();
    // The reload unloads every view, this one too, while this call runs: it stays alive until the
    // frame ends.
    retain();
    autorelease();
    PaloSceneManager::GetInstance()->ReloadAfterAssetDownload();
}

// Scales the bytes to the bar's first half: 30 of 120 bytes give 30 * 50 / 120 = 12.5 percent. The
// division is done in double because a float cannot hold large byte counts exactly. The clamp
// keeps the bar out of the tasks' half if more bytes arrive than were announced.
void PaloSceneLoading::UpdateDownloadProgress() {
    const ClientFileDownloader* downloader = Downloader();
    const uint64_t done = downloader->GetDownloadedBytes();
    const uint64_t total = downloader->GetTotalBytes();
    SetText(mTextTitle, FormatCheckedTemplate("STRID_CORE_DLC_PROGRESS", "Downloading %s", {FormatByteProgress(done, total)}), true);
    // Nothing to download yet is no progress: 0 %, never a division by the empty total.
    const float percent = total == 0 ? 0.0f : static_cast<float>(static_cast<double>(done) * kDownloadShare / static_cast<double>(total));
    SetBarPercent(std::clamp(percent, 0.0f, kDownloadShare));
}

// Derives the step from how many tasks have left the queue. With mBase 50, four tasks and three
// remaining, mStep is 50 / 4 * 1 = 12.5, so the bar goes from 50 to 62.5. Steps are measured from
// mBase, which is why it is added on both ends. An empty load has step 0, which avoids dividing by
// zero.
void PaloSceneLoading::StartProgressStep() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    const int32_t remaining = scenes->GetLoadQueueSize();
    mStep = mTaskTotal == 0 ? 0.0f
                            : (100.0f - mBase) / static_cast<float>(mTaskTotal) * static_cast<float>(mTaskTotal - remaining);
    if (!mTween) return;
    // The tween keeps the address of mPercent and writes to it, so it must not outlive the screen;
    // mTween owns it for that reason.
    mTween->Configure(kStepTweenMs, mBase + mPreviousStep, mBase + mStep, &mPercent);
    mTween->Start();
}

// Runs after each step and decides what follows. With tasks left, the current step becomes the
// start of the next one. With none left, entering a game comes first: a switch from one game into
// another sends kMsgEnterGamePlay and no kMsgLeaveGamePlay.
void PaloSceneLoading::EndProgressStep() {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (!scenes->IsLoadQueueEmpty()) {
        mPreviousStep = mStep;
        mState = kRunTask;
        return;
    }
    StdC::MarkLaunchStep("loading screen's tasks run");
    if (mIntoGame) {
        LogGameLoadTelemetry();
        SendGame(kMsgEnterGamePlay);
        mState = kWaitForGame;
        return;
    }
    if (!mFromGame) RivoriTelemetryCoordinator::GetInstance()->LogStartupMilestone(kMilestoneLoadingDone);
    else SendGame(kMsgLeaveGamePlay);
    mState = kFinishing;
}

void PaloSceneLoading::SetBattleReader(BattleReader reader) { sLoadingBattleReader = reader; }

// Builds the telemetry text, for example "R-" and the localized name for a retro tournament, "N-"
// for others. An empty result means there is nothing to log.
kelvstl::string PaloSceneLoading::DescribeTournament(const TournamentStatus* status) {
    if (!status || !status->mTournament) return kelvstl::string();
    const Tournament* tournament = status->mTournament;
    kelvstl::string text = tournament->mTournamentMode == Tournament::kModeRetro ? "R-" : "N-";
    text += GetLocalizedText(tournament->mName.c_str());
    return text;
}

// The prefix is "R-" for a rematch and "I-" otherwise, so kind 0 as a rematch gives "R-Ranked
// Battle". Kind 2 assigns instead of appending: it brings its own "C-" prefix, and mRematch has no
// effect on it.
kelvstl::string PaloSceneLoading::DescribeBattle(const BattleToLoad& battle) {
    kelvstl::string text = battle.mRematch ? "R-" : "I-";
    switch (battle.mKind) {
    case 0: text += "Ranked Battle"; break;
    case 1: text += "Friendly Battle"; break;
    case 2: text = battle.mFriend ? "C-Friendly Battle" : "C-Ranked Battle"; break;
    default: text += "Unknown Battle"; break;
    }
    return text;
}

// Logs only when a text was found. Other modes, a missing tournament status and a battle reader
// that is absent or returns false all leave it empty.
void PaloSceneLoading::LogGameLoadTelemetry() {
    kelvstl::string text;
    const int32_t mode = CurrentGameMode();
    if (mode == kModeTournaments) {
        text = DescribeTournament(StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr);
    } else if (mode == kModeBattles) {
        BattleToLoad battle;
        if (sLoadingBattleReader && sLoadingBattleReader(battle)) text = DescribeBattle(battle);
    }
    if (!text.empty()) RivoriTelemetryCoordinator::GetInstance()->LogEvent2453(text);
}

// Adding the period instead of setting it carries the overshoot along: 10 ms left and a tick of 16
// give -6, and the next tip is due 6 ms sooner. That keeps the average pace independent of the
// frame length.
void PaloSceneLoading::RotateTip(int32_t tickMs) {
    if (mTutorialTipShown) return;
    mTipTimerMs -= tickMs;
    if (mTipTimerMs >= 0) return;
    mTipTimerMs += kTipPeriodMs;
    SetText(mTextDescription, CurrentGameMode() == kModeBattles ? PaloSceneHelpers::GetBattleLoadingTip() : PaloSceneHelpers::GetLoadingTip(),
            false);
}

void PaloSceneLoading::Update(int64_t nowMs, int32_t tickMs) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    switch (mState) {
    case kErrorPanel:
        if (!mRetryCountdownActive) break;
        mRetryCountdownMs -= tickMs;
        if (mRetryCountdownMs < 0) {
            mRetryCountdownActive = false;
            if (mButtonRetry) mButtonRetry->setEnabled(true);
            SetText(mTextRetry, "STRID_CORE_TOURNAMENTS_RETRY", false);
        } else {
            // Division plus one rounds up to whole seconds: 4999 ms shows 5, and 999 ms as well as
            // 0 show 1. The player does not see a zero before the button is enabled.
            SetText(mTextRetry, FormatCheckedTemplate("STRID_CORE_DLC_RETRY", "Retry in %d", {mRetryCountdownMs / 1000 + 1}), true);
        }
        break;
    case kDownloading:
        UpdateDownloadProgress();
        // Shares its timer with the tips, so the first fun message comes after whatever is left of
        // the tip period.
        mTipTimerMs -= tickMs;
        if (mTipTimerMs < 0) {
            mTipTimerMs += kFunMessagePeriodMs;
            SetText(mTextDescription, PaloSceneHelpers::GetDownloadFunMessage(), false);
        }
        break;
    case kCountTasks:
        // The launch's wait on the screen is named by its steps: from here one task every two
        // frames of the window's pace, then the game's own start.
        StdC::MarkLaunchStep("loading screen's tasks counted");
        // The total is taken once and the steps are shares of it, so the percentages hold as long
        // as the queue only shrinks from here.
        mTaskTotal = scenes->GetLoadQueueSize();
        mState = kRunTask;
        break;
    case kRunTask:
        // The queue may be empty from the start. The step still runs, because EndProgressStep is
        // where an empty load gets its ending.
        if (!scenes->IsLoadQueueEmpty()) scenes->ProcessNextLoadTask();
        StartProgressStep();
        mState = kStepRunning;
        break;
    // No frame leaves this state by itself: kMsgGameReady moves it to kFinishing.
    case kWaitForGame: StartProgressStep(); break;
    case kStepRunning:
        if (mTween) mTween->Update(static_cast<int32_t>(nowMs), tickMs);
        if (!mTween || mTween->IsFinished()) {
            // The step's tween is shorter than a millisecond, and the tweener's whole-millisecond
            // clock ends it at its start value: the bar is given the step's end here.
            mPercent = mBase + mStep;
            EndProgressStep();
        }
        // Applied after EndProgressStep, so the bar still gets the final value of the step that
        // has just ended. The clamp absorbs rounding at the last one.
        SetBarPercent(std::clamp(mPercent, 0.0f, 100.0f));
        RotateTip(tickMs);
        break;
    case kFinishing:
        // The state is changed before the message is posted, so the last step is announced once
        // even if Update runs again.
        mState = kDone;
        Unregister();
        PostGame(kMsgLoadLastStep);
        break;
    default: break;
    }
}

bool PaloSceneLoading::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgAskFirst:
        // The connection is checked again when the message arrives; if it is no longer cellular,
        // or is gone, the question is not shown.
        if (IsOnline() && NARC::CommandManager::GetInstance()->GetConnectionType() == kConnectionCellular) ShowCellularWarning();
        break;
    case kMsgDownloadsStarting:
        PaloSceneHelpers::SetDLCAssetsFetchDone(false);
        mState = kDownloading;
        break;
    case kMsgAssetsReloaded:
        // After the reload the queue is counted anew, since the new set of tasks decides the size
        // of each step.
        mState = kCountTasks;
        PostGame(kMsgLoadFirstStep);
        break;
    case kMsgDownloadFailed:
        PaloSceneHelpers::SetDLCAssetsFetchDone(false);
        ShowDownloadError(data);
        break;
    case kMsgConnectionTypeChanged:
        if (!NARC::CommandManager::HasInstance()) break;
        // IsOnline reads a stored flag, so the state has to be refreshed before it is asked.
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        if (IsOnline()) {
            // The new connection type travels in the pointer value itself and must not be
            // dereferenced. A value of 2 means cellular: the downloads are cancelled before the
            // player is asked. Any other type while online lets them go on.
            if (static_cast<int32_t>(reinterpret_cast<intptr_t>(data)) == kConnectionCellular) {
                Downloader()->CancelDownloads();
                ShowCellularWarning();
            }
        } else {
            Downloader()->CancelDownloads();
            PaloSceneHelpers::SetDLCAssetsFetchDone(false);
            ShowDownloadError(nullptr);
        }
        break;
    case kMsgGameReady:
        // Only the game this switch asked for ends it: a game readied while the screen still
        // loads (one that started outside the switch) leaves the tasks to run.
        if (mState == kWaitForGame) mState = kFinishing;
        break;
    default: break;
    }
    return true;
}

// Undoes AttachToScene and BeginDownloads. The download handlers are removed even if that phase
// did not run, so nothing here depends on how far the screen got. ReleaseParts comes after the
// panels are hidden.
void PaloSceneLoading::OnViewHidden() {
    if (Messaging::Server* server = GameServer()) {
        server->RemoveHandler(this, kMsgGameReady, Messaging::Server::kAnyPriority);
        for (unsigned int id : kDownloadMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    Unregister();
    Show(mPanelBattles, false);
    Show(mPanelTournament, false);
    Show(mDailyChallengeLayer, false);
    SetBarPercent(0.0f);
    ReleaseParts();
}

void PaloSceneLoading::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mButtonRetry) {
            StartDownloads();
        } else if (sender == mButtonContinue) {
            // Continuing is the player's consent to cellular data, so the download starts
            // directly. Going through StartDownloads would find cellular data and pending files
            // again and bring back the same warning. The connection may have dropped while the
            // panel was open, hence the check.
            if (IsOnline()) {
                mState = kDownloading;
                PostGame(kMsgStartDownloads);
                Show(mPanelLoading, true);
                Show(mPanelPopUp, false);
            } else {
                PaloSceneHelpers::SetDLCAssetsFetchDone(false);
                ShowDownloadError(nullptr);
            }
        }
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
