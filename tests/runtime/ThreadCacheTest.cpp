#include "runtime/GeneralAllocator.h"
#include "runtime/ThreadCache.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

using Zazi::Allocator::GeneralAllocator;

namespace {

using TestSupport::Fill;
using TestSupport::Holds;
using TestSupport::kKiB;
using TestSupport::kMiB;

struct ThreadMemoryLog {
    std::atomic<size_t> mMapped{0};
    std::atomic<size_t> mUnmapped{0};
};

void RecordThreadMemory(void* userData, void*, size_t length, int mapped) {
    auto* log = static_cast<ThreadMemoryLog*>(userData);
    (mapped ? log->mMapped : log->mUnmapped) += length;
}

std::unique_ptr<GeneralAllocator> MakeThreadHeap(size_t coreSize, ThreadMemoryLog* log = nullptr) {
    auto heap = std::make_unique<GeneralAllocator>();
    if (log) heap->SetSystemMemoryCallback(RecordThreadMemory, log);
    heap->SetOption(GeneralAllocator::kOptionCoreIncrementSize, static_cast<int64_t>(coreSize));
    EXPECT_TRUE(heap->AddCore(nullptr, coreSize));
    return heap;
}

// True when the single core block is one free chunk again: nearly all of it can be had at once
// without new memory.
bool CoreIsWhole(GeneralAllocator& heap, size_t coreSize) {
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    void* block = heap.Malloc(coreSize - 256);
    heap.Free(block);
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 1);
    return block != nullptr && heap.GetCoreBlockCount() == 1;
}

void CountReports(GeneralAllocator& heap, int& reports) {
    heap.SetAssertionFailureFunction(
        [](const GeneralAllocator::AssertionFailureInfo&, void* context) { ++*static_cast<int*>(context); }, &reports);
}

} // namespace

// An allocation tool that replaces the C library's allocation functions may allocate through the
// program's own heaps from inside them, on whatever thread called: so does this one while a
// thread has its tool action set. A sanitizer build has replaced calloc already and keeps its
// own beneath this one.
namespace {
using ToolAction = void (*)(void* context);
thread_local ToolAction tToolAction = nullptr;
thread_local void* tToolContext = nullptr;
thread_local bool tInTool = false; // what the tool allocates itself is not watched again
} // namespace

extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __interceptor_calloc(size_t count, size_t size) __attribute__((weak));
extern "C" void* calloc(size_t count, size_t size) {
    if (tToolAction && !tInTool) {
        tInTool = true;
        tToolAction(tToolContext);
        tInTool = false;
    }
    return __interceptor_calloc ? __interceptor_calloc(count, size) : __libc_calloc(count, size);
}

// A thread keeps some of its freed small blocks for itself; the heap sees them only after the
// thread ends. With the cache switched off they come back at once.
TEST(ThreadCache, FreedBlocksStayWithTheirThreadUntilItEnds) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        auto heap = MakeThreadHeap(kMiB);
        if (!cached) heap->SetOption(GeneralAllocator::kOptionThreadCache, 0);
        std::latch parked(1);
        std::latch release(1);
        std::thread worker([&] {
            std::vector<void*> blocks;
            for (size_t i = 0; i < 2000; ++i) blocks.push_back(heap->Malloc(16 + i % 200));
            for (void* block : blocks) heap->Free(block);
            parked.count_down();
            release.wait();
        });
        parked.wait();
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        void* whole = heap->Malloc(kMiB - 256);
        EXPECT_EQ(whole != nullptr, !cached) << "a live thread's cache keeps its chunks in use";
        heap->Free(whole);
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 1);
        release.count_down();
        worker.join();
        EXPECT_TRUE(CoreIsWhole(*heap, kMiB)) << "the ending thread handed its chunks back";
    }
}

