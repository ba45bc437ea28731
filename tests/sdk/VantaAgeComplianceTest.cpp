// The minimum-age lookup: fetched from the geographic service named by the backend environment,
// kept for a day, refusals and a missing network announced with their errors.
#include "support/FakeVentrixTransport.h"
#include "support/VantaNetworkScope.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <atomic>

namespace {

using namespace Zazi::Vanta;
using TestSupport::FakeVentrixTransport;
using TestSupport::VantaNetworkScope;

std::atomic<int>& AgeRefreshCount() {
    static std::atomic<int> count{0};
    return count;
}

void CountAgeRefresh(void*) { ++AgeRefreshCount(); }

struct AgeObserver {
    AgeObserver() {
        AgeRefreshCount() = 0;
        Zazi::Brasq::NotificationCenter::AddObserver(kVantaAgeComplianceRefreshed, &CountAgeRefresh, this);
    }
    ~AgeObserver() { Zazi::Brasq::NotificationCenter::RemoveObserver(this); }
};

// The director's and the geolocation's answers in turn: the SDK online, its environment's data
// in, the age service answering from the given list.
void StartAgeService(VantaNetworkScope& net, FakeVentrixTransport& transport, const std::string& answers) {
    net.SetInfo("VantaDirectorUrlInt", "https://director.test");
    net.SetInfo("VantaServiceHostSuffixes", "127.0.0.1");
    ASSERT_TRUE(net.StartOnline(answers));
    ASSERT_TRUE(VantaNetworkScope::WaitFor([&transport] { return transport.Waiting() == 1; }));
    transport.Queue(FakeVentrixTransport::Json(R"({"deviceId":"d"})"));
    transport.Queue(FakeVentrixTransport::Json(R"({"uid":1})"));
    ASSERT_TRUE(transport.Answer(FakeVentrixTransport::Json(R"({"serverData":[{"key":"geoip.url","value":")" + net.Url("/geo") + R"("}]})")));
    ASSERT_TRUE(VantaVentrixEnvironmentImpl::getComponent()->isDataAvailable());
}

TEST(VantaAgeComplianceTest, TheLookedUpAgeIsKeptForADay) {
    AgeObserver observer;
    FakeVentrixTransport transport;
    VantaNetworkScope net;
    ASSERT_NO_FATAL_FAILURE(StartAgeService(net, transport,
                                            R"({"status":200,"body":"{\"agerequirements\":{\"minLegalRegAge\":16}}"},)"
                                            R"({"status":200,"body":"{\"code\":\"E1\",\"message\":\"100% %s blocked\"}"})"));

    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    EXPECT_EQ(application->getAgeCompliance(), -1) << "nothing looked up yet";
    application->refreshAgeCompliance();
    ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return AgeRefreshCount() == 1; }));
    EXPECT_EQ(application->lastAgeComplianceError(), nullptr);
    EXPECT_EQ(application->getAgeCompliance(), 16);
    const std::vector<std::string> requests = net.Backend().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("/geo/rest/agerequirements/ip"), std::string::npos);

    net.Scope().Advance(86399.0);
    EXPECT_EQ(application->getAgeCompliance(), 16);
    net.Scope().Advance(2.0);
    EXPECT_EQ(application->getAgeCompliance(), -1) << "a day later";

    // A refusal: its message is the reason as it stands; the stored value stays.
    application->refreshAgeCompliance();
    ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return AgeRefreshCount() == 2; }));
    std::shared_ptr<const VantaError> refused = application->lastAgeComplianceError();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->code(), 0);
    EXPECT_EQ(refused->reason(), "100% %s blocked");
    EXPECT_EQ(application->getAgeCompliance(), -1);
}

