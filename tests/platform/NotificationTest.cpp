/*
 * Exercises the Linux notification module over a started system and a store file in a fresh
 * temporary folder. Scheduling and cancelling change the file; firing takes an entry out of it and
 * queues a message, which listeners hear of when the test pumps the dispatcher. A launch
 * notification is handed over as soon as a listener is added. A recording listener turns callbacks
 * into lines of text that the tests compare, and Start must come before a test uses the fixture's
 * module.
 */
#include "PlatformFixture.h"

#include "platform/Notification.h"
#include "platform/PlatformMessages.h"
#include "runtime/DateTime.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace Zazi::Brasq;
using Zazi::StdC::DateTime;

// Seconds of 2027-01-01 00:00:00 since the Unix epoch.
constexpr int64_t k2027 = 1798761600;

// DateTime counts from an earlier epoch of its own, so the distance to the Unix epoch is added.
DateTime At(int64_t unixSeconds) { return DateTime(DateTime::kUnixEpochSeconds + unixSeconds, 0); }

// mCalls holds one listener's calls; mShared, when set, collects those of several listeners with
// their names, which shows the order between them.
class RecordingNotificationListener : public INotificationListener {
public:
    void OnRemoteNotification(INotification*, const NotificationEvent& e) override { Add("remote " + e.mText); }
    void OnLaunchRemoteNotification(INotification*, const NotificationEvent& e) override {
        Add("launch remote " + e.mText);
    }
    void OnLocalNotification(INotification*, const LocalNotificationData& d) override {
        Add("local " + d.mAlertBody + "/" + d.mAlertAction + "/" + d.mSoundName + "/" + std::to_string(d.mBadgeNumber));
        // Comes after the recording, so a listener that removes itself in the hook still has this
        // call on its list.
        if (mOnLocal) mOnLocal();
    }
    void OnLaunchLocalNotification(INotification*, const LocalNotificationData& d) override {
        Add("launch local " + d.mAlertBody);
    }
    void OnRemoteRegistration(INotification*, const NotificationEvent& e) override { Add("token " + e.mText); }
    void OnRemoteRegistrationFailed(INotification*, const NotificationError& e) override {
        Add("failed " + e.mText + " " + std::to_string(e.mCode));
    }
    void OnOpenUrl(INotification*, const NotificationEvent& e) override {
        // For this event the object is read as an OpenedUrl; a null one is recorded as "<null>"
        // instead of being followed.
        const auto* url = static_cast<const Zazi::Brasq::OpenedUrl*>(e.mObject);
        Add("url " + e.mText + " " + (url ? url->mHost + "|" + url->mPath + "|" + url->mQuery : "<null>"));
    }

    std::vector<std::string> mCalls;
    std::string mName;
    std::vector<std::string>* mShared = nullptr;
    std::function<void()> mOnLocal;

private:
    void Add(const std::string& call) {
        mCalls.push_back(call);
        if (mShared) mShared->push_back(mName + " " + call);
    }
};

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
        // the string holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-notify-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        ASSERT_TRUE(mSystem.Init(nullptr));
    }
    void TearDown() override {
        // The module is shut down only if its Init succeeded, and before the system it was given.
        // The folder goes last, when nothing writes to it any more.
        if (mStarted) mModule.Shutdown();
        mSystem.Shutdown();
        std::filesystem::remove_all(mFolder);
    }
    void Start() {
        // The folder is set first, so the module already points at the test's own store when Init
        // runs. A failed ASSERT leaves Start but not the calling test; mStarted then stays false.
        mModule.SetStoreFolder(mFolder.c_str());
        ASSERT_TRUE(mModule.Init(&mSystem, &mInfo, mSystem.GetAllocator()));
        mStarted = true;
    }
    void Pump() { mSystem.GetMessageDispatcher()->ProcessQueue(); }
    // Reads the file anew at each call; a missing file gives an empty text.
    std::string StoreText() {
        std::ifstream in(mModule.GetStorePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string mFolder;
    PlatformTest::TestSystem mSystem;
    ModuleInfo mInfo{0, "Notification", "push notification manager", 1900, 0};
    NotificationLinux mModule;
    bool mStarted = false;
};

TEST_F(NotificationTest, ScheduleListCancelThroughTheStore) {
    Start();
    const LocalNotificationData first{"Come back", "Play", "chime.wav", 3};
    const LocalNotificationData second{"Other", "", "", 0};
    EXPECT_TRUE(mModule.ScheduleLocalNotification(first, At(k2027 + 3661), 1113));
    // A taken id is refused, not overwritten: the store still gives the first notification for
    // 1113 below.
    EXPECT_FALSE(mModule.ScheduleLocalNotification(second, At(k2027), 1113));
    EXPECT_TRUE(mModule.ScheduleLocalNotification(second, At(k2027), 7));

    const std::string stored = StoreText();
    EXPECT_NE(stored.find("\"1113\""), std::string::npos) << stored;
    // 3661 seconds are one hour, one minute and one second past midnight.
    EXPECT_NE(stored.find("2027-01-01 01:01:01"), std::string::npos) << stored;
    // The loop below would pass on an empty folder, so the folder must be shown to hold something
    // first.
    EXPECT_TRUE(std::filesystem::directory_iterator(mFolder) != std::filesystem::directory_iterator());
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        EXPECT_EQ(entry.path().filename(), "notifications.json");  // no temporary left behind

    // A second module over the same folder sees what the first stored.
    NotificationLinux reader;
    // This module is never initialised: the folder is enough for reading the store.
    reader.SetStoreFolder(mFolder.c_str());
    ScheduledNotifications scheduled;
    ASSERT_TRUE(reader.GetScheduledLocalNotifications(&scheduled));
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled.at(1113), first);
    EXPECT_EQ(scheduled.at(7), second);

    EXPECT_TRUE(mModule.CancelLocalNotification(1113));
    EXPECT_FALSE(mModule.CancelLocalNotification(1113));
    // Emptied so that the count below comes from this read alone.
    scheduled.clear();
    mModule.GetScheduledLocalNotifications(&scheduled);
    EXPECT_EQ(scheduled.size(), 1u);
    mModule.CancelAllLocalNotifications();
    EXPECT_FALSE(mModule.CancelLocalNotification(7));
}

