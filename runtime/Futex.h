#pragma once
// Recursive lock that spins briefly in user space before sleeping on a kernel semaphore.
// The lock used inside the core runtime: heaps, message servers, registries.
#include "runtime/AtomicInt.h"
#include "runtime/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace Zazi::Thread {

using ThreadId = uintptr_t; // 0 = no thread

class Futex {
public:
    Futex();
    ~Futex();
    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    // Blocks until the caller holds the lock; the owner may lock again.
    void Lock();
    // Every Lock needs one Unlock by the same thread; an Unlock from a thread that does not
    // hold the lock is ignored.
    void Unlock();

    uint32_t GetLockCount() const { return mLockCount.GetValue(); }
    ThreadId GetOwner() const { return mOwner.load(std::memory_order_relaxed); }
    uint16_t GetRecursionCount() const { return mRecursionCount; }

private:
    void TakeOwnership(ThreadId self);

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

// Identifies the calling thread (its POSIX handle); never 0.
ThreadId GetCurrentThreadId();

} // namespace Zazi::Thread
