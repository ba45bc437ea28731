#include "runtime/Futex.h"

#include <pthread.h>

namespace Zazi::Thread {

ThreadId GetCurrentThreadId() { return static_cast<ThreadId>(pthread_self()); }

Futex::Futex() { mLockCount.SetValue(0); }

Futex::~Futex() = default;

void Futex::TakeOwnership(ThreadId self) {
    MemoryBarrier();
    mOwner = self;
    mRecursionCount = 1;
}

void Futex::Lock() {
    const ThreadId self = GetCurrentThreadId();
    if (mSpinCount != 0) {
        if (mLockCount.SetValueConditional(1, 0)) {
            TakeOwnership(self);
            return;
        }
        if (mOwner != self) {
            for (uint32_t i = 0; i < mSpinCount; ++i) {
                uint32_t count = mLockCount.GetValue();
                if (count > 1) break; // somebody already sleeps: do not compete with it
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
    if (mOwner == self) {
        ++mRecursionCount; // the extra lock count is dropped by the matching Unlock
        return;
    }
    mWaiters.Wait(kInfiniteWait);
    TakeOwnership(self);
}

void Futex::Unlock() {
    if (--mRecursionCount > 0) {
        mLockCount.Decrement();
        return;
    }
    mOwner = 0;
    MemoryBarrier();
    if (mLockCount.Decrement() != 0) mWaiters.Post();
}

} // namespace Zazi::Thread
