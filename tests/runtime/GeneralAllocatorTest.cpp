#include "runtime/GeneralAllocator.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using Zazi::Allocator::GeneralAllocator;

namespace {

using TestSupport::Fill;
using TestSupport::Holds;
using TestSupport::kKiB;
using TestSupport::kMiB;

struct MemoryLog {
    size_t mMapped = 0;
    size_t mUnmapped = 0;
    std::vector<void*> mUnmappedAt;
};

void RecordMemory(void* userData, void* address, size_t length, int mapped) {
    auto* log = static_cast<MemoryLog*>(userData);
    if (mapped) {
        log->mMapped += length;
    } else {
        log->mUnmapped += length;
        log->mUnmappedAt.push_back(address);
    }
}

std::unique_ptr<GeneralAllocator> MakeHeap(size_t coreSize, MemoryLog* log = nullptr) {
    auto heap = std::make_unique<GeneralAllocator>();
    if (log) heap->SetSystemMemoryCallback(RecordMemory, log);
    heap->SetOption(GeneralAllocator::kOptionCoreIncrementSize, static_cast<int64_t>(coreSize));
    EXPECT_TRUE(heap->AddCore(nullptr, coreSize));
    return heap;
}

// Once everything is freed the single core block must be one chunk again: a request for nearly
// all of it is served without any new memory. Any leak or missed coalescing shows here.
void ExpectCoreWhole(GeneralAllocator& heap, size_t coreSize) {
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    void* block = heap.Malloc(coreSize - 256);
    EXPECT_NE(block, nullptr) << "the core block did not coalesce back into one chunk";
    heap.Free(block);
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 1);
    EXPECT_EQ(heap.GetCoreBlockCount(), 1u);
}

bool IsAligned(const void* p, size_t alignment) { return reinterpret_cast<uintptr_t>(p) % alignment == 0; }

} // namespace

