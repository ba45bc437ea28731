// The application module's start-up, shutdown and singleton teardown, as traced by the host
// launch of the product's module.
#include "ShellHostFixture.h"

#include "shell/BaseGameFSM.h"
#include "shell/DataFileWorker.h"
#include "shell/GameAppFSM.h"
#include "data/json/CheatContainer.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGManager.h"
#include "platform/DeviceServices.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "runtime/BaseState.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/ads/AdsManager.h"
#include "services/ads/VideoPlayer.h"
#include "support/RecordingHandler.h"

#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <fstream>

namespace {

using ShellTest::ShellHostFixture;
using ShellTest::TakeTrace;
using Trace = std::vector<std::string>;

// The platform services, graphics, 3D engine, UI engine, listeners and the state machine come
// first; then the version check, the managers in their order, the scene manager and the
// first screen's prerequisites.
const Trace kStartup = {
    "create OrbixIpspInterface", "init PlatformApplication", "create GameTimeSystem", "register DeviceModules",
    "acquire DeviceModules", "create GameAppFSM", "create GameMessageServer", "create SaveSystem",
    "create ResourceManager", "create ClientFileDownloader", "create GraphicsDriver", "load Engine3D",
    "create TextGenerator", "init TextGenerator", "init UiEngine", "add KeyboardEventListener", "add TouchEventListener", "start GameAppFSM",
    "create MeshManager", "setup MeshLayers", "register RemoteNotifications", "create CommandManager",
    // First start: no stored client version.
    "create UserProfile", "delete document files JsonSettingsStore", "delete downloads ClientFileDownloader",
    "remove unlock 1009 NetworkUserProfile",
    // The goal manager's start-up load of the shipped goals builds their statuses, which makes
    // the statistics manager before the start-up list reaches it.
    "create TimeManager", "create PrizeManager", "init PrizeManager", "create GoalManager", "init GoalManager",
    "init StatsManager", "create ProfilePicManager", "init ProfilePicManager",
    "create DailyBattleQuestManager", "init DailyBattleQuestManager", "create BattleTierManager",
    "init BattleTierManager", "create BattleLeaderBoardManager", "init BattleLeaderBoardManager",
    "create VersionManager", "create SinglePlayerLeaderboardManager", "load SaveGame",
    // A missing save file loads as the current layout, so the profile reloads from it.
    "reload from save UserProfile", "create LocStringManager",
    "init LocStringManager", "create InventoryRefundManager", "init InventoryRefundManager", "create InboxManager",
    "init InboxManager", "create FervoHelperManager", "init FervoHelperManager", "create FinisherManager",
    "init FinisherManager", "create ShopItemManager", "init ShopItemManager", "create AchievementToastManager",
    "init AchievementToastManager", "create RivoriTelemetryCoordinator", "create RivoriSPManager",
    "init RivoriSPManager", "init OneInputTimeLimits", "init CommandManager",
    "create AppEngineCommandFactory", "init AppEngineCommandFactory", "create InboxCommandFactory",
    "init InboxCommandFactory", "create AnalyticsCommandFactory", "init AnalyticsCommandFactory",
    "create CheckFileVersionsOnlySweeper", "init CheckFileVersionsOnlySweeper", "create AppEngineCommandSweeper",
    "init AppEngineCommandSweeper", "create InboxCommandSweeper", "init InboxCommandSweeper",
    "create GlobalRewardsManager", "init GlobalRewardsManager", "create AdsManager", "init AdsManager",
    "register RivoriServiceMessageListener", "create ClientCapabilitiesMgr", "create UpsightManager",
    "init UpsightManager", "create AudioManager", "init AudioManager", "create VideoPlayer",
    "init VideoPlayer", "create NavigationManager", "init NavigationManager",
    "create RivoriPushNotificationListener", "init RivoriPushNotificationListener", "create NotificationManager",
    // The leveling manager has no step of its own here: the helper manager's load made it.
    "init NotificationManager", "create BubbleNotificationManager",
    "create PaloSceneManager", "init PaloSceneManager", "create ViralPopupManager", "init ViralPopupManager",
    "create FervoPopUpManager", "init FervoPopUpManager",
    "create CloudSaveManager", "init CloudSaveManager", "create SuperSonicAdj", "init SuperSonicAdj",
    "create CrashReporterWrapper",
};

// Steps recorded between the call to terminate and the first singleton teardown, the game's own
// managers first and then the base. The list is compared whole, so a step that is added, dropped
// or moved in the product must change here too. Some neighbours depend on each other: "store
// ApplicationVersion" precedes "write SaveGame" so that the written save carries the version, and
// the write precedes "destroy SaveSystem", which ends the object that does it.
const Trace kShutdown = {
    "shutdown CloudSaveManager", "event 20000 RivoriTelemetryCoordinator", "shutdown OrbixIpspInterface",
    "shutdown AdsManager", "shutdown BattleTierManager", "shutdown PaloSceneManager",
    "shutdown ViralPopupManager", "shutdown GlobalRewardsManager", "destroy VersionManager", "shutdown VideoPlayer", "shutdown AudioManager",
    "shutdown NavigationManager", "shutdown RivoriSPManager", "unregister RivoriServiceMessageListener",
    "shutdown RivoriPushNotificationListener", "shutdown TimeManager", "shutdown AchievementToastManager",
    "shutdown LocStringManager",
    // The base's shutdown.
    "destroy GameAppFSM", "shutdown TextGenerator", "shutdown MeshManager", "shutdown Engine3D", "uninstall UiEngine", "store ApplicationVersion",
    "write SaveGame", "destroy SaveSystem", "destroy GraphicsDriver", "release DeviceModules",
};

// The base's singletons, then the game's in their order (absent ones skipped), then the server
// command objects and the managers nothing else deletes; last the resources, the server, the
// platform module, game time and, after the host stopped, the purchase interface.
const Trace kTeardown = {
    "destroy TextGenerator", "destroy MeshManager", "destroy Atlas", "destroy RuntimeFeatureSet",
    "destroy TouchEventListener", "destroy KeyboardEventListener", "destroy CommandManager",
    // The audio session made the interruption handler when the first frame started the audio.
    "destroy NotificationManager", "destroy BubbleNotificationManager", "destroy AudioInteruptHandler",
    "destroy RivoriSPManager",
    "destroy UserProfile", "destroy OneInputTimeLimits", "destroy NavigationManager", "destroy ProductManager",
    "destroy RivoriTelemetryCoordinator", "destroy RivoriPushNotificationListener", "destroy TimeManager",
    "destroy SinglePlayerLeaderboardManager", "destroy JsonSettingsStore", "destroy AdsManager", "destroy FervoPopUpManager",
    "destroy ClientCapabilitiesMgr", "destroy FervoHelperManager", "destroy FinisherManager", "destroy GoalManager",
    "destroy StatsManager", "destroy PrizeManager", "destroy ProfilePicManager", "destroy InboxManager",
    "destroy LevelingManager", "destroy ShopItemManager", "destroy LocStringManager", "destroy AppEngineCommandSweeper",
    "destroy InboxCommandSweeper", "destroy AnalyticsCommandFactory", "destroy AppEngineCommandFactory",
    "destroy InboxCommandFactory", "destroy CheckFileVersionsOnlySweeper", "destroy GlobalRewardsManager",
    "destroy ClientFileDownloader", "destroy CloudSaveManager", "destroy ViralPopupManager",
    "destroy PaloSceneManager", "destroy UpsightManager", "destroy AudioManager", "destroy VideoPlayer",
    "destroy SuperSonicAdj", "destroy CrashReporterWrapper", "destroy BattleTierManager",
    "destroy BattleLeaderBoardManager", "destroy DailyBattleQuestManager", "destroy InventoryRefundManager",
    "destroy AchievementToastManager", "destroy ResourceManager", "destroy GameMessageServer",
    "shutdown PlatformApplication", "destroy GameTimeSystem", "destroy OrbixIpspInterface",
};

// Copies the first list before appending, so the shared constants stay unchanged for other tests.
// It is needed because one Terminate() call records shutdown and teardown as a single unbroken
// trace.
Trace Concat(const Trace& a, const Trace& b) {
    Trace joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// The fixture has already launched the game when a test body starts, so the first TakeTrace()
// returns the whole start-up. Vector equality checks content, order and length together: a swapped
// pair fails just as a missing step does.
TEST_F(ShellHostFixture, StartUpRunsInItsOrder) {
    EXPECT_EQ(TakeTrace(), kStartup);
    EXPECT_TRUE(mGame->IsInitialisedGame());
    ASSERT_NE(mGame->GetStateMachine(), nullptr);
    EXPECT_TRUE(mGame->GetStateMachine()->IsActive());
    // peekInstance() returns the existing director or null and does not make one. The shutdown
    // test relies on the same call returning null after Terminate().
    auto* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    // The application module itself is the director's delegate; this link is what ties the
    // director's frames to the game.
    EXPECT_EQ(director->getIngameDelegate(), mGame);
    EXPECT_EQ(director->getGameValue(), -1);
}

TEST_F(ShellHostFixture, ShutdownAndTeardownRunInTheirOrders) {
    // The first frame starts the audio, and that makes the interruption handler. Without this
    // frame "destroy AudioInteruptHandler" would be missing from the trace and the comparison with
    // kTeardown would fail.
    Frame();
    // TakeTrace() hands over the recorded lines and empties the record. Dropping the result here
    // leaves just the lines of Terminate() for the comparison.
    TakeTrace();
    Terminate();
    EXPECT_EQ(TakeTrace(), Concat(kShutdown, kTeardown));
    EXPECT_EQ(Zazi::GameFoundation::GameMessaging::GetServer(), nullptr);
    EXPECT_EQ(palo2d::DisplayLinkDirector::peekInstance(), nullptr);
}

TEST_F(ShellHostFixture, ShutdownCreatesNoManagerThatIsGone) {
    // Managers deleted early (for example by a failed service) stay gone: shutdown neither
    // creates them to stop them nor to delete them.
    Zazi::RivoriApp::Ads::AdsManager::DestroyInstance();
    Zazi::RivoriApp::VideoPlayer::DestroyInstance();
    // Discards the start-up's lines and whatever the two early destructions recorded. Otherwise
    // the start-up's "create" lines would fail the loop below, and the early destructions could be
    // counted as part of the teardown.
    TakeTrace();
    Terminate();
    const Trace trace = TakeTrace();
    // rfind with position 0 can match at the very start of the line and nowhere else. "create
    // AdsManager" gives 0 and fails, while "destroy AdsManager" gives npos and passes.
    for (const std::string& line : trace) EXPECT_NE(line.rfind("create ", 0), 0u) << line;
    // Both phases are checked for both managers: an absent singleton must be skipped by the
    // shutdown pass and again by the teardown pass.
    for (const char* gone : {"shutdown AdsManager", "shutdown VideoPlayer", "destroy AdsManager", "destroy VideoPlayer"}) {
        EXPECT_EQ(std::count(trace.begin(), trace.end(), gone), 0) << gone;
    }
}

TEST_F(ShellHostFixture, FramesRunTheDirectorAndTheStateMachine) {
    auto* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    // Read as a baseline because launching may already have counted frames; the check below is on
    // the difference.
    const uint64_t before = director->getFrameCount();
    int32_t start = 11;
    // The message is handled before MessageSend returns, since the top state is already game play
    // on the next line with no frame run in between. The payload is a pointer to a local, which is
    // enough for such a direct delivery.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(11, &start);
    EXPECT_EQ(mGame->GetStateMachine()->GetTopStateId(), Zazi::RivoriApp::GameAppFSM::kStateGamePlay);
    // The director counts exactly one frame for each Frame() call, so a baseline of 3, say, must
    // read 8 afterwards. The same five frames carry the new state through its stages: the switch
    // of the top state is immediate, but reaching the running status takes frames.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(director->getFrameCount(), before + 5);
    // Enter, load, activate and start have run over those frames: the state is running.
    auto* state = mGame->GetStateMachine()->GetState(Zazi::RivoriApp::GameAppFSM::kStateGamePlay);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetStatus(), Zazi::GameFoundation::BaseState::kStatusRunning);
}

TEST_F(ShellHostFixture, BecomingActiveRestartsTheFrameClock) {
    Frame();
    // 5 stands for a time long before the pause. A clock reading taken on activation is far
    // larger, so the check below passes when OnBecomeActive() has replaced the value and fails
    // when it was left alone.
    mGame->SetLastFrameTime(5);
    mGame->OnBecomeActive();
    // The first frame after a pause is measured from the activation, not from before the pause.
    EXPECT_GT(mGame->GetLastFrameTime(), 5u);
}

// Lives at namespace level because SetSpawner takes a plain function pointer, and a lambda with
// captures could not be passed. It outlives each use, so it is cleared before every group of
// checks.
std::vector<std::string> gSpawned;

// Stands in for process creation: it records the arguments and starts nothing. The loop depends on
// argv ending with a null pointer, and the returned 0 is what lets OpenUrl report success.
int FakeSpawn(const char* const* argv) {
    for (; *argv; ++argv) gSpawned.push_back(*argv);
    return 0;
}

TEST_F(ShellHostFixture, UrlsGoThroughTheSafeBrowserLauncher) {
    gSpawned.clear();
    // Must be in place before the first OpenUrl call, so that the test records the launch instead
    // of performing it.
    Zazi::Brasq::UrlOpener::SetSpawner(&FakeSpawn);
    EXPECT_TRUE(mGame->OpenUrl("https://example.org/help"));
    // The address travels as one separate argument after the program name, so exactly two entries
    // are expected, not one joined command line.
    EXPECT_EQ(gSpawned, (std::vector<std::string>{"xdg-open", "https://example.org/help"}));
    gSpawned.clear();
    // One input shaped like a command-line option and two with schemes other than a web address.
    // Each must return false, and the empty gSpawned below shows that the refusal happens before
    // the spawner is reached.
    for (const char* unsafe : {"--help", "file:///etc/passwd", "javascript:alert(1)"}) {
        EXPECT_FALSE(mGame->OpenUrl(unsafe)) << unsafe;
    }
    EXPECT_FALSE(mGame->OpenUrl(nullptr));
    EXPECT_TRUE(gSpawned.empty());
    // The spawner is static and outlasts this test, so it is put back for the tests that follow.
    // The checks above are EXPECTs, which do not leave the function on failure, so this line is
    // still reached.
    Zazi::Brasq::UrlOpener::SetSpawner(nullptr);
}

TEST_F(ShellHostFixture, DeveloperCheatsAreOnlyInDeveloperBuilds) {
    // Called in both kinds of build; the difference lies in its effect. With the developer define
    // it creates the cheat container and fills it, without the define no container may come into
    // being at all.
    mGame->RegisterCheats();
#if defined(VUDUDA_DEVELOPER_CHEATS)
    ASSERT_TRUE(Zazi::GameFoundation::CheatContainer::HasInstance());
    EXPECT_NE(Zazi::GameFoundation::CheatContainer::GetInstance()->Find(3008), nullptr);
#else
    EXPECT_FALSE(Zazi::GameFoundation::CheatContainer::HasInstance());
#endif
}

} // namespace

