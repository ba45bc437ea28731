#pragma once
// The tutorial that runs inside a game: made by the game-play state for every game over the
// views it steers (the timer, the first hold, the recycle button and the score), handed the
// game's engine and started when the game is activated, and deleted with the game. At its start
// it reads the player's tutorial progress and builds the rules of this game's tutorial: the
// player's first game is directed piece by piece, with the mascot and text prompts on the
// tutorial overlay; the game's end hands it the celebration that leads to the post-game screens.
// The games after it introduce the rest one game at a time: the second game how power-ups start
// and what a frenzy is, a game chosen by its number the cycle button, another the hold button,
// and the first set-off laser and the first golden mino get a prompt of their own.
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/FTUEPopupView.h"
#include "tutorial/ScriptActions.h"
#include "tutorial/ScriptingManagerBase.h"

#include <cstdint>
#include <functional>

namespace Zazi::VududaDezor {
class FervoEngine;
class MatrixAnimatorDetails;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {
class CoBaseView;
class FTUEPopupView;
class GstGamePlayState;
class PaloSceneFTUE;
} // namespace Zazi::RivoriApp

namespace Zazi::RivoriApp::Scripting::GamePlay {

class GamePlayScript : public ScriptingManagerBase, public Messaging::IHandler {
public:
    // Progress ids of the player record the script reads and adds.
    static constexpr int32_t kUnlockPulseHeld = 1007;
    static constexpr int32_t kUnlockDirectedGameDone = 1022;
    static constexpr int32_t kUnlockMenus = 1024;
    // Added with 1022 when the directed game ends.
    static constexpr int32_t kUnlockDirectedGameStarted = 1163;
    // The basic tutorial and the second game's module done, the frenzy prompt shown, the
    // golden-mino prompt shown, the hold and the cycle introductions shown.
    static constexpr int32_t kUnlockBasicTutorialDone = 1023;
    static constexpr int32_t kUnlockSecondGameDone = 1025;
    static constexpr int32_t kUnlockFrenzyPromptShown = 1030;
    static constexpr int32_t kUnlockGoldenMinoPromptShown = 1141;
    static constexpr int32_t kUnlockHoldIntroduced = 1156;
    static constexpr int32_t kUnlockCycleIntroduced = 1157;
    // The power-up kinds that get a prompt of their own when first set off.
    static constexpr int32_t kPowerUpLasers = 3;
    static constexpr int32_t kPowerUpGoldenMino = 36;
    // The tutorial kill-switch bits of the later games' prompts.
    static constexpr int32_t kSwitchNoPowerUpStart = 4;
    static constexpr int32_t kSwitchNoGoldenMino = 5;
    static constexpr int32_t kSwitchNoLaser = 6;
    static constexpr int32_t kSwitchNoFrenzy = 7;

    // Engine messages of the directed game.
    static constexpr uint32_t kMsgPieceGenerated = 1049;
    static constexpr uint32_t kMsgTouchOn = 1144;
    static constexpr uint32_t kMsgFrenzyBegins = 1171;
    static constexpr uint32_t kMsgFrenzyBarFell = 1181;
    static constexpr uint32_t kMsgGameStartBegins = 1157;
    static constexpr uint32_t kMsgRowsCleared = 1081;
    static constexpr uint32_t kMsgGameOver = 1078;
    static constexpr uint32_t kMsgPauseButton = 1073;
    static constexpr uint32_t kMsgPauseMenu = 1139;
    static constexpr uint32_t kMsgEngineResume = 60009;
    static constexpr uint32_t kMsgStartTimer = 1005;
    // Game messages.
    static constexpr uint32_t kMsgShowTutorialPopup = 1136;
    static constexpr uint32_t kMsgPopupClosed = 1141;
    static constexpr uint32_t kMsgPlayResumed = 349;
    // A board view's start (its report as 349's); the clock's intro is view 1015.
    static constexpr uint32_t kMsgViewStarted = 350;
    static constexpr int32_t kViewClockIntro = 1015;
    static constexpr uint32_t kMsgTutorialResume = 403;
    static constexpr uint32_t kMsgQuitFromPause = 404;
    static constexpr uint32_t kMsgLeaveGame = 917;
    // Ghost choices steered per piece (engine).
    static constexpr uint32_t kMsgMarkGhosts = 1142;
    static constexpr uint32_t kMsgUnmarkGhost = 1143;
    static constexpr uint32_t kMsgTintGhost = 1145;
    static constexpr uint32_t kMsgHighlightGhost = 1191;
    static constexpr uint32_t kMsgClearHighlight = 1192;
    // Buttons of the board (game).
    static constexpr uint32_t kMsgCycleOn = 1118;
    static constexpr uint32_t kMsgCycleOff = 1119;
    static constexpr uint32_t kMsgHoldOn = 1123;
    static constexpr uint32_t kMsgHoldOff = 1124;
    static constexpr uint32_t kMsgTutorialScriptedIntro = 1128;
    static constexpr uint32_t kMsgPauseForTutorial = 1074;

