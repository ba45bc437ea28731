#pragma once
// Recursive POSIX mutex with timed locking, for code that cannot use the futex.
#include "runtime/AtomicInt.h"
#include "runtime/ThreadTime.h"

#include <pthread.h>

#include <cstdint>

namespace Zazi::Thread {

struct MutexParameters {
    bool mIntraProcess = true; // false: shareable between processes
};

class Mutex {
public:
    // With no parameters and defaultParameters false nothing is set up until Init.
    explicit Mutex(const MutexParameters* parameters = nullptr, bool defaultParameters = true);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Sets up a mutex constructed without parameters; false when it already is or fails.
    bool Init(const MutexParameters* parameters = nullptr);

    // Returns the new lock count, -2 when the mutex stayed busy until the absolute deadline,
    // -1 on another error. kNoWait tries once.
    int32_t Lock(const ThreadTime& deadline = kInfiniteWait);
    // Returns the new lock count, or the old one when the caller did not hold the mutex.
    int32_t Unlock();

    int32_t GetLockCount() const { return mLockCount.GetValue(); }
    pthread_mutex_t* GetPosixMutex() { return mInitialised ? &mMutex : nullptr; }

private:
    pthread_mutex_t mMutex;
    // Atomic so that a stray Unlock from another thread cannot tear the owner's count.
    AtomicInt32 mLockCount;
    bool mInitialised = false;
};

} // namespace Zazi::Thread