TEST(GeneralAllocator, EverySizeClassIsAlignedUsableAndReturned) {
    auto heap = MakeHeap(kMiB);
    const size_t sizes[] = {0, 1, 4, 5, 12, 13, 20, 21, 64, 65, 80, 81, 500, 511, 512, 4096, 100 * kKiB, 200 * kKiB};
    std::vector<void*> blocks;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        void* block = heap->Malloc(sizes[i]);
        ASSERT_NE(block, nullptr) << sizes[i];
        EXPECT_TRUE(IsAligned(block, 16)) << sizes[i];
        EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), block) << sizes[i];
        Fill(block, sizes[i], static_cast<uint8_t>(i + 1));
        blocks.push_back(block);
    }
    // Neighbours must not overlap: every block still holds its own bytes.
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(Holds(blocks[i], sizes[i], static_cast<uint8_t>(i + 1)));
    for (void* block : blocks) heap->Free(block);
    for (void* block : blocks) EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), nullptr);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, ValidateAddressAnswersEachMode) {
    auto heap = MakeHeap(kMiB);
    char* live = static_cast<char*>(heap->Malloc(100));
    char* freed = static_cast<char*>(heap->Malloc(300));
    char* keep = static_cast<char*>(heap->Malloc(100)); // keeps the freed block out of the top
    heap->Free(freed);
    char* direct = static_cast<char*>(heap->Malloc(2 * kMiB));
    ASSERT_EQ(heap->GetDirectMapCount(), 1u);
    char* foreign = static_cast<char*>(std::malloc(64));
    char* unused = keep + 256 * kKiB; // still inside the top chunk of the core block

    struct Case {
        const char* mWhat;
        const void* mAddress;
        const void* mSpan;
        const void* mOwned;
        const void* mAllocated;
    };
    const Case cases[] = {
        {"user pointer", live, live, live, live},
        {"inside a block", live + 40, live + 40, live, nullptr},
        {"freed block", freed, freed, nullptr, nullptr},
        {"unused core space", unused, unused, nullptr, nullptr},
        {"inside a direct mapping", direct + 5000, direct + 5000, direct, nullptr},
        {"direct mapping", direct, direct, direct, direct},
        {"C library block", foreign, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heap->ValidateAddress(c.mAddress, GeneralAllocator::kAddressTypeSpan), c.mSpan) << c.mWhat;
        EXPECT_EQ(heap->ValidateAddress(c.mAddress, GeneralAllocator::kAddressTypeOwned), c.mOwned) << c.mWhat;
        EXPECT_EQ(heap->ValidateAddress(c.mAddress, GeneralAllocator::kAddressTypeAllocated), c.mAllocated) << c.mWhat;
    }
    std::free(foreign);
    heap->Free(direct);
    heap->Free(live);
    heap->Free(keep);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, HighAndLowGrowFromOppositeEndsUntilASecondCore) {
    auto heap = MakeHeap(kMiB);
    auto* low = static_cast<char*>(heap->Malloc(100));
    auto* high = static_cast<char*>(heap->Malloc(100, GeneralAllocator::kAllocationFlagHigh));
    const auto* fence = static_cast<const char*>(heap->GetFence());
    ASSERT_NE(fence, nullptr);
    EXPECT_LT(low, fence);
    EXPECT_GE(high, fence);
    EXPECT_GT(high - low, static_cast<ptrdiff_t>(kMiB / 2));

    // A free low block does not serve a high request while the regions exist.
    void* lowGap = heap->Malloc(200);
    void* guard = heap->Malloc(16);
    heap->Free(lowGap);
    void* highAgain = heap->Malloc(200, GeneralAllocator::kAllocationFlagHigh);
    EXPECT_NE(highAgain, lowGap);

    ASSERT_TRUE(heap->AddCore(nullptr, kMiB));
    EXPECT_EQ(heap->GetFence(), nullptr);
    auto* low2 = static_cast<char*>(heap->Malloc(100));
    auto* high2 = static_cast<char*>(heap->Malloc(100, GeneralAllocator::kAllocationFlagHigh));
    // A thread cache refill may carve a few KiB of low blocks in one go; opposite ends would be
    // half a MiB apart.
    EXPECT_LT(std::abs(high2 - low2), 16 * 1024) << "with one region both come from the same end";
    for (void* block : {static_cast<void*>(low), static_cast<void*>(high), guard, highAgain, static_cast<void*>(low2),
                        static_cast<void*>(high2)}) {
        heap->Free(block);
    }
}

TEST(GeneralAllocator, HighRequestFallsBackToTheLowRegion) {
    auto heap = MakeHeap(64 * kKiB);
    heap->SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    // Fill the whole core with low blocks, then free one in the middle.
    std::vector<void*> blocks;
    while (void* block = heap->Malloc(1000)) blocks.push_back(block);
    ASSERT_GT(blocks.size(), 10u);
    void* hole = blocks[3];
    heap->Free(hole);
    EXPECT_EQ(heap->Malloc(1000, GeneralAllocator::kAllocationFlagHigh), hole);
    EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
}

