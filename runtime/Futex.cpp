#include "runtime/Futex.h"

#include <pthread.h>

namespace Zazi::Thread {

ThreadId GetCurrentThreadId() { return static_cast<ThreadId>(pthread_self()); }

Futex::Futex() = default;

Futex::~Futex() = default;

void Futex::TakeOwnership(ThreadId self) {
    MemoryBarrier();
    mOwner.store(self, std::memory_order_relaxed);
    mRecursionCount = 1;
}

void Futex::Lock() {
    const ThreadId self = GetCurrentThreadId();
    if (mSpinCount != 0) {
        if (mLockCount.SetValueConditional(1, 0)) {
            TakeOwnership(self);
            return;
        }
        if (GetOwner() != self) {
            for (uint32_t i = 0; i < mSpinCount; ++i) {
                const uint32_t count = mLockCount.GetValue();
                if (count > 1) break; // somebody already sleeps: do not overtake it
                if (count == 0 && mLockCount.SetValueConditional(1, 0)) {
                    TakeOwnership(self);
                    return;
                }
            }
        }
    }
    if (mLockCount.Increment() == 1) {
        TakeOwnership(self);
        return;
    }
    // Only the owner itself can have stored its own id, so this test cannot be fooled by a
    // hand-over in progress.
    if (GetOwner() == self) {
        ++mRecursionCount; // the extra lock count is dropped by the matching Unlock
        return;
    }
    // The unlocking thread hands the lock over with the signal: lockCount never drops to 0
    // in between, so nobody can slip in before the woken waiter.
    while (mWaiters.Wait(kInfiniteWait) < 0) {
    }
    TakeOwnership(self);
}

void Futex::Unlock() {
    // A stray Unlock would drive the 16-bit recursion count round to 65535 and release
    // another thread's lock; refuse it instead.
    if (GetOwner() != GetCurrentThreadId() || mRecursionCount == 0) return;
    if (--mRecursionCount > 0) {
        mLockCount.Decrement();
        return;
    }
    mOwner.store(0, std::memory_order_relaxed);
    MemoryBarrier();
    if (mLockCount.Decrement() != 0) mWaiters.Post();
}

} // namespace Zazi::Thread
