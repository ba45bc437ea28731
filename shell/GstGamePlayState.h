#pragma once
// The application state in which one game is played. Entered for every game (the same object
// each time), it owns for the length of the game the engine message server, the engine with the
// controller chain in front of it, the matrix view manager, the touch or one-touch controller and
// the key controller, and the board views of the game scene. It loads the views one per frame,
// advances the engine once per frame, draws the board's layers with the depth-tested ones cut to
// the matrix, and turns game and engine messages into the start sequence, pause, resume, end and
// quit of the game.
//
// Phases of the base: Init enters (engine server, session, scene), Load initialises one view per
// frame, Start activates, Enter starts the game; Exit is the first leave half, Reset the second.
#include "shell/GstFervoBaseState.h"
#include "board/DepthTestedClip.h"
#include "gameplay/EventsManager.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace irr::video {
class IVideoDriver;
}
namespace Zazi::RivoriCore {
class IRivoriController;
}
namespace Zazi::SGSystem {
class SGFieldGroup;
}
namespace Zazi::VududaDezor {
class FervoEngine;
class FervoGameSession;
} // namespace Zazi::VududaDezor

namespace Zazi::Json {
class JsonDomArray;
}
namespace Zazi::RivoriApp::Scripting::GamePlay {
class GamePlayScript;
}

namespace Zazi::RivoriApp {

class MatrixViewManager;
class NetworkUserProfile;
class GameSceneOverlay;
class RivoriKeyController;
class TouchControllerBase;

// Switches the application between the menu and the game: the game's atlas pages and the common
// UI sound bank, on the way in and back on the way out.
class GstMenuAndPlayBaseState : public GstFervoBaseState {
public:
    static constexpr uint32_t kGameMsgLoadSoundBank = 696;
    static constexpr uint32_t kGameMsgUnloadSoundBank = 697;
    static constexpr const char* kCommonSoundBank = "SFX_UI_COMMON";

    explicit GstMenuAndPlayBaseState(bool loadAll) : GstFervoBaseState(loadAll) {}
    bool HandleMessage(unsigned int id, void* data) override;
    virtual void LoadGamePlayAssets();
    virtual void UnloadGamePlayAssets();
};

class GstGamePlayState : public GstMenuAndPlayBaseState, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTouchPriority = 8;
    static constexpr int32_t kPostGameDelayMs = 1500;
    static constexpr int32_t kGameModeSinglePlayer = 0;
    static constexpr int32_t kGameModeTournament = 1;
    static constexpr int32_t kGameModeWatch = 2;
    static constexpr int32_t kGameModeBattle = 3;
    // The battle update the end of a battle queues, and its update types: a battle against a new
    // opponent is initiated, one taken from the player's lists is accepted.
    static constexpr int32_t kCommandUpdateBattle = 10037;
    static constexpr int32_t kBattleUpdateInitiate = 0;
    static constexpr int32_t kBattleUpdateAccept = 3;
    // The tournament event a watched game counts, and the unlock the first finished game adds
    // beside the starter features.
    static constexpr int32_t kStatWatchedGame = 46;
    static constexpr int32_t kUnlockFirstGameFinished = 1163;
    // Entry points: how the player came to a game.
    static constexpr int32_t kEntryRetry = 2;
    static constexpr int32_t kEntryJoin = 3;
    static constexpr int32_t kEntryResume = 4;
    static constexpr int32_t kEntryInitiateBattle = 5;
    static constexpr int32_t kEntryContinueBattle = 6;
    static constexpr int32_t kEntryBattleRematch = 7;
    static constexpr int32_t kEntrySinglePlayer = 8;
    static constexpr int32_t kEntryDailyFirst = 9;
    static constexpr int32_t kEntryDailyRetry = 10;

    GstGamePlayState();
    ~GstGamePlayState() override;

    int32_t Update(int32_t nowMs, int32_t deltaMs) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Resume() override { mEngineRunning = true; }

    // Phases (the base drives them).
    void SetUp(bool create) override;
    void SetSubscribed(bool subscribed) override;
    void StartSession() override;
    void BuildScene() override;
    bool LoadSubStates() override;
    void ActivateScene() override;
    void OnActivate() override;
    void OnRunning() override;
    void OnExit() override;
    void DeactivateSubStates() override;
    void ReleaseSubStates() override;
    void OnUnload() override;

    // The board's layers: every layer but 0; from layer 8 on, the depth-tested layers show only
    // inside the matrix.
    bool IsLayerEnabled(int32_t layer) override { return layer != 0; }
    bool HasCustomLayerDraw(int32_t layer) override { return layer == 8; }
    void DrawCustomLayer(int32_t layer) override;
    // The frame's layers; the depth-tested layers' cut to the matrix ends with the frame.
    void DrawScene() override;
    // What is drawn from here on with a depth test shows only inside the matrix: the matrix's
    // window box, as the board's transforms and viewport place it, cuts those layers.
    static WindowBox MatrixWindowBox(irr::video::IVideoDriver& driver);

