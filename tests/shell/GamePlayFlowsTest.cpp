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
#include "server/CommandManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/GameDataScope.h"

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
    FlowLog(char server, std::vector<std::string>* log) : mServer(server), mLog(log) {}
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = std::string(1, mServer) + std::to_string(id);
        if ((id == App::kGameMsgViewStarted || id == App::kGameMsgViewFinished) && data) {
            entry += ":" + std::to_string(static_cast<const App::ViewReport*>(data)->mViewId);
        }
        if (id == Zazi::VududaDezor::kMsgEffectAddTime && data) mTimeAdded += *static_cast<const int32_t*>(data);
        else mLog->push_back(entry);
        return false;
    }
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
    std::vector<int32_t> mIds;
    std::vector<App::TelemetryPairList> mPairs;
};

class GamePlayFlowsTest : public ::testing::Test {
protected:
    // The logs hear a message before anyone acts on it: the log is in the order of sending.
    static constexpr int32_t kFirst = 1000;

    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        session->SetGameMode(0);
        session->SetUsingOneInput(false);
        session->SetSeed(11);
        mMachine.Reset();
        for (uint32_t id : {App::kGameMsgViewStarted, App::kGameMsgViewFinished, 944u, 945u, 401u, 402u, 419u}) {
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mGameLog, id, false, kFirst);
        }
    }
    void TearDown() override {
        mMachine.Stop();
        mMachine.Clear();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    static void Send(uint32_t id, void* data = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data);
    }
    void Frame() {
        mNow += 33;
        if (auto* time = Zazi::GameFoundation::GameTimeSystem::GetInstance()) time->Update(mNow, 33);
        mMachine.Update(mNow, 33);
        // The engine server lives with the game: listen to it once it is there.
        if (EngineMessaging::HasServer() && !EngineMessaging::GetServer()->IsHandlerRegistered(&mEngineLog, 1071)) {
            for (uint32_t id : {static_cast<uint32_t>(Zazi::VududaDezor::kMsgEffectAddTime), 1071u, 1006u, 1007u}) {
                EngineMessaging::GetServer()->AddHandler(&mEngineLog, id, false, kFirst);
            }
        }
    }
    GstGamePlayState* Play() { return static_cast<GstGamePlayState*>(mMachine.GetState(GameAppFSM::kStateGamePlay)); }
    // Enters a game and frames until it reaches its start sequence.
    GstGamePlayState* Enter() {
        Send(GameAppFSM::kMsgLoadedIntoGame);
        GstGamePlayState* play = Play();
        for (int i = 0; i < 60 && play->GetStatus() != Zazi::GameFoundation::BaseState::kStatusRunning; ++i) Frame();
        return play;
    }
    void RunUntilPlaying(GstGamePlayState* play) {
        for (int i = 0; i < 300 && !play->IsEngineRunning(); ++i) Frame();
    }
    // The log from the first entry equal to from on.
    std::vector<std::string> LogFrom(const std::string& from) const {
        for (size_t i = 0; i < mLog.size(); ++i) {
            if (mLog[i] == from) return std::vector<std::string>(mLog.begin() + static_cast<long>(i), mLog.end());
        }
        return {};
    }

    TestSupport::GameDataScope mData;
    GameAppFSM mMachine;
    int32_t mNow = 0;
    std::vector<std::string> mLog;
    FlowLog mGameLog{'g', &mLog};
    FlowLog mEngineLog{'e', &mLog};
};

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
    EXPECT_EQ(play->GetEngine()->GetTimer()->GetRemaining(), play->GetEngine()->GetTimer()->GetDuration());
}

TEST_F(GamePlayFlowsTest, PausingDuringTheIntroFreezesItAndResumingPlaysTheCountdownBeforeTheEngineRuns) {
    GstGamePlayState* play = Enter();
    auto* intro = static_cast<App::CoTimerIntroView*>(play->GetSubState(App::kSlotTimerIntro));
    ASSERT_NE(intro, nullptr);
    for (int i = 0; i < 300 && intro->GetElapsedMs() < 1000; ++i) Frame();
    ASSERT_TRUE(intro->IsRunning());
    Send(3);  // the pause button
    EXPECT_TRUE(play->IsPaused());
    EXPECT_TRUE(intro->IsPaused());
    const int32_t elapsed = intro->GetElapsedMs();
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(intro->GetElapsedMs(), elapsed);
    EXPECT_FALSE(play->IsEngineRunning());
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
    mLog.clear();
    Send(403);
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    // The resume request restarts the start sequence while still paused: the countdown opens,
    // the pause clears, and the countdown's end starts play.
    EXPECT_EQ(mLog, (std::vector<std::string>{"g350:1006", "g402", "g349:1006", "e1071"}));
}

