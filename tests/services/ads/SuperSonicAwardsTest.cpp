// The offer-wall award poller through a fake transport: its schedule, the awards credited once
// and acknowledged after crediting, the back-off after a failed attempt and a stop during a
// request.
#include "services/ads/SuperSonicAwards.h"

#include "services/ads/SuperSonicAdj.h"

#include "data/json/JsonUtil.h"
#include "profile/player/IdentityFile.h"
#include "support/AdsFixture.h"
#include "support/ScriptedRewardedVideoProvider.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::HttpsPost;
using Zazi::RivoriApp::SuperSonicAdj;
using Zazi::RivoriApp::SuperSonicAwards;

// What the award service answers, one outcome per request, and what it was asked.
struct AwardService {
    // Taken from the front, one for each request. With the queue empty, Poll reports nothing and
    // the request stays in flight, so a test must queue as many answers as the requests it expects
    // to end.
    std::deque<HttpsPost::Outcome> mAnswers;
    std::vector<HttpsPost::Request> mRequests;
    // True from Start until Poll hands over an outcome or Cancel is called, so an answer is never
    // given to a request that was not sent.
    bool mInFlight = false;
    int mCancelled = 0;
    // Answers wait until the test lets them go.
    bool mHeld = false;
};
// The poller makes and owns its transports through the factory, so a test cannot reach them; they
// share this record instead. It is set between SetUp and TearDown only, and every method of the
// transport dereferences it.
AwardService* gAwardService = nullptr;

class FakeAwardTransport : public Zazi::RivoriApp::IAwardTransport {
public:
    void Start(HttpsPost::Request request) override {
        gAwardService->mRequests.push_back(std::move(request));
        gAwardService->mInFlight = true;
    }
    bool Poll(HttpsPost::Outcome& outcome) override {
        // An answer needs a request in flight, no hold by the test and something queued. A false
        // return leaves the request open, and the poller asks again at its next update.
        if (!gAwardService->mInFlight || gAwardService->mHeld || gAwardService->mAnswers.empty()) return false;
        outcome = gAwardService->mAnswers.front();
        gAwardService->mAnswers.pop_front();
        gAwardService->mInFlight = false;
        return true;
    }
    void Cancel() override {
        // Counts a cancel only when it cut off a request. A cancel after the answer was taken
        // leaves the count as it was.
        if (gAwardService->mInFlight) ++gAwardService->mCancelled;
        gAwardService->mInFlight = false;
    }
};

HttpsPost::Outcome AwardAnswer(int32_t status, const std::string& body = "") {
    HttpsPost::Outcome outcome;
    outcome.mStatus = status;
    outcome.mBody = body;
    return outcome;
}

