// The tracking queue through a scripted backend: what each post outcome does to the queue
// (accepted, refused with 400 or 415, failed with 500 or without an answer), the doubling
// retry delay, the record and session caps, opt-out while sessions wait, and a restart with
// the queue on disk; and the backend's records: session ids, steps, custom pairs and
// placeholders, and the session information, which names the installation only by its
// random id.
#include "support/TrackingDoubles.h"
#include "support/VantaScope.h"
#include "support/WaitUntil.h"

#include "sdk/core/VantaPersistenceImpl.h"
#include "sdk/tracking/VantaTracking.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace Zazi::Vanta;
using TestSupport::ScriptedVentrixTracking;

::Json::Value Custom(int32_t id, const std::string& value) {
    ::Json::Value parameters(::Json::objectValue);
    // The id travels as text, and the pair given as keyType01 and keyValue01 shows up in the
    // finished record as eventKeyType01 and eventValue01.
    parameters["eventType"] = std::to_string(id);
    parameters["keyType01"] = "15";
    parameters["keyValue01"] = value;
    return parameters;
}

// Runs the tracking implementation on its own worker with a scripted network. A test steps onto
// the worker with On() to log events, fire timers by hand and read the queue, and settles each
// post either with an outcome queued beforehand or with a later Answer(). Stopping an instance and
// starting another with the same store id plays a restart of the game.
class TrackingQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope.Launch();
        mTracking = Start();
    }
    void TearDown() override {
        Stop(mTracking);
    }
    // The store id names the saved state: the same id finds what an earlier instance left, a new
    // id begins as a first install.
    std::shared_ptr<ScriptedVentrixTracking> Start(const std::string& storeId = "test.trackingimpl.scripted") {
        auto tracking = std::make_shared<ScriptedVentrixTracking>(storeId);
        tracking->setup();
        // The state is restored on the worker, where the tests also read and change it. The
        // captures by reference rely on On() returning only after its function has run.
        tracking->On([&tracking] { tracking->restore(); });
        return tracking;
    }
    static void Stop(const std::shared_ptr<ScriptedVentrixTracking>& tracking) {
        // On() needs the worker, so an instance that was not made or has no thread manager is left
        // alone.
        if (!tracking || !tracking->threadManager()) return;
        // The cleanup runs on the worker and so has to come before the teardown that ends it.
        tracking->On([&tracking] { tracking->cleanup(); });
        tracking->teardown();
    }
    // A session start and one custom event, then a post attempt, all on the worker.
    void LogAndPost(ScriptedVentrixTracking& tracking, const std::string& value) {
        // One On() call keeps the three steps together, with no other worker task between them.
        // The start opens the session that the custom event then joins, so the post carries two
        // records.
        tracking.On([&tracking, &value] {
            tracking.logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
            tracking.logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, value));
            // The session start's short timer fires now.
            tracking.postIntervalTimerExpired();
        });
    }
    // Runs what the worker was given (a finished post hops back onto it).
    static void Drain(ScriptedVentrixTracking& tracking) {
        // The first round lets the tasks already waiting run, the second those they put on the
        // worker in turn.
        tracking.On([] {});
        tracking.On([] {});
    }

    // Declared before the tracking so that it is destroyed after it.
    TestSupport::VantaScope mScope;
    std::shared_ptr<ScriptedVentrixTracking> mTracking;
};

