// The game-play state's flows scripted by their messages, with the shipped game data and no
// window: the start sequence through the timer intro and the countdown, pausing and resuming
// through the countdown, restarting on the same views, and the telemetry of a game's start and end.
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "app/RuntimeFeatureSet.h"
#include "board/CoBaseView.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoTimerIntroView.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriScore.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "screens/battles/Battle.h"
#include "screens/hud/PaloSceneGame.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "server/StoreGameDataCommand.h"
#include "server/UpdateBattleCommand.h"
#include "support/RecordingSweeper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/GameDataScope.h"
#include "support/StatsDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using namespace Zazi::RivoriCore;
namespace App = Zazi::RivoriApp;

// What the flows announced: "g" or "e" and the id, with the view id of 349 and 350 reports.
class FlowLog : public Zazi::Messaging::IHandler {
public:
    // Both logs of the fixture are given the same vector, so entries of the game server and the
    // engine server stand in one common order. The pointer is only borrowed: the vector has to
    // outlive the handler.
    FlowLog(char server, std::vector<std::string>* log) : mServer(server), mLog(log) {}
    // A view report becomes the server letter, the id and the view: id 350 for view 1015 heard on
    // the game server is logged as "g350:1015". Other messages give only letter and id, as in
    // "e1071".
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = std::string(1, mServer) + std::to_string(id);
        // A report sent without data is still logged, only without the view suffix.
        if ((id == App::kGameMsgViewStarted || id == App::kGameMsgViewFinished) && data) {
            entry += ":" + std::to_string(static_cast<const App::ViewReport*>(data)->mViewId);
        }
        // Added time is summed and not logged, so the expected logs don't depend on how many steps
        // the time arrives in. Without data there is nothing to add, and the message falls through
        // to the log like the others.
        if (id == Zazi::VududaDezor::kMsgEffectAddTime && data) mTimeAdded += *static_cast<const int32_t*>(data);
        else mLog->push_back(entry);
        return false;
    }
    // In milliseconds, as it is compared with mGameTimeMs. Nothing resets it, so it covers the
    // whole test; googletest builds a new fixture, and with it a new sum, for each test.
    int32_t mTimeAdded = 0;

private:
    char mServer;
    std::vector<std::string>* mLog;
};

class EventSink : public App::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const App::TelemetryPairList& pairs) override {
        mIds.push_back(id);
        mPairs.push_back(pairs);
    }
    // Entry i here and entry i of mPairs belong to the same event, so tests that start counting
    // anew clear both vectors together.
    std::vector<int32_t> mIds;
    std::vector<App::TelemetryPairList> mPairs;
};

class GamePlayFlowsTest : public ::testing::Test {
protected:
    // The logs hear a message before anyone acts on it: the log is in the order of sending.
    static constexpr int32_t kFirst = 1000;

