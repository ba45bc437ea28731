/*
 * Exercises the device services without a browser or a vibrator. The URL tests replace the process
 * spawner with a function that records its arguments, and the vibrator tests use a subclass that
 * records start and stop calls. Vibrator behaviour is driven by messages sent through the test
 * system's dispatcher, so a vibrator must be initialised with that system before a message can
 * reach it. The remaining tests check the view's stored values and the modules that the system
 * registers.
 */
#include "PlatformFixture.h"

#include "platform/DeviceServices.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zazi::Brasq;

// Global because the spawner is a plain function pointer and cannot carry state. SetUp clears it
// for each URL test.
std::vector<std::vector<std::string>> gSpawned;
int gExitStatus = 0;

int RecordingSpawner(const char* const* argv) {
    std::vector<std::string> call;
    // The argument list ends with a null pointer. The strings are copied, so the record stays
    // valid after the call.
    for (const char* const* it = argv; *it; ++it) call.emplace_back(*it);
    gSpawned.push_back(call);
    return gExitStatus;
}

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSpawned.clear();
        gExitStatus = 0;
        UrlOpener::SetSpawner(&RecordingSpawner);
    }
    // Null takes the recorder out again; the test of the real spawner below depends on that.
    void TearDown() override { UrlOpener::SetSpawner(nullptr); }
};

TEST_F(UrlOpenerTest, OnlyHttpsAndTheOwnSchemeReachTheOpenerAsOneArgument) {
    struct Case {
        const char* mUrl;
        int32_t mExpected;
    };
    const Case cases[] = {
        {"https://example.invalid/a b;$(reboot)", 0},
        {"HTTPS://example.invalid/", 0},
        {"vududa://daily?x=1", 0},
        {"http://example.invalid/", 1},
        {"file:///etc/passwd", 1},
        {"javascript:alert(1)", 1},
        {"--help", 1},
        {"-https://example.invalid/", 1},
        {"https://", 1},
        {"vududax://daily", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mUrl);
        gSpawned.clear();
        EXPECT_EQ(UrlOpener::Open(c.mUrl), c.mExpected);
        if (c.mExpected == 0) {
            ASSERT_EQ(gSpawned.size(), 1u);
            // The URL arrives unchanged as a single argument, spaces and shell characters
            // included.
            EXPECT_EQ(gSpawned[0], (std::vector<std::string>{"xdg-open", c.mUrl}));
        } else {
            EXPECT_TRUE(gSpawned.empty());
        }
    }
    EXPECT_EQ(UrlOpener::Open(nullptr), 1);
    gExitStatus = 3;
    // The opener's own exit status is not passed on: 3 comes back as 1.
    EXPECT_EQ(UrlOpener::Open("https://example.invalid/"), 1);
}

TEST_F(UrlOpenerTest, LauncherModuleKeepsTheUrlAndUsesTheOpener) {
    WebBrowserLauncher launcher;
    EXPECT_EQ(launcher.OpenUrl("https://example.invalid/news"), 0);
    // Launch opens the URL that OpenUrl stored, which makes the second recorded call.
    EXPECT_EQ(launcher.Launch(), 0);
    ASSERT_EQ(gSpawned.size(), 2u);
    EXPECT_EQ(gSpawned[1][1], "https://example.invalid/news");
    launcher.SetUrl("not a url");
    // SetUrl takes the text as it is; the check comes at launch, and nothing is spawned.
    EXPECT_EQ(launcher.Launch(), 1);
    EXPECT_EQ(gSpawned.size(), 2u);
}

TEST(DeviceServicesTest, RealSpawnerReportsAMissingOpenerAsFailure) {
    // With an empty PATH the opener cannot be found: the answer is 1, not a crash or 0.
    const char* path = std::getenv("PATH");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent-vududa", 1);
    EXPECT_EQ(UrlOpener::Open("https://example.invalid/"), 1);
    setenv("PATH", saved.c_str(), 1);
}

// A vibrator with a scripted platform part, to follow the enable and timer rules.
class ScriptedVibrator : public Vibrator {
public:
    int32_t QueryA() override { return 0; }
    void StartNative(int32_t milliseconds) override { mCalls.push_back("start " + std::to_string(milliseconds)); }
    void StopNative() override { mCalls.push_back("stop"); }
    // Chooses whether the base class must end a vibration itself, on update messages.
    bool UsesTimer() override { return mUsesTimer; }

    std::vector<std::string> mCalls;
    bool mUsesTimer = false;
};

class VibratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        mServer = mSystem.GetMessageDispatcher();
    }
    void TearDown() override { mSystem.Shutdown(); }

    PlatformTest::TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    ModuleInfo mInfo{0, "Vibrator", "vibrator", 1200, 0};
};

TEST_F(VibratorTest, VibratesOnlyWhileTheLifeCycleIsActive) {
    ScriptedVibrator vibrator;
    vibrator.Init(&mSystem, &mInfo, mSystem.GetAllocator());
    // A vibrator is disabled after Init, so this call does nothing until the active message
    // arrives.
    vibrator.Vibrate(500);
    EXPECT_TRUE(vibrator.mCalls.empty());
    mServer->MessageSend(MessageId::kLifeCycleActive);
    vibrator.Vibrate(500);
    // Each accepted Vibrate first stops whatever is running.
    EXPECT_EQ(vibrator.mCalls, (std::vector<std::string>{"stop", "start 500"}));
    mServer->MessageSend(MessageId::kLifeCyclePaused);
    EXPECT_FALSE(vibrator.IsEnabled());
    vibrator.Vibrate(500);
    EXPECT_EQ(vibrator.mCalls.size(), 3u);  // the pause stopped it, nothing new started
    vibrator.Shutdown();
}

TEST_F(VibratorTest, TimedVibrationStopsOnAnUpdateAfterItsDuration) {
    ScriptedVibrator vibrator;
    vibrator.mUsesTimer = true;
    vibrator.Init(&mSystem, &mInfo, mSystem.GetAllocator());
    vibrator.SetEnabled(true);
    vibrator.Vibrate(0);
    // A duration of 0 reaches the platform part as the largest 32-bit value, yet the timer does
    // not wait that long: the next update already stops it.
    EXPECT_EQ(vibrator.mCalls, (std::vector<std::string>{"stop", "start 2147483647"}));
    mServer->MessageSend(MessageId::kUpdate);
    EXPECT_EQ(vibrator.mCalls.back(), "stop");
    const size_t calls = vibrator.mCalls.size();
    mServer->MessageSend(MessageId::kUpdate);  // the update handler is gone after the stop
    EXPECT_EQ(vibrator.mCalls.size(), calls);
    // Done here because the vibrator is a local and is gone before TearDown shuts the system down.
    vibrator.Shutdown();
}

TEST_F(VibratorTest, NoVibratorOnThisMachineAndTheViewStores) {
    ASSERT_TRUE(mSystem.Start());
    EXPECT_EQ(mSystem.GetPropertyInt("sys.vibratorCount"), 0);
    // The Vibrator module is registered, but with no vibrator present creating it gives null.
    EXPECT_EQ(mSystem.GetModuleManager()->CreateModuleById(1200, 0), nullptr);
    IModule* launcher = mSystem.GetModuleManager()->CreateModuleById(1700, 0);
    ASSERT_NE(launcher, nullptr);
    EXPECT_STREQ(launcher->GetName(), "WebBrowserLauncher");
    mSystem.GetModuleManager()->ReleaseModule(launcher);

    int native = 0;
    View view(&native);
    EXPECT_TRUE(view.IsVisible());
    view.SetRect(10, 20, 640, 1136);
    // Coordinates are signed, so a view may start left of the origin.
    view.SetPosition(-5, 6);
    view.SetSize(320, 568);
    EXPECT_EQ(view.GetX(), -5);
    EXPECT_EQ(view.GetY(), 6);
    EXPECT_EQ(view.GetWidth(), 320u);
    EXPECT_EQ(view.GetHeight(), 568u);
    EXPECT_EQ(view.GetNativeView(), &native);
    view.SetVisible(false);
    EXPECT_FALSE(view.IsVisible());
}

TEST_F(VibratorTest, TheSystemRegistersTheDeviceModules) {
    ASSERT_TRUE(mSystem.Start());
    kelvstl::vector<IModuleInfo*> infos;
    mSystem.GetModuleManager()->GetRegisteredModules(infos);
    std::string modules;
    for (IModuleInfo* info : infos) modules += std::string(info->GetName()) + ":" + std::to_string(info->GetId()) + " ";
    // The modules are listed by name, not by id, and the expected text ends with the space added
    // after each one.
    EXPECT_EQ(modules,
              "Accelerometer:100 Device:300 Notification:1900 PhysicalKeyboard:600 Vibrator:1200 "
              "VirtualKeyboard:700 WebBrowserLauncher:1700 ");
}

} // namespace