TEST_F(TrackingQueueTest, EachPostOutcomeKeepsOrDropsTheSessionAndSetsTheNextAttempt) {
    const struct {
        const char* mName;
        ScriptedVentrixTracking::Outcome mOutcome;
        size_t mQueuedAfter;
        double mRetryDelayAfter;
    } cases[] = {
        {"accepted", ScriptedVentrixTracking::Ok(), 0, 1.0},
        {"refused with 400", ScriptedVentrixTracking::Status(400), 0, 1.0},
        {"refused with 415", ScriptedVentrixTracking::Status(415), 0, 1.0},
        {"failed with 500", ScriptedVentrixTracking::Status(500), 1, 2.0},
        {"no answer (time-out)", ScriptedVentrixTracking::NoAnswer(), 1, 2.0},
        // An answer without an error but with a status outside 2xx is not an acceptance.
        {"a 302 without an error", ScriptedVentrixTracking::Outcome{true, false, 302}, 1, 2.0},
    };
    for (const auto& c : cases) {
        // Each case has a store of its own, or the session kept by a failed case would turn up in
        // the next one's queue.
        std::shared_ptr<ScriptedVentrixTracking> tracking = Start(std::string("test.trackingimpl.") + c.mName);
        // With so long an interval no second post goes out by itself, and the single body checked
        // below is the one forced by LogAndPost().
        tracking->mEnvironment->mPostInterval = 600;
        // An outcome queued before the post settles it without a call to Answer().
        tracking->Queue(c.mOutcome);
        LogAndPost(*tracking, c.mName);
        Drain(*tracking);
        ASSERT_EQ(tracking->Bodies().size(), 1u) << c.mName;
        const ::Json::Value body = tracking->Bodies()[0];
        ASSERT_EQ(body["events"].size(), 2u) << c.mName;
        EXPECT_EQ(body["events"][0]["eventType"].asString(), "10000") << c.mName;
        EXPECT_EQ(body["events"][1]["eventType"].asString(), "3001") << c.mName;
        EXPECT_EQ(body["events"][1]["eventValue01"].asString(), c.mName) << c.mName;
        // The count tells how often the session was sent before, so the first body carries 0 even
        // when the post then fails and the queued session is raised to 1.
        EXPECT_EQ(body["events"][1]["repostCount"].asString(), "0") << c.mName;
        tracking->On([&] {
            EXPECT_EQ(tracking->sessionsToPost().size(), c.mQueuedAfter) << c.mName;
            // This is the delay kept for the failure after this one. The first failure sets the
            // timer to 1 second and doubles the stored delay to 2, which is why the two values
            // checked for a failed case differ.
            EXPECT_EQ(tracking->postRetryDelay(), c.mRetryDelayAfter) << c.mName;
            EXPECT_FALSE(tracking->isRequestInProgress()) << c.mName;
            if (c.mQueuedAfter) {
                EXPECT_EQ(tracking->sessionsToPost()[0]->repostCount(), 1) << c.mName;
                EXPECT_EQ(tracking->postTimerInterval(), 1.0) << c.mName << ": the first retry waits a second";
            }
        });
        Stop(tracking);
    }
}

TEST_F(TrackingQueueTest, FailedPostsWaitTwiceAsLongEachTimeUpToFiveMinutesAndCarryTheirRepostCount) {
    LogAndPost(*mTracking, "first");
    // Each delay is twice the one before until 256 doubles to 512, which the limit cuts to 300;
    // the last entry shows that it stays there.
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (size_t attempt = 0; attempt < std::size(expected); ++attempt) {
        // No outcome was queued, so every post is held until it is answered here.
        ASSERT_TRUE(mTracking->Answer(ScriptedVentrixTracking::Status(500))) << attempt;
        Drain(*mTracking);
        mTracking->On([&] {
            EXPECT_EQ(mTracking->postTimerInterval(), expected[attempt]) << attempt;
            // Firing the timer by hand sends the next attempt, which the next round answers; after
            // the last round one post is still in flight.
            mTracking->postIntervalTimerExpired();
        });
    }
    const std::vector<::Json::Value> bodies = mTracking->Bodies();
    // The first post and one retry for each of the 11 delays make 12 bodies, so the last one
    // carries a repost count of 11.
    ASSERT_EQ(bodies.size(), std::size(expected) + 1);
    EXPECT_EQ(bodies[1]["events"][0]["repostCount"].asString(), "1");
    EXPECT_EQ(bodies.back()["events"][0]["repostCount"].asString(), std::to_string(std::size(expected)));
    // One post at a time: a new attempt while one is in flight sends nothing.
    mTracking->On([&] { mTracking->postPendingEvents(false); });
    EXPECT_EQ(mTracking->Bodies().size(), bodies.size());
    // A success resets the delay and empties the queue.
    ASSERT_TRUE(mTracking->Answer(ScriptedVentrixTracking::Ok()));
    Drain(*mTracking);
    mTracking->On([&] {
        EXPECT_TRUE(mTracking->sessionsToPost().empty());
        // The delay had reached 300 and one accepted post brings it back to its starting value.
        EXPECT_EQ(mTracking->postRetryDelay(), 1.0);
    });
}

