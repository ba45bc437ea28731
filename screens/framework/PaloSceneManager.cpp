#include "screens/framework/PaloSceneManager.h"

#include "app/LanguageConfig.h"
#include "data/json/JsonUtil.h"
#include "data/strings/StringManager.h"
#include "game/core/GameSession.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "palo/scene/Node.h"
#include "palo/scene/Scene.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloGenericSmallPopup.h"
#include "screens/framework/PaloLayerBurstAnim.h"
#include "screens/framework/PaloLayerFallingShape.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloPopupForceUpdate.h"
#include "screens/framework/PaloSceneGenericRewardsPopup.h"
#include "screens/framework/PaloScenePagedInfoPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloNetworkLoadingText.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "app/KeyboardEventListener.h"
#include "screens/framework/PaloView.h"
#include "services/ads/SuperSonicAdj.h"

#include <cstring>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

constexpr unsigned int kSceneManagerMessages[] = {
    PaloSceneManager::kMsgChangeScene,   PaloSceneManager::kMsgGoBack,           PaloSceneManager::kMsgRequestScene,
    PaloSceneManager::kMsgShowGameScene, PaloSceneManager::kMsgLeaveGameplayToMenu, PaloSceneManager::kMsgLeaveForResults,
    PaloSceneManager::kMsgLoadFirstStep, PaloSceneManager::kMsgLoadLastStep,     PaloSceneManager::kMsgRefreshFonts,
    PaloSceneManager::kMsgBackKey,       PaloSceneManager::kMsgReloadContainer,  PaloSceneManager::kMsgAssetsDownloaded};

constexpr int32_t kUnlockMenus = 1024;
constexpr int32_t kModeSinglePlayer = 0;
constexpr int32_t kModeTournaments = 1;
constexpr int32_t kModeBattles = 3;
constexpr int32_t kModeDailyChallenge = 4;
constexpr int32_t kModeGoldRush = 5;
constexpr int32_t kModeWatch = 2;
constexpr int32_t kModeDefault = -1;

void ReadString(Json::JsonDomNode* entry, const char* key, kelvstl::string& field) {
    kelvstl::string value;
    if (JsonUtil::GetString(JsonUtil::GetMember(entry, key), value)) field = value;
}
void ReadBool(Json::JsonDomNode* entry, const char* key, bool& field) {
    bool value = false;
    if (JsonUtil::GetBool(JsonUtil::GetMember(entry, key), value)) field = value;
}

// The first payload word of a posted message (a basic message's first value).
uint32_t FirstPayloadWord(void* data) {
    if (!data) return 0;
    auto* message = static_cast<Messaging::IMessageRC*>(data);
    auto* basic = dynamic_cast<Messaging::MessageBasicRC<1>*>(message);
    if (basic) return static_cast<uint32_t>(basic->GetInt());
    return 0;
}

} // namespace

PaloSceneManager::PaloSceneManager() { StatsLinks::Get().mScenes = this; }

PaloSceneManager::~PaloSceneManager() {
    if (StatsLinks::Get().mScenes == this) StatsLinks::Get().mScenes = nullptr;
    if (KeyboardEventListener::HasInstance()) KeyboardEventListener::GetInstance()->RemoveReceiver(this);
    Shutdown();
    for (auto& [name, view] : mViews) delete view;
    mViews.clear();
    if (mRootScene) mRootScene->release();
}

// ---- Start-up, registry and messages ------------------------------------------------------------

void PaloSceneManager::Init() {
    // The registry's scenes need their classes' readers.
    (void)PaloSceneGenericPopup::IsRegistered();
    (void)PaloSceneBG::IsRegistered();
    (void)PaloLayerUnifiedHeader::IsRegistered();
    (void)PaloLayerNetworkLoader::IsRegistered();
    (void)PaloNetworkLoadingText::IsRegistered();
    (void)PaloLayerGenericSizeTweener::IsReaderRegistered();
    (void)PaloLayerHorizontalProgressBar::IsRegistered();
    (void)PaloLayerProgressTimer::IsRegistered();
    (void)PaloSceneGenericRewardsPopup::IsRegistered();
    (void)PaloScenePagedInfoPopup::IsRegistered();
    (void)PaloSceneSocialPopup::IsRegistered();
    (void)PaloPopupAchievementToast::IsReaderRegistered();
    (void)PaloGenericSmallPopup::IsRegistered();
    (void)PaloPopupForceUpdate::IsRegistered();
    (void)PaloLayerBurstAnim::IsRegistered();
    (void)PaloLayerFallingShape::IsRegistered();
    if (!mRootScene) {
        mRootScene = palo2d::Scene::create();
        if (mRootScene) mRootScene->retain();
    }
    LoadViewRegistry();
    LoadCommonAssets();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer(); server && !mListening) {
        for (unsigned int id : kSceneManagerMessages) server->AddHandler(this, id, false, 0);
        mListening = true;
    }
}