    // A failed assertion here keeps the test body from running, but TearDown still runs. The
    // message server has to be there before the handlers are added at the end.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // The session is reached through a static function and is not part of the fixture, so the
        // mode and seed an earlier test left are overwritten here. Tests for another mode set it
        // after this and before they enter the game.
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        session->SetGameMode(0);
        session->SetUsingOneInput(false);
        // Tests compare against this seed: 11 means that the game took the session's seed, 4242
        // that it took the one from the opponent's record.
        session->SetSeed(11);
        mMachine.Reset();
        // Only these ids reach the game log. An id added here shows up in the exact sequences that
        // the tests compare, so they would have to change with it.
        for (uint32_t id : {App::kGameMsgViewStarted, App::kGameMsgViewFinished, 944u, 945u, 401u, 402u, 419u}) {
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mGameLog, id, false, kFirst);
        }
    }
    // The machine is a member and would outlive the server and the time system destroyed here, so
    // it is stopped and cleared while both still exist.
    void TearDown() override {
        mMachine.Stop();
        mMachine.Clear();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    static void Send(uint32_t id, void* data = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data);
    }
    // One step of 33 ms. The time system moves on before the machine is updated, and both get the
    // same clock. Tests count time in these steps: 30 frames are 990 ms, 60 are 1980 ms and 300
    // are 9900 ms.
    void Frame() {
        mNow += 33;
        if (auto* time = Zazi::GameFoundation::GameTimeSystem::GetInstance()) time->Update(mNow, 33);
        mMachine.Update(mNow, 33);
        // The engine server lives with the game: listen to it once it is there.
        if (EngineMessaging::HasServer() && !EngineMessaging::GetServer()->IsHandlerRegistered(&mEngineLog, 1071)) {
            // Registration of 1071 stands for all four ids, so they are added together and only
            // once per server. This comes after the machine's update: what a new engine server
            // sends in the very frame that creates it, before this point, is not logged.
            for (uint32_t id : {static_cast<uint32_t>(Zazi::VududaDezor::kMsgEffectAddTime), 1071u, 1006u, 1007u}) {
                EngineMessaging::GetServer()->AddHandler(&mEngineLog, id, false, kFirst);
            }
        }
    }
    // The cast is unchecked and relies on the machine keeping a GstGamePlayState under this id.
    GstGamePlayState* Play() { return static_cast<GstGamePlayState*>(mMachine.GetState(GameAppFSM::kStateGamePlay)); }
    // Enters a game and frames until it reaches its start sequence.
    GstGamePlayState* Enter() {
        // The wait ends after 60 frames, about two seconds, even when the state has not reached
        // running. The state is returned either way, so a failed entry shows up only in the
        // caller's later checks.
        Send(GameAppFSM::kMsgLoadedIntoGame);
        GstGamePlayState* play = Play();
        for (int i = 0; i < 60 && play->GetStatus() != Zazi::GameFoundation::BaseState::kStatusRunning; ++i) Frame();
        return play;
    }
    // Battles and daily challenges wait for their intros, which the game's scene plays (the
    // battles intro layer, the daily challenge's objective) and which end by telling the state
    // the intro has finished. This test runs the state machine without a window and so without
    // that scene: the end they send is sent here. The window tests play the intros themselves.
    GstGamePlayState* EnterBattleOrChallenge() {
        // In modes other than battle and 4, the daily challenge, this does the same as Enter, so a
        // test that loops over several modes can use it for all of them. The message goes out
        // after Enter has waited for the state to run.
        GstGamePlayState* play = Enter();
        const int32_t mode = GstGamePlayState::GetSession()->GetGameMode();
        if (mode == GstGamePlayState::kGameModeBattle || mode == 4) Send(App::PaloSceneGame::kGameMsgIntroFinished);
        return play;
    }
    // Gives up after 300 frames, about 9.9 seconds of game time, and reports nothing. Tests that
    // build on a running engine therefore assert IsEngineRunning afterwards. The condition is
    // tested before each frame, so no frame is run beyond the one that started the engine.
    void RunUntilPlaying(GstGamePlayState* play) {
        for (int i = 0; i < 300 && !play->IsEngineRunning(); ++i) Frame();
    }
    // The log from the first entry equal to from on.
    std::vector<std::string> LogFrom(const std::string& from) const {
        // Skips whatever was logged while the game was being entered. If the entry never came the
        // result is empty, which fails a comparison with a non-empty sequence.
        for (size_t i = 0; i < mLog.size(); ++i) {
            if (mLog[i] == from) return std::vector<std::string>(mLog.begin() + static_cast<long>(i), mLog.end());
        }
        return {};
    }

    // Declared first, so the game data is there before the machine is constructed and goes only
    // after the machine is destroyed.
    TestSupport::GameDataScope mData;
    GameAppFSM mMachine;
    int32_t mNow = 0;
    // Has to be declared before the two handlers below, which take its address and must be
    // destroyed before it.
    std::vector<std::string> mLog;
    FlowLog mGameLog{'g', &mLog};
    FlowLog mEngineLog{'e', &mLog};
};

// The opening of the intro (1015), its end, the countdown (1006) and the engine's start are
// checked as one sequence across both servers. The comparison is exact, so an extra or repeated
// message from the start on fails it too.
TEST_F(GamePlayFlowsTest, TheStartSequenceRunsTheIntroThenTheCountdownAndFillsTheWholeGameTime) {
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    // The intro's end opens the countdown before the intro turns the warnings on.
    const std::vector<std::string> expected = {"g944",      "g945",  "g350:1015", "e1006", "g349:1015",
                                               "g350:1006", "e1007", "g349:1006", "e1071"};
    EXPECT_EQ(LogFrom("g944"), expected);
    const int32_t gameTime = play->GetEngine()->GetRules()->mGameTimeMs;
    ASSERT_GT(gameTime, 0);
    EXPECT_EQ(mEngineLog.mTimeAdded, gameTime) << "the intro's steps add exactly the game time";
    // RunUntilPlaying returns right after the frame that started the engine, so the timer must
    // still be full: filling it to the duration must not be followed by any loss before play.
    EXPECT_EQ(play->GetEngine()->GetTimer()->GetRemaining(), play->GetEngine()->GetTimer()->GetDuration());
}