TEST(GeneralAllocator, GrowsASecondCoreAndTrimsItAwayWhenEmpty) {
    MemoryLog log;
    auto heap = MakeHeap(kMiB, &log);
    std::vector<void*> blocks;
    while (heap->GetCoreBlockCount() < 2) {
        void* block = heap->Malloc(8 * kKiB);
        ASSERT_NE(block, nullptr);
        Fill(block, 8 * kKiB, static_cast<uint8_t>(blocks.size()));
        blocks.push_back(block);
    }
    EXPECT_EQ(heap->GetFence(), nullptr) << "a second core block ends the regions for good";
    for (int i = 0; i < 20; ++i) blocks.push_back(heap->Malloc(8 * kKiB));
    EXPECT_EQ(heap->GetCoreSize(), 2 * kMiB);
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);

    for (size_t i = blocks.size(); i-- > 0;) {
        if (i < blocks.size() - 20) {
            EXPECT_TRUE(Holds(blocks[i], 8 * kKiB, static_cast<uint8_t>(i)));
        }
        heap->Free(blocks[i]);
    }
    EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
    EXPECT_EQ(log.mUnmapped, kMiB);
    EXPECT_EQ(log.mMapped - log.mUnmapped, kMiB);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, LargeRequestGetsItsOwnMappingAndGivesItBackOnFree) {
    MemoryLog log;
    auto heap = MakeHeap(64 * kKiB, &log);
    const size_t mappedBefore = log.mMapped;
    auto* block = static_cast<char*>(heap->Malloc(200 * kKiB));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap->GetDirectMapCount(), 1u);
    EXPECT_GE(heap->GetDirectMapSize(), 200 * kKiB);
    EXPECT_EQ(log.mMapped - mappedBefore, heap->GetDirectMapSize());
    EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
    Fill(block, 200 * kKiB, 0x5a);

    heap->Free(block);
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);
    EXPECT_EQ(heap->GetDirectMapSize(), 0u);
    EXPECT_EQ(log.mUnmapped, log.mMapped - mappedBefore);
    EXPECT_EQ(heap->ValidateAddress(block + 100, GeneralAllocator::kAddressTypeSpan), nullptr);
}

TEST(GeneralAllocator, AlignedBlocksMeetAlignmentAndOffset) {
    auto heap = MakeHeap(kMiB);
    struct Case {
        size_t mSize;
        size_t mAlignment;
        size_t mOffset;
    };
    const Case cases[] = {
        {0, 0, 0},   {24, 4, 16},    {1, 32, 0},          {100, 64, 16},    {10, 256, 32},
        {50, 64, 0}, {1000, 4096, 0}, {200 * kKiB, 8192, 16}, {16, 32, 16},
    };
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        void* block = heap->MallocAligned(c.mSize, c.mAlignment, c.mOffset);
        ASSERT_NE(block, nullptr) << c.mSize << "/" << c.mAlignment;
        const size_t alignment = c.mAlignment ? c.mAlignment : 1;
        EXPECT_EQ((reinterpret_cast<uintptr_t>(block) + c.mOffset) % alignment, 0u) << c.mSize << "/" << c.mAlignment;
        EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), block);
        Fill(block, c.mSize, 0x77);
        blocks.push_back(block);
    }
    for (void* block : blocks) heap->Free(block);
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, ImpossibleOrHugeRequestsFailCleanly) {
    auto heap = MakeHeap(kMiB);
    constexpr size_t kMax = GeneralAllocator::kMaxRequestSize;
    EXPECT_EQ(heap->Malloc(SIZE_MAX), nullptr);
    EXPECT_EQ(heap->Malloc(kMax + 1), nullptr);
    EXPECT_EQ(heap->Malloc(SIZE_MAX - 16, GeneralAllocator::kAllocationFlagHigh), nullptr);
    struct Case {
        size_t mSize;
        size_t mAlignment;
        size_t mOffset;
    };
    const Case cases[] = {
        {16, size_t(1) << 63, 0},  // alignment alone overflows the padding
        {SIZE_MAX - 100, 64, 0},   // size plus padding wraps
        {kMax, 32, 0},             // just over the limit once padded
        {100, size_t(1) << 31, 0}, // bigger than any chunk
        {100, 48, 0},              // not a power of two
        {100, 64, 8},              // no 16-aligned pointer plus 8 is 64-aligned
        {100, 8, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heap->MallocAligned(c.mSize, c.mAlignment, c.mOffset), nullptr) << c.mSize << "/" << c.mAlignment;
    }
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, SecondFreeIsReportedAndLeavesTheHeapIntact) {
    auto heap = MakeHeap(kMiB);
    int reports = 0;
    heap->SetAssertionFailureFunction(
        [](const GeneralAllocator::AssertionFailureInfo&, void* context) { ++*static_cast<int*>(context); }, &reports);
    for (size_t size : {40u, 200u, 5000u}) {
        void* block = heap->Malloc(size);
        void* neighbour = heap->Malloc(size);
        heap->Free(block);
        heap->Free(block);
        heap->Free(neighbour);
    }
    EXPECT_EQ(reports, 3);
    ExpectCoreWhole(*heap, kMiB);
}

