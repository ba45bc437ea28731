#pragma once
// Recursive lock that spins briefly in user space before sleeping in the kernel.
// The lock used inside the core runtime: heaps, message servers, registries.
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

// An unlock never hands the lock to a sleeper: it frees the word and wakes one sleeper, which
// then competes with every running thread for it. Handing over would make each release wait for
// a sleeper to be scheduled, during which nobody can hold the lock; under contention that turns a
// short critical section into a context switch.
class Futex {
public:
    Futex();
    ~Futex();
    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    // Blocks until the caller holds the lock; the owner may lock again.
    void Lock() {
        const ThreadId self = GetCurrentThreadId();
        uint32_t expected = kFree;
        if (mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) [[likely]] {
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
        const uint16_t depth = mRecursionCount.load(std::memory_order_relaxed);
        if (mOwner.load(std::memory_order_relaxed) != GetCurrentThreadId() || depth == 0) return;
        mRecursionCount.store(static_cast<uint16_t>(depth - 1), std::memory_order_relaxed);
        if (depth > 1) return;
        mOwner.store(0, std::memory_order_relaxed);
        if (mState.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) [[unlikely]] WakeOne();
    }

    // Holds and waiters: the owner's recursion depth plus the threads that wait for the lock.
    uint32_t GetLockCount() const {
        const uint32_t held = mState.load(std::memory_order_relaxed) != kFree
                                  ? mRecursionCount.load(std::memory_order_relaxed)
                                  : 0u;
        return held + mWaiterCount.load(std::memory_order_relaxed);
    }
    ThreadId GetOwner() const { return mOwner.load(std::memory_order_relaxed); }
    uint16_t GetRecursionCount() const { return mRecursionCount.load(std::memory_order_relaxed); }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kHeldWithSleepers = 2; // the unlock must wake one

    void TakeOwnership(ThreadId self) {
        mOwner.store(self, std::memory_order_relaxed);
        mRecursionCount.store(1, std::memory_order_relaxed);
    }
    void LockContended(ThreadId self);
    void WakeOne();

    std::atomic<uint32_t> mState{kFree};        // the kernel sleeps on this word
    std::atomic<uint16_t> mRecursionCount{0};   // written by the owner only
    uint16_t mSpinCount = 256;
    std::atomic<uint32_t> mWaiterCount{0};      // threads past their spin, for GetLockCount
    std::atomic<ThreadId> mOwner{0};            // read by contenders to spot recursion, hence atomic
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
