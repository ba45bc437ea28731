// The tracking family around the queue: the server-to-server records and requests, the front's
// gate on the tracking session, the event wrangler's start events and session time, and the
// game wrapper's custom events, opt-out and age-gate value.
#include "support/TrackingDoubles.h"
#include "support/VantaScope.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/tracking/VantaTrackingEventWrangler.h"
#include "sdk/tracking/VantaTrackingWrangler.h"
#include "sdk/wrapper/ZaziSPWrapper.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::Vanta;
using TestSupport::ScriptedS2STracking;

::Json::Value Params(std::initializer_list<std::pair<const char*, const char*>> entries) {
    ::Json::Value value(::Json::objectValue);
    // Each text is stored as a JSON string, so {"eventType", "7"} arrives as "7" and not as a
    // number. A key given twice would keep its last text.
    for (const auto& [key, text] : entries) value[key] = text;
    return value;
}

// The rows share one component and their records pile up in it, so the checks are relative: either
// the newest record or the change in the count. A new row must not rely on an empty session.
TEST(VantaTrackingS2STest, EachMarketingEventBecomesOneRecordAndOthersNone) {
    TestSupport::VantaScope scope;
    scope.Launch();
    auto tracking = std::make_shared<ScriptedS2STracking>("test.trackingimpl.s2s");
    tracking->setup();
    const struct {
        const char* mType;
        ::Json::Value mParameters;
        const char* mEventType;  // null: no record
        const char* mName;       // null: only "eventType"
        // Holds the three expected pairs in slot order 01 to 03. A row with a name needs all
        // three, because the loop below indexes 0 to 2 without asking for the size; a row without
        // a name returns earlier and may leave it empty.
        std::vector<std::pair<std::string, std::string>> mPairs;
    } cases[] = {
        {kVantaTrackingEventAppStartAfterInstall, ::Json::Value(), "101", "Launch", {{"0", ""}, {"0", ""}, {"0", ""}}},
        {kVantaTrackingEventAppStartFromPush, ::Json::Value(), "102", "NotificationLaunch", {{"0", ""}, {"0", ""}, {"0", ""}}},
        {kVantaTrackingEventAppResumeFromUrl, ::Json::Value(), "103", "Resume", {{"0", ""}, {"0", ""}, {"0", ""}}},
        {kVantaTrackingEventMtxItemPurchased, Params({{kVantaTrackingKeyMtxPrice, "0.99"}}), "105", "Purchase",
         {{"tvalue", ""}, {"fvalue", "0.99"}, {"0", ""}}},
        {"VENTRIXS2S::CUSTOM", Params({{"eventType", "7"}, {"name", "X"}, {"keyType01", "k"}, {"keyValue01", "v"}}), "7", "X",
         {{"k", "v"}, {"0", ""}, {"0", ""}}},
        {"VENTRIXS2S::CUSTOM", Params({{"eventType", "7"}}), "7", nullptr, {}},
        {kVantaTrackingEventSessionEnd, ::Json::Value(), nullptr, nullptr, {}},
        {kVantaTrackingEventVentrixCustom, Params({{"eventType", "3001"}}), nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        tracking->On([&] {
            // A session end closes the session for posting: records are counted wherever they are.
            auto records = [&tracking] {
                // Adding both places keeps the sum steady when a session changes hands: six
                // records that move from the current session to the waiting ones still count as 6,
                // while the current session alone would seem to have lost them.
                size_t count = tracking->currentSessionObject()->countOfEvents();
                for (const auto& session : tracking->sessionsToPost()) count += session->countOfEvents();
                return count;
            };
            const size_t before = records();
            tracking->logEvent(c.mType, c.mParameters);
            // Fetched after logEvent, since the call may close the session that was current before
            // it.
            const std::vector<::Json::Value>& events = tracking->currentSessionObject()->events();
            // The return leaves only the lambda, so the loop goes on with the next row.
            if (!c.mEventType) {
                EXPECT_EQ(records(), before) << c.mType;
                return;
            }
            // An ASSERT in a lambda also ends just the lambda. It guards back(), which is
            // undefined on an empty vector.
            ASSERT_FALSE(events.empty()) << c.mType;
            const ::Json::Value& record = events.back();
            EXPECT_EQ(record["eventType"].asString(), c.mEventType) << c.mType;
            // A custom event that names only its type gives a record with that single member: no
            // name, no transaction id and no padded pairs, so the checks below don't apply to it.
            if (!c.mName) {
                EXPECT_EQ(record.size(), 1u) << c.mType;
                return;
            }
            EXPECT_EQ(record["eventName"].asString(), c.mName) << c.mType;
            EXPECT_EQ(record["transactionId"].asString().size(), 36u) << c.mType;
            const char* digits[] = {"01", "02", "03"};
            // For the purchase row, n = 1 reads "eventKeyType02" and "eventValue02" and expects
            // "fvalue" and "0.99". JsonCpp turns an absent member into "" as well, so for an
            // unused slot it is the key type "0" that shows the pair was written.
            for (size_t n = 0; n < 3; ++n) {
                EXPECT_EQ(record[std::string("eventKeyType") + digits[n]].asString(), c.mPairs[n].first) << c.mType << n;
                EXPECT_EQ(record[std::string("eventValue") + digits[n]].asString(), c.mPairs[n].second) << c.mType << n;
            }
        });
    }
    tracking->On([&] { tracking->cleanup(); });
    tracking->teardown();
}

TEST(VantaTrackingS2STest, ASessionIsPostedWithTheApiVersionAndWithoutDeviceIds) {
    TestSupport::VantaScope scope;
    scope.Launch();
    auto tracking = std::make_shared<ScriptedS2STracking>("test.trackingimpl.s2s.post");
    tracking->setup();
    tracking->On([&] { tracking->restore(); });
    // The answer is queued before any event is logged, so a post that goes out finds one instead
    // of staying held.
    tracking->Queue(ScriptedS2STracking::Ok());
    // Declared outside the lambda to outlive it. If the ASSERT inside fails, just the lambda ends
    // and this stays null, which the check after it turns into the end of the test.
    std::shared_ptr<VantaVentrixRequest> request;
    tracking->On([&] {
        // The value comes first and the key second. It is set before the request is built, because
        // the body is read from that request.
        tracking->addCustomSessionValue("Tux", "deviceBrand");
        tracking->logEvent(kVantaTrackingEventAppStartAfterInstall, ::Json::Value());
        // Moves the session with its one launch event to the waiting ones, which is why exactly
        // one is expected there and why adEvents[0] is the launch.
        tracking->prepareForPost();
        ASSERT_EQ(tracking->sessionsToPost().size(), 1u);
        request = tracking->createPostRequest(tracking->sessionsToPost()[0]);
    });
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->api(), "/s2s/api/core/postEvents");
    EXPECT_EQ(request->urlParameters().at("apiVer"), "1.0.0");
    const ::Json::Value& body = request->jsonData();
    EXPECT_EQ(body["adEvents"][0]["eventType"].asString(), "101");
    EXPECT_EQ(body["deviceBrand"].asString(), "Tux") << "custom session values replace the standard ones";
    EXPECT_EQ(body["installId"].asString().size(), 32u);
    // isMember also finds a key whose value is null or empty, so these keys have to be left out of
    // the body altogether.
    for (const char* key : {"deviceId", "ventrixId", "advertiserID", "vendorID", "macAddress", "carrierName", "fbAttrId", "gamePlayerId"}) {
        EXPECT_FALSE(body.isMember(key)) << key;
    }
    // Without a sell id no request is made.
    tracking->mEnvironment->mSellId.reset();
    // The variable still holds the first request, so a null afterwards can come only from this
    // call. The same session is used again, which leaves the sell id as the difference. The body
    // reference above belongs to the old request and must not be read from here on.
    tracking->On([&] { request = tracking->createPostRequest(tracking->sessionsToPost()[0]); });
    EXPECT_EQ(request, nullptr);
    tracking->On([&] { tracking->cleanup(); });
    tracking->teardown();
}