TEST_F(GamePlayFlowsTest, PausingDuringTheIntroFreezesItAndResumingPlaysTheCountdownBeforeTheEngineRuns) {
    GstGamePlayState* play = Enter();
    auto* intro = static_cast<App::CoTimerIntroView*>(play->GetSubState(App::kSlotTimerIntro));
    ASSERT_NE(intro, nullptr);
    // Stops at the first frame that finds the intro at 1000 ms or more. The check that it is still
    // running makes sure the pause below hits the intro and not the countdown after it.
    for (int i = 0; i < 300 && intro->GetElapsedMs() < 1000; ++i) Frame();
    ASSERT_TRUE(intro->IsRunning());
    Send(3);  // the pause button
    EXPECT_TRUE(play->IsPaused());
    EXPECT_TRUE(intro->IsPaused());
    const int32_t elapsed = intro->GetElapsedMs();
    // 100 frames are 3300 ms on the clock. The intro's elapsed time has to stay exactly where the
    // pause caught it, and the engine must not start meanwhile.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(intro->GetElapsedMs(), elapsed);
    EXPECT_FALSE(play->IsEngineRunning());
    // From here the log holds only what the resume causes. The intro's opening, "g350:1015", came
    // before the pause, so its absence below shows that the intro went on and was not started
    // again.
    mLog.clear();
    Send(403);  // resume from the pause menu
    EXPECT_FALSE(play->IsPaused());
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    EXPECT_EQ(mLog, (std::vector<std::string>{"g402", "g349:1015", "g350:1006", "e1007", "g349:1006", "e1071"}))
        << "the intro ends where it stopped, then the countdown plays";

    // A pause in play, resumed: the countdown again, and no new intro.
    Send(3);
    ASSERT_TRUE(play->IsPaused());
    // The second resume is compared on its own. Neither 1015 nor the engine messages 1006 and 1007
    // may appear in it, as they come with the intro, which has already played.
    mLog.clear();
    Send(403);
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    // The resume request restarts the start sequence while still paused: the countdown opens,
    // the pause clears, and the countdown's end starts play.
    EXPECT_EQ(mLog, (std::vector<std::string>{"g350:1006", "g402", "g349:1006", "e1071"}));
}

// The views and the engine are compared by address: a restart has to reuse the objects it has, so
// pointers to them that others hold stay good.
TEST_F(GamePlayFlowsTest, ARestartRunsTheStartAgainOnTheSameViews) {
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    std::vector<App::CoBaseView*> views;
    for (int32_t slot = 0; slot < play->GetSubStateCount(); ++slot) views.push_back(play->GetSubState(slot));
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    // Lets the game run for about two seconds, so the restart is asked of a game in progress and
    // not of one that has just started.
    for (int i = 0; i < 60; ++i) Frame();
    Send(410);
    // One frame lets the machine work on the restart before the slots are compared with those
    // noted earlier.
    Frame();
    for (int32_t slot = 0; slot < play->GetSubStateCount(); ++slot) EXPECT_EQ(play->GetSubState(slot), views[slot]) << slot;
    EXPECT_EQ(play->GetEngine(), engine);
    RunUntilPlaying(play);
    EXPECT_TRUE(play->IsEngineRunning()) << "the restarted game plays";
    EXPECT_TRUE(play->GetViewById(App::kViewMatrix)->IsOpen());
}

TEST_F(GamePlayFlowsTest, AGameLogsItsStartAndResumesAndItsEndInOrderAndFlushesTheCommands) {
    // The coordinator and the command manager are shared single instances. The test remembers
    // which of them it had to create and destroys only those at the end, leaving alone any that
    // existed before.
    const bool madeTelemetry = !App::RivoriTelemetryCoordinator::HasInstance();
    if (madeTelemetry) App::RivoriTelemetryCoordinator::GetInstance();
    const bool madeCommands = !App::NARC::CommandManager::HasInstance();
    if (madeCommands) App::NARC::CommandManager::GetInstance();
    // The sink and the sweeper below are locals handed out by address, so both are taken back
    // before the test returns.
    EventSink sink;
    App::RivoriTelemetryCoordinator::SetEventSink(&sink);
    TestSupport::RecordingSweeper sweeper;
    App::NARC::CommandManager::GetInstance()->RegisterSweeper(&sweeper);

    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    // The whole list is compared, so the start sequence may log nothing besides the one game
    // start.
    ASSERT_EQ(sink.mIds, std::vector<int32_t>{App::RivoriTelemetryCoordinator::kEventGameStart});
    // Mode 0, start type 8 (single player, which has no name), not a resumed start.
    EXPECT_EQ(sink.mPairs[0][0].mText, "Single Player");
    EXPECT_EQ(sink.mPairs[0][1].mText, "");
    EXPECT_EQ(sink.mPairs[0][2].mText, "NewGame");
    // A pause and a resume together add exactly one event, at index 1. Its third pair tells it
    // from the first start: "ResumedGame" instead of "NewGame".
    Send(3);
    Send(403);
    RunUntilPlaying(play);
    ASSERT_EQ(sink.mIds.size(), 2u);
    EXPECT_EQ(sink.mPairs[1][2].mText, "ResumedGame") << "play resumed after a pause";

    for (int i = 0; i < 30; ++i) Frame();
    // Clearing both lists makes the end of the game start at index 0 again: pairs 1, 2 and 3 below
    // belong to events 2020, 2021 and 2016.
    sink.mIds.clear();
    sink.mPairs.clear();
    // A game of 65.4 seconds, as the game-over state records it.
    play->GetEngine()->GetScore()->SetGameDuration(65400);
    // No frame is run between this and the checks, so everything they look at must have happened
    // by the time the send returns. The 65400 ms set above are expected as "65": whole seconds,
    // with the remaining 400 ms dropped.
    EngineMessaging::Send(kMsgGameOver, nullptr);
    EXPECT_EQ(sink.mIds, (std::vector<int32_t>{2019, 2020, 2021, 2016}));
    ASSERT_EQ(sink.mPairs.size(), 4u);
    EXPECT_EQ(sink.mPairs[1][8].mText, "65") << "the game's length";
    EXPECT_EQ(sink.mPairs[2][4].mText, "65") << "the seconds played";
    EXPECT_EQ(sink.mPairs[3][0].mText, "65") << "the seconds played";
    EXPECT_EQ(sink.mPairs[1][9].mText, "Swipe") << "the control the game was played with (this game's session plays swipe)";
    EXPECT_EQ(sink.mPairs[3][2].mText, "singlePlayer");
    EXPECT_EQ(sink.mPairs[3][8].mText, "Single Player");
    EXPECT_NE(sweeper.Take().find('S'), std::string::npos) << "the game's commands leave now";
    App::NARC::CommandManager::GetInstance()->UnregisterSweeper(&sweeper);

    App::RivoriTelemetryCoordinator::SetEventSink(nullptr);
    // The game is left while the coordinator and the command manager still exist; only after a
    // further frame are those made here destroyed.
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    if (madeTelemetry) App::RivoriTelemetryCoordinator::DestroyInstance();
    if (madeCommands) App::NARC::CommandManager::DestroyInstance();
}

