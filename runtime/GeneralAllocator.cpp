#include "runtime/GeneralAllocator.h"

#include "runtime/Futex.h"
#include "runtime/HeapRegistry.h"
#include "runtime/ThreadCache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>

namespace Zazi::Allocator {

// Every block the heap holds (core or direct mapping) starts with this record.
struct GeneralAllocator::CoreBlock {
    char* mFirstChunk;
    size_t mLength;
    uint32_t mType;
    size_t mReservedLength;
    bool mMayRelease;
    CoreFreeFunction mFreeFunction;
    void* mFreeContext;
    CoreBlock* mNext;
    CoreBlock* mPrev;
    void* mCore; // the address the block was handed over at (the record sits 16-aligned in it)
};

static_assert(sizeof(Thread::Futex) <= 128 && alignof(Thread::Futex) <= 16, "futex storage too small");

namespace {

constexpr size_t kChunkHeader = 16;   // user pointer = chunk + 16
constexpr size_t kAlignMask = 15;     // chunks and user pointers are 16-aligned
constexpr size_t kMinChunk = 32;      // header plus the two links of a free chunk
constexpr size_t kFenceSize = 8;      // two of them end every core block
constexpr size_t kSmallLimit = 512;   // below: one size per bin
constexpr size_t kConsolidateSize = 64 * 1024;
constexpr size_t kTopPromoteSize = 8192;
constexpr int kUnsortedBin = 1;

constexpr uint32_t kPrevInUse = 0x1;
constexpr uint32_t kIsDirect = 0x2;
constexpr uint32_t kFastMarks = 0x80000004; // bit 2 together with bit 31
constexpr uint32_t kLargeMark = 0x40000000;
constexpr uint32_t kSizeMask = 0x3ffffff8;
// Every chunk but a core block's fences is a multiple of 16 bytes long.
constexpr uint32_t kOffGrid = 0x8;

// Requests up to this size (the largest the option allows) are parked in fast bins when freed:
// most of the program's blocks are small, and a fast bin is one list operation each way.
constexpr size_t kMaxFastRequest = 256;
constexpr size_t kDefaultFastRequest = kMaxFastRequest;
constexpr size_t kDefaultTrimThreshold = 0x40000;
constexpr size_t kDefaultDirectThreshold = 0x20000;
constexpr size_t kDefaultDirectMax = 65536;
// The largest size the mapping threshold rises to by itself (see FreeLocked).
constexpr size_t kMaxAdaptiveDirectThreshold = 32u << 20;
// The most of wholly free core blocks the trim keeps by itself (see GrowCore).
constexpr size_t kMaxKeptFreeCore = 32u << 20;

constexpr size_t AlignUp16(size_t value) { return (value + kAlignMask) & ~kAlignMask; }

// The record, rounded so that the first chunk after it is 16-aligned.
constexpr size_t RecordSpan() { return AlignUp16(sizeof(void*) * 10); }

// A mapping of the heap's own (page-aligned, as the system made it). Only the 2 MB stretches
// that lie wholly inside it can take huge pages; a system without them says no, which leaves the
// mapping as it was.
void AdviseHugePages(void* mapping, size_t length) {
#ifdef MADV_HUGEPAGE
    ::madvise(mapping, length, MADV_HUGEPAGE);
#else
    (void)mapping;
    (void)length;
#endif
}

constexpr size_t RequestToChunkSize(size_t request) {
    const size_t size = (request + 27) & ~kAlignMask;
    return size < kMinChunk ? kMinChunk : size;
}

int BinIndex(size_t size) {
    if (size < kSmallLimit) return static_cast<int>(size >> 3);
    if ((size >> 6) <= 32) return static_cast<int>(56 + (size >> 6));
    if ((size >> 9) <= 20) return static_cast<int>(91 + (size >> 9));
    if ((size >> 12) <= 10) return static_cast<int>(110 + (size >> 12));
    if ((size >> 15) <= 4) return static_cast<int>(119 + (size >> 15));
    if ((size >> 18) <= 2) return static_cast<int>(124 + (size >> 18));
    return 126;
}

constexpr int FastIndex(size_t size) { return static_cast<int>(size >> 4) - 2; }

static_assert(FastIndex(RequestToChunkSize(kMaxFastRequest)) < GeneralAllocator::kFastBinCount,
              "one fast bin per chunk size up to the largest fast request");

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

void DefaultAssertionFailure(const GeneralAllocator::AssertionFailureInfo& info, void*) {
    std::printf("%s\n", info.mMessage ? info.mMessage : "heap assertion failed");
    std::fflush(stdout);
    std::raise(SIGINT);
}

} // namespace

// Chunk arithmetic stays in one place so the casts are easy to audit.
#define CHUNK_AT(base, offset) \
    reinterpret_cast<Chunk*>(reinterpret_cast<char*>(base) + static_cast<ptrdiff_t>(offset))

namespace {
template <typename C>
size_t SizeOf(const C* chunk) {
    return chunk->mSize & kSizeMask;
}

// A successor's size word may head a block in use, whose owner reads it without the lock on
// the quick way of Free. The locked side flips its previous-in-use bit as one relaxed atomic
// word, so that the read never races with a plain write (only lock holders write the word).
inline void SetHeadBits(uint32_t& word, uint32_t bits) {
    std::atomic_ref<uint32_t> head(word);
    head.store(head.load(std::memory_order_relaxed) | bits, std::memory_order_relaxed);
}

inline void ClearHeadBits(uint32_t& word, uint32_t bits) {
    std::atomic_ref<uint32_t> head(word);
    head.store(head.load(std::memory_order_relaxed) & ~bits, std::memory_order_relaxed);
}
} // namespace

GeneralAllocator::GeneralAllocator(void* initialCore, size_t initialCoreSize, CoreType coreType,
                                   CoreFreeFunction coreFree, void* coreFreeContext) {
    Init(initialCore, initialCoreSize, coreType, coreFree, coreFreeContext);
}

bool GeneralAllocator::Init(void* initialCore, size_t initialCoreSize, CoreType coreType, CoreFreeFunction coreFree,
                            void* coreFreeContext) {
    static_assert(sizeof(CoreBlock) <= RecordSpan(), "the block record must fit before the first chunk");
    if (!mFutex) mFutex = new (mFutexStorage) Thread::Futex();
    for (Chunk*& fast : mFastBins) fast = nullptr;
    for (uint32_t& depth : mFastDepths) depth = 0;
    for (Chunk& bin : mBins) bin.mFd = bin.mBk = &bin;
    for (uint32_t& word : mBinMap) word = 0;
    mMaxFastSize = RequestToChunkSize(kDefaultFastRequest);
    mTrimThreshold = kDefaultTrimThreshold;
    mDirectThreshold = kDefaultDirectThreshold;
    mThresholdsAdapt = true;
    mKeptFreeCore = 0;
    mReleasedSinceGrowth = 0;
    mDirectMax = kDefaultDirectMax;
    const long pageSize = sysconf(_SC_PAGESIZE);
    mPageSize = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    mMapGranularity = mPageSize;
    if (!mRegistrySlot) mRegistrySlot = HeapRegistry::AddHeap(this);
    UpdateCacheSlot();
    if (initialCore) return AddCore(initialCore, initialCoreSize, coreType, initialCoreSize, coreFree, coreFreeContext);
    return true;
}

GeneralAllocator::~GeneralAllocator() {
    mCacheSlot.store(0, std::memory_order_relaxed);
    ThreadCache::DropAll(this);
    Lock();
    if (mHaveFastChunks) ConsolidateFastBins();
    while (mDirectList) UnmapDirect(reinterpret_cast<Chunk*>(mDirectList->mFirstChunk));
    for (CoreBlock* block = mCoreList; block;) {
        CoreBlock* next = block->mNext;
        if (block->mType == kCoreTypeMMap || block->mMayRelease) {
            ReleaseCore(block);
        } else {
            // The caller keeps the memory, but delete must stop sending its addresses here.
            HeapRegistry::RemoveCallerRange(mRegistrySlot, block->mCore, block->mLength);
        }
        block = next;
    }
    mTop = nullptr;
    Unlock();
    HeapRegistry::RemoveHeap(mRegistrySlot);
    if (mFutex) {
        mFutex->~Futex();
        mFutex = nullptr;
    }
}

void GeneralAllocator::Lock() {
    if (mFutex) mFutex->Lock();
}

void GeneralAllocator::Unlock() {
    if (mFutex) mFutex->Unlock();
}

void GeneralAllocator::SetSystemMemoryCallback(SystemMemoryCallback callback, void* userData) {
    mSystemMemoryCallback = callback;
    mSystemMemoryUserData = userData;
}

void GeneralAllocator::SetOutOfMemoryHandler(OutOfMemoryHandler handler, void* userData) {
    mOutOfMemoryHandler = handler;
    mOutOfMemoryUserData = userData;
}

void GeneralAllocator::SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
    mAssertionFailureFunction = function;
    mAssertionFailureContext = context;
}