void PaloSceneManager::RunRootScene() {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (!mRootScene || !director) return;
    if (director->getRunningScene() != mRootScene) director->runWithScene(mRootScene);
    if (KeyboardEventListener::HasInstance()) KeyboardEventListener::GetInstance()->AddReceiver(this);
}

void PaloSceneManager::Shutdown() {
    if (mListening) {
        mListening = false;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (unsigned int id : kSceneManagerMessages) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    // The list is emptied before the views unload, so that the generic popup frees the record it
    // shows as it goes.
    while (!mPopups.empty()) ErasePopupEntry(mPopups.end() - 1);
    // The views' trees go with the application, while the engine they were built with is there.
    for (auto& [name, view] : mViews) {
        if (view->GetNode()) view->Unload();
    }
    mSceneHistory.clear();
    // The full-screen spinner stands over the root scene and goes with it. One left showing (a
    // wait still open as the application ends) would keep its tree and its caption's font atlas
    // past the application, and a later application in the same process would take that
    // detached spinner for its own and never draw it.
    if (PaloFullScreenNetworkLoader::HasInstance()) PaloFullScreenNetworkLoader::GetInstance()->Hide();
    if (mRootScene) {
        mRootScene->release();
        mRootScene = nullptr;
    }
}

void PaloSceneManager::LoadViewRegistry() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* entries = store ? store->GetArray("PaloViews.Views") : nullptr;
    const int32_t count = JsonUtil::GetArraySize(reinterpret_cast<Json::JsonDomNode*>(entries));
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* entry = JsonUtil::GetArrayObject(reinterpret_cast<Json::JsonDomNode*>(entries), i);
        if (entry) AddViewEntry(reinterpret_cast<Json::JsonDomNode*>(entry));
    }
}

void PaloSceneManager::AddViewEntry(Json::JsonDomNode* node) {
    bool isPopup = false;
    kelvstl::string name;
    ReadBool(node, "isPopup", isPopup);
    ReadString(node, "viewName", name);
    if (name.empty()) return;
    PaloView*& view = mViews[name];
    if (!view) {
        view = isPopup ? new PaloPopupView(this) : new PaloView(this);
        mViewNamesByHash[PaloSceneHelpers::HashString(name)] = name;
    }
    ParseEntry(view, node, nullptr);
}

void PaloSceneManager::ParseEntry(PaloView* view, void* entryNode, void*) {
    auto* entry = static_cast<Json::JsonDomNode*>(entryNode);
    ReadString(entry, "viewName", view->mName);
    ReadString(entry, "animIN", view->mAnimIn);
    ReadString(entry, "animOUT", view->mAnimOut);
    ReadString(entry, "csbFilename", view->mCsbFilename);
    ReadString(entry, "stateID", view->mStateId);
    ReadBool(entry, "hasBG", view->mHasBackground);
    ReadString(entry, "zDepth", view->mZDepth);
    ReadString(entry, "bgTransitionIN", view->mBgTransitionIn);
    ReadString(entry, "bgTransitionOUT", view->mBgTransitionOut);
    ReadBool(entry, "showBack", view->mShowBack);
    ReadBool(entry, "isPopup", view->mIsPopup);
    ReadBool(entry, "loadOnDemand", view->mLoadOnDemand);
    ReadBool(entry, "unloadOnClose", view->mUnloadOnClose);
    ReadBool(entry, "bgHasUnifiedHeader", view->mBgHasUnifiedHeader);
    ReadString(entry, "SpriteSheetName", view->mSpriteSheetName);
    ReadBool(entry, "CacheFully", view->mCacheFully);
    ReadBool(entry, "hasMultipleInstances", view->mHasMultipleInstances);
    view->mHasCustomNodes = JsonUtil::HasMember(entry, "CustomNodeAttributesTag");
    if (view->mHasCustomNodes) ReadString(entry, "CustomNodeAttributesTag", view->mCustomNodeTag);
    Json::JsonDomNode* flow = JsonUtil::GetMember(entry, "viewsReqForFlow");
    if (JsonUtil::AsObject(flow)) {
        const std::pair<const char*, int32_t> modes[] = {
            {"singlePlayer", kModeSinglePlayer}, {"battles", kModeBattles}, {"tournaments", kModeTournaments}, {"default", kModeDefault}};
        for (const auto& [key, mode] : modes) {
            kelvstl::string required;
            if (!JsonUtil::GetString(JsonUtil::GetMember(flow, key), required) || required.empty()) continue;
            // A value read before is kept when the registry is read again.
            view->mViewsReqForFlow.emplace(mode, required);
        }
    }
}

