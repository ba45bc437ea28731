// The game-play state driven by the application machine and its messages, with the shipped game
// data and no window: entering, loading one view a frame, activating, starting, playing and
// quitting; the matrix's window box under the game camera's transforms.
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "shell/RivoriBaseGameApplication.h"
#include "screens/hud/PaloLayerEndOfGameFinisher.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "app/DeviceInfo.h"
#include "app/KeyboardEventListener.h"
#include "app/RivoriKeyController.h"
#include "app/RuntimeFeatureSet.h"
#include "app/TouchControllerBase.h"
#include "app/TouchEventListener.h"
#include "board/CoBaseView.h"
#include "board/Layout.h"
#include "engine3d/io/CFileSystem.h"
#include "game/core/EngineMessages.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"
#include "support/RecordingDriver.h"

#include <functional>
#include <iterator>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Zazi::GameFoundation::BaseState;
using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using namespace Zazi::RivoriCore;

// Runs the application machine on a clock of its own, without an application around it. A test
// posts messages with Send and moves time with Frame; the game-play state is then read through
// Play. The game session comes from a static getter and is not the fixture's, so SetUp writes the
// settings the tests depend on.
class GamePlayStateTest : public ::testing::Test {
protected:
    // The message server and the time system exist before the machine is reset, and TearDown takes
    // them away after it. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        session->SetGameMode(0);
        session->SetUsingOneInput(false);
        // A fixed seed, read back from the state once a game is running.
        session->SetSeed(11);
        mMachine.Reset();
    }
    void TearDown() override {
        // The machine stops and clears its states first, while the server and the time system they
        // work with still exist.
        mMachine.Stop();
        mMachine.Clear();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    static void Send(uint32_t id, void* data = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data);
    }
    // One step of 33 ms. The game time moves before the machine, so states updated in this frame
    // already see the new time. Loops that wait by frames translate directly: 200 frames are 6.6 s
    // of game time.
    void Frame() {
        mNow += 33;
        if (auto* time = Zazi::GameFoundation::GameTimeSystem::GetInstance()) time->Update(mNow, 33);
        mMachine.Update(mNow, 33);
    }
    // The cast is unchecked and relies on this state id holding a GstGamePlayState. A null state
    // stays null through it, which is why some tests assert the result.
    GstGamePlayState* Play() { return static_cast<GstGamePlayState*>(mMachine.GetState(GameAppFSM::kStateGamePlay)); }

    // Declared before the machine, so the game data is loaded before the machine is built and
    // outlives it on destruction.
    TestSupport::GameDataScope mData;
    GameAppFSM mMachine;
    int32_t mNow = 0;
};

// Slots may be empty, so the number of views is counted from the occupied slots and differs from
// GetSubStateCount().
int CountViews(const GstGamePlayState& play) {
    int views = 0;
    for (int32_t slot = 0; slot < play.GetSubStateCount(); ++slot) views += play.HasSubState(slot) ? 1 : 0;
    return views;
}

int CountInitialised(const GstGamePlayState& play) {
    int views = 0;
    for (int32_t slot = 0; slot < play.GetSubStateCount(); ++slot) {
        // The occupied check comes first, so an empty slot is never dereferenced.
        views += play.HasSubState(slot) && play.GetSubState(slot)->IsInitialised() ? 1 : 0;
    }
    return views;
}

