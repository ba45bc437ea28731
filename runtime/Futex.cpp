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
        if (mLockCount.SetValueConditional(1, 0)) { TakeOwnership(self); return; }
        if (GetOwner() != self) {
            for (uint32_t i = 0; i < mSpinCount; ++i) {
                const uint32_t count = mLockCount.GetValue();
                if (count > 1) break;
                if (count == 0 && mLockCount.SetValueConditional(1, 0)) { TakeOwnership(self); return; }
            }
        }
    }
    if (mLockCount.Increment() == 1) { TakeOwnership(self); return; }
    if (GetOwner() == self) { ++mRecursionCount; return; }
    while (mWaiters.Wait(kInfiniteWait) < 0) {}
    TakeOwnership(self);
}
void Futex::Unlock() {
    if (GetOwner() != GetCurrentThreadId() || mRecursionCount == 0) return;
    if (--mRecursionCount > 0) { mLockCount.Decrement(); return; }
    mOwner.store(0, std::memory_order_relaxed);
    MemoryBarrier();
    if (mLockCount.Decrement() != 0) mWaiters.Post();
}
}