TEST_F(GamePlayFlowsTest, ARestartRunsTheStartAgainOnTheSameViews) {
    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_TRUE(play->IsEngineRunning());
    std::vector<App::CoBaseView*> views;
    for (int32_t slot = 0; slot < play->GetSubStateCount(); ++slot) views.push_back(play->GetSubState(slot));
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 60; ++i) Frame();
    Send(410);
    Frame();
    for (int32_t slot = 0; slot < play->GetSubStateCount(); ++slot) EXPECT_EQ(play->GetSubState(slot), views[slot]) << slot;
    EXPECT_EQ(play->GetEngine(), engine);
    RunUntilPlaying(play);
    EXPECT_TRUE(play->IsEngineRunning()) << "the restarted game plays";
    EXPECT_TRUE(play->GetViewById(App::kViewMatrix)->IsOpen());
}

TEST_F(GamePlayFlowsTest, AGameLogsItsStartAndResumesAndItsEndInOrderAndFlushesTheCommands) {
    const bool madeTelemetry = !App::RivoriTelemetryCoordinator::HasInstance();
    if (madeTelemetry) App::RivoriTelemetryCoordinator::GetInstance();
    const bool madeCommands = !App::NARC::CommandManager::HasInstance();
    if (madeCommands) App::NARC::CommandManager::GetInstance();
    EventSink sink;
    App::RivoriTelemetryCoordinator::SetEventSink(&sink);

    GstGamePlayState* play = Enter();
    RunUntilPlaying(play);
    ASSERT_EQ(sink.mIds, std::vector<int32_t>{App::RivoriTelemetryCoordinator::kEventGameStart});
    // Entry point 8 (single player), mode 0, not a resumed start.
    EXPECT_EQ(sink.mPairs[0][0].mText, "8");
    EXPECT_EQ(sink.mPairs[0][1].mText, "0");
    EXPECT_EQ(sink.mPairs[0][2].mText, "0");
    Send(3);
    Send(403);
    RunUntilPlaying(play);
    ASSERT_EQ(sink.mIds.size(), 2u);
    EXPECT_EQ(sink.mPairs[1][2].mText, "1") << "play resumed after a pause";

    for (int i = 0; i < 30; ++i) Frame();
    sink.mIds.clear();
    sink.mPairs.clear();
    EngineMessaging::Send(kMsgGameOver, nullptr);
    EXPECT_EQ(sink.mIds, (std::vector<int32_t>{2019, 2020, 2021, 2016}));
    ASSERT_EQ(sink.mPairs.size(), 4u);
    EXPECT_EQ(sink.mPairs[1][0].mText, "One touch") << "the player's control setting, which was never set";
    EXPECT_EQ(sink.mPairs[3][2].mText, "singlePlayer");
    EXPECT_EQ(sink.mPairs[3][8].mText, "Single Player");
    EXPECT_TRUE(App::NARC::CommandManager::GetInstance()->IsSweepAllRequested()) << "the game's commands leave now";

    App::RivoriTelemetryCoordinator::SetEventSink(nullptr);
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
    const TimeRow times[] = {{0, "0"}, {1700000000, "1700000000"}, {INT64_C(9007199254740993), "9007199254740993"},
                             {INT64_C(-5000000000), "-5000000000"}};
    for (const TimeRow& row : times) EXPECT_EQ(GstGamePlayState::FormatTournamentEndTime(row.mTime), row.mText);
    struct LabelRow {
        int32_t mEntry;
        const char* mLabel;
    };
    const LabelRow labels[] = {{2, "Retry"},           {3, "Join"},   {4, "Resume"}, {5, "Initiate Battle"},
                               {6, "Continue Battle"}, {7, "battle Rematch"}, {8, "Single Player"},
                               {9, "First"},           {10, "Retry"}, {11, ""},      {-1, ""}};
    for (const LabelRow& row : labels) EXPECT_STREQ(GstGamePlayState::GetEntryPointLabel(row.mEntry), row.mLabel);
}

} // namespace