// Walks one game through its statuses in order: initialised, loaded, started, running. The engine
// itself starts later than the running status, once the start sequence has finished.
TEST_F(GamePlayStateTest, AGameEntersLoadsAViewAFrameActivatesStartsAndPlays) {
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    // The message alone builds nothing of the engine; the entering happens in the next frame.
    EXPECT_FALSE(EngineMessaging::HasServer());
    Frame();
    // Entered: the engine server, the engine with its chain, the scene's views, the input.
    ASSERT_EQ(play->GetStatus(), BaseState::kStatusInitialised);
    EXPECT_TRUE(EngineMessaging::HasServer());
    ASSERT_NE(play->GetEngine(), nullptr);
    ASSERT_NE(play->GetController(), nullptr);
    // Kept for the loading loop below, which needs one frame for each of these views and one more.
    const int views = CountViews(*play);
#if defined(VUDUDA_DEVELOPER_CHEATS)
    EXPECT_EQ(views, 18) << "slots 0-19 but 3 (no view of the scene) and 8 (one hold slot)";
    EXPECT_NE(play->GetSubState(Zazi::RivoriApp::kSlotDeveloperOverlay), nullptr) << "a developer build's overlay";
#else
    EXPECT_EQ(views, 17) << "slots 0-19 but 3 (no view of the scene), 8 (one hold slot) and 19 (no developer overlay)";
#endif
    EXPECT_NE(play->GetViewById(Zazi::RivoriApp::kViewMatrix), nullptr);
    EXPECT_EQ(play->GetViewById(Zazi::RivoriApp::kViewSecondHold), nullptr);
    EXPECT_TRUE(Zazi::RivoriApp::TouchEventListener::GetInstance()->IsRegistered(play->GetTouchController()));
    ASSERT_NE(play->GetKeyController(), nullptr) << "swipe play listens to the keys";
    EXPECT_TRUE(Zazi::RivoriApp::KeyboardEventListener::GetInstance()->IsRegistered(play->GetKeyController()));
    // The cast checks two things at once: that a prompt is set, and that it is of the tutorial's
    // type.
    EXPECT_NE(dynamic_cast<Zazi::RivoriApp::FTUEScrimPrompt*>(play->GetKeyController()->GetPrompt()), nullptr)
        << "the tutorial's \"Tap to continue\" takes the continuing keys first";
    // Entering creates the views but initialises none, so the count in the loop below starts from
    // zero.
    EXPECT_EQ(CountInitialised(*play), 0);

    // One view initialised per frame; the pass that finds none left ends the loading.
    int loadFrames = 0;
    // The limit of 50 frames ends the loop if loading stalls; the frame count checked afterwards
    // then fails.
    while (play->GetStatus() == BaseState::kStatusInitialised && loadFrames < 50) {
        Frame();
        ++loadFrames;
        // Checked only while still loading, because the last pass initialises no view and changes
        // the status instead. After frame 5, for example, five views are initialised.
        if (play->GetStatus() == BaseState::kStatusInitialised) EXPECT_EQ(CountInitialised(*play), loadFrames);
    }
    // With 18 views this is 19 frames: 18 that initialise a view and the one that finds nothing
    // left.
    EXPECT_EQ(loadFrames, views + 1);
    EXPECT_EQ(play->GetProgress(), 100);
    ASSERT_EQ(play->GetStatus(), BaseState::kStatusLoaded);
    Frame();
    ASSERT_EQ(play->GetStatus(), BaseState::kStatusStarted);
    // The state already listens for messages here, a frame before it runs, while the engine is
    // still at rest.
    EXPECT_TRUE(play->IsSubscribed());
    EXPECT_FALSE(play->IsEngineRunning());
    Frame();
    ASSERT_EQ(play->GetStatus(), BaseState::kStatusRunning);
    EXPECT_TRUE(play->GetViewById(Zazi::RivoriApp::kViewMatrix)->IsOpen());
    EXPECT_EQ(play->GetSeed(), 11u);

    // The start sequence: the overlay's answers, the intro and the countdown each report on
    // their next tick, and then the engine runs.
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    // The loop above also ends after 200 frames, so this tells a finished start sequence from one
    // that ran out of time.
    ASSERT_TRUE(play->IsEngineRunning());
    EXPECT_TRUE(play->GetViewById(Zazi::RivoriApp::kViewMatrix)->AreOpenedHooksApplied());
    // The board's animations came with the matrix: the views of the game's own events at least.
    auto* matrix = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    ASSERT_NE(matrix->GetAnimations(), nullptr);
    EXPECT_GE(matrix->GetAnimations()->GetChildren().size(), 6u);
    for (auto* view : matrix->GetAnimations()->GetChildren()) EXPECT_TRUE(view->IsActivated());
    // The engine may have generated pieces before this point, so the test looks for a rise and not
    // for a fixed number.
    const int32_t piecesBefore = play->GetEngine()->mPiecesGenerated;
    for (int i = 0; i < 400 && play->GetEngine()->mPiecesGenerated == piecesBefore; ++i) Frame();
    EXPECT_GT(play->GetEngine()->mPiecesGenerated, piecesBefore) << "frames advance the engine";
}

