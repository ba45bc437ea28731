/*
 * Drives an arena that hands out memory by moving a cursor through blocks and takes a further
 * block when a request does not fit. BlockLog stands behind it as the block source, so tests can
 * compare the sizes requested and the blocks taken and released. The last test uses the arena
 * without these callbacks.
 */
#include "runtime/StackAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Zazi::Allocator::StackAllocator;

namespace {

// Records every block the arena asks for and gives back, backed by the C library.
struct BlockLog {
    std::vector<size_t> mRequested;
    std::vector<void*> mTaken;
    std::vector<void*> mReleased;
    bool mRefuse = false;

    static void* Alloc(size_t size, size_t* actualSize, void* userData) {
        auto* log = static_cast<BlockLog*>(userData);
        log->mRequested.push_back(size);
        // A refused request stays in mRequested but adds nothing to mTaken, so the two lists can
        // differ in length.
        if (log->mRefuse) return nullptr;
        void* block = std::malloc(size);
        *actualSize = size;
        log->mTaken.push_back(block);
        return block;
    }
    static void Release(void* block, void* userData) {
        static_cast<BlockLog*>(userData)->mReleased.push_back(block);
        std::free(block);
    }
};

// Returns how far the cursor moved. The block must start at the old cursor, which holds only while
// the request fits the current block.
ptrdiff_t Advance(StackAllocator& arena, size_t size) {
    const char* before = static_cast<const char*>(arena.GetCurrent());
    void* block = arena.Malloc(size);
    EXPECT_EQ(block, before);
    return static_cast<const char*>(arena.GetCurrent()) - before;
}

} // namespace

TEST(StackAllocator, RequestsAdvanceByWholeEightByteSteps) {
    BlockLog log;
    StackAllocator arena(nullptr, 4096, BlockLog::Alloc, BlockLog::Release, &log);
    const std::pair<size_t, ptrdiff_t> cases[] = {{5, 8}, {1, 8}, {8, 8}, {9, 16}, {0, 0}, {100, 104}};
    for (const auto& [size, advance] : cases) {
        EXPECT_EQ(Advance(arena, size), advance) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(arena.GetCurrent()) % 8, 0u);
    }
    // The steps add up to 8 + 8 + 8 + 16 + 0 + 104 = 144 bytes, so the first block serves them
    // all.
    EXPECT_EQ(log.mRequested, std::vector<size_t>{4096});
}

TEST(StackAllocator, RequestThatDoesNotFitTakesABlockSizedForIt) {
    BlockLog log;
    {
        StackAllocator arena(nullptr, 256, BlockLog::Alloc, BlockLog::Release, &log);
        ASSERT_NE(arena.Malloc(100), nullptr);
        EXPECT_EQ(log.mRequested.size(), 1u) << "100 bytes plus the reserve fit the first block";
        auto* spilled = static_cast<char*>(arena.Malloc(200));
        ASSERT_NE(spilled, nullptr);
        auto* large = static_cast<char*>(arena.Malloc(10000));
        ASSERT_NE(large, nullptr);
        // The 200-byte request gets a block of 8192, while 10000 bytes need 10000 + 4104 = 14104.
        EXPECT_EQ(log.mRequested, (std::vector<size_t>{256, 8192, 10000 + 4104}));
        // Each result lies inside the block taken for it.
        EXPECT_GE(spilled, static_cast<char*>(log.mTaken[1]));
        EXPECT_LE(spilled + 200, static_cast<char*>(log.mTaken[1]) + 8192);
        EXPECT_GE(large, static_cast<char*>(log.mTaken[2]));
    }
    // The arena's destructor has run at the end of the inner scope; the log is declared outside it
    // to be readable here.
    EXPECT_EQ(log.mReleased.size(), 3u);
}

TEST(StackAllocator, ResetGivesEveryBlockBackButNeverTheCallersOwn) {
    BlockLog log;
    alignas(16) static char own[512];
    StackAllocator arena(own, sizeof(own), BlockLog::Alloc, BlockLog::Release, &log);
    auto* first = static_cast<char*>(arena.Malloc(40));
    EXPECT_GE(first, own);
    EXPECT_LT(first, own + sizeof(own));
    arena.Malloc(1000);
    arena.Malloc(9000);
    // Only the requests for 1000 and 9000 bytes outgrow the 512-byte buffer, so two blocks come
    // from the log.
    EXPECT_EQ(log.mTaken.size(), 2u);
    arena.Reset();
    // Sorting makes the comparison independent of the order in which blocks are released.
    std::sort(log.mReleased.begin(), log.mReleased.end());
    std::sort(log.mTaken.begin(), log.mTaken.end());
    EXPECT_EQ(log.mReleased, log.mTaken);
    EXPECT_NE(arena.Malloc(8), nullptr) << "the arena takes a fresh block after a reset";
    EXPECT_EQ(log.mTaken.size(), 3u);
}

TEST(StackAllocator, FailsCleanlyWhenNoBlockCanBeHad) {
    BlockLog log;
    StackAllocator arena(nullptr, StackAllocator::kNoBlock, BlockLog::Alloc, BlockLog::Release, &log);
    EXPECT_TRUE(log.mRequested.empty());
    log.mRefuse = true;
    EXPECT_EQ(arena.Malloc(16), nullptr);
    log.mRefuse = false;
    // Rounding these sizes up to a multiple of 8 would wrap: SIZE_MAX - 4 + 7 becomes 2, which
    // rounds down to 0 and would pass for an empty request.
    EXPECT_EQ(arena.Malloc(SIZE_MAX), nullptr);
    EXPECT_EQ(arena.Malloc(SIZE_MAX - 4), nullptr);
    // Earlier failures must leave the arena usable. This call also gives it the block that makes
    // Init return false below.
    EXPECT_NE(arena.Malloc(16), nullptr);
    EXPECT_FALSE(arena.Init(nullptr, 64)) << "Init is for an arena without a block";
}

TEST(StackAllocator, DefaultBlocksComeFromTheDefaultHeap) {
    StackAllocator arena(nullptr, 0);
    EXPECT_GE(arena.GetBytesLeft(), StackAllocator::kDefaultBlockSize - 16);
    for (int i = 0; i < 100; ++i) {
        auto* block = static_cast<char*>(arena.Malloc(300));
        ASSERT_NE(block, nullptr);
        // Writing the first and last byte touches both ends of the 300 requested.
        block[0] = block[299] = 1;
    }
}