// The service's answer is outside data too: an age past any real one is no answer, and the one
// stored before, with the lock it sets, stays.
TEST(VantaAgeComplianceTest, AnAnsweredAgePastItsRangeIsRefusedAndTheStoredOneStays) {
    AgeObserver observer;
    FakeVentrixTransport transport;
    VantaNetworkScope net;
    ASSERT_NO_FATAL_FAILURE(StartAgeService(net, transport,
                                            R"({"status":200,"body":"{\"agerequirements\":{\"minLegalRegAge\":16}}"},)"
                                            R"({"status":200,"body":"{\"agerequirements\":{\"minLegalRegAge\":4294967309}}"},)"
                                            R"({"status":200,"body":"{\"agerequirements\":{\"minLegalRegAge\":-3}}"})"));

    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    application->refreshAgeCompliance();
    ASSERT_TRUE(VantaNetworkScope::WaitFor([] { return AgeRefreshCount() == 1; }));
    EXPECT_EQ(application->getAgeCompliance(), 16);
    for (int refresh = 2; refresh <= 3; ++refresh) {
        application->refreshAgeCompliance();
        ASSERT_TRUE(VantaNetworkScope::WaitFor([refresh] { return AgeRefreshCount() == refresh; }));
        EXPECT_NE(application->lastAgeComplianceError(), nullptr) << refresh;
        EXPECT_EQ(application->getAgeCompliance(), 16) << refresh;
    }
}

// The stored answer lies in the cache folder, where anything may be written: an age no law asks
// for, or one whose low 32 bits would read as a small age, is no answer at all.
TEST(VantaAgeComplianceTest, AStoredAgePastItsRangeIsNoAnswer) {
    TestSupport::VantaScope scope;
    scope.Launch();
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    std::shared_ptr<VantaPersistenceImpl> store =
        VantaPersistenceService::getPersistenceForVantaComponent(VantaApplicationEnvironmentImpl::kComponentId, kVantaStorageCache);
    ASSERT_NE(store, nullptr);
    struct Row {
        const char* mStored;
        int32_t mAge;
    };
    const Row rows[] = {{"16", 16}, {"0", 0}, {"150", 150}, {"4294967309", -1}, {"4294967296", -1},
                        {"151", -1}, {"-13", -1}, {"x", -1}, {"99999999999999999999", -1}};
    for (const Row& row : rows) {
        store->setValue(::Json::Value(VantaMainRunLoop::dateNow()), "timeRetrieved");
        store->setValue(::Json::Value(row.mStored), "ageRequirement");
        EXPECT_EQ(application->getAgeCompliance(), row.mAge) << row.mStored;
    }
}

// The stored answer's date lies there too: one no clock reaches, or one before any clock, would
// keep the answer for ever; it is no date, and the answer none.
TEST(VantaAgeComplianceTest, AStoredAnswerDatePastItsRangeIsNoAnswer) {
    TestSupport::VantaScope scope;
    scope.Launch();
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    std::shared_ptr<VantaPersistenceImpl> store =
        VantaPersistenceService::getPersistenceForVantaComponent(VantaApplicationEnvironmentImpl::kComponentId, kVantaStorageCache);
    ASSERT_NE(store, nullptr);
    struct Row {
        ::Json::Value mRetrieved;
        int32_t mAge;
    };
    const Row rows[] = {{::Json::Value(VantaMainRunLoop::dateNow()), 16}, {::Json::Value(1e300), -1}, {::Json::Value(-1e300), -1},
                        {::Json::Value(9.3e18), -1}, {::Json::Value("now"), -1}};
    for (const Row& row : rows) {
        store->setValue(row.mRetrieved, "timeRetrieved");
        store->setValue(::Json::Value("16"), "ageRequirement");
        EXPECT_EQ(application->getAgeCompliance(), row.mAge) << row.mRetrieved.toStyledString();
    }
}

TEST(VantaAgeComplianceTest, WithoutANetworkTheFailureIsAnnouncedAtOnce) {
    AgeObserver observer;
    TestSupport::VantaScope scope;
    scope.Launch();
    VantaApplicationEnvironmentImpl::getComponent()->refreshAgeCompliance();
    EXPECT_EQ(AgeRefreshCount(), 1);
    std::shared_ptr<const VantaError> error = VantaApplicationEnvironmentImpl::getComponent()->lastAgeComplianceError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), kVantaErrorNoConnection);
}

} // namespace
