// Retention progression day by day, online with server time and offline on the device clock.
#include "StatsFixture.h"

#include <string>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::UserProfile;

// Moves the player's retention counters through time and checks where they land. The state is
// three device settings: the server count, the offline count and the start time. A test sets them
// with Counts, picks the mode and the moment with Online or Offline, calls
// UpdateRetentionProgression and compares State, which reads like 3/4@1700000000000. The settings
// persist between calls, so a test with several steps carries each result into the next one.
constexpr int64_t kRetentionDay = 86400000;
// A whole number of seconds, so it comes through the device clock in Offline unchanged.
constexpr int64_t kRetentionStart = 1700000000000;

class RetentionProgressionTest : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        AddContainer(u"GameDesignerCoefficients", u"{\"RetentionDurationMS\": 86400000}");
        mUser = UserProfile::GetInstance();
        // The link holds the address of mOnline, so flipping the flag is enough to switch mode.
        // TearDown clears the pointer because the flag goes away with the fixture.
        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = &mOnline;
    }
    void TearDown() override {
        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = nullptr;
        StatsFixture::TearDown();
    }
    void Counts(int32_t server, int32_t offline, int64_t start) {
        mUser->SetDeviceSettingInt(u"ServerRetentionProgression", server);
        mUser->SetDeviceSettingInt(u"OfflineRetentionProgression", offline);
        mUser->SetDeviceSettingInt64(u"RetentionStartTime", start);
    }
    void Online(int64_t nowMs) {
        mOnline = true;
        Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(nowMs);
    }
    void Offline(int64_t nowMs) {
        mOnline = false;
        // An earlier Online step may have set a server time; it is cleared so that the device
        // clock is what counts.
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        // The device clock holds whole seconds and the division drops the rest: 1500 would come
        // back as 1000. Times passed to Offline are therefore multiples of 1000, or the expected
        // start would not match.
        mClock.mUnixSeconds = nowMs / 1000;
    }
    std::string State() {
        return std::to_string(mUser->GetDeviceSettingInt(u"ServerRetentionProgression")) + "/" +
               std::to_string(mUser->GetDeviceSettingInt(u"OfflineRetentionProgression")) + "@" +
               std::to_string(mUser->GetDeviceSettingInt64(u"RetentionStartTime"));
    }

    bool mOnline = false;
    UserProfile* mUser = nullptr;
};

// Builds the expected text in the same format as State, so the two must change together.
std::string RetentionState(int32_t server, int32_t offline, int64_t start) {
    return std::to_string(server) + "/" + std::to_string(offline) + "@" + std::to_string(start);
}

// A period from the coefficients or a start from the saved settings the time rule refuses, or a
// saved count that would take the window past 64 bits, is no window the player is in: the count
// starts again, online or off, and nothing overflows.
TEST_F(RetentionProgressionTest, APeriodStartOrCountPastTheTimeRuleStartsTheCountAgain) {
    // The period is kept as text because it is pasted into the JSON as it stands. In the rows with
    // a large period and count, the product leaves 64 bits: 253402300799000 times INT32_MAX is
    // about 5.4e23, against a limit of about 9.2e18.
    const struct {
        const char* mPeriod;
        int32_t mServer;
        int32_t mOffline;
        int64_t mStart;
        bool mOnline;
    } rows[] = {
        {"86400000", 3, 3, INT64_MIN, true},
        {"86400000", 3, 3, INT64_MIN, false},
        {"86400000", 2, 5, INT64_MIN, true},
        {"86400000", 3, 3, INT64_MAX, true},
        {"9223372036854775807", 3, 3, kRetentionStart, true},
        {"-86400000", 3, 3, kRetentionStart, false},
        {"253402300799000", INT32_MAX, INT32_MAX, kRetentionStart, true},
        {"253402300799000", 2, INT32_MAX, kRetentionStart, true},
        {"253402300799000", INT32_MIN, INT32_MIN, kRetentionStart, false},
    };
    // With a valid start and a one-day period, counts of 3/3 would move to 4/4 at this moment, as
    // OnlineDayByDay shows. Ending at 1/1 with a new start therefore shows that the saved window
    // was refused.
    const int64_t now = kRetentionStart + 3 * kRetentionDay;
    for (const auto& row : rows) {
        const std::string data = std::string(R"({"RetentionDurationMS": )") + row.mPeriod + "}";
        AddContainer(u"GameDesignerCoefficients", std::u16string(data.begin(), data.end()).c_str());
        Counts(row.mServer, row.mOffline, row.mStart);
        if (row.mOnline) Online(now);
        else Offline(now);
        mUser->UpdateRetentionProgression();
        EXPECT_EQ(State(), RetentionState(1, 1, now)) << row.mPeriod << " " << row.mServer << "/" << row.mOffline << "@" << row.mStart;
    }
}

