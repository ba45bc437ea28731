// The operational telemetry's bounded queues: filling, trimming (to the cap when the cap is
// lowered), the threshold warning, the limits 0, -1 and 1, refused events, and the hand-over.
#include "support/VantaScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zazi::Vanta;

// Events go in as numbered records and come back as the list of their numbers, so a test can tell
// from the numbers alone which events a trim kept and in what order. Threshold warnings are posted
// for the main thread and reach the counter only when the scope's clock is advanced, so a test
// reads the count through Warnings(), which advances it first.
class VantaTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope.Launch();  // the log writes its lines once the core runs
        // Warnings an earlier test's queue posted for the main thread and left undelivered go
        // before this test counts its own.
        mScope.Advance(0.0);
        // The fixture is both the callback's context and the key TearDown removes the observer by,
        // so no warning can reach a fixture that is gone.
        Zazi::Brasq::NotificationCenter::AddObserver(kVantaOtThresholdWarning, &CountWarning, this);
    }
    void TearDown() override { Zazi::Brasq::NotificationCenter::RemoveObserver(this); }
    static void CountWarning(void* context) { ++static_cast<VantaTelemetryTest*>(context)->mWarnings; }

    void Log(int number) {
        ::Json::Value record(::Json::objectValue);
        record["N"] = number;
        mDispatch.logEvent(kVantaOtNetworkEventType, record);
    }
    void LogRange(int first, int last) {
        for (int n = first; n <= last; ++n) Log(n);
    }
    // The numbers in the queue, oldest first; the queue is emptied.
    std::vector<int> Drain() {
        std::vector<int> numbers;
        // value() throws when the queue's type is not supported, which fails the test instead of
        // passing for an empty queue.
        const VantaOperationalTelemetryEvents events = mDispatch.getEvents(kVantaOtNetworkEventType).value();
        for (const VantaOperationalTelemetryEvent& event : events) {
            numbers.push_back(event.eventDictionary["N"].asInt());
        }
        return numbers;
    }
    // Delivers the warnings posted for the main thread.
    int Warnings() {
        mScope.Advance(0.0);
        return mWarnings;
    }

    TestSupport::VantaScope mScope;
    VantaOperationalTelemetryDispatchImpl mDispatch;
    int mWarnings = 0;
};

TEST_F(VantaTelemetryTest, AFullQueueDropsItsOldestHalfAndWarnsFromThreeQuarters) {
    LogRange(1, 74);
    EXPECT_EQ(Warnings(), 0);
    Log(75);
    EXPECT_EQ(Warnings(), 1) << "first warned at the 75th event";
    LogRange(76, 100);
    // Events 75 to 100 warn once each: 100 - 75 + 1 = 26.
    EXPECT_EQ(Warnings(), 26) << "and after each later one";
    // Event 101 finds 100 held: the oldest 50 (1 to 50) go, 51 to 100 stay, and with the new one
    // that makes 51.
    Log(101);
    EXPECT_TRUE(mScope.HasLine("purging (50) older events"));
    const std::vector<int> numbers = Drain();
    ASSERT_EQ(numbers.size(), 51u);
    EXPECT_EQ(numbers.front(), 51);
    EXPECT_EQ(numbers.back(), 101);
    EXPECT_TRUE(Drain().empty()) << "handed over and emptied";
}

TEST_F(VantaTelemetryTest, LoweringTheMaximumTrimsTheQueueToItDroppingTheOldest) {
    LogRange(1, 40);
    mDispatch.setMaxEventCount(kVantaOtNetworkEventType, 10);
    EXPECT_EQ(mDispatch.getMaxEventCount(kVantaOtNetworkEventType), 10);
    std::vector<int> numbers = Drain();
    ASSERT_EQ(numbers.size(), 10u);
    // Of 1 to 40 the newest ten remain, 31 to 40, without any new event being logged.
    EXPECT_EQ(numbers.front(), 31);
    LogRange(1, 10);
    Log(11);
    numbers = Drain();
    // Only the upper bound is checked here, since how many old events make room for the eleventh
    // is not this test's subject.
    EXPECT_LE(numbers.size(), 10u);
    EXPECT_EQ(numbers.back(), 11) << "the new event is kept";
}

TEST_F(VantaTelemetryTest, TheLimitsZeroMinusOneAndOne) {
    struct Case {
        int32_t max;
        int events;
        std::vector<int> kept;
    };
    std::vector<int> all;
    for (int n = 1; n <= 150; ++n) all.push_back(n);
    // 0 records nothing, -1 keeps all 150 though the default maximum is 100, and 1 keeps just the
    // newest event.
    const Case cases[] = {{0, 5, {}}, {-1, 150, all}, {1, 3, {3}}};
    for (const Case& c : cases) {
        mDispatch.setMaxEventCount(kVantaOtNetworkEventType, c.max);
        LogRange(1, c.events);
        EXPECT_EQ(Drain(), c.kept) << "maximum " << c.max;
    }
    // The cases above may have caused warnings of their own; they are delivered first and the
    // count cleared, so that only the unlimited queue is measured.
    Warnings();
    mWarnings = 0;
    mDispatch.setMaxEventCount(kVantaOtNetworkEventType, -1);
    LogRange(1, 120);
    EXPECT_EQ(Warnings(), 0) << "no limit, no warning";
}

TEST_F(VantaTelemetryTest, EventsWithoutTypeOrDataOrOfAnotherTypeAreNotRecorded) {
    mDispatch.logEvent(kVantaOtNetworkEventType, ::Json::Value(::Json::objectValue));
    EXPECT_TRUE(mScope.HasLine("logEvent called with nil or empty eventDictionary."));
    ::Json::Value record(::Json::objectValue);
    record["N"] = 1;
    mDispatch.logEvent("other", record);
    EXPECT_TRUE(mScope.HasLine("logEvent, unsupported OT eventType, other."));
    mDispatch.logEvent("", record);
    EXPECT_TRUE(mScope.HasLine("logEvent called with nil or empty eventType."));
    EXPECT_TRUE(Drain().empty());
    // An unsupported type gives no list at all, which differs from the empty list of a supported
    // type.
    EXPECT_FALSE(mDispatch.getEvents("other").has_value());
    EXPECT_EQ(mDispatch.getMaxEventCount(kVantaOtTrackingEventType), 100);
    mDispatch.logEvent(kVantaOtTrackingEventType, record);
    EXPECT_EQ(mDispatch.getEvents(kVantaOtTrackingEventType).value().size(), 1u);
}

} // namespace
