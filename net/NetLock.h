#pragma once
// The network library's named recursive lock. The library can run without threads of its own;
// then every lock is a no-op, because only the caller's thread ever enters library code.
#include "runtime/Mutex.h"

namespace Zazi::Net {

class NetLock {
public:
    NetLock() = default;
    NetLock(const NetLock&) = delete;
    NetLock& operator=(const NetLock&) = delete;

    // The name only helps a reader of a hang or a report; null names it "unknown".
    void Init(const char* name);
    void Destroy();
    void Enter();
    void Leave();
    // True when taken (always in single-threaded mode).
    bool TryEnter();

    const char* GetName() const { return mName; }

    // The library-wide lock "lib-global": it guards the socket lists, the lookups, the host
    // cache and the address map. It lives for the whole process, so that a thread still
    // leaving the library during shutdown never meets a destroyed mutex.
    static NetLock& Global();

private:
    Zazi::Thread::Mutex mMutex;
    const char* mName = "unknown";
};

// Holds a lock for a scope.
class NetLockScope {
public:
    explicit NetLockScope(NetLock& lock) : mLock(lock) { mLock.Enter(); }
    ~NetLockScope() { mLock.Leave(); }
    NetLockScope(const NetLockScope&) = delete;
    NetLockScope& operator=(const NetLockScope&) = delete;

private:
    NetLock& mLock;
};

} // namespace Zazi::Net
