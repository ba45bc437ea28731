// The command manager and the telemetry coordinator take the player record's commands and
// events once they exist, and let go of them when they end.
#include "PlayerRecordFixture.h"

#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "support/CommandWire.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/TelemetrySink.h"
#include "profile/player/FervoHelperInventory.h"

namespace {

using namespace PlayerRecordTesting;

class PlayerRecordWiringTest : public PlayerRecordFixture {};

TEST_F(PlayerRecordWiringTest, TheCommandManagerQueuesTheRecordsCommands) {
    using Zazi::RivoriApp::NARC::CommandManager;
    CommandManager* manager = CommandManager::GetInstance();
    EXPECT_EQ(Zazi::RivoriApp::IPlayerCommandQueue::Get(), manager);
    auto* sweeper = Zazi::RivoriApp::NARC::AppEngineCommandSweeper::GetInstance();
    mProfile->AddSpins(2);
    ASSERT_EQ(manager->GetQueuedCommands().size(), 1u);
    Zazi::RivoriApp::NARC::CommandBase* spins = manager->GetQueuedCommands()[0];
    EXPECT_EQ(spins->GetTypeId(), PlayerCommand::kUpdatePlayerBase);
    EXPECT_EQ(TestSupport::CommandObject(*spins),
              R"({"Spins":{"type":"delta","value":2},"Info":"AddSpins","LevelData":{},"SinglePlayerGame":{},"DailyChallengeData":{}})");
    EXPECT_TRUE(spins->IsPersistent());
    EXPECT_TRUE(sweeper->IsSweepNowSet()) << "the record asks for its commands to leave at once";
    Zazi::RivoriApp::NARC::AppEngineCommandFactory::GetInstance()->Init();
    manager->CreateAndAddCommand(PlayerCommand::kValidateGenerateRivoriId);
    ASSERT_EQ(manager->GetQueuedCommands().size(), 2u);
    EXPECT_EQ(manager->GetQueuedCommands()[1]->GetTypeId(), PlayerCommand::kValidateGenerateRivoriId);
    EXPECT_FALSE(manager->IsOnline()) << "no game server is configured";
    Zazi::RivoriApp::NARC::AppEngineCommandSweeper::DestroyInstance();
    Zazi::RivoriApp::NARC::AppEngineCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    EXPECT_EQ(Zazi::RivoriApp::IPlayerCommandQueue::Get(), nullptr);
    mProfile->AddSpins(1);  // no queue: nothing to crash on
    EXPECT_EQ(mProfile->GetSpins(), 3);
}

TEST_F(PlayerRecordWiringTest, TheTelemetryCoordinatorSendsTheRecordsCoinCredits) {
    using Zazi::RivoriApp::RivoriTelemetryCoordinator;
    RecordingTelemetrySink sink;
    RivoriTelemetryCoordinator::SetEventSink(&sink);
    RivoriTelemetryCoordinator::GetInstance();
    mProfile->AddCoins(10, 1, kelvstl::string());
    mProfile->AddCoins(-10, 1, kelvstl::string());
    EXPECT_EQ(sink.Ids(), std::vector<int32_t>{40011}) << "a credit is reported, a debit is not";
    RivoriTelemetryCoordinator::SetEventSink(nullptr);
    RivoriTelemetryCoordinator::DestroyInstance();
    EXPECT_EQ(Zazi::RivoriApp::PlayerRecordLinks::Get().mTelemetry, nullptr);
}

} // namespace

namespace {

using namespace PlayerRecordTesting;

class PlayerRecordPersistenceTest : public PlayerRecordFixture {};

TEST_F(PlayerRecordPersistenceTest, AFreshPlayerSavesAndLoadsAgain) {
    JsonSettingsStore::DestroyInstance();
    AddContainer(u"LevelingAwards", kLevelingAwards);
    auto* user = Zazi::RivoriApp::UserProfile::GetInstance();
    user->LoadSettings();
    EXPECT_EQ(mProfile->GetEnergyMax(), 10);
    mHelpers.Add(5, 100, true);
    mProfile->AddCoins(120, 1, kelvstl::string());
    mProfile->AddUnlock(1006);  // saves
    mProfile->GetHelperInventory(5, true)->AddQuantity(2);
    mProfile->AddXp(150, 1);  // saves again, with the inventory
    mProfile->CheckSinglePlayerReset();

    // A new run: the store starts empty and reads the saved files.
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    AddContainer(u"LevelingAwards", kLevelingAwards);
    user = Zazi::RivoriApp::UserProfile::GetInstance();
    user->LoadSettings();
    mProfile = user->GetNetworkUserProfile();
    EXPECT_EQ(mProfile->CoinCount(), 120);
    EXPECT_TRUE(mProfile->IsUnlocked(1006));
    EXPECT_EQ(mProfile->GetLevelIndex(), 1);
    EXPECT_EQ(mProfile->GetCurrentXp(), 50);
    ASSERT_NE(mProfile->GetHelperInventory(5, false), nullptr);
    EXPECT_EQ(mProfile->GetHelperInventory(5, false)->GetQuantity(), 2);
    EXPECT_EQ(Int(u"DeviceSettings.SinglePlayerLastResetDate"), 1700000000);
}

} // namespace