    // The game-time tick after the end of a game.
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "GstGamePlayState"; }

    // The slot of a view id; ids outside 1000-1016 give slot 0.
    static int32_t ViewIndexForId(int32_t viewId);
    CoBaseView* GetViewById(int32_t viewId) const { return GetSubState(ViewIndexForId(viewId)); }

    // Flows of a game.
    void StartGame();
    void OpenHud();
    void CloseHud();
    bool HasGoldenMinos();
    bool IsWatching();
    void AnnounceReady();
    void AdvanceStartSequence();
    void OpenTimerIntro();
    void CloseTimerIntro();
    void CloseCountdown();
    void ResumePlay();
    void StartPlay();
    void BeginPlay();
    void StopEngine();
    void HaltAction();
    void Pause(bool withMenu, int32_t kind);
    void EnterPauseMenu();
    void ClearPause();
    void UnmarkBoardViews();
    void EndGame();
    // Telemetry of the game just ended: its mode and line statistics, its controls, its score and
    // its summary, in this order.
    void LogGameEndEvents();
    // Statistics, the replay record and the player record of the game just ended, saved.
    void RecordFinishedGame();
    // The finished game into the record file the command line named, if any.
    void WriteRecordFile();
    void OnPostGameDelay();
    // The battle just played into its record, decided when the opponent has played, and its
    // update queued for the game server.
    void SendBattleResult();
    // The game just played filed with the game server under the kind of game, when the
    // statistics record asks for it.
    void StoreGamePlayed(NetworkUserProfile& record);
    // The game's stories on the social network, when the player lets the game publish.
    void PostSocialStories();
    // The pause menu's item chosen, for telemetry.
    static void LogPauseMenuItem(int32_t item);

    // How the player came to this game, and its label in telemetry.
    static int32_t GetEntryPoint();
    static const char* GetEntryPointLabel(int32_t entryPoint);
    // "Trophies" under "PlayerData" (0 when absent or without a player record).
    static int32_t GetTrophyCount();
    // The battle being played, for telemetry: "Friendly Battle", "Ranked Battle" or "Unknown
    // Battle"; and "Battle Rematch", "Initiate Battle" or, without a battle, "Continue battle".
    static const char* GetBattleKindLabel();
    static const char* GetBattleActionLabel();
    // The text of a tournament's end time for the record of the game played: plain decimal seconds.
    static kelvstl::string FormatTournamentEndTime(int64_t endTime);

    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    RivoriCore::IRivoriController* GetController() const { return mController; }
    MatrixViewManager* GetMatrixViewManager() const { return mMatrixViewManager; }
    TouchControllerBase* GetTouchController() const { return mTouchController; }
    RivoriKeyController* GetKeyController() const { return mKeyController; }
    EventsManager& GetEventsManager() { return mEvents; }
    bool IsEngineRunning() const { return mEngineRunning; }
    bool IsPaused() const { return mPaused; }
    bool IsQuitRequested() const { return mQuitRequested; }
    int32_t GetHoldSlotCount() const { return mHoldSlotCount; }
    uint32_t GetSeed() const { return mSeed; }
    // The session the game is played from: the one the player profile hands out.
    static VududaDezor::FervoGameSession* GetSession();

    // The in-game tutorial script of the game being played (rebuilt with every scene).
    Scripting::GamePlay::GamePlayScript* GetScript() const { return mScript; }
    // The designer's holiday snow, read once per game for the views.
    bool IsSnowEnabled() const { return mSnowEnabled; }
    // The golden-mino bag that a player with these single-player coins and games gets from the
    // designer's table: the first entry whose coins are above 0 and below the player's, or whose
    // games are above the player's; no gold (0, 0) when none matches or there is no table.
    struct GoldenMinoBag {
        int32_t mBagSize = 0;
        int32_t mGoldInBag = 0;
    };
    static GoldenMinoBag ChooseGoldenMinoBag(Json::JsonDomArray* table, int32_t coinsEarned, int32_t gamesPlayed);
    // Leaving a game still in play (or paused) with the session's autosave flag set saves the
    // engine and the session into the saved-game slot, so that the game can be resumed.
    void Autosave();

private:
    void CreateEngine();
    // Restores the engine from the session's saved game when the session resumes it.
    void RestoreSavedGame(VududaDezor::FervoGameSession* session);
    void CreateControllers();
    void DestroyControllers();
    void ForwardToChain(uint32_t id, void* payload);
    bool IsSwipePlay() const { return !mOneTouch; }
    // The ghost choices view is on the board: in one-touch play, and in the directed first game
    // at either control.
    bool ShowsGhosts() const;
    void OpenView(int32_t viewId);
    void CloseView(int32_t viewId, bool animated);
    void MarkView(CoBaseView* view, bool mark);

    VududaDezor::FervoEngine* mEngine = nullptr;
    RivoriCore::IRivoriController* mController = nullptr;
    MatrixViewManager* mMatrixViewManager = nullptr;
    bool mQuitRequested = false;
    RivoriKeyController* mKeyController = nullptr;
    bool mStartHeld = false;
    TouchControllerBase* mTouchController = nullptr;
    bool mEngineRunning = false;
    bool mOneTouch = false;
    bool mPauseAllowed = true;
    bool mPaused = false;
    int32_t mPostGameMs = 0;
    int32_t mHoldSlotCount = 1;
    bool mTimerIntroPending = true;
    bool mTimerIntroShown = false;
    bool mScriptedIntro = false;
    bool mSubscribedToPlay = false;
    bool mAssetsLoaded = false;
    bool mRestored = false;
    uint32_t mSeed = 0;
    // The UI-engine layers over the board: pause button and menu, banners, finisher offer.
    GameSceneOverlay* mOverlay = nullptr;
    // Rules that may take the place of the start, advance and resume steps.
    EventsManager mEvents;
    Scripting::GamePlay::GamePlayScript* mScript = nullptr;
    bool mSnowEnabled = false;
    // Golden minos that appeared in the game, for its end-of-game telemetry.
    int32_t mGoldenMinosThisGame = 0;
};

} // namespace Zazi::RivoriApp