// The coin counter: closed in a game without golden minos, opened when the engine asks for it
// (a finisher's coins fly to it).
TEST_F(GamePlayStateTest, TheEnginesRequestOpensTheCoinCounter) {
    // Set before the game is entered, since the session is shared and may carry another value.
    GstGamePlayState::GetSession()->SetGoldenMinos(false);
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    // Up to 9.9 s of game time, which has to cover entering, loading the views and the whole start
    // sequence.
    for (int i = 0; i < 300 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    Zazi::RivoriApp::CoBaseView* coins = play->GetSubState(Zazi::RivoriApp::kSlotCoins);
    ASSERT_NE(coins, nullptr);
    EXPECT_FALSE(coins->IsOpen() || coins->IsOpening()) << "no golden minos, no counter";
    // Sent on the engine's server, which exists only while a game does; the test's own Send would
    // go to the game server.
    EngineMessaging::Send(kMsgOpenCoinView, nullptr);
    Frame();
    // Either state will do: one frame after the request the view may still be on its way to open.
    EXPECT_TRUE(coins->IsOpen() || coins->IsOpening());
}

// Key events and pause messages act within the call that delivers them, so several checks follow
// without a frame between. Resuming is different: the pause flag clears at once, but the engine
// needs frames to run again.
TEST_F(GamePlayStateTest, KeysAndPausePassThroughTheChainToTheEngine) {
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    // A running engine need not have a piece in play yet, so the test waits for one before it
    // steers.
    for (int i = 0; i < 600 && !play->GetEngine()->GetQuadrelManager()->GetCurrent(); ++i) Frame();
    const Quadrel* piece = play->GetEngine()->GetQuadrelManager()->GetCurrent();
    ASSERT_NE(piece, nullptr);
    // The column is copied as a number, because the key press moves the piece. The check then asks
    // the manager for its current piece again and does not rely on the earlier pointer.
    const int32_t column = piece->GetCellColumn(0);
    Zazi::RivoriApp::KeyboardEventListener::GetInstance()->OnKeyDown(nullptr, 0x40000050);  // left arrow
    EXPECT_EQ(play->GetEngine()->GetQuadrelManager()->GetCurrent()->GetCellColumn(0), column - 1);

    // P pauses: the engine halts and the board is unmarked. P again is the back key of the
    // popups over the paused game and resumes nothing by itself; the menu's resume (403) resumes
    // through the start sequence.
    Zazi::RivoriApp::KeyboardEventListener::GetInstance()->OnKeyDown(nullptr, 'p');
    EXPECT_TRUE(play->IsPaused());
    EXPECT_FALSE(play->IsEngineRunning());
    EXPECT_EQ(play->GetEngine()->GetPlayMode(), kPlayModeFinishing);
    EXPECT_FALSE(play->GetViewById(Zazi::RivoriApp::kViewMatrix)->AreOpenedHooksApplied());
    // A frame passes to show that the halt lasts and is not undone by the next update.
    Frame();
    EXPECT_FALSE(play->IsEngineRunning());
    Zazi::RivoriApp::KeyboardEventListener::GetInstance()->OnKeyDown(nullptr, 'p');
    Frame();
    EXPECT_TRUE(play->IsPaused());
    // Clears the pause immediately, but leaves the engine halted until the start sequence has been
    // run through by the frames below.
    Send(Zazi::RivoriApp::RivoriKeyController::kGameMsgResumeFromPause);
    EXPECT_FALSE(play->IsPaused());
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    EXPECT_TRUE(play->IsEngineRunning());
    EXPECT_EQ(play->GetEngine()->GetPlayMode(), kPlayModePlaying);
    EXPECT_TRUE(play->GetViewById(Zazi::RivoriApp::kViewMatrix)->AreOpenedHooksApplied());
}

// The window losing focus and the engine's finishing play mode pause a running game, but not
// while the finisher's stage forbids a pause.
TEST_F(GamePlayStateTest, FocusLossAndTheFinishingPlayModePauseUnlessThePauseIsForbidden) {
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    // Passed by address as the message's data, so it is declared outside the lambda that captures
    // it by reference and lives as long as the list of pauses.
    uint8_t kind = 0;
    // The two sources reach the state by different servers: the loss of focus by the game's, the
    // finishing play mode by the engine's.
    const std::function<void()> pauses[] = {
        [] { Send(Zazi::RivoriApp::RivoriBaseGameApplication::kMsgWillResignActive); },
        [&] { Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgActionFinishingPlayMode, &kind); }};
    for (size_t i = 0; i < std::size(pauses); ++i) {
        // Each source is tried first under the ban and then without it, so the refusal is shown to
        // come from the ban and not from a message that has no effect.
        Send(Zazi::RivoriApp::PaloLayerEndOfGameFinisher::kGameMsgPauseForbidden);
        pauses[i]();
        EXPECT_FALSE(play->IsPaused()) << i;
        Send(Zazi::RivoriApp::PaloLayerEndOfGameFinisher::kGameMsgPauseAllowed);
        pauses[i]();
        EXPECT_TRUE(play->IsPaused()) << i;
        EXPECT_FALSE(play->IsEngineRunning()) << i;
        // The next round needs a running game again, because a pause already in force would make
        // its first check fail.
        Send(Zazi::RivoriApp::RivoriKeyController::kGameMsgResumeFromPause);
        for (int f = 0; f < 200 && !play->IsEngineRunning(); ++f) Frame();
        ASSERT_TRUE(play->IsEngineRunning()) << i;
    }
}

