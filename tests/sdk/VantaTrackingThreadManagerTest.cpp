#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/tracking/VantaTrackingThreadManager.h"
#include "sdk/tracking/VantaTrackingThreadProxy.h"
#include "support/TrackingDoubles.h"
#include "support/VantaScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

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

// What a task or a timer holds may be the last hold of a tracking component, whose end takes
// locks of its own: the worker's for its timer, the clock's. The holder here takes a lock of the
// test's when it ends, and the test takes the worker's and the clock's under that lock: ended
// while the worker or the clock held theirs, the two orders could deadlock, which the thread
// sanitizer reports. Each way a hold ends: a task run, a timer cancelled, a timer that cancels
// itself as it fires, a run-loop timer invalidated.
TEST(VantaTrackingThreadManagerTest, WhatATaskOrATimerHoldsEndsOutsideTheWorkersAndTheClocksLocks) {
    using Zazi::Vanta::VantaMainRunLoop;
    static std::mutex testLock;
    struct EndsUnderTheTestsLock {
        std::promise<void> ended;
        ~EndsUnderTheTestsLock() {
            std::lock_guard<std::mutex> guard(testLock);
            ended.set_value();
        }
    };
    using Holder = std::shared_ptr<EndsUnderTheTestsLock>;
    std::shared_ptr<VantaTrackingThreadManager> worker = VantaTrackingThreadManager::acquireInstance();
    {
        std::lock_guard<std::mutex> guard(testLock);
        EXPECT_EQ(worker->timerCount(), 0u);
        VantaMainRunLoop::now();
    }
    const struct {
        const char* name;
        std::function<void(Holder)> letGo;  // ends with the holder's last hold gone or going
    } cases[] = {
        {"a task run", [&](Holder holder) { worker->runInWorkerThread([holder = std::move(holder)] {}); }},
        {"a timer cancelled",
         [&](Holder holder) {
             const auto timer = worker->createTimer(3600, [holder = std::move(holder)] {});
             worker->cancelTimer(timer);
         }},
        {"a timer that cancels itself",
         [&](Holder holder) {
             auto timer = std::make_shared<std::atomic<VantaTrackingThreadManager::TimerId>>(0);
             *timer = worker->createTimer(0, [holder = std::move(holder), timer, manager = worker.get()] {
                 manager->cancelTimer(*timer);
             });
         }},
        {"a run-loop timer invalidated",
         [&](Holder holder) { VantaMainRunLoop::invalidateTimer(VantaMainRunLoop::scheduleTimer(3600, false, [holder = std::move(holder)] {})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = std::make_shared<EndsUnderTheTestsLock>();
        std::future<void> ended = holder->ended.get_future();
        c.letGo(std::move(holder));
        ended.wait();
    }
    worker->runInWorkerThread(true, [] {});
    EXPECT_EQ(worker->timerCount(), 0u);
    worker.reset();
    VantaTrackingThreadManager::releaseInstance();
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