PaloView* PaloSceneManager::FindView(const kelvstl::string& name) const {
    const auto found = mViews.find(name);
    return found == mViews.end() ? nullptr : found->second;
}

int PaloSceneManager::GetZOrderFromDepth(const kelvstl::string& depth) {
    if (depth == "Default") return 0;
    if (depth == "Nearest") return 10;
    if (depth == "Near") return 1;
    if (depth == "Far") return -1;
    return 0;
}

void PaloSceneManager::AddToRootScene(palo2d::Node* node, const kelvstl::string& depth) {
    if (mRootScene && node) mRootScene->addChildWithName(node, GetZOrderFromDepth(depth), node->getName());
}

kelvstl::string PaloSceneManager::ViewNameForHash(uint32_t hash) { return mViewNamesByHash[hash]; }

bool PaloSceneManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgAssetsDownloaded:
        // Acted on once.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->RemoveHandler(this, kMsgAssetsDownloaded, Messaging::Server::kAnyPriority);
        }
        ReloadAfterAssetDownload();
        if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->SetBool(u"DeviceSettings.DLCAssetsFetchDone", true);
        break;
    case kMsgBackKey: OnBackKey(); break;
    case kMsgRefreshFonts: RefreshTextsForLanguage(); break;
    case kMsgReloadContainer:
        if (data && std::strcmp(static_cast<const char*>(data), "PaloViews") == 0) LoadViewRegistry();
        break;
    case kMsgChangeScene: ChangeScene(ViewNameForHash(FirstPayloadWord(data)), false); break;
    case kMsgGoBack: GoBackScene(); break;
    case kMsgRequestScene: RequestScene(ViewNameForHash(FirstPayloadWord(data)), false); break;
    case kMsgShowGameScene: ShowGameScene(); break;
    case kMsgLeaveGameplayToMenu: LeaveGameplay(true); break;
    case kMsgLeaveForResults:
        // Playing a watched record again would replay it for ever: it stays on its last board.
        if (CurrentGameMode() != kModeWatch) LeaveGameplay(false);
        break;
    // The loading steps belong to a running switch; outside one they would load for no state
    // and leave the switch half finished.
    case kMsgLoadFirstStep:
        if (mStateSwitchPhase != 1) break;
        UnLoadScenesWithStateID(mPreviousStateId);
        UnLoadAudioWithStateID(mPreviousStateId);
        RefreshWatchAnAdState();
        LoadSpriteSheetsWithStateID(mNextStateId);
        LoadScenesWithStateID(mNextStateId);
        LoadAudioWithStateID(mNextStateId);
        break;
    case kMsgLoadLastStep:
        if (mStateSwitchPhase != 1) break;
        UnLoadSpriteSheetsWithStateID(mPreviousStateId);
        FinishStateSwitch();
        break;
    default: break;
    }
    return true;
}

void PaloSceneManager::OnKeyPressed(int keyCode) {
    if (keyCode == kBackKeyCode) Send(kMsgBackKey);
}

void PaloSceneManager::OnKeyDown(int32_t key) {
    // Every screen and popup outside a game takes the one back key, the boot screens' as the
    // menus'. Over a game the board's keys are the game's own: its key controller pauses the
    // game and, while it is paused, sends the back key itself.
    if (mCurrentStateId == "GameplayState" || mStateSwitchPhase != 0) return;
    if (key == kEscapeKey) {
        OnKeyPressed(kBackKeyCode);
        return;
    }
    // A menu tutorial's overlay that holds the touches stands between the player and the screen
    // for the keys as well.
    if (IsTutorialOverlayHoldingTouches()) return;
    IPaloViewLifeCycle* widget = FrontWidget();
    if (widget && widget->IsLifeCycleEnabled()) widget->OnKeyPressed(key);
}

IPaloViewLifeCycle* PaloSceneManager::FrontWidget() {
    PaloView* view = nullptr;
    if (!mPopups.empty()) view = FindView(mPopups.front().name);
    else if (!mTransitionBusy && !mSceneHistory.empty()) view = FindView(mSceneHistory.back());
    return view ? dynamic_cast<IPaloViewLifeCycle*>(view->GetNode()) : nullptr;
}

void PaloSceneManager::SetGameplayContext(VududaDezor::FervoEngine* engine, MatrixViewManager* matrixViews) {
    if (engine) mGameplayEngine = engine;
    if (matrixViews) mGameplayMatrixViews = matrixViews;
}

void PaloSceneManager::ClearGameplayContext() {
    mGameplayEngine = nullptr;
    mGameplayMatrixViews = nullptr;
}

void PaloSceneManager::Send(unsigned int id, void* data) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