class SuperSonicAwardsTest : public AdsTesting::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        gAwardService = &mService;
        // Installed before any test reaches the poller, which Awards() builds on first use. The
        // lambda captures nothing, which is why the transport goes through the global record.
        SuperSonicAwards::SetTransportFactory([]() -> std::unique_ptr<Zazi::RivoriApp::IAwardTransport> {
            return std::make_unique<FakeAwardTransport>();
        });
        Store()->AddContainer(new JsonSettingsStore::Container(
            uR"({"SupersonicAwardURL": "https://awards.test/offers/", "SupersonicAwardAwakeTimeInSec": 10, "SupersonicAwardSleepTimeInSec": 12})",
            u"GameDesignerCoefficients"));
        SetAdSettings(TestSupport::RewardedVideoSettingsJson());
        // The id ends up as the last part of the list's address and the token in the Authorization
        // header; the first test checks both.
        mProfile->SetRivoriId("P123", 0);
        ASSERT_TRUE(Zazi::RivoriApp::IdentityFile::WriteSessionToken("session-token"));
        mOnline = true;
    }
    void TearDown() override {
        // The poller goes first: its transport reads gAwardService, so a Cancel during destruction
        // would dereference null if the pointer were cleared earlier.
        SuperSonicAdj::DestroyInstance();
        SuperSonicAwards::SetTransportFactory(nullptr);
        gAwardService = nullptr;
        AdsFixture::TearDown();
    }
    // The poller the first video starts (the network closes it unwatched).
    SuperSonicAwards& Awards() {
        // Built on first use, so a test can change the settings or queue answers before the poller
        // exists. After a DestroyInstance the next call builds a new one, which reads the settings
        // then in force.
        if (!SuperSonicAdj::HasInstance()) {
            SuperSonicAdj::GetInstance()->Init("1.0");
            // Without a watched video no reward event of the video's own is raised, so the coin
            // counts in the tests come from the awards alone.
            mNetwork.mWatched = false;
            SuperSonicAdj::GetInstance()->ShowRewardedVideo("REWARD_COINS");
        }
        return *SuperSonicAdj::GetInstance()->GetAwards();
    }
    // Game time in ticks of 100 ms, delivering the posted messages after each.
    void Seconds(int seconds) {
        // Crediting travels as a posted message, so the queue is run after every tick; otherwise
        // the coins would not be in the profile when a test looks.
        for (int i = 0; i < seconds * 10; ++i) {
            Awards().Update(0, 100);
            mServer->ProcessQueue();
        }
    }
    // The seconds until the next request goes out (bounded).
    int SecondsToNextRequest() {
        const size_t before = mService.mRequests.size();
        for (int ticks = 1; ticks <= 1000; ++ticks) {
            Awards().Update(0, 100);
            mServer->ProcessQueue();
            // Rounds up to whole seconds: 111 to 120 ticks all read as 12. The bound of 1000 ticks
            // is 100 seconds, far past the longest gap of 12, and -1 then fails the caller's
            // comparison.
            if (mService.mRequests.size() > before) return (ticks + 9) / 10;
        }
        return -1;
    }

    AwardService mService;
    TestSupport::ScriptedRewardedVideoProvider mNetwork;
};

TEST_F(SuperSonicAwardsTest, TheListIsAskedForOverHttpsWithTheSessionCredentialAtAGrowingInterval) {
    // Empty lists let the gap grow step by step, where an award would set it to the sleep time at
    // once. Eight answers cover the first request and the five that are timed.
    mService.mAnswers.assign(8, AwardAnswer(200, R"({"awards": []})"));
    Seconds(1);
    ASSERT_EQ(mService.mRequests.size(), 1u) << "the first attempt goes out at once";
    const HttpsPost::Request& request = mService.mRequests[0];
    EXPECT_EQ(request.mUrl, "https://awards.test/offers/P123");
    EXPECT_TRUE(request.mGet);
    EXPECT_NE(std::find(request.mHeaders.begin(), request.mHeaders.end(), "Authorization: Bearer session-token"), request.mHeaders.end());
    // Awake 10, sleep 12: the gaps grow by a second up to the sleep time (plus the tick the
    // answer takes).
    std::vector<size_t> at;
    // Starts at 10 because Seconds(1) has used ticks 0 to 9. The first request is counted already,
    // hence the size plus one.
    for (int tick = 10; tick < 700 && at.size() < 5; ++tick) {
        Awards().Update(0, 100);
        mServer->ProcessQueue();
        if (mService.mRequests.size() > at.size() + 1) at.push_back(static_cast<size_t>(tick));
    }
    ASSERT_EQ(at.size(), 5u);
    std::vector<size_t> gaps;
    // The division drops the tick the answer takes: requests 111 ticks apart give 11, and 121
    // ticks apart give 12.
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back((at[i] - at[i - 1]) / 10);
    // These are the gaps after the second request. The first gap, of 10, lies before at[0] and is
    // checked on its own below.
    EXPECT_EQ(gaps, (std::vector<size_t>{11, 12, 12, 12}));
    EXPECT_EQ((at[0] - 0) / 10, 10u) << "the second attempt follows after the awake time";
}

