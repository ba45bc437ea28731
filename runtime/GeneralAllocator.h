#pragma once
// The in-house heap. It takes large core blocks from the system and carves them with
// boundary tags: fast bins for small blocks, an unsorted bin, 128 size bins and a top chunk.
// While a heap has a single core block it keeps a fence in the middle of the top chunk, so
// that long-lived "high" blocks and ordinary "low" blocks grow from opposite ends and do not
// fragment each other.
//
// In front of a thread-safe heap each thread keeps a small cache of freed chunks under 1 KiB
// (ThreadCache.h), so that most small allocations and releases take no lock at all. Cached
// chunks count as free for ValidateAddress and as in use for the bins; they come back to the
// heap in batches, when their thread ends, and when the heap runs short or trims.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zazi::Thread {
class Futex;
}

namespace Zazi::Allocator {

class ThreadCache;

// Where a heap reports a broken invariant (a double free, a block that is not its own).
class IAllocAssertFunc {
public:
    virtual void AssertionFailure(const char* expression, const char* message, const char* file, int line) = 0;
    virtual ~IAllocAssertFunc() = default;
};

class GeneralAllocator : public IAllocAssertFunc {
public:
    static constexpr uint32_t kTypeId = 0x34ab224b;

    enum Option : int {
        kOptionEnableThreadSafety = 1,
        kOptionEnableSystemAlloc = 3,
        kOptionCoreIncrementSize = 4,
        kOptionMaxFastBinRequestSize = 6,
        kOptionTrimThreshold = 7,
        kOptionMMapThreshold = 9,
        kOptionMMapMaxAllowed = 10,
        kOptionMMapPageSize = 12,
        kOptionMaxMallocFailureCount = 14,
        kOptionEnableUnsortedBin = 15,
        kOptionExecutableCore = 18,
        kOptionTrimFirstCore = 20,
        // Non-zero (the default) lets each thread keep a few freed small blocks of this heap
        // for itself and reuse them without taking the heap's lock; zero stops that, and the
        // blocks a thread still holds come back when it ends or when it next runs short.
        kOptionThreadCache = 21,
        // Non-zero asks the system to back the memory this heap maps (its cores and its large
        // blocks, those it holds and those it maps later) with huge pages where it can: a fresh
        // process that fills a few megabytes then takes a fault every 2 MB instead of every
        // page. Zero (the default) leaves the system's choice, as pages that huge pages would
        // make resident whole are then resident one by one.
        kOptionHugePages = 22,
    };

    // Flag bit 0 of Malloc and MallocAligned: serve the block from the high region.
    static constexpr uint32_t kAllocationFlagHigh = 1;

    // Fast bins hold chunks of 32 to 272 bytes (requests up to 256), one bin per 16 bytes.
    static constexpr int kFastBinCount = 16;
    // The most chunks one fast bin holds; further frees of its size go to the bins.
    static constexpr uint32_t kFastBinDepth = 64;

    enum CoreType : uint32_t {
        kCoreTypeMMap = 0,     // mapped by the heap itself, unmapped on release
        kCoreTypeUser = 1,     // the caller's memory; released through the callback, if any
        kCoreTypeMalloc = 2,   // from the C library's malloc, released with free
        kCoreTypeNewArray = 3, // from operator new[], released with operator delete[]
    };

    enum AddressType : int {
        kAddressTypeSpan = -1,     // anywhere inside the heap's memory
        kAddressTypeOwned = 0,     // inside an allocated block; answers its user pointer
        kAddressTypeAllocated = 1, // exactly the user pointer of an allocated block
    };

    static constexpr uint32_t kDefaultCoreIncrement = 0x1000000;
    static constexpr uint32_t kMaxCoreIncrement = 0x3ffe0000;
    // Larger requests fail at once: their chunk would not fit the size word.
    static constexpr size_t kMaxRequestSize = 1073676271;

