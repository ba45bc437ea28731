#include "sdk/tracking/VantaTrackingThreadManager.h"
#include "sdk/tracking/VantaTrackingThreadProxy.h"
#include "support/TrackingDoubles.h"
#include "support/VantaScope.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

using Zazi::Vanta::VantaTrackingThreadManager;

// A post that finishes on the worker lets go of the last use: the worker cannot join itself,
// and must not be freed while its loop still runs. (The sanitizers see a loop that goes on in
// a freed worker.) A worker asked for afterwards is a new one that runs.
TEST(VantaTrackingThreadManagerTest, AWorkerReleasedByItsOwnTaskEndsAndANewOneRuns) {
    std::shared_ptr<VantaTrackingThreadManager> first = VantaTrackingThreadManager::acquireInstance();
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::promise<bool> releasedOnWorker;
    std::future<bool> released = releasedOnWorker.get_future();
    first->runInWorkerThread([started, &releasedOnWorker, worker = first.get()] {
        started.wait();
        const bool onWorker = worker->isWorkerThread();
        VantaTrackingThreadManager::releaseInstance();
        releasedOnWorker.set_value(onWorker);
    });
    first.reset();
    go.set_value();
    EXPECT_TRUE(released.get());

    std::shared_ptr<VantaTrackingThreadManager> second = VantaTrackingThreadManager::acquireInstance();
    bool ran = false;
    second->runInWorkerThread(true, [&ran, &second] { ran = second->isWorkerThread(); });
    EXPECT_TRUE(ran);
    second.reset();
    VantaTrackingThreadManager::releaseInstance();
}

// A core dropped without a teardown ends its tracking components from their destructors: each
// gives its use of the worker back, as a teardown does, so that the worker can end with the last.
TEST(VantaTrackingThreadManagerTest, TrackingDroppedWithoutATeardownGivesItsWorkerBack) {
    std::shared_ptr<Zazi::Vanta::VantaTrackingImplBase> impl;
    {
        TestSupport::VantaScope scope;
        scope.Launch();
        auto tracking = std::make_shared<Zazi::Vanta::VantaTrackingS2SComponent>();
        tracking->setup();
        tracking->runAndWait([] {});
        impl = tracking->impl();
        ASSERT_NE(impl->threadManager(), nullptr) << "set up, the component works on the worker";
    }
    EXPECT_EQ(impl->threadManager(), nullptr);
}

// A post whose answer never comes (its transport gives it up) holds the worker only while its
// completion is kept: once nothing else needs the worker, it ends rather than running on, idle,
// into whatever the program does next. Whether the worker ended shows only where nothing else of
// the process holds it: the test runs alone as sdk.tracking-worker and is skipped among others.
TEST(VantaTrackingWorkerAloneTest, APostGivenUpUnansweredLetsTheWorkerGo) {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1) GTEST_SKIP() << "run alone as sdk.tracking-worker";
    std::weak_ptr<VantaTrackingThreadManager> worker;
    {
        TestSupport::VantaScope scope;
        auto tracking = std::make_shared<TestSupport::ScriptedS2STracking>("test.trackingimpl.s2s.unanswered");
        tracking->setup();
        worker = tracking->threadManager();
        tracking->On([&] {
            tracking->logEvent(Zazi::Vanta::kVantaTrackingEventAppStartAfterInstall, ::Json::Value());
            tracking->logEvent(Zazi::Vanta::kVantaTrackingEventSessionEnd, ::Json::Value());
        });
        ASSERT_EQ(tracking->Held(), 1u) << "the post waits for its answer";
        tracking->On([&] { tracking->cleanup(); });
        tracking->teardown();
    }
    EXPECT_TRUE(worker.expired());
}

} // namespace