TEST_F(GamePlayStateTest, QuittingLeavesNoRegistrationOnEitherServer) {
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
    // Shows that a registration exists while the game runs; without this, finding none after the
    // game would prove little.
    EXPECT_TRUE(game->IsHandlerRegistered(play, 410));
    // Both controllers are fetched before leaving, while the state still has them. Afterwards the
    // test uses the pointers just to ask the listeners about them and never dereferences them
    // itself.
    Zazi::RivoriApp::TouchControllerBase* touch = play->GetTouchController();
    Zazi::RivoriApp::RivoriKeyController* keys = play->GetKeyController();
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    // The state object stays with the machine and returns to its created status, so it can still
    // be queried here and entered again for another game.
    EXPECT_EQ(play->GetStatus(), BaseState::kStatusCreated);
    EXPECT_FALSE(EngineMessaging::HasServer()) << "the engine server lives only while a game runs";
    EXPECT_FALSE(game->IsHandlerRegistered(play, Zazi::Messaging::Server::kAnyId));
    EXPECT_FALSE(Zazi::RivoriApp::TouchEventListener::GetInstance()->IsRegistered(touch));
    EXPECT_FALSE(Zazi::RivoriApp::KeyboardEventListener::GetInstance()->IsRegistered(keys));
    EXPECT_EQ(play->GetEngine(), nullptr);
    EXPECT_EQ(CountViews(*play), 0);
    EXPECT_FALSE(play->IsQuitRequested());
}