int32_t PaloSceneManager::CurrentGameMode() const {
    UserProfile* profile = UserProfile::GetInstance();
    RivoriCore::GameSession* session = profile ? profile->GetGameSession() : nullptr;
    return session ? session->GetGameMode() : kModeSinglePlayer;
}

void PaloSceneManager::SetInputEnabled(bool enabled) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    if (director && director->getEventDispatcher()) director->getEventDispatcher()->setEnabled(enabled);
}

// ---- Navigation ---------------------------------------------------------------------------------

void PaloSceneManager::CloseAllPopups() {
    while (!mPopups.empty()) CloseTopView();
}

void PaloSceneManager::ChangeScene(const kelvstl::string& name, bool resetHistory) {
    CloseAllPopups();
    if (mTransitionBusy) return;
    PaloView* view = FindView(name);
    if (!view) return;
    if (view->mStateId != mCurrentStateId) {
        BeginStateSwitch(name, resetHistory);
        return;
    }
    if (mSceneHistory.empty()) {
        if (resetHistory) BuildHistoryFor(name);
        else mSceneHistory.push_back(name);
        ShowScene(name);
        return;
    }
    if (name == mSceneHistory.back()) return;
    mPendingScene = name;
    mPendingResetHistory = resetHistory;
    HideScene(mSceneHistory.back(), false);
}

void PaloSceneManager::GoBackScene() {
    CloseAllPopups();
    if (mBackTarget.empty() && mSceneHistory.size() < 2) return;
    if (mSceneHistory.empty() || mTransitionBusy) return;
    const kelvstl::string leaving = mSceneHistory.back();
    mSceneHistory.pop_back();
    HideScene(leaving, true);
}

void PaloSceneManager::RequestScene(const kelvstl::string& name, bool resetHistory) {
    if (resetHistory) {
        ChangeScene(name, true);
        return;
    }
    CloseAllPopups();
    if (mTransitionBusy || mSceneHistory.empty() || !HasView(name)) return;
    mBackTarget = name;
    GoBackScene();
}

void PaloSceneManager::ShowScene(const kelvstl::string& name) {
    PaloView* view = FindView(name);
    if (!view) return;
    mIncomingScene = name;
    mTransitionBusy = true;
    SetInputEnabled(false);
    view->Show(PaloView::kShowScene, nullptr);
    // A view whose scene file built nothing has nothing to animate: its show ends at once rather
    // than leaving every later navigation dropped.
    if (!view->GetNode()) {
        OnSceneShowStarted();
        OnSceneShowDone();
    }
}

void PaloSceneManager::OnSceneShowStarted() {
    if (PaloView* view = FindView(mIncomingScene)) view->Activate();
    if (mCurrentStateId == "MenuState") Send(kMsgPlaySound, const_cast<char*>("SFX_UI_MenuTransition"));
}

void PaloSceneManager::OnSceneShowDone() {
    if (PaloView* view = FindView(mIncomingScene)) view->ForEachWidget([](IPaloViewLifeCycle* widget) { widget->OnViewShown(); });
    mTransitionBusy = false;
    SetInputEnabled(true);
    OnSceneShowFinished();
}

void PaloSceneManager::OnSceneShowFinished() {
    mIncomingScene.clear();
    if (mStateSwitchPhase == 2) HideScene(kLoadingView, false);
}

void PaloSceneManager::HideScene(const kelvstl::string& name, bool back) {
    PaloView* view = FindView(name);
    if (!view) return;
    mTransitionBusy = true;
    SetInputEnabled(false);
    mOutgoingScene = name;
    view->SetPendingAction(PaloView::kPendingSceneHide);
    // The same for a hide: a view without a node or already hidden has nothing to wait for.
    if (!view->GetNode() || !view->GetNode()->isVisible()) {
        OnSceneHideDone();
        return;
    }
    // Widgets that finish their hide at once would otherwise have the view hidden, maybe
    // unloaded, before they hear that the player went back.
    view->HoldHideCompletion();
    view->BeginHideAll();
    if (back) view->ForEachWidget([](IPaloViewLifeCycle* widget) { widget->OnNavigatedBack(); });
    view->ReleaseHideCompletion();
}

void PaloSceneManager::OnSceneHideDone() {
    if (PaloView* view = FindView(mOutgoingScene)) {
        if (view->mUnloadOnClose) {
            if (view->GetNode()) {
                view->Hide();
                view->Unload();
            }
        } else {
            view->Hide();
        }
    }
    mTransitionBusy = false;
    SetInputEnabled(true);
    ContinueNavigation();
}

