#pragma once
// A thread's private stock of small free chunks of one heap. Allocation and release of small
// blocks mostly touch only this stock, so they need neither the heap's lock nor any locked
// instruction; the heap is visited in batches when a size class runs empty or full.
//
// For the heap's bins a chunk in a cache is still in use. Its size word is never written by
// the cache, because the heap may rewrite the previous-in-use bit of that word under its lock at
// any time; the cache keeps its list link in the spare header word beside it, scrambled with the
// heap's key: the link's bits XOR the key. The key's top 17 bits are never all zero and a
// pointer's always are (user space stays below 2^47), so a word whose top bits are the key's is
// a cache's link, and no stale link left in a fresh block (a bin head's or a chunk's address,
// or null) reads as one: a block that carries it sits in one of the heap's caches, releasing
// it again is caught whichever thread cached it, and the heap tells cached chunks from
// allocated ones by the word's top bits. A release thus reads the size and the spare word and
// writes the spare word, one 16-byte stretch that never straddles two lines, and a cached
// allocation reads and clears that same word: neither touches the user's first word, whose line
// is often another one (a quarter of the chunks start 16 bytes before a line ends). A chunk
// loses the mark when it leaves its cache.
//
// Every cache belongs to one (thread, heap) pair. The thread finds it through a slot array in
// thread storage indexed by the heap's registry slot; the heap keeps a list of its caches.
// A second array, read by the quick ways, holds the cache only while it may serve: asking a
// cache for its chunks back clears that entry, so that the quick ways test one pointer and the
// owner's next call goes to the heap, where it finds its cache in the first array and empties it.
// A cache ends in one of two ways, both under a process-wide lifetime lock so they never race:
// its thread ends (the chunks go back to the heap), or its heap is torn down (the chunks go
// with the heap's memory and the thread's slot is cleared).
#include "runtime/GeneralAllocator.h"
#include "runtime/HeapRegistry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {

class ThreadCache {
public:
    using Chunk = GeneralAllocator::Chunk;

    static constexpr int kSlotCount = HeapRegistry::kSlotCount; // one per heap registry slot
    static constexpr size_t kMinChunkSize = 32;
    // Just under 1 KiB, so that a size word whose bits from 1 KiB up are all clear is small
    // enough: one test of the word tells that and the bin marks together.
    static constexpr size_t kMaxChunkSize = 1008;
    static constexpr uint32_t kSizeBitsAbove = 0x3ffffc00;
    static_assert(kMaxChunkSize + 16 == 1024, "the largest class ends below the first bit of kSizeBitsAbove");
    // Largest request whose chunk the caches take.
    static constexpr size_t kMaxRequestSize = kMaxChunkSize - 12;
    static constexpr int kClassCount = static_cast<int>((kMaxChunkSize - kMinChunkSize) / 16) + 1;

    static constexpr int ClassOf(size_t chunkSize) { return static_cast<int>(chunkSize >> 4) - 2; }
    static constexpr size_t kClassSpacing = 16;
    static constexpr size_t ChunkSizeOf(int index) { return static_cast<size_t>(index + 2) << 4; }
    // What one class may hold, in bytes, for a heap that grows by `coreIncrement`: a small heap
    // must not see its space parked in caches, while a large one (32 KiB a class for the 16 MiB
    // default) keeps threads that churn the same sizes off its lock, and off one another's
    // lines: every visit to the heap hands chunks back that another thread may take next.
    static constexpr size_t ClassBudget(size_t coreIncrement) {
        const size_t budget = coreIncrement / 512;
        return budget < 1024 ? 1024 : budget > 32768 ? 32768 : budget;
    }
    // How many chunks of a class fit the budget: at least 4, at most 128. Small classes get long
    // lists because a visit to the heap costs per chunk, not per byte.
    static constexpr uint32_t LimitFor(size_t budget, int index) {
        const size_t count = budget / ChunkSizeOf(index);
        return static_cast<uint32_t>(count < 4 ? 4 : count > 128 ? 128 : count);
    }

    // The calling thread's cache for the heap in registry slot `slot` while it serves: null when
    // it has none, when it was asked for its chunks back, and always for slot 0 (no caching).
    static ThreadCache* Find(int slot) { return tServing[slot].load(std::memory_order_relaxed); }
    // The calling thread's cache for that heap whether or not it serves, null when it has none.
    static ThreadCache* Own(int slot) { return tSlots[slot].load(std::memory_order_relaxed); }
    // Makes one for the calling thread and binds it to the heap; null once the thread has begun
    // to end, while the thread is binding one already (for what the binding allocates), or when
    // no memory is left for it. Takes the heap's lock, so the caller must not hold it.
    static ThreadCache* Create(GeneralAllocator* heap, int slot);
    // Heap teardown: forgets every cache of the heap, their chunks included.
    static void DropAll(GeneralAllocator* heap);

