#include "runtime/Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Zazi::Thread {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the kernel sleeps on the plain word");

void SleepWhileEqual(std::atomic<uint32_t>& word, uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void WakeOneSleeper(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

Futex::Futex() = default;

Futex::~Futex() = default;

// Reached when the first compare-and-swap failed: the lock is held, by somebody else or by
// the caller itself.
void Futex::LockContended(ThreadId self) {
    // Only the owner itself can have stored its own id, so this test cannot be fooled by a
    // release in progress.
    if (GetOwner() == self) {
        mRecursionCount.store(static_cast<uint16_t>(mRecursionCount.load(std::memory_order_relaxed) + 1),
                              std::memory_order_relaxed);
        return;
    }
    // A short critical section is usually over before a sleep could even begin.
    for (uint32_t i = 0; i < mSpinCount; ++i) {
        uint32_t state = mState.load(std::memory_order_relaxed);
        if (state == kFree &&
            mState.compare_exchange_weak(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
            TakeOwnership(self);
            return;
        }
        CpuRelax();
    }
    mWaiterCount.fetch_add(1, std::memory_order_relaxed);
    // Taking the word with the sleepers' mark is conservative: whoever holds it last wakes one
    // thread more than needed, never one too few.
    while (mState.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree) {
        SleepWhileEqual(mState, kHeldWithSleepers);
    }
    mWaiterCount.fetch_sub(1, std::memory_order_relaxed);
    TakeOwnership(self);
}

void Futex::WakeOne() { WakeOneSleeper(mState); }

} // namespace Zazi::Thread