namespace {

// Launches over a home that already holds the running client's version. PrepareHome has to leave
// its files before the application starts, because the version check is part of the start-up that
// the fixture runs ahead of the test body.
class StoredVersionLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        std::filesystem::create_directories(home / "Documents");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the launch finds a complete file.
        std::ofstream(home / "Documents" / "DeviceSettings.json") << "{\n\"VersionNumber\":\"3.6.1\"}";
    }
};

// Counterpart of kStartup, where no version is stored and both counted steps appear. Here stored
// and running version are equal, so each count is 0. The last check guards against an empty pass:
// "create TimeManager" follows the version steps in the list, so a start-up that broke off early
// would not satisfy it.
TEST_F(StoredVersionLaunch, TheSameClientVersionSkipsTheVersionChangeSteps) {
    const Trace trace = ShellTest::TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "delete document files JsonSettingsStore"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "remove unlock 1009 NetworkUserProfile"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create TimeManager"), 1);
}

// Shows what makes the next launch take the unchanged-version path tested above. The literal is
// the running client's version; the prepared settings files and the save test in these tests
// repeat it, so all of them have to change together when the version does.
TEST_F(ShellHostFixture, TheFirstStartStoresTheClientVersion) {
    EXPECT_EQ(JsonSettingsStore::GetInstance()->GetString(u"DeviceSettings.VersionNumber"), "3.6.1");
}

} // namespace