TEST_F(TrackingQueueTest, TheFiftiethRecordPostsAtOnceAndTheQueueKeepsFewerThanFiftySessions) {
    mTracking->On([&] {
        mTracking->setPostInterval(600);
        mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
        // The session start is the first record and the loop adds 48, for i from 1 to 48, which
        // leaves the session one short of the 50 that post at once.
        for (int i = 1; i < 49; ++i) mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, std::to_string(i)));
    });
    EXPECT_TRUE(mTracking->Bodies().empty()) << "49 records wait for the timer";
    mTracking->On([&] { mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "50")); });
    // No timer was fired, so the fiftieth record alone caused this post.
    ASSERT_EQ(mTracking->Bodies().size(), 1u);
    EXPECT_EQ(mTracking->Bodies()[0]["events"].size(), 50u);
    ASSERT_TRUE(mTracking->Answer(ScriptedVentrixTracking::Ok()));
    Drain(*mTracking);

    // With the network down every attempt closes a session into the queue, and only the newest
    // are kept.
    mTracking->mNetworkUp = false;
    // Each round opens a session with a start event, and the post attempt moves it to the queue
    // although nothing can be sent. Sixty rounds are enough to run past the limit.
    mTracking->On([&] {
        for (int i = 0; i < 60; ++i) {
            mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
            mTracking->postPendingEvents(false);
        }
        // The limit is exclusive: the queue settles at one session below the constant, the oldest
        // having made room.
        EXPECT_EQ(mTracking->sessionsToPost().size(), ScriptedVentrixTracking::kMaxQueuedSessions - 1);
        // A network that is down has its own fixed retry time and does not use the doubling delay
        // of failed posts.
        EXPECT_EQ(mTracking->postTimerInterval(), ScriptedVentrixTracking::kNetworkDownRetry);
    });
    EXPECT_EQ(mTracking->Bodies().size(), 1u) << "nothing goes out while the network is down";
}

// The queue is one file, written whole: the events accepted within a while go into one write,
// not one write each, and what was written comes back after a restart.
TEST_F(TrackingQueueTest, EventsAcceptedTogetherAreWrittenToTheFileOnceAndSurviveARestart) {
    // The store's file carries the component prefix before the store id, so this has to match the
    // id Start() uses by default.
    const std::optional<std::string> path = VantaPersistenceImpl::getPersistencePath("[COMPONENT]test.trackingimpl.scripted", kVantaStorageCache);
    ASSERT_TRUE(path);
    // The file is read afresh on each call. One that does not exist yet gives an empty text, so
    // the search before the first write simply finds nothing.
    const auto fileText = [&] {
        std::ifstream file(*path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    mTracking->On([&] {
        // The long interval keeps the records from being posted, so they can only be waiting in
        // memory or in the file.
        mTracking->setPostInterval(600);
        mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
        for (int i = 0; i < 40; ++i) mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "waiting-" + std::to_string(i)));
        // A single pending save timer stands for all the events logged so far.
        EXPECT_TRUE(mTracking->hasSaveTimer());
    });
    EXPECT_EQ(fileText().find("waiting-"), std::string::npos) << "no write per event";
    mScope.Advance(ScriptedVentrixTracking::kSaveDelay);
    // Advancing the clock only makes the save due; the write is awaited in real time. The loop
    // counts from 0 to 39, so waiting-39 is the last event and its presence shows that the write
    // took in the whole batch.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return fileText().find("waiting-39") != std::string::npos; }, std::chrono::seconds(60)))
        << "the events went into one write once the delay passed";
    mTracking->On([&] { EXPECT_FALSE(mTracking->hasSaveTimer()); });
    // Accepted after that write and before the end: the end writes them.
    mTracking->On([&] { mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "last-one")); });
    // The file is read right after this call, so the teardown must have finished its write by the
    // time it returns.
    mTracking->teardown();
    EXPECT_NE(fileText().find("last-one"), std::string::npos);
    mTracking = Start();
    mTracking->On([&] {
        std::vector<std::string> values;
        // A copy, so adding the current session below does not change the tracking's own queue.
        // Restored records may sit in a queued session or in the current one; taking the queue
        // first keeps them in the order they were logged.
        std::vector<VantaTrackingSession> sessions = mTracking->sessionsToPost();
        sessions.push_back(mTracking->currentSessionObject());
        for (const VantaTrackingSession& session : sessions) {
            for (const ::Json::Value& record : session->events()) {
                if (record["eventType"].asString() == "3001") values.push_back(record["eventValue01"].asString());
            }
        }
        // The 40 waiting events and the last one; the session start is left out by its event type.
        ASSERT_EQ(values.size(), 41u);
        EXPECT_EQ(values.front(), "waiting-0");
        EXPECT_EQ(values.back(), "last-one");
    });
    EXPECT_TRUE(mTracking->Bodies().empty()) << "nothing was sent";
}

