#include "sdk/tracking/VantaTrackingThreadManager.h"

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

} // namespace