TEST_F(SuperSonicAwardsTest, AnAwardIsCreditedOnceAndAcknowledgedAfterItWasCredited) {
    const int32_t before = mProfile->CoinCount();
    // One count is a number and the other a string of digits; both are accepted, so 150 + 40 gives
    // 190.
    mService.mAnswers.push_back(AwardAnswer(200, R"({"awards": [{"id": "w-1", "rewards": 150}, {"id": "w-2", "rewards": "40"}]})"));
    Seconds(1);
    EXPECT_EQ(mProfile->CoinCount() - before, 190) << "both awards are credited through 723";
    EXPECT_EQ(Awards().GetInterval(), 12) << "an award sets the gap to the sleep time";
    // The next attempt acknowledges both, then lists again; the service lists w-1 once more (its
    // acknowledgement was not seen yet): it is not credited twice.
    mService.mAnswers.push_back(AwardAnswer(200));
    mService.mAnswers.push_back(AwardAnswer(200, R"({"awards": [{"id": "w-1", "rewards": 150}, {"id": "w-3", "rewards": 200}]})"));
    // Long enough for the gap of 12 seconds and the few ticks in which the acknowledgement and the
    // new list are answered one after the other.
    Seconds(13);
    ASSERT_GE(mService.mRequests.size(), 3u);
    // The requests in order are the first list, the acknowledgement and the second list, so the
    // acknowledgement is number 1.
    const HttpsPost::Request& ack = mService.mRequests[1];
    EXPECT_EQ(ack.mUrl, "https://awards.test/offers/P123/acknowledge");
    EXPECT_FALSE(ack.mGet);
    EXPECT_NE(ack.mBody.find("\"w-1\""), std::string::npos);
    EXPECT_NE(ack.mBody.find("\"w-2\""), std::string::npos);
    // The service reads the acknowledgement as one object holding the list of ids.
    {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, ack.mBody.data(), ack.mBody.size(), true);
        Zazi::Json::JsonDomArray* ids = JsonUtil::GetArrayMember(JsonUtil::GetRootObject(&document), "acknowledged");
        ASSERT_NE(ids, nullptr) << ack.mBody;
        std::vector<std::string> read;
        for (int32_t i = 0; i < JsonUtil::GetArraySize(ids); ++i) {
            kelvstl::string id;
            if (JsonUtil::GetString(JsonUtil::GetArrayElement(ids, i), id)) read.push_back(id.c_str());
        }
        // The exact list, in the order of crediting. The searches above would also pass for ids
        // held in a body of another shape.
        EXPECT_EQ(read, (std::vector<std::string>{"w-1", "w-2"})) << ack.mBody;
    }
    EXPECT_EQ(mProfile->CoinCount() - before, 390) << "w-3 only";
    // What is credited and not acknowledged is kept across launches.
    kelvstl::string kept;
    // The ids w-1 and w-2 left this setting once their acknowledgement was answered with 200, and
    // the second listing of w-1 did not put it back.
    Store()->TryGetString("DeviceSettings.OfferWallAwardsToAcknowledge", kept);
    EXPECT_EQ(std::string(kept.c_str()), "w-3");
}

