// What each start-up, life-cycle and shutdown step of the launched application does: the
// settings it writes and saves, the hooks the sweepers hear, the commands queued and the
// telemetry events that reach the social platform's tracking with their keys.
#include "ShellHostFixture.h"

#include "data/io/AppFolders.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/CrashReporterWrapper.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/CommandBase.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "services/social/OrbixIpspInterface.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "services/telemetry/SessionStartCommand.h"
#include "shell/DataFileWorker.h"
#include "support/RecordingHandler.h"
#include "support/RecordingSweeper.h"

#include "data/json/JsonUtil.h"

#include <fstream>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::IPSP::OrbixIpspInterface;
using ::JsonSettingsStore;
using Zazi::RivoriApp::RivoriTelemetryCoordinator;
using Zazi::RivoriApp::NARC::CommandManager;
using TrackingEvent = OrbixIpspInterface::TrackingEvent;

std::vector<TrackingEvent> TrackedEventsOf(int32_t eventType) {
    std::vector<TrackingEvent> found;
    for (const TrackingEvent& event : OrbixIpspInterface::GetInstance()->GetTrackingEvents()) {
        if (event.mEventType == eventType) found.push_back(event);
    }
    return found;
}

int32_t QueuedCommandsOf(int32_t typeId) {
    int32_t count = 0;
    for (Zazi::RivoriApp::NARC::CommandBase* command : CommandManager::GetInstance()->GetQueuedCommands()) {
        if (command->GetTypeId() == typeId) ++count;
    }
    return count;
}

// The device settings as saved in the documents folder, read by a store of their own.
bool SavedDeviceSetting(const char16_t* key) {
    JsonSettingsStore saved;
    EXPECT_TRUE(saved.LoadFromDocumentsOrCaches(u"DeviceSettings.json"));
    return saved.GetBool(key);
}

class LifeCycleSteps : public ShellHostFixture {};

TEST_F(LifeCycleSteps, TheClosedManuallyFlagFollowsTheApplicationAndIsSaved) {
    mGame->OnResignActive();
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.AppClosedManually"));
    EXPECT_TRUE(SavedDeviceSetting(u"DeviceSettings.AppClosedManually"));
    mGame->OnBecomeActive();
    bool closed = true;
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->TryGetBool(u"DeviceSettings.AppClosedManually", closed));
    EXPECT_FALSE(closed);
    EXPECT_FALSE(SavedDeviceSetting(u"DeviceSettings.AppClosedManually"));
}

TEST_F(LifeCycleSteps, EverySweeperHearsEachStepAndTheFileCheckHashesAgainOnReturn) {
    TestSupport::RecordingSweeper sweeper;
    CommandManager::GetInstance()->RegisterSweeper(&sweeper);
    WaitForIdleHashing();
    mGame->OnResignActive();
    mGame->OnEnterBackground();
    EXPECT_EQ(sweeper.Take(), "PB");
    EXPECT_FALSE(mGame->GetDataFileWorker()->IsBusy());
    mGame->OnEnterForeground();
    EXPECT_EQ(sweeper.Take(), "F");
    // The file-version sweeper's return hook started a pass, whose results wait for a frame.
    EXPECT_TRUE(mGame->GetDataFileWorker()->IsBusy());
    // Resuming the sweepers waits for the purchase interface.
    mGame->OnBecomeActive();
    EXPECT_EQ(sweeper.Take(), "");
    mGame->InitPurchaseInterface();
    mGame->OnBecomeActive();
    EXPECT_EQ(sweeper.Take(), "R");
    CommandManager::GetInstance()->UnregisterSweeper(&sweeper);
}

TEST_F(LifeCycleSteps, PausingSlowsTheDirectorAndResumingRestoresItsInterval) {
    auto* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    director->setAnimationInterval(1.0f / 30.0f);
    mGame->OnResignActive();
    EXPECT_EQ(director->getAnimationInterval(), 0.25f);
    EXPECT_TRUE(director->isPaused()) << "actions and timers stand";
    // A second resign keeps the interval the director had before the first.
    mGame->OnResignActive();
    mGame->OnBecomeActive();
    EXPECT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);
    EXPECT_FALSE(director->isPaused());
}

