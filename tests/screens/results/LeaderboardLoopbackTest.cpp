// The leaderboard's request over the real game-server transport, against the loopback test
// backend taught the leaderboard answer: the request goes out, its answer is stored and both
// boards are rebuilt from it.
#include "LeaderboardFixture.h"

#include "server/AppEngineCommandHandler.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace LeaderboardTesting {
namespace {

using Zazi::RivoriApp::NARC::BackendSettings;

class LeaderboardLoopback : public LeaderboardFixture {};

TEST_F(LeaderboardLoopback, TheAnswerOfTheTestBackendIsStoredAndRebuildsTheBoards) {
    const std::string answers =
        R"([{"commands":{"getSinglePlayerLeaderboard":{"currentLeaderboardType":"WEEKDAY","currentSPLBScore":{"Score":640,"Seed":12,"AvgPastScore":10}}}}])";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, answers);
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    // A player the server knows already, so the request need not wait for the identity check.
    GiveToken();

    Manager()->RequestUpdate(true);
    ASSERT_TRUE(Manager()->IsRequestInFlight());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Manager()->IsRequestInFlight() && std::chrono::steady_clock::now() < deadline) {
        Sweeper()->SweepNow();
        Step();
        mServer->ProcessQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(Manager()->IsRequestInFlight());
    EXPECT_EQ(Store()->GetIntTruncating(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score"), 640);
    ASSERT_NE(Current()->GetPlayerEntry(), nullptr);
    EXPECT_EQ(Current()->GetPlayerEntry()->mPrimaryValue, 640);
    EXPECT_EQ(Current()->CountRankedEntries(), 11);
    EXPECT_GE(BoardMessages(SinglePlayerLeaderboardManager::kMessageLeaderboardsRebuilt), 1);
    bool asked = false;
    for (const std::string& request : backend.Requests()) asked = asked || request.find("getSinglePlayerLeaderboard") != std::string::npos;
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace LeaderboardTesting
