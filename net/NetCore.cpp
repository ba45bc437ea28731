/*
 * Starts and stops the thread that runs the idle callbacks, and supplies the clock and
 * pseudo-random numbers. Start and the idle thread shake hands through two atomics: the run flag
 * tells the thread to go on, and the status tells the starter and stopper what it has reached. In
 * single-threaded mode no thread is made, and the same mode flag turns the library's locks into
 * no-ops.
 */
#include "net/NetCore.h"

#include "net/NetIdle.h"
#include "net/NetLock.h"
#include "runtime/Clock.h"

#include <pthread.h>
#include <time.h>

#include <atomic>

namespace Zazi::Net {
namespace {

// Only the running value is above kIdleStopped, and Stop waits just while the status is above it.
constexpr int32_t kIdleStarting = -1;
constexpr int32_t kIdleRunning = 1;
constexpr int32_t kIdleStopped = 0;
constexpr uint32_t kIdlePeriodUs = 50000;

std::atomic<bool> gNetSingleThreaded{false};
// Non-zero while the idle thread shall go on; the thread and its stopper share only these two.
std::atomic<bool> gNetIdleRun{false};
std::atomic<int32_t> gNetIdleStatus{kIdleStopped};
std::atomic<uint32_t> gNetRandomSeed{0};

void SleepMicroseconds(uint32_t microseconds) {
    timespec delay{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    // An interrupted sleep writes the time left back into the delay, so the loop sleeps only the
    // rest.
    while (nanosleep(&delay, &delay) != 0) {
    }
}

void* NetIdleThreadMain(void*) {
    pthread_setname_np(pthread_self(), "net-idle");
    gNetIdleStatus.store(kIdleRunning, std::memory_order_release);
    while (gNetIdleRun.load(std::memory_order_acquire)) {
        NetIdle::Run();
        SleepMicroseconds(kIdlePeriodUs);
    }
    gNetIdleStatus.store(kIdleStopped, std::memory_order_release);
    return nullptr;
}

} // namespace

void NetCore::Start(int32_t threadPriority) {
    // Set before anything else, because NetLock reads the mode at each Enter and Leave.
    gNetSingleThreaded.store(threadPriority < 0, std::memory_order_release);
    NetLock::Global().Init("lib-global");
    NetIdle::Init();
    // Must precede pthread_create: stored later, it could overwrite the thread's kIdleRunning and
    // leave the wait below without an end.
    gNetIdleStatus.store(kIdleStarting, std::memory_order_release);
    if (IsSingleThreaded()) return;

    gNetIdleRun.store(true, std::memory_order_release);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, NetIdleThreadMain, nullptr);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // Without the thread the callbacks are not run; stopping later must not wait for it.
        gNetIdleRun.store(false, std::memory_order_release);
        gNetIdleStatus.store(kIdleStopped, std::memory_order_release);
        return;
    }
    while (gNetIdleStatus.load(std::memory_order_acquire) == kIdleStarting) {
        SleepMicroseconds(100);
    }
}

void NetCore::Stop() {
    if (!IsSingleThreaded()) {
        gNetIdleRun.store(false, std::memory_order_release);
        // The thread finishes its current pass and sleep first, so this can take 50 ms or more.
        // Called from an idle callback in threaded mode, it would wait for itself.
        while (gNetIdleStatus.load(std::memory_order_acquire) > kIdleStopped) {
            SleepMicroseconds(1);
        }
    }
    gNetIdleStatus.store(kIdleStopped, std::memory_order_release);
    NetLock::Global().Destroy();
    gNetSingleThreaded.store(false, std::memory_order_release);
}

bool NetCore::IsSingleThreaded() { return gNetSingleThreaded.load(std::memory_order_acquire); }

uint32_t NetCore::TickMs() { return static_cast<uint32_t>(Zazi::StdC::GetTime() / 1000000u); }

uint64_t NetCore::TimeUs() { return Zazi::StdC::GetTime() / 1000u; }

uint32_t NetCore::Random(uint32_t n) {
    if (n == 0) return 0;
    uint32_t seed = gNetRandomSeed.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A seed of 0 means none yet, so the clock supplies the start. From seed 1 the next value
        // is 125, and Random(10) returns 5.
        const uint32_t start = seed != 0 ? seed : TickMs();
        next = (start * 125u) % kRandomRange;
    } while (!gNetRandomSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return next % n;
}

NetMemGroup NetCore::CurrentMemGroup() {
    static constexpr int32_t kDefaultGroup = static_cast<int32_t>(FourCc("dflt"));
    return NetMemGroup{kDefaultGroup, nullptr};
}

} // namespace Zazi::Net