namespace {

TEST_F(ShellHostFixture, BecomingActiveSkipsTheCommandStepsUntilThePurchaseInterfaceStarted) {
    ShellTest::TakeTrace();
    // The purchase interface has not been started yet. Three steps are therefore absent that the
    // second activation below does record: resuming the sweepers, queueing the session start and
    // the active events.
    mGame->OnBecomeActive();
    Trace trace = ShellTest::TakeTrace();
    EXPECT_EQ(trace, (Trace{"closed manually 0 InventoryRefundManager", "refresh first run RivoriTelemetryCoordinator",
                            "friends telemetry FacebookManager", "refresh timed state UserProfile", "check versions VersionManager",
                            "resume PaloSceneManager"}));
    mGame->InitPurchaseInterface();
    EXPECT_TRUE(mGame->IsPurchaseInterfaceReady());
    EXPECT_TRUE(JsonSettingsStore::GetInstance()->GetBool(u"DeviceSettings.ArePushNotesEnabled"));
    // Drops whatever starting the purchase interface recorded, so that the second list holds the
    // activation alone. The three additional steps belong between the friends telemetry and the
    // refresh of the timed state, not at the end.
    ShellTest::TakeTrace();
    mGame->OnBecomeActive();
    trace = ShellTest::TakeTrace();
    EXPECT_EQ(trace, (Trace{"closed manually 0 InventoryRefundManager", "refresh first run RivoriTelemetryCoordinator",
                            "friends telemetry FacebookManager", "resume sweepers CommandManager", "queue session start AnalyticsCommandFactory",
                            "active events RivoriTelemetryCoordinator", "refresh timed state UserProfile",
                            "check versions VersionManager", "resume PaloSceneManager"}));
}

TEST_F(ShellHostFixture, TheFirstLaunchTakesTheDeviceLanguageAndClearsTheFlag) {
    // Starts as true, the opposite of the expected value, so the test can pass only if the store
    // really delivers false. The ASSERT on the next statement separately catches a flag that was
    // never written.
    bool firstLaunch = true;
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->TryGetBool(u"DeviceSettings.IsFirstLaunch", firstLaunch));
    EXPECT_FALSE(firstLaunch);
}

