#pragma once
// The scene manager: the one object through which every screen, popup and overlay of the game is
// found, loaded, shown and hidden by name. It owns the view registry read from the data store
// ("PaloViews.Views"), the root scene to which every loaded view's node is added, the scene
// history, the popup list, the state switches with their load queue, and a table from a name's
// hash to the name so that posted messages can name a view by a number. It listens on the game
// message server for the navigation messages.
#include "app/IKeyboardReceiver.h"
#include "profile/player/StatsLinks.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>

namespace palo2d {
class Node;
class Scene;
} // namespace palo2d

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class MatrixViewManager;
class IPaloViewLifeCycle;
class PaloView;

// What the reload after an asset download needs of the application, which lives above the
// screens: it registers itself at start-up. Without one, the reload skips those two steps.
class ISceneAssetHost {
public:
    virtual ~ISceneAssetHost() = default;
    // Starts fetching the client's data files again.
    virtual void DownloadClientFiles() = 0;
    // False when the resource files must be read again (the download replaced them).
    virtual bool IsResourceFileOpen() = 0;
    virtual void OpenResourceFiles(bool reload) = 0;
};

class PaloSceneManager : public Zazi::GameFoundation::Singleton<PaloSceneManager>,
                         public Messaging::IHandler,
                         public IKeyboardReceiver,
                         public ISceneViews {
public:
    // Navigation messages.
    static constexpr unsigned int kMsgAssetsDownloaded = 256;
    static constexpr unsigned int kMsgAssetsReloaded = 257;
    static constexpr unsigned int kMsgBackKey = 271;
    static constexpr unsigned int kMsgPlaySound = 698;
    static constexpr unsigned int kMsgReloadContainer = 791;
    static constexpr unsigned int kMsgRefreshFonts = 911;
    static constexpr unsigned int kMsgChangeScene = 913;
    static constexpr unsigned int kMsgGoBack = 914;
    static constexpr unsigned int kMsgRequestScene = 915;
    static constexpr unsigned int kMsgShowGameScene = 916;
    // A finished game leaves for the results screen of its mode (posted by the game-play
    // state); a watched game stays on the board it ended with.
    static constexpr unsigned int kMsgLeaveForResults = 917;
    static constexpr unsigned int kMsgLeaveGameplayToMenu = 918;
    static constexpr unsigned int kMsgLoadFirstStep = 920;
    static constexpr unsigned int kMsgLoadLastStep = 921;
    // State switches.
    static constexpr unsigned int kMsgStateSwitchBegins = 702;
    static constexpr unsigned int kMsgLoadSoundBank = 696;
    static constexpr unsigned int kMsgUnloadSoundBank = 697;
    static constexpr unsigned int kMsgMenuEntered = 423;
    static constexpr unsigned int kMsgGameplayEntered = 919;
    static constexpr unsigned int kMsgStateSwitchDone = kMessageSceneChanged; // 969
    // The back key of the platform's keyboard.
    static constexpr int kBackKeyCode = 8;

    PaloSceneManager();
    ~PaloSceneManager() override;
    PaloSceneManager(const PaloSceneManager&) = delete;
    PaloSceneManager& operator=(const PaloSceneManager&) = delete;

    // ---- Start-up, registry and messages ---------------------------------------------------
    // Makes the root scene, reads the registry and listens for the navigation messages.
    void Init();
    // Hands the root scene to the director as its running scene.
    void RunRootScene();
    void Shutdown();
    void LoadViewRegistry();
    // One entry of the registry's form, added to (or replacing) the views read from it: the
    // developer tools register their views so in developer builds only. An entry without a name
    // is ignored.
    void AddViewEntry(Json::JsonDomNode* entry);
    bool HasView(const kelvstl::string& name) const { return FindView(name) != nullptr; }
    PaloView* FindView(const kelvstl::string& name) const;
    // Whole text, letter case counting: "Default" 0, "Nearest" 10, "Near" 1, "Far" -1, else 0.
    static int GetZOrderFromDepth(const kelvstl::string& depth);
    // Nodes that live outside every view (full-screen loaders, effect layers).
    void AddToRootScene(palo2d::Node* node, const kelvstl::string& depth);
    palo2d::Scene* GetRootScene() const { return mRootScene; }
    bool HandleMessage(unsigned int id, void* data) override;
    // Key code 8 is the back key: message 271 is sent.
    void OnKeyPressed(int keyCode);
    // The keyboard's Escape outside a game is the back key, as a device's back button is (over
    // a game the game's own keys pause it, and send the back key while it is paused). Every other
    // key goes where the back key goes, to the popup in front or else to the screen
    // (`IPaloViewLifeCycle::OnKeyPressed`), so that a screen answers Return and the arrows as
    // it answers a tap. The root scene's start adds the manager to the keyboard's receivers.
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t) override {}
    static constexpr int32_t kEscapeKey = 27;
    // The view's name registered under the hash; an unknown hash answers the empty name.
    kelvstl::string ViewNameForHash(uint32_t hash);

    // The running game's engine and matrix views, for the scenes shown over the board (not
    // owned); a null argument leaves its pointer as it was.
    void SetGameplayContext(VududaDezor::FervoEngine* engine, MatrixViewManager* matrixViews);
    void ClearGameplayContext();
    VududaDezor::FervoEngine* GetGameEngine() const { return mGameplayEngine; }
    MatrixViewManager* GetMatrixViewManager() const { return mGameplayMatrixViews; }

    // ---- Navigation -------------------------------------------------------------------------
    void ChangeScene(const kelvstl::string& name, bool resetHistory);
    void GoBackScene();
    // Replaces the current scene by the named one without growing the history.
    void RequestScene(const kelvstl::string& name, bool resetHistory);
    void ShowGameScene() { ChangeScene("PaloSceneGame", false); }
    // Leaves game play for the menus (918, toMenu) or for the results of the game's mode.
    void LeaveGameplay(bool toMenu);
    // Queues a popup: it shows when it reaches the front of the list. False when refused (during a
    // scene switch, popups blocked, no such view, or a single-instance popup already open): the
    // record then stays the caller's, except the generic popup's, which is freed.
    bool ShowViewByName(const kelvstl::string& name, void* userData);
    // Shows a popup at once, over the one on screen.
    void OpenView(const kelvstl::string& name, void* userData);
    void CloseTopView();
    // Closes the entry of the name opened with that user data, wherever it stands in the list;
    // false when there is none.
    bool ClosePopupEntry(const kelvstl::string& name, void* userData);
    void CloseView(const kelvstl::string& name);
    bool IsViewOpen(const kelvstl::string& name) const;
    bool HasOpenPopups() const { return !mPopups.empty(); }
    void SetPopupsBlocked(bool blocked);
    bool ArePopupsBlocked() const { return mPopupsBlocked; }
    bool IsViewVisible(const kelvstl::string& name) const;
    const kelvstl::vector<kelvstl::string>& GetSceneHistory() const { return mSceneHistory; }
    const kelvstl::string& GetActiveViewName() override;
    void ShowViewOverlay(const kelvstl::string& name);
    void HideViewOverlay(const kelvstl::string& name);
    // The application paused or resumed: the director first, then the active view's widgets.
    void OnApplicationPause();
    void OnApplicationResume();
    bool IsTransitionBusy() const { return mTransitionBusy; }

    struct PopupEntry {
        kelvstl::string name;
        void* userData = nullptr;
    };
    const kelvstl::vector<PopupEntry>& GetPopups() const { return mPopups; }

    // The view records' steps of a transition.
    void OnSceneShowStarted();
    void OnSceneShowDone();
    void OnSceneHideDone();
    void ShowFrontPopup();

    // ---- State switches ----------------------------------------------------------------------
    void LoadScenesWithStateID(const kelvstl::string& stateId);
    void UnLoadScenesWithStateID(const kelvstl::string& stateId);
    void LoadAudioWithStateID(const kelvstl::string& stateId);
    void UnLoadAudioWithStateID(const kelvstl::string& stateId);
    // Sprite sheets go in and out at once, not through the queue: building a scene file needs
    // its frames before its load task runs.
    void LoadSpriteSheetsWithStateID(const kelvstl::string& stateId);
    void UnLoadSpriteSheetsWithStateID(const kelvstl::string& stateId);
    // A view that named the sheet has been hidden: when no view shown or about to be shown
    // names it, its texture gives back its pixels until a draw asks for them again (the loading
    // screen's sheet after the loading screens).
    void ReleaseSheetIfUnshown(const kelvstl::string& sheet);
    // The sheets every state uses: the two shared ones, then those of the views of "CommonState".
    // The answer to 911: the loaded views' texts in the new language.
    void RefreshTextsForLanguage();
    static void RefreshNodeTexts(palo2d::Node* node);
    void LoadCommonAssets();
    void UnloadCommonAssets();
    void RefreshWatchAnAdState();
    bool IsLoadQueueEmpty() const { return mLoadQueue.empty(); }
    int GetLoadQueueSize() const { return static_cast<int>(mLoadQueue.size()); }
    void ProcessNextLoadTask();
    void BeginStateSwitch(const kelvstl::string& targetScene, bool resetHistory);
    void FinishStateSwitch();
    void ReloadAfterAssetDownload();
    const kelvstl::string& GetCurrentStateId() const { return mCurrentStateId; }
    const kelvstl::string& GetPreviousStateId() const override { return mPreviousStateId; }
    // A game entered straight from the start (a watched one, or the window without its boot
    // screens) has no switch into it: the manager is told it is in game play, so that leaving
    // it later goes through the loading screen as from any game.
    void EnteredGameplayWithoutSwitch() { mCurrentStateId = "GameplayState"; }
    // The state a running switch goes to; empty outside a switch.
    const kelvstl::string& GetNextStateId() const { return mNextStateId; }
    // The scene a running switch goes to; empty outside a switch.
    const kelvstl::string& GetSwitchTargetScene() const { return mSwitchTargetScene; }
    // The view shown while a switch runs.
    static constexpr const char* kLoadingView = "Loading";
    int GetStateSwitchPhase() const { return mStateSwitchPhase; }
    // Not owned; null unregisters.
    void SetAssetHost(ISceneAssetHost* host) { mAssetHost = host; }

    // ---- What the rest of the game asks through the profile's links ---------------------------
    kelvstl::string GetCurrentSceneName() override;
    bool IsViewOpen(const char* name) override { return name && IsViewOpen(kelvstl::string(name)); }
    // The argument travels in the user-data pointer itself.
    void ShowViewByName(const char* name, int32_t argument) override;

    // Chains of required views longer than this are cut: a registry whose chains loop would
    // otherwise never end.
    static constexpr int kMaxHistoryDepth = 32;
    static constexpr int kMaxTextRefreshDepth = 64;

