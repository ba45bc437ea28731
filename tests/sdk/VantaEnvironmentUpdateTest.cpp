// The backend environment's start-up requests through the component: the first installation, the
// device-id validation paths, retries with back-off only for recoverable failures, the one-minute
// rate limit, the five-minute refresh and the token kept across updates. The start-up requests
// go to a fake transport; the network's status comes from the loopback backend's ping.
#include "support/FakeVentrixTransport.h"
#include "support/VantaNetworkScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

namespace {

using namespace Zazi::Vanta;
using TestSupport::FakeVentrixTransport;
using TestSupport::VantaNetworkScope;

// One JSON text split over several literals. It repeats geoip.url with another value, and gives
// three URLs that must be refused: one is plain http, one is on a foreign host, and in the last x
// is only user info, so the real host is backend.test.evil.org, which contains an allowed suffix
// but does not end with it.
const char* const kDirectorReply =
    R"({"resultCode":0,"sellId":1234,"productId":7,"hwId":99,"clientId":"cid","clientSecret":"s3cret","appUpgrade":1,"serverData":[)"
    R"({"key":"ventrix.user","value":"https://user.backend.test"},{"key":"geoip.url","value":"https://geo.backend.test/a"},)"
    R"({"key":"geoip.url","value":"https://geo2.backend.test"},{"key":"ventrix.tracking","value":"http://track.backend.test"},)"
    R"({"key":"ventrix.product","value":"https://evil.example.org"},{"key":"ventrix.s2s","value":"https://x@backend.test.evil.org"}]})";

// Finds the counter by the text of the name, not by its address. The counters are static, so they
// outlive each test and SetUp has to reset them; a name not compared here falls through to the
// finished counter.
std::atomic<int>& UpdateCount(const char* name) {
    static std::atomic<int> started{0}, changed{0}, finished{0}, idChanged{0};
    const std::string which = name;
    if (which == kVantaEnvironmentStartupRequestsStarted) return started;
    if (which == kVantaEnvironmentDataChanged) return changed;
    if (which == kVantaAnonymousVentrixIdChanged) return idChanged;
    return finished;
}

class VantaEnvironmentUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {kVantaEnvironmentStartupRequestsStarted, kVantaEnvironmentDataChanged, kVantaEnvironmentStartupRequestsFinished,
                                 kVantaAnonymousVentrixIdChanged}) {
            UpdateCount(name) = 0;
            // The notification's name is itself the context, so a single callback can serve all
            // four counters: Count casts it back and looks the counter up. TearDown removes the
            // observers by the same pointers.
            Zazi::Brasq::NotificationCenter::AddObserver(name, &Count, const_cast<char*>(name));
        }
        mNet.SetInfo("VantaDirectorUrlInt", "https://director.backend.test");
        mNet.SetInfo("VantaServiceHostSuffixes", " .backend.test ,other.test");
    }
    void TearDown() override {
        for (const char* name : {kVantaEnvironmentStartupRequestsStarted, kVantaEnvironmentDataChanged, kVantaEnvironmentStartupRequestsFinished,
                                 kVantaAnonymousVentrixIdChanged}) {
            Zazi::Brasq::NotificationCenter::RemoveObserver(const_cast<char*>(name));
        }
    }
    static void Count(void* context) { ++UpdateCount(static_cast<const char*>(context)); }

    // Starts online; the first update then waits for its director call.
    void StartWaiting() {
        // Nothing is queued in the transport, so the director call stays open until the test
        // answers it, which lets the test decide when and how it fails.
        ASSERT_TRUE(mNet.StartOnline(""));
        ASSERT_TRUE(VantaNetworkScope::WaitFor([this] { return mTransport.Waiting() == 1; }));
    }
    // A first installation answered in full.
    void FirstInstall() {
        // Replies are used up in the order of the calls: director, device id, anonymous id. They
        // are queued before going online, because the update then starts without the test asking
        // for it.
        mTransport.Queue(FakeVentrixTransport::Json(kDirectorReply));
        mTransport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"dev-1"})"));
        mTransport.Queue(FakeVentrixTransport::Json(R"({"uid":4242})"));
        ASSERT_TRUE(mNet.StartOnline(""));
        ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return UpdateCount(kVantaEnvironmentStartupRequestsFinished) == 1; }));
    }
    static std::shared_ptr<VantaVentrixEnvironmentImpl> Environment() { return VantaVentrixEnvironmentImpl::getComponent(); }
    static std::shared_ptr<VantaVentrixIdManagerImpl> Ids() { return VantaVentrixIdManagerImpl::getComponent(); }
    // Gives 0 when there is no error, so a test can compare codes without checking for null first.
    int32_t LastCode() const {
        std::shared_ptr<const VantaError> error = Environment()->lastStartupError();
        return error ? error->code() : 0;
    }

    // Declared before mNet, so the fake transport is there before the network scope is built and
    // is destroyed after it. ValidationPathsOfAKnownDevice keeps the same order for its local
    // pair.
    FakeVentrixTransport mTransport;
    VantaNetworkScope mNet;
};