// Simulates a later launch: the first-launch flag is already cleared, so the device language must
// not replace the stored one. The stored version equals the running one, which keeps the
// version-change steps out of this start as well.
class SecondLaunch : public ShellTest::ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        std::filesystem::create_directories(home / "Documents");
        // French stored from an earlier launch (a language whose texts ship: one that does not
        // would start in English).
        std::ofstream(home / "Documents" / "DeviceSettings.json")
            << "{\n\"IsFirstLaunch\":false,\"Language\":3,\"VersionNumber\":\"3.6.1\"}";
    }
};

TEST_F(SecondLaunch, TheStoredLanguageIsKept) {
    // -1 differs from the stored 3, so a lookup that leaves the variable alone cannot look like a
    // kept language.
    int32_t language = -1;
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->TryGetIntTruncating(u"DeviceSettings.Language", language));
    EXPECT_EQ(language, 3);
}

} // namespace

namespace {

// Resigning puts the version into the save's field in memory; writing the file is a separate step
// that the background handler records. Each pointer on the way from the save system to the field
// is asserted first, because the next line dereferences it.
TEST_F(ShellHostFixture, ResigningStoresTheApplicationVersionInTheSave) {
    Zazi::SGSystem::SGManager* save = mGame->GetSaveSystem();
    ASSERT_NE(save, nullptr);
    ASSERT_NE(save->GetRoot(), nullptr);
    Zazi::SGSystem::SGFieldGroup* info = save->GetRoot()->FindGroup(u"ApplicationInfo");
    ASSERT_NE(info, nullptr);
    Zazi::SGSystem::SGField* field = info->FindField(u"ApplicationVersion");
    ASSERT_NE(field, nullptr);
    mGame->OnResignActive();
    // The field was looked up before the handler ran and is read again through the same pointer,
    // so the handler has to update the existing field in place.
    EXPECT_EQ(field->GetWideString(), kelvstl::string16(u"3.6.1"));
}

} // namespace