    using CoreFreeFunction = void (*)(GeneralAllocator* allocator, void* core, size_t size, void* context);
    // Told (userData, address, length, 1) after mapping and (..., 0) before unmapping.
    using SystemMemoryCallback = void (*)(void* userData, void* address, size_t length, int mapped);
    // Asked when a request cannot be served; true means memory was freed and the request is retried.
    using OutOfMemoryHandler = bool (*)(GeneralAllocator* allocator, size_t size, void* userData);

    struct AssertionFailureInfo {
        const GeneralAllocator* mAllocator;
        const char* mExpression;
        const char* mMessage;
        const char* mFile;
        int mLine;
    };
    using AssertionFailureFunction = void (*)(const AssertionFailureInfo& info, void* context);

    explicit GeneralAllocator(void* initialCore = nullptr, size_t initialCoreSize = 0,
                              CoreType coreType = kCoreTypeUser, CoreFreeFunction coreFree = nullptr,
                              void* coreFreeContext = nullptr);
    ~GeneralAllocator() override;
    GeneralAllocator(const GeneralAllocator&) = delete;
    GeneralAllocator& operator=(const GeneralAllocator&) = delete;

    bool Init(void* initialCore = nullptr, size_t initialCoreSize = 0, CoreType coreType = kCoreTypeUser,
              CoreFreeFunction coreFree = nullptr, void* coreFreeContext = nullptr);

    // Inline so that the region test folds away where the flags are known, as they nearly
    // always are: the other flag bits change nothing.
    void* Malloc(size_t size, uint32_t flags = 0) {
        return (flags & kAllocationFlagHigh) ? MallocWithLock(size, flags) : MallocLow(size);
    }
    // (result + alignmentOffset) is a multiple of alignment; null when that cannot be had.
    void* MallocAligned(size_t size, size_t alignment, size_t alignmentOffset = 0, uint32_t flags = 0);
    // Inline, as Malloc's quick way is (both follow ThreadCache): a release or an allocation that
    // a thread cache serves is some twenty instructions, and a call of its own cost a tenth of
    // the time of one.
    void Free(void* block);
    // Null for "no"; see AddressType.
    void* ValidateAddress(const void* address, int addressType);

    // With no core, maps `size` bytes from the system. A caller's block must hold the block
    // record, the two fences and one minimal chunk.
    bool AddCore(void* core, size_t size, CoreType coreType = kCoreTypeMMap, size_t reservedSize = 0,
                 CoreFreeFunction coreFree = nullptr, void* coreFreeContext = nullptr);
    bool SetOption(int option, int64_t value);

    void* AsInterface(uint32_t typeId) { return typeId == kTypeId ? this : nullptr; }

    void SetName(const char* name) { mName = name; }
    const char* GetName() const { return mName; }
    void SetSystemMemoryCallback(SystemMemoryCallback callback, void* userData);
    void SetOutOfMemoryHandler(OutOfMemoryHandler handler, void* userData);
    void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);

    void AssertionFailure(const char* expression, const char* message, const char* file, int line) override;

    // Hands the pages inside free chunks of at least `minimum` bytes (the top among them) back
    // to the system; they read as zeros and take memory again only once written. For a quiet
    // point after a load, when the blocks it decoded and read are let go: the heap itself keeps
    // the pages of what it frees, which the next blocks of the kind reuse without faulting them
    // in. Answers the bytes handed back.
    size_t ReleaseFreePages(size_t minimum = kDefaultReleaseMinimum);
    static constexpr size_t kDefaultReleaseMinimum = 64 * 1024;

    // Counts every thread's calls, those served from its cache included.
    uint64_t GetMallocCount() const;
    size_t GetCoreBlockCount() const { return mCoreCount; }
    size_t GetCoreSize() const { return mCoreSize; }
    size_t GetDirectMapCount() const { return mDirectCount; }
    size_t GetDirectMapSize() const { return mDirectSize; }
    // Null once the heap has had a second core block.
    const void* GetFence() const { return mFence; }

private:
    friend class ThreadCache;