TEST(GamePlayFlowLabels, TheTournamentEndTimeIsPlainSixtyFourBitDecimalAndEntryPointsHaveTheirLabels) {
    struct TimeRow {
        int64_t mTime;
        const char* mText;
    };
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so formatting by
    // way of a double would end in 992. The negative value lies below the 32-bit range and would
    // be cut by a 32-bit conversion.
    const TimeRow times[] = {{0, "0"}, {1700000000, "1700000000"}, {INT64_C(9007199254740993), "9007199254740993"},
                             {INT64_C(-5000000000), "-5000000000"}};
    for (const TimeRow& row : times) EXPECT_EQ(GstGamePlayState::FormatTournamentEndTime(row.mTime), row.mText);
    struct LabelRow {
        int32_t mEntry;
        const char* mLabel;
    };
    // The comparison is exact, including the small b of "battle Rematch". Values outside the
    // table, 11 and -1, give an empty string and not null, which EXPECT_STREQ tells apart.
    const LabelRow labels[] = {{2, "Retry"},           {3, "Join"},   {4, "Resume"}, {5, "Initiate Battle"},
                               {6, "Continue Battle"}, {7, "battle Rematch"}, {8, "Single Player"},
                               {9, "First"},           {10, "Retry"}, {11, ""},      {-1, ""}};
    for (const LabelRow& row : labels) EXPECT_STREQ(GstGamePlayState::GetEntryPointLabel(row.mEntry), row.mLabel);
}

// The commands of one class the game queued, in queue order.
template <typename Command>
std::vector<Command*> QueuedOfClass() {
    // Commands are picked by their dynamic type, so classes derived from Command count as well.
    // Nothing is taken out of the queue: the pointers are the ones the manager holds, and a second
    // call finds the same commands again.
    std::vector<Command*> found;
    for (App::NARC::CommandBase* command : App::NARC::CommandManager::GetInstance()->GetQueuedCommands()) {
        if (auto* typed = dynamic_cast<Command*>(command)) found.push_back(typed);
    }
    return found;
}

// The services the end of a game reaches, made for one test when the application has not.
class EndOfGameServices {
public:
    // Each service is created only if it does not exist yet, and a flag notes it for the
    // destructor. An instance that was there before is used as it is, together with whatever it
    // already holds.
    EndOfGameServices() {
        if (!App::RivoriTelemetryCoordinator::HasInstance()) {
            App::RivoriTelemetryCoordinator::GetInstance();
            mMadeTelemetry = true;
        }
        if (!App::NARC::CommandManager::HasInstance()) {
            App::NARC::CommandManager::GetInstance();
            mMadeCommands = true;
        }
        if (!App::NARC::AppEngineCommandSweeper::HasInstance()) {
            App::NARC::AppEngineCommandSweeper::GetInstance();
            mMadeSweeper = true;
        }
        App::RivoriTelemetryCoordinator::SetEventSink(&mSink);
    }
    // The sink is detached first, because it is a member and dies with this object. The destructor
    // runs at the end of the test body, ahead of the fixture's TearDown, which is why the tests
    // send the leave message and run a frame themselves. It also runs when a failed assertion
    // returns early.
    ~EndOfGameServices() {
        App::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        if (mMadeSweeper) App::NARC::AppEngineCommandSweeper::DestroyInstance();
        if (mMadeTelemetry) App::RivoriTelemetryCoordinator::DestroyInstance();
        if (mMadeCommands) App::NARC::CommandManager::DestroyInstance();
    }
    EventSink mSink;

private:
    bool mMadeTelemetry = false;
    bool mMadeCommands = false;
    bool mMadeSweeper = false;
};