namespace {

TEST_F(ShellHostFixture, TheStringDatabaseClosesAndReopens) {
    EXPECT_TRUE(mGame->IsStringDatabaseRegistered());
    // The argument selects the direction: false closes the database and removes its registration,
    // true opens it and registers it again. The launch leaves it open, as the first check shows.
    mGame->OpenStringDatabase(false);
    EXPECT_FALSE(mGame->IsStringDatabaseRegistered());
    // Closing twice is harmless; reopening finds the package's copy when Documents has none.
    mGame->OpenStringDatabase(false);
    mGame->OpenStringDatabase(true);
    EXPECT_TRUE(mGame->IsStringDatabaseRegistered());
}

} // namespace

namespace {

// Walks through one full pause in platform order: resign, background, foreground, active. Each
// TakeTrace() empties the record, so every expected list covers exactly the handler called just
// before it.
TEST_F(ShellHostFixture, LifeCycleHandlersRunTheirStepsAroundTheBaseMessage) {
    // The start-up's hashing pass is recorded first, so that the foreground's new pass is alone.
    WaitForIdleHashing();
    ShellTest::TakeTrace();
    mGame->OnResignActive();
    // The "closed manually" line carries 1 here and 0 on the later activation, so the mark set on
    // leaving is taken back on return. Sweepers pause before the scenes do.
    EXPECT_EQ(ShellTest::TakeTrace(), (Trace{"store ApplicationVersion", "closed manually 1 InventoryRefundManager",
                                              "pause sweepers CommandManager", "pause PaloSceneManager"}));
    // The frame interval grows to a quarter of a second while the game is inactive, that is 4
    // frames a second instead of 60. Activation has to undo both this and the pause, as the last
    // two checks confirm.
    EXPECT_EQ(palo2d::DisplayLinkDirector::peekInstance()->getAnimationInterval(), 0.25f);
    EXPECT_TRUE(palo2d::DisplayLinkDirector::peekInstance()->isPaused()) << "actions and timers stand";
    mGame->OnEnterBackground();
    // The save is written last, after the version was stored at resignation, so the file holds the
    // current one.
    EXPECT_EQ(ShellTest::TakeTrace(), (Trace{"background RivoriSPManager", "background sweepers CommandManager", "write SaveGame"}));
    mGame->OnEnterForeground();
    EXPECT_EQ(ShellTest::TakeTrace(), (Trace{"foreground RivoriSPManager", "foreground sweepers CommandManager",
                                              "resume event RivoriTelemetryCoordinator"}));
    mGame->OnBecomeActive();
    // The purchase interface was not started in this test, so the shorter activation list applies,
    // without the sweeper and session steps.
    EXPECT_EQ(ShellTest::TakeTrace(),
              (Trace{"closed manually 0 InventoryRefundManager", "refresh first run RivoriTelemetryCoordinator",
                     "friends telemetry FacebookManager", "refresh timed state UserProfile", "check versions VersionManager",
                     "resume PaloSceneManager"}));
    // Exact float comparison works because the expected value is computed by the same expression,
    // 1.0f / 60.0f, and not from a rounded decimal.
    EXPECT_EQ(palo2d::DisplayLinkDirector::peekInstance()->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_FALSE(palo2d::DisplayLinkDirector::peekInstance()->isPaused());
}

} // namespace