class TrackingFrontTest : public ::testing::Test {
protected:
    // The launch has to come first, as the components are looked up in the registry it fills. The
    // recorder joins while the start event is still pending, so it misses nothing.
    void SetUp() override {
        mScope.Launch();
        mFront = std::dynamic_pointer_cast<VantaTrackingWrangler>(VantaBase::getComponent(VantaTracking::kComponentId));
        mEvents = std::dynamic_pointer_cast<VantaTrackingEventWrangler>(VantaBase::getComponent(VantaTrackingEventWrangler::kComponentId));
        VantaBase::registerComponent(mRecorder, "com.zazi.vanta.trackingimpl.test");
    }
    // Keeps the order of arrival and drops the parameters, so a test can compare a whole sequence
    // at once.
    std::vector<std::string> Types() const {
        std::vector<std::string> types;
        for (const auto& [type, parameters] : mRecorder->mEvents) types.push_back(type);
        return types;
    }
    // Members are destroyed in reverse order, so the fixture lets go of its components before the
    // scope ends.
    TestSupport::VantaScope mScope;
    std::shared_ptr<VantaTrackingWrangler> mFront;
    std::shared_ptr<VantaTrackingEventWrangler> mEvents;
    std::shared_ptr<TestSupport::RecordingTrackingFront> mRecorder = std::make_shared<TestSupport::RecordingTrackingFront>();
};