TEST(GeneralAllocator, CallerBlockServesRequestsAndNeverMapsWhenSystemMemoryIsOff) {
    alignas(16) static char memory[64 * kKiB];
    MemoryLog log;
    GeneralAllocator tooSmall;
    EXPECT_FALSE(tooSmall.AddCore(memory, 64, GeneralAllocator::kCoreTypeUser));

    GeneralAllocator heap;
    heap.SetSystemMemoryCallback(RecordMemory, &log);
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    ASSERT_TRUE(heap.AddCore(memory + 8, sizeof(memory) - 8, GeneralAllocator::kCoreTypeUser));
    std::vector<char*> blocks;
    while (auto* block = static_cast<char*>(heap.Malloc(3000))) {
        EXPECT_GE(block, memory);
        EXPECT_LE(block + 3000, memory + sizeof(memory));
        blocks.push_back(block);
    }
    EXPECT_GT(blocks.size(), 15u);
    EXPECT_EQ(heap.Malloc(200 * kKiB), nullptr);
    EXPECT_EQ(log.mMapped, 0u);
    EXPECT_NE(heap.ValidateAddress(memory + 100, GeneralAllocator::kAddressTypeSpan), nullptr);
    for (char* block : blocks) heap.Free(block);
    EXPECT_NE(heap.Malloc(40 * kKiB), nullptr);
}

// A large block given back is a sign that blocks of its size come again (a growing string, a
// document read and freed): when the core has no room for the next ones they come from a core
// block of their own, which stays once it was grown again after a trim, rather than from a
// mapping made, faulted in and unmapped each time. A threshold set by option stays where it was
// set.
TEST(GeneralAllocator, AFreedLargeBlockMovesBlocksOfItsSizeIntoTheCore) {
    for (const bool fixedByOption : {false, true}) {
        MemoryLog log;
        auto heap = MakeHeap(256 * kKiB, &log);
        if (fixedByOption) heap->SetOption(GeneralAllocator::kOptionMMapThreshold, 128 * kKiB);
        void* first = heap->Malloc(1 * kMiB);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(heap->GetDirectMapCount(), 1u);
        heap->Free(first);
        size_t mappedAfterFirst = 0;
        for (int round = 0; round < 4; ++round) {
            auto* again = static_cast<char*>(heap->Malloc(1 * kMiB));
            ASSERT_NE(again, nullptr);
            Fill(again, 1 * kMiB, 0x33);
            EXPECT_EQ(heap->GetDirectMapCount(), fixedByOption ? 1u : 0u) << "round " << round;
            heap->Free(again);
            if (round == 1) mappedAfterFirst = log.mMapped;
        }
        if (fixedByOption) {
            EXPECT_GE(log.mMapped - mappedAfterFirst, 2 * kMiB) << "each block was mapped anew";
            EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
        } else {
            EXPECT_EQ(log.mMapped, mappedAfterFirst) << "the core block grown again stayed";
            EXPECT_EQ(heap->GetCoreBlockCount(), 2u);
            // Larger blocks than any freed so far still get a mapping of their own.
            void* larger = heap->Malloc(3 * kMiB);
            EXPECT_EQ(heap->GetDirectMapCount(), 1u);
            heap->Free(larger);
        }
    }
}

