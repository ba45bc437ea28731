#include "runtime/Futex.h"

namespace Zazi::Thread {

Futex::Futex() = default;

Futex::~Futex() = default;

// Reached when the first compare-and-swap failed: the lock is held, by somebody else or by
// the caller itself.
void Futex::LockContended(ThreadId self) {
    if (mSpinCount != 0 && GetOwner() != self) {
        for (uint32_t i = 0; i < mSpinCount; ++i) {
            const uint32_t count = mLockCount.GetValue();
            if (count > 1) break; // somebody already sleeps: do not overtake it
            if (count == 0 && mLockCount.SetValueConditional(1, 0)) {
                TakeOwnership(self);
                return;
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

void Futex::WakeWaiter() { mWaiters.Post(); }

} // namespace Zazi::Thread