    // A ghost's full pulse, from black to full brightness.
    static constexpr int32_t kGhostPulseMs = 500;
    static constexpr int32_t kDirectedPieces = 7;
    // A swipe player's pieces placed elsewhere may leave the seventh without the rows its frenzy
    // needs: the game goes on steering each next piece to a place that clears rows, until the
    // frenzy has begun, up to this piece (a player who follows none is let go then, and the clock
    // runs).
    static constexpr int32_t kLastDirectedPiece = 24;
    // Swipe play: how long an arrow's text stays before the step the piece waits for replaces it.
    static constexpr int32_t kArrowTextReadMs = 2500;

    // Where a directed piece goes: its reference cell's column and row and its turn, as a
    // one-touch ghost shows them; mValid false when the piece has no landing of its place's shape.
    struct DirectedPlacement {
        bool mValid = false;
        int32_t mColumn = 0;
        int32_t mRow = 0;
        int32_t mOrientation = 0;
        // The four cells, (column, row) pairs.
        int32_t mCells[8] = {};
        // A found placement: the piece's column, row and orientation there, and its four cells.
        static DirectedPlacement At(int32_t column, int32_t row, int32_t orientation, const int32_t* cells) {
            DirectedPlacement placement;
            placement.mValid = true;
            placement.mColumn = column;
            placement.mRow = row;
            placement.mOrientation = orientation;
            for (int32_t i = 0; i < 8; ++i) placement.mCells[i] = cells[i];
            return placement;
        }
    };
    // The landing placement of the falling piece whose cells cover exactly the open columns and
    // rows (-1 ends a list): the directed piece's place, found on the board as it stands. On a
    // board that pieces placed elsewhere have changed, the landing of the same shape nearest
    // them, so that every directed piece still has a place to show.
    static DirectedPlacement FindDirectedPlacement(const VududaDezor::FervoEngine& engine, const int32_t* columns,
                                                   const int32_t* rows);
    // The landing of the falling piece best for clearing rows, weighed on the board it leaves
    // (rows cleared, free cells covered, the stack's heights and steps): the place of a piece
    // steered past the seventh.
    static DirectedPlacement FindRowClearingPlacement(const VududaDezor::FervoEngine& engine);
    // What the swipe player is asked to do next with a directed piece: turn it until it matches
    // the shown cells, shift it over them, drop it.
    enum SwipeStep { kSwipeStepNone, kSwipeStepTurn, kSwipeStepShift, kSwipeStepDrop };
    static SwipeStep NextSwipeStep(const VududaDezor::FervoEngine& engine, const DirectedPlacement& target);
    static const char* SwipeStepText(SwipeStep step);
    SwipeStep GetShownSwipeStep() const { return mShownSwipeStep; }
    const DirectedPlacement& GetSwipeTarget() const { return mSwipeTarget; }

    GamePlayScript(GstGamePlayState* gamePlayState, CoBaseView* timerView, CoBaseView* holdView,
                   CoBaseView* cycleButtonView, CoBaseView* scoreView);
    ~GamePlayScript() override;
    GamePlayScript(const GamePlayScript&) = delete;
    GamePlayScript& operator=(const GamePlayScript&) = delete;