    // Boundary tag. Sizes fit 30 bits, so the size words keep their 32-bit form; the two
    // links of a free chunk follow the size word and spill into the user area.
    struct Chunk {
        uint32_t mPrevSize;
        uint32_t mSize;
        Chunk* mFd;
        Chunk* mBk;
    };
    struct CoreBlock;

    static constexpr int kBinCount = 128;
    static constexpr size_t kFutexStorageSize = 128;

    void Lock();
    void Unlock();
    void CountCall();
    void* Refuse();

    void* MallocLocked(size_t chunkSize, uint32_t flags);
    void* MallocLow(size_t size);
    void FreeChecked(Chunk* chunk);
    // The size word's marks that send a release the checked way (a direct mapping, a fast-bin
    // chunk's, a large bin's, a size off the 16-byte grid, a size of 1 KiB or more), and its size.
    static constexpr uint32_t kCheckedMarks = 0xfffffc0e;
    static constexpr uint32_t kSizeWordMask = 0x3ffffff8;
    static constexpr size_t kHeaderSize = 16; // user pointer = chunk + 16
    void* MallocWithLock(size_t size, uint32_t flags);
    void FreeWithLock(Chunk* chunk);
    void* MallocThroughCache(ThreadCache* cache, size_t chunkSize);
    bool HasFreeChunkOf(size_t chunkSize) const;
    void CutIntoCache(ThreadCache* cache, Chunk* span, size_t chunkSize);
    void FreeThroughCache(ThreadCache* cache, Chunk* chunk, size_t size);
    void FlushCacheLocked(ThreadCache* cache);
    void FlushCacheClassLocked(ThreadCache* cache, int index, uint32_t keep);
    bool FlushOwnCacheLocked();
    void RequestCacheFlushLocked();
    void HonourFlushRequestLocked();
    void AskCachesForBlockers();
    ThreadCache* OwnCache() const;
    void UpdateCacheSlot();
    // What a chunk in one of this heap's thread caches carries in the spare word of its header
    // is its list link XOR this key (ThreadCache.h), whose top 17 bits no pointer has: a chunk
    // fresh from the bins still holds a stale link (a bin head, a chunk's address) in that word,
    // which can never read as a cache's; and the owner of a block never writes its header. The
    // registry slot in those bits keeps the links of a heap nested in another's block apart
    // from the outer heap's.
    uintptr_t CacheKey() const {
        return (reinterpret_cast<uintptr_t>(this) ^ uintptr_t{0xc3a55a3c00000000}) ^
               (static_cast<uintptr_t>(mRegistrySlot & 0x7f) << 56);
    }
    bool IsCached(const Chunk* chunk) const;
    void SetFence(char* fence);
    // A chunk of the bins or the top, its spare header word cleared; TakeChunk leaves the word.
    Chunk* TryAllocate(size_t chunkSize, bool high);
    Chunk* TakeChunk(size_t chunkSize, bool high);
    Chunk* SearchBins(size_t chunkSize, bool high);
    Chunk* Split(Chunk* victim, size_t victimSize, size_t chunkSize, bool high);
    Chunk* CarveTop(size_t chunkSize, bool high);
    bool SuitsRegion(const Chunk* chunk, size_t size, bool high) const;
    void RecentreFence();

    void FreeLocked(Chunk* chunk);
    void ReleaseChunk(Chunk* chunk, size_t size, bool mayTrim);
    Chunk* Coalesce(Chunk* chunk, size_t& size, bool& becameTop);
    void ConsolidateFastBins();
    void InsertUnsorted(Chunk* chunk);
    void PlaceInBin(Chunk* chunk, size_t size);
    void Unlink(Chunk* chunk);
    void MarkBin(int index) { mBinMap[index >> 5] |= 1u << (index & 31); }
    void* FindAllocatedBlock(const void* address, bool exact);