TEST_F(GamePlayFlowsTest, ABattleFromThePlayersListsIsPlayedOnTheOpponentsSeedAndDecidedAndQueuedAtTheEnd) {
    EndOfGameServices services;
    GstGamePlayState::GetSession()->SetGameMode(GstGamePlayState::kGameModeBattle);
    // The test never deletes the battle itself: it is handed to ActiveBattle, and
    // ClearActiveBattle at the end gives it up. The raw pointer serves to read the results in
    // between.
    auto* battle = new App::Battle();
    battle->mBattleId = "b-9";
    // A battle from the current list is one the opponent has already played. That is why this game
    // takes the opponent's seed, can be decided at its end and is sent as an accept and not as an
    // initiate.
    battle->mSource = App::kBattleSourceCurrent;
    battle->mMyBattleRecord.mRivoriId = "r-1";
    battle->mMyBattleRecord.mTotalBattles = 3;
    battle->mOppBattleRecord.mRivoriId = "r-2";
    battle->mOppBattleRecord.mGameData = R"({"watchVersion": 4, "seed": 4242})";
    // Far above anything a short game without input scores: the player loses.
    battle->mOppBattleRecord.mScore = 1000000;
    App::ActiveBattle = battle;
    // The player's containers, which hold the record of the last game.
    App::UserProfile::GetInstance()->LoadSettings();

    GstGamePlayState* play = EnterBattleOrChallenge();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    EXPECT_EQ(play->GetSeed(), 4242u) << "the opponent's seed: both play the same game";
    // The battle's start is logged ahead of the game's start, so index 0 below is the battle and
    // index 1 the game.
    ASSERT_EQ(services.mSink.mIds, (std::vector<int32_t>{App::RivoriTelemetryCoordinator::kEventBattleStart,
                                                           App::RivoriTelemetryCoordinator::kEventGameStart}));
    // Both player ids are filled with zeros on the left to 15 characters: "r-1" gets twelve of
    // them. The last group is the player's total of 3 battles in four digits, "0003".
    EXPECT_EQ(services.mSink.mPairs[0][0].mText, "000000000000r-1-000000000000r-2-00-0003");
    EXPECT_EQ(services.mSink.mPairs[0][1].mText, "Ranked Battle");
    EXPECT_EQ(services.mSink.mPairs[1][1].mText, "ContinueBattle") << "a battle from the lists continues";

    for (int i = 0; i < 30; ++i) Frame();
    services.mSink.mIds.clear();
    services.mSink.mPairs.clear();
    EngineMessaging::Send(kMsgGameOver, nullptr);
    // The points are read from the engine's own statistics after the game's end, and the battle
    // record and the queued command must both agree with them, whatever the short game scored.
    const int32_t points = play->GetEngine()->GetScore()->GetStatistics()->GetStatistic(kStatPoints);
    EXPECT_EQ(battle->mMyBattleRecord.mScore, points);
    EXPECT_EQ(battle->mMyBattleRecord.mBattleResult, App::kBattleResultLoss);
    EXPECT_EQ(battle->mOppBattleRecord.mBattleResult, App::kBattleResultWin);
    ASSERT_EQ(services.mSink.mPairs.size(), 4u);
    EXPECT_EQ(services.mSink.mPairs[3][9].mText, "Ranked Battle") << "the summary names the kind of battle";

    const std::vector<App::NARC::UpdateBattleCommand*> updates = QueuedOfClass<App::NARC::UpdateBattleCommand>();
    ASSERT_EQ(updates.size(), 1u);
    const App::NARC::UpdateBattleCommand& update = *updates[0];
    EXPECT_EQ(update.GetTypeId(), GstGamePlayState::kCommandUpdateBattle);
    EXPECT_EQ(update.mUpdateType, GstGamePlayState::kBattleUpdateAccept);
    EXPECT_EQ(update.mBattle.mBattleId, "b-9");
    EXPECT_EQ(update.mBattle.mMine.mRivoriId, "r-1");
    EXPECT_EQ(update.mBattle.mMine.mScore, points);
    EXPECT_EQ(update.mBattle.mMine.mBattleResult, App::kBattleResultLoss);
    EXPECT_EQ(update.mBattle.mOpponent.mScore, 1000000);
    EXPECT_EQ(update.mBattle.mOpponent.mBattleResult, App::kBattleResultWin);
    const std::string gameData = update.mBattle.mMine.mGameData.c_str();
    EXPECT_NE(gameData.find("4242"), std::string::npos) << "the record of the game just played: " << gameData;
    EXPECT_TRUE(App::NARC::AppEngineCommandSweeper::GetInstance()->IsSweepNowSet()) << "the game server's sweeper starts";

    // The battle is cleared only after the state has been told to leave and has had a frame to do
    // so.
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    App::ClearActiveBattle();
}

