// The command manager and the telemetry coordinator take the player record's commands and
// events once they exist, and let go of them when they end.
#include "PlayerRecordFixture.h"

#include "server/CommandManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace {

using namespace PlayerRecordTesting;

class PlayerRecordWiringTest : public PlayerRecordFixture {};

TEST_F(PlayerRecordWiringTest, TheCommandManagerQueuesTheRecordsCommands) {
    using Zazi::RivoriApp::NARC::CommandManager;
    CommandManager* manager = CommandManager::GetInstance();
    EXPECT_EQ(Zazi::RivoriApp::IPlayerCommandQueue::Get(), manager);
    mProfile->AddSpins(2);
    ASSERT_EQ(manager->GetQueued().size(), 1u);
    EXPECT_EQ(Describe(manager->GetQueued()[0]), "10007 Spins+=2 Info='AddSpins'/37");
    EXPECT_TRUE(manager->IsSweepRequested());
    manager->CreateAndAddCommand(PlayerCommand::kValidateGenerateRivoriId);
    EXPECT_EQ(Describe(manager->GetQueued()[1]), "10004");
    EXPECT_FALSE(manager->IsOnline());
    CommandManager::DestroyInstance();
    EXPECT_EQ(Zazi::RivoriApp::IPlayerCommandQueue::Get(), nullptr);
    mProfile->AddSpins(1);  // no queue: nothing to crash on
    EXPECT_EQ(mProfile->GetSpins(), 3);
}

TEST_F(PlayerRecordWiringTest, TheTelemetryCoordinatorCountsTheRecordsEvents) {
    using Zazi::RivoriApp::RivoriTelemetryCoordinator;
    RivoriTelemetryCoordinator* telemetry = RivoriTelemetryCoordinator::GetInstance();
    mProfile->AddCoins(10, 1, kelvstl::string());
    mProfile->AddCoins(-10, 1, kelvstl::string());
    EXPECT_EQ(telemetry->GetEventCount(), 1);
    RivoriTelemetryCoordinator::DestroyInstance();
    EXPECT_EQ(Zazi::RivoriApp::PlayerRecordLinks::Get().mTelemetry, nullptr);
}

} // namespace