TEST_F(VantaEnvironmentUpdateTest, FirstInstallAsksDirectorDeviceIdAndAnonymousId) {
    FirstInstall();
    EXPECT_EQ(mTransport.Apis(), (std::vector<std::string>{"/director/api/iphone/getDirectionByBundle", "/user/api/iphone/getDeviceID",
                                                           "/user/api/iphone/getAnonUid"}));
    const std::vector<FakeVentrixTransport::Call> calls = mTransport.Calls();
    EXPECT_EQ(calls[0].baseUrl, "https://director.backend.test");
    EXPECT_EQ(calls[0].parameters.at("bundleId"), "org.vududa.test");
    EXPECT_EQ(calls[0].parameters.at("serverEnvironment"), "int");
    EXPECT_EQ(calls[0].parameters.at("sdkVer"), "1.28.11.0909");
    // Each answer feeds the next call: this base URL is the director's ventrix.user value and hwId
    // 99 comes from the same reply, while dev-1 from the second reply goes into the third call.
    EXPECT_EQ(calls[1].baseUrl, "https://user.backend.test");
    // 64 hex digits, not the 17 characters getMACAddress() returns: only a hash of the address is
    // sent.
    EXPECT_TRUE(std::regex_match(calls[1].parameters.at("macHash"), std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(calls[1].parameters.at("hwId"), "99");
    EXPECT_EQ(calls[2].parameters.at("kelvdeviceid"), "dev-1");
    EXPECT_EQ(calls[2].parameters.at("updatePriority"), "false");

    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = Environment();
    EXPECT_TRUE(environment->lastStartupSucceeded());
    EXPECT_TRUE(environment->isDataAvailable());
    EXPECT_EQ(environment->getZaziDeviceId(), "dev-1");
    EXPECT_EQ(environment->getVentrixId(), "4242");
    EXPECT_EQ(environment->getSellId(), "1234");
    EXPECT_EQ(environment->getServerUrlWithKey("geoip.url"), "https://geo2.backend.test") << "the later of two equal keys";
    for (const char* refused : {"ventrix.tracking", "ventrix.product", "ventrix.s2s"}) {
        EXPECT_EQ(environment->getServerUrlWithKey(refused).value_or("none"), "none") << refused << ": not https on an allowed host";
    }
    // Three requests make up one update, so it is announced once as started and once as changed
    // data.
    EXPECT_EQ(UpdateCount(kVantaEnvironmentStartupRequestsStarted), 1);
    EXPECT_EQ(UpdateCount(kVantaEnvironmentDataChanged), 1);

    // The id manager took the issued id, announcing nothing: there was none before.
    EXPECT_EQ(Ids()->getVentrixId(), "4242");
    EXPECT_EQ(Ids()->anonymousVentrixId(), "4242");
    EXPECT_EQ(UpdateCount(kVantaAnonymousVentrixIdChanged), 0);

    // Stored without the client secret; restored as it was.
    ::Json::Value stored = VantaPersistenceService::getPersistenceForVantaComponent(VantaVentrixEnvironmentImpl::kComponentId, kVantaStorageCache)
                               ->getValue("environmentData");
    EXPECT_EQ(stored["m_zaziDeviceId"].asString(), "dev-1");
    // Searches the whole stored text, so the secret would be found under whatever key it had been
    // written.
    EXPECT_EQ(stored.toStyledString().find("s3cret"), std::string::npos);
    // Replaces the data in memory with the stored copy. The ids come back, but the client secret
    // does not, since it was not written.
    environment->restoreEnvironmentDataFromPersistent();
    EXPECT_EQ(environment->getVentrixId(), "4242");
    EXPECT_EQ(environment->getKernexClientSecret(), std::nullopt);
}

TEST_F(VantaEnvironmentUpdateTest, ValidationPathsOfAKnownDevice) {
    struct Case {
        const char* name;
        FakeVentrixTransport::Reply validate;
        std::vector<std::string> apis;
        // The device id that the container from before the update holds afterwards; it shows
        // whether the old data was changed in place.
        std::optional<std::string> oldDeviceIdAfter;
    };
    const std::string director = "/director/api/iphone/getDirectionByBundle", validate = "/user/api/iphone/validateDeviceID",
                      get = "/user/api/iphone/getDeviceID";
    // With valid, dev-1 is confirmed and the update ends after two calls. Both errors lead to a
    // request for a new id, but only delete also wipes the id from the old container; invalid
    // leaves dev-1 there.
    const Case cases[] = {
        {"valid", FakeVentrixTransport::Json(R"({"deviceId":"dev-1"})"), {director, validate}, "dev-1"},
        {"delete", FakeVentrixTransport::Error(-20094), {director, validate, get}, std::nullopt},
        {"invalid", FakeVentrixTransport::Error(-20093), {director, validate, get}, "dev-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVentrixTransport transport;
        VantaNetworkScope net;
        net.SetInfo("VantaDirectorUrlInt", "https://director.backend.test");
        net.SetInfo("VantaServiceHostSuffixes", "backend.test");
        transport.Queue(FakeVentrixTransport::Json(kDirectorReply));
        transport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"dev-1"})"));
        transport.Queue(FakeVentrixTransport::Json(R"({"uid":4242})"));
        ASSERT_TRUE(net.StartOnline(""));
        // Waits on the component's state, not on UpdateCount, whose counters run on from case to
        // case.
        ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return !Environment()->isUpdateInProgress() && Environment()->isDataAvailable(); }));
        // Holding the old container keeps it alive after the update has put a new one in its
        // place.
        std::shared_ptr<VantaEnvironmentDataContainer> old = Environment()->environmentData();
        const size_t before = transport.Calls().size();

        transport.Queue(FakeVentrixTransport::Json(kDirectorReply));
        transport.Queue(c.validate);
        // Queued in each case, but used only when validation fails and a new id is requested.
        transport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"dev-2"})"));
        Environment()->startVentrixEnvironmentUpdate();
        // All replies are queued beforehand, so the update runs to its end inside the start call
        // and there is nothing to wait for.
        ASSERT_FALSE(Environment()->isUpdateInProgress());
        EXPECT_TRUE(Environment()->lastStartupSucceeded());
        std::vector<std::string> apis = transport.Apis();
        EXPECT_EQ(std::vector<std::string>(apis.begin() + static_cast<long>(before), apis.end()), c.apis) << "no anonymous-id call: the id is known";
        // The first call after the mark is the director's, so the second is the validation, which
        // must send the known id.
        EXPECT_EQ(transport.Calls()[before + 1].parameters.at("kelvdeviceid"), "dev-1");
        EXPECT_EQ(old->zaziDeviceId(), c.oldDeviceIdAfter);
        EXPECT_EQ(Environment()->getVentrixId(), "4242");
    }
}