// A heap that runs short asks every thread for its cached chunks: a thread whose next calls its
// cache could serve on its own hands them back on the first of them, whichever call it is.
TEST(ThreadCache, AThreadHandsItsChunksBackOnItsNextCallOnceTheHeapRunsShort) {
    for (const bool nextIsFree : {false, true}) {
        SCOPED_TRACE(nextIsFree ? "next call frees" : "next call allocates");
        auto heap = MakeThreadHeap(kMiB);
        std::latch parked(1);
        std::latch asked(1);
        std::latch answered(1);
        std::latch release(1);
        std::thread worker([&] {
            // The first blocks sit at the bottom of the core: the one held on to, and the few
            // of the size allocated next, leave the rest of the core whole.
            void* kept = heap->Malloc(16);
            std::vector<void*> blocks;
            for (size_t i = 0; i < 4; ++i) blocks.push_back(heap->Malloc(600));
            for (size_t i = 0; i < 2000; ++i) blocks.push_back(heap->Malloc(16 + i % 200));
            for (void* block : blocks) heap->Free(block);
            parked.count_down();
            asked.wait();
            // Either call alone would be served by the cache.
            if (!nextIsFree) heap->Free(heap->Malloc(600));
            heap->Free(kept);
            answered.count_down();
            release.wait();
        });
        parked.wait();
        // Room for this needs nearly all of the core: the few chunks the worker caches after
        // handing the others back lie at its bottom.
        constexpr size_t kMost = kMiB - 16 * kKiB;
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        EXPECT_EQ(heap->Malloc(kMost), nullptr) << "the worker's cache still holds its chunks";
        asked.count_down();
        answered.wait();
        void* most = heap->Malloc(kMost);
        EXPECT_NE(most, nullptr) << "the worker handed its chunks back at its next call";
        heap->Free(most);
        heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 1);
        release.count_down();
        worker.join();
    }
}

// Blocks freed by another thread go to that thread's cache: it reuses them, nobody else sees
// them as allocated, and releasing one of them again is caught from any thread.
TEST(ThreadCache, CrossThreadFreesAreReusedByTheFreeingThreadAndGuarded) {
    auto heap = MakeThreadHeap(kMiB);
    int reports = 0;
    CountReports(*heap, reports);
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < 300; ++i) {
        auto* block = static_cast<uint8_t*>(heap->Malloc(24 + i % 100));
        Fill(block, 24 + i % 100, static_cast<uint8_t>(i));
        blocks.push_back(block);
    }

    std::latch parked(1);
    std::latch release(1);
    std::atomic<int> faults{0};
    std::thread worker([&] {
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (!Holds(blocks[i], 24 + i % 100, static_cast<uint8_t>(i))) ++faults;
            heap->Free(blocks[i]);
        }
        parked.count_down();
        release.wait();
        // Its own cache serves the same sizes again.
        size_t reused = 0;
        std::vector<void*> again;
        for (size_t i = 0; i < blocks.size(); ++i) {
            void* block = heap->Malloc(24 + i % 100);
            if (heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated) != block) ++faults;
            for (uint8_t* old : blocks) reused += old == block;
            again.push_back(block);
        }
        if (reused == 0) ++faults;
        for (void* block : again) heap->Free(block);
    });
    parked.wait();
    for (uint8_t* block : blocks) {
        EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), nullptr);
        EXPECT_EQ(heap->ValidateAddress(block + 8, GeneralAllocator::kAddressTypeOwned), nullptr);
    }
    // The worker freed these last, so its cache still holds them; a second release from here
    // must not let them be handed out twice.
    heap->Free(blocks[298]);
    heap->Free(blocks[299]);
    EXPECT_EQ(reports, 2);
    release.count_down();
    worker.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
}