TEST_F(TrackingQueueTest, OptingOutDropsTheCurrentAndEveryQueuedSessionUnsent) {
    LogAndPost(*mTracking, "in flight");
    ASSERT_EQ(mTracking->Held(), 1u);
    // The first post is still held. With the network down, one record is logged before a further
    // post attempt and one after it, so the opt-out has more to drop than the session in flight.
    mTracking->mNetworkUp = false;
    mTracking->On([&] {
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "queued"));
        mTracking->postPendingEvents(false);
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "current"));
    });
    // The network is back before the opt-out, so the silence that follows comes from the switch
    // and not from a missing connection.
    mTracking->mNetworkUp = true;
    mTracking->On([&] { mTracking->setEnable(false); });
    // The post in flight fails; nothing is retried or sent afterwards.
    ASSERT_TRUE(mTracking->Answer(ScriptedVentrixTracking::Status(500)));
    Drain(*mTracking);
    mTracking->On([&] {
        EXPECT_TRUE(mTracking->sessionsToPost().empty());
        EXPECT_EQ(mTracking->currentSessionObject()->countOfEvents(), 0u);
        // A failed post would otherwise set a retry timer, as it does while tracking is on.
        EXPECT_FALSE(mTracking->hasPostTimer());
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "after"));
        mTracking->postPendingEvents(false);
        EXPECT_EQ(mTracking->currentSessionObject()->countOfEvents(), 0u) << "events after the opt-out are not recorded";
        EXPECT_EQ(mTracking->getSessionId(), "");
    });
    // The one body is the post that was already in flight when tracking was switched off.
    EXPECT_EQ(mTracking->Bodies().size(), 1u);
    // The switch survives a restart, with nothing queued.
    Stop(mTracking);
    mTracking = Start();
    mTracking->On([&] {
        EXPECT_FALSE(mTracking->enable());
        // No record of any kind is left to send, neither from before the opt-out nor from after
        // it.
        EXPECT_FALSE(mTracking->hasDataToPost());
    });
}

TEST_F(TrackingQueueTest, AnEventLoggedWhileTrackingIsOffIsDroppedNotQueued) {
    mTracking->On([&] {
        // No session is open here, and with tracking on such a record would be held and put first
        // into the next session. Switching on again before any session starts shows that it was
        // dropped and not held.
        mTracking->setEnable(false);
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "while off"));
        mTracking->setEnable(true);
    });
    LogAndPost(*mTracking, "back on");
    ASSERT_EQ(mTracking->Held(), 1u);
    std::string bodies;
    // The bodies are searched as one text, so the dropped record would be found in whichever post
    // or field it appeared.
    for (const ::Json::Value& body : mTracking->Bodies()) bodies += body.toStyledString();
    EXPECT_NE(bodies.find("back on"), std::string::npos);
    EXPECT_EQ(bodies.find("while off"), std::string::npos) << "nothing of the time tracking was off is sent later";
    // The accepted post leaves the queue, so the restart below does not bring this session back.
    ASSERT_TRUE(mTracking->Answer(ScriptedVentrixTracking::Status(200)));
    Drain(*mTracking);
    // Nor after a restart.
    Stop(mTracking);
    mTracking = Start();
    LogAndPost(*mTracking, "after the restart");
    bodies.clear();
    for (const ::Json::Value& body : mTracking->Bodies()) bodies += body.toStyledString();
    EXPECT_EQ(bodies.find("while off"), std::string::npos);
}

