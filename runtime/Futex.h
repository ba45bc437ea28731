#pragma once
// Recursive lock that spins briefly in user space before sleeping on a kernel semaphore.
// The lock used inside the core runtime: heaps, message servers, registries.
#include "runtime/AtomicInt.h"
#include "runtime/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace Zazi::Thread {

using ThreadId = uintptr_t; // 0 = no thread

namespace FutexDetail {
// Its address tells threads apart: one byte of static thread storage, read with a single
// thread-pointer-relative address computation instead of a library call.
inline thread_local char tThreadMarker = 0;
} // namespace FutexDetail

// Identifies the calling thread; never 0, unique among the threads alive at the same time.
inline ThreadId GetCurrentThreadId() { return reinterpret_cast<ThreadId>(&FutexDetail::tThreadMarker); }

class Futex {
public:
    Futex();
    ~Futex();
    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    // Blocks until the caller holds the lock; the owner may lock again.
    void Lock() {
        const ThreadId self = GetCurrentThreadId();
        // The uncontended case stays inline: one compare-and-swap, whose full barrier is all
        // the ordering the critical section needs.
        if (mSpinCount != 0 && mLockCount.SetValueConditional(1, 0)) [[likely]] {
            TakeOwnership(self);
            return;
        }
        LockContended(self);
    }

    // Every Lock needs one Unlock by the same thread; an Unlock from a thread that does not
    // hold the lock is ignored.
    void Unlock() {
        // A stray Unlock would drive the 16-bit recursion count round to 65535 and release
        // another thread's lock; refuse it instead.
        if (mOwner.load(std::memory_order_relaxed) != GetCurrentThreadId() || mRecursionCount == 0) return;
        if (--mRecursionCount > 0) {
            mLockCount.Decrement();
            return;
        }
        mOwner.store(0, std::memory_order_relaxed);
        // The decrement is a full barrier: everything written under the lock, the cleared
        // owner included, is visible before anybody can take the lock.
        if (mLockCount.Decrement() != 0) [[unlikely]] WakeWaiter();
    }

    uint32_t GetLockCount() const { return mLockCount.GetValue(); }
    ThreadId GetOwner() const { return mOwner.load(std::memory_order_relaxed); }
    uint16_t GetRecursionCount() const { return mRecursionCount; }

private:
    void TakeOwnership(ThreadId self) {
        mOwner.store(self, std::memory_order_relaxed);
        mRecursionCount = 1;
    }
    void LockContended(ThreadId self);
    void WakeWaiter();

    AtomicUInt32 mLockCount;          // 0 free, 1 held, +1 per further hold or waiter
    uint16_t mRecursionCount = 0;     // touched by the owner only
    uint16_t mSpinCount = 256;
    std::atomic<ThreadId> mOwner{0};  // read by contenders to spot recursion, hence atomic
    Semaphore mWaiters;
};

// RAII holder, for code paths with several exits.
class AutoFutex {
public:
    explicit AutoFutex(Futex& futex) : mFutex(futex) { mFutex.Lock(); }
    ~AutoFutex() { mFutex.Unlock(); }
    AutoFutex(const AutoFutex&) = delete;
    AutoFutex& operator=(const AutoFutex&) = delete;

private:
    Futex& mFutex;
};

} // namespace Zazi::Thread
