#pragma once
// Holds a mutex of the resource library for the length of a scope.
#include "runtime/Mutex.h"

namespace Zazi::ResourceMan {

class MutexLock {
public:
    explicit MutexLock(Thread::Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~MutexLock() { mMutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Thread::Mutex& mMutex;
};

} // namespace Zazi::ResourceMan