TEST_F(VantaEnvironmentUpdateTest, OnlyRecoverableFailuresAreRetriedAfterAGrowingBackOff) {
    StartWaiting();
    // A server error: three retries, each after a longer pause, then the update ends with it.
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(-5)));
    EXPECT_EQ(mTransport.Waiting(), 0u) << "not at once";
    // The clock is moved by hand to both edges of each pause. The first lies between 1 and 1.5
    // seconds: nothing at 0.99, a call by 1.51. The second lies between 2 and 3: nothing at 1.99,
    // a call by 3.01. After the third, 6.1 seconds are enough.
    mNet.Scope().Advance(0.99);
    EXPECT_EQ(mTransport.Waiting(), 0u);
    mNet.Scope().Advance(0.52);
    ASSERT_EQ(mTransport.Waiting(), 1u) << "after one to one and a half seconds";
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(-5)));
    mNet.Scope().Advance(1.99);
    EXPECT_EQ(mTransport.Waiting(), 0u) << "the second pause is twice as long";
    mNet.Scope().Advance(1.02);
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(-5)));
    mNet.Scope().Advance(6.1);
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(-5)));
    EXPECT_FALSE(Environment()->isUpdateInProgress());
    // The first call and three retries; the fourth failure ends the update.
    EXPECT_EQ(mTransport.Calls().size(), 4u);
    // A server error on the director call keeps its own code, unlike the time-outs below, which
    // are turned into the direction's time-out code.
    EXPECT_EQ(LastCode(), -5);
    EXPECT_EQ(Environment()->lastStartupError()->domain(), VantaError::kServerDomain);
    EXPECT_TRUE(Environment()->isInVentrixEnvironmentUpdateRateLimitingPeriod()) << "reads start no new update at once";

    // Ends at once: unavailable, time-outs and cancellation; later calls end with their own codes.
    struct Case {
        const char* name;
        std::vector<FakeVentrixTransport::Reply> replies;
        // Calls made by this case alone. Each request has three retries of its own: the device-id
        // case makes 1 director call and 4 attempts, 5 in all; the anonymous-id case makes 1 + 1 +
        // 4 = 6.
        size_t calls;
        int32_t code;
    };
    const Case cases[] = {
        {"unavailable", {FakeVentrixTransport::Json(R"({"resultCode":-70002})")}, 1, kVantaErrorBackendUnavailable},
        {"sdk time-out", {FakeVentrixTransport::Error(kVantaErrorTimedOut)}, 1, kVantaErrorDirectionTimedOut},
        {"url time-out", {FakeVentrixTransport::Error(-1001)}, 1, kVantaErrorDirectionTimedOut},
        {"cancelled", {FakeVentrixTransport::Error(kVantaErrorCancelled)}, 1, kVantaErrorCancelled},
        {"device id", {FakeVentrixTransport::Json(kDirectorReply), FakeVentrixTransport::Error(kVantaErrorUnparseableResponse),
                       FakeVentrixTransport::Error(kVantaErrorUnparseableResponse), FakeVentrixTransport::Error(kVantaErrorUnparseableResponse),
                       FakeVentrixTransport::Error(kVantaErrorUnparseableResponse)},
         5, kVantaErrorDeviceIdFailed},
        {"anonymous id", {FakeVentrixTransport::Json(kDirectorReply), FakeVentrixTransport::Json(R"({"deviceId":"d"})"),
                          FakeVentrixTransport::Error(-3), FakeVentrixTransport::Error(-3), FakeVentrixTransport::Error(-3),
                          FakeVentrixTransport::Error(-3)},
         6, kVantaErrorAnonymousIdFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure before this left the rate limit on. Clearing it also means that the limit
        // checked at the end of the loop was set by this case.
        Environment()->clearVentrixEnvironmentUpdateRateLimiting();
        const size_t before = mTransport.Calls().size();
        for (const FakeVentrixTransport::Reply& reply : c.replies) mTransport.Queue(reply);
        Environment()->startVentrixEnvironmentUpdate();
        // Ten seconds outlast even the longest pause, so each step releases one retry. Three steps
        // are enough for three retries; the bound keeps an update that does not end from hanging
        // the test, and the assertion below then fails.
        for (int i = 0; i < 4 && Environment()->isUpdateInProgress(); ++i) mNet.Scope().Advance(10.0);
        ASSERT_FALSE(Environment()->isUpdateInProgress());
        EXPECT_EQ(mTransport.Calls().size() - before, c.calls);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_TRUE(Environment()->isInVentrixEnvironmentUpdateRateLimitingPeriod());
        EXPECT_FALSE(Environment()->isDataAvailable()) << "a failed update adopts nothing";
    }
}