    // True for a header's spare word that a cache keyed `key` wrote, whatever its link.
    static constexpr unsigned kAddressBits = 47;
    static bool Carries(const Chunk* word, uintptr_t key) {
        return ((reinterpret_cast<uintptr_t>(word) ^ key) >> kAddressBits) == 0;
    }

    // The quick ways index the classes by chunk size, a multiple of the class spacing: the
    // address of a class is then one add away from the size. The sizes below the smallest
    // chunk (a request of up to 4 bytes, a broken header) find a guard class that is always
    // empty and always full, so that the quick ways need no test of their own for them.
    Chunk* PopSized(size_t chunkSize) { return Pop(EntryOf(chunkSize)); }
    bool PushSized(size_t chunkSize, Chunk* chunk) { return Push(EntryOf(chunkSize), chunk); }

    Chunk* Pop(int index) { return Pop(At(index)); }
    // False when the class is full.
    bool Push(int index, Chunk* chunk) { return Push(At(index), chunk); }
    // Detaches the chunks beyond the first `keep` of a class (the least recently freed) and
    // returns them as a list, still linked through their scrambled words (Next).
    Chunk* Next(const Chunk* chunk) const { return Unscramble(chunk->mFd); }
    Chunk* TakeTail(int index, uint32_t keep);
    uint32_t GetCount(int index) const { return GetLimit(index) - RoomOf(At(index)); }
    uint32_t GetLimit(int index) const { return mLimits[index]; }
    // The most this cache can hold, every class full.
    size_t GetMaxBytes() const { return mMaxBytes; }
    bool IsEmpty() const;

    // Owner only; read by others under the heap's lock. The allocations a class serves are
    // counted in that class's tally (Pop), the others here.
    void CountCall() { mMallocCount.store(mMallocCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    uint64_t GetMallocCount() const;
    // Owner only, under the heap's lock: moves the allocations a class has served from its
    // tally into the cache's count, so that the tally's share never wraps.
    void FoldServed(int index);

    // Under the heap's lock. A request withdraws the cache from its thread's quick ways until
    // the owner clears it, having handed everything back.
    bool IsFlushRequested() const { return mFlushRequested.load(std::memory_order_relaxed); }
    void RequestFlush() {
        mFlushRequested.store(true, std::memory_order_relaxed);
        mServing->store(nullptr, std::memory_order_relaxed);
    }
    void ClearFlushRequest() {
        mFlushRequested.store(false, std::memory_order_relaxed);
        mServing->store(this, std::memory_order_relaxed);
    }

private:
    friend class GeneralAllocator;

    struct Class;

    Class& EntryOf(size_t chunkSize) {
        return *reinterpret_cast<Class*>(reinterpret_cast<char*>(mEntries) + chunkSize);
    }
    Class& At(int index) { return mEntries[kGuardCount + index]; }
    const Class& At(int index) const { return mEntries[kGuardCount + index]; }
    Chunk* Unscramble(const Chunk* word) const {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(word) ^ mKey);
    }
    Chunk* Scramble(const Chunk* link) const {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(link) ^ mKey);
    }
    Chunk* Pop(Class& entry) {
        Chunk* chunk = entry.mHead;
        if (!chunk) return nullptr;
        Chunk* next = Unscramble(chunk->mFd);
        entry.mHead = next;
        // The next chunk is not fetched ahead: it was freed a short while before, so its line
        // is mostly at hand, and the prefetch cost the churn more than it saved.
        // One more chunk of room and one more allocation served, in one add.
        entry.mTally.store(entry.mTally.load(std::memory_order_relaxed) + kServedOne + 1, std::memory_order_relaxed);
        chunk->mFd = nullptr;
        return chunk;
    }
    bool Push(Class& entry, Chunk* chunk) {
        // Scrambled before the tally is read, so that the key the caller read stays in hand.
        Chunk* const link = Scramble(entry.mHead);
        const uint64_t tally = entry.mTally.load(std::memory_order_relaxed);
        if (RoomOf(tally) == 0) return false;
        // Atomic because another thread releasing the block again reads it.
        std::atomic_ref<Chunk*>(chunk->mFd).store(link, std::memory_order_relaxed);
        entry.mHead = chunk;
        entry.mTally.store(tally - 1, std::memory_order_relaxed);
        return true;
    }
    static uint32_t RoomOf(uint64_t tally) { return static_cast<uint32_t>(tally & kRoomMask); }
    static uint32_t RoomOf(const Class& entry) { return RoomOf(entry.mTally.load(std::memory_order_relaxed)); }
    void SetRoom(Class& entry, uint32_t room) {
        const uint64_t tally = entry.mTally.load(std::memory_order_relaxed);
        entry.mTally.store((tally & ~kRoomMask) | room, std::memory_order_relaxed);
    }