// Threads churn one heap and hand blocks to each other to free: every block keeps its contents,
// every call is counted, and all memory comes back once the threads have ended.
TEST(ThreadCache, ManyThreadsChurnWithoutLosingContentsCallsOrMemory) {
    constexpr size_t kCore = 8 * kMiB;
    auto heap = MakeThreadHeap(kCore);
    constexpr int kThreads = 8;
    struct Block {
        uint8_t* mBlock;
        size_t mSize;
        uint8_t mSeed;
    };
    std::mutex mailboxLock;
    std::vector<Block> mailbox;
    std::atomic<uint64_t> calls{0};
    std::atomic<int> faults{0};
    auto release = [&](const Block& block) {
        if (!Holds(block.mBlock, block.mSize, block.mSeed)) ++faults;
        heap->Free(block.mBlock);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<uint32_t>(t) * 7919u + 3);
            std::vector<Block> live;
            uint64_t made = 0;
            for (int step = 0; step < 30000; ++step) {
                const uint32_t pick = random() % 100;
                if (pick < 45 && !live.empty()) {
                    const size_t at = random() % live.size();
                    const Block block = live[at];
                    live[at] = live.back();
                    live.pop_back();
                    if (pick < 10) {
                        std::lock_guard<std::mutex> lock(mailboxLock);
                        mailbox.push_back(block); // somebody else frees it
                    } else {
                        release(block);
                    }
                    continue;
                }
                if (pick < 55) {
                    Block block{};
                    {
                        std::lock_guard<std::mutex> lock(mailboxLock);
                        if (!mailbox.empty()) {
                            block = mailbox.back();
                            mailbox.pop_back();
                        }
                    }
                    if (block.mBlock) release(block);
                    continue;
                }
                const size_t size = pick < 90 ? random() % 1100 : random() % 5000;
                const uint32_t flags = random() % 8 == 0 ? GeneralAllocator::kAllocationFlagHigh : 0;
                void* memory = random() % 8 == 0 ? heap->MallocAligned(size, size_t(8) << (random() % 4), 0, flags)
                                                 : heap->Malloc(size, flags);
                ++made;
                if (!memory) {
                    ++faults;
                    continue;
                }
                const auto seed = static_cast<uint8_t>(random());
                Fill(memory, size, seed);
                live.push_back(Block{static_cast<uint8_t*>(memory), size, seed});
                if (live.size() > 200) {
                    release(live.front());
                    live.front() = live.back();
                    live.pop_back();
                }
            }
            for (const Block& block : live) release(block);
            calls += made;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Block& block : mailbox) release(block);
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(heap->GetMallocCount(), calls.load());
    EXPECT_TRUE(CoreIsWhole(*heap, kCore));
}

// The heap's count of calls takes in those a live thread's cache served, read from another
// thread while that cache still holds its chunks: the calls of one size served between two
// visits to the heap, those of a run longer than a class holds (each refill of the class hands
// its count over), and sizes across the classes. It stays the same once the thread ends.
TEST(ThreadCache, ALiveThreadsCachedCallsAreCountedWhileItLives) {
    struct Case {
        const char* mName;
        size_t mSmallest;
        size_t mSizeSpread; // sizes from mSmallest to mSmallest + mSizeSpread - 1
        size_t mBlocks;     // allocated, then freed, each round
        int mRounds;
    };
    const Case cases[] = {
        {"one size, always in the cache", 40, 1, 4, 3000},
        {"one size, runs longer than the class holds", 40, 1, 300, 40},
        {"sizes across the classes", 16, 900, 64, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        auto heap = MakeThreadHeap(kMiB);
        const uint64_t before = heap->GetMallocCount();
        uint64_t calls = 0;
        std::latch parked(1);
        std::latch release(1);
        std::thread worker([&] {
            std::vector<void*> blocks(c.mBlocks);
            size_t size = 0;
            for (int round = 0; round < c.mRounds; ++round) {
                for (void*& block : blocks) {
                    block = heap->Malloc(c.mSmallest + size);
                    size = (size + 37) % c.mSizeSpread;
                    ++calls;
                }
                for (void* block : blocks) heap->Free(block);
            }
            parked.count_down();
            release.wait();
        });
        parked.wait();
        EXPECT_EQ(heap->GetMallocCount() - before, calls) << "counted while the thread lives";
        release.count_down();
        worker.join();
        EXPECT_EQ(heap->GetMallocCount() - before, calls) << "counted once the thread ended";
    }
}

// A heap torn down while other threads still cache its chunks: those chunks go with its memory,
// and the threads neither hand them to the heap that comes next nor give them back at their end.
TEST(ThreadCache, TeardownForgetsChunksOtherThreadsStillCache) {
    constexpr int kThreads = 4;
    ThreadMemoryLog log;
    auto heap = MakeThreadHeap(kMiB, &log);
    std::unique_ptr<GeneralAllocator> next;
    std::latch parked(kThreads);
    std::latch release(1);
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<void*> blocks;
            for (size_t i = 0; i < 500; ++i) blocks.push_back(heap->Malloc(i % 300));
            for (void* block : blocks) heap->Free(block);
            parked.count_down();
            release.wait();
            for (size_t i = 0; i < 500; ++i) {
                void* block = next->Malloc(i % 300);
                if (!block || next->ValidateAddress(block, GeneralAllocator::kAddressTypeSpan) != block) {
                    ++faults;
                    continue;
                }
                Fill(block, i % 300, static_cast<uint8_t>(t));
                blocks[i] = block;
            }
            for (size_t i = 0; i < 500; ++i) {
                if (!Holds(blocks[i], i % 300, static_cast<uint8_t>(t))) ++faults;
                next->Free(blocks[i]);
            }
        });
    }
    parked.wait();
    for (size_t i = 0; i < 100; ++i) heap->Free(heap->Malloc(i)); // our own cache too
    heap.reset();
    EXPECT_EQ(log.mUnmapped.load(), log.mMapped.load());
    next = MakeThreadHeap(kMiB);
    release.count_down();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(CoreIsWhole(*next, kMiB));
}