TEST_F(TrackingFrontTest, EventsOutsideASessionAreDroppedAndThoseOfTheWaitingPeriodFollowTheStart) {
    ASSERT_NE(mFront, nullptr);
    ASSERT_NE(mEvents, nullptr);
    // The launch made an install start pending; the waiting period has not ended.
    ASSERT_TRUE(mEvents->pendingEventType().has_value());
    EXPECT_EQ(*mEvents->pendingEventType(), kVantaTrackingEventAppStartAfterInstall);
    // Logged before the start event has gone out: it must be held, then delivered behind the
    // start.
    mFront->logEvent("VANTASTANDARD::HELD", ::Json::Value());
    // A link within the waiting period replaces the start; the period is not extended.
    mScope.Advance(0.1);
    mEvents->onApplicationOpenedByUrl("vududa://x", "", ::Json::Value());
    mScope.Advance(0.1);
    EXPECT_TRUE(mRecorder->mEvents.empty());
    // Nothing had arrived after 0.2 s and everything must be there after 0.3 s. Had the link at
    // 0.1 s restarted the period, it would end later than 0.3 s and the next check would fail.
    mScope.Advance(0.1);
    EXPECT_EQ(Types(), (std::vector<std::string>{kVantaTrackingEventAppStartAfterInstall, "VANTASTANDARD::HELD"}))
        << "a resume from a link does not outrank an install start";
    // This makes 12.9 s since the launch, or 12.6 s since the start went out. Either is reported
    // as "13", where cutting off the fraction would give "12".
    mScope.Advance(12.6);
    mEvents->onApplicationBackground();
    EXPECT_EQ(Types(), (std::vector<std::string>{kVantaTrackingEventAppStartAfterInstall, "VANTASTANDARD::HELD", kVantaTrackingEventSessionTime,
                                                 kVantaTrackingEventSessionEnd}));
    EXPECT_EQ(mRecorder->mEvents[2].second[kVantaTrackingKeyDuration].asString(), "13");
    mFront->logEvent("VANTASTANDARD::LATE", ::Json::Value());
    EXPECT_EQ(mRecorder->mEvents.size(), 4u) << "after the session's end events are dropped";
}

TEST_F(TrackingFrontTest, TheLaterOfTwoStartsWinsOnlyWhenItIsMoreSpecific) {
    const struct {
        const char* mPending;
        const char* mNew;
        bool mHigher;
    } cases[] = {
        {kVantaTrackingEventAppStartNormal, kVantaTrackingEventAppStartFromUrl, true},
        {kVantaTrackingEventAppStartNormal, kVantaTrackingEventAppStartAfterInstall, true},
        {kVantaTrackingEventAppStartAfterInstall, kVantaTrackingEventAppStartFromPush, true},
        {kVantaTrackingEventAppStartAfterInstall, kVantaTrackingEventAppStartNormal, false},
        {kVantaTrackingEventAppStartFromUrl, kVantaTrackingEventAppStartFromPush, true},
        {kVantaTrackingEventAppStartFromUrl, kVantaTrackingEventAppResumeFromUrl, false},
        {kVantaTrackingEventAppResumeNormal, kVantaTrackingEventAppResumeFromUrl, true},
        {kVantaTrackingEventAppResumeNormal, kVantaTrackingEventAppStartNormal, false},
        {kVantaTrackingEventAppStartFromPush, kVantaTrackingEventAppResumeFromPush, false},
    };
    // The call takes the new event first, while the rows list the pending one first.
    for (const auto& c : cases) EXPECT_EQ(mEvents->isPrecedenceHigherForEvent(c.mNew, c.mPending), c.mHigher) << c.mPending << " <- " << c.mNew;
}

