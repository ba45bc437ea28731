/*
 * Runs the battles lobby: three tab pages and an opponent search, their server requests, and the
 * step from a chosen battle to the next screen. AttachToScene subscribes to messages, OnViewShown
 * opens the main tab, and SwitchTab asks for a list whose page has no rows and plays the animation
 * between pages. Replies arrive through HandleMessage, which fills the lobby's battle lists for
 * the page layers or turns failures into popups. Animation ends drive follow-up steps through
 * OnLobbyAnimationFinished. Popup answers return as intention strings, and a battle acted on is
 * copied into the shared ActiveBattle.
 */
#include "screens/battles/PaloSceneBattlesLobby.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "game/core/GameSession.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/BattleUpdates.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattleQuest.h"
#include "screens/battles/PaloLayerBattlesLobbyFacebook.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"
#include "screens/framework/PaloView.h"
#include "server/CommandCodes.h"
#include "server/CommandManager.h"
#include "server/GetAllBattlesCommand.h"
#include "server/UpdateBattleCommand.h"
#include "services/ads/AdsManager.h"
#include "services/social/IFacebookImp.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <new>

namespace Zazi::RivoriApp {

// Provides the sPaloScreenReaderEntry_PaloSceneBattlesLobby entry that IsRegistered checks.
PALO_SCREEN_READER(PaloSceneBattlesLobby);

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr const char* kCoverFlowView = "CoverFlow";
constexpr const char* kPowerUpSelectionView = "PUSelection";
constexpr const char* kBattleEndView = "WrapScreenBattles";
constexpr const char* kNeedMoreCoinsView = "Popup_NeedMoreCoins";
constexpr const char* kTierInfoView = "BattlesTierInfo";
// Must stay equal to PaloSceneBattlesLB::kViewName, which spells the same view name separately; a
// change to one alone would break the jump from CheckTierChange.
constexpr const char* kLeaderboardView = "PaloSceneBattlesLeaderboard";
// The energy page of the energy and coins popup.
constexpr intptr_t kNeedMoreCoinsEnergyPage = 1;

// The order fixes the meaning of the indexes into mTabButtons: 0 is the main tab, 1 the history
// and 2 the friends. GetTabButton, OnTouch and SwitchTab rely on it with literal indexes.
constexpr const char* kTabButtonNames[3] = {"Button_Battles", "Button_HISTORY", "Button_facebook"};

void LobbySend(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id);
}

void LobbyPost(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(id);
}

// Queues the command of the type (a battle query) and sends the batch at the next update.
NARC::CommandBase* QueueLobbyCommand(int32_t typeId) {
    // Without a command manager nothing is queued and the result is null; the lobby's callers
    // ignore the result.
    if (!NARC::CommandManager::HasInstance()) return nullptr;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    NARC::CommandBase* command = commands->CreateAndAddCommand(typeId);
    commands->SweepNow();
    return command;
}

// The lobby a popup answers to: the popup may outlive the lobby's show, so it asks for the
// lobby when its button is tapped and does nothing when the lobby is gone.
PaloSceneBattlesLobby* ShownLobby() {
    PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneBattlesLobby::kViewName);
    // The cast also covers a view whose node is null or of another class: both give null, which
    // callers treat as no lobby.
    return view ? dynamic_cast<PaloSceneBattlesLobby*>(view->GetNode()) : nullptr;
}

void AnswerLobbyPopup(const kelvstl::string& intention) {
    // Answered before the lobby is looked up, because going to the cover flow needs no lobby; the
    // maintenance popup's OK therefore works even after the lobby is gone.
    if (intention == PaloSceneBattlesLobby::kBackToCoverFlow) {
        PaloSceneManager::GetInstance()->RequestScene(kCoverFlowView, true);
        return;
    }
    if (PaloSceneBattlesLobby* lobby = ShownLobby()) lobby->OnPopupButton(intention);
}

} // namespace

bool PaloSceneBattlesLobby::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneBattlesLobby.className.empty();
}

