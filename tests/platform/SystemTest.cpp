/*
 * Runs the whole platform system through start, configuration, quitting and shutdown with a small
 * game module attached. The game's callbacks end up in the fixture's trace by way of gGameRecord,
 * and the tests compare that trace and the system's properties with expected values. Configuration
 * files are written first, then come Init and Start, and much of what follows happens only when a
 * queue pass runs.
 */
#include "PlatformFixture.h"

#include "data/io/AppFolders.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "platform/PowerManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace PlatformTest;
using Zazi::Brasq::ILifeCycle;
namespace MessageId = Zazi::Brasq::MessageId;

// A package folder of its own, so that configuration files can be put in and taken out.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; the
        // finished path is then in pattern.
        std::string pattern = (fs::temp_directory_path() / "vududa-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mPackage = pattern;
        Zazi::IO::SetResourceFolderPath(mPackage.c_str());
        // The registrar creates the game without access to this fixture, so the trace is handed
        // over through this record, which is reset to drop counts from earlier tests.
        gGameRecord = GameRecord{};
        gGameRecord.mTrace = &mTrace;
        mSystem.SetGameModuleRegistrar(&TestGameModule::Register);
    }

    void TearDown() override {
        // The allocator is null after Shutdown, so a test that has shut the system down itself
        // does not cause a second shutdown.
        if (mSystem.GetAllocator()) mSystem.Shutdown();
        // Cleared after the shutdown, during which the game still writes to the trace; the record
        // would otherwise keep a pointer into a dead fixture.
        gGameRecord = GameRecord{};
        Zazi::IO::SetResourceFolderPath(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mPackage, ignored);
    }

    void WriteFile(const char* name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the system reads it.
        std::ofstream(mPackage + "/" + name, std::ios::binary) << text;
    }

    std::string Property(const char* key) { return mSystem.GetPropertyString(key); }

    std::string mPackage;
    Trace mTrace;
    TestSystem mSystem;
};

TEST_F(SystemTest, StartsWithDefaultPropertiesAndTheGameAsAutomaticModule) {
    ASSERT_TRUE(mSystem.Init(nullptr));
    EXPECT_EQ(mSystem.GetTime(), 0u);
    ASSERT_TRUE(mSystem.Start());

    struct Case {
        const char* mKey;
        const char* mValue;
    };
    const Case defaults[] = {
        {"sys.applicationVersion", ""},     {"sys.chipset", ""},
        {"sys.dev.firmware", ""},           {"sys.dev.manufacturer", ""},
        {"sys.dev.model", ""},              {"sys.os.rawname", ""},
        {"sys.os.version", ""},             {"sys.language", ""},
        {"sys.locale", ""},                 {"sys.applicationVersionCode", "-1"},
        {"sys.totalRAM", "-1"},             {"sys.accelerometerCount", "0"},
        {"sys.batteryStateAvailable", "0"}, {"sys.cameraCount", "0"},
        {"sys.compassCount", "0"},          {"sys.gameControllerSupport", "0"},
        {"sys.gyroscopeCount", "0"},        {"sys.microphoneCount", "0"},
        {"sys.physicalKeyboardCount", "0"}, {"sys.touchPadCount", "0"},
        {"sys.touchScreenCount", "0"},      {"sys.trackBallCount", "0"},
        {"sys.vibratorCount", "0"},         {"sys.virtualKeyboardCount", "0"},
        {"sys.displayCount", "1"},          {"sys.hardwarefloatingPointSupport", "true"},
        {"sys.locationAvailable", "false"}, {"sys.os.stdname", "Linux"},  // the platform's own value
        {"sys.processor", "TestCore"},
    };
    for (const Case& c : defaults) {
        // An empty default must still exist: comparing the text alone might not tell it from an
        // absent key.
        EXPECT_TRUE(mSystem.HasProperty(c.mKey)) << c.mKey;
        EXPECT_EQ(Property(c.mKey), c.mValue) << c.mKey;
    }
    EXPECT_FALSE(mSystem.HasProperty("sys.os.apiLevel"));
    EXPECT_EQ(mSystem.GetPropertyInt("sys.displayCount"), 1);
    EXPECT_TRUE(mSystem.HasHardwareFloatingPoint());
    EXPECT_STREQ(mSystem.GetProcessorName(), "TestCore");
    EXPECT_EQ(mSystem.GetPlatformType(), 11);
    EXPECT_EQ(mSystem.OpenUrl("https://example.invalid/"), 4);
    // The limit is kept as a whole period in milliseconds and converted back: 60 gives 1000 / 60 =
    // 16 and 1000 / 16 = 62, while 30 gives 33 and comes back as 30.
    EXPECT_EQ(mSystem.GetFpsLimit(), 62u);  // 60 per second: a period of 16 ms
    mSystem.SetFpsLimit(30);
    EXPECT_EQ(mSystem.GetFpsLimit(), 30u);
    mSystem.SetFpsLimit(0);  // no division by zero
    EXPECT_EQ(mSystem.GetFpsLimit(), 1u);

    // The life cycle started before the game existed; the game came up as the one automatic
    // module and joined the life cycle and the frame updates.
    EXPECT_EQ(mSystem.GetLifeCycle()->GetState(), ILifeCycle::kStateActive);
    EXPECT_EQ(mTrace, (Trace{"game init"}));
    EXPECT_EQ(gGameRecord.mCreated, 1);
    EXPECT_TRUE(mSystem.GetModuleManager()->IsModuleRunning(1000000, 0));
    EXPECT_TRUE(mSystem.IsKeepAwakeActive());

    mSystem.GetMessageDispatcher()->MessagePost(MessageId::kFrameTick);
    mSystem.GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(mTrace.back(), "game update");
}

