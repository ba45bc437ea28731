#include "sdk/tracking/VantaTrackingThreadManager.h"

#include "sdk/core/VantaMainRunLoop.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace Zazi::Vanta {

namespace {

struct TrackingWorkerSlot {
    std::mutex mLock;
    std::shared_ptr<VantaTrackingThreadManager> mInstance;
    int32_t mUses = 0;
};

// Never destroyed: components held by the core's own static slot release the worker while
// the program's statics are ending.
TrackingWorkerSlot& WorkerSlot() {
    static TrackingWorkerSlot* slot = new TrackingWorkerSlot;
    return *slot;
}

} // namespace

std::shared_ptr<VantaTrackingThreadManager> VantaTrackingThreadManager::acquireInstance() {
    TrackingWorkerSlot& slot = WorkerSlot();
    std::lock_guard<std::mutex> guard(slot.mLock);
    if (!slot.mInstance) slot.mInstance = std::make_shared<VantaTrackingThreadManager>();
    ++slot.mUses;
    return slot.mInstance;
}

void VantaTrackingThreadManager::releaseInstance() {
    std::shared_ptr<VantaTrackingThreadManager> last;
    {
        TrackingWorkerSlot& slot = WorkerSlot();
        std::lock_guard<std::mutex> guard(slot.mLock);
        if (slot.mUses <= 0) return;
        if (--slot.mUses == 0) last = std::move(slot.mInstance);
    }
    // Released by a task of the worker itself (a finished post), the worker cannot join itself:
    // it is left to end on its own, and holds itself until its loop is done, as the loop still
    // runs on its members after this task returns.
    if (last && last->isWorkerThread()) {
        std::map<TimerId, Timer> timers;
        {
            std::lock_guard<std::mutex> guard(last->m_lock);
            last->m_stopping = true;
            timers.swap(last->m_timers);
            last->m_self = last;
        }
        last->m_thread.detach();
    }
}

VantaTrackingThreadManager::VantaTrackingThreadManager()
    : m_thread([this] {
          // The last hold of a worker released by its own task goes as the thread ends.
          std::shared_ptr<VantaTrackingThreadManager> self = run();
      }) {}

VantaTrackingThreadManager::~VantaTrackingThreadManager() {
    shutdown();
    if (m_thread.joinable()) m_thread.join();
}

VantaTrackingThreadManager::TimerId VantaTrackingThreadManager::createTimer(double interval, Task task) {
    interval = std::max(0.0, interval);
    std::lock_guard<std::mutex> guard(m_lock);
    const TimerId id = m_nextTimer++;
    m_timers[id] = Timer{VantaMainRunLoop::now() + interval, interval, std::move(task)};
    m_wake.notify_all();
    return id;
}

void VantaTrackingThreadManager::cancelTimer(TimerId timer) {
    std::map<TimerId, Timer>::node_type cancelled;
    std::lock_guard<std::mutex> guard(m_lock);
    cancelled = m_timers.extract(timer);
}

size_t VantaTrackingThreadManager::timerCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_timers.size();
}

void VantaTrackingThreadManager::runInWorkerThread(bool wait, Task task) {
    if (!task) return;
    if (wait && isWorkerThread()) {
        task();
        return;
    }
    std::shared_ptr<std::promise<void>> done = wait ? std::make_shared<std::promise<void>>() : nullptr;
    std::future<void> finished = done ? done->get_future() : std::future<void>();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping) return;
        if (done) {
            // What the task holds is let go before the caller resumes, so that it ends on the
            // caller's side rather than on the worker.
            m_queue.push_back([task = std::move(task), done]() mutable {
                task();
                task = nullptr;
                done->set_value();
            });
        } else {
            m_queue.push_back(std::move(task));
        }
    }
    m_wake.notify_all();
    if (done) finished.wait();
}

void VantaTrackingThreadManager::shutdown() {
    std::map<TimerId, Timer> timers;
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
    timers.swap(m_timers);
    m_wake.notify_all();
}

std::shared_ptr<VantaTrackingThreadManager> VantaTrackingThreadManager::run() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (!m_queue.empty()) {
            Task task = std::move(m_queue.front());
            m_queue.pop_front();
            guard.unlock();
            task();
            task = nullptr;
            guard.lock();
            continue;
        }
        if (m_stopping) return std::move(m_self);
        // The earliest due timer fires; a repeating timer is due again one interval later.
        const double now = VantaMainRunLoop::now();
        auto due = std::min_element(m_timers.begin(), m_timers.end(),
                                    [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (due != m_timers.end() && due->second.due <= now) {
            due->second.due = now + due->second.interval;
            Task task = due->second.task;
            guard.unlock();
            task();
            task = nullptr;
            guard.lock();
            continue;
        }
        if (m_timers.empty()) {
            m_wake.wait(guard);
        } else {
            m_wake.wait_for(guard, std::chrono::milliseconds(20));
        }
    }
}

} // namespace Zazi::Vanta
