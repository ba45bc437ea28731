#include "sdk/tracking/VantaTrackingThreadManager.h"
#include "sdk/tracking/VantaTrackingThreadProxy.h"
#include "support/TrackingDoubles.h"
#include "support/VantaScope.h"
#include "support/WaitUntil.h"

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

// The worker runs while some tracking needs it, and no longer: a core dropped without a teardown
// ends its tracking components from their destructors, and a post whose answer never comes (its
// transport gives it up) holds the worker only while its completion is kept. Left running, idle,
// the worker would go on into whatever the program does next.
TEST(VantaTrackingThreadManagerTest, TheWorkerGoesWithTheLastTrackingThatNeedsIt) {
    std::weak_ptr<VantaTrackingThreadManager> worker;
    {
        TestSupport::VantaScope scope;
        scope.Launch();
        auto tracking = std::make_shared<Zazi::Vanta::VantaTrackingS2SComponent>();
        tracking->setup();
        tracking->runAndWait([] {});
        worker = tracking->impl()->threadManager();
        ASSERT_FALSE(worker.expired()) << "set up, the component works on the worker";
    }
    // A post of the core's own may still be finishing on the network's thread.
    EXPECT_TRUE(TestSupport::WaitUntil([&worker] { return worker.expired(); })) << "a core dropped without a teardown";

    {
        TestSupport::VantaScope scope;
        scope.Launch();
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
    EXPECT_TRUE(TestSupport::WaitUntil([&worker] { return worker.expired(); })) << "a post given up unanswered";
}

} // namespace