// Small blocks that filled a second core block: once the thread that freed them has ended,
// trimming returns that core block to the system.
TEST(ThreadCache, SecondCoreOfSmallBlocksIsTrimmedOnceTheirThreadEnds) {
    ThreadMemoryLog log;
    auto heap = MakeThreadHeap(kMiB, &log);
    std::thread([&] {
        std::vector<void*> blocks;
        while (heap->GetCoreBlockCount() < 2) blocks.push_back(heap->Malloc(400));
        for (int i = 0; i < 100; ++i) blocks.push_back(heap->Malloc(400));
        for (void* block : blocks) heap->Free(block);
    }).join();
    EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
    EXPECT_EQ(log.mMapped.load() - log.mUnmapped.load(), kMiB);
    EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
}

// A thread whose cache is being made while such a tool allocates from a heap: whichever heap
// the tool uses and whichever call makes the cache, the thread ends with every chunk back in
// its heap, and no cache left behind for the heap to ask back later.
TEST(ThreadCache, AllocationsWhileACacheIsMadeLeaveNoCacheBehindTheThread) {
    struct Case {
        const char* name;
        bool firstCallFrees; // frees a block of another thread rather than allocating
        bool toolUsesOther;  // the tool allocates from a second heap
    };
    const Case cases[] = {
        {"first call allocates, tool on the same heap", false, false},
        {"first call frees, tool on the same heap", true, false},
        {"first call allocates, tool on another heap", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto heap = MakeThreadHeap(kMiB);
        auto other = MakeThreadHeap(kMiB);
        GeneralAllocator* toolHeap = c.toolUsesOther ? other.get() : heap.get();
        void* foreign = heap->Malloc(40);
        int toolCalls = 0;
        struct Tool {
            GeneralAllocator* mHeap;
            int* mCalls;
        } tool{toolHeap, &toolCalls};
        std::thread([&] {
            tToolContext = &tool;
            tToolAction = [](void* context) {
                auto* self = static_cast<Tool*>(context);
                ++*self->mCalls;
                std::vector<void*> records;
                for (size_t i = 0; i < 8; ++i) records.push_back(self->mHeap->Malloc(24 + 8 * i));
                for (void* record : records) self->mHeap->Free(record);
            };
            if (c.firstCallFrees) {
                heap->Free(foreign);
            } else {
                std::vector<void*> blocks;
                for (size_t i = 0; i < 200; ++i) blocks.push_back(heap->Malloc(16 + i % 100));
                for (void* block : blocks) heap->Free(block);
            }
            tToolAction = nullptr;
        }).join();
        EXPECT_GT(toolCalls, 0) << "the cache's memory came through the tool";
        EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
        EXPECT_TRUE(CoreIsWhole(*other, kMiB));
        if (!c.firstCallFrees) heap->Free(foreign);
        EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
    }
}

// A block fresh from the bins still holds links to the heap's bin heads in its header's spare
// word and in its first word; its owner may overwrite only a byte or two of the latter. Whatever
// the heap object's address, that must never read as "already in a cache", neither through a
// cache nor without one.
TEST(ThreadCache, StaleLinksInAFreshBlockAreNeverTakenForTheCacheMark) {
    alignas(256) static unsigned char storage[256 + sizeof(GeneralAllocator)];
    for (size_t placement = 0; placement < 256; placement += alignof(GeneralAllocator)) {
        auto* heap = new (storage + placement) GeneralAllocator();
        heap->SetOption(GeneralAllocator::kOptionCoreIncrementSize, static_cast<int64_t>(kMiB));
        ASSERT_TRUE(heap->AddCore(nullptr, kMiB));
        heap->SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, 0);
        int reports = 0;
        CountReports(*heap, reports);
        for (const bool cached : {false, true}) {
            for (size_t written = 1; written < 8; ++written) {
                for (const uint8_t byte : {uint8_t{0x00}, uint8_t{0xff}}) {
                    heap->SetOption(GeneralAllocator::kOptionThreadCache, 0);
                    void* block = heap->Malloc(1);
                    void* guard = heap->Malloc(1);
                    heap->Free(block); // into the unsorted bin, linked to its head
                    auto* again = static_cast<uint8_t*>(heap->Malloc(1));
                    std::memset(again, byte, written);
                    heap->SetOption(GeneralAllocator::kOptionThreadCache, cached ? 1 : 0);
                    heap->Free(again);
                    heap->Free(guard);
                }
            }
        }
        EXPECT_EQ(reports, 0) << "placement " << placement;
        heap->SetOption(GeneralAllocator::kOptionThreadCache, 0);
        EXPECT_TRUE(CoreIsWhole(*heap, kMiB)) << "placement " << placement;
        heap->~GeneralAllocator();
    }
}

