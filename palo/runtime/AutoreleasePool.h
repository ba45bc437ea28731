#pragma once
// Autorelease pools and the stack they live on. A pool owns one reference per entry (an object
// autoreleased twice is entered, and released, twice). The director clears the current pool
// after every drawn frame; the application shell destroys the manager, and with it every pool,
// when it goes.
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d {

class Ref;

class AutoreleasePool {
public:
    // Pushes itself on the manager's stack, so it becomes the current pool.
    explicit AutoreleasePool(const kelvstl::string& name);
    // Clears itself and pops the top of the stack.
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // No retain and no check for duplicates: the caller hands over one reference.
    void addObject(Ref* object);
    // Releases every entry in the order it was added. The entries are taken over first, so an
    // object autoreleased while they are released (from a destructor) waits for the next clear.
    void clear();

    bool contains(const Ref* object) const;
    size_t getObjectCount() const { return mManagedObjects.size(); }
    const kelvstl::string& getName() const { return mName; }

private:
    static constexpr size_t kReservedEntries = 150;

    kelvstl::vector<Ref*> mManagedObjects;
    kelvstl::string mName;
};

class PoolManager {
public:
    // Made at the first call, together with its first pool "palo2d autorelease pool".
    static PoolManager* getInstance();
    // Deletes every pool from the top down, releasing what they hold, then the manager. The next
    // getInstance starts afresh.
    static void destroyInstance();

    // The top of the stack; the stack is never empty while the manager exists.
    AutoreleasePool* getCurrentPool() const { return mReleasePoolStack.back(); }
    size_t getPoolCount() const { return mReleasePoolStack.size(); }

private:
    friend class AutoreleasePool;
    static constexpr size_t kReservedPools = 10;

    PoolManager();
    ~PoolManager() = default;
    void push(AutoreleasePool* pool) { mReleasePoolStack.push_back(pool); }
    void pop() { mReleasePoolStack.pop_back(); }

    kelvstl::vector<AutoreleasePool*> mReleasePoolStack;
};

} // namespace palo2d