// Count N holds from day N - 1 after the start and moves on once day N is reached. Count 3 stays
// at day 2.5 and becomes 4 at day 3. At day 6.5 count 4 has missed period 5, which ran from day 4
// to day 5, so both counts restart at 1 with that moment as the new start. A time one millisecond
// before the start also restarts them.
TEST_F(RetentionProgressionTest, OnlineDayByDay) {
    Counts(3, 3, kRetentionStart);
    struct Step {
        int64_t mAt;
        std::string mState;
    };
    const Step steps[] = {
        {kRetentionStart + 5 * kRetentionDay / 2, RetentionState(3, 3, kRetentionStart)},   // half a day into period 3
        {kRetentionStart + 3 * kRetentionDay, RetentionState(4, 4, kRetentionStart)},       // period 4 has come
        {kRetentionStart + 7 * kRetentionDay / 2, RetentionState(4, 4, kRetentionStart)},
        {kRetentionStart + 13 * kRetentionDay / 2, RetentionState(1, 1, kRetentionStart + 13 * kRetentionDay / 2)},   // a period was missed
        {kRetentionStart + 13 * kRetentionDay / 2 + kRetentionDay, RetentionState(2, 2, kRetentionStart + 13 * kRetentionDay / 2)},
        {kRetentionStart + 13 * kRetentionDay / 2 - 1, RetentionState(1, 1, kRetentionStart + 13 * kRetentionDay / 2 - 1)},   // the clock went back
    };
    for (const Step& step : steps) {
        Online(step.mAt);
        mUser->UpdateRetentionProgression();
        EXPECT_EQ(State(), step.mState) << step.mAt - kRetentionStart;
        // Online, both counters move together, so they agree after every step, restarts included.
        EXPECT_TRUE(mUser->IsRetentionInSync());
    }
}

// Traced in days with offline count 5: at day 4.5 X is 0.5, inside 0 to 10, so the server count
// takes over 5. At day 15 X is 11, past 10, so the offline run is dropped, and the confirmed run
// has missed its period too. At day 3 X is -1, so the offline count goes back to 3, and since day
// 3 is due for period 4, both end at 4.
TEST_F(RetentionProgressionTest, OfflineProgressIsSettledOnceBackOnline) {
    struct Case {
        const char* mWhat;
        int32_t mServer;
        int32_t mOffline;
        int64_t mNow;
        std::string mState;
    };
    // X = now - start - D * (Offline - 1); accepted when 0 < X <= 2 * D * Offline.
    const Case cases[] = {
        {"accepted", 3, 5, kRetentionStart + 4 * kRetentionDay + kRetentionDay / 2, RetentionState(5, 5, kRetentionStart)},
        {"beyond the window: rewound", 3, 5, kRetentionStart + 15 * kRetentionDay, RetentionState(1, 1, kRetentionStart + 15 * kRetentionDay)},
        {"offline behind: reset", 5, 3, kRetentionStart + 15 * kRetentionDay, RetentionState(1, 1, kRetentionStart + 15 * kRetentionDay)},
        {"before the period: rewound, then the next period", 3, 5, kRetentionStart + 3 * kRetentionDay, RetentionState(4, 4, kRetentionStart)},
    };
    for (const Case& c : cases) {
        // Unlike the day-by-day test, each case starts again from its own counts.
        Counts(c.mServer, c.mOffline, kRetentionStart);
        Online(c.mNow);
        mUser->UpdateRetentionProgression();
        EXPECT_EQ(State(), c.mState) << c.mWhat;
    }
}

