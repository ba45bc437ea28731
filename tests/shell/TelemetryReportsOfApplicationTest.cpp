// The social layer's reports reach telemetry through the application's reporter: each report is
// its event, once, with the fields its event lists, and nothing leaves while the player does not
// share usage data.
#include "platform/Notification.h"
#include "profile/PlayerRecordFixture.h"
#include "services/ads/NotificationManager.h"
#include "services/social/SocialTelemetry.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "screens/battles/Battle.h"
#include "shell/TelemetryReportsOfApplication.h"
#include "support/TelemetrySink.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::ISocialTelemetry;
using Zazi::RivoriApp::RivoriTelemetryCoordinator;

// Puts the application's reporter between the tests and a recording sink, over a player record
// that has an id. The sink and the notification module are members handed over by address, so what
// SetUp installs globally must be taken out again before the fixture object dies.
class TelemetryReportsOfApplicationTest : public PlayerRecordTesting::PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mProfile->SetRivoriId("P1", 0);
        // Called only for its effect, the returned instance being dropped; TearDown's
        // DestroyInstance is its counterpart, so no coordinator is carried into the next test.
        RivoriTelemetryCoordinator::GetInstance();
        RivoriTelemetryCoordinator::SetEventSink(&mSink);
        Zazi::RivoriApp::SetSocialTelemetry(Zazi::RivoriApp::GetSocialTelemetryOfApplication());
        // The "opened link" row expects "15:3" as its second pair though its call passes only the
        // link: the 3 is this badge number, so the two must change together.
        mNotifications.SetBadgeNumber(3);
        Zazi::RivoriApp::NotificationManager::SetNotificationModule(&mNotifications);
    }
    // Undoes SetUp in reverse: the pointers to the members are cleared first, the coordinator goes
    // once it has no sink, and the player record, set up first, goes last.
    void TearDown() override {
        Zazi::RivoriApp::NotificationManager::SetNotificationModule(nullptr);
        Zazi::RivoriApp::SetSocialTelemetry(nullptr);
        RivoriTelemetryCoordinator::SetEventSink(nullptr);
        RivoriTelemetryCoordinator::DestroyInstance();
        PlayerRecordFixture::TearDown();
    }

    RecordingTelemetrySink mSink;
    Zazi::Brasq::NotificationLinux mNotifications;
};

// Sends each report twice, first with sharing off and then with it on. The sink is not cleared
// between the two, so the count of one also fails if the withheld report is kept back and
// delivered once sharing is on.
TEST_F(TelemetryReportsOfApplicationTest, EachSocialReportIsItsEventOnceAndNothingWhileUsageDataIsNotShared) {
    struct Row {
        const char* mReport;
        std::function<void(ISocialTelemetry&)> mSend;
        int32_t mId;
        // The leading pairs as "type:text".
        std::vector<std::string> mPairs;
    };
    // The number before the colon is the pair's mType, the rest its mText. Some arguments arrive
    // reworded: LogEvent80026(true, "U7") must give "15:U7" and "15:Automatic", with false
    // "15:Manual"; LogRateAnswer's 0 and 1 share the id 2071 and differ only in their first text.
    const std::vector<Row> rows = {
        {"opened link", [](ISocialTelemetry& t) { t.LogEvent10010("vududa://open"); }, 10010, {"15:vududa://open", "15:3"}},
        {"friend list", [](ISocialTelemetry& t) { t.LogEvent2010(4); }, 2010, {"14:4"}},
        {"automatic login", [](ISocialTelemetry& t) { t.LogEvent80026(true, "U7"); }, 80026, {"15:U7", "15:Automatic"}},
        {"asked login", [](ISocialTelemetry& t) { t.LogEvent80026(false, "U7"); }, 80026, {"15:U7", "15:Manual"}},
        {"automatic logout", [](ISocialTelemetry& t) { t.LogEvent80061(true); }, 80061, {"15:Automatic"}},
        {"asked logout", [](ISocialTelemetry& t) { t.LogEvent80061(false); }, 80061, {"15:Manual"}},
        {"friends copied", [](ISocialTelemetry& t) { t.LogEvent70016(5); }, 70016, {"14:5"}},
        {"login failed", [](ISocialTelemetry& t) { t.LogEvent90000("Facebook", "FBLoginFailed"); }, 90000,
         {"15:Facebook", "15:FBLoginFailed"}},
        {"wall post", [](ISocialTelemetry& t) { t.LogEvent80062("Wall", "Score"); }, 80062, {"15:Wall", "15:Score"}},
        {"invite", [](ISocialTelemetry& t) { t.LogEvent80063("Notification", "Invite"); }, 80063, {"15:Notification", "15:Invite"}},
        {"rated", [](ISocialTelemetry& t) { t.LogRateAnswer(0, 12); }, 2071, {"15:Rate it now", "15:12"}},
        {"rate later", [](ISocialTelemetry& t) { t.LogRateAnswer(1, 12); }, 2071, {"15:Rate later", "15:12"}},
    };
    // Read back through the getter, so the reporter tested is the one SetUp installed.
    ISocialTelemetry* reporter = Zazi::RivoriApp::GetSocialTelemetry();
    ASSERT_NE(reporter, nullptr);
    for (const Row& row : rows) {
        mSink.mEvents.clear();
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(false);
        row.mSend(*reporter);
        EXPECT_TRUE(mSink.mEvents.empty()) << row.mReport << " while usage data is not shared";
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
        row.mSend(*reporter);
        ASSERT_EQ(mSink.mEvents.size(), 1u) << row.mReport;
        EXPECT_EQ(mSink.mEvents[0].mId, row.mId) << row.mReport;
        // At least as many, not exactly: a row lists only the leading pairs and an event may carry
        // more. As an assertion it also keeps the loop below within the recorded pairs.
        ASSERT_GE(mSink.mEvents[0].mPairs.size(), row.mPairs.size()) << row.mReport;
        for (size_t i = 0; i < row.mPairs.size(); ++i) {
            const auto& pair = mSink.mEvents[0].mPairs[i];
            EXPECT_EQ(std::to_string(pair.mType) + ":" + pair.mText.c_str(), row.mPairs[i]) << row.mReport << " pair " << i;
        }
    }
}