// An event rule that holds back the start sequence once: the trigger ids it is run with.
struct HoldBackOnce : Zazi::RivoriApp::IGameEventAction {
    // The list is borrowed: it must outlive the action, which keeps the bare pointer.
    explicit HoldBackOnce(std::vector<uint32_t>* runs) : mRuns(runs) {}
    // Notes the trigger and does nothing to move the start sequence on, so the sequence stays
    // where the rule caught it.
    void Run(uint32_t trigger) override { mRuns->push_back(trigger); }
    std::vector<uint32_t>* mRuns;
};
// Holds for the trigger 417 once there is an engine; the other two flags are ignored. The null
// check keeps it false before the engine is built.
struct OnAdvanceStart : Zazi::RivoriApp::IGameEventCondition {
    bool Evaluate(Zazi::VududaDezor::FervoEngine* engine, bool, bool is417, bool) override {
        return engine != nullptr && is417;
    }
};

// The rule catches the first 417 and is then spent, so a second 417 reaches the default step. The
// list of runs is a local that lives past the leaving, when the rules are deleted.
TEST_F(GamePlayStateTest, AFiredRuleTakesThePlaceOfTheStartStepAndIsDeletedWithTheGame) {
    Send(GameAppFSM::kMsgLoadedIntoGame);
    GstGamePlayState* play = Play();
    std::vector<uint32_t> runs;
    auto* rule = new Zazi::RivoriApp::GameEventRule(true);
    rule->AddCondition(new OnAdvanceStart());
    rule->AddAction(new HoldBackOnce(&runs));
    // Added before the first frame, so the rule has to survive the entering of the game. The test
    // does not delete it; the empty rule count at the end shows that leaving the game clears it.
    play->GetEventsManager().AddRule(rule);
    // Entering, loading 18 views and the two status changes after it take 1 + 19 + 1 + 1 = 22
    // frames, well inside the limit.
    for (int i = 0; i < 60 && play->GetStatus() != BaseState::kStatusRunning; ++i) Frame();
    // Extra frames in which the sequence could go on or the rule run again; the single entry in
    // the list shows that neither happened.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(runs, std::vector<uint32_t>{417u}) << "the advance of the start sequence ran the rule";
    EXPECT_FALSE(play->IsEngineRunning()) << "the rule took the place of the intro";
    // The step that was held back is not repeated by itself, so the test sends the advance again.
    Send(417);
    for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
    EXPECT_TRUE(play->IsEngineRunning()) << "the spent rule lets the default step run";
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    EXPECT_EQ(play->GetEventsManager().GetRuleCount(), 0u);
}

