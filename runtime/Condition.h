#pragma once
// POSIX condition signal, waited on together with a Mutex.
#include "runtime/ThreadTime.h"

#include <pthread.h>

#include <cstdint>

namespace Zazi::Thread {

class Mutex;

struct ConditionParameters {
    bool mIntraProcess = true; // false: shareable between processes
};

class Condition {
public:
    explicit Condition(const ConditionParameters* parameters = nullptr);
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // The caller holds the mutex exactly once; it is released while waiting and held again
    // on return. Returns 0 when signalled (or woken spuriously), -2 when the absolute deadline
    // passed, -1 on another failure.
    int32_t Wait(Mutex& mutex, const ThreadTime& deadline = kInfiniteWait);
    // Wakes every waiter (broadcast) or one; true on success.
    bool Signal(bool broadcast);

private:
    pthread_cond_t mCondition;
    bool mInitialised = false;
};

} // namespace Zazi::Thread