void PaloSceneManager::ContinueNavigation() {
    if (mStateSwitchPhase == 2) {
        CompleteStateSwitch();
        return;
    }
    if (!mPendingScene.empty()) {
        const kelvstl::string pending = mPendingScene;
        if (mPendingResetHistory) {
            mSceneHistory.clear();
            BuildHistoryFor(pending);
        } else {
            mSceneHistory.push_back(pending);
        }
        mPendingScene.clear();
        mPendingResetHistory = false;
        ShowScene(pending);
        return;
    }
    if (!mBackTarget.empty()) {
        const kelvstl::string target = mBackTarget;
        mSceneHistory.push_back(target);
        mBackTarget.clear();
        ShowScene(target);
        return;
    }
    if (!mOutgoingScene.empty()) {
        mOutgoingScene.clear();
        if (!mSceneHistory.empty()) ShowScene(mSceneHistory.back());
    }
}

void PaloSceneManager::BuildHistoryFor(const kelvstl::string& name, int depth) {
    PaloView* view = FindView(name);
    if (!view) return;
    if (view->mStateId != mCurrentStateId && view->mStateId != "MenuState") return;
    // A chain that loops back on itself is cut here.
    if (depth < kMaxHistoryDepth) {
        auto found = view->mViewsReqForFlow.find(CurrentGameMode());
        if (found == view->mViewsReqForFlow.end()) found = view->mViewsReqForFlow.find(kModeDefault);
        const kelvstl::string required = found == view->mViewsReqForFlow.end() ? kelvstl::string() : found->second;
        if (required != "NONE") BuildHistoryFor(required, depth + 1);
    }
    mSceneHistory.push_back(name);
}

void PaloSceneManager::LeaveGameplay(bool toMenu) {
    UserProfile* profile = UserProfile::GetInstance();
    NetworkUserProfile* network = profile ? profile->GetNetworkUserProfile() : nullptr;
    if (!network || !network->IsUnlocked(kUnlockMenus)) {
        ChangeScene("CoverFlow", false);
        return;
    }
    if (toMenu) {
        ChangeScene("CoverFlow", false);
        return;
    }
    switch (CurrentGameMode()) {
    case kModeSinglePlayer: ChangeScene("WrapScreenSingleplayer", false); break;
    case kModeTournaments: ChangeScene("WrapScreenTournaments", false); break;
    case kModeBattles: ChangeScene("WrapScreenBattles", false); break;
    case kModeDailyChallenge: ChangeScene("WrapScreenDailyChallenge", false); break;
    case kModeGoldRush: ChangeScene("WrapScreenGoldRush", true); break;
    case kModeWatch:
        PaloSceneHelpers::ResetSessionSelections();
        ChangeScene("CoverFlow", false);
        break;
    default: break;
    }
}

void PaloSceneManager::OnBackKey() {
    if (IsTutorialMenuBlockingBack()) return;
    if (OfferBackToTopPopup()) return;
    // A game is left through its pause menu or its end, never by going back from its scene (the
    // screens before it belong to the menus' state, unloaded while it runs).
    if (mTransitionBusy || mSceneHistory.empty() || mCurrentStateId == "GameplayState") return;
    PaloView* view = FindView(mSceneHistory.back());
    auto* widget = view ? dynamic_cast<IPaloViewLifeCycle*>(view->GetNode()) : nullptr;
    if (widget && widget->IsLifeCycleEnabled() && !widget->OnBackPressed()) GoBackScene();
}

bool PaloSceneManager::IsTutorialMenuBlockingBack() {
    // The back key leaves a running tutorial flow of the menus while its overlay holds the
    // player's touches; that is all the key does then, as the overlay stood between the player
    // and the screen. Once a step has handed the touches back (to the screen, or to the popup its
    // tap opened) the key acts as anywhere: a flow ends with its final screen. The boot screens'
    // and the game's tutorials are no menu flows: the key closes their popups as anywhere else,
    // and leaves their flows running.
    return IsTutorialOverlayHoldingTouches() && Scripting::FTUEManager::Get().OnBackPressed();
}

bool PaloSceneManager::IsTutorialOverlayHoldingTouches() {
    if (mCurrentStateId != "MenuState" || !IsViewVisible(Scripting::FTUEManager::kOverlayView)) return false;
    palo2d::ui::Widget* overlay = Scripting::FTUESteps::Overlay();
    // An overlay that hears the touches but lets them through (a pointer at a button the player
    // presses, with the rest of the screen theirs) holds none: a press of the screen's own back
    // button, or the back key, goes back at once instead of only ending the tutorial.
    return overlay && overlay->isTouchEnabled() && overlay->isSwallowTouches();
}

bool PaloSceneManager::OfferBackToTopPopup() {
    if (mPopups.empty()) return false;
    PaloView* view = FindView(mPopups.front().name);
    if (!view) return false;
    auto* widget = dynamic_cast<IPaloViewLifeCycle*>(view->GetNode());
    if (widget && widget->IsLifeCycleEnabled() && !widget->OnBackPressed()) CloseTopView();
    return true;
}