TEST_F(LifeCycleSteps, ComingBackRechecksTheAudioSessionAndDropsAWaitingRestoreResult) {
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    TestSupport::RecordingHandler sessionNotices;
    server->AddHandler(&sessionNotices, 555);
    int32_t showResult = 1;
    server->MessageSend(532, &showResult);
    EXPECT_TRUE(mGame->GetServiceMessageListener().IsRestorePopupRequested());
    mGame->OnEnterForeground();
    EXPECT_FALSE(mGame->GetServiceMessageListener().IsRestorePopupRequested());
    EXPECT_EQ(sessionNotices.GetCallCount(), 1);
    mGame->OnBecomeActive();
    EXPECT_EQ(sessionNotices.GetCallCount(), 2);
    server->RemoveHandler(&sessionNotices, 555);
}

TEST_F(LifeCycleSteps, BecomingActiveRefillsEnergyOnceTheServerTimeIsKnown) {
    using Zazi::RivoriApp::TimeManager;
    Zazi::RivoriApp::NetworkUserProfile* record = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    ASSERT_GT(record->GetEnergyMax(), 2);
    record->SetPlayerDataInt(u"Energy", 0);
    // Two refills' worth of time away (60 s each without a coefficient).
    const int64_t away = TimeManager::GetCurrentTimeSeconds() - 130;
    record->SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(away));
    TimeManager::GetInstance()->ClearServerTime();
    mGame->OnBecomeActive();
    EXPECT_EQ(record->GetPlayerDataEnergy(), 0);
    TimeManager::GetInstance()->SetServerTime(TimeManager::GetCurrentTimeSeconds() * 1000);
    mGame->OnBecomeActive();
    EXPECT_EQ(record->GetPlayerDataEnergy(), 2);
}

TEST_F(LifeCycleSteps, ThePurchaseInterfaceStartQueuesTheSessionAndReportsTheLaunch) {
    using Zazi::RivoriApp::Network::Analytics::SessionStartCommand;
    ASSERT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->GetShareUsageData());
    EXPECT_EQ(QueuedCommandsOf(SessionStartCommand::kTypeId), 0);
    EXPECT_TRUE(TrackedEventsOf(3690).empty());
    mGame->InitPurchaseInterface();
    EXPECT_EQ(QueuedCommandsOf(SessionStartCommand::kTypeId), 1);

    // The launch session, then the start-up milestones held back until now, with their texts.
    const std::vector<TrackingEvent> sessions = TrackedEventsOf(3690);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].mKeyTypes[1], 15);
    EXPECT_EQ(sessions[0].mKeyValues[1], "Launch");
    const std::vector<TrackingEvent> milestones = TrackedEventsOf(60009);
    ASSERT_EQ(milestones.size(), 2u) << "a first run reports its milestones as 60009";
    EXPECT_EQ(milestones[0].mKeyValues[1], "010:Game Startup");
    EXPECT_EQ(milestones[1].mKeyValues[1], "020:Game Init Done");
    EXPECT_EQ(milestones[0].mKeyTypes[0], 7);
    EXPECT_EQ(milestones[0].mKeyValues[3], "001");

    const int32_t coins = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->CoinCount();
    const std::vector<TrackingEvent> balances = TrackedEventsOf(40022);
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(balances[0].mKeyValues[0], std::to_string(coins).c_str());
    EXPECT_EQ(balances[0].mKeyTypes[3], 21);
    ASSERT_EQ(TrackedEventsOf(70010).size(), 1u);
    EXPECT_EQ(TrackedEventsOf(70010)[0].mKeyValues[1], "000000000000000000000");
    const std::vector<TrackingEvent> connection = TrackedEventsOf(2018);
    ASSERT_EQ(connection.size(), 1u);
    EXPECT_EQ(connection[0].mKeyValues[0], CommandManager::GetInstance()->mOnline ? "Connected" : "Disconnected");

    // Each later activation starts a session and reports again; each return reports a resume.
    mGame->OnBecomeActive();
    EXPECT_EQ(QueuedCommandsOf(SessionStartCommand::kTypeId), 2);
    EXPECT_EQ(TrackedEventsOf(40022).size(), 2u);
    EXPECT_EQ(TrackedEventsOf(70010).size(), 2u);
    EXPECT_EQ(TrackedEventsOf(2018).size(), 2u);
    mGame->OnEnterForeground();
    ASSERT_EQ(TrackedEventsOf(3690).size(), 2u);
    EXPECT_EQ(TrackedEventsOf(3690)[1].mKeyValues[1], "Resume");
}

