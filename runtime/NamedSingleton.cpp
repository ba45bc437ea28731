#include "runtime/NamedSingleton.h"

#include "runtime/Mutex.h"

#include <new>

namespace Zazi::StdC {

namespace {

// All registry state is constant-initialised, so constructors of static objects anywhere in
// the process can use the registry before this file's own start-up code has run.
constinit NamedSingletonNode gHead{nullptr, nullptr, 0, Thread::AtomicInt32(0)};
constinit NamedSingletonNode* gRegistry = nullptr; // &gHead while the registry is set up
constinit Thread::AtomicInt32 gRegistryRefCount(0);

// The lock is built on first use and never destroyed: singletons are released from
// exit-time destructors that run in no particular order.
Thread::Mutex& RegistryLock() {
    alignas(Thread::Mutex) static unsigned char storage[sizeof(Thread::Mutex)];
    static Thread::Mutex* const lock = new (storage) Thread::Mutex();
    return *lock;
}

class RegistryGuard {
public:
    RegistryGuard() { RegistryLock().Lock(); }
    ~RegistryGuard() { RegistryLock().Unlock(); }
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;
};

// Caller holds the lock.
void SetUpIfNeeded() {
    if (gRegistry) return;
    gHead.mNext = &gHead;
    gHead.mPrevious = &gHead;
    gRegistry = &gHead;
}

// Caller holds the lock.
bool IsLinked(const NamedSingletonNode* node) {
    if (!gRegistry) return false;
    for (const NamedSingletonNode* n = gHead.mNext; n != &gHead; n = n->mNext)
        if (n == node) return true;
    return false;
}

// Keeps the registry set up for the whole life of the program, whatever the singletons do.
struct RegistryLifetime {
    RegistryLifetime() {
        RegistryGuard guard;
        SetUpIfNeeded();
        gRegistryRefCount.Increment();
    }
    ~RegistryLifetime() {
        RegistryGuard guard;
        if (gRegistryRefCount.Decrement() == 0) gRegistry = nullptr;
    }
};

RegistryLifetime gRegistryLifetime;

} // namespace

NamedSingletonNode* AcquireNamedSingleton(uint32_t id, NamedSingletonCreateFunc create) {
    RegistryGuard guard;
    SetUpIfNeeded();

    NamedSingletonNode* node = nullptr;
    for (NamedSingletonNode* n = gHead.mNext; n != &gHead; n = n->mNext) {
        if (n->mId == id) {
            node = n;
            break;
        }
    }
    if (!node && create) {
        node = create();
        if (node) {
            node->mId = id;
            node->mRefCount.SetValue(0);
            node->mPrevious = &gHead;
            node->mNext = gHead.mNext;
            gHead.mNext->mPrevious = node;
            gHead.mNext = node;
        }
    }
    if (node) {
        node->mRefCount.Increment();
        gRegistryRefCount.Increment();
    }
    return node;
}

bool ReleaseNamedSingleton(NamedSingletonNode* node) {
    if (!node) return false;
    RegistryGuard guard;
    // A release without a matching acquisition would drive the counts below zero and could
    // tear down the registry under other holders; it is refused.
    if (node->mRefCount.GetValue() <= 0 || !IsLinked(node)) return false;

    const bool last = node->mRefCount.Decrement() == 0;
    if (last) {
        node->mPrevious->mNext = node->mNext;
        node->mNext->mPrevious = node->mPrevious;
        node->mNext = nullptr;
        node->mPrevious = nullptr;
    }
    if (gRegistryRefCount.Decrement() == 0) gRegistry = nullptr;
    return last;
}

} // namespace Zazi::StdC