TEST_F(TrackingQueueTest, ARestartSendsTheQueueAndTheRecordsWaitingForASessionFromDisk) {
    mTracking->mNetworkUp = false;
    mTracking->On([&] {
        // Logged with no session open, this record is held until the start on the next line opens
        // one, and then takes step 1 ahead of the start itself.
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "before any session"));
        mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3002, "queued"));
        // The attempt closes the first session into the queue with three records: the held one,
        // the start and the queued event.
        mTracking->postPendingEvents(false);
        // The end becomes the last record of a second session and leaves none open, so the event
        // after it is held as pending.
        mTracking->logEvent(kVantaTrackingEventSessionEnd, ::Json::Value());
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3003, "after the end"));
        EXPECT_EQ(mTracking->pendingEvents().size(), 1u);
    });
    EXPECT_TRUE(mTracking->Bodies().empty());
    Stop(mTracking);

    mTracking = Start();
    // Long enough that no interval runs out by itself; the posts below are sent by hand.
    mTracking->mEnvironment->mPostInterval = 600;
    mTracking->On([&] {
        ASSERT_EQ(mTracking->sessionsToPost().size(), 2u);
        EXPECT_EQ(mTracking->sessionsToPost()[0]->events()[0]["eventType"].asString(), "3001") << "the held record went first";
        EXPECT_EQ(mTracking->sessionsToPost()[0]->events()[0]["step"].asString(), "1");
        EXPECT_EQ(mTracking->sessionsToPost()[0]->events()[1]["eventType"].asString(), "10000");
        EXPECT_EQ(mTracking->sessionsToPost()[0]->events()[1]["step"].asString(), "2");
        EXPECT_EQ(mTracking->sessionsToPost()[1]->events().back()["eventType"].asString(), "20003");
        ASSERT_EQ(mTracking->pendingEvents().size(), 1u) << "a record made outside a session survives the restart";
        EXPECT_EQ(mTracking->pendingEvents()[0]["eventType"].asString(), "3003");
        // The record held since before the restart joins the new session just as one held in the
        // same run would.
        mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
        EXPECT_EQ(mTracking->currentSessionObject()->events()[0]["eventType"].asString(), "3003");
        EXPECT_EQ(mTracking->currentSessionObject()->events()[0]["step"].asString(), "1");
    });
    // One outcome for each session to be sent: the two restored from disk and the one just
    // started.
    mTracking->Queue(ScriptedVentrixTracking::Ok());
    mTracking->Queue(ScriptedVentrixTracking::Ok());
    mTracking->Queue(ScriptedVentrixTracking::Ok());
    // This closes the current session behind the two restored ones and sends the oldest, as one
    // post carries one session.
    mTracking->On([&] { mTracking->postPendingEvents(false); });
    // Each accepted post sets the timer for the next session, and firing it sends that one. Two
    // firings are enough for the three sessions, and the check for a timer lets the remaining
    // round pass with nothing to do.
    for (int i = 0; i < 3; ++i) {
        Drain(*mTracking);
        mTracking->On([&] {
            if (mTracking->hasPostTimer()) mTracking->postIntervalTimerExpired();
        });
    }
    Drain(*mTracking);
    const std::vector<::Json::Value> bodies = mTracking->Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    // Index 2, since the held record and the session start come before it.
    EXPECT_EQ(bodies[0]["events"][2]["eventValue01"].asString(), "queued");
    EXPECT_EQ(bodies[0]["events"][0]["repostCount"].asString(), "0") << "the saved session had never been sent";
    EXPECT_EQ(bodies[2]["events"][0]["eventValue01"].asString(), "after the end");
}

TEST_F(TrackingQueueTest, RecordsAreNumberedWithinSessionsOfATimeStampedId) {
    mTracking->On([&] {
        mTracking->logEvent(kVantaTrackingEventVentrixCustom, Custom(3001, "early"));
        EXPECT_EQ(mTracking->currentSessionObject()->countOfEvents(), 0u) << "held until a session starts";
        mTracking->logEvent(kVantaTrackingEventAppStartAfterInstall, ::Json::Value());
        // The list may be read by reference because the whole check runs on the worker, where the
        // records are changed.
        const std::vector<::Json::Value>& events = mTracking->currentSessionObject()->events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0]["eventType"].asString(), "3001");
        EXPECT_EQ(events[0]["step"].asString(), "1");
        EXPECT_EQ(events[1]["eventType"].asString(), "10002");
        EXPECT_EQ(events[1]["step"].asString(), "2");
        const std::string id = mTracking->getSessionId();
        // 24 digits: eight for the date, six for the time of day and ten more.
        ASSERT_EQ(id.size(), 24u);
        EXPECT_EQ(events[1]["session"].asString(), id);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(id.substr(0, 8), events[1]["timestamp"].asString().substr(0, 8)) << "the id begins with the UTC date";
        // The time of day begins at index 8 in the id but at 9 in the timestamp, which has one
        // more character between date and time.
        EXPECT_EQ(id.substr(8, 6), events[1]["timestamp"].asString().substr(9, 6));
        // SESSION_START is 10004 once a session has started.
        mTracking->logEvent(kVantaTrackingEventSessionStart, ::Json::Value());
        EXPECT_EQ(mTracking->currentSessionObject()->events().back()["eventType"].asString(), "10004");
    });
}