// A working size that swings past the first core block again and again (a large document read
// into blocks of the core and freed) makes the heap keep the core blocks it grew: given back
// once and grown again, they stay from then on, and their pages need no faulting in. With a trim
// threshold set by option they are given back each time.
TEST(GeneralAllocator, CoreGrownAgainAfterATrimStays) {
    for (const bool fixedByOption : {false, true}) {
        MemoryLog log;
        auto heap = MakeHeap(1 * kMiB, &log);
        if (fixedByOption) heap->SetOption(GeneralAllocator::kOptionTrimThreshold, 256 * kKiB);
        std::vector<size_t> mappedPerRound;
        for (int round = 0; round < 4; ++round) {
            const size_t before = log.mMapped;
            std::vector<void*> blocks;
            for (int i = 0; i < 40; ++i) {
                blocks.push_back(heap->Malloc(64 * kKiB));
                ASSERT_NE(blocks.back(), nullptr);
                Fill(blocks.back(), 64 * kKiB, static_cast<uint8_t>(i));
            }
            EXPECT_EQ(heap->GetDirectMapCount(), 0u);
            EXPECT_GE(heap->GetCoreBlockCount(), 3u);
            for (void* block : blocks) heap->Free(block);
            mappedPerRound.push_back(log.mMapped - before);
        }
        EXPECT_GT(mappedPerRound[0], 0u);
        EXPECT_GT(mappedPerRound[1], 0u) << "the first growth was given back and made again";
        if (fixedByOption) {
            EXPECT_GT(mappedPerRound[3], 0u);
            EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
        } else {
            EXPECT_EQ(mappedPerRound[2], 0u) << "the core grown again stayed";
            EXPECT_EQ(mappedPerRound[3], 0u);
            EXPECT_GE(heap->GetCoreBlockCount(), 2u);
        }
    }
}

// Pages of [begin, begin + length) that take memory: a page handed back takes none until written.
size_t ResidentPages(const void* begin, size_t length) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
    const size_t span = reinterpret_cast<uintptr_t>(begin) + length - first;
    std::vector<unsigned char> in((span + page - 1) / page);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(first), span, in.data()), 0);
    size_t resident = 0;
    for (unsigned char flags : in) resident += flags & 1;
    return resident;
}

// The pages of large free blocks in the core, between blocks in use and in the top, go back to
// the system when asked; small free blocks and the blocks in use keep theirs and their bytes,
// and a block carved again from the pages given back reads zeros and serves as any other.
TEST(GeneralAllocator, ReleaseFreePagesGivesBackTheLargeFreeBlocksOnly) {
    auto heap = MakeHeap(16 * kMiB);
    heap->SetOption(GeneralAllocator::kOptionMMapThreshold, 8 * kMiB);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* before = static_cast<char*>(heap->Malloc(4 * kKiB));
    auto* large = static_cast<char*>(heap->Malloc(2 * kMiB));
    auto* between = static_cast<char*>(heap->Malloc(4 * kKiB));
    auto* small = static_cast<char*>(heap->Malloc(16 * kKiB));
    auto* after = static_cast<char*>(heap->Malloc(4 * kKiB));
    auto* top = static_cast<char*>(heap->Malloc(1 * kMiB));
    for (char* block : {before, large, between, small, after, top}) ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);
    Fill(large, 2 * kMiB, 0x11);
    Fill(small, 16 * kKiB, 0x22);
    Fill(top, 1 * kMiB, 0x33);
    for (char* block : {before, between, after}) Fill(block, 4 * kKiB, 0x44);
    heap->Free(large);
    heap->Free(small);
    heap->Free(top);
    EXPECT_GE(ResidentPages(large, 2 * kMiB), 2 * kMiB / page);

    const size_t released = heap->ReleaseFreePages();
    EXPECT_GE(released, 3 * kMiB - 4 * page) << "the large free block and the freed top";
    EXPECT_LE(ResidentPages(large, 2 * kMiB), 2u) << "only the pages holding the chunk's header and its end";
    EXPECT_LE(ResidentPages(top, 1 * kMiB), 2u);
    EXPECT_GE(ResidentPages(small + page, 8 * kKiB), 8 * kKiB / page) << "a small free block keeps its pages";
    for (char* block : {before, between, after}) EXPECT_TRUE(Holds(block, 4 * kKiB, 0x44));

    auto* again = static_cast<char*>(heap->Malloc(2 * kMiB));
    ASSERT_EQ(again, large) << "the free block serves the same request again";
    EXPECT_EQ(static_cast<unsigned char>(again[1 * kMiB]), 0) << "a page given back reads zero";
    Fill(again, 2 * kMiB, 0x55);
    EXPECT_TRUE(Holds(again, 2 * kMiB, 0x55));
    heap->Free(again);
    for (char* block : {before, between, after}) heap->Free(block);
    EXPECT_EQ(heap->ReleaseFreePages(16 * kMiB + 1), 0u) << "no free block reaches the minimum";
    ExpectCoreWhole(*heap, 16 * kMiB);
}