void GeneralAllocator::AssertionFailure(const char* expression, const char* message, const char* file, int line) {
    const AssertionFailureInfo info{this, expression, message, file, line};
    if (mAssertionFailureFunction) {
        mAssertionFailureFunction(info, mAssertionFailureContext);
    } else {
        DefaultAssertionFailure(info, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Allocation

// Calls that take the futex are counted under it, calls a thread cache serves are counted in
// that cache: a locked add of their own would cost as much as the rest of a small allocation,
// and the sum (GetMallocCount) comes out the same.
void GeneralAllocator::CountCall() {
    mMallocCount.store(mMallocCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Out of line, so that the way through a thread cache needs no stack frame of its own.
__attribute__((noinline)) void* GeneralAllocator::MallocWithLock(size_t size, uint32_t flags) {
    if (size > kMaxRequestSize) {
        mMallocCount.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    Lock();
    CountCall();
    void* block = MallocLocked(RequestToChunkSize(size), flags);
    Unlock();
    return block;
}

void* GeneralAllocator::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, uint32_t flags) {
    if (alignment == 0) alignment = 1;
    // An alignment that is not a power of two, or an offset that no 16-aligned pointer can
    // meet, would hand back a block that breaks the caller's layout: refuse instead.
    if (alignment & (alignment - 1)) return Refuse();
    if (alignment <= 16) {
        if (alignmentOffset % alignment != 0) return Refuse();
        return Malloc(size, flags);
    }
    if (alignmentOffset & kAlignMask) return Refuse();
    alignmentOffset &= alignment - 1;
    // Both terms are checked alone first so that the sum cannot wrap.
    if (size > kMaxRequestSize || alignment > kMaxRequestSize || size + alignment + kMinChunk > kMaxRequestSize) {
        return Refuse();
    }
    const size_t padded = size + alignment + kMinChunk;

    Lock();
    CountCall();
    char* user = static_cast<char*>(MallocLocked(RequestToChunkSize(padded), flags));
    if (!user) {
        Unlock();
        return nullptr;
    }
    const auto raw = reinterpret_cast<uintptr_t>(user);
    uintptr_t aligned = ((raw + alignmentOffset + alignment - 1) & ~(uintptr_t(alignment) - 1)) - alignmentOffset;
    // The leading piece goes back to the heap, so it must be a chunk of its own.
    if (aligned != raw && aligned - raw < kMinChunk) aligned += alignment;
    const size_t lead = aligned - raw;
    Chunk* chunk = CHUNK_AT(user, -static_cast<ptrdiff_t>(kChunkHeader));
    const size_t chunkSize = SizeOf(chunk);
    Chunk* placed = CHUNK_AT(chunk, lead);
    if (chunk->mSize & kIsDirect) {
        // A mapping has no neighbours: slide the chunk and remember how far it is from the record.
        if (lead) {
            placed->mPrevSize = chunk->mPrevSize + static_cast<uint32_t>(lead);
            placed->mSize = static_cast<uint32_t>(chunkSize - lead) | kIsDirect;
            reinterpret_cast<CoreBlock*>(CHUNK_AT(placed, -static_cast<ptrdiff_t>(placed->mPrevSize)))->mFirstChunk =
                reinterpret_cast<char*>(placed);
        }
        Unlock();
        return reinterpret_cast<char*>(placed) + kChunkHeader;
    }
    size_t placedSize = chunkSize - lead;
    // The headers written inside the chunk start clean, as TryAllocate's do (IsCached).
    if (lead) {
        placed->mSize = static_cast<uint32_t>(placedSize) | kPrevInUse;
        placed->mFd = nullptr;
        chunk->mSize = static_cast<uint32_t>(lead) | (chunk->mSize & kPrevInUse);
        FreeLocked(chunk);
    }
    const size_t needed = RequestToChunkSize(size);
    if (placedSize >= needed + kMinChunk) {
        Chunk* tail = CHUNK_AT(placed, needed);
        tail->mSize = static_cast<uint32_t>(placedSize - needed) | kPrevInUse;
        tail->mFd = nullptr;
        placed->mSize = static_cast<uint32_t>(needed) | (placed->mSize & kPrevInUse);
        placedSize = needed;
        FreeLocked(tail);
    }
    Unlock();
    return reinterpret_cast<char*>(placed) + kChunkHeader;
}

void* GeneralAllocator::Refuse() {
    mMallocCount.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
}

// The class ran empty (or the cache was asked to hand everything back, or this thread has none
// yet, or the heap keeps no caches): fetch half a class worth under one lock, so that the next
// requests of this size stay local again.
void* GeneralAllocator::MallocThroughCache(ThreadCache* cache, size_t chunkSize) {
    if (chunkSize < kMinChunk) {
        // A request of up to 4 bytes, which found the guard class: it is served as the
        // smallest chunk, from its class when that has one.
        chunkSize = kMinChunk;
        if (cache) {
            if (Chunk* chunk = cache->PopSized(chunkSize)) {
                return reinterpret_cast<char*>(chunk) + kChunkHeader;
            }
        }
    }
    const int slot = mCacheSlot.load(std::memory_order_relaxed);
    if (!cache && slot) {
        cache = ThreadCache::Own(slot);
        if (!cache) cache = ThreadCache::Create(this, slot);
    }
    const int index = ThreadCache::ClassOf(chunkSize);
    Lock();
    if (!cache) {
        CountCall();
        void* block = MallocLocked(chunkSize, 0);
        Unlock();
        return block;
    }
    cache->CountCall();
    cache->FoldServed(index);
    if (cache->IsFlushRequested()) FlushCacheLocked(cache);
    Chunk* first = TryAllocate(chunkSize, false);
    if (!first) {
        void* block = MallocLocked(chunkSize, 0);
        Unlock();
        return block;
    }
    const uint32_t wanted = cache->GetLimit(index) / 2;
    uint32_t count = cache->GetCount(index);
    // With no freed chunk of this size waiting, the rest of the batch is cut from one free span:
    // one search and one split instead of one of each per chunk, which a program building a
    // large tree would otherwise pay on every refill.
    if (count + 1 < wanted && !HasFreeChunkOf(chunkSize)) {
        if (Chunk* span = TryAllocate(chunkSize * (wanted - count), false)) {
            CutIntoCache(cache, span, chunkSize);
            count = cache->GetCount(index);
        }
    }
    for (; count < wanted; ++count) {
        Chunk* chunk = TryAllocate(chunkSize, false);
        if (!chunk) break;
        cache->Push(index, chunk);
    }
    Unlock();
    return reinterpret_cast<char*>(first) + kChunkHeader;
}

bool GeneralAllocator::HasFreeChunkOf(size_t chunkSize) const {
    if (chunkSize <= mMaxFastSize && mFastBins[FastIndex(chunkSize)]) return true;
    if (chunkSize >= kSmallLimit) return false;
    const Chunk* bin = &mBins[BinIndex(chunkSize)];
    return bin->mBk != bin;
}

// The span is in use for the bins; each slice becomes a chunk of its own, in use as well, whose
// predecessor is in use. A span a little longer than the slices (a split leaves no piece too
// small to stand alone) gives its last slice the extra bytes.
void GeneralAllocator::CutIntoCache(ThreadCache* cache, Chunk* span, size_t chunkSize) {
    char* const begin = reinterpret_cast<char*>(span);
    char* const end = begin + SizeOf(span);
    auto sliceSize = [end, chunkSize](const char* at) {
        const size_t left = static_cast<size_t>(end - at);
        return left >= 2 * chunkSize ? chunkSize : left;
    };
    // Every header first: a slice that does not fit the cache goes back to the bins, which read
    // its successor's header.
    uint32_t prevInUse = span->mSize & kPrevInUse;
    for (char* at = begin; at < end; at += sliceSize(at)) {
        reinterpret_cast<Chunk*>(at)->mSize = static_cast<uint32_t>(sliceSize(at)) | prevInUse;
        prevInUse = kPrevInUse;
    }
    for (char* at = begin; at < end;) {
        const size_t size = sliceSize(at);
        auto* slice = reinterpret_cast<Chunk*>(at);
        at += size;
        if (size > ThreadCache::kMaxChunkSize || !cache->Push(ThreadCache::ClassOf(size), slice)) FreeLocked(slice);
    }
}

void* GeneralAllocator::MallocLocked(size_t chunkSize, uint32_t flags) {
    bool high = (flags & kAllocationFlagHigh) != 0;
    bool retried = false;
    bool directTried = false;
    bool cachesFlushed = false;
    bool grown = false;
    uint32_t handlerCalls = 0;
    for (;;) {
        if (Chunk* chunk = TryAllocate(chunkSize, high)) return reinterpret_cast<char*>(chunk) + kChunkHeader;
        if (!directTried && mSystemAllocEnabled && chunkSize >= mDirectThreshold && mDirectCount < mDirectMax) {
            directTried = true;
            if (void* block = MapDirect(chunkSize)) return block;
        }
        if (!retried && mFence) {
            retried = true;
            high = !high;
            continue;
        }
        // Before taking more memory, get back what the thread caches hold: ours at once, the
        // other threads' the next time they come by.
        if (!cachesFlushed && mCacheList) {
            cachesFlushed = true;
            RequestCacheFlushLocked();
            if (FlushOwnCacheLocked()) {
                high = (flags & kAllocationFlagHigh) != 0;
                retried = false;
                continue;
            }
        }
        if (!grown && mSystemAllocEnabled) {
            grown = true;
            if (GrowCore(chunkSize)) continue;
        }
        if (mOutOfMemoryHandler && handlerCalls < mMaxOutOfMemoryRetries) {
            ++handlerCalls;
            if (mOutOfMemoryHandler(this, chunkSize, mOutOfMemoryUserData)) continue;
        }
        return nullptr;
    }
}

bool GeneralAllocator::SuitsRegion(const Chunk* chunk, size_t size, bool high) const {
    if (!mFence) return true;
    const char* start = reinterpret_cast<const char*>(chunk);
    return high ? start + size >= mFence : start < mFence;
}

GeneralAllocator::Chunk* GeneralAllocator::TryAllocate(size_t chunkSize, bool high) {
    Chunk* chunk = TakeChunk(chunkSize, high);
    // A header written into memory the heap got back (a split, the top) may lie on the spare
    // word a cache once scrambled into a chunk it held, merged since: left there, the block's
    // release would read as a second one (IsCached) and end the program.
    if (chunk) chunk->mFd = nullptr;
    return chunk;
}

GeneralAllocator::Chunk* GeneralAllocator::TakeChunk(size_t chunkSize, bool high) {
    // Without a fence there are no regions: a high request is an ordinary one.
    high = high && mFence;

    if (!high && chunkSize <= mMaxFastSize) {
        const int fastIndex = FastIndex(chunkSize);
        Chunk*& fast = mFastBins[fastIndex];
        if (Chunk* chunk = fast) {
            fast = chunk->mFd;
            --mFastDepths[fastIndex];
            chunk->mSize &= ~kFastMarks;
            return chunk;
        }
    }

    if (chunkSize < kSmallLimit) {
        Chunk* bin = &mBins[BinIndex(chunkSize)];
        for (Chunk* chunk = bin->mBk; chunk != bin; chunk = chunk->mBk) {
            if (!SuitsRegion(chunk, chunkSize, high)) continue;
            Unlink(chunk);
            SetHeadBits(CHUNK_AT(chunk, chunkSize)->mSize, kPrevInUse);
            return chunk;
        }
    } else if (mHaveFastChunks) {
        ConsolidateFastBins();
    }

    for (;;) {
        Chunk* unsorted = &mBins[kUnsortedBin];
        while (unsorted->mBk != unsorted) {
            Chunk* chunk = unsorted->mBk;
            const size_t size = SizeOf(chunk);
            if (chunkSize < kSmallLimit && chunk == mLastRemainder && chunk->mBk == unsorted &&
                size >= chunkSize + kMinChunk && SuitsRegion(chunk, size, high)) {
                Unlink(chunk);
                return Split(chunk, size, chunkSize, high);
            }
            Unlink(chunk);
            if (size == chunkSize && SuitsRegion(chunk, size, high)) {
                SetHeadBits(CHUNK_AT(chunk, size)->mSize, kPrevInUse);
                return chunk;
            }
            PlaceInBin(chunk, size);
        }

        if (Chunk* chunk = SearchBins(chunkSize, high)) return chunk;
        if (mTop && SizeOf(mTop) >= chunkSize + kMinChunk) return CarveTop(chunkSize, high);
        if (!mHaveFastChunks) return nullptr;
        ConsolidateFastBins();
    }
}

GeneralAllocator::Chunk* GeneralAllocator::SearchBins(size_t chunkSize, bool high) {
    int index = BinIndex(chunkSize);
    if (chunkSize >= kSmallLimit) {
        // Large bins are sorted, largest first: walking from the back finds the best fit.
        Chunk* bin = &mBins[index];
        for (Chunk* chunk = bin->mBk; chunk != bin; chunk = chunk->mBk) {
            const size_t size = SizeOf(chunk);
            if (size < chunkSize || !SuitsRegion(chunk, size, high)) continue;
            Unlink(chunk);
            return Split(chunk, size, chunkSize, high);
        }
    }
    for (++index; index < kBinCount;) {
        const int word = index >> 5;
        const uint32_t bits = mBinMap[word] & (~0u << (index & 31));
        if (!bits) {
            index = (word + 1) << 5;
            continue;
        }
        index = (word << 5) + __builtin_ctz(bits);
        Chunk* bin = &mBins[index];
        if (bin->mBk == bin) {
            mBinMap[word] &= ~(1u << (index & 31));
        } else {
            for (Chunk* chunk = bin->mBk; chunk != bin; chunk = chunk->mBk) {
                const size_t size = SizeOf(chunk);
                if (!SuitsRegion(chunk, size, high)) continue;
                Unlink(chunk);
                return Split(chunk, size, chunkSize, high);
            }
        }
        ++index;
    }
    return nullptr;
}

// Takes chunkSize bytes from a free chunk that is already out of its bin; the rest, when it
// can stand alone, goes to the unsorted bin. High requests take the upper end.
GeneralAllocator::Chunk* GeneralAllocator::Split(Chunk* victim, size_t victimSize, size_t chunkSize, bool high) {
    const size_t rest = victimSize - chunkSize;
    if (rest < kMinChunk) {
        SetHeadBits(CHUNK_AT(victim, victimSize)->mSize, kPrevInUse);
        return victim;
    }
    Chunk* taken;
    Chunk* remainder;
    if (!high) {
        taken = victim;
        remainder = CHUNK_AT(victim, chunkSize);
        taken->mSize = static_cast<uint32_t>(chunkSize) | kPrevInUse;
        remainder->mSize = static_cast<uint32_t>(rest) | kPrevInUse;
        CHUNK_AT(remainder, rest)->mPrevSize = static_cast<uint32_t>(rest);
    } else {
        remainder = victim;
        taken = CHUNK_AT(victim, rest);
        remainder->mSize = static_cast<uint32_t>(rest) | kPrevInUse;
        taken->mPrevSize = static_cast<uint32_t>(rest);
        taken->mSize = static_cast<uint32_t>(chunkSize);
        SetHeadBits(CHUNK_AT(taken, chunkSize)->mSize, kPrevInUse);
    }
    InsertUnsorted(remainder);
    if (chunkSize < kSmallLimit) mLastRemainder = remainder;
    return taken;
}

GeneralAllocator::Chunk* GeneralAllocator::CarveTop(size_t chunkSize, bool high) {
    const size_t topSize = SizeOf(mTop);
    Chunk* chunk;
    if (!high) {
        chunk = mTop;
        mTop = CHUNK_AT(chunk, chunkSize);
        mTop->mSize = static_cast<uint32_t>(topSize - chunkSize) | kPrevInUse;
        chunk->mSize = static_cast<uint32_t>(chunkSize) | kPrevInUse;
    } else {
        // The top's successor already reads "previous in use": nothing after it changes.
        chunk = CHUNK_AT(mTop, topSize - chunkSize);
        mTop->mSize = static_cast<uint32_t>(topSize - chunkSize) | kPrevInUse;
        chunk->mSize = static_cast<uint32_t>(chunkSize) | kPrevInUse;
    }
    RecentreFence();
    return chunk;
}

void GeneralAllocator::RecentreFence() {
    if (mFenceEnabled && mTop) SetFence(reinterpret_cast<char*>(mTop) + ((SizeOf(mTop) >> 1) & ~kAlignMask));
}

// The copy for the thread caches moves only in steps: every thread reads it on every release,
// and rewriting it on each carve from the top would take that line away from all of them. A
// chunk within a step of the fence may thus be taken for the wrong region, which only bends the
// placement preference.
void GeneralAllocator::SetFence(char* fence) {
    constexpr uintptr_t kStep = 64 * 1024;
    mFence = fence;
    const auto value = reinterpret_cast<uintptr_t>(fence);
    const uintptr_t published = mCacheLimit.load(std::memory_order_relaxed);
    const uintptr_t distance = value > published ? value - published : published - value;
    if (!fence || published == kNoLimit || distance >= kStep) {
        mCacheLimit.store(fence ? value : kNoLimit, std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------------------------------
// Release

// What the quick way of Free leaves: the checked way, or the cache's slow way for a chunk the
// quick way could not push (a full class, a cache asked for its chunks back, one already cached).
void GeneralAllocator::FreeChecked(Chunk* chunk) {
    static_assert(kCheckedMarks == (kIsDirect | kFastMarks | kLargeMark | kOffGrid | ThreadCache::kSizeBitsAbove) &&
                      kSizeWordMask == kSizeMask && kHeaderSize == kChunkHeader &&
                      RequestToChunkSize(40) == ((40 + kHeaderSize + 11) & ~kAlignMask),
                  "the quick way of Free tests the marks the checked way does");
    const uint32_t head = std::atomic_ref<uint32_t>(chunk->mSize).load(std::memory_order_relaxed);
    const uintptr_t limit = mCacheLimit.load(std::memory_order_relaxed);
    if (!(head & kCheckedMarks) &&
        !(reinterpret_cast<uintptr_t>(chunk) & kAlignMask) && reinterpret_cast<uintptr_t>(chunk) < limit) {
        FreeThroughCache(ThreadCache::Find(mCacheSlot.load(std::memory_order_relaxed)), chunk, head & kSizeMask);
        return;
    }
    FreeWithLock(chunk);
}

// Out of line, so that the way through a thread cache needs no stack frame of its own.
__attribute__((noinline)) void GeneralAllocator::FreeWithLock(Chunk* chunk) {
    Lock();
    FreeLocked(chunk);
    HonourFlushRequestLocked();
    Unlock();
}

// The class is full, the cache was asked to hand everything back, or the chunk sits in a cache
// already. A full class sends its least recently freed half to the heap under one lock.
void GeneralAllocator::FreeThroughCache(ThreadCache* cache, Chunk* chunk, size_t size) {
    if (IsCached(chunk)) {
        ReportBadFree(reinterpret_cast<char*>(chunk) + kChunkHeader, "block freed twice or not allocated");
        return;
    }
    if (size < kMinChunk) {
        FreeWithLock(chunk); // reports it
        return;
    }
    const int index = ThreadCache::ClassOf(size);
    const int slot = mCacheSlot.load(std::memory_order_relaxed);
    if (!cache && slot) {
        cache = ThreadCache::Own(slot);
        if (!cache) cache = ThreadCache::Create(this, slot);
    }
    Lock();
    if (!cache) {
        FreeLocked(chunk);
        HonourFlushRequestLocked();
    } else {
        if (cache->IsFlushRequested()) FlushCacheLocked(cache);
        if (!cache->Push(index, chunk)) {
            FlushCacheClassLocked(cache, index, cache->GetLimit(index) / 2);
            cache->Push(index, chunk);
        }
        HonourFlushRequestLocked();
    }
    Unlock();
}

void GeneralAllocator::FlushCacheLocked(ThreadCache* cache) {
    cache->ClearFlushRequest();
    for (int index = 0; index < ThreadCache::kClassCount; ++index) FlushCacheClassLocked(cache, index, 0);
}

void GeneralAllocator::FlushCacheClassLocked(ThreadCache* cache, int index, uint32_t keep) {
    Chunk* chunk = cache->TakeTail(index, keep);
    while (chunk) {
        Chunk* next = cache->Next(chunk);
        chunk->mFd = nullptr; // no stale mark may outlive the cache's hold on the chunk
        FreeLocked(chunk);
        chunk = next;
    }
}

bool GeneralAllocator::IsCached(const Chunk* chunk) const { return ThreadCache::Carries(chunk->mFd, CacheKey()); }

// The calling thread's cache of this heap, if it has one.
ThreadCache* GeneralAllocator::OwnCache() const {
    return mRegistrySlot > 0 && mRegistrySlot < ThreadCache::kSlotCount ? ThreadCache::Own(mRegistrySlot) : nullptr;
}

bool GeneralAllocator::FlushOwnCacheLocked() {
    ThreadCache* cache = OwnCache();
    if (!cache || cache->IsEmpty()) return false;
    FlushCacheLocked(cache);
    return true;
}

// Trimming may have asked for the caches back while this thread was inside the heap; its own
// cache can go back before the lock is released.
void GeneralAllocator::HonourFlushRequestLocked() {
    if (!mCacheList) return;
    ThreadCache* cache = OwnCache();
    if (cache && cache->IsFlushRequested()) FlushCacheLocked(cache);
}

void GeneralAllocator::RequestCacheFlushLocked() {
    for (ThreadCache* cache = mCacheList; cache; cache = cache->mNext) cache->RequestFlush();
}

void GeneralAllocator::UpdateCacheSlot() {
    const bool usable = mCacheEnabled && mFutex && mRegistrySlot > 0 && mRegistrySlot < ThreadCache::kSlotCount;
    mCacheSlot.store(usable ? mRegistrySlot : 0, std::memory_order_relaxed);
}

uint64_t GeneralAllocator::GetMallocCount() const {
    if (mFutex) mFutex->Lock();
    uint64_t count = mMallocCount.load(std::memory_order_relaxed);
    for (const ThreadCache* cache = mCacheList; cache; cache = cache->mNext) count += cache->GetMallocCount();
    if (mFutex) mFutex->Unlock();
    return count;
}

void GeneralAllocator::ReportBadFree(const void* block, const char* message) {
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %s (%p)", mName ? mName : "heap", message, block);
    AssertionFailure("Free", text, __FILE__, __LINE__);
}

void GeneralAllocator::FreeLocked(Chunk* chunk) {
    const uint32_t head = chunk->mSize;
    if (head & kIsDirect) {
        // A program that gives back a block this large will likely ask for one again (a
        // growing string or list, a document read and freed): from now on blocks up to this
        // size come from the core, whose pages can stay faulted in (see GrowCore), rather than
        // each being mapped, faulted in afresh and unmapped. An option set by the caller fixes
        // the threshold.
        const size_t directSize = head & kSizeMask;
        if (mThresholdsAdapt && directSize >= mDirectThreshold && directSize <= kMaxAdaptiveDirectThreshold) {
            mDirectThreshold = directSize + 1;
        }
        UnmapDirect(chunk);
        return;
    }
    const size_t size = head & kSizeMask;
    // Cheap checks that catch a second free of the same block before it corrupts the bins.
    const char* address = reinterpret_cast<const char*>(chunk);
    if ((head & kFastMarks) == kFastMarks || size < kMinChunk || IsCached(chunk) ||
        !(CHUNK_AT(chunk, size)->mSize & kPrevInUse) ||
        (mTop && address >= reinterpret_cast<const char*>(mTop) &&
         address < reinterpret_cast<const char*>(mTop) + SizeOf(mTop))) {
        ReportBadFree(address + kChunkHeader, "block freed twice or not allocated");
        return;
    }
    // A fast bin keeps a short run of recent frees for the next requests of their size; a long
    // run of frees (a whole tree let go) merges as it comes, in the order it is freed, which a
    // later merge of the fast bins would do chunk by chunk in a scattered order.
    if (size <= mMaxFastSize && (!mFence || address < mFence) && mFastDepths[FastIndex(size)] < kFastBinDepth) {
        ++mFastDepths[FastIndex(size)];
        Chunk*& fast = mFastBins[FastIndex(size)];
        chunk->mFd = fast;
        chunk->mSize = head | kFastMarks;
        fast = chunk;
        mHaveFastChunks = true;
        return;
    }
    ReleaseChunk(chunk, size, true);
}

void GeneralAllocator::ReleaseChunk(Chunk* chunk, size_t size, bool mayTrim) {
    bool becameTop = false;
    chunk = Coalesce(chunk, size, becameTop);
    if (!becameTop) {
        if (mUseUnsortedBin) {
            InsertUnsorted(chunk);
        } else {
            PlaceInBin(chunk, size);
        }
    }
    if (mayTrim && size >= kConsolidateSize && SizeOf(CHUNK_AT(chunk, size)) == kFenceSize &&
        size >= mTrimThreshold) {
        Trim();
    }
}

// Merges a chunk that is in no bin with its free neighbours and writes its boundary tags. The
// result either is the top chunk or still needs a bin.
GeneralAllocator::Chunk* GeneralAllocator::Coalesce(Chunk* chunk, size_t& size, bool& becameTop) {
    becameTop = false;
    Chunk* next = CHUNK_AT(chunk, size);
    if (next == mTop) {
        size += SizeOf(mTop);
        becameTop = true;
    } else if (!(CHUNK_AT(next, SizeOf(next))->mSize & kPrevInUse)) {
        Unlink(next);
        size += SizeOf(next);
    }
    if (!(chunk->mSize & kPrevInUse)) {
        Chunk* prev = CHUNK_AT(chunk, -static_cast<ptrdiff_t>(chunk->mPrevSize));
        Unlink(prev);
        size += SizeOf(prev);
        chunk = prev;
    } else if (mTop && CHUNK_AT(mTop, SizeOf(mTop)) == chunk) {
        size += SizeOf(mTop);
        chunk = mTop;
        becameTop = true;
    }
    if (mLastRemainder && mLastRemainder != chunk &&
        reinterpret_cast<char*>(mLastRemainder) >= reinterpret_cast<char*>(chunk) &&
        reinterpret_cast<char*>(mLastRemainder) < reinterpret_cast<char*>(chunk) + size) {
        mLastRemainder = nullptr;
    }
    chunk->mSize = static_cast<uint32_t>(size) | kPrevInUse;
    Chunk* after = CHUNK_AT(chunk, size);
    if (becameTop) {
        SetHeadBits(after->mSize, kPrevInUse); // the top's successor always reads "previous in use"
        mTop = chunk;
        RecentreFence();
    } else {
        after->mPrevSize = static_cast<uint32_t>(size);
        ClearHeadBits(after->mSize, kPrevInUse);
    }
    return chunk;
}

void GeneralAllocator::ConsolidateFastBins() {
    mHaveFastChunks = false;
    for (uint32_t& depth : mFastDepths) depth = 0;
    for (Chunk*& fast : mFastBins) {
        Chunk* chunk = fast;
        fast = nullptr;
        while (chunk) {
            Chunk* next = chunk->mFd;
            chunk->mSize &= ~kFastMarks;
            size_t size = SizeOf(chunk);
            bool becameTop = false;
            Chunk* merged = Coalesce(chunk, size, becameTop);
            if (!becameTop) InsertUnsorted(merged);
            chunk = next;
        }
    }
}

void GeneralAllocator::InsertUnsorted(Chunk* chunk) {
    Chunk* bin = &mBins[kUnsortedBin];
    chunk->mBk = bin;
    chunk->mFd = bin->mFd;
    bin->mFd->mBk = chunk;
    bin->mFd = chunk;
}

void GeneralAllocator::PlaceInBin(Chunk* chunk, size_t size) {
    const int index = BinIndex(size);
    Chunk* bin = &mBins[index];
    Chunk* before = bin; // the new chunk goes right after this one
    if (size >= kSmallLimit) {
        chunk->mSize |= kLargeMark;
        if (bin->mBk != bin && size < SizeOf(bin->mBk)) {
            before = bin->mBk; // smaller than everything: append
        } else {
            Chunk* cursor = bin->mFd;
            while (cursor != bin && size < SizeOf(cursor)) cursor = cursor->mFd;
            before = cursor->mBk;
        }
    }
    chunk->mBk = before;
    chunk->mFd = before->mFd;
    before->mFd->mBk = chunk;
    before->mFd = chunk;
    MarkBin(index);
}

void GeneralAllocator::Unlink(Chunk* chunk) {
    chunk->mFd->mBk = chunk->mBk;
    chunk->mBk->mFd = chunk->mFd;
    chunk->mSize &= ~kLargeMark;
}

// ---------------------------------------------------------------------------------------------
// Address queries

void* GeneralAllocator::ValidateAddress(const void* address, int addressType) {
    if (!address) return nullptr;
    Lock();
    void* result = nullptr;
    const char* p = static_cast<const char*>(address);
    if (addressType == kAddressTypeSpan) {
        for (CoreBlock* lists : {mCoreList, mDirectList}) {
            for (CoreBlock* block = lists; block && !result; block = block->mNext) {
                const char* start = static_cast<const char*>(block->mCore);
                if (p >= start && p < start + block->mLength) result = const_cast<void*>(address);
            }
        }
    } else {
        result = FindAllocatedBlock(address, addressType == kAddressTypeAllocated);
    }
    Unlock();
    return result;
}

void* GeneralAllocator::FindAllocatedBlock(const void* address, bool exact) {
    const char* p = static_cast<const char*>(address);
    for (CoreBlock* block = mDirectList; block; block = block->mNext) {
        const char* start = static_cast<const char*>(block->mCore);
        if (p < start || p >= start + block->mLength) continue;
        char* user = block->mFirstChunk + kChunkHeader;
        if (exact) return p == user ? user : nullptr;
        return p >= user ? user : nullptr;
    }
    for (CoreBlock* block = mCoreList; block; block = block->mNext) {
        const char* start = static_cast<const char*>(block->mCore);
        if (p < start || p >= start + block->mLength) continue;
        // Walk the chunks up to the fences; a block is allocated when its successor says so
        // and it is neither the top nor parked in a fast bin.
        Chunk* chunk = reinterpret_cast<Chunk*>(block->mFirstChunk);
        while (SizeOf(chunk) != kFenceSize) {
            const size_t size = SizeOf(chunk);
            char* begin = reinterpret_cast<char*>(chunk);
            Chunk* next = CHUNK_AT(chunk, size);
            // A chunk in a thread cache is in use for the bins but free for the program.
            const bool allocated = chunk != mTop && (chunk->mSize & kFastMarks) != kFastMarks &&
                                   (next->mSize & kPrevInUse) && !IsCached(chunk);
            char* user = begin + kChunkHeader;
            if (allocated && p >= user && p < begin + size + sizeof(uint32_t)) {
                return !exact || p == user ? user : nullptr;
            }
            if (p < begin + size) return nullptr;
            chunk = next;
        }
        return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Core blocks and direct mappings

bool GeneralAllocator::AddCore(void* core, size_t size, CoreType coreType, size_t reservedSize,
                               CoreFreeFunction coreFree, void* coreFreeContext) {
    Lock();
    const bool added = AddCoreLocked(core, size, coreType, reservedSize, coreFree, coreFreeContext);
    Unlock();
    return added;
}

bool GeneralAllocator::AddCoreLocked(void* core, size_t size, CoreType coreType, size_t reservedSize,
                                     CoreFreeFunction coreFree, void* coreFreeContext) {
    const bool fromSystem = core == nullptr;
    if (fromSystem) {
        if (size == 0 || size > kMaxCoreIncrement) return false;
        size = RoundUp(size, mPageSize);
        core = MapSystem(size);
        if (!core) return false;
        coreType = kCoreTypeMMap;
        if (!HeapRegistry::AddSystemRange(mRegistrySlot, core, size)) {
            UnmapSystem(core, size);
            return false;
        }
    } else {
        if (size > mPageSize) size &= ~(mPageSize - 1);
        if (size > kMaxCoreIncrement) size = kMaxCoreIncrement;
        if (coreType == kCoreTypeMMap) coreType = kCoreTypeUser;
    }

    char* start = static_cast<char*>(core);
    char* recordAt = reinterpret_cast<char*>(AlignUp16(reinterpret_cast<uintptr_t>(start)));
    char* first = recordAt + RecordSpan();
    char* end = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(start + size) & ~uintptr_t(kAlignMask));
    if (end < first || static_cast<size_t>(end - first) < kMinChunk + 2 * kFenceSize) {
        if (fromSystem) {
            HeapRegistry::RemoveSystemRange(mRegistrySlot, core, size);
            UnmapSystem(core, size);
        }
        return false;
    }
    if (!fromSystem && !HeapRegistry::AddCallerRange(mRegistrySlot, core, size)) return false;

    auto* block = reinterpret_cast<CoreBlock*>(recordAt);
    block->mFirstChunk = first;
    block->mLength = size;
    block->mType = coreType;
    block->mReservedLength = reservedSize > size ? reservedSize : size;
    // The first block mapped for the heap stays unless asked otherwise; a caller's block may
    // go back only when we know how to give it back.
    if (fromSystem) {
        bool haveSystemBlock = false;
        for (CoreBlock* other = mCoreList; other; other = other->mNext) {
            haveSystemBlock = haveSystemBlock || other->mType == kCoreTypeMMap;
        }
        block->mMayRelease = haveSystemBlock;
    } else {
        block->mMayRelease = coreFree != nullptr || coreType == kCoreTypeMalloc || coreType == kCoreTypeNewArray;
    }
    block->mFreeFunction = coreFree;
    block->mFreeContext = coreFreeContext;
    block->mCore = core;
    block->mPrev = nullptr;
    block->mNext = nullptr;
    if (!mCoreList) {
        mCoreList = block;
    } else {
        CoreBlock* last = mCoreList;
        while (last->mNext) last = last->mNext;
        last->mNext = block;
        block->mPrev = last;
    }
    ++mCoreCount;
    mCoreSize += size;

    const size_t spaceSize = static_cast<size_t>(end - first) - 2 * kFenceSize;
    Chunk* fence1 = CHUNK_AT(first, spaceSize);
    Chunk* fence2 = CHUNK_AT(fence1, kFenceSize);
    fence1->mSize = static_cast<uint32_t>(kFenceSize) | kPrevInUse;
    fence2->mSize = static_cast<uint32_t>(kFenceSize) | kPrevInUse;

    // The old top becomes an ordinary free chunk; the new space is the top.
    if (mTop) {
        const size_t oldSize = SizeOf(mTop);
        Chunk* after = CHUNK_AT(mTop, oldSize);
        after->mPrevSize = static_cast<uint32_t>(oldSize);
        ClearHeadBits(after->mSize, kPrevInUse);
        InsertUnsorted(mTop);
    }
    mTop = reinterpret_cast<Chunk*>(first);
    mTop->mSize = static_cast<uint32_t>(spaceSize) | kPrevInUse;

    if (mCoreCount > 1) {
        mFenceEnabled = false;
        SetFence(nullptr);
    } else {
        RecentreFence();
    }
    return true;
}

bool GeneralAllocator::GrowCore(size_t chunkSize) {
    // Growing again after giving core blocks back means the program's working size swings
    // over them (a large document read and freed, again and again): from now on the trim keeps
    // that much of wholly free blocks, whose pages then need no faulting in the next time.
    if (mThresholdsAdapt && mReleasedSinceGrowth != 0) {
        const size_t keep = mReleasedSinceGrowth > mKeptFreeCore ? mReleasedSinceGrowth : mKeptFreeCore;
        mKeptFreeCore = keep < kMaxKeptFreeCore ? keep : kMaxKeptFreeCore;
    }
    mReleasedSinceGrowth = 0;
    const size_t needed = RoundUp(chunkSize + RecordSpan() + 2 * kFenceSize + kMinChunk, mPageSize);
    const size_t size = needed > mCoreIncrement ? needed : mCoreIncrement;
    return AddCoreLocked(nullptr, size, kCoreTypeMMap, 0, nullptr, nullptr);
}

size_t GeneralAllocator::ReleaseCore(CoreBlock* block) {
    if (block->mPrev) {
        block->mPrev->mNext = block->mNext;
    } else {
        mCoreList = block->mNext;
    }
    if (block->mNext) block->mNext->mPrev = block->mPrev;
    --mCoreCount;
    mCoreSize -= block->mLength;

    void* core = block->mCore;
    const size_t length = block->mLength;
    switch (block->mType) {
    case kCoreTypeMMap:
        HeapRegistry::RemoveSystemRange(mRegistrySlot, core, length);
        UnmapSystem(core, length);
        break;
    case kCoreTypeMalloc:
        HeapRegistry::RemoveCallerRange(mRegistrySlot, core, length);
        if (block->mFreeFunction) {
            block->mFreeFunction(this, core, length, block->mFreeContext);
        } else {
            std::free(core);
        }
        break;
    case kCoreTypeNewArray:
        HeapRegistry::RemoveCallerRange(mRegistrySlot, core, length);
        if (block->mFreeFunction) {
            block->mFreeFunction(this, core, length, block->mFreeContext);
        } else {
            ::operator delete[](core);
        }
        break;
    default:
        HeapRegistry::RemoveCallerRange(mRegistrySlot, core, length);
        if (block->mFreeFunction) block->mFreeFunction(this, core, length, block->mFreeContext);
        break;
    }
    return length;
}

size_t GeneralAllocator::Trim() {
    if (mHaveFastChunks) ConsolidateFastBins();
    size_t released = 0;
    size_t kept = 0;
    bool topReleased = false;
    for (CoreBlock* block = mCoreList; block;) {
        CoreBlock* next = block->mNext;
        const bool mayRelease = block->mMayRelease || (block->mType == kCoreTypeMMap && mTrimFirstCore);
        auto* first = reinterpret_cast<Chunk*>(block->mFirstChunk);
        const size_t size = SizeOf(first);
        Chunk* after = CHUNK_AT(first, size);
        // One free chunk from the first chunk up to the fences.
        const bool wholeFree = SizeOf(after) == kFenceSize && (first == mTop || !(after->mSize & kPrevInUse));
        if (mayRelease && wholeFree && kept + block->mLength <= mKeptFreeCore) {
            kept += block->mLength;
        } else if (mayRelease && wholeFree) {
            if (first == mTop) {
                mTop = nullptr;
                topReleased = true;
            } else {
                Unlink(first);
            }
            if (first == mLastRemainder) mLastRemainder = nullptr;
            released += ReleaseCore(block);
        }
        block = next;
    }
    mReleasedSinceGrowth += released;
    if (topReleased) PromoteTop();
    if (mCacheList) AskCachesForBlockers();
    return released;
}

size_t GeneralAllocator::ReleaseFreePages(size_t minimum) {
    Lock();
    if (mHaveFastChunks) ConsolidateFastBins();
    const uintptr_t pageMask = mPageSize - 1;
    size_t released = 0;
    // The chunk's own header and bin links stay; its successor's size word lies past its end.
    auto release = [&](Chunk* chunk) {
        const size_t size = SizeOf(chunk);
        if (size < minimum) return;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(chunk) + sizeof(Chunk) + pageMask) & ~pageMask;
        const uintptr_t end = (reinterpret_cast<uintptr_t>(chunk) + size) & ~pageMask;
        if (end <= begin) return;
        if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0) released += end - begin;
    };
    for (int index = kUnsortedBin; index < kBinCount; ++index) {
        Chunk* bin = &mBins[index];
        for (Chunk* chunk = bin->mFd; chunk != bin; chunk = chunk->mFd) release(chunk);
    }
    if (mTop) release(mTop);
    Unlock();
    return released;
}

// A releasable block that stays in use only by what thread caches could be holding is probably
// kept by them: ask for the caches back, and the frees that follow trim again.
void GeneralAllocator::AskCachesForBlockers() {
    size_t cacheable = 0;
    for (const ThreadCache* cache = mCacheList; cache; cache = cache->mNext) cacheable += cache->GetMaxBytes();
    for (CoreBlock* block = mCoreList; block; block = block->mNext) {
        if (!block->mMayRelease && !(block->mType == kCoreTypeMMap && mTrimFirstCore)) continue;
        char* first = block->mFirstChunk;
        char* end = reinterpret_cast<char*>(
            reinterpret_cast<uintptr_t>(static_cast<char*>(block->mCore) + block->mLength) & ~uintptr_t(kAlignMask));
        Chunk* fence = CHUNK_AT(end, -static_cast<ptrdiff_t>(2 * kFenceSize));
        size_t freeTail = 0;
        if (!(fence->mSize & kPrevInUse)) {
            freeTail = fence->mPrevSize;
        } else if (mTop && CHUNK_AT(mTop, SizeOf(mTop)) == fence) {
            freeTail = SizeOf(mTop);
        }
        const size_t used = static_cast<size_t>(reinterpret_cast<char*>(fence) - first) - freeTail;
        if (used != 0 && used <= cacheable) {
            RequestCacheFlushLocked();
            return;
        }
    }
}

// The top went away with its block: the largest free chunk left takes its place, or the first
// one that is big enough or ends its block.
void GeneralAllocator::PromoteTop() {
    Chunk* best = nullptr;
    size_t bestSize = 0;
    for (int index = kBinCount - 1; index >= kUnsortedBin; --index) {
        Chunk* bin = &mBins[index];
        for (Chunk* chunk = bin->mFd; chunk != bin; chunk = chunk->mFd) {
            const size_t size = SizeOf(chunk);
            if (size > kTopPromoteSize || SizeOf(CHUNK_AT(chunk, size)) == kFenceSize) {
                best = chunk;
                bestSize = size;
                index = 0;
                break;
            }
            if (size > bestSize) {
                best = chunk;
                bestSize = size;
            }
        }
    }
    if (!best) return;
    Unlink(best);
    if (best == mLastRemainder) mLastRemainder = nullptr;
    best->mSize = static_cast<uint32_t>(bestSize) | kPrevInUse;
    SetHeadBits(CHUNK_AT(best, bestSize)->mSize, kPrevInUse);
    mTop = best;
    RecentreFence();
}

void* GeneralAllocator::MapDirect(size_t chunkSize) {
    const size_t record = RecordSpan();
    const size_t length = RoundUp(chunkSize + record + kChunkHeader, mMapGranularity);
    char* core = static_cast<char*>(MapSystem(length));
    if (!core) return nullptr;
    if (!HeapRegistry::AddSystemRange(mRegistrySlot, core, length)) {
        UnmapSystem(core, length);
        return nullptr;
    }
    auto* block = reinterpret_cast<CoreBlock*>(core);
    Chunk* chunk = CHUNK_AT(core, record);
    chunk->mPrevSize = static_cast<uint32_t>(record);
    chunk->mSize = static_cast<uint32_t>((length - record) & ~kAlignMask) | kIsDirect;
    block->mFirstChunk = reinterpret_cast<char*>(chunk);
    block->mLength = length;
    block->mType = kCoreTypeMMap;
    block->mReservedLength = length;
    block->mMayRelease = true;
    block->mFreeFunction = nullptr;
    block->mFreeContext = nullptr;
    block->mCore = core;
    block->mPrev = nullptr;
    block->mNext = mDirectList;
    if (mDirectList) mDirectList->mPrev = block;
    mDirectList = block;
    ++mDirectCount;
    mDirectSize += length;
    return reinterpret_cast<char*>(chunk) + kChunkHeader;
}

void GeneralAllocator::UnmapDirect(Chunk* chunk) {
    auto* block = reinterpret_cast<CoreBlock*>(CHUNK_AT(chunk, -static_cast<ptrdiff_t>(chunk->mPrevSize)));
    if (block->mPrev) {
        block->mPrev->mNext = block->mNext;
    } else {
        mDirectList = block->mNext;
    }
    if (block->mNext) block->mNext->mPrev = block->mPrev;
    --mDirectCount;
    mDirectSize -= block->mLength;
    const size_t length = block->mLength;
    HeapRegistry::RemoveSystemRange(mRegistrySlot, block, length);
    UnmapSystem(block, length);
}

void* GeneralAllocator::MapSystem(size_t length) {
    const int protection = PROT_READ | PROT_WRITE | (mExecutableCore ? PROT_EXEC : 0);
    void* address = mmap(nullptr, length, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return nullptr;
    if (mHugePages) AdviseHugePages(address, length);
    if (mSystemMemoryCallback) mSystemMemoryCallback(mSystemMemoryUserData, address, length, 1);
    return address;
}

void GeneralAllocator::UnmapSystem(void* address, size_t length) {
    if (mSystemMemoryCallback) mSystemMemoryCallback(mSystemMemoryUserData, address, length, 0);
    munmap(address, length);
}

// ---------------------------------------------------------------------------------------------
// Options

bool GeneralAllocator::SetOption(int option, int64_t value) {
    if (option == kOptionEnableThreadSafety) {
        // Changes the lock itself, so it cannot run under it.
        if (value && !mFutex) {
            mFutex = new (mFutexStorage) Thread::Futex();
        } else if (!value && mFutex) {
            // Without the lock no other thread's cache can be handed back safely. Ours goes back
            // now; what the others hold stays in use until the heap is torn down.
            mCacheSlot.store(0, std::memory_order_relaxed);
            Lock();
            FlushOwnCacheLocked();
            Unlock();
            ThreadCache::DropAll(this);
            mFutex->~Futex();
            mFutex = nullptr;
        }
        UpdateCacheSlot();
        return true;
    }
    if (value < 0) return false;
    const auto amount = static_cast<uint64_t>(value);
    Lock();
    switch (option) {
    case kOptionEnableSystemAlloc:
        mSystemAllocEnabled = amount != 0;
        break;
    case kOptionCoreIncrementSize:
        if (amount == 0) {
            mCoreIncrement = kDefaultCoreIncrement;
        } else {
            const uint64_t pages = RoundUp(amount < kMaxCoreIncrement ? amount : kMaxCoreIncrement, mPageSize);
            mCoreIncrement = pages > kMaxCoreIncrement ? kMaxCoreIncrement : static_cast<size_t>(pages);
        }
        break;
    case kOptionMaxFastBinRequestSize:
        if (mHaveFastChunks) ConsolidateFastBins();
        mMaxFastSize = amount == 0 ? 0 : RequestToChunkSize(amount < kMaxFastRequest ? amount : kMaxFastRequest);
        break;
    case kOptionTrimThreshold:
        mTrimThreshold = static_cast<size_t>(amount);
        mThresholdsAdapt = false;
        break;
    case kOptionMMapThreshold:
        mDirectThreshold = static_cast<size_t>(amount);
        mThresholdsAdapt = false;
        break;
    case kOptionMMapMaxAllowed:
        mDirectMax = static_cast<size_t>(amount);
        break;
    case kOptionMMapPageSize:
        mMapGranularity = amount < mPageSize ? mPageSize : RoundUp(static_cast<size_t>(amount), mPageSize);
        break;
    case kOptionMaxMallocFailureCount:
        mMaxOutOfMemoryRetries = amount > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(amount);
        break;
    case kOptionEnableUnsortedBin:
        mUseUnsortedBin = amount != 0;
        break;
    case kOptionExecutableCore:
        mExecutableCore = amount != 0;
        break;
    case kOptionTrimFirstCore:
        mTrimFirstCore = amount != 0;
        break;
    case kOptionHugePages:
        mHugePages = amount != 0;
        if (mHugePages) {
            for (CoreBlock* block = mCoreList; block; block = block->mNext) {
                if (block->mType == kCoreTypeMMap) AdviseHugePages(block->mCore, block->mLength);
            }
            for (CoreBlock* block = mDirectList; block; block = block->mNext) AdviseHugePages(block, block->mLength);
        }
        break;
    case kOptionThreadCache:
        mCacheEnabled = amount != 0;
        UpdateCacheSlot();
        if (!mCacheEnabled) FlushOwnCacheLocked();
        break;
    default:
        break; // accepted, no effect
    }
    Unlock();
    return true;
}

#undef CHUNK_AT

} // namespace Zazi::Allocator