TEST_F(TrackingQueueTest, CustomPairsArePackedFromOneAndPlaceholdersTakeTheTrackingAttributes) {
    struct Case {
        const char* mName;
        ::Json::Value mParameters;
        // An empty list means that the record must have no pair members at all.
        std::vector<std::pair<std::string, std::string>> mPairs;  // key type, value from 01
        const char* mEventType;
    };
    auto params = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
        ::Json::Value value(::Json::objectValue);
        for (const auto& [key, text] : entries) value[key] = text;
        return value;
    };
    // The highest number given sets how many pairs there are, and gaps below it take type 0 and an
    // empty value: type 01 and value 03 make three pairs. Numbers count from 1 to 20, with or
    // without the leading zero, so keyType1 is read as 01 while 0 and 21 are skipped. A
    // placeholder with an unknown or empty name becomes an empty text, and an unclosed one stays
    // as it is. Without an event type the record gets 0.
    const Case cases[] = {
        {"only an event type", params({{"eventType", "30024"}}), {}, "30024"},
        {"gaps filled", params({{"eventType", "7"}, {"keyType01", "2"}, {"keyValue03", "x"}}), {{"2", ""}, {"0", ""}, {"0", "x"}}, "7"},
        {"out of range skipped", params({{"eventType", "7"}, {"keyType21", "1"}, {"keyValue0", "z"}, {"keyType1", "5"}, {"keyValue01", "v"}}),
         {{"5", "v"}}, "7"},
        {"placeholders", params({{"eventType", "8"}, {"keyType01", "${kind}"}, {"keyValue01", "${missing}"}, {"keyType02", "${}"}, {"keyValue02", "${"}}),
         {{"seasonal", ""}, {"", "${"}}, "8"},
        {"no event type", params({{"keyType01", "1"}, {"keyValue01", "a"}}), {{"1", "a"}}, "0"},
    };
    for (const Case& c : cases) {
        mTracking->On([&] {
            // The value comes first and the name second, so ${kind} gives seasonal.
            mTracking->setTrackingAttribute("seasonal", "kind");
            mTracking->logEvent(kVantaTrackingEventAppStartNormal, ::Json::Value());
            mTracking->logEvent(kVantaTrackingEventVentrixCustom, c.mParameters);
            // The custom event was logged last, so it is the session's last record whatever the
            // cases before have left there.
            const ::Json::Value record = mTracking->currentSessionObject()->events().back();
            EXPECT_EQ(record["eventType"].asString(), c.mEventType) << c.mName;
            for (size_t n = 1; n <= 20; ++n) {
                char type[32];
                char value[32];
                // Two digits with a leading zero, as in eventKeyType01 up to eventKeyType20.
                std::snprintf(type, sizeof type, "eventKeyType%02zu", n);
                std::snprintf(value, sizeof value, "eventValue%02zu", n);
                // Pairs are numbered from 1 and the list from 0. Past the last pair the member
                // must be absent, not merely empty.
                if (n <= c.mPairs.size()) {
                    EXPECT_EQ(record[type].asString(), c.mPairs[n - 1].first) << c.mName << " pair " << n;
                    EXPECT_EQ(record[value].asString(), c.mPairs[n - 1].second) << c.mName << " pair " << n;
                } else {
                    EXPECT_FALSE(record.isMember(type)) << c.mName << " pair " << n;
                }
            }
        });
    }
}