TEST_F(TrackingFrontTest, TheWrapperSendsCustomEventsAsTenPaddedPairsAndOptsOutWithItsNotice) {
    // Takes the front's own id, so the wrapper's calls reach the recorder directly, with no
    // waiting period or session gate in between.
    VantaBase::registerComponent(mRecorder, VantaTracking::kComponentId);
    using Wrapper = Zazi::ZaziSP::ZaziSPWrapper;
    std::vector<Wrapper::TrackingPair> nine(9, Wrapper::TrackingPair{-5, kelvstl::string("x")});
    EXPECT_TRUE(Wrapper::LogCustomEvent10(2019, nine)) << "a short list is padded, not dropped";
    ASSERT_EQ(mRecorder->mEvents.size(), 1u);
    // Refers into the recorder's list, which the next logged event may move, so it is read
    // completely before that.
    const ::Json::Value& padded = mRecorder->mEvents[0].second;
    EXPECT_EQ(mRecorder->mEvents[0].first, kVantaTrackingEventVentrixCustom);
    EXPECT_EQ(padded["eventType"].asString(), "2019");
    EXPECT_EQ(padded["keyType01"].asString(), "-5");
    EXPECT_EQ(padded["keyValue09"].asString(), "x");
    EXPECT_EQ(padded["keyType10"].asString(), "0");
    EXPECT_EQ(padded["keyValue10"].asString(), "");
    // Two pairs more than there are slots: the event is still sent, without the surplus.
    std::vector<Wrapper::TrackingPair> twelve(12, Wrapper::TrackingPair{1, kelvstl::string("y")});
    EXPECT_TRUE(Wrapper::LogCustomEvent10(2020, twelve));
    EXPECT_FALSE(mRecorder->mEvents[1].second.isMember("keyType11"));

    // The two numbers change places in the stored text, and the 3 is not padded to "03".
    Wrapper::SetAgeGateDateOfBirth(3, 2001);
    EXPECT_EQ(mRecorder->mSessionValues["ageGateDob"], "2001-3");
    // Has to be logged before the opt-out, after which the same method returns false. The null
    // text is accepted like an empty one.
    EXPECT_TRUE(Wrapper::LogCustomEvent4(Wrapper::kTrackingOptOutEvent, 0, "", 0, "", 0, "", 0, nullptr));
    Wrapper::SetTrackingOptOut(1);
    const ::Json::Value& notice = mRecorder->mEvents.back().second;
    EXPECT_EQ(notice["eventType"].asString(), "30024");
    EXPECT_EQ(notice["keyType04"].asString(), "0");
    EXPECT_EQ(notice["keyValue04"].asString(), "");
    EXPECT_FALSE(notice.isMember("keyType05"));
    EXPECT_FALSE(mRecorder->mEnabled);
    // Opting out also removes the age-gate value set above. count() is used because operator[] on
    // a map would insert the missing key.
    EXPECT_EQ(mRecorder->mSessionValues.count("ageGateDob"), 0u);
    const size_t sent = mRecorder->mEvents.size();
    EXPECT_FALSE(Wrapper::LogCustomEvent10(2019, twelve)) << "nothing is built while tracking is off";
    EXPECT_FALSE(Wrapper::LogCustomEvent4(1, 0, "", 0, "", 0, "", 0, ""));
    EXPECT_EQ(mRecorder->mEvents.size(), sent);
    // The argument runs against the flag: 1 clears mEnabled and 0 sets it again.
    Wrapper::SetTrackingOptOut(0);
    EXPECT_TRUE(mRecorder->mEnabled);
}

} // namespace