    // Set by the game-play state just before Start.
    void SetEngine(VududaDezor::FervoEngine* engine) { mEngine = engine; }
    // The runner's reset and start, then this game's tutorial.
    void Start() override;
    // Builds this game's tutorial; false when the game has none.
    bool ApplyModules();
    // The end of the player's directed first game: the celebration, whose prompt leaves the game.
    // False when this game was not directed, and it ends as any other.
    bool FinishFirstGame();
    bool IsDirectedGame() const { return mDirected; }
    // The module this game's tutorial runs (none, the directed game, the second game, the cycle or
    // the hold introduction), and whether set-off power-ups are watched for their prompts.
    enum Module { kModuleNone, kModuleDirected, kModuleSecondGame, kModuleCycle, kModuleHold };
    Module GetModule() const { return mModule; }
    bool IsWatchingPowerUps() const { return mWatchingPowerUps; }
    bool IsPowerUpPromptActive() const { return mPowerUpPromptActive; }

    // Game time: the pulsing ghost.
    void Update(int64_t nowMs, int32_t tickMs) override;
    // The in-game script's events go to the board's views first: the engine server.
    Messaging::Server* GetServer() override;
    bool HandleMessage(unsigned int id, void* data) override;

    // The per-piece constraints of the directed game (piece generated, play resumed, the first
    // line-clear prompt closed).
    void ApplyDirectedStep();
    // On each piece of the directed game: whether the directed part must end without its frenzy.
    void NoteUnfollowedDirectedPart();
    // The actions that end the directed part: the clock runs, the arrow points at the time left.
    void EndDirectedPart();
    void PlayTutorialGame1CompleteAnimation();
    void CloseTutorial();

    GstGamePlayState* GetGamePlayState() const { return mGamePlayState; }
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    CoBaseView* GetTimerView() const { return mTimerView; }
    CoBaseView* GetHoldView() const { return mHoldView; }
    CoBaseView* GetCycleButtonView() const { return mCycleButtonView; }
    CoBaseView* GetScoreView() const { return mScoreView; }
    PaloSceneFTUE* GetOverlay() const { return mOverlay; }
    int32_t GetPulseGhost() const { return mPulseGhost; }
    int32_t GetFrenzyCount() const { return mFrenzyCount; }
    bool IsFrenzyShown() const { return mFrenzyShown; }

private:
    // Action creators of the in-game prompts.
    void ShowPopup(const char* textId, int32_t tag, int32_t placement, int32_t box, std::function<void()> callback);
    void StartMascotState(const char* state, float rotation, float duration, DoFTUEStartStopFSM::PositionCallback position);
    void StartMascotStateAt(const char* state, float x, float y, float rotation, float duration, FSMListener callback);

    void PlayFirstDirectedGame();
    // The engine's directed mode and the cells open to taps, as actions of the current rule.
    void StartDirectedMode();
    void EndDirectedMode();
    void OpenColumns(int32_t a, int32_t b, int32_t c);
    void OpenRows(int32_t a, int32_t b, int32_t c, int32_t d);
    // The second game's, the cycle and hold introductions' rules, and the set-off prompts.
    // Whether the game about to start holds a power-up in one of its slots.
    bool HoldsPowerUp() const;
    void ApplyModule1();
    void ShowCycleFTUE();
    void ShowHoldFTUE();
    void ShowButtonFTUE(float arrowX, float arrowY, int32_t unlock, const char* textId, int32_t step, bool cycle);
    void DoPowerupActivatedFTUE(const VududaDezor::MatrixAnimatorDetails& details);
    void ShowPowerUpPrompt(bool laser);
    void WatchPowerUps(bool watch);
    void OpenOverlay();
    void RegisterModuleMessages();
    void ShowTutorialPopup(const DoFTUEShowPopup& popup);
    void OnPopupClosed();
    void SpawnMascot();
    void HideTutorial();
    void RestoreTutorial(const int32_t* payload);
    void StartGhostPulse(int32_t index);
    void StopGhostPulse();
    void SendGhost(uint32_t id, int32_t index);
    void SetTouch(bool enabled);
    bool IsSwipePlay() const;
    // Swipe play of the directed game: the piece's place shown as ghost 0, and the text of the
    // step it waits for beside the mascot, kept up to date every tick.
    void ShowSwipeTarget(int32_t piece);
    // Whether the piece is one steered past the seventh: swipe play, the frenzy not begun yet.
    bool SteersPastTheSteps(int32_t piece) const;
    void CoachSwipe(int32_t tickMs);
    void CloseSwipeStep();
    FTUEPopupView* Popup() const;
    void FindOverlay();
    bool IsUnlocked(int32_t id) const;
    static int32_t LifetimeGames();
    // The tutorial data's game number; -1 when it is missing.
    static int32_t TutorialGameCount(const char* key);
    // Whether a kill-switch bit leaves out a prompt: only while some bit is set.
    static bool SwitchedOff(int32_t bit);
    // The engine's count of generated pieces.
    int32_t* PieceCounter();
    void AddUnlock(int32_t id);