TEST_F(VantaEnvironmentUpdateTest, ADirectorTimeOutHoldsNewAttemptsBackForAMinute) {
    StartWaiting();
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(kVantaErrorTimedOut)));
    // The limit counts from the time-out: at 59 seconds an update is still refused, and the 1.5
    // seconds added further down bring it to 60.5, where one may start.
    mNet.Scope().Advance(59.0);
    std::shared_ptr<const VantaError> refused = Environment()->checkAndInitiateVentrixEnvironmentUpdate();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->code(), kVantaErrorUpdateNotStarted);
    EXPECT_EQ(refused->reason(), "Ventrix environment update rate limit in effect.");
    // Reading a value can start an update when data is missing, so the call count is checked after
    // this read as well.
    EXPECT_EQ(Environment()->getSellId(), std::nullopt);
    EXPECT_EQ(mTransport.Calls().size(), 1u) << "reads start nothing meanwhile";
    mNet.Scope().Advance(1.5);
    // A null result means that an update was started; otherwise the returned error says why not.
    EXPECT_EQ(Environment()->checkAndInitiateVentrixEnvironmentUpdate(), nullptr);
    // No reply is queued, so the new director call stays open and the update remains in progress
    // for the next check.
    EXPECT_TRUE(Environment()->isUpdateInProgress());
    EXPECT_EQ(Environment()->checkAndInitiateVentrixEnvironmentUpdate()->reason(), "Update in progress.");

    // A second time-out, then a resume: the limit is gone at once.
    ASSERT_TRUE(mTransport.Answer(FakeVentrixTransport::Error(kVantaErrorTimedOut)));
    // Asserted first, since the check after resume() would prove nothing if no limit had been set.
    ASSERT_TRUE(Environment()->isInVentrixEnvironmentUpdateRateLimitingPeriod());
    Environment()->resume();
    EXPECT_FALSE(Environment()->isInVentrixEnvironmentUpdateRateLimitingPeriod());
    EXPECT_TRUE(Environment()->isUpdateInProgress()) << "no data: the resume's refresh starts one";
}