TEST_F(LifeCycleSteps, TheSessionStartIsWrittenAsItsEvent) {
    mGame->InitPurchaseInterface();
    Zazi::RivoriApp::NARC::CommandBase* session = nullptr;
    for (Zazi::RivoriApp::NARC::CommandBase* command : CommandManager::GetInstance()->GetQueuedCommands()) {
        if (command->GetTypeId() == Zazi::RivoriApp::Network::Analytics::SessionStartCommand::kTypeId) session = command;
    }
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetName(), "SessionStart");
    EXPECT_FALSE(session->IsPersistent());
    // The event carries the game clock of the moment its batch is written.
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    session->WriteJson(writer);
    std::string text;
    for (char c : writer.GetText()) {
        if (c != '\n') text += c;
    }
    const int32_t time = Zazi::RivoriApp::TimeManager::GetInstance()->GetLastFrameTimeMs();
    EXPECT_EQ(text, "{\"type\":\"session_start\",\"time\":" + std::to_string(time) + "}");
}

TEST_F(LifeCycleSteps, StartUpHandsTheServicesWhatTheyNeed) {
    EXPECT_STREQ(Zazi::IO::GetStorageSubfolder(), "com.zazi.vududa/files/");
    EXPECT_EQ(Zazi::RivoriApp::CrashReporterWrapper::GetInstance()->GetCustomKey("changelist"), "224560");
    // Started without the boot screens, the window shows no screen of its own before its game.
    EXPECT_EQ(Zazi::RivoriApp::PaloSceneManager::GetInstance()->GetCurrentSceneName(), "");
    // The id check and the daily challenge wait in the queue for the first batch.
    CommandManager* commands = CommandManager::GetInstance();
    std::vector<int32_t> queued;
    for (const Zazi::RivoriApp::NARC::CommandBase* command : commands->GetQueuedCommands()) queued.push_back(command->GetTypeId());
    EXPECT_NE(std::find(queued.begin(), queued.end(), 10004), queued.end());
    EXPECT_NE(std::find(queued.begin(), queued.end(), 10022), queued.end());
    EXPECT_TRUE(Zazi::RivoriApp::NARC::AppEngineCommandSweeper::GetInstance()->IsSweepNowSet());
    // The store's outcome messages reach its listener.
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    for (uint32_t id : {590u, 588u, 591u, 531u, 532u, 533u, 534u}) {
        EXPECT_TRUE(server->IsHandlerRegistered(const_cast<Zazi::RivoriApp::RivoriServiceMessageListener*>(
                                                    &mGame->GetServiceMessageListener()),
                                                id))
            << id;
    }
    // The save loaded, so the player was set up from it: a new player holds the starting item.
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->IsUnlocked(
        Zazi::RivoriApp::UserProfile::kNewPlayerUnlock));
    // Both start-up milestones wait for the launch.
    EXPECT_EQ(RivoriTelemetryCoordinator::GetInstance()->GetPendingMilestoneCount(), 2);
}

