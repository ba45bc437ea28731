/*
 * Wraps a pthread condition variable and maps its error codes to the class's own results.
 * Construction can fail without throwing; mInitialised records the outcome, and the other methods
 * test it before they touch the variable.
 */
#include "runtime/Condition.h"

#include "runtime/Mutex.h"

#include <cerrno>
#include <ctime>

namespace Zazi::Thread {

Condition::Condition(const ConditionParameters* parameters) {
    const ConditionParameters defaults;
    if (!parameters) parameters = &defaults;
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0) return;
    pthread_condattr_setpshared(&attr, parameters->mIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED);
    mInitialised = pthread_cond_init(&mCondition, &attr) == 0;
    pthread_condattr_destroy(&attr);
}

Condition::~Condition() {
    if (mInitialised) pthread_cond_destroy(&mCondition);
}

int32_t Condition::Wait(Mutex& mutex, const ThreadTime& deadline) {
    pthread_mutex_t* posixMutex = mutex.GetPosixMutex();
    // A mutex without a POSIX handle is refused here, before anything blocks.
    if (!mInitialised || !posixMutex) return -1;
    int rc;
    if (deadline == kInfiniteWait) {
        rc = pthread_cond_wait(&mCondition, posixMutex);
    } else {
        timespec ts{};
        ToTimespec(deadline, ts);
        // No clock is set in the attributes, so the deadline is an absolute time on the realtime
        // clock, not a duration.
        rc = pthread_cond_timedwait(&mCondition, posixMutex, &ts);
    }
    if (rc == 0) return 0;
    return rc == ETIMEDOUT ? -2 : -1;
}

bool Condition::Signal(bool broadcast) {
    if (!mInitialised) return false;
    return (broadcast ? pthread_cond_broadcast(&mCondition) : pthread_cond_signal(&mCondition)) == 0;
}

} // namespace Zazi::Thread