bool PaloSceneManager::ShowViewByName(const kelvstl::string& name, void* userData) {
    const bool generic = name == PaloSceneGenericPopup::kViewName;
    if (mStateSwitchPhase == 1 || !HasView(name) || mPopupsBlocked) {
        // The generic popup owns its record from the opening: one it will never show is freed.
        if (generic) PaloSceneGenericPopup::DiscardRecord(userData);
        return false;
    }
    if (generic) {
        OpenView(name, userData);
        return true;
    }
    PaloView* view = FindView(name);
    if (!view->mHasMultipleInstances && IsViewOpen(name)) return false;
    mPopups.push_back(PopupEntry{name, userData});
    if (mPopups.size() == 1) ShowFrontPopup();
    return true;
}

void PaloSceneManager::ShowViewByName(const char* name, int32_t argument) {
    if (name) ShowViewByName(kelvstl::string(name), reinterpret_cast<void*>(static_cast<intptr_t>(argument)));
}

void PaloSceneManager::OpenView(const kelvstl::string& name, void* userData) {
    PaloView* view = FindView(name);
    if (!view) return;
    if (mPopups.empty()) mPopups.push_back(PopupEntry{name, userData});
    else mPopups.insert(mPopups.begin(), PopupEntry{name, userData});
    view->ShowAsPopup(userData);
    if (view->GetNode()) return;
    // Refused, as in ShowFrontPopup.
    ErasePopupEntry(mPopups.begin());
    ShowFrontPopup();
}

void PaloSceneManager::ShowFrontPopup() {
    while (!mPopups.empty()) {
        PaloView* view = FindView(mPopups.front().name);
        if (!view) return;
        view->ShowAsPopup(mPopups.front().userData);
        if (view->GetNode()) return;
        // A popup whose scene built nothing (a missing file, a root class without a reader) has
        // no node to close: left at the front of the list it would hold every later popup behind
        // it and take the back key for ever. It is refused, as a scene view without a node is.
        ErasePopupEntry(mPopups.begin());
    }
}

void PaloSceneManager::ErasePopupEntry(kelvstl::vector<PopupEntry>::iterator entry) {
    const PopupEntry erased = *entry;
    mPopups.erase(entry);
    if (erased.name != PaloSceneGenericPopup::kViewName) return;
    // A generic popup's record that the popup does not show waited behind another and will never
    // be shown: it is freed here. The one shown is freed by the popup as it unloads.
    const PaloView* generic = FindView(erased.name);
    if (!generic || PaloSceneGenericPopup::ShownRecord(*generic) != erased.userData)
        PaloSceneGenericPopup::DiscardRecord(erased.userData);
}

void PaloSceneManager::CloseTopView() {
    if (mPopups.empty()) return;
    const kelvstl::string name = mPopups.front().name;
    ErasePopupEntry(mPopups.begin());
    if (PaloView* view = FindView(name)) view->ClosePopup();
    NotifyPopupClosed(name);
}

bool PaloSceneManager::ClosePopupEntry(const kelvstl::string& name, void* userData) {
    for (auto it = mPopups.begin(); it != mPopups.end(); ++it) {
        if (it->name != name || it->userData != userData) continue;
        ErasePopupEntry(it);
        if (PaloView* view = FindView(name)) view->ClosePopup();
        NotifyPopupClosed(name);
        return true;
    }
    return false;
}

void PaloSceneManager::CloseView(const kelvstl::string& name) {
    for (auto it = mPopups.begin(); it != mPopups.end(); ++it) {
        if (it->name != name) continue;
        ErasePopupEntry(it);
        if (PaloView* view = FindView(name)) view->ClosePopup();
        NotifyPopupClosed(name);
        return;
    }
}

void PaloSceneManager::NotifyPopupClosed(const kelvstl::string& name) {
    if (mSceneHistory.empty()) return;
    PaloView* view = FindView(mSceneHistory.back());
    if (auto* widget = view ? dynamic_cast<IPaloViewLifeCycle*>(view->GetNode()) : nullptr) widget->OnPopupClosed(name);
}

void PaloSceneManager::SetPopupsBlocked(bool blocked) {
    if (blocked) CloseAllPopups();
    mPopupsBlocked = blocked;
}

bool PaloSceneManager::IsViewOpen(const kelvstl::string& name) const {
    for (const PopupEntry& entry : mPopups) {
        if (entry.name == name) return true;
    }
    return false;
}

bool PaloSceneManager::IsViewVisible(const kelvstl::string& name) const {
    PaloView* view = FindView(name);
    return view && view->GetNode() && view->GetNode()->isVisible();
}