TEST_F(GamePlayFlowsTest, ABattleAgainstANewOpponentIsInitiatedUndecided) {
    EndOfGameServices services;
    GstGamePlayState::GetSession()->SetGameMode(GstGamePlayState::kGameModeBattle);
    auto* battle = new App::Battle();
    // The offered source is what sets this test apart from the one before: the opponent's record
    // carries a seed here too, but it must be ignored in favour of the session's 11.
    battle->mSource = App::kBattleSourceOffered;
    battle->mMyBattleRecord.mRivoriId = "r-1";
    battle->mOppBattleRecord.mRivoriId = "r-3";
    battle->mOppBattleRecord.mGameData = R"({"seed": 4242})";
    App::ActiveBattle = battle;
    GstGamePlayState* play = EnterBattleOrChallenge();
    RunUntilPlaying(play);
    EXPECT_EQ(play->GetSeed(), 11u) << "an offered opponent's seed is not played: the opponent plays ours";
    ASSERT_FALSE(services.mSink.mPairs.empty());
    EXPECT_EQ(services.mSink.mPairs[0][1].mText, "Ranked Battle");
    EngineMessaging::Send(kMsgGameOver, nullptr);
    const std::vector<App::NARC::UpdateBattleCommand*> updates = QueuedOfClass<App::NARC::UpdateBattleCommand>();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->mUpdateType, GstGamePlayState::kBattleUpdateInitiate);
    // The result stays at -1, neither win nor loss, although a score for the player exists.
    EXPECT_EQ(updates[0]->mBattle.mMine.mBattleResult, -1) << "nothing to decide before the opponent plays";
    EXPECT_EQ(updates[0]->mBattle.mOpponent.mRivoriId, "r-3");
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    App::ClearActiveBattle();
}

TEST(GamePlayBattleLabels, EntryPointsAndLabelsFollowTheBattleBeingPlayed) {
    struct Row {
        const char* mName;
        int32_t mSource;
        bool mFriend;
        bool mRematch;
        int32_t mEntry;
        const char* mKind;
        const char* mAction;
    };
    // Source -2 marks the row that runs without a battle. The rows show which field wins: a
    // rematch sets the entry point although its source is offered, the friend flag changes the
    // kind but not the entry, and a battle from the history starts as an initiated one of unknown
    // kind.
    const Row rows[] = {
        {"no battle", -2, false, false, GstGamePlayState::kEntryInitiateBattle, "Unknown Battle", "Continue battle"},
        {"offered", App::kBattleSourceOffered, false, false, GstGamePlayState::kEntryInitiateBattle, "Ranked Battle", "Initiate Battle"},
        {"friend", App::kBattleSourceFriend, true, false, GstGamePlayState::kEntryInitiateBattle, "Friendly Battle", "Initiate Battle"},
        {"current", App::kBattleSourceCurrent, false, false, GstGamePlayState::kEntryContinueBattle, "Ranked Battle", "Initiate Battle"},
        {"current friend", App::kBattleSourceCurrent, true, false, GstGamePlayState::kEntryContinueBattle, "Friendly Battle", "Initiate Battle"},
        {"rematch", App::kBattleSourceOffered, false, true, GstGamePlayState::kEntryBattleRematch, "Ranked Battle", "Battle Rematch"},
        {"history", App::kBattleSourceHistory, false, false, GstGamePlayState::kEntryInitiateBattle, "Unknown Battle", "Initiate Battle"},
    };
    Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
    // This test has no fixture to set up the session, so it notes the mode and puts it back at the
    // end.
    const int32_t mode = session->GetGameMode();
    session->SetGameMode(GstGamePlayState::kGameModeBattle);
    for (const Row& row : rows) {
        // Drops the previous row's battle, so that no source, friend or rematch flag carries over
        // and the first row really has none.
        App::ClearActiveBattle();
        if (row.mSource != -2) {
            App::ActiveBattle = new App::Battle();
            App::ActiveBattle->mSource = row.mSource;
            App::ActiveBattle->mFriend = row.mFriend;
            App::ActiveBattle->mRematch = row.mRematch;
        }
        EXPECT_EQ(GstGamePlayState::GetEntryPoint(), row.mEntry) << row.mName;
        EXPECT_STREQ(GstGamePlayState::GetBattleKindLabel(), row.mKind) << row.mName;
        EXPECT_STREQ(GstGamePlayState::GetBattleActionLabel(), row.mAction) << row.mName;
    }
    App::ClearActiveBattle();
    session->SetGameMode(mode);
}