TEST_F(SuperSonicAwardsTest, AnswersWithoutAwardsAddNothing) {
    struct Row {
        const char* what;
        const char* body;
        int32_t coins;
    };
    // The rows run in order on one poller and build on each other: x1 must be credited before it
    // can be a repeat, and its 150 coins still wait when x8 arrives. 150 + 99999849 is 99999999,
    // exactly the ceiling, so one coin more in x9 does not fit.
    const Row rows[] = {
        {"an award", R"({"awards": [{"id": "x1", "rewards": 150}]})", 150},
        {"an award of 0", R"({"awards": [{"id": "x2", "rewards": 0}]})", 0},
        {"no id", R"({"awards": [{"rewards": 20}]})", 0},
        {"a bad id", R"({"awards": [{"id": "../x", "rewards": 20}]})", 0},
        {"the name in another case", R"({"Awards": [{"id": "x3", "rewards": 10}]})", 0},
        {"a negative count", R"({"awards": [{"id": "x4", "rewards": -5}]})", 0},
        {"digits out of range", R"({"awards": [{"id": "x5", "rewards": "99999999999"}]})", 0},
        {"not JSON", "<html>", 0},
        {"an id seen before", R"({"awards": [{"id": "x1", "rewards": 150}]})", 0},
        {"the most a wallet holds", R"({"awards": [{"id": "x6", "rewards": 2147483647}]})", 0},
        {"its digits", R"({"awards": [{"id": "x7", "rewards": "2147483647"}]})", 0},
        {"a refused id again", R"({"awards": [{"id": "x6", "rewards": 5}]})", 0},
        {"up to the ceiling of what waits", R"({"awards": [{"id": "x8", "rewards": 99999849}]})", 99999849},
        {"past the ceiling of what waits", R"({"awards": [{"id": "x9", "rewards": 1}]})", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(Awards().ReadAnswer(row.body), row.coins) << row.what;
    // Taking the coins empties what waits, which makes room for x9 in the next check.
    EXPECT_EQ(Awards().TakeCoins(), 99999999) << "what waits never passes one grant's ceiling";
    // An award that only lacked room is not remembered as seen, so the same id is accepted later.
    // The id x6 was refused for its own amount and stays refused.
    EXPECT_EQ(Awards().ReadAnswer(R"({"awards": [{"id": "x9", "rewards": 1}]})"), 1) << "the award left waiting comes with a later poll";
    EXPECT_EQ(Awards().ReadAnswer(R"({"awards": [{"id": "x6", "rewards": 2147483647}]})"), 0) << "a refused award never comes";
}

TEST_F(SuperSonicAwardsTest, AFailedAttemptEndsAtOnceAndBacksOff) {
    const int32_t before = mProfile->CoinCount();
    // The body is a valid award on purpose: only the status keeps it from being credited.
    mService.mAnswers.push_back(AwardAnswer(500, R"({"awards": [{"id": "e1", "rewards": 150}]})"));
    Seconds(1);
    EXPECT_FALSE(Awards().IsRequestInFlight()) << "the attempt ended";
    EXPECT_EQ(mProfile->CoinCount(), before) << "a 500's body is not read";
    // Twice the awake time of 10 would be 20, which the sleep time cuts to 12.
    EXPECT_EQ(Awards().GetInterval(), 12) << "the gap doubled (to at most the sleep time)";
    HttpsPost::Outcome lost;
    lost.mError = HttpsPost::kErrorTimedOut;
    mService.mAnswers.push_back(lost);
    // Part of the gap has already run inside Seconds(1); the helper rounds the remaining ticks up
    // to 12.
    EXPECT_EQ(SecondsToNextRequest(), 12);
    Seconds(1);
    EXPECT_FALSE(Awards().IsRequestInFlight());
}

TEST_F(SuperSonicAwardsTest, AStopDuringARequestCancelsItAndNothingFollows) {
    mService.mHeld = true;
    Seconds(1);
    ASSERT_TRUE(Awards().IsRequestInFlight());
    Awards().Stop();
    EXPECT_EQ(mService.mCancelled, 1);
    mService.mHeld = false;
    // Queued so that a request sent after the stop would find an award to credit. Thirty seconds
    // are more than two of the longest gaps, so a poller still running would show in both checks.
    mService.mAnswers.push_back(AwardAnswer(200, R"({"awards": [{"id": "s1", "rewards": 150}]})"));
    const int32_t before = mProfile->CoinCount();
    Seconds(30);
    EXPECT_EQ(mService.mRequests.size(), 1u);
    EXPECT_EQ(mProfile->CoinCount(), before);
}

TEST_F(SuperSonicAwardsTest, NoServiceOrNoHttpsMeansNoRequest) {
    for (const char16_t* settings : {uR"({})", uR"({"SupersonicAwardURL": "http://awards.test/"})"}) {
        Store()->AddContainer(new JsonSettingsStore::Container(settings, u"GameDesignerCoefficients"));
        // The poller is destroyed after the settings change, so that the next Awards() call builds
        // one that reads them.
        SuperSonicAdj::DestroyInstance();
        mService.mRequests.clear();
        Seconds(30);
        EXPECT_TRUE(Awards().GetUrl().empty());
        EXPECT_TRUE(mService.mRequests.empty());
    }
}

} // namespace
