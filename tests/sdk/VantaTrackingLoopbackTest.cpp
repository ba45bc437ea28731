// Tracking end to end against the loopback test backend: the running SDK's life cycle opens a
// session (the launch's start event after its waiting period), a game event reaches the
// backend tracking implementation through the game's wrapper and the tracking front, and
// going to the background ends the session, which is posted at once over https to the
// backend environment's tracking URL with its session time and end.
#include "support/FakeVentrixTransport.h"
#include "support/VantaNetworkScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/tracking/VantaTrackingEventWrangler.h"
#include "sdk/tracking/VantaTrackingThreadProxy.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"
#include "sdk/tracking/VantaTrackingWrangler.h"
#include "sdk/wrapper/ZaziSPWrapper.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Vanta;
using TestSupport::VantaNetworkScope;

const std::string kTrackingOk = "{\"status\":200,\"body\":\"{\\\"resultCode\\\":0}\"}";

::Json::Value ParseLine(const std::string& line) {
    ::Json::Value value;
    ::Json::Reader().parse(line, value);
    return value;
}

// The recorded tracking posts.
std::vector<::Json::Value> TrackingPosts(VantaNetworkScope& net) {
    std::vector<::Json::Value> posts;
    for (const std::string& line : net.Backend().Requests()) {
        ::Json::Value request = ParseLine(line);
        if (request["path"].asString().rfind("/trk/tracking/api/core/logEvent", 0) == 0) posts.push_back(request);
    }
    return posts;
}

// The backend tracking implementation's worker front.
std::shared_ptr<VantaTrackingThreadProxy> TrackingBackend() {
    return std::dynamic_pointer_cast<VantaTrackingThreadProxy>(VantaBase::getComponent(VantaTrackingVentrixImpl::kComponentId));
}

// Waits with the SDK's clock moving on, as it would for the player: a post the worker found the
// network busy for, or one cancelled as the game went to the background, is tried again later.
bool WaitWithTheClock(VantaNetworkScope& net, const std::function<bool()>& done) {
    return net.WaitFor([&net, &done] {
        net.Scope().Advance(0.05);
        return done();
    });
}

std::shared_ptr<VantaTrackingWrangler> Front() {
    return std::dynamic_pointer_cast<VantaTrackingWrangler>(VantaBase::getComponent(VantaTracking::kComponentId));
}

// Starts the SDK online with the given answers after the ping's, answers the start-up requests
// with a director that names the loopback tracking URL, and ends the launch's waiting period.
void StartTrackingSession(VantaNetworkScope& net, TestSupport::FakeVentrixTransport& transport, const std::string& answers) {
    net.SetInfo("VantaDirectorUrlInt", "https://director.test");
    net.SetInfo("VantaServiceHostSuffixes", "test,127.0.0.1");
    ASSERT_TRUE(net.StartOnline(answers));
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; }));
    const std::string director = R"({"sellId":5,"serverData":[{"key":"ventrix.tracking","value":")" + net.Url("/trk") + R"("}]})";
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(director)));
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; }));
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(R"({"deviceId":"dev"})")));
    ASSERT_TRUE(net.WaitFor([&transport] { return transport.Waiting() == 1; }));
    ASSERT_TRUE(transport.Answer(TestSupport::FakeVentrixTransport::Json(R"({"uid":5})")));
    ASSERT_NE(Front(), nullptr);
    EXPECT_TRUE(Front()->isPreparingSession());
    net.Scope().Advance(VantaTrackingEventWrangler::kWaitingPeriod + 0.05);
    ASSERT_TRUE(Front()->sessionIsActive());
}