PaloSceneBattlesLobby* PaloSceneBattlesLobby::create() {
    auto* widget = new (std::nothrow) PaloSceneBattlesLobby();
    // Construction has two phases, and a widget that fails init is deleted here rather than
    // returned. A successful one is autoreleased, so a caller that keeps it must retain it or add
    // it to a parent.
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

PaloSceneBattlesLobby::PaloSceneBattlesLobby() = default;

PaloSceneBattlesLobby::~PaloSceneBattlesLobby() {
    // Covers a lobby destroyed without a preceding hide or unload. After a normal hide this runs a
    // second time, so the list clearing and the unsubscribing must cope with nothing being left to
    // do.
    ClearLists();
    IPaloViewLifeCycle::UnsubscribeFromMessages(this);
    ReleaseBattleTimeline(mTimeline);
}

palo2d::ui::Widget::TouchCallback PaloSceneBattlesLobby::findTouchCallback(const kelvstl::string& name) {
    // Only the name "OnTouch" from the scene file resolves; any other gets an empty callback. The
    // returned lambda holds a bare this, so it must not be called after the widget is gone.
    if (name != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

palo2d::ui::Button* PaloSceneBattlesLobby::GetTabButton(int32_t tab) const {
    // The search is a tab value too, but it has no tab button, so kLobbyTabSearch gives null like
    // an unknown value.
    switch (tab) {
    case kLobbyTabMain: return mTabButtons[0];
    case kLobbyTabHistory: return mTabButtons[1];
    case kLobbyTabFriends: return mTabButtons[2];
    default: return nullptr;
    }
}

PaloLayerBattlesSearchOpponents* PaloSceneBattlesLobby::GetSearchLayer() const {
    // Looked up by name on each call instead of being kept as a member, so OnViewUnload has no
    // pointer to reset for it. Callers must expect null.
    return dynamic_cast<PaloLayerBattlesSearchOpponents*>(getChildByName("ProjectNode_SearchOpponents"));
}

bool PaloSceneBattlesLobby::IsAnimating() const { return mTimeline && mTimeline->isPlaying(); }

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloSceneBattlesLobby::LoadMembers() {
    // The next line overwrites mTimeline, so a timeline from an earlier load has to be released
    // first.
    ReleaseBattleTimeline(mTimeline);
    mTimeline = LoadBattleTimeline(kSceneFile);
    for (int i = 0; i < 3; ++i) mTabButtons[i] = FindBattlePart<palo2d::ui::Button>(this, kTabButtonNames[i], kSceneFile);
    mFindOpponentsButton = FindBattlePart<palo2d::ui::Button>(this, "Button_FindOpponents", kSceneFile);
    mNetworkLoader = FindBattlePart<PaloLayerNetworkLoader>(this, "ProjectNode_NetworkLoader", kSceneFile);
    mHeader = FindBattlePart<PaloLayerBattlesLobbyHeader>(this, "ProjectNode_BattlesHeader", kSceneFile);
    mLobbyNode = FindBattlePart<palo2d::Node>(this, "ProjectNode_BattleLobby", kSceneFile);
    mMainLayer = FindBattlePart<PaloLayerBattlesLobbyMain>(this, "ProjectNode_LobbyMain", kSceneFile);
    mFriendsLayer = FindBattlePart<PaloLayerBattlesLobbyFacebook>(this, "ProjectNode_LobbyFacebook", kSceneFile);
    mHistoryLayer = FindBattlePart<PaloLayerBattlesLobbyHistory>(this, "ProjectNode_LobbyHistory", kSceneFile);
    mQuestLayer = FindBattlePart<PaloLayerBattleQuest>(this, "ProjectNode_BattleDBQ", kSceneFile);
    (void)FindBattlePart<PaloLayerBattlesSearchOpponents>(this, "ProjectNode_SearchOpponents", kSceneFile);
    mSelectedTabButton = mTabButtons[0];
}

void PaloSceneBattlesLobby::OnViewUnload() {
    ReleaseBattleTimeline(mTimeline);
    // These pointers refer to nodes of the scene being unloaded. Once null, the checks in the
    // other methods skip them, so a late call does not reach a node that no longer exists.
    for (palo2d::ui::Button*& button : mTabButtons) button = nullptr;
    mSelectedTabButton = mFindOpponentsButton = nullptr;
    mNetworkLoader = nullptr;
    mHeader = nullptr;
    mLobbyNode = nullptr;
    mMainLayer = nullptr;
    mFriendsLayer = nullptr;
    mHistoryLayer = nullptr;
    mQuestLayer = nullptr;
}

void PaloSceneBattlesLobby::Subscribe(bool on) {
    // One list serves both subscribing and unsubscribing, which keeps the two balanced. It holds
    // the ids that HandleMessage has a case for; a new case there needs its id here too, or the
    // message will not be asked for.
    ListenToBattleMessages(this,
                           {kMsgLoggedIn, kMsgSwitchTab, kMsgCurrentBattles, kMsgCurrentBattlesFailed, kMsgHistoryBattles,
                            kMsgHistoryBattlesFailed, kMsgOpponents, kMsgOpponentsFailed, kMsgFriendsBattles, kMsgFriendsBattlesFailed,
                            kMsgActOnBattle, kMsgPlayerDataChanged, kMsgMaintenance, kMsgTauntRead, kMsgOffline},
                           on);
}

void PaloSceneBattlesLobby::AttachToScene() {
    if (CrashReporterWrapper::HasInstance()) CrashReporterWrapper::GetInstance()->SetCustomKey("game", "");
    // Clears a leave begun in an earlier show, so that a stray FinishLeaving cannot report this
    // show as done.
    mLeaving = false;
    Subscribe(true);
    if (mNetworkLoader && mMainLayer) mNetworkLoader->SetLayerSize(mMainLayer->getContentSize());
    if (mHeader) mHeader->Refresh();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // A failed SetBool is taken to mean that the key does not exist yet, and it is then created
    // with the same value. Either way the new-battle mark is off once the lobby is attached, and
    // the container is saved right after.
    if (!store->SetBool(u"DeviceSettings.HasNewBattleNotification", false)) store->CreateBool(u"DeviceSettings.HasNewBattleNotification", false);
    store->SaveContainer(u"DeviceSettings", true);
}

void PaloSceneBattlesLobby::OnViewShown() {
    // Both tabs are reset before SwitchTab runs, so that a tab left over from the last show is not
    // recorded as the one to return to.
    mCurrentTab = mPreviousTab = kLobbyTabMain;
    // With the main button as the selected one, SwitchTab finds neither history nor friends as the
    // starting point and picks kAnimExpandMain. The end of that animation is what triggers
    // CheckTierChange, so the tier check on entry depends on this line.
    mSelectedTabButton = mTabButtons[0];
    for (palo2d::ui::Button* button : mTabButtons) {
        if (button) button->setEnabled(true);
    }
    SwitchTab(kLobbyTabMain);
    if (RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession()) session->SetGameMode(kGameModeBattles);
    LobbyPost(kMsgInTransitionEnded);
    // Guards against registering twice when the lobby is shown again without a hide between;
    // OnViewHidden does the matching Unregister.
    if (!GameTimeControlled::IsRegistered()) Register();
}

void PaloSceneBattlesLobby::BeginHide() {
    // Set before the animation starts, because FinishLeaving ignores a call while no leave is
    // under way. The normal path is kAnimMinimize, then OnLobbyAnimationFinished, then
    // FinishLeaving.
    mLeaving = true;
    if (BattleTimelineHas(mTimeline, kAnimMinimize) && mLobbyNode) {
        PlayLobbyAnimation(kAnimMinimize);
        return;
    }
    // Without the animation nothing would ever report the lobby done, and the scene change
    // would wait for good.
    FinishLeaving();
}

void PaloSceneBattlesLobby::FinishLeaving() {
    // The flag lets one hide report to the owner at most once, even if FinishLeaving is reached
    // again.
    if (!mLeaving) return;
    mLeaving = false;
    if (GetOwner()) GetOwner()->NotifyInstanceDone(this);
}

void PaloSceneBattlesLobby::OnViewHidden() {
    ClearLists();
    if (mSelectedTabButton) mSelectedTabButton->setEnabled(true);
    mCurrentTab = kLobbyTabMain;
    // From here on, replies to requests still under way no longer reach this lobby; the next
    // AttachToScene subscribes again.
    Subscribe(false);
    // The callback captures this lobby. Dropping it keeps an animation that is still running from
    // switching tabs or starting a search after the hide.
    if (mTimeline) mTimeline->setAnimationFinishedCallback({});
    if (GameTimeControlled::IsRegistered()) Unregister();
}

bool PaloSceneBattlesLobby::OnBackPressed() {
    // Only the search handles the back press itself. On the three tab pages false is returned and
    // the press is left to the caller.
    if (mCurrentTab != kLobbyTabSearch) return false;
    ReturnToLobby();
    return true;
}

void PaloSceneBattlesLobby::ClearLists() {
    ClearBattleList(&mCurrentBattles);
    ClearBattleList(&mHistoryBattles);
    ClearBattleList(&mOfferedOpponents);
}

void PaloSceneBattlesLobby::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED || !sender) return;
    if (sender == mTabButtons[0]) {
        SwitchTab(kLobbyTabMain);
    } else if (sender == mTabButtons[2]) {
        SwitchTab(kLobbyTabFriends);
    } else if (sender == mTabButtons[1]) {
        SwitchTab(kLobbyTabHistory);
    } else if (sender == mFindOpponentsButton) {
        // The tab is switched before kMsgSearchPressed goes out, so listeners to that message find
        // the lobby already on the search tab with its request queued.
        SwitchTab(kLobbyTabSearch);
        LobbySend(kMsgSearchPressed);
    }
    if (dynamic_cast<palo2d::ui::Button*>(sender)) PlayBattleSound(PaloScreenWidgetBase::kTapSound);
}

// ---- Tabs ----------------------------------------------------------------------------------------

void PaloSceneBattlesLobby::SwitchTab(int32_t tab) {
    // Choosing the same tab again keeps the old value. Going from history to search stores
    // history; a second switch to search would otherwise store search itself, and the way back
    // would lead nowhere.
    if (tab != mCurrentTab) mPreviousTab = mCurrentTab;
    mCurrentTab = tab;
    if (mSelectedTabButton) mSelectedTabButton->setEnabled(true);
    palo2d::ui::Button* const mainButton = mTabButtons[0];
    palo2d::ui::Button* const historyButton = mTabButtons[1];
    palo2d::ui::Button* const friendsButton = mTabButtons[2];
    // Taken before the switch below replaces mSelectedTabButton. The animation depends on both
    // ends of the move: from friends to history gives kAnimFriendsToHistory, while from anywhere
    // else to history gives kAnimMainToHistory.
    const palo2d::ui::Button* before = mSelectedTabButton;
    const char* animation = "";
    switch (tab) {
    case kLobbyTabMain:
        animation = before == friendsButton ? kAnimFriendsToMain : before == historyButton ? kAnimHistoryToMain : kAnimExpandMain;
        mSelectedTabButton = mainButton;
        break;
    case kLobbyTabHistory:
        animation = before == friendsButton ? kAnimFriendsToHistory : kAnimMainToHistory;
        mSelectedTabButton = historyButton;
        break;
    case kLobbyTabFriends:
        animation = before == historyButton ? kAnimHistoryToFriends : kAnimMainToFriends;
        mSelectedTabButton = friendsButton;
        break;
    case kLobbyTabSearch:
        // The search leaves mSelectedTabButton on the page it was opened from. When the player
        // returns to that page, the button therefore counts as its own starting point: main gives
        // kAnimExpandMain and history gives kAnimMainToHistory.
        RequestOpponents();
        animation = kAnimSearch;
        break;
    default: break;
    }
    if (mSelectedTabButton) mSelectedTabButton->setEnabled(false);
    // Needs mCurrentTab already set, since that decides which list is asked for. A page that has
    // rows is not asked for again, and the search has no case there because RequestOpponents has
    // already been called.
    RefreshTabIfEmpty(false);
    if (*animation) PlayLobbyAnimation(animation);
}

// Only starts the way back. mCurrentTab stays on the search until the animation ends and
// OnLobbyAnimationFinished switches to mPreviousTab, so checks for the search tab still hold in
// between.
void PaloSceneBattlesLobby::ReturnToLobby() { PlayLobbyAnimation(kAnimBackToLobby); }

void PaloSceneBattlesLobby::PlayLobbyAnimation(const kelvstl::string& name) {
    if (!BattleTimelineHas(mTimeline, name) || !mLobbyNode) {
        // A missing animation never blocks the flow: what follows its end runs at once.
        ReportBattleScenePart(kSceneFile, name.c_str());
        // The search's end is reported under the refresh's name, which starts the search.
        OnLobbyAnimationFinished(name == kAnimSearch ? kelvstl::string(kAnimRefreshList) : name);
        return;
    }
    if (!PlayBattleAnimation(mTimeline, mLobbyNode, name, false, kSceneFile)) {
        OnLobbyAnimationFinished(name);
        return;
    }
    // Recorded only once the animation has really started; a missing or failed one leaves the
    // earlier name in place.
    mLastLobbyAnimation = name;
    palostudio::timeline::ActionTimeline* timeline = mTimeline;
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([this, timeline](kelvstl::string finished) {
        // What follows may play the next animation, replacing this very callback.
        PaloSceneBattlesLobby* self = this;
        // Clearing the callback destroys the running lambda together with its captures. After this
        // line only the local self and the parameter finished may be used, not the captured this
        // or timeline.
        timeline->setAnimationFinishedCallback({});
        self->OnLobbyAnimationFinished(finished);
    });
}

void PaloSceneBattlesLobby::OnLobbyAnimationFinished(const kelvstl::string& name) {
    // Maps an ended animation to the step that waits for it. The slides between tab pages have no
    // entry because nothing follows them.
    if (name == kAnimRefreshList) {
        if (PaloLayerBattlesSearchOpponents* search = GetSearchLayer()) search->StartSearch();
    } else if (name == kAnimBackToLobby) {
        SwitchTab(mPreviousTab);
    } else if (name == kAnimMinimize) {
        FinishLeaving();
    } else if (name == kAnimExpandMain) {
        // This happens whenever the main page expands, not only on entry: coming back from a
        // search that was opened on the main tab ends here as well.
        CheckTierChange();
    }
}

void PaloSceneBattlesLobby::CheckTierChange() {
    // Sent before any of the early returns below, so listeners hear that the entry animation is
    // over whether or not the tier changed.
    LobbySend(kMsgEntryAnimationDone);
    BattleTierManager* tiers = BattleTierManager::GetInstance();
    const int32_t change = tiers->GetTierChange();
    if (change == kBattleTierChangeTierDown || change == kBattleTierChangeSubTierDown) {
        // A drop is told with a toast, 1 for a whole tier and 2 for a sub-tier, and acknowledged
        // at once. A gain is not acknowledged here; it stays pending for the view opened below.
        PaloSceneHelpers::QueueToast(change == kBattleTierChangeTierDown ? 1 : 2);
        tiers->AckTierChange();
        return;
    }
    if (change != kBattleTierChangeTierUp && change != kBattleTierChangeSubTierUp) return;
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    // Without a profile, or with a previous tier of 0, a gain opens no view and also stays
    // unacknowledged.
    if (!profile || profile->GetPreviousBattleTier() == 0) return;
    if (profile->IsUnlocked(kUnlockTierInfo)) {
        PostBattleView(kTierInfoView);
        RivoriTelemetryCoordinator::GetInstance()->LogScreenAction("Tier Info", "Battles Lobby");
    } else {
        PostBattleView(kLeaderboardView);
    }
}

// ---- Requests ------------------------------------------------------------------------------------

void PaloSceneBattlesLobby::ShowLoader() {
    if (mNetworkLoader) mNetworkLoader->Show();
}

void PaloSceneBattlesLobby::HideLoader() {
    if (!mNetworkLoader) return;
    mNetworkLoader->setVisible(false);
    mNetworkLoader->Hide();
}

void PaloSceneBattlesLobby::RequestCurrentBattles(bool silent) {
    // Silent means without the loader. A loud request relies on the reply or failure handler to
    // take the loader down again, which is why those handlers call HideLoader before anything
    // else.
    if (!silent) ShowLoader();
    QueueLobbyCommand(NARC::GetCurrentBattlesCommand::kTypeId);
}

void PaloSceneBattlesLobby::RequestHistoryBattles(bool silent) {
    if (!silent) ShowLoader();
    QueueLobbyCommand(NARC::GetHistoryBattlesCommand::kTypeId);
}

void PaloSceneBattlesLobby::RequestFriendsBattles(bool silent) {
    if (!silent) ShowLoader();
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    // Created and added in two steps, unlike the other queries, because the friend ids have to be
    // in the command before it joins the queue.
    NARC::CommandBase* command = commands->CreateCommand(NARC::FilterFriendsPlayingBattlesCommand::kTypeId);
    if (auto* friends = dynamic_cast<NARC::FilterFriendsPlayingBattlesCommand*>(command)) friends->mFacebookIds = BuildFriendIdList();
    if (command) commands->AddCommand(command);
    commands->SweepNow();
}

// Shows no loader, and the opponent handlers accordingly never hide one.
void PaloSceneBattlesLobby::RequestOpponents() { QueueLobbyCommand(NARC::FindBattleOpponentsCommand::kTypeId); }

kelvstl::string PaloSceneBattlesLobby::BuildFriendIdList() {
    kelvstl::string ids;
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    const int32_t count = social->GetFriendCount();
    for (int32_t index = 0; index < count; ++index) {
        // A fresh record for each friend, so no field carries over from the one before.
        FacebookFriendRecord record;
        social->GetFriend(record, index);
        // Only friends who have the app and an id are listed. Of three friends A, B and C where B
        // has not installed it, the result is "A,C"; with none left it is an empty string.
        if (!record.installed || !record.id) continue;
        if (!ids.empty()) ids += ",";
        ids += record.id;
    }
    return ids;
}

void PaloSceneBattlesLobby::RefreshTabIfEmpty(bool silent) {
    switch (mCurrentTab) {
    case kLobbyTabFriends:
        // The friends page also needs a login. If the player logs in while on this page,
        // kMsgLoggedIn calls this method again and the request goes out then.
        if (mFriendsLayer && mFriendsLayer->GetRowCount() == 0 && SocialNetworkWrapper::GetInstance()->IsLoggedIn()) RequestFriendsBattles(silent);
        break;
    case kLobbyTabHistory:
        if (mHistoryLayer && mHistoryLayer->GetRowCount() == 0) RequestHistoryBattles(silent);
        break;
    case kLobbyTabMain:
        if (mMainLayer && mMainLayer->GetRowCount() == 0) RequestCurrentBattles(silent);
        break;
    default: break;
    }
}

// ---- Messages ------------------------------------------------------------------------------------

bool PaloSceneBattlesLobby::HandleMessage(unsigned int id, void* data) {
    // The meaning of data depends on the id: a battle, a lobby item, a JSON reply, or a plain
    // number carried in the pointer itself, as for the failure codes and the tab of kMsgSwitchTab.
    // A sender must match the cast made here.
    switch (id) {
    case kMsgActOnBattle: ActOnBattle(static_cast<const Battle*>(data)); break;
    case kMsgTauntRead: OnTauntRead(static_cast<BattlesLobbyItem*>(data)); break;
    case kMsgOffline:
        HideLoader();
        // Only this id is dropped, so a second offline message before the lobby is hidden does not
        // request the menu and the popup again. The next AttachToScene restores it.
        ListenToBattleMessages(this, {kMsgOffline}, false);
        LeaveForMainMenu();
        break;
    case kMsgLoggedIn:
        if (mCurrentTab == kLobbyTabFriends) RefreshTabIfEmpty(true);
        break;
    case kMsgPlayerDataChanged:
        if (mHeader) mHeader->Refresh();
        break;
    case kMsgCurrentBattles:
    case kMsgHistoryBattles: OnListReply(id, static_cast<Json::JsonDomNode*>(data)); break;
    case kMsgCurrentBattlesFailed: OnListFailure(data, kRetryCurrent); break;
    case kMsgHistoryBattlesFailed: OnListFailure(data, kRetryHistory); break;
    case kMsgFriendsBattlesFailed: OnListFailure(data, kRetryFriends); break;
    case kMsgOpponents: OnOpponentsReply(static_cast<Json::JsonDomNode*>(data)); break;
    case kMsgOpponentsFailed: OnOpponentsFailure(data); break;
    // The lobby only takes its loader down here; unlike the other two lists, it does not read the
    // friends' battles from the reply.
    case kMsgFriendsBattles: HideLoader(); break;
    case kMsgMaintenance: ShowMaintenancePopup(); break;
    case kMsgSwitchTab: SwitchTab(static_cast<int32_t>(reinterpret_cast<intptr_t>(data))); break;
    default: break;
    }
    // The scripter gets each message after the lobby has acted on it, and the return value is the
    // scripter's answer alone.
    return IFTUEScripter::HandleMessage(id, data);
}

void PaloSceneBattlesLobby::LeaveForMainMenu() {
    PaloSceneManager::GetInstance()->RequestScene(kCoverFlowView, true);
    FervoPopUpManager::ShowNoInternetPopup();
}

void PaloSceneBattlesLobby::OnListReply(unsigned int id, Json::JsonDomNode* reply) {
    // Done before the early returns, so an empty or maintenance reply does not leave the loader
    // standing.
    HideLoader();
    if (!reply) return;
    bool maintenance = false;
    JsonUtil::GetBool(JsonUtil::GetMember(reply, "maintenanceMode"), maintenance);
    if (maintenance) {
        // Sent as a message instead of opening the popup directly; the lobby listens to it too and
        // shows the popup from HandleMessage.
        LobbySend(kMsgMaintenance);
        return;
    }
    if (id == kMsgCurrentBattles) {
        ReadCurrentBattles(reply, &mCurrentBattles);
        // The layer is given the address of the lobby's own list, not a list of its own, so the
        // lobby remains the one that refills it on a reply and clears it on hide.
        if (mMainLayer) mMainLayer->SetBattles(&mCurrentBattles);
        // The daily quest travels in the current-battles reply, so it must be read before the
        // quest layer refreshes. The history reply does not touch it.
        DailyBattleQuestManager::GetInstance()->ReadQuest(reply);
        if (mQuestLayer) mQuestLayer->Refresh();
    } else {
        ReadHistoryBattles(reply, &mHistoryBattles);
        if (mHistoryLayer) mHistoryLayer->SetBattles(&mHistoryBattles);
    }
}

bool PaloSceneBattlesLobby::IsRetryableCode(int32_t code) { return NARC::IsRetryableMessageCode(code); }

void PaloSceneBattlesLobby::OnListFailure(void* data, const char* retryIntention) {
    HideLoader();
    if (!data) {
        // Without a reason from the server: offline, the connection is what failed; online, the
        // server did not give the list, which is said as such, and may be asked again.
        if (BattleCommandsOnline()) ShowErrorPopup(kTextRequestFailed, false, retryIntention, kCancelled);
        else LeaveForMainMenu();
        return;
    }
    // The code is the pointer's value, so a code of 0 cannot be told from no reason at all and
    // takes the branch above.
    const auto code = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
    const bool retry = IsRetryableCode(code);
    // The retry and cancel intentions are passed together or not at all; a code that cannot be
    // retried gets a popup without the two choices.
    ShowErrorPopup(NARC::MessageCodeToStringId(code), false, retry ? retryIntention : nullptr, retry ? kCancelled : nullptr);
}

void PaloSceneBattlesLobby::OnOpponentsReply(Json::JsonDomNode* reply) {
    // A reply that comes after the player has left the search is dropped, and the previously
    // offered opponents stay as they were.
    if (!reply || mCurrentTab != kLobbyTabSearch) return;
    ReadOfferedOpponents(reply, &mOfferedOpponents);
    if (mFindOpponentsButton) mFindOpponentsButton->setEnabled(true);
    // No opponent offered: the search would stand on its first row's loading for good.
    if (mOfferedOpponents.empty()) return GiveUpSearch();
    if (PaloLayerBattlesSearchOpponents* search = GetSearchLayer()) search->SetOpponents(mOfferedOpponents);
}

void PaloSceneBattlesLobby::GiveUpSearch() {
    // Comes before the tab check, so the button works again even when the player has already left
    // the search.
    if (mFindOpponentsButton) mFindOpponentsButton->setEnabled(true);
    // A search the player has already left needs no words.
    if (mCurrentTab != kLobbyTabSearch) return;
    ReturnToLobby();
    ShowErrorPopup(kTextNoOpponents, false, nullptr, nullptr);
}

void PaloSceneBattlesLobby::OnOpponentsFailure(void* data) {
    // Being offline during a search keeps the player in the lobby, whereas a list that fails
    // offline without a code leaves for the main menu.
    if (!BattleCommandsOnline()) {
        if (mCurrentTab == kLobbyTabSearch) ReturnToLobby();
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    // A failure without a code (the server never answered) is still said in words.
    if (!data) return GiveUpSearch();
    const auto code = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
    if (IsRetryableCode(code)) {
        // The search stays open behind this popup. Retry asks for opponents again without
        // switching tabs, and cancel answers kCloseSearch, which goes back to the lobby.
        ShowErrorPopup(NARC::MessageCodeToStringId(code), false, kRetrySearch, kCloseSearch);
        return;
    }
    if (mCurrentTab == kLobbyTabSearch) ReturnToLobby();
    ShowErrorPopup(NARC::MessageCodeToStringId(code), false, nullptr, nullptr);
}

void PaloSceneBattlesLobby::ShowErrorPopup(const kelvstl::string& content, bool contentIsRaw, const char* retryIntention,
                                           const char* cancelIntention) {
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetHeader("STRID_CORE_GENERIC_ERROR", false);
    // With contentIsRaw false the content is a string id to be looked up; true is for text already
    // put together, such as the message with the opponent's name.
    info->SetContent(content, contentIsRaw);
    if (retryIntention) {
        PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
        buttons->SetYesButton("STRID_CORE_TOURNAMENTS_RETRY", false, retryIntention);
        buttons->SetNoButton("STRID_CORE_GENERIC_CANCEL", false, cancelIntention ? cancelIntention : "");
        info->SetButtonInfo(buttons);
    }
    // A free function rather than a method bound to this lobby, because the popup may still be
    // open when the lobby is gone.
    info->mCallback = &AnswerLobbyPopup;
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
}

void PaloSceneBattlesLobby::ShowMaintenancePopup() {
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    // The only answer offered is OK, whose intention leads to the cover flow, so the player does
    // not stay in the lobby during maintenance.
    buttons->SetYesButton("STRID_CORE_GENERIC_OK", false, kBackToCoverFlow);
    buttons->SetNoButton("", false, "");
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader("STRID_CORE_NOINTERNET", false);
    info->SetContent("STRID_CORE_BATTLE_MAINTENANCE", false);
    info->mCallback = &AnswerLobbyPopup;
    PaloSceneManager::GetInstance()->ShowViewByName(PaloSceneGenericPopup::kViewName, info);
}

void PaloSceneBattlesLobby::OnPopupButton(const kelvstl::string& intention) {
    // Retries are loud, so the loader shows again. An intention without a branch, such as
    // kCancelled, just closes the matter, and kCloseSearch is ignored once the search has been
    // left, since the way back would switch tabs again.
    if (intention == kRetryCurrent) RequestCurrentBattles(false);
    else if (intention == kRetryFriends) RequestFriendsBattles(false);
    else if (intention == kRetryHistory) RequestHistoryBattles(false);
    else if (intention == kRetrySearch) RequestOpponents();
    else if (intention == kCloseSearch && mCurrentTab == kLobbyTabSearch) ReturnToLobby();
    else if (intention == kBackToCoverFlow) PaloSceneManager::GetInstance()->RequestScene(kCoverFlowView, true);
}

// ---- Acting on a battle --------------------------------------------------------------------------

void PaloSceneBattlesLobby::ActOnBattle(const Battle* battle) {
    if (!battle || !BattleCommandsOnline()) return;
    const int32_t action = battle->mMyBattleRecord.mBattleAction;
    const bool running = battle->mSource == kBattleSourceCurrent;
    // A taunt or a look at the result starts no game, so neither is held up by battle limits or
    // energy. For the other actions the opponent's limit is checked first, then energy, then the
    // player's own limit, and the first that fails is the one shown.
    if (action != kBattleActionTaunt && action != kBattleActionResult) {
        if (battle->mOppBattleRecord.mMaxBattlesReached && !running) {
            // The opponent's name is the server's: it only ever fills the checked template.
            const kelvstl::string name = battle->mOppBattleRecord.GetDisplayName();
            ShowErrorPopup(FormatCheckedTemplate("STRID_CORE_BATTLE_ERROR_P2_THRESHOLD_REACHED", "%s is playing as many battles as they can.",
                                                 {name}),
                           true, nullptr, nullptr);
            return;
        }
        NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
        // A missing profile counts as no energy, so a battle that costs anything opens the coins
        // popup. Having exactly the cost is enough: with a cost of 2, energy 2 passes and energy 1
        // does not.
        const int32_t energy = profile ? profile->GetPlayerDataEnergy() : 0;
        if (energy < battle->GetEnergyCost()) {
            PaloSceneManager::GetInstance()->ShowViewByName(kNeedMoreCoinsView, reinterpret_cast<void*>(kNeedMoreCoinsEnergyPage));
            return;
        }
        // The limits hold back new battles only; one that is already running can still be played
        // on.
        if (MaxBattlesReachedFlag && !running) {
            ShowErrorPopup("STRID_CORE_BATTLE_ERROR_OPPONENTS_THRESHOLD_REACHED", false, nullptr, nullptr);
            return;
        }
    }
    ClearActiveBattle();
    // A copy, because the lobby clears its lists on hide while the next screens still need the
    // battle. The earlier one is cleared first, as this line overwrites the only pointer used for
    // it here.
    ActiveBattle = new Battle(*battle);
    switch (action) {
    case kBattleActionPlay: PostBattleView(kPowerUpSelectionView); break;
    case kBattleActionTaunt: SendTaunt(*ActiveBattle); break;
    case kBattleActionResult: PostBattleView(kBattleEndView); break;
    case kBattleActionRematch:
        // Prepared before the power-up view is posted, so that view finds the battle already set
        // up as a rematch.
        ActiveBattle->PrepareRematch();
        PostBattleView(kPowerUpSelectionView);
        Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kInterstitialRematch);
        break;
    default: break;
    }
}

void PaloSceneBattlesLobby::SendTaunt(Battle& battle) {
    if (!battle.mMyBattleRecord.mCanTaunt) return;
    const int32_t taunt = PickTauntId();
    // Without a taunt table there is nothing to send.
    if (taunt < 0) return;
    // The taunt goes into the opponent's record because it is meant for them; OnTauntRead clears
    // the player's own record in the same field.
    battle.mOppBattleRecord.mTauntId = taunt;
    QueueBattleUpdate(battle, NARC::kBattleUpdateSendTaunt);
    battle.mMyBattleRecord.mCanTaunt = false;
    RivoriTelemetryCoordinator::GetInstance()->LogEvent3054(mMainLayer ? mMainLayer->GetOpponentTurnCount() : 0,
                                                            mMainLayer ? mMainLayer->GetYourTurnCount() : 0);
}

void PaloSceneBattlesLobby::OnTauntRead(BattlesLobbyItem* item) {
    // A bubble tapped before its row had an item, or a row whose battle is gone, reads nothing.
    Battle* battle = item ? item->GetBattle() : nullptr;
    if (!battle) return;
    // -1 stands for no taunt; ids that can be sent are 0 or higher, as the check in SendTaunt
    // shows.
    battle->mMyBattleRecord.mTauntId = -1;
    QueueBattleUpdate(*battle, NARC::kBattleUpdateReadTaunt);
    item->mHasTaunt = false;
    // Asks for the list only if the current page has no rows, and without the loader; with rows
    // still there, the item's own flag is all that changes.
    RefreshTabIfEmpty(true);
}

} // namespace Zazi::RivoriApp