TEST_F(NotificationTest, CancelWithNothingScheduledAndDamagedStore) {
    Start();
    EXPECT_FALSE(mModule.CancelLocalNotification(1));
    // The text breaks off inside the entry of id 9, so it is no complete JSON, and not even the
    // entry of id 5 is taken over. The stream is a temporary, closed at the end of the statement,
    // so the text is in the file before the next read.
    std::ofstream(mModule.GetStorePath()) << "{\"5\": {\"alertBody\": 12}, \"x\": {}, \"9\": [";
    ScheduledNotifications scheduled;
    // A damaged store reads as an empty one and not as a failure.
    EXPECT_TRUE(mModule.GetScheduledLocalNotifications(&scheduled));
    EXPECT_TRUE(scheduled.empty());
    // Id 5 occurs in the damaged text but counts as free.
    EXPECT_TRUE(mModule.ScheduleLocalNotification({"a", "", "", 0}, At(k2027), 5));
}

// A store kept on one line by an earlier build reads the same; members of the wrong kind and a
// badge beyond 32 bits read as absent.
TEST_F(NotificationTest, StoresOnOneLineAndOddMembersRead) {
    Start();
    std::ofstream(mModule.GetStorePath())
        << "{\"12\":{\"alertBody\":\"Back\",\"alertAction\":\"Play\",\"soundName\":\"a.wav\",\"badge\":2,"
           "\"fireTime\":\"2027-01-01 00:00:00\"},"
           "\"13\":{\"alertBody\":7,\"badge\":4294967298,\"soundName\":\"b.wav\"}}";
    ScheduledNotifications scheduled;
    ASSERT_TRUE(mModule.GetScheduledLocalNotifications(&scheduled));
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled.at(12), (LocalNotificationData{"Back", "Play", "a.wav", 2}));
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give 2; the expected 0 shows that it
    // was dropped. The number given as alertBody becomes an empty text, and the entry is listed
    // without a fireTime.
    EXPECT_EQ(scheduled.at(13), (LocalNotificationData{"", "", "b.wav", 0}));
}

uint32_t gIds[] = {40, 40, 41};
int gIdDraw = 0;
// Starts over after three draws: 40, 40, 41, 40 and so on.
uint32_t ScriptedIds() { return gIds[gIdDraw++ % 3]; }

TEST_F(NotificationTest, ScheduleWithoutIdSkipsTakenIdsAndAnswersTheRealResult) {
    Start();
    // The counter is global and has to start at the first id for the draws below.
    gIdDraw = 0;
    mModule.SetIdSource(&ScriptedIds);
    ASSERT_TRUE(mModule.ScheduleLocalNotification({"a", "", "", 0}, At(k2027), 40));
    // Draws 40 twice, which is taken, and then gets 41.
    EXPECT_TRUE(mModule.ScheduleLocalNotification({"b", "", "", 0}, At(k2027)));
    ScheduledNotifications scheduled;
    mModule.GetScheduledLocalNotifications(&scheduled);
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled.at(40).mAlertBody, "a");
    EXPECT_EQ(scheduled.at(41).mAlertBody, "b");

    // A store that cannot be written is a failed scheduling, not a success.
    std::filesystem::remove_all(mFolder);
    // The next draw is 40, which is free now that the store is gone, so the false comes from the
    // failed write.
    EXPECT_FALSE(mModule.ScheduleLocalNotification({"c", "", "", 0}, At(k2027)));
}

