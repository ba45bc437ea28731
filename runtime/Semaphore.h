#pragma once
// Counting semaphore over a kernel semaphore, with a bounded count.
#include "runtime/AtomicInt.h"
#include "runtime/ThreadTime.h"

#include <semaphore.h>

#include <cstdint>

namespace Zazi::Thread {

struct SemaphoreParameters {
    int32_t mInitialCount = 0;
    int32_t mMaxCount = 2147483647;
    bool mIntraProcess = true;
};

struct ZaziSemaphoreData {
    sem_t mHandle;
    AtomicInt32 mCount;
    int32_t mMaxCount = 2147483647;
    bool mIntraProcess = true;
};

class Semaphore {
public:
    Semaphore();
    explicit Semaphore(const SemaphoreParameters& parameters);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Returns the new count on success, -2 on timeout, -1 on another failure.
    int32_t Wait(const ThreadTime& deadline = kInfiniteWait);
    // Returns the new count, or the unchanged count when the maximum was reached.
    int32_t Post();
    int32_t GetCount() const { return mData.mCount.GetValue(); }

private:
    void Init(const SemaphoreParameters& parameters);

    ZaziSemaphoreData mData;
    bool mValid = false;
};

} // namespace Zazi::Thread