    // The arrow's callbacks: the text beside the arrow once it has arrived.
    FSMListener ArrowText(const char* textId, bool pulseTimer);
    // Swipe play's first arrow: the text of the step the first piece waits for beside it.
    FSMListener FirstSwipeArrowText();
    FSMListener RemainingTimeText();
    // The remaining time's text beside the arrow at the clock, over the dimmed board.
    void ShowRemainingTime();
    // The text box beside the arrived arrow; false without the overlay's parts.
    bool ShowBesideArrow(const char* textId, std::function<void()> listener, PopupTapMode tapMode);
    // Where the mascot stands beside the centred text box (`FTUEPopupView::MascotBesideCentredBox`).
    void PlaceBesideCentredPopup(float* x, float* y);

    PaloSceneFTUE* mOverlay = nullptr;
    GstGamePlayState* mGamePlayState;
    VududaDezor::FervoEngine* mEngine = nullptr;
    CoBaseView* mTimerView;
    CoBaseView* mHoldView;
    CoBaseView* mCycleButtonView;
    CoBaseView* mScoreView;
    // Their addresses are sent as message payloads.
    struct GhostIndexPayloads {
        uint8_t mBytes[5] = {0, 1, 2, 3, 99};
        int32_t mInts[5] = {0, 1, 2, 3, -1};
    } mGhostIndexPayloads;
    int32_t mFrenzyCount = 0;
    // Set when a piece after the directed ones comes with the directed part still on and no
    // frenzy to end it (the pieces were placed elsewhere than the tutorial steered, as swipe play
    // allows): the directed part then ends at once, so that the clock runs and the game ends.
    bool mDirectedPartUnfollowed = false;
    // The decision of the rule that ends it then (owned by its rule).
    const IDecision* mUnfollowedDecision = nullptr;
    bool mFrenzyShown = true;
    DirectedPlacement mSwipeTarget;
    int32_t mSwipeTargetPiece = 0;
    SwipeStep mShownSwipeStep = kSwipeStepNone;
    // How long an arrow's text has stood (-1: none shows); the step's text then replaces it.
    int32_t mArrowTextMs = -1;
    // The step's own text closing: its close is none of the directed game's prompts.
    bool mClosingSwipeStep = false;
    // The clock's intro fills and blinks the clock from its start to its end: the text about the
    // clock waits for it (mRemainingTimeWaits) rather than stand over a clock caught unlit.
    bool mClockIntroRunning = false;
    bool mRemainingTimeWaits = false;
    int32_t mPulseGhost = -1;
    int32_t mPulseElapsedMs = 0;
    bool mPowerUpPromptActive = false;
    // Sent with 1146 by the second game's first rule: the ghost choices stop taking touches.
    bool mGhostChoicesEnabled = false;
    Module mModule = kModuleNone;
    bool mWatchingPowerUps = false;
    int32_t mNoPieces = 0;
    bool mDirected = false;
    bool mHidden = false;
    bool mClosed = false;
    kelvstl::vector<uint32_t> mEngineIds;
    kelvstl::vector<uint32_t> mGameIds;
};

} // namespace Zazi::RivoriApp::Scripting::GamePlay