kelvstl::string PaloSceneManager::GetCurrentSceneName() {
    return mSceneHistory.empty() ? kelvstl::string() : mSceneHistory.back();
}

const kelvstl::string& PaloSceneManager::GetActiveViewName() {
    if (mStateSwitchPhase == 1) mActiveViewName = mPreviousStateId == "SplashState" ? "" : "Loading";
    else if (!mPopups.empty()) mActiveViewName = mPopups.front().name;
    else mActiveViewName = GetCurrentSceneName();
    return mActiveViewName;
}

void PaloSceneManager::ShowViewOverlay(const kelvstl::string& name) {
    if (PaloView* view = FindView(name)) view->Show(PaloView::kShowOverlay, nullptr);
}

void PaloSceneManager::HideViewOverlay(const kelvstl::string& name) {
    PaloView* view = FindView(name);
    if (!view) return;
    view->SetPendingAction(PaloView::kPendingOverlayHide);
    view->BeginHideAll();
}

void PaloSceneManager::OnApplicationPause() {
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->pause();
    if (PaloView* view = FindView(GetActiveViewName())) view->ForEachWidget([](IPaloViewLifeCycle* w) { w->OnAppPause(); });
}

void PaloSceneManager::OnApplicationResume() {
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->resume();
    if (PaloView* view = FindView(GetActiveViewName())) view->ForEachWidget([](IPaloViewLifeCycle* w) { w->OnAppResume(); });
}

// ---- State switches -----------------------------------------------------------------------------

void PaloSceneManager::LoadScenesWithStateID(const kelvstl::string& stateId) {
    for (auto& [name, view] : mViews) {
        if (view->mStateId != stateId || view->mLoadOnDemand) continue;
        PaloView* record = view;
        mLoadQueue.emplace_back([record] { record->Load(true); });
    }
}

void PaloSceneManager::UnLoadScenesWithStateID(const kelvstl::string& stateId) {
    for (auto& [name, view] : mViews) {
        if (view->mStateId != stateId) continue;
        PaloView* record = view;
        mLoadQueue.emplace_back([record] {
            if (!record->GetNode()) return;
            record->Hide();
            record->Unload();
        });
    }
}

namespace {
const char* SoundBankOf(const kelvstl::string& stateId) {
    if (stateId == "MenuState") return "SFX_UI_COMMON";
    if (stateId == "GameplayState") return "SFX_INGAME";
    return nullptr;
}
} // namespace

void PaloSceneManager::LoadAudioWithStateID(const kelvstl::string& stateId) {
    if (const char* bank = SoundBankOf(stateId)) mLoadQueue.emplace_back([this, bank] { Send(kMsgLoadSoundBank, const_cast<char*>(bank)); });
}

void PaloSceneManager::UnLoadAudioWithStateID(const kelvstl::string& stateId) {
    if (const char* bank = SoundBankOf(stateId)) mLoadQueue.emplace_back([this, bank] { Send(kMsgUnloadSoundBank, const_cast<char*>(bank)); });
}

template <typename Step>
void PaloSceneManager::ForEachSpriteSheetOf(const kelvstl::string& stateId, Step step) {
    for (auto& [name, view] : mViews) {
        // The registry is data the server can replace: a sheet is read only from inside the
        // asset folders.
        if (view->mStateId == stateId && palo2d::FileUtils::isConfinedName(view->mSpriteSheetName)) step(view->mSpriteSheetName);
    }
}

void PaloSceneManager::LoadSpriteSheetsWithStateID(const kelvstl::string& stateId) {
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    ForEachSpriteSheetOf(stateId, [frames](const kelvstl::string& sheet) { frames->addSpriteFramesWithMultipartFile(sheet); });
}

void PaloSceneManager::UnLoadSpriteSheetsWithStateID(const kelvstl::string& stateId) {
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    ForEachSpriteSheetOf(stateId, [frames](const kelvstl::string& sheet) { frames->removeSpriteFramesFromMultipartFile(sheet); });
}

void PaloSceneManager::ReleaseSheetIfUnshown(const kelvstl::string& sheet) {
    if (sheet.empty()) return;
    // The scene about to come in counts as shown: a change of scenes hides the one going first.
    for (const auto& [name, view] : mViews) {
        if (view->mSpriteSheetName != sheet) continue;
        if (name == mPendingScene || name == mIncomingScene) return;
        if (view->GetNode() && view->GetNode()->isVisible()) return;
    }
    if (palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance()) frames->releaseSheetPixels(sheet);
}

namespace {
constexpr const char* kCommonSpriteSheets[] = {"Common/Common.plist", "HolidayTournament_Menu/HolidayTournament_Menu.plist"};
constexpr const char* kCommonState = "CommonState";
} // namespace