TEST_F(TrackingQueueTest, SessionsNameTheInstallationOnlyByItsRandomId) {
    mTracking->Queue(ScriptedVentrixTracking::Ok());
    mTracking->On([&] {
        // Value first, then name, as with the tracking attributes. Of the two, the theme is sent
        // and the age gate's value is held back, so a custom value does not reach the body just by
        // being set.
        mTracking->addCustomSessionValue("2001-3", "ageGateDob");
        mTracking->addCustomSessionValue("blue", "theme");
    });
    LogAndPost(*mTracking, "x");
    Drain(*mTracking);
    ASSERT_EQ(mTracking->Bodies().size(), 1u);
    const ::Json::Value body = mTracking->Bodies()[0];
    const std::string installId = body["installId"].asString();
    EXPECT_EQ(installId.size(), 32u);
    EXPECT_EQ(body["theme"].asString(), "blue");
    EXPECT_EQ(body["sellId"].asString(), "1234");
    for (const char* key : {"ageGateDob", "advertiserID", "vendorId", "deviceId", "hwId", "uid", "aut", "pidMap", "gamePlayerId"}) {
        EXPECT_FALSE(body.isMember(key)) << key;
    }
    // The names above only cover the top level of the body. Searching the whole text for the
    // values also finds one sent under another name or inside an event.
    const std::string text = body.toStyledString();
    for (const char* value : {"device-7", "hw-3", "backend-9", "token-secret", "2001-3"}) {
        EXPECT_EQ(text.find(value), std::string::npos) << value;
    }
    // The id stays with the installation.
    Stop(mTracking);
    // The same store id, so the new instance has to read the installation's id from what the first
    // one saved.
    mTracking = Start();
    mTracking->Queue(ScriptedVentrixTracking::Ok());
    LogAndPost(*mTracking, "y");
    Drain(*mTracking);
    // The new instance counts only its own posts, so its first body is at index 0 again.
    ASSERT_EQ(mTracking->Bodies().size(), 1u);
    EXPECT_EQ(mTracking->Bodies()[0]["installId"].asString(), installId);
}

TEST_F(TrackingQueueTest, AFirstInstallFollowsTheDefaultSettingAndPostsWaitForEnvironmentData) {
    // DISABLE is the one setting here that turns a first install off; a word it does not know
    // leaves tracking on.
    const struct {
        const char* mFlag;
        bool mEnabled;
    } cases[] = {{"DISABLE", false}, {"enable", true}, {"maybe", true}};
    int store = 0;
    for (const auto& c : cases) {
        // A store of its own makes each case a first install, with no saved switch to take the
        // place of the default.
        auto tracking = std::make_shared<ScriptedVentrixTracking>("test.trackingimpl.first" + std::to_string(store++));
        // Set before the setup and the restore, so that the default is in place when the first
        // state is made.
        tracking->mDefaultFlag = c.mFlag;
        tracking->setup();
        tracking->On([&] { tracking->restore(); });
        tracking->On([&] { EXPECT_EQ(tracking->enable(), c.mEnabled) << c.mFlag; });
        Stop(tracking);
    }
    // No environment data: the post waits, and goes once an update succeeds.
    mTracking->mEnvironment->mDataAvailable = false;
    LogAndPost(*mTracking, "waiting");
    EXPECT_TRUE(mTracking->Bodies().empty());
    mTracking->mEnvironment->mDataAvailable = true;
    // With no interval the timer set after the update is due at once, which the check for 0.0
    // relies on.
    mTracking->mEnvironment->mPostInterval = 0;
    mTracking->On([&] {
        ::Json::Value failed(::Json::objectValue);
        failed["result"] = "0";
        // An update that failed brings no environment data, so the post goes on waiting.
        mTracking->onVentrixEnvironmentUpdateFinished(failed);
        EXPECT_TRUE(mTracking->isPostPending());
        ::Json::Value succeeded(::Json::objectValue);
        succeeded["result"] = "1";
        // Success does not send the post itself: it clears the waiting mark and sets the timer,
        // and the post goes when that fires.
        mTracking->onVentrixEnvironmentUpdateFinished(succeeded);
        EXPECT_FALSE(mTracking->isPostPending());
        EXPECT_EQ(mTracking->postTimerInterval(), 0.0);
        mTracking->postIntervalTimerExpired();
    });
    EXPECT_EQ(mTracking->Bodies().size(), 1u);
    // Without a tracking URL nothing is built.
    mTracking->Answer(ScriptedVentrixTracking::Ok());
    Drain(*mTracking);
    mTracking->mEnvironment->mTrackingUrl.reset();
    LogAndPost(*mTracking, "no url");
    EXPECT_EQ(mTracking->Bodies().size(), 1u);
}

} // namespace
