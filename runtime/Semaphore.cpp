#include "runtime/Semaphore.h"

#include <cerrno>
#include <ctime>

namespace Zazi::Thread {

Semaphore::Semaphore() { Init(SemaphoreParameters{}); }

Semaphore::Semaphore(const SemaphoreParameters& parameters) { Init(parameters); }

void Semaphore::Init(const SemaphoreParameters& parameters) {
    int32_t initial = parameters.mInitialCount < 0 ? 0 : parameters.mInitialCount;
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
    if (deadline == kInfiniteWait) {
        int rc;
        do {
            rc = sem_wait(&mData.mHandle);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return -1;
    } else {
        // sem_timedwait takes the absolute wall-clock deadline directly; a deadline in the
        // past still takes a pending signal, which is the zero-time wait we want.
        timespec ts{deadline.mSeconds, deadline.mNanoseconds};
        int rc;
        do {
            rc = sem_timedwait(&mData.mHandle, &ts);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return errno == ETIMEDOUT ? -2 : -1;
    }
    return mData.mCount.Decrement();
}

int32_t Semaphore::Post() {
    if (!mValid) return -1;
    for (;;) {
        int32_t count = mData.mCount.GetValue();
        if (count >= mData.mMaxCount) return count; // signals beyond the maximum are dropped
        if (mData.mCount.SetValueConditional(count + 1, count)) break;
    }
    if (sem_post(&mData.mHandle) != 0) {
        return mData.mCount.Decrement();
    }
    return mData.mCount.GetValue();
}

} // namespace Zazi::Thread