TEST_F(SystemTest, LaunchPropertiesComeFirstAndKeepTheirValues) {
    Zazi::Brasq::Properties launch;
    launch.SetPointer("sys.os.launchOptions", reinterpret_cast<void*>(0x1000));
    launch.SetString("custom.key", "launch");
    ASSERT_TRUE(mSystem.Init(&launch));
    EXPECT_EQ(mSystem.GetLaunchOptions(), 4096);
    EXPECT_EQ(Property("custom.key"), "launch");
}

TEST_F(SystemTest, ConfigurationFileIsMergedByPlatformAndDevice) {
    // These names select the sections below. Case does not matter, so "linux" in the list matches
    // "Linux" and "BENCH" matches "Bench", while the ios section is skipped.
    mSystem.mOsName = "Linux";
    mSystem.mDeviceName = "Bench";
    WriteFile("ZaziMCore.ini",
              "[default]\nsys.cameraCount = 5\nshared = default\nonly.default = d\n"
              "[platform: ios]\nshared = ios\n"
              "[platform: linux, android]\nshared = platform\nsys.os.stdname = Renamed\n"
              "[device: BENCH]\nshared = device\n");
    WriteFile("kelvmcore.ini", "[default]\nfrom.fallback = 1\n");
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    EXPECT_EQ(Property("sys.cameraCount"), "5");       // the file beats the defaults
    EXPECT_EQ(Property("sys.os.stdname"), "Renamed");  // and the platform's own values
    EXPECT_EQ(Property("shared"), "device");           // device beats platform beats default
    EXPECT_EQ(Property("only.default"), "d");
    EXPECT_FALSE(mSystem.HasProperty("from.fallback"));  // the second name is not read
}

TEST_F(SystemTest, FallbackConfigurationIsReadWhenTheFirstIsMissing) {
    WriteFile("kelvmcore.ini", "[default]\nfrom.fallback = 1\n");
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    EXPECT_EQ(Property("from.fallback"), "1");
}

TEST_F(SystemTest, QuitStopsAtTheNextQueuePassWithTheExitCode) {
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    mSystem.GetMessageDispatcher()->ProcessQueue();  // the power manager's first state
    MessageTracer tracer(&mTrace);
    tracer.Attach(mSystem.GetMessageDispatcher());
    mTrace.clear();

    // The exit code is stored at once, but the system keeps running until the queued message is
    // delivered.
    mSystem.Quit(5);
    EXPECT_TRUE(mSystem.IsRunning());  // only posted
    EXPECT_EQ(mSystem.GetExitCode(), 5);
    mSystem.GetMessageDispatcher()->ProcessQueue();
    EXPECT_FALSE(mSystem.IsRunning());
    EXPECT_EQ(mSystem.GetExitCode(), 5);
    // One pass takes the game down step by step: inactive, background, stopped. Each of these
    // states is announced by a message before the game hears of it.
    EXPECT_EQ(mTrace, (Trace{"msg 0x7", "msg 0x40107", "game inactive", "msg 0x60107", "game background",
                             "msg 0x107", "game stopped", "msg 0x110"}));
    // The tracer is local and dies before TearDown shuts the system down, so it must leave the
    // server first.
    tracer.Detach(mSystem.GetMessageDispatcher());
}