TEST_F(VantaEnvironmentUpdateTest, DataIsFetchedAgainAfterFiveMinutesAndKeepsItsToken) {
    FirstInstall();
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = Environment();
    // None of the queued replies carries a token, so it is put into the live data by hand and
    // saved; both the refresh and the restore below must then preserve it.
    environment->environmentData()->setAnonymousUserToken("tok");
    environment->saveEnvironmentDataToPersistent();
    const size_t calls = mTransport.Calls().size();
    EXPECT_EQ(environment->checkAndInitiateVentrixEnvironmentUpdate()->reason(), "Environment data already cached.");

    // Kept to compare with the container that the refresh puts in its place.
    std::shared_ptr<VantaEnvironmentDataContainer> first = environment->environmentData();
    mNet.Scope().Advance(100.0);
    environment->resume();
    EXPECT_EQ(mTransport.Calls().size(), calls) << "data 100 seconds old is fresh";
    // 100 + 201 = 301 seconds, just past the limit of 300.
    mNet.Scope().Advance(201.0);
    // Two replies suffice: the device id is known and gets validated, and the anonymous id is not
    // requested again.
    mTransport.Queue(FakeVentrixTransport::Json(kDirectorReply));
    mTransport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"dev-1"})"));
    environment->resume();
    EXPECT_EQ(mTransport.Calls().size(), calls + 2) << "older than 300 seconds: director and validate";
    EXPECT_TRUE(environment->lastStartupSucceeded());
    EXPECT_EQ(environment->getAnonymousUserToken(), "tok") << "the token stays with the new data";
    // A token carried over must not be reported as a difference between the old data and the new.
    EXPECT_EQ(environment->environmentData()->getKeysOfDifferences(first.get()).count(kVantaEnvironmentKeyAnonymousUserToken), 0u);

    // The token lives in the secret store, not in the cache file.
    ::Json::Value stored = VantaPersistenceService::getPersistenceForVantaComponent(VantaVentrixEnvironmentImpl::kComponentId, kVantaStorageCache)
                               ->getValue("environmentData");
    EXPECT_FALSE(stored.isMember("m_anonymousUserToken"));
    // The cache entry has no token, so the one found after this restore was read from the secret
    // store.
    environment->restoreEnvironmentDataFromPersistent();
    EXPECT_EQ(environment->getAnonymousUserToken(), "tok");
}