// The game just played is filed with the game server under the kind of game: solo single-player
// games (no social session signs in yet) and tournament games under their end time, while the
// statistics record asks for it. The tournament's improved-best flag of an earlier game is
// cleared at the end of each tournament game.
TEST_F(GamePlayFlowsTest, TheGameIsFiledWithTheServerUnderItsKindWhenTheStatisticsRecordAsks) {
    struct Row {
        const char* mName;
        int32_t mMode;
        bool mSocialFlag;
        const char* mType;
        const char* mValue;
    };
    // A null type means that no command may be queued. The third row differs from the first only
    // by the flag, and the daily challenge stores nothing even with the flag set. The tournament's
    // value is its end time in full decimal digits; the solo value is empty.
    const Row rows[] = {{"single player", 0, true, "solo", ""},
                        {"tournament", 1, true, "tournament", "9007199254740993"},
                        {"not asked", 0, false, nullptr, nullptr},
                        {"daily challenge", 4, true, nullptr, nullptr}};
    ASSERT_TRUE(App::UserProfile::HasInstance());
    App::UserProfile::GetInstance()->LoadSettings();
    App::NetworkUserProfile* record = App::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(record, nullptr);
    for (const Row& row : rows) {
        // Made anew for each row. A command manager created here goes at the end of the row, so
        // the next row starts with an empty queue and the count of exactly one command holds.
        EndOfGameServices services;
        App::Tournament tournament;
        tournament.mTournamentId = 7;
        tournament.mEndTime = INT64_C(9007199254740993);
        App::TournamentStatus status(&tournament);
        status.mImprovedBest = true;
        // The manager gets the address of a local of this pass, so the tournament row takes it
        // back below before the status goes out of scope.
        if (row.mMode == 1) App::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
        GstGamePlayState::GetSession()->SetGameMode(row.mMode);
        record->GetMarathonStats().mSocialFlag = row.mSocialFlag;

        GstGamePlayState* play = EnterBattleOrChallenge();
        RunUntilPlaying(play);
        ASSERT_TRUE(play->IsEngineRunning()) << row.mName;
        EngineMessaging::Send(kMsgGameOver, nullptr);
        const std::vector<App::NARC::StoreGameDataCommand*> stored = QueuedOfClass<App::NARC::StoreGameDataCommand>();
        if (row.mType) {
            ASSERT_EQ(stored.size(), 1u) << row.mName;
            EXPECT_EQ(stored[0]->mType.GetText(), row.mType) << row.mName;
            EXPECT_EQ(stored[0]->mValue.GetText(), row.mValue) << row.mName;
            // The stored data has to contain a seed key; its value and the rest of the record are
            // left open.
            EXPECT_NE(std::string(stored[0]->mGameData.GetText().c_str()).find("\"seed\""), std::string::npos) << row.mName;
        } else {
            EXPECT_TRUE(stored.empty()) << row.mName;
        }
        if (row.mMode == 1) {
            EXPECT_FALSE(status.mImprovedBest) << "an earlier game's improved best is not this game's";
            App::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        }
        Send(GameAppFSM::kMsgLeaveGamePlay);
        Frame();
    }
    record->GetMarathonStats().mSocialFlag = true;
}

TEST_F(GamePlayFlowsTest, AGameQuitFromThePauseMenuIsRecordedByTheStatisticsManager) {
    EndOfGameServices services;
    App::Tournament tournament;
    tournament.mTournamentId = 7;
    App::TournamentStatus status(&tournament);
    App::StatsManager* stats = App::StatsManager::GetInstance();
    stats->SetCurrentTournamentStatus(&status);
    GstGamePlayState::GetSession()->SetGameMode(1);
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    Send(3);
    ASSERT_TRUE(play->IsPaused());
    // The first value the player reached in this tournament.
    status.SetScore(5);
    // Drops the events of entering, playing and pausing, and of the score set just above, so the
    // list below holds only what quitting by message 404 causes, in the order received.
    stats->ClearReceivedEvents();
    Send(404);
    std::vector<int32_t> events;
    for (const auto& event : stats->GetReceivedEvents()) events.push_back(event.mEvent);
    EXPECT_EQ(events, (std::vector<int32_t>{33, 41, 40})) << "a first tournament result, counted as the game is left";
    EXPECT_FALSE(play->IsPaused());
    // Passes when nothing was logged at all, or when the last event is something other than 2013,
    // the id under which pause menu items are logged.
    EXPECT_TRUE(services.mSink.mIds.empty() || services.mSink.mIds.back() != 2013) << "the main-menu item logs nothing";
    stats->SetCurrentTournamentStatus(nullptr);
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
}