// Plays two games on the same machine, because the first is handled apart: it grants the starter
// unlocks. Counts are compared with values taken beforehand, so they hold whatever the stored
// profile starts with.
TEST_F(GamePlayStateTest, TheEndOfAGameSavesThePlayerRecordAndTheFirstGameUnlocksTheStarterFeatures) {
    using Zazi::RivoriApp::NetworkUserProfile;
    using Zazi::RivoriApp::UserProfile;
    ASSERT_TRUE(UserProfile::HasInstance());
    UserProfile* profile = UserProfile::GetInstance();
    // The player's containers, as the application loads them at start-up.
    profile->LoadSettings();
    NetworkUserProfile* record = profile->GetNetworkUserProfile();
    ASSERT_NE(record, nullptr);
    // Without this the check after the game could pass on an unlock the player already had.
    ASSERT_FALSE(record->IsUnlocked(NetworkUserProfile::kUnlockStarterA)) << "a fresh player";
    TestSupport::RecordingHandler leave;
    // Counts the requests to leave for the results. The handler is a local, so it is removed from
    // the server at the end of the test.
    Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&leave, 917);
    const int32_t gamesBefore = profile->GetDeviceSettingInt(u"ViralPopupGamesPlayed");

    auto playOneGame = [&] {
        Send(GameAppFSM::kMsgLoadedIntoGame);
        GstGamePlayState* play = Play();
        for (int i = 0; i < 200 && !play->IsEngineRunning(); ++i) Frame();
        ASSERT_TRUE(play->IsEngineRunning());
        // About one second of play before the end is announced.
        for (int i = 0; i < 30; ++i) Frame();
        EngineMessaging::Send(kMsgGameOver, nullptr);
        // The engine stops within the message itself; only the post-game step waits.
        EXPECT_FALSE(play->IsEngineRunning());
        // The post-game step comes after 1.5 s of game time, not before.
        for (int i = 0; i < 40; ++i) Frame();
        EXPECT_TRUE(play->IsRegistered()) << "still waiting after 1.32 s";
        // Now 60 frames, or 1.98 s, have passed since the end. At 33 ms a frame the 1.5 s are
        // reached in frame 46, between the two checks.
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_FALSE(play->IsRegistered());
        // Brings the state back to where it can be entered again, which the second call of this
        // lambda needs.
        Send(GameAppFSM::kMsgLeaveGamePlay);
        Frame();
    };

    playOneGame();
    EXPECT_TRUE(record->IsUnlocked(NetworkUserProfile::kUnlockStarterA));
    EXPECT_TRUE(record->IsUnlocked(GstGamePlayState::kUnlockFirstGameFinished));
    EXPECT_TRUE(record->IsUnlocked(NetworkUserProfile::kUnlockFirstGameHandled));
    EXPECT_EQ(leave.GetCallCount(), 1) << "no tutorial takes the first game over: it leaves for its results";
    // What was saved, read back from the disk over a changed copy in memory.
    profile->SetDeviceSettingInt(u"ViralPopupGamesPlayed", 99);
    // The reload overwrites the 99 set in memory, so the value compared next can only come from
    // what the game saved.
    profile->LoadDeviceSettings();
    EXPECT_EQ(profile->GetDeviceSettingInt(u"ViralPopupGamesPlayed"), gamesBefore + 1);

    // Taken after the first game, so the difference measured below belongs to the second alone.
    const int32_t lifetimeBefore = record->GetLifetimeGameCount();
    playOneGame();
    EXPECT_EQ(leave.GetCallCount(), 2) << "later games leave for the results";
    // Reloads the player's containers as well as the device settings, so both counts below are
    // read from the disk.
    profile->LoadSettings();
    EXPECT_EQ(profile->GetDeviceSettingInt(u"ViralPopupGamesPlayed"), gamesBefore + 2);
    EXPECT_EQ(record->GetLifetimeGameCount(), lifetimeBefore + 1)
        << "the second game counts in the player record saved on disk";
    Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&leave, 917);
}

// Ids outside the known range, such as 999, 1017 and -5, give slot 0, and so do several inside it.
// A result of 0 therefore does not tell a view's own slot from the fallback.
TEST_F(GamePlayStateTest, TheViewIdsAddressTheirSlots) {
    struct Row {
        int32_t mId;
        int32_t mSlot;
    };
    const Row rows[] = {{1000, 0}, {1001, 4},  {1002, 1},  {1003, 9},  {1004, 0},  {1005, 2}, {1006, 18},
                        {1007, 7}, {1008, 8},  {1009, 10}, {1010, 6},  {1011, 0},  {1012, 0}, {1013, 17},
                        {1014, 0}, {1015, 16}, {1016, 20}, {999, 0},   {1017, 0},  {-5, 0}};
    for (const Row& row : rows) EXPECT_EQ(GstGamePlayState::ViewIndexForId(row.mId), row.mSlot) << row.mId;
}