    bool AddCoreLocked(void* core, size_t size, CoreType coreType, size_t reservedSize, CoreFreeFunction coreFree,
                       void* coreFreeContext);
    bool GrowCore(size_t chunkSize);
    size_t ReleaseCore(CoreBlock* block);
    size_t Trim();
    void PromoteTop();
    void* MapDirect(size_t chunkSize);
    void UnmapDirect(Chunk* chunk);
    void* MapSystem(size_t length);
    void UnmapSystem(void* address, size_t length);
    void ReportBadFree(const void* block, const char* message);

    Chunk* mFastBins[kFastBinCount];
    uint32_t mFastDepths[kFastBinCount]; // chunks in each fast bin
    Chunk mBins[kBinCount]; // circular list heads; bin 1 is the unsorted bin
    uint32_t mBinMap[kBinCount / 32];
    Chunk* mTop = nullptr;
    Chunk* mLastRemainder = nullptr;
    char* mFence = nullptr;
    bool mFenceEnabled = true;
    bool mHaveFastChunks = false;

    CoreBlock* mCoreList = nullptr;
    size_t mCoreCount = 0;
    size_t mCoreSize = 0;
    CoreBlock* mDirectList = nullptr;
    size_t mDirectCount = 0;
    size_t mDirectSize = 0;

    std::atomic<uint64_t> mMallocCount{0};

    size_t mMaxFastSize = 0;
    size_t mTrimThreshold = 0;
    size_t mDirectThreshold = 0;
    size_t mDirectMax = 0;
    // The mapping threshold rises with the large blocks the program frees, and the free core
    // kept with the swings of its working size, until an option sets either threshold.
    bool mThresholdsAdapt = true;
    // Bytes of wholly free core blocks the trim keeps, and the bytes it gave back since the core
    // last grew.
    size_t mKeptFreeCore = 0;
    size_t mReleasedSinceGrowth = 0;
    size_t mCoreIncrement = kDefaultCoreIncrement;
    size_t mPageSize = 4096;
    size_t mMapGranularity = 4096;
    uint32_t mMaxOutOfMemoryRetries = 256;
    bool mSystemAllocEnabled = true;
    bool mUseUnsortedBin = true;
    bool mExecutableCore = false;
    bool mTrimFirstCore = false;
    bool mHugePages = false;

    const char* mName = nullptr;
    Thread::Futex* mFutex = nullptr;
    alignas(16) unsigned char mFutexStorage[kFutexStorageSize];
    int mRegistrySlot = 0;

    SystemMemoryCallback mSystemMemoryCallback = nullptr;
    void* mSystemMemoryUserData = nullptr;
    OutOfMemoryHandler mOutOfMemoryHandler = nullptr;
    void* mOutOfMemoryUserData = nullptr;
    AssertionFailureFunction mAssertionFailureFunction = nullptr;
    void* mAssertionFailureContext = nullptr;

    ThreadCache* mCacheList = nullptr; // every thread's cache of this heap, under the futex
    bool mCacheEnabled = true;

    // Read on every cached allocation and release by all threads: a cache line of their own,
    // away from the fields that change under the lock.
    alignas(64) std::atomic<int> mCacheSlot{0}; // registry slot while thread caches serve, else 0
    // Chunks below this address suit the low region: mFence for readers outside the lock, or
    // no bound at all once the heap has no fence.
    static constexpr uintptr_t kNoLimit = UINTPTR_MAX;
    std::atomic<uintptr_t> mCacheLimit{kNoLimit};
};

} // namespace Zazi::Allocator

// The quick ways of Malloc and Free, inline, follow the thread cache they use.
#include "runtime/ThreadCache.h"

namespace Zazi::Brasq {

// The heap type the process-wide heaps are built as; it exists so that deleting one returns
// its memory through the global operator delete.
template <typename T>
class GeneralAllocatorT : public T {
public:
    using T::T;
    ~GeneralAllocatorT() override = default;
};

} // namespace Zazi::Brasq