// A cached chunk's list link is its header's spare word, scrambled with the heap's key, so every
// chunk a cache holds reads as cached, the one that ends a list (null link) included: the first
// chunk a class took while empty, and the one a full class's flush leaves at the end of the half
// it keeps. Releasing any of them again is caught, on the thread that cached it and on another.
TEST(ThreadCache, ASecondReleaseOfAnyCachedChunkIsCaughtWhereverItSitsInItsList) {
    using Zazi::Allocator::ThreadCache;
    for (const bool fromOtherThread : {false, true}) {
        for (const size_t request : {size_t{20}, size_t{40}, size_t{900}}) {
            SCOPED_TRACE(testing::Message() << request << (fromOtherThread ? " bytes, other thread" : " bytes"));
            auto heap = MakeThreadHeap(kMiB);
            int reports = 0;
            CountReports(*heap, reports);
            const size_t chunkSize = (request + 27) & ~size_t{15};
            const uint32_t limit =
                ThreadCache::LimitFor(ThreadCache::ClassBudget(kMiB), ThreadCache::ClassOf(chunkSize));
            const uint32_t half = limit / 2;
            const uint32_t refill = half + 1; // the block asked for and half a class
            std::vector<void*> blocks;
            std::vector<void*> again;
            std::latch parked(1);
            std::latch release(1);
            std::thread worker([&] {
                // Two whole refills, so that the class holds none of them once they are handed
                // out, and two more than a class holds.
                for (uint32_t i = 0; i < 2 * refill; ++i) blocks.push_back(heap->Malloc(request));
                for (void* block : blocks) heap->Free(block);
                // The class filled at the limit-th release and kept its latest half on the next:
                // it holds the last two released, then blocks[limit - 1] down to blocks[half],
                // which ends the list.
                again = {blocks.back(), blocks[limit], blocks[half]};
                // Another class, emptied by a whole refill, takes one chunk back: the end of its
                // list from the start, with more released over it.
                const size_t otherRequest = request == 900 ? 40 : 900;
                const uint32_t otherRefill =
                    ThreadCache::LimitFor(ThreadCache::ClassBudget(kMiB),
                                          ThreadCache::ClassOf((otherRequest + 27) & ~size_t{15})) / 2 + 1;
                std::vector<void*> others;
                for (uint32_t i = 0; i < otherRefill; ++i) others.push_back(heap->Malloc(otherRequest));
                for (void* block : others) heap->Free(block);
                again.push_back(others.front());
                if (!fromOtherThread) {
                    for (void* block : again) heap->Free(block);
                }
                parked.count_down();
                release.wait();
            });
            parked.wait();
            if (fromOtherThread) {
                for (void* block : again) heap->Free(block);
            }
            EXPECT_EQ(reports, 4);
            release.count_down();
            worker.join();
            EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
        }
    }
}

