// The tournaments as the game server publishes them: the getAllTournaments request over the real
// game-server transport against the loopback test backend, its answer stored as the
// "Tournaments" container, and the goal manager's rebuild on the answer's message.
#include "../../server/ServerFixture.h"

#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "screens/goals/GoalManager.h"
#include "screens/tournaments/TournamentTexts.h"
#include "server/AppEngineCommandHandler.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace TournamentTesting {
namespace {

using Zazi::RivoriApp::GoalManager;
using Zazi::RivoriApp::NARC::BackendSettings;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::TournamentStatus;

// Each test starts with the texts and the goal manager in place and with mHandler registered for
// the rebuild message, whose count the test compares before and after the request.
class TournamentLoopback : public ServerTesting::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // One hour before the canned cup ends: 1700003600 - 1700000000 = 3600 seconds, so the cup
        // is still running when its status is built.
        mClock.mUnixSeconds = 1700000000;
        mTexts = std::make_unique<Zazi::RivoriApp::TournamentTexts>();
        GoalManager::GetInstance()->Init();
        mServer->AddHandler(&mHandler, GoalManager::kMessageTournamentsUpdated);
    }
    // Undoes SetUp in reverse: the handler leaves while mServer is still there, the goal manager
    // goes before the texts, and the base fixture goes last.
    void TearDown() override {
        mServer->RemoveHandler(&mHandler, GoalManager::kMessageTournamentsUpdated);
        GoalManager::DestroyInstance();
        mTexts.reset();
        ServerFixture::TearDown();
    }
    std::unique_ptr<Zazi::RivoriApp::TournamentTexts> mTexts;
};

TEST_F(TournamentLoopback, TheServersTournamentsAreStoredAndBuiltIntoStatuses) {
    // The id 6000000000 does not fit in 32 bits (at most 4294967295), so an id cut short on the
    // way would fail the lookups below. The player's own row names its tournament by the same id.
    const std::string answers = R"([{"commands":{"getAllTournaments":{"hash":"h7","tournaments":[
        {"id":6000000000,"end":1700003600000,"name":"STRID_CUP","taskType":"pointsScored","prizes":[{"position":1,"coins":300}]}],
        "playerTournaments":[{"tournamentId":6000000000,"standing":2,"value":450}],"events":[]}}}])";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, answers);
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    // A player the server knows already, so the request need not wait for the identity check.
    GiveToken();
    // The wait compares with this count, not with zero, so a rebuild announced during set-up
    // cannot end it early.
    const int rebuildsBefore = MessageCount(GoalManager::kMessageTournamentsUpdated);

    Commands()->CreateAndAddCommand(10023);
    // The answer crosses a real connection, so the limit runs on real time and not on mClock. When
    // it passes, the loop just ends and the assertion after it fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (MessageCount(GoalManager::kMessageTournamentsUpdated) == rebuildsBefore && std::chrono::steady_clock::now() < deadline) {
        Sweeper()->SweepNow();
        Step();
        mServer->ProcessQueue();
        // Gives the backend time to answer between passes instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(MessageCount(GoalManager::kMessageTournamentsUpdated), rebuildsBefore) << "no rebuild after the answer";
    EXPECT_EQ(Store()->GetString(u"Tournaments.hash"), "h7");
    Zazi::RivoriApp::Tournament* cup = GoalManager::GetInstance()->FindTournament(6000000000);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->mName, "STRID_CUP");
    // "pointsScored" in the answer is stored as task type 1.
    EXPECT_EQ(cup->mTaskType, 1);
    EXPECT_EQ(cup->mStanding, 2);
    EXPECT_EQ(cup->mValue, 450);
    // The answer gives the end in milliseconds, the tournament keeps seconds: 1700003600000 /
    // 1000.
    EXPECT_EQ(cup->mEndTime, 1700003600);
    TournamentStatus* status = StatsManager::GetInstance()->FindTournamentStatus(6000000000);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mState, TournamentStatus::kStateJoined);
    // Searches every recorded request, as the one asked for need not be the first.
    bool asked = false;
    for (const std::string& request : backend.Requests()) asked = asked || request.find("getAllTournaments") != std::string::npos;
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace TournamentTesting