TEST_F(VantaEnvironmentUpdateTest, WithoutADirectorSettingNoRequestIsMadeAndNothingLoops) {
    // Overrides the URL from SetUp. It has to come before StartOnline, which sets off the first
    // update.
    mNet.SetInfo("VantaDirectorUrlInt", "");
    ASSERT_TRUE(mNet.StartOnline(""));
    ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return UpdateCount(kVantaEnvironmentStartupRequestsFinished) >= 1; }));
    EXPECT_EQ(LastCode(), kVantaErrorInvalidParameters);
    // Compared with itself after the reads, so the test holds however many updates the start has
    // made. A getter that started another failing update each time would raise it.
    const int started = UpdateCount(kVantaEnvironmentStartupRequestsStarted);
    EXPECT_EQ(Environment()->getSellId(), std::nullopt);
    EXPECT_EQ(Environment()->getVentrixId(), std::nullopt);
    EXPECT_EQ(UpdateCount(kVantaEnvironmentStartupRequestsStarted), started) << "reads start no new update at once";
    EXPECT_TRUE(mTransport.Calls().empty());
}

// The cache file is data on the device: a service URL in it that the director could not have
// given (not https, or on a host outside the allowed suffixes) is refused as a fresh one is,
// and a stored time ahead of the clock does not put the refresh off.
TEST_F(VantaEnvironmentUpdateTest, RestoredDataPassesTheChecksOfFreshData) {
    FirstInstall();
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = Environment();
    std::shared_ptr<VantaPersistenceImpl> cache =
        VantaPersistenceService::getPersistenceForVantaComponent(VantaVentrixEnvironmentImpl::kComponentId, kVantaStorageCache);
    // Each row edits its own copy of this first entry, so no row sees the changes of another.
    const ::Json::Value fresh = cache->getValue("environmentData");
    const struct {
        const char* mName;
        const char* mUrl;  // the cached "ventrix.tracking", or null to leave the URLs as they are
        // With a year ahead, the age comes out at about minus 31.5 million seconds. Compared only
        // with 300 it would look fresh for a whole year, so such data must count as due.
        double mAhead;     // seconds the stored time lies ahead of the clock
        // Whether the cached URL is still there after the restore. A refused URL also makes the
        // data due, so those rows expect a refresh although their time is fresh.
        bool mKept;
        bool mRefreshed;
    } rows[] = {
        {"an allowed URL, a fresh time", "https://track.backend.test", 0.0, true, false},
        {"plain http", "http://track.backend.test", 0.0, false, true},
        {"another host", "https://track.evil.example.org", 0.0, false, true},
        {"credentials in the authority", "https://x@backend.test.evil.org", 0.0, false, true},
        {"a time a year ahead", nullptr, 365.0 * 24 * 3600, true, true},
    };
    for (const auto& row : rows) {
        ::Json::Value stored = fresh;
        if (row.mUrl) stored["m_serverUrls"]["ventrix.tracking"] = row.mUrl;
        stored["m_lastDirectorResponseTimestamp"] = stored["m_lastDirectorResponseTimestamp"].asDouble() + row.mAhead;
        cache->setValue(stored, "environmentData");
        const size_t calls = mTransport.Calls().size();
        // The first row makes no call and leaves its two replies queued. Every row adds the same
        // pair in the same order, so later updates still get a director reply first and a device
        // id second.
        mTransport.Queue(FakeVentrixTransport::Json(kDirectorReply));
        mTransport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"dev-1"})"));
        environment->restoreEnvironmentDataFromPersistent();
        // Reading a URL asks for data that is due (the refused rows), as resuming does.
        if (row.mUrl && row.mKept) EXPECT_EQ(environment->getServerUrlWithKey("ventrix.tracking").value_or("none"), row.mUrl) << row.mName;
        // Asks the container directly, because the component's getter could start a refresh and
        // hide what the restore itself did.
        if (!row.mKept) EXPECT_NE(environment->environmentData()->getServerUrlWithKey("ventrix.tracking"), row.mUrl) << row.mName;
        environment->resume();
        EXPECT_EQ(mTransport.Calls().size() > calls, row.mRefreshed) << row.mName;
        // Holds for every row: refusing one URL must not cost the allowed ones, whether they come
        // from the cache or from the refresh.
        EXPECT_EQ(environment->getServerUrlWithKey("ventrix.user").value_or("none"), "https://user.backend.test") << row.mName;
    }
}

} // namespace
