#include "runtime/Mutex.h"

#include <cerrno>
#include <ctime>

namespace Zazi::Thread {

Mutex::Mutex(const MutexParameters* parameters, bool defaultParameters) {
    if (parameters || defaultParameters) Init(parameters);
}

Mutex::~Mutex() {
    if (mInitialised) pthread_mutex_destroy(&mMutex);
}

bool Mutex::Init(const MutexParameters* parameters) {
    if (mInitialised) return false;
    const MutexParameters defaults;
    if (!parameters) parameters = &defaults;
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attr, parameters->mIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED);
    mInitialised = pthread_mutex_init(&mMutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    mLockCount.SetValue(0);
    return mInitialised;
}

int32_t Mutex::Lock(const ThreadTime& deadline) {
    if (!mInitialised) return -1;
    int rc;
    if (deadline == kInfiniteWait) {
        rc = pthread_mutex_lock(&mMutex);
    } else {
        // Poll rather than pthread_mutex_timedlock: the deadline is on the wall clock and a
        // 1 ms step is as fine as any caller needs.
        for (;;) {
            rc = pthread_mutex_trylock(&mMutex);
            if (rc != EBUSY || deadline == kNoWait || !(GetThreadTime() < deadline)) break;
            timespec step{0, 1000000};
            nanosleep(&step, nullptr);
        }
        if (rc == EBUSY) return -2;
    }
    if (rc != 0) return -1;
    return mLockCount.Increment();
}

int32_t Mutex::Unlock() {
    if (!mInitialised) return -1;
    const int32_t count = mLockCount.Decrement();
    // A recursive mutex refuses an unlock by a thread that does not hold it.
    if (pthread_mutex_unlock(&mMutex) != 0) return mLockCount.Increment();
    return count;
}

} // namespace Zazi::Thread