namespace {

// Whether the system was asked to back the mapping that holds the address with huge pages (the
// "hg" flag of its entry in /proc/self/smaps).
bool AdvisedHuge(const void* address) {
    std::FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (!maps) return false;
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    bool advised = false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char dash = 0;
        if (std::sscanf(line, "%lx%c%lx ", &begin, &dash, &end) == 3 && dash == '-') {
            if (inside) break;
            inside = at >= begin && at < end;
        } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
            advised = std::strstr(line, " hg") != nullptr;
        }
    }
    std::fclose(maps);
    return advised;
}

} // namespace

TEST(GeneralAllocator, HugePagesAreAskedForTheHeldMappingsAndTheLaterOnesUntilTurnedOff) {
    {
        // A system without huge pages refuses the advice; there is nothing to see then.
        const size_t length = 4 * kMiB;
        void* probe = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(probe, MAP_FAILED);
        const bool taken = madvise(probe, length, MADV_HUGEPAGE) == 0;
        munmap(probe, length);
        if (!taken) GTEST_SKIP() << "this system takes no huge-page advice";
    }
    auto heap = MakeHeap(256 * kKiB);
    auto* small = static_cast<char*>(heap->Malloc(64));
    auto* large = static_cast<char*>(heap->Malloc(1 * kMiB));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(heap->GetDirectMapCount(), 1u) << "the large block has a mapping of its own";
    EXPECT_FALSE(AdvisedHuge(small));
    EXPECT_FALSE(AdvisedHuge(large));

    heap->SetOption(GeneralAllocator::kOptionHugePages, 1);
    EXPECT_TRUE(AdvisedHuge(small)) << "the core held";
    EXPECT_TRUE(AdvisedHuge(large)) << "the large block held";
    auto* later = static_cast<char*>(heap->Malloc(2 * kMiB));
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(AdvisedHuge(later)) << "a block mapped later";
    Fill(later, 2 * kMiB, 0x66);
    EXPECT_TRUE(Holds(later, 2 * kMiB, 0x66));

    heap->SetOption(GeneralAllocator::kOptionHugePages, 0);
    auto* after = static_cast<char*>(heap->Malloc(2 * kMiB));
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(AdvisedHuge(after)) << "once turned off, new mappings are left to the system";
    for (char* block : {small, large, later, after}) heap->Free(block);
}

TEST(GeneralAllocator, DestructionReturnsEveryMapping) {
    MemoryLog log;
    {
        auto heap = MakeHeap(256 * kKiB, &log);
        for (int i = 0; i < 200; ++i) heap->Malloc(static_cast<size_t>(i) * 97 % 6000);
        heap->Malloc(300 * kKiB);
        heap->Malloc(20, GeneralAllocator::kAllocationFlagHigh);
        EXPECT_GE(heap->GetCoreBlockCount(), 2u);
        EXPECT_EQ(heap->GetDirectMapCount(), 1u);
    }
    EXPECT_GT(log.mMapped, 0u);
    EXPECT_EQ(log.mUnmapped, log.mMapped);
}

