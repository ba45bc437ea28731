#pragma once
// Recursive lock that spins briefly in user space before sleeping on a kernel semaphore.
// The lock used inside the core runtime: heaps, message servers, registries.
#include "runtime/AtomicInt.h"
#include "runtime/Semaphore.h"

#include <cstdint>

namespace Zazi::Thread {

using ThreadId = uintptr_t; // 0 = no thread

class Futex {
public:
    Futex();
    ~Futex();
    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    void Lock();
    void Unlock();

    uint32_t GetLockCount() const { return mLockCount.GetValue(); }
    ThreadId GetOwner() const { return mOwner; }

private:
    void TakeOwnership(ThreadId self);

    AtomicUInt32 mLockCount;
    uint16_t mRecursionCount = 0;
    uint16_t mSpinCount = 256;
    volatile ThreadId mOwner = 0;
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

// Identifies the calling thread; never 0.
ThreadId GetCurrentThreadId();

} // namespace Zazi::Thread