private:
    void ParseEntry(PaloView* view, void* entry, void* customNodes);
    void ShowScene(const kelvstl::string& name);
    void HideScene(const kelvstl::string& name, bool back);
    void OnSceneShowFinished();
    void ContinueNavigation();
    void CompleteStateSwitch();
    void BuildHistoryFor(const kelvstl::string& name, int depth = 0);
    bool IsTutorialMenuBlockingBack();
    bool IsTutorialOverlayHoldingTouches();
    bool OfferBackToTopPopup();
    // The widget of the popup in front, else of the current screen; null while a screen comes
    // in or none is shown.
    IPaloViewLifeCycle* FrontWidget();
    void NotifyPopupClosed(const kelvstl::string& name);
    void OnBackKey();
    void CloseAllPopups();
    void SetInputEnabled(bool enabled);
    void Send(unsigned int id, void* data = nullptr);
    void ReapplyLanguage();
    // Takes the entry out of the popup list, freeing a generic popup's record never shown.
    void ErasePopupEntry(kelvstl::vector<PopupEntry>::iterator entry);
    template <typename Step>
    void ForEachSpriteSheetOf(const kelvstl::string& stateId, Step step);
    int32_t CurrentGameMode() const;

    palo2d::Scene* mRootScene = nullptr;
    bool mTransitionBusy = false;
    kelvstl::map<kelvstl::string, PaloView*> mViews;
    std::unordered_map<uint32_t, kelvstl::string> mViewNamesByHash;
    kelvstl::vector<kelvstl::string> mSceneHistory;
    kelvstl::vector<PopupEntry> mPopups;
    kelvstl::string mIncomingScene;
    kelvstl::string mOutgoingScene;
    kelvstl::string mBackTarget;
    kelvstl::string mPendingScene;
    bool mPendingResetHistory = false;
    kelvstl::string mPreviousStateId;
    kelvstl::string mCurrentStateId = "SplashState";
    kelvstl::string mNextStateId;
    kelvstl::string mSwitchTargetScene;
    bool mSwitchResetHistory = false;
    std::deque<std::function<void()>> mLoadQueue;
    int mStateSwitchPhase = 0;
    bool mPopupsBlocked = false;
    bool mListening = false;
    VududaDezor::FervoEngine* mGameplayEngine = nullptr;
    MatrixViewManager* mGameplayMatrixViews = nullptr;
    kelvstl::string mActiveViewName;
    ISceneAssetHost* mAssetHost = nullptr;
};

} // namespace Zazi::RivoriApp