// Random churn through every allocation path under each option set that changes the paths
// taken: the whole core must come back at the end.
class GeneralAllocatorChurn : public testing::TestWithParam<std::pair<int, int64_t>> {};

TEST_P(GeneralAllocatorChurn, RandomChurnKeepsBlocksIntactAndReturnsTheCore) {
    auto heap = MakeHeap(4 * kMiB);
    if (GetParam().first) heap->SetOption(GetParam().first, GetParam().second);
    std::mt19937 random(1234);
    struct Live {
        uint8_t* mBlock = nullptr;
        size_t mSize = 0;
    };
    std::vector<Live> live(300);
    for (int step = 0; step < 40000; ++step) {
        Live& slot = live[random() % live.size()];
        if (slot.mBlock) {
            ASSERT_TRUE(Holds(slot.mBlock, slot.mSize, static_cast<uint8_t>(slot.mSize))) << "step " << step;
            heap->Free(slot.mBlock);
            slot = Live{};
            continue;
        }
        const uint32_t pick = random() % 100;
        const size_t size = pick < 60 ? random() % 97 : pick < 95 ? random() % 2000 : random() % 60000;
        const uint32_t flags = random() % 4 == 0 ? GeneralAllocator::kAllocationFlagHigh : 0;
        void* block = random() % 8 == 0 ? heap->MallocAligned(size, size_t(32) << (random() % 5), 0, flags)
                                        : heap->Malloc(size, flags);
        ASSERT_NE(block, nullptr);
        slot = Live{static_cast<uint8_t*>(block), size};
        Fill(block, size, static_cast<uint8_t>(size));
    }
    for (Live& slot : live) {
        if (!slot.mBlock) continue;
        EXPECT_TRUE(Holds(slot.mBlock, slot.mSize, static_cast<uint8_t>(slot.mSize)));
        heap->Free(slot.mBlock);
    }
    EXPECT_EQ(heap->GetCoreBlockCount(), 1u);
    ExpectCoreWhole(*heap, 4 * kMiB);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GeneralAllocatorChurn,
    testing::Values(std::pair<int, int64_t>{0, 0},
                    std::pair<int, int64_t>{GeneralAllocator::kOptionMaxFastBinRequestSize, 0},
                    std::pair<int, int64_t>{GeneralAllocator::kOptionMaxFastBinRequestSize, 80},
                    std::pair<int, int64_t>{GeneralAllocator::kOptionEnableUnsortedBin, 0},
                    std::pair<int, int64_t>{GeneralAllocator::kOptionMaxFastBinRequestSize, 256}),
    [](const testing::TestParamInfo<std::pair<int, int64_t>>& info) {
        switch (info.index) {
        case 0: return std::string("Defaults");
        case 1: return std::string("NoFastBins");
        case 2: return std::string("ShortFastBins");
        case 3: return std::string("NoUnsortedBin");
        default: return std::string("LargestFastBins");
        }
    });