TEST_F(LifeCycleSteps, ComingBackToTheShopRefreshesItsCatalog) {
    // Each change runs in the window's frames: the loading view's switch into the menus and the
    // screens' animations.
    Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
    for (const char* view : {"ShopView", "CoverFlow", "ShopView", "TournamentsStandings"}) {
        scenes->ChangeScene(view, false);
        ASSERT_TRUE(FramesUntil([&] {
            return scenes->GetCurrentSceneName() == view && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
        }, kSettleGameMs)) << view;
        ShellTest::TakeTrace();
        mGame->OnEnterForeground();
        const std::vector<std::string> trace = ShellTest::TakeTrace();
        const bool refreshed = std::find(trace.begin(), trace.end(), "refresh catalog RivoriSPManager") != trace.end();
        EXPECT_EQ(refreshed, std::string(view) == "ShopView") << view;
    }
}

// Records the coordinator's events as they leave it.
class CapturedTelemetry : public Zazi::RivoriApp::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const Zazi::RivoriApp::TelemetryPairList& pairs) override {
        mEvents.emplace_back(id, pairs);
    }
    std::vector<std::pair<int32_t, Zazi::RivoriApp::TelemetryPairList>> mEvents;
};

TEST_F(LifeCycleSteps, ShutdownReportsItsEvent) {
    CapturedTelemetry captured;
    RivoriTelemetryCoordinator::SetEventSink(&captured);
    Terminate();
    RivoriTelemetryCoordinator::SetEventSink(nullptr);
    ASSERT_EQ(captured.mEvents.size(), 1u);
    EXPECT_EQ(captured.mEvents[0].first, 20000);
    const Zazi::RivoriApp::TelemetryPairList& pairs = captured.mEvents[0].second;
    ASSERT_EQ(pairs.size(), 10u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pairs[i].mType, 0) << i;
    EXPECT_EQ(pairs[3].mType, 21);
    EXPECT_EQ(pairs[3].mText, "001");
    EXPECT_EQ(pairs[9].mType, 15);
}

class OlderClientLaunch : public ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        const std::filesystem::path documents = home / "Documents";
        std::filesystem::create_directories(documents / "Coefficients");
        std::ofstream(documents / "DeviceSettings.json") << "{\n\"VersionNumber\":\"3.5.0\"}";
        std::ofstream(documents / "Goals.json") << "{\n\"Version\":\"old\"}";
        std::ofstream(documents / "Coefficients" / "Tutorial.json") << "{\n\"Version\":\"old\"}";
        std::ofstream(documents / "NarcSave.json") << "{\n\"commands\":[]}";
    }
};

TEST_F(OlderClientLaunch, TheDataFilesOfTheOlderClientGiveWayToThePackage) {
    const std::filesystem::path documents = mHome / "Documents";
    EXPECT_FALSE(std::filesystem::exists(documents / "Goals.json"));
    EXPECT_FALSE(std::filesystem::exists(documents / "Coefficients" / "Tutorial.json"));
    EXPECT_TRUE(std::filesystem::exists(documents / "DeviceSettings.json"));
    EXPECT_TRUE(std::filesystem::exists(documents / "NarcSave.json"));
    EXPECT_EQ(JsonSettingsStore::GetInstance()->GetString(u"DeviceSettings.VersionNumber"), "3.6.1");

    // Only the data file whose file was removed is read again, now from the package; a container
    // read again moves behind those loaded after the start's data files, the settings among them.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    EXPECT_NE(store->GetString(u"Goals.Version"), "old");
    int32_t settings = -1;
    ASSERT_NE(store->FindContainer(u"DeviceSettings", &settings), nullptr);
    int32_t goals = -1;
    ASSERT_NE(store->FindContainer(u"Goals", &goals), nullptr);
    EXPECT_GT(goals, settings);
    // The kept record and a file a load never reads (the copy in a subfolder) leave theirs alone.
    for (const char16_t* name : {u"NarcSave", u"Tutorial", u"GameplayCoefficients"}) {
        int32_t index = -1;
        ASSERT_NE(store->FindContainer(name, &index), nullptr);
        EXPECT_LT(index, settings) << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
}

} // namespace