// The matrix's window box under the game camera's transforms: whole pixels of the matrix, rows
// counted from the bottom of the window, at two display sizes.
TEST(MatrixWindowBox, IsTheMatrixInWindowPixelsUnderTheGameCamera) {
    // The display size is the process's: the launches of later tests read it back as it was.
    const uint32_t oldWidth = Zazi::RivoriApp::DeviceInfo::GetDisplayWidth();
    const uint32_t oldHeight = Zazi::RivoriApp::DeviceInfo::GetDisplayHeight();
    const uint32_t sizes[][2] = {{640, 1136}, {750, 1334}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        // Dropped before each change of size and once more at the end, so an instance made under
        // one display size is not carried into the next.
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(size[0], size[1]);
        // Fixes the width of the matrix, so the expected edges do not depend on a column count set
        // elsewhere.
        Zazi::RivoriApp::Layout::SetMatrixColumns(10);
        auto* files = new Zazi::Engine3D::CFileSystem();
        auto* driver = new TestSupport::RecordingDriver(files, irr::core::dimension2du(size[0], size[1]));
        const float w = static_cast<float>(size[0]);
        const float h = static_cast<float>(size[1]);
        // As the game camera sets them: an orthographic projection of the design area, the eye
        // on the display's centre, looking down the z axis with y down.
        const float distance = 500.0f;
        // This constructor argument leaves the elements unset, so the loop below has to clear all
        // sixteen before the five used ones are written.
        irr::core::matrix4 projection(irr::core::matrix4::EM4CONST_NOTHING);
        for (int i = 0; i < 16; ++i) projection[i] = 0.0f;
        // Maps half the display width to 1: at 640 pixels the factor is 0.003125, and a point 320
        // to the right of the centre lands on the edge.
        projection[0] = 2.0f / w;
        projection[5] = 2.0f / h;
        projection[10] = 1.0f / 20.0f;
        // Together with the factor above, depths from 490 to 510 map to 0 to 1. The matrix plane
        // at z = 0 is 500 from the eye, giving 25 - 24.5 = 0.5, the middle of the range.
        projection[14] = (distance - 10.0f) / -20.0f;
        projection[15] = 1.0f;
        irr::core::matrix4 view;
        // The up vector points to -y so that y grows downwards on the screen. Seen from +z it also
        // keeps x growing to the right; an up vector of +y would turn both axes round.
        view.buildCameraLookAtMatrixLH(irr::core::vector3df(w / 2, h / 2, distance), irr::core::vector3df(w / 2, h / 2, 0),
                                       irr::core::vector3df(0, -1, 0));
        // Both transforms must be on the driver before the box is asked for, since the driver is
        // all that MatrixWindowBox is given.
        driver->setTransform(irr::video::ETS_PROJECTION, projection);
        driver->setTransform(irr::video::ETS_VIEW, view);
        const int32_t left = Zazi::RivoriApp::Layout::GetMatrixLeftX();
        const int32_t right = Zazi::RivoriApp::Layout::GetMatrixRightX();
        const int32_t top = Zazi::RivoriApp::Layout::GetAboveMatrixY();
        const int32_t bottom = Zazi::RivoriApp::Layout::GetMatrixBottomEdgeY();
        // Rules out an empty or inverted matrix, for which the comparison of boxes would say
        // little.
        ASSERT_LT(left, right);
        ASSERT_LT(top, bottom);
        // The layout counts y from the top and the box from the bottom, so the box starts at the
        // height minus the bottom edge. With a height of 1136 and a bottom edge at 1000 it would
        // start at 136.
        const Zazi::RivoriApp::WindowBox expected{left, static_cast<int32_t>(size[1]) - bottom, right - left, bottom - top};
        EXPECT_EQ(GstGamePlayState::MatrixWindowBox(*driver), expected);
        // Both objects are reference counted and were made here with new, so each gets one drop,
        // the driver before the file system it was given.
        driver->drop();
        files->drop();
    }
    Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
    Zazi::RivoriApp::DeviceInfo::SetDisplaySize(oldWidth, oldHeight);
}

} // namespace
