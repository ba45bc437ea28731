#include "runtime/Semaphore.h"

#include <cerrno>
#include <ctime>

namespace Zazi::Thread {

Semaphore::Semaphore() { Init(SemaphoreParameters{}); }

Semaphore::Semaphore(const SemaphoreParameters& parameters) { Init(parameters); }

void Semaphore::Init(const SemaphoreParameters& parameters) {
    const int32_t initial = parameters.mInitialCount < 0 ? 0 : parameters.mInitialCount;
    mData.mMaxCount = parameters.mMaxCount;
    mData.mIntraProcess = parameters.mIntraProcess;
    mData.mCount.SetValue(initial);
    mValid = sem_init(&mData.mHandle, parameters.mIntraProcess ? 0 : 1, static_cast<unsigned>(initial)) == 0;
}

Semaphore::~Semaphore() {
    if (mValid) sem_destroy(&mData.mHandle);
}

int32_t Semaphore::Wait(const ThreadTime& deadline) {
    if (!mValid) return -1;
    int rc;
    if (deadline == kInfiniteWait) {
        do {
            rc = sem_wait(&mData.mHandle);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return -1;
    } else {
        timespec ts{};
        ToTimespec(deadline, ts);
        // The deadline is absolute, so retrying after an interruption waits only for the
        // time that is left.
        do {
            rc = sem_timedwait(&mData.mHandle, &ts);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return errno == ETIMEDOUT ? -2 : -1;
    }
    return mData.mCount.Decrement();
}

int32_t Semaphore::Post() {
    if (!mValid) return -1;
    // Claim the count first so that concurrent posts can never push it past the maximum.
    int32_t count;
    do {
        count = mData.mCount.GetValue();
        if (count >= mData.mMaxCount) return count;
    } while (!mData.mCount.SetValueConditional(count + 1, count));
    if (sem_post(&mData.mHandle) != 0) {
        mData.mCount.Decrement();
        return count;
    }
    return count + 1;
}

} // namespace Zazi::Thread