    static void ThreadEnding(void*);
    static void Destroy(ThreadCache* cache);

    // Constant-initialised thread storage, read without a guard or a wrapper call.
    static inline thread_local std::atomic<ThreadCache*> tSlots[kSlotCount] = {};
    static inline thread_local std::atomic<ThreadCache*> tServing[kSlotCount] = {};
    static inline thread_local bool tThreadEnded = false;
    static inline thread_local bool tBinding = false; // inside Create

    // A class's list and its tally share one slot, so that a call touches one line of the
    // cache beside the one of the fields every call reads. The tally's low bits are the chunks
    // the class may still take (a push tests and lowers them), the bits above the allocations
    // it served since the heap last folded them into the cache's count: a cached allocation
    // raises both with one add, where a count of its own cost a load and a store more on each
    // one. Atomic for the count's readers, who hold the heap's lock but not the owner's
    // thread; the owner alone writes it. Its 48 bits of count outlast days of a thread doing
    // nothing but allocating one size, and each refill of the class folds them.
    static constexpr unsigned kServedShift = 16;
    static constexpr uint64_t kServedOne = uint64_t{1} << kServedShift;
    static constexpr uint64_t kRoomMask = kServedOne - 1;
    struct Class {
        Chunk* mHead;
        std::atomic<uint64_t> mTally;
    };

    uintptr_t mKey; // the heap's CacheKey
    std::atomic<bool> mFlushRequested;
    std::atomic<uint64_t> mMallocCount;
    // The guards (chunk sizes 0 and 16: no chunk, no room), then one entry per class.
    static constexpr int kGuardCount = static_cast<int>(kMinChunkSize / kClassSpacing);
    Class mEntries[kGuardCount + kClassCount];
    static_assert(sizeof(Class) == kClassSpacing, "a class's entry is one spacing of chunk sizes");
    uint16_t mLimits[kClassCount]; // what each class may hold, read only away from the quick ways
    size_t mMaxBytes;

    // Set at binding, changed only under the lifetime lock and the heap's lock.
    GeneralAllocator* mHeap;
    ThreadCache* mNext; // in the heap's list
    ThreadCache* mPrev;
    std::atomic<ThreadCache*>* mSlot;    // the owning thread's entry in tSlots
    std::atomic<ThreadCache*>* mServing; // and in tServing
};

// A heap without thread caches has slot 0, whose entry is always null: the quick way tests one
// pointer for "no caching", "no cache yet" and "cache asked to hand its chunks back" alike.
inline void* GeneralAllocator::MallocLow(size_t size) {
    if (size <= ThreadCache::kMaxRequestSize) {
        // Not raised to the smallest chunk: a request of up to 4 bytes finds the guard class.
        const size_t chunkSize = (size + kHeaderSize + 11) & ~size_t{15};
        ThreadCache* cache = ThreadCache::Find(mCacheSlot.load(std::memory_order_relaxed));
        if (cache) [[likely]] {
            if (Chunk* chunk = cache->PopSized(chunkSize)) [[likely]] {
                return reinterpret_cast<char*>(chunk) + kHeaderSize;
            }
        }
        return MallocThroughCache(cache, chunkSize);
    }
    return MallocWithLock(size, 0);
}

inline void GeneralAllocator::Free(void* block) {
    if (!block) return;
    Chunk* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(block) - kHeaderSize);
    // Another thread may flip the previous-in-use bit of this word under the lock meanwhile;
    // the size and the other marks stay put while the block is in use.
    const uint32_t head = std::atomic_ref<uint32_t>(chunk->mSize).load(std::memory_order_relaxed);
    // Direct mappings, chunks with a bin's marks, sizes off the 16-byte grid and chunks of the
    // high region take the checked way. The successor's header is not consulted here: it often
    // shares a line with another thread's block, and the checked way still reads it. Sizes too
    // small for a chunk find a class with no room.
    if (!(head & kCheckedMarks) && !(reinterpret_cast<uintptr_t>(block) & 15) &&
        reinterpret_cast<uintptr_t>(chunk) < mCacheLimit.load(std::memory_order_relaxed)) [[likely]] {
        ThreadCache* cache = ThreadCache::Find(mCacheSlot.load(std::memory_order_relaxed));
        // The word the push writes tells whether a cache holds the chunk already (IsCached).
        if (cache && !ThreadCache::Carries(chunk->mFd, cache->mKey)) [[likely]] {
            if (cache->PushSized(head & kSizeWordMask, chunk)) [[likely]] return;
        }
    }
    FreeChecked(chunk);
}

} // namespace Zazi::Allocator
