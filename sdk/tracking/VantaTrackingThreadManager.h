#pragma once
// The one serial worker that every tracking implementation runs on: its tasks run one at a time,
// in the order given, and its timers fire there too. The worker is the tracking state's lock.
// Timers follow the SDK's clock (VantaMainRunLoop::now), so a test that moves that clock moves
// them; the worker looks at the clock at least every 20 ms while a timer waits.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Zazi::Vanta {

class VantaTrackingThreadManager {
public:
    using TimerId = uint64_t;  // 0 is never a timer
    using Task = std::function<void()>;

    // Counted use of the process-wide worker: made on first use, ended when the last user goes.
    static std::shared_ptr<VantaTrackingThreadManager> acquireInstance();
    static void releaseInstance();

    VantaTrackingThreadManager();
    ~VantaTrackingThreadManager();
    VantaTrackingThreadManager(const VantaTrackingThreadManager&) = delete;
    VantaTrackingThreadManager& operator=(const VantaTrackingThreadManager&) = delete;

    // First fires after the interval (seconds, below zero counts as zero), then every interval.
    TimerId createTimer(double interval, Task task);
    void cancelTimer(TimerId timer);
    void runInWorkerThread(Task task) { runInWorkerThread(false, std::move(task)); }
    // wait: the caller blocks until the task has run (run at once when called on the worker).
    void runInWorkerThread(bool wait, Task task);
    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // Stops the worker after the tasks already given; later tasks are dropped.
    void shutdown();
    size_t timerCount() const;

private:
    struct Timer {
        double due = 0;
        double interval = 0;
        Task task;
    };
    // Returns the worker's hold on itself, if it was released by its own task.
    std::shared_ptr<VantaTrackingThreadManager> run();

    // What a task or a timer holds is let go outside the lock: its release may end a tracking
    // component, whose stop comes back to the worker (and to other locks) for its timer.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimer = 1;
    bool m_stopping = false;
    std::shared_ptr<VantaTrackingThreadManager> m_self;
    std::thread m_thread;
};

} // namespace Zazi::Vanta