TEST(VantaTrackingLoopbackTest, AGameEventIsPostedWithItsSessionStartAndEnd) {
    TestSupport::FakeVentrixTransport transport;
    VantaNetworkScope net;
    ASSERT_NO_FATAL_FAILURE(StartTrackingSession(net, transport, kTrackingOk + "," + kTrackingOk + "," + kTrackingOk + "," + kTrackingOk));
    std::vector<Zazi::ZaziSP::ZaziSPWrapper::TrackingPair> pairs(10);
    pairs[0] = {15, kelvstl::string("level-7")};
    pairs[9] = {15, kelvstl::string("player")};
    ASSERT_TRUE(Zazi::ZaziSP::ZaziSPWrapper::LogCustomEvent10(3001, pairs));
    net.Scope().Advance(12.6);
    Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationDidEnterBackground);
    auto backend = TrackingBackend();
    ASSERT_NE(backend, nullptr);
    backend->runAndWait([] {});

    // The tracking worker may post the open session's first events on its own once it sees the
    // clock pass their post interval, before the session's end is logged: the events are then
    // in two posts, in order. Such a first post, in flight as the game goes to the background,
    // is cancelled with the foreground's transfers and tried again a second later: the clock
    // moves on while the test waits, as it would for the player (the session's values were
    // taken when it ended, above).
    // A cancelled post may still have reached the backend before its retry: the events are
    // gathered once each, by their step in the session.
    ::Json::Value events(::Json::arrayValue);
    ::Json::Value body;
    ASSERT_TRUE(WaitWithTheClock(net, [&] {
        std::map<int, ::Json::Value> bySteps;
        for (const ::Json::Value& post : TrackingPosts(net)) {
            EXPECT_EQ(post["method"].asString(), "POST");
            body = ParseLine(post["body"].asString());
            for (const ::Json::Value& event : body["events"]) bySteps.emplace(std::atoi(event["step"].asString().c_str()), event);
        }
        events = ::Json::Value(::Json::arrayValue);
        for (const auto& [step, event] : bySteps) events.append(event);
        return events.size() >= 4;
    }));
    ASSERT_EQ(events.size(), 4u) << events.toStyledString();
    EXPECT_EQ(events[0]["eventType"].asString(), "10002") << "a first launch is an install";
    EXPECT_EQ(events[1]["eventType"].asString(), "3001");
    EXPECT_EQ(events[1]["eventKeyType01"].asString(), "15");
    EXPECT_EQ(events[1]["eventValue01"].asString(), "level-7");
    EXPECT_EQ(events[1]["eventValue10"].asString(), "player");
    EXPECT_EQ(events[2]["eventType"].asString(), "10005");
    EXPECT_EQ(events[2]["eventValue01"].asString(), "13") << "the session's seconds";
    EXPECT_EQ(events[3]["eventType"].asString(), "20003");
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["step"].asString(), std::to_string(i + 1));
        EXPECT_EQ(events[i]["session"].asString(), events[0]["session"].asString());
    }
    EXPECT_EQ(body["installId"].asString().size(), 32u);
    EXPECT_EQ(body["sellId"].asString(), "5");
}

// Events logged while a post waits for its answer find no timer to set (the post holds the
// queue); once the answer is in they go all the same: on their post interval, or at once where
// they asked to be posted at once (a session full at 50 events). Cases: how many events are
// logged while the first post is held.
TEST(VantaTrackingLoopbackTest, EventsLoggedWhileAPostIsInFlightArePostedOnceItIsAnswered) {
    const struct {
        const char* name;
        size_t logged;
    } cases[] = {{"one event, on its interval", 1}, {"a full session, at once", VantaTrackingImplBase::kMaxEventsPerSession}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeVentrixTransport transport;
        VantaNetworkScope net;
        const std::string held = "{\"status\":200,\"body\":\"{\\\"resultCode\\\":0}\",\"hold\":true}";
        ASSERT_NO_FATAL_FAILURE(StartTrackingSession(net, transport, held + "," + kTrackingOk));
        auto backend = TrackingBackend();
        ASSERT_NE(backend, nullptr);
        auto inFlight = [&backend] {
            bool waiting = false;
            backend->runAndWait([&backend, &waiting] { waiting = backend->impl()->isRequestInProgress(); });
            return waiting;
        };
        const std::vector<Zazi::ZaziSP::ZaziSPWrapper::TrackingPair> pairs(10);
        ASSERT_TRUE(Zazi::ZaziSP::ZaziSPWrapper::LogCustomEvent10(3001, pairs));
        ASSERT_TRUE(WaitWithTheClock(net, [&net] { return TrackingPosts(net).size() == 1; })) << "the first events go on their interval";
        ASSERT_TRUE(inFlight());
        for (size_t i = 0; i < c.logged; ++i) ASSERT_TRUE(Zazi::ZaziSP::ZaziSPWrapper::LogCustomEvent10(3002, pairs));
        backend->runAndWait([] {});
        EXPECT_EQ(TrackingPosts(net).size(), 1u);

        net.Backend().Release();
        ASSERT_TRUE(WaitWithTheClock(net, [&net] { return TrackingPosts(net).size() >= 2; }));
        const ::Json::Value second = ParseLine(TrackingPosts(net)[1]["body"].asString())["events"];
        ASSERT_EQ(second.size(), c.logged);
        EXPECT_EQ(second[0]["eventType"].asString(), "3002");
    }
}

TEST(VantaTrackingLoopbackTest, ASessionTheServiceRefusesWith500StaysQueuedForTheNextAttempt) {
    TestSupport::FakeVentrixTransport transport;
    VantaNetworkScope net;
    ASSERT_NO_FATAL_FAILURE(StartTrackingSession(net, transport, "{\"status\":500,\"body\":\"busy\"}"));
    Zazi::Brasq::NotificationCenter::Post(Zazi::Brasq::NotificationCenter::kApplicationDidEnterBackground);
    ASSERT_TRUE(net.WaitFor([&net] { return !TrackingPosts(net).empty(); }));
    auto backend = TrackingBackend();
    ASSERT_NE(backend, nullptr);
    bool finished = false;
    ASSERT_TRUE(net.WaitFor([&backend, &finished] {
        backend->runAndWait([&backend, &finished] { finished = !backend->impl()->isRequestInProgress(); });
        return finished;
    }));
    backend->runAndWait([&backend] {
        ASSERT_EQ(backend->impl()->sessionsToPost().size(), 1u);
        EXPECT_EQ(backend->impl()->sessionsToPost()[0]->repostCount(), 1);
        EXPECT_EQ(backend->impl()->postRetryDelay(), 2.0);
    });
}

} // namespace
