#pragma once
// A thread's private stock of small free chunks of one heap. Allocation and release of small
// blocks mostly touch only this stock, so they need neither the heap's lock nor any locked
// instruction; the heap is visited in batches when a size class runs empty or full.
//
// For the heap's bins a chunk in a cache is still in use. Its header is never written by the
// cache, because the heap may rewrite the previous-in-use bit of that header under its lock at
// any time; the cache keeps its list link in the spare header word and marks the chunk as
// cached in the first user word (the mark is the owning cache's address).
//
// Every cache belongs to one (thread, heap) pair. The thread finds it through a slot array in
// thread storage indexed by the heap's registry slot; the heap keeps a list of its caches.
// A cache ends in one of two ways, both under a process-wide lifetime lock so they never race:
// its thread ends (the chunks go back to the heap), or its heap is torn down (the chunks go
// with the heap's memory and the thread's slot is cleared).
#include "runtime/GeneralAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {

class ThreadCache {
public:
    using Chunk = GeneralAllocator::Chunk;

    static constexpr int kSlotCount = 128; // one per heap registry slot
    static constexpr size_t kMinChunkSize = 32;
    static constexpr size_t kMaxChunkSize = 1024;
    // Largest request whose chunk the caches take.
    static constexpr size_t kMaxRequestSize = kMaxChunkSize - 12;
    static constexpr int kClassCount = static_cast<int>((kMaxChunkSize - kMinChunkSize) / 16) + 1;

    static constexpr int ClassOf(size_t chunkSize) { return static_cast<int>(chunkSize >> 4) - 2; }
    static constexpr size_t ChunkSizeOf(int index) { return static_cast<size_t>(index + 2) << 4; }
    // How many chunks a class holds at most: about 4 KiB worth, between 8 and 64 chunks. Small
    // classes get long lists because the heap visits cost per chunk, not per byte.
    static constexpr uint32_t LimitOf(int index) {
        const size_t byBytes = 4096 / ChunkSizeOf(index);
        return static_cast<uint32_t>(byBytes < 8 ? 8 : byBytes > 64 ? 64 : byBytes);
    }
    // The most one cache can hold, all classes full.
    static constexpr size_t MaxBytes() {
        size_t total = 0;
        for (int index = 0; index < kClassCount; ++index) total += LimitOf(index) * ChunkSizeOf(index);
        return total;
    }

    // The calling thread's cache for the heap in registry slot `slot`, null when it has none.
    static ThreadCache* Find(int slot) { return tSlots[slot].load(std::memory_order_relaxed); }
    // Makes one for the calling thread and binds it to the heap; null once the thread has begun
    // to end, or when no memory is left for it. Takes the heap's lock.
    static ThreadCache* Create(GeneralAllocator* heap, int slot);
    // Heap teardown: forgets every cache of the heap, their chunks included.
    static void DropAll(GeneralAllocator* heap);

    Chunk* Pop(int index) {
        Chunk* chunk = mHeads[index];
        if (!chunk) return nullptr;
        mHeads[index] = chunk->mFd;
        --mCounts[index];
        chunk->mBk = nullptr;
        return chunk;
    }
    // False when the class is full.
    bool Push(int index, Chunk* chunk) {
        if (mCounts[index] >= LimitOf(index)) return false;
        chunk->mFd = mHeads[index];
        chunk->mBk = Mark();
        mHeads[index] = chunk;
        ++mCounts[index];
        return true;
    }
    // The chunk carries this cache's mark: it is either in this cache or its owner wrote our
    // address into it; Holds tells which.
    bool IsMarkedHere(const Chunk* chunk) const { return chunk->mBk == Mark(); }
    bool Holds(int index, const Chunk* chunk) const;
    // Detaches the chunks beyond the first `keep` of a class (the least recently freed) and
    // returns them as a list linked through mFd; they still carry the mark.
    Chunk* TakeTail(int index, uint32_t keep);
    uint32_t GetCount(int index) const { return mCounts[index]; }
    bool IsEmpty() const;

    // Owner only; read by others under the heap's lock.
    void CountCall() { mMallocCount.store(mMallocCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    uint64_t GetMallocCount() const { return mMallocCount.load(std::memory_order_relaxed); }

    bool IsFlushRequested() const { return mFlushRequested.load(std::memory_order_relaxed); }
    void RequestFlush() { mFlushRequested.store(true, std::memory_order_relaxed); }
    void ClearFlushRequest() { mFlushRequested.store(false, std::memory_order_relaxed); }

private:
    friend class GeneralAllocator;

    static void ThreadEnding(void*);
    static void Destroy(ThreadCache* cache);
    Chunk* Mark() const { return reinterpret_cast<Chunk*>(const_cast<ThreadCache*>(this)); }

    // Constant-initialised thread storage, read without a guard or a wrapper call.
    static inline thread_local std::atomic<ThreadCache*> tSlots[kSlotCount] = {};
    static inline thread_local bool tThreadEnded = false;

    Chunk* mHeads[kClassCount];
    uint16_t mCounts[kClassCount];
    std::atomic<bool> mFlushRequested;
    std::atomic<uint64_t> mMallocCount;

    // Set at binding, changed only under the lifetime lock and the heap's lock.
    GeneralAllocator* mHeap;
    ThreadCache* mNext; // in the heap's list
    ThreadCache* mPrev;
    std::atomic<ThreadCache*>* mSlot; // the owning thread's entry in tSlots
};

} // namespace Zazi::Allocator
