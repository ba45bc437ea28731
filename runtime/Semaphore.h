#pragma once
// Counting semaphore over a kernel semaphore, with a bounded count.
#include "runtime/AtomicInt.h"
#include "runtime/ThreadTime.h"

#include <semaphore.h>

#include <cstdint>

namespace Zazi::Thread {

struct SemaphoreParameters {
    int32_t mInitialCount = 0;       // a negative count starts at 0
    int32_t mMaxCount = 2147483647;  // signals beyond it are dropped
    bool mIntraProcess = true;       // false: shareable between processes
};

struct ZaziSemaphoreData {
    sem_t mHandle;
    AtomicInt32 mCount;  // signals available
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

    // Waits for a signal until the absolute deadline. Returns the new count on success,
    // -2 on timeout, -1 on another failure. A deadline already past takes a pending signal
    // without blocking.
    int32_t Wait(const ThreadTime& deadline = kInfiniteWait);
    // Returns the new count, or the unchanged count when the maximum was reached or the
    // kernel refused the signal.
    int32_t Post();
    int32_t GetCount() const { return mData.mCount.GetValue(); }
    int32_t GetMaxCount() const { return mData.mMaxCount; }

private:
    void Init(const SemaphoreParameters& parameters);

    ZaziSemaphoreData mData;
    bool mValid = false;
};

} // namespace Zazi::Thread
