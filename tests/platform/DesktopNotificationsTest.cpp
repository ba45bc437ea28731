// Local notes reach the desktop: the notification module's fired notes, on a session bus the
// test starts, through the notification service's stand-in that records every Notify call.
#include "PlatformFixture.h"

#include "platform/DesktopNotifications.h"
#include "platform/Notification.h"
#include "runtime/DateTime.h"
#include "support/TestSessionBus.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Zazi::Brasq;
using Zazi::StdC::DateTime;
using TestSupport::DesktopNote;
using TestSupport::TestSessionBus;

// Seconds of 2027-01-01 00:00:00 since the Unix epoch.
constexpr int64_t kNewYear2027 = 1798761600;

// DateTime counts from an earlier origin than Unix time, so the epoch's own offset is added first.
DateTime UnixAt(int64_t unixSeconds) { return DateTime(DateTime::kUnixEpochSeconds + unixSeconds, 0); }

TEST(DesktopNotifications, ANoteIsShownWithItsTextAndActionUnderTheGamesName) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.IsReady());
    DesktopNotifications desktop(bus.Address());
    ASSERT_TRUE(desktop.Show({"Your energy is full <again> & waiting", "Play", "", 1}));
    ASSERT_TRUE(desktop.Show({"No action", "", "", 0}));
    // Another process records the calls, so the test waits for both before it compares them.
    const std::vector<DesktopNote> calls = bus.WaitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mApplication, "Vududa");
    EXPECT_EQ(calls[0].mSummary, "Vududa");
    // The service reads the body as markup: the game's text is shown as it stands.
    EXPECT_EQ(calls[0].mBody, "Your energy is full &lt;again&gt; &amp; waiting");
    // An action travels as a key and a label, which the recording peer joins with '|'. The second
    // note has an empty label and so sends no action at all.
    EXPECT_EQ(calls[0].mActions, "default|Play");
    EXPECT_EQ(calls[1].mBody, "No action");
    EXPECT_EQ(calls[1].mActions, "");
}

TEST(DesktopNotifications, WithoutASessionBusANoteIsDroppedAndTheNextOneTriesAgain) {
    DesktopNotifications nowhere("unix:path=/nonexistent/vududa-no-bus");
    // A failed Show leaves the object unconnected but usable: the second call makes its own
    // attempt and fails in the same way.
    EXPECT_FALSE(nowhere.Show({"lost", "", "", 0}));
    EXPECT_FALSE(nowhere.IsConnected());
    EXPECT_FALSE(nowhere.Show({"lost again", "", "", 0}));
}

TEST(DesktopNotifications, TextThatIsNotUtf8StillReachesTheDesktop) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.IsReady());
    DesktopNotifications desktop(bus.Address());
    // The byte E9 followed by '!' is not valid UTF-8, which D-Bus requires of its strings. The bad
    // byte alone becomes '?', and the text around it is kept.
    ASSERT_TRUE(desktop.Show({std::string("caf\xe9!"), "", "", 0}));
    const std::vector<DesktopNote> calls = bus.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mBody, "caf?!");
}

class FiredNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-fired-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        ASSERT_TRUE(mBus.IsReady());
        ASSERT_TRUE(mSystem.Init(nullptr));
        // The store folder and the bus address are set before Init, so the module starts with the
        // test's own folder and bus and not the user's.
        mModule.SetStoreFolder(mFolder.c_str());
        mModule.SetDesktopBusAddress(mBus.Address().c_str());
        ASSERT_TRUE(mModule.Init(&mSystem, &mInfo, mSystem.GetAllocator()));
    }
    void TearDown() override {
        // The module goes first, because it was initialised with the system and its allocator. The
        // folder is removed once nothing uses it.
        mModule.Shutdown();
        mSystem.Shutdown();
        std::filesystem::remove_all(mFolder);
    }

    // Declared first and so destroyed last: the bus outlives the module that talks to it.
    TestSessionBus mBus;
    std::string mFolder;
    PlatformTest::TestSystem mSystem;
    ModuleInfo mInfo{0, "Notification", "push notification manager", 1900, 0};
    NotificationLinux mModule;
};

TEST_F(FiredNotesTest, OnlyNotesThatCameDueReachTheDesktopOnceEach) {
    ASSERT_TRUE(mModule.ScheduleLocalNotification({"due first", "Go", "", 1}, UnixAt(kNewYear2027), 10));
    ASSERT_TRUE(mModule.ScheduleLocalNotification({"due later", "Go", "", 1}, UnixAt(kNewYear2027 + 3600), 11));
    ASSERT_TRUE(mModule.ScheduleLocalNotification({"cancelled", "Go", "", 1}, UnixAt(kNewYear2027), 12));
    ASSERT_TRUE(mModule.CancelLocalNotification(12));
    // At 60 seconds past the new year only note 10 is due: 11 waits for 3600 and 12 was cancelled.
    EXPECT_EQ(mModule.FireDueNotifications(UnixAt(kNewYear2027 + 60)), 1);
    // Note 10 is still in the past here, but a note that has fired must not fire again.
    EXPECT_EQ(mModule.FireDueNotifications(UnixAt(kNewYear2027 + 120)), 0);
    // The time equals the due time exactly, which already counts as due.
    EXPECT_EQ(mModule.FireDueNotifications(UnixAt(kNewYear2027 + 3600)), 1);
    const std::vector<DesktopNote> calls = mBus.WaitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mBody, "due first");
    EXPECT_EQ(calls[1].mBody, "due later");
}

} // namespace
