#include "runtime/ThreadCache.h"

#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <new>

namespace Zazi::Allocator {

namespace {

// Serialises the two ways a cache can end (its thread ends, its heap is torn down) and the
// binding of new caches. Held rarely and briefly, so a yielding spin lock that needs no
// construction is enough. Always taken before a heap's lock, never after.
std::atomic<bool> sLifetimeBusy{false};

class LifetimeLock {
public:
    LifetimeLock() {
        while (sLifetimeBusy.exchange(true, std::memory_order_acquire)) sched_yield();
    }
    ~LifetimeLock() { sLifetimeBusy.store(false, std::memory_order_release); }
    LifetimeLock(const LifetimeLock&) = delete;
    LifetimeLock& operator=(const LifetimeLock&) = delete;
};

} // namespace

ThreadCache* ThreadCache::Create(GeneralAllocator* heap, int slot) {
    // What the binding itself allocates (the cache's memory, the thread's end watch) may come
    // back into a heap when a tool has replaced the C library's allocation functions with its
    // own, which allocate through the program's. A second cache bound meanwhile for the same
    // slot would be overwritten there by the first: no slot would lead to it, its thread's end
    // would leave it in the heap's list, and the heap's next request for the caches back would
    // write into that thread's storage after the thread is gone. Such allocations are served
    // by the heap directly.
    if (tThreadEnded || tBinding || slot <= 0 || slot >= kSlotCount) return nullptr;
    struct Binding {
        Binding() { tBinding = true; }
        ~Binding() { tBinding = false; }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
    } binding;
    // The key's destructor is what hands a thread's chunks back when it ends; without it the
    // chunks would be lost, so no key means no cache.
    static pthread_key_t sEndKey;
    static const bool sEndKeyValid = pthread_key_create(&sEndKey, &ThreadCache::ThreadEnding) == 0;
    static thread_local bool tEndWatched = false;
    if (!sEndKeyValid) return nullptr;
    if (!tEndWatched) {
        if (pthread_setspecific(sEndKey, reinterpret_cast<void*>(1)) != 0) return nullptr;
        tEndWatched = true;
    }
    // From the C library, not from a heap: a cache may outlive the heap it served.
    void* memory = std::calloc(1, sizeof(ThreadCache));
    if (!memory) return nullptr;
    auto* cache = new (memory) ThreadCache();

    LifetimeLock lifetime;
    heap->Lock();
    const size_t budget = ClassBudget(heap->mCoreIncrement);
    cache->mMaxBytes = 0;
    static_assert(LimitFor(~size_t{0}, 0) <= kRoomMask, "a class's room fits the tally's low bits");
    for (int index = 0; index < kClassCount; ++index) {
        cache->mLimits[index] = static_cast<uint16_t>(LimitFor(budget, index));
        cache->At(index).mTally.store(cache->mLimits[index], std::memory_order_relaxed);
        cache->mMaxBytes += cache->mLimits[index] * ChunkSizeOf(index);
    }
    cache->mKey = heap->CacheKey();
    cache->mHeap = heap;
    cache->mSlot = &tSlots[slot];
    cache->mServing = &tServing[slot];
    cache->mPrev = nullptr;
    cache->mNext = heap->mCacheList;
    if (heap->mCacheList) heap->mCacheList->mPrev = cache;
    heap->mCacheList = cache;
    tSlots[slot].store(cache, std::memory_order_relaxed);
    tServing[slot].store(cache, std::memory_order_relaxed);
    heap->Unlock();
    return cache;
}

void ThreadCache::Destroy(ThreadCache* cache) {
    cache->~ThreadCache();
    std::free(cache);
}

// Runs once per ending thread that made a cache, after its thread_local destructors. Anything
// this thread frees or allocates afterwards goes straight to the heaps.
void ThreadCache::ThreadEnding(void*) {
    LifetimeLock lifetime;
    tThreadEnded = true;
    for (std::atomic<ThreadCache*>& slot : tSlots) {
        ThreadCache* cache = slot.load(std::memory_order_relaxed);
        if (!cache) continue;
        GeneralAllocator* heap = cache->mHeap;
        heap->Lock();
        heap->FlushCacheLocked(cache);
        if (cache->mPrev) {
            cache->mPrev->mNext = cache->mNext;
        } else {
            heap->mCacheList = cache->mNext;
        }
        if (cache->mNext) cache->mNext->mPrev = cache->mPrev;
        heap->mMallocCount.store(heap->mMallocCount.load(std::memory_order_relaxed) + cache->GetMallocCount(),
                                 std::memory_order_relaxed);
        cache->mServing->store(nullptr, std::memory_order_relaxed);
        heap->Unlock();
        slot.store(nullptr, std::memory_order_relaxed);
        Destroy(cache);
    }
}

// The owners are alive (an ended thread has already left the list) but none of them may touch
// a heap that is being torn down, so their slots can be cleared from here.
void ThreadCache::DropAll(GeneralAllocator* heap) {
    LifetimeLock lifetime;
    heap->Lock();
    while (ThreadCache* cache = heap->mCacheList) {
        heap->mCacheList = cache->mNext;
        heap->mMallocCount.store(heap->mMallocCount.load(std::memory_order_relaxed) + cache->GetMallocCount(),
                                 std::memory_order_relaxed);
        cache->mServing->store(nullptr, std::memory_order_relaxed);
        cache->mSlot->store(nullptr, std::memory_order_relaxed);
        Destroy(cache);
    }
    heap->Unlock();
}

ThreadCache::Chunk* ThreadCache::TakeTail(int index, uint32_t keep) {
    Class& entry = At(index);
    if (GetCount(index) <= keep) return nullptr;
    Chunk* rest;
    if (keep == 0) {
        rest = entry.mHead;
        entry.mHead = nullptr;
    } else {
        Chunk* last = entry.mHead;
        for (uint32_t i = 1; i < keep; ++i) last = Next(last);
        rest = Next(last);
        last->mFd = Scramble(nullptr);
    }
    SetRoom(entry, GetLimit(index) - keep);
    return rest;
}

uint64_t ThreadCache::GetMallocCount() const {
    uint64_t count = mMallocCount.load(std::memory_order_relaxed);
    for (int index = 0; index < kClassCount; ++index) {
        count += At(index).mTally.load(std::memory_order_relaxed) >> kServedShift;
    }
    return count;
}

void ThreadCache::FoldServed(int index) {
    Class& entry = At(index);
    const uint64_t tally = entry.mTally.load(std::memory_order_relaxed);
    mMallocCount.store(mMallocCount.load(std::memory_order_relaxed) + (tally >> kServedShift),
                       std::memory_order_relaxed);
    entry.mTally.store(tally & kRoomMask, std::memory_order_relaxed);
}

bool ThreadCache::IsEmpty() const {
    for (int index = 0; index < kClassCount; ++index) {
        if (At(index).mHead) return false;
    }
    return true;
}

} // namespace Zazi::Allocator