// Memory the heap got back keeps the words its own caches wrote into the headers of the chunks
// they held: merged into a larger free chunk, those headers stay in its body. Every header the
// heap writes into such memory (a block split off the high end of a free chunk or carved from the
// top, the pieces on either side of an aligned block, the slices a thread's cache is cut from)
// starts clean: neither its own release nor the release of the pieces an aligned request gives
// straight back reads as "already in a cache". Each was reported as a block freed twice, and
// ended the program, when its header fell on such a word (seen in the window's launch under load).
TEST(ThreadCache, CacheMarksLeftInMemoryTheHeapGotBackAreNeverTakenForCachedChunks) {
    auto heap = MakeThreadHeap(kMiB);
    int reports = 0;
    CountReports(*heap, reports);
    heap->SetOption(GeneralAllocator::kOptionThreadCache, 1);
    // The word a cache writes into a chunk it holds, read from a block released into this
    // thread's cache.
    void* probe = heap->Malloc(40);
    void* guard = heap->Malloc(40);
    ASSERT_TRUE(probe && guard);
    heap->Free(probe);
    uint64_t mark = 0;
    std::memcpy(&mark, static_cast<char*>(probe) - 8, sizeof(mark));
    heap->SetOption(GeneralAllocator::kOptionThreadCache, 0); // the cache hands its chunks back
    heap->Free(guard);
    struct Case {
        const char* name;
        size_t size;
        size_t alignment;
        uint32_t flags;
        bool cached;
    };
    const Case cases[] = {
        {"carved from the top", 3000, 0, 0, false},
        {"split off a free chunk's high end", 3000, 0, GeneralAllocator::kAllocationFlagHigh, false},
        {"aligned, with pieces before and after", 3000, 256, 0, false},
        {"aligned in the high region", 700, 4096, GeneralAllocator::kAllocationFlagHigh, false},
        {"small, cut into a thread's cache", 40, 0, 0, true},
        {"small and aligned, through a cache", 200, 64, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heap->SetOption(GeneralAllocator::kOptionThreadCache, 0);
        // Old headers on every 16-byte step of a large block's memory, then the block let go.
        constexpr size_t kSpan = 256 * kKiB;
        auto* span = static_cast<char*>(heap->Malloc(kSpan));
        ASSERT_NE(span, nullptr);
        for (size_t at = 8; at + sizeof(mark) <= kSpan; at += 16) std::memcpy(span + at, &mark, sizeof(mark));
        heap->Free(span);
        heap->SetOption(GeneralAllocator::kOptionThreadCache, c.cached ? 1 : 0);
        std::vector<void*> blocks;
        for (int i = 0; i < 40; ++i) {
            void* block = c.alignment ? heap->MallocAligned(c.size, c.alignment, 0, c.flags) : heap->Malloc(c.size, c.flags);
            ASSERT_NE(block, nullptr);
            blocks.push_back(block);
        }
        for (void* block : blocks) heap->Free(block);
        EXPECT_EQ(reports, 0);
        reports = 0;
    }
    heap->SetOption(GeneralAllocator::kOptionThreadCache, 0);
    EXPECT_TRUE(CoreIsWhole(*heap, kMiB));
}

// A heap lent the memory of another heap's block scrambles its caches' links with a key of its
// own: once it is torn down with chunks still cached, the words it left in their headers never
// read as cached to the heap that gets the memory back, even where that heap carves new blocks
// whose headers fall exactly on the old ones (carving from the top leaves that word alone).
TEST(ThreadCache, LinksAHeapLeftInLentMemoryNeverReadAsCachedToTheLender) {
    auto lender = MakeThreadHeap(kMiB);
    lender->SetOption(GeneralAllocator::kOptionThreadCache, 0);
    int reports = 0;
    CountReports(*lender, reports);
    constexpr size_t kLent = 64 * kKiB;
    void* lent = lender->Malloc(kLent);
    ASSERT_NE(lent, nullptr);
    constexpr size_t kRequest = 20; // 32-byte chunks
    constexpr size_t kCount = 128;  // all of which one class keeps
    {
        GeneralAllocator borrower(lent, kLent);
        borrower.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
        std::vector<void*> blocks;
        for (size_t i = 0; i < kCount; ++i) blocks.push_back(borrower.Malloc(kRequest));
        ASSERT_EQ(blocks.front(), static_cast<char*>(lent) + 96) << "the borrower's first block sits after its record";
        for (void* block : blocks) borrower.Free(block);
    }
    lender->Free(lent); // back into the lender's top
    // A 96-byte chunk first, so that the next ones start where the borrower's did.
    std::vector<void*> blocks{lender->Malloc(80)};
    for (size_t i = 0; i < kCount; ++i) blocks.push_back(lender->Malloc(kRequest));
    EXPECT_EQ(blocks[1], static_cast<char*>(lent) + 96);
    for (void* block : blocks) lender->Free(block);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(CoreIsWhole(*lender, kMiB));
}