void PaloSceneManager::LoadCommonAssets() {
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    for (const char* sheet : kCommonSpriteSheets) frames->addSpriteFramesWithMultipartFile(sheet);
    LoadSpriteSheetsWithStateID(kCommonState);
}

void PaloSceneManager::UnloadCommonAssets() {
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    for (const char* sheet : kCommonSpriteSheets) frames->removeSpriteFramesFromMultipartFile(sheet);
    UnLoadSpriteSheetsWithStateID(kCommonState);
}

void PaloSceneManager::RefreshWatchAnAdState() {
    SuperSonicAdj* ads = SuperSonicAdj::GetInstance();
    if (ads->IsWatchAnAdWindowOver()) ads->ResetWatchAnAdCounters();
    ads->LoadPlacementSettings();
}

void PaloSceneManager::ProcessNextLoadTask() {
    if (mLoadQueue.empty()) return;
    std::function<void()> task = std::move(mLoadQueue.front());
    mLoadQueue.pop_front();
    task();
}

void PaloSceneManager::BeginStateSwitch(const kelvstl::string& targetScene, bool resetHistory) {
    PaloView* target = FindView(targetScene);
    if (!target) return;
    mPreviousStateId = mCurrentStateId;
    mNextStateId = target->mStateId;
    mSwitchTargetScene = targetScene;
    mSwitchResetHistory = resetHistory;
    mSceneHistory.clear();
    mStateSwitchPhase = 1;
    ShowScene(kLoadingView);
    Send(kMsgStateSwitchBegins);
}

void PaloSceneManager::FinishStateSwitch() {
    mStateSwitchPhase = 2;
    if (mSwitchResetHistory) {
        mSceneHistory.clear();
        BuildHistoryFor(mSwitchTargetScene);
    } else {
        mSceneHistory.push_back(mSwitchTargetScene);
    }
    ShowScene(mSwitchTargetScene);
}

void PaloSceneManager::CompleteStateSwitch() {
    mCurrentStateId = mNextStateId;
    mSwitchTargetScene.clear();
    mNextStateId.clear();
    mPreviousStateId.clear();
    mStateSwitchPhase = 0;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgStateSwitchDone);
    if (mCurrentStateId == "MenuState") Send(kMsgMenuEntered);
    else if (mCurrentStateId == "GameplayState") Send(kMsgGameplayEntered);
}

void PaloSceneManager::ReloadAfterAssetDownload() {
    if (mAssetHost) {
        mAssetHost->DownloadClientFiles();
        if (!mAssetHost->IsResourceFileOpen()) {
            mAssetHost->OpenResourceFiles(true);
            ReapplyLanguage();
        }
    }
    for (auto& [name, view] : mViews) {
        if (!view->GetNode()) continue;
        view->Hide();
        view->Unload();
    }
    mSceneHistory.clear();
    UnloadCommonAssets();
    LoadCommonAssets();
    ChangeScene(mSwitchTargetScene, mSwitchResetHistory);
    Send(kMsgAssetsReloaded);
}

void PaloSceneManager::ReapplyLanguage() {
    StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    if (!strings) return;
    UserProfile* profile = UserProfile::GetInstance();
    // The tables came from the files the download replaced: they are read afresh, not taken
    // from the caches.
    strings->ClearTables();
    strings->SetReloading(true);
    SetGameLanguage(profile->GetDeviceSettingInt(u"Language"));
    strings->SetReloading(false);
}

void PaloSceneManager::RefreshTextsForLanguage() {
    // Every text a scene file or a screen gave by string id looks its id up again, and every
    // loaded widget writes again the texts it set as they stand.
    for (auto& [name, view] : mViews) {
        if (palo2d::Node* node = view ? view->GetNode() : nullptr) RefreshNodeTexts(node);
    }
}

void PaloSceneManager::RefreshNodeTexts(palo2d::Node* node) {
    // Scene trees are a few levels deep; the bound keeps a damaged tree from running away.
    struct Step {
        palo2d::Node* node;
        int depth;
    };
    kelvstl::vector<Step> pending{{node, 0}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (auto* text = dynamic_cast<palo2d::ui::Text*>(step.node)) text->refreshLocalizedText();
        else if (auto* label = dynamic_cast<palo2d::Label*>(step.node)) label->refreshLocalizedText();
        if (auto* widget = dynamic_cast<IPaloViewLifeCycle*>(step.node)) widget->OnLanguageChanged();
        if (step.depth >= kMaxTextRefreshDepth) continue;
        for (palo2d::Node* child : step.node->getChildren()) pending.push_back({child, step.depth + 1});
    }
}

} // namespace Zazi::RivoriApp