// A freed block of up to 256 bytes waits in a fast bin, where only a request of its own size
// finds it: a smaller request, which could be carved from it were it in the bins, goes past it
// until a request too large for the small bins merges the fast bins back. Beyond the limit, or
// with the fast bins off, the block is in the bins at once and the smaller request is carved
// from it.
TEST(GeneralAllocator, FastBinsHoldBlocksUpTo256Bytes) {
    struct Case {
        int64_t mMaxFastRequest; // -1: the heap's default
        size_t mRequest;
        bool mInFastBin;
    };
    const Case cases[] = {
        {-1, 24, true},  {-1, 200, true}, {-1, 256, true},  {-1, 300, false},
        {0, 200, false}, {80, 80, true},  {80, 100, false}, {100000, 256, true},
    };
    for (const Case& c : cases) {
        auto heap = MakeHeap(kMiB);
        heap->SetOption(GeneralAllocator::kOptionEnableThreadSafety, 0); // no thread cache in between
        if (c.mMaxFastRequest >= 0) heap->SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, c.mMaxFastRequest);
        void* freed = heap->Malloc(c.mRequest);
        void* guard = heap->Malloc(16);
        heap->Free(freed);
        void* small = heap->Malloc(16);
        EXPECT_EQ(small != freed, c.mInFastBin) << "limit " << c.mMaxFastRequest << ", request " << c.mRequest;
        heap->Free(small);
        heap->Free(guard);
        // A large request merges whatever still waits, back into one free space from the start.
        void* large = heap->Malloc(4 * kKiB);
        EXPECT_EQ(large, freed) << "limit " << c.mMaxFastRequest << ", request " << c.mRequest;
        heap->Free(large);
        ExpectCoreWhole(*heap, kMiB);
    }
}

// A fast bin holds a short run of frees; a long run of frees of one size, a whole tree let go,
// merges as it comes, so a larger request right after is served from the freed space instead of
// from fresh memory beyond it.
TEST(GeneralAllocator, LongRunsOfFreesMergeAtOnce) {
    for (const size_t count : {size_t{GeneralAllocator::kFastBinDepth}, size_t{GeneralAllocator::kFastBinDepth} + 8}) {
        auto heap = MakeHeap(kMiB);
        heap->SetOption(GeneralAllocator::kOptionEnableThreadSafety, 0);
        std::vector<char*> blocks;
        for (size_t i = 0; i < count; ++i) blocks.push_back(static_cast<char*>(heap->Malloc(100)));
        char* guard = static_cast<char*>(heap->Malloc(16));
        for (char* block : blocks) heap->Free(block);
        char* larger = static_cast<char*>(heap->Malloc(300));
        const bool inFreedSpace = larger >= blocks.front() && larger < guard;
        EXPECT_EQ(inFreedSpace, count > GeneralAllocator::kFastBinDepth) << count << " blocks freed";
        heap->Free(larger);
        heap->Free(guard);
        ExpectCoreWhole(*heap, kMiB);
    }
}

TEST(GeneralAllocator, ThreadsShareOneHeapSafely) {
    auto heap = MakeHeap(kMiB);
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::atomic<int> corrupted{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<uint32_t>(t) * 7919u + 1);
            std::vector<std::pair<uint8_t*, size_t>> live(64, {nullptr, 0});
            for (int step = 0; step < 20000; ++step) {
                auto& slot = live[random() % live.size()];
                if (slot.first) {
                    if (!Holds(slot.first, slot.second, static_cast<uint8_t>(t))) ++corrupted;
                    heap->Free(slot.first);
                    slot = {nullptr, 0};
                    continue;
                }
                const size_t size = random() % 10 == 0 ? random() % 150000 : random() % 300;
                const uint32_t flags = random() % 3 == 0 ? GeneralAllocator::kAllocationFlagHigh : 0;
                const size_t alignment = random() % 4 == 0 ? size_t(16) << (random() % 6) : 0;
                void* block = heap->MallocAligned(size, alignment, 0, flags);
                if (!block || !IsAligned(block, alignment ? alignment : 16)) ++corrupted;
                if (!block) continue;
                Fill(block, size, static_cast<uint8_t>(t));
                slot = {static_cast<uint8_t*>(block), size};
            }
            for (auto& slot : live) {
                if (!slot.first) continue;
                if (!Holds(slot.first, slot.second, static_cast<uint8_t>(t))) ++corrupted;
                heap->Free(slot.first);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(heap->GetDirectMapCount(), 0u);
    EXPECT_GE(heap->GetMallocCount(), uint64_t(kThreads) * 10000);
}