// The game-server posts' ends: the seconds in flight (whole, rounded down), the player's id and
// the code; a failure says so in a second event.
TEST_F(TelemetryReportsOfApplicationTest, EachGameServerPostsEndIsReportedAndAFailureTwice) {
    Zazi::RivoriApp::NARC::IGameServerPostReport* report = Zazi::RivoriApp::GetGameServerPostReportOfApplication();
    struct Row {
        int32_t mElapsedMs;
        int32_t mCode;
        bool mFailed;
        std::vector<std::vector<std::string>> mEvents;
    };
    // 1999 ms must give "7:1", where rounding to the nearest would give 2, and 35030 ms gives
    // "7:35". The failed post's second event repeats its code, 408, as a pair of its own.
    const std::vector<Row> rows = {
        {1999, 200, false, {{"7:1", "15:gae:P1:200"}}},
        {35030, 408, true, {{"7:35", "15:gae:P1:408"}, {"15:408", "15:AppEngine Sweeper"}}},
    };
    for (const Row& row : rows) {
        for (const bool sharing : {false, true}) {
            mSink.mEvents.clear();
            Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(sharing);
            report->OnPostEnded(row.mElapsedMs, "P1", row.mCode, row.mFailed);
            // With sharing off the failure's second event must stay away too, so the row's list of
            // events is not consulted.
            if (!sharing) {
                EXPECT_TRUE(mSink.mEvents.empty()) << row.mCode;
                continue;
            }
            // The exact count, one for the success and two for the failure, also bounds the index
            // into the recorded events; their order matters.
            ASSERT_EQ(mSink.mEvents.size(), row.mEvents.size()) << row.mCode;
            for (size_t e = 0; e < row.mEvents.size(); ++e) {
                // Both events of a failure carry this same id, so only their pairs tell them
                // apart.
                EXPECT_EQ(mSink.mEvents[e].mId, 90000);
                for (size_t i = 0; i < row.mEvents[e].size(); ++i) {
                    const auto& pair = mSink.mEvents[e].mPairs[i];
                    EXPECT_EQ(std::to_string(pair.mType) + ":" + pair.mText.c_str(), row.mEvents[e][i]) << row.mCode << " event " << e;
                }
            }
        }
    }
}

} // namespace

namespace {

// The loading screen's battle text comes from the battle record the battle screens keep: its
// kind, its rematch flag and its friend flag, each in its own place; without a record there is
// nothing to describe.
TEST(BattleToLoadOfApplicationTest, TheCurrentBattleRecordGivesTheLoadingScreensBattleText) {
    using Zazi::RivoriApp::PaloSceneLoading;
    struct Row {
        int32_t source;
        bool rematch;
        bool friendly;
        const char* text;
    };
    // The two middle kBattleSourceCurrent rows swap the flags and expect different texts,
    // "C-Friendly Battle" and "C-Ranked Battle", so a reader that mixed up rematch and friend
    // would fail.
    const Row rows[] = {
        {Zazi::RivoriApp::kBattleSourceOffered, false, false, "I-Ranked Battle"},
        {Zazi::RivoriApp::kBattleSourceFriend, true, false, "R-Friendly Battle"},
        {Zazi::RivoriApp::kBattleSourceCurrent, false, true, "C-Friendly Battle"},
        {Zazi::RivoriApp::kBattleSourceCurrent, true, false, "C-Ranked Battle"},
        {Zazi::RivoriApp::kBattleSourceHistory, true, true, "R-Unknown Battle"},
    };
    for (const Row& row : rows) {
        // Drops the previous row's record before the global pointer is overwritten; the test
        // deletes no battle itself.
        Zazi::RivoriApp::ClearActiveBattle();
        Zazi::RivoriApp::ActiveBattle = new Zazi::RivoriApp::Battle();
        Zazi::RivoriApp::ActiveBattle->mSource = row.source;
        Zazi::RivoriApp::ActiveBattle->mRematch = row.rematch;
        Zazi::RivoriApp::ActiveBattle->mFriend = row.friendly;
        // A new one for each row, so no field is left over from the row before.
        PaloSceneLoading::BattleToLoad battle;
        ASSERT_TRUE(Zazi::RivoriApp::ReadBattleToLoad(battle)) << row.text;
        EXPECT_EQ(PaloSceneLoading::DescribeBattle(battle).c_str(), std::string(row.text));
    }
    // Sets up the case without a record, and keeps the last row's battle from reaching later tests
    // of the process, as no fixture cleans up here.
    Zazi::RivoriApp::ClearActiveBattle();
    PaloSceneLoading::BattleToLoad none;
    EXPECT_FALSE(Zazi::RivoriApp::ReadBattleToLoad(none));
}

} // namespace