// "Games played" counts a game the player played to its end, once: a game restarted from the
// pause menu counts only as the game it became, one left from the pause menu counts none, and
// the time after a game (its post-game delay, the way back to the menu) counts nothing more.
TEST_F(GamePlayFlowsTest, AGameCountsOnceForTheGamesPlayedHoweverItIsRestartedOrLeft) {
    constexpr int32_t kGamesPlayed = 18;
    EndOfGameServices services;
    // The catalogue and its goal have to be in place before BuildGoalStatuses runs, as the
    // statuses are built from the goals known at that moment. The goal follows event 18, and its
    // shown progress serves as the counter of games played.
    TestSupport::FakeGoalCatalogue goals;
    goals.AddGoal(1, App::Goal::kTypeAchievement, kGamesPlayed, 10);
    App::UserProfile::GetInstance()->LoadSettings();
    App::NetworkUserProfile* record = App::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_NE(record, nullptr);
    for (int32_t unlock : {App::NetworkUserProfile::kUnlockStarterA, App::NetworkUserProfile::kUnlockFirstGameHandled}) record->AddUnlock(unlock);
    App::StatsManager* stats = App::StatsManager::GetInstance();
    stats->BuildGoalStatuses();
    ASSERT_NE(stats->FindGoalStatus(1), nullptr);
    // Looks the status up again at each call instead of keeping a pointer to it.
    const auto played = [&] { return stats->FindGoalStatus(1)->GetShownProgress(); };
    // 90 frames, almost three seconds, give anything delayed after the game time to happen, so a
    // late second count would show in the check that follows.
    const auto leave = [&] {
        Send(GameAppFSM::kMsgLeaveGamePlay);
        for (int i = 0; i < 90; ++i) Frame();
    };

    // Restarted from the pause menu, then played to its end.
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    for (int i = 0; i < 30; ++i) Frame();
    // The restart is sent while the game is paused, without a resume before it. The count must
    // stay at 0 until the restarted game reaches its end, and then be 1 and not 2.
    Send(3);
    Send(410);
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning()) << "the restarted game plays";
    EXPECT_EQ(played(), 0) << "the restart ends no game";
    EngineMessaging::Send(kMsgGameOver, nullptr);
    EXPECT_EQ(played(), 1) << "the restarted game, played to its end";
    leave();
    EXPECT_EQ(played(), 1) << "after the game";

    // Left from the pause menu.
    play = Enter();
    RunUntilPlaying(play);
    Send(3);
    ASSERT_TRUE(play->IsPaused());
    // The counter still stands at 1 from the earlier game and has to stay there through the quit
    // and the 90 frames of leaving.
    Send(404);
    leave();
    EXPECT_EQ(played(), 1) << "a game left from the pause menu";

    // The next game played to its end is the second.
    play = Enter();
    RunUntilPlaying(play);
    EngineMessaging::Send(kMsgGameOver, nullptr);
    leave();
    EXPECT_EQ(played(), 2) << "the next game";
    // The manager holds statuses built from the local catalogue, so it is destroyed while the
    // catalogue still exists and nothing of it reaches later tests.
    App::StatsManager::DestroyInstance();
}

TEST_F(GamePlayFlowsTest, TheNextGameIsAGameOfItsOwn) {
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_EQ(play->GetSeed(), 11u) << "the seed the session was given";
    // The first game is ended, left and given a frame, so the second Enter starts from outside the
    // game. The session's seed is not set again in between: the 11 from SetUp may serve one game
    // only.
    EngineMessaging::Send(kMsgGameOver, nullptr);
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
    play = Enter();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    EXPECT_NE(play->GetSeed(), 11u) << "the next game draws its own seed instead of replaying the last";
    Send(GameAppFSM::kMsgLeaveGamePlay);
    Frame();
}

TEST(GamePlayPauseMenuTelemetry, OnlyTheHelpAndLegalItemsOfThePauseMenuAreLogged) {
    // Without the fixture, the test has to load the game data itself.
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    EndOfGameServices services;
    App::RivoriTelemetryCoordinator* telemetry = App::RivoriTelemetryCoordinator::GetInstance();
    // Nine items go in and only two events may come out, in the order of the calls. Resume,
    // restart and main menu are silent, as are 24 and -1, which shows that values outside the
    // logged ones are ignored.
    for (int32_t item : {App::RivoriTelemetryCoordinator::kPauseItemResume, App::RivoriTelemetryCoordinator::kPauseItemRestartGame,
                         5, 6, 17, 18, App::RivoriTelemetryCoordinator::kPauseItemMainMenu, 24, -1}) {
        telemetry->LogPauseMenuItem(item);
    }
    EXPECT_EQ(services.mSink.mIds, (std::vector<int32_t>{2013, 2013}));
    ASSERT_EQ(services.mSink.mPairs.size(), 2u);
    EXPECT_EQ(services.mSink.mPairs[0][0].mText, "eExtraHelpMarathon");
    EXPECT_EQ(services.mSink.mPairs[1][0].mText, "eExtraHelpAbout");
    // The names reach further than the logging: 23 has a name of its own, while 24 gets an error
    // text instead of null.
    EXPECT_STREQ(App::RivoriTelemetryCoordinator::PauseMenuItemName(23), "eMainMenu");
    EXPECT_STREQ(App::RivoriTelemetryCoordinator::PauseMenuItemName(24), "ERROR - Not implt 4");
}

} // namespace