TEST_F(NotificationTest, FiredNotificationsReachListenersInOrderAndLeaveTheStore) {
    Start();
    std::vector<std::string> shared;
    RecordingNotificationListener a, b;
    a.mName = "a";
    b.mName = "b";
    a.mShared = b.mShared = &shared;
    mModule.AddListener(&a);
    mModule.AddListener(&b);
    mModule.ScheduleLocalNotification({"late", "", "", 0}, At(k2027 + 60), 2);
    mModule.ScheduleLocalNotification({"due", "Go", "s.wav", 4}, At(k2027), 1);
    // Id 1 was due 59 seconds ago and id 2 is due in one second, so one notification fires,
    // whatever the order of scheduling.
    EXPECT_EQ(mModule.FireDueNotifications(At(k2027 + 59)), 1);
    EXPECT_TRUE(shared.empty());  // delivered at the next queue pass
    Pump();
    EXPECT_EQ(shared, (std::vector<std::string>{"a local due/Go/s.wav/4", "b local due/Go/s.wav/4"}));

    // A listener that leaves inside its call is not called again.
    a.mOnLocal = [&] { mModule.RemoveListener(&a); };
    // Firing takes the entry out of the store at once, so the second call finds nothing even
    // though the message is still waiting for Pump.
    EXPECT_TRUE(mModule.FireLocalNotification(2));
    EXPECT_FALSE(mModule.FireLocalNotification(2));
    Pump();
    EXPECT_FALSE(mModule.FireLocalNotification(0));
    ScheduledNotifications scheduled;
    mModule.GetScheduledLocalNotifications(&scheduled);
    EXPECT_TRUE(scheduled.empty());
    // One call for "due" and one for "late", in which the listener removed itself.
    EXPECT_EQ(a.mCalls.size(), 2u);
    // Still reached after the listener before it left in the same pass. The action and the sound
    // are empty, hence the three slashes in a row before the badge 0.
    EXPECT_EQ(b.mCalls.back(), "local late///0");
}

TEST_F(NotificationTest, RemoteRegistrationIsUnsupportedAndUrlsArriveWithTheirText) {
    Start();
    RecordingNotificationListener listener;
    mModule.AddListener(&listener);
    // Ends in a failure event with code -1, never in a token.
    mModule.RegisterForRemoteNotifications();
    Zazi::Brasq::OpenedUrl url;
    ASSERT_TRUE(Zazi::Brasq::OpenedUrl::Parse("VududaDezorApp://store/gems?pack=2", &url));
    mModule.ReceiveOpenUrl(url);
    Pump();
    // The event's text is the whole link; the host, path and query come from the parsed object.
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"failed unsupported -1", "url VududaDezorApp://store/gems?pack=2 store|/gems|pack=2"}));
    EXPECT_FALSE(mModule.IsRemoteNotificationEnabled());
    EXPECT_TRUE(mModule.IsLocalNotificationSupported());
    auto* settings = mModule.GetSettings();
    // Two ids lead to the same settings object, and an unknown one gives null.
    EXPECT_EQ(settings->AsInterface(0x0D095C68u), settings);
    EXPECT_EQ(settings->AsInterface(0xEE3F516Eu), settings);
    EXPECT_EQ(settings->AsInterface(0x12345678u), nullptr);
}

TEST_F(NotificationTest, LaunchNotificationReachesEachListenerOnce) {
    // Static because the system properties hold its bare address, and TearDown still runs after
    // the test's locals are gone.
    static const LocalNotificationData launch{"welcome back", "", "", 0};
    mSystem.GetProperties().SetInt("sys.os.localNotificationCount", 1);
    mSystem.GetProperties().SetPointer("sys.os.pushNotificationRawDataPointer", &launch);
    Start();
    RecordingNotificationListener first, second;
    mModule.AddListener(&first);
    mModule.AddListener(&first);
    mModule.AddListener(nullptr);
    mModule.AddListener(&second);
    // No Pump was needed. Adding the same listener again does not deliver a second time, adding
    // null is ignored, and a later listener still gets its own call.
    EXPECT_EQ(first.mCalls, (std::vector<std::string>{"launch local welcome back"}));
    EXPECT_EQ(second.mCalls, (std::vector<std::string>{"launch local welcome back"}));
}

TEST_F(NotificationTest, GenericModuleHasNoBadge) {
    struct Bare : NotificationLinux {
        // The qualified name calls the base class's version, past any override in
        // NotificationLinux.
        int Badge() { return Notification::GetBadgeNumber(); }
    } bare;
    EXPECT_EQ(bare.Badge(), -1);
}

} // namespace