TEST_F(RetentionProgressionTest, RewindTakesBackThePeriodsCountedOffline) {
    Goal& goal = mCatalogue.AddGoal(1, Goal::kTypeRetention, 49, 7);
    goal.mStreak = true;
    goal.mTimesToComplete = 7;
    // Init comes after the goal is set up, because Status(1) needs a status entry for it.
    mStats->Init();
    Status(1).mProgress = 5;
    // Back online with 3 confirmed and 5 counted, before the offline run's last period began;
    // period 3 of the confirmed run is still running, so nothing else happens.
    Counts(3, 5, kRetentionStart);
    Online(kRetentionStart + 5 * kRetentionDay / 2);
    mUser->UpdateRetentionProgression();
    // X is 2.5 - 4 = -1.5 days, so the offline run is refused. The two periods counted beyond the
    // confirmed 3 are taken off the streak goal: 5 - 2 = 3.
    EXPECT_EQ(Status(1).GetProgress(), 3);
    EXPECT_EQ(mUser->GetDeviceSettingInt(u"OfflineRetentionProgression"), 3);
}

TEST_F(RetentionProgressionTest, OfflineOnlyTheOfflineCountMoves) {
    Counts(3, 3, kRetentionStart);
    Offline(kRetentionStart + 3 * kRetentionDay);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(3, 4, kRetentionStart));
    EXPECT_FALSE(mUser->IsRetentionInSync());
    // One second into the next period, counting on from the offline 4 left by the step before.
    Offline(kRetentionStart + 4 * kRetentionDay + 1000);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(3, 5, kRetentionStart));
    // A device clock set back before the start.
    Offline(kRetentionStart - kRetentionDay);
    mUser->UpdateRetentionProgression();
    // A clock before the start resets the server count as well, even though the player is offline.
    EXPECT_EQ(State(), RetentionState(1, 1, kRetentionStart - kRetentionDay));
}

TEST_F(RetentionProgressionTest, TheDeviceClockPast2038KeepsCounting) {
    // 2040-01-01: the seconds no longer fit 32 signed bits.
    const int64_t start = 2208988800000;
    // The start is 2208988800 seconds, above the 32-bit limit of 2147483647. Cut to 32 bits it
    // would turn negative and lie before the start, giving a restart instead of offline count 3.
    Counts(2, 2, start);
    Offline(start + 2 * kRetentionDay);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(2, 3, start));
}

TEST_F(RetentionProgressionTest, AFirstRunStartsAtPeriodOneOnBothCounters) {
    // Counts is not called here, so the update finds no saved counters or start and has to set all
    // three itself.
    Offline(kRetentionStart);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(1, 1, kRetentionStart));
}

TEST_F(RetentionProgressionTest, WithoutAPeriodLengthOnlyTheSameMomentAdvances) {
    // With the key absent the period length acts as 0, so every period begins and ends at the
    // start itself. The same moment moves 2 to 3, and one millisecond later is already past the
    // window.
    AddContainer(u"GameDesignerCoefficients", u"{}");
    Counts(2, 2, kRetentionStart);
    Online(kRetentionStart);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(3, 3, kRetentionStart));
    Online(kRetentionStart + 1);
    mUser->UpdateRetentionProgression();
    EXPECT_EQ(State(), RetentionState(1, 1, kRetentionStart + 1));
}

} // namespace
} // namespace PlayerRecordTesting