TEST_F(SystemTest, SystemKeyQuitsWithCodeZeroWhileActive) {
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    mSystem.Quit(3);
    mSystem.GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(mSystem.GetExitCode(), 3);

    TestSystem second;
    second.SetGameModuleRegistrar(&TestGameModule::Register);
    // The first system goes down before the second one starts, so the two do not overlap; TearDown
    // then finds nothing left to shut down.
    mSystem.Shutdown();
    ASSERT_TRUE(second.Init(nullptr));
    ASSERT_TRUE(second.Start());
    second.Quit(7);  // remembered, but the key below decides
    // Sending delivers at once, ahead of the quit still waiting in the queue, so code 0 replaces
    // the 7.
    second.GetMessageDispatcher()->MessageSend(MessageId::kSystemKey);
    EXPECT_EQ(second.GetExitCode(), 0);
    second.Shutdown();
}

TEST_F(SystemTest, ShutdownReleasesEverythingButTheMessageAllocator) {
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    mTrace.clear();
    mSystem.Shutdown();
    // A plain shutdown does not walk through inactive, background and stopped first; the game
    // hears just this one call.
    EXPECT_EQ(mTrace, (Trace{"game shutdown"}));
    EXPECT_EQ(gGameRecord.mDestroyed, 1);
    EXPECT_EQ(mSystem.GetAllocator(), nullptr);
    EXPECT_EQ(mSystem.GetMessageDispatcher(), nullptr);
    EXPECT_EQ(mSystem.GetLifeCycle(), nullptr);
    EXPECT_EQ(mSystem.GetModuleManager(), nullptr);
    EXPECT_NE(mSystem.GetMessageAllocator(), nullptr);
    EXPECT_FALSE(mSystem.IsKeepAwakeActive());
    EXPECT_FALSE(mSystem.HasProperty("sys.displayCount"));
    EXPECT_FALSE(Zazi::Brasq::ModuleRegistry::Exists());
}

TEST_F(SystemTest, TimeGrowsInNanosecondsAfterStart) {
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    const uint64_t first = mSystem.GetTime();
    // Two million nanoseconds are 2 ms. Only a lower bound is checked, since a sleep may last
    // longer.
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
    EXPECT_GE(mSystem.GetTime() - first, 2000000u);
}

// The game's failed start must not pass as a started game: the host ends with a failure.
TEST_F(SystemTest, FailedGameStartIsReported) {
    struct Case {
        bool mFactoryGivesNull;
        bool mFailInit;
    };
    // Each round uses a fresh system: first the factory yields no game, then the game's own init
    // fails.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        TestSystem system;
        system.SetGameModuleRegistrar(&TestGameModule::Register);
        gGameRecord.mFactoryGivesNull = c.mFactoryGivesNull;
        gGameRecord.mFailInit = c.mFailInit;
        ASSERT_TRUE(system.Init(nullptr));
        EXPECT_FALSE(system.Start()) << c.mFactoryGivesNull;
        system.Shutdown();
        // The counts add up over both rounds, so comparing them still shows that no game is left
        // alive.
        EXPECT_EQ(gGameRecord.mCreated, gGameRecord.mDestroyed);
    }
}

// Stands in for the host and records each request in order, true meaning that the screen must stay
// on.
class SystemIdleTimer : public Zazi::Brasq::IIdleTimerControl {
public:
    void SetIdleTimerDisabled(bool disabled) override { mCalls.push_back(disabled); }
    std::vector<bool> mCalls;
};

TEST_F(SystemTest, KeepAwakeReachesTheHostOneQueuePassLater) {
    SystemIdleTimer idle;
    mSystem.SetIdleTimerControl(&idle);
    ASSERT_TRUE(mSystem.Init(nullptr));
    ASSERT_TRUE(mSystem.Start());
    // Start has already decided for staying awake, but the decision waits in the queue.
    EXPECT_TRUE(idle.mCalls.empty());
    mSystem.GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(idle.mCalls, (std::vector<bool>{true}));
    mSystem.SetKeepAwake(false);
    EXPECT_FALSE(mSystem.IsKeepAwakeActive());
    mSystem.GetMessageDispatcher()->ProcessQueue();
    EXPECT_EQ(idle.mCalls, (std::vector<bool>{true, false}));
}

} // namespace
