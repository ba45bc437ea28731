#include "runtime/NamedSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace Zazi::StdC;

namespace {

struct Counter {
    int mValue;
};

std::atomic<int> gCreateCalls{0};
NamedSingletonBlock<Counter> gBlock;

NamedSingletonNode* CreateCounter() {
    ++gCreateCalls;
    gBlock.mPayload.mValue = 42;
    return &gBlock.mNode;
}

NamedSingletonNode* CreateNothing() { return nullptr; }

class NamedSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { gCreateCalls = 0; }
};

} // namespace

TEST_F(NamedSingletonTest, SameIdSharesOneNodeUntilLastRelease) {
    const uint32_t id = 0x7E570001u;
    NamedSingletonNode* first = AcquireNamedSingleton(id, CreateCounter);
    ASSERT_EQ(first, &gBlock.mNode);
    EXPECT_EQ(first->mId, id);
    EXPECT_EQ(first->GetPayload<Counter>(), &gBlock.mPayload);
    EXPECT_EQ(first->GetPayload<Counter>()->mValue, 42);

    // A second user finds the node, with or without a create function.
    EXPECT_EQ(AcquireNamedSingleton(id, CreateCounter), first);
    EXPECT_EQ(gCreateCalls, 1);
    EXPECT_EQ(first->mRefCount.GetValue(), 2);

    EXPECT_FALSE(ReleaseNamedSingleton(first));
    EXPECT_EQ(AcquireNamedSingleton(id, nullptr), first);
    EXPECT_FALSE(ReleaseNamedSingleton(first));
    EXPECT_TRUE(ReleaseNamedSingleton(first));

    // Unlinked: the next user creates afresh, and a stray extra release is refused.
    EXPECT_EQ(AcquireNamedSingleton(id, nullptr), nullptr);
    EXPECT_FALSE(ReleaseNamedSingleton(first));
    EXPECT_EQ(first->mRefCount.GetValue(), 0);
    EXPECT_EQ(AcquireNamedSingleton(id, CreateCounter), first);
    EXPECT_EQ(gCreateCalls, 2);
    EXPECT_TRUE(ReleaseNamedSingleton(first));
}

TEST_F(NamedSingletonTest, AbsentIdWithoutNodeChangesNothing) {
    EXPECT_EQ(AcquireNamedSingleton(0x7E570002u, nullptr), nullptr);
    EXPECT_EQ(AcquireNamedSingleton(0x7E570002u, CreateNothing), nullptr);
    EXPECT_FALSE(ReleaseNamedSingleton(nullptr));
    // Nothing was linked by the failed attempts.
    EXPECT_EQ(AcquireNamedSingleton(0x7E570002u, nullptr), nullptr);
}

TEST_F(NamedSingletonTest, DistinctIdsAreDistinctNodes) {
    static NamedSingletonBlock<Counter> blocks[3];
    static int next = 0;
    next = 0;
    auto create = []() -> NamedSingletonNode* { return &blocks[next++].mNode; };
    NamedSingletonNode* nodes[3];
    for (uint32_t i = 0; i < 3; ++i) nodes[i] = AcquireNamedSingleton(0x7E570010u + i, create);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i], &blocks[i].mNode);
        EXPECT_EQ(AcquireNamedSingleton(0x7E570010u + i, nullptr), nodes[i]);
    }
    // Unlinking the middle node keeps its neighbours reachable.
    EXPECT_FALSE(ReleaseNamedSingleton(nodes[1]));
    EXPECT_TRUE(ReleaseNamedSingleton(nodes[1]));
    EXPECT_EQ(AcquireNamedSingleton(0x7E570011u, nullptr), nullptr);
    for (uint32_t i : {0u, 2u}) {
        EXPECT_EQ(AcquireNamedSingleton(0x7E570010u + i, nullptr), nodes[i]);
        for (int r = 0; r < 2; ++r) ReleaseNamedSingleton(nodes[i]);
        EXPECT_TRUE(ReleaseNamedSingleton(nodes[i]));
    }
}

TEST_F(NamedSingletonTest, ConcurrentUsersCreateOnce) {
    const uint32_t id = 0x7E570003u;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    // One holder keeps the node alive so every thread must see the same one.
    NamedSingletonNode* anchor = AcquireNamedSingleton(id, CreateCounter);
    ASSERT_NE(anchor, nullptr);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                NamedSingletonNode* node = AcquireNamedSingleton(id, CreateCounter);
                if (node != anchor) ++mismatches;
                if (ReleaseNamedSingleton(node)) ++mismatches;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(gCreateCalls, 1);
    EXPECT_EQ(anchor->mRefCount.GetValue(), 1);
    EXPECT_TRUE(ReleaseNamedSingleton(anchor));
}

// No node exists when the threads start: they all race to create it. The create function
// dawdles to widen the race; exactly one call may happen per round.
TEST_F(NamedSingletonTest, ThreadsRacingToCreateMakeOneNode) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    static NamedSingletonBlock<Counter> blocks[kThreads];
    static std::atomic<int> created{0};
    auto create = []() -> NamedSingletonNode* {
        const int index = created.fetch_add(1);
        for (int i = 0; i < 50; ++i) std::this_thread::yield();
        return index < kThreads ? &blocks[index].mNode : nullptr;
    };
    for (int round = 0; round < kRounds; ++round) {
        const uint32_t id = 0x7E570100u + static_cast<uint32_t>(round);
        created = 0;
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::latch acquired(kThreads);
        std::atomic<int> lastReleases{0};
        NamedSingletonNode* nodes[kThreads] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (!go.load()) std::this_thread::yield();
                nodes[t] = AcquireNamedSingleton(id, create);
                // Every thread holds its reference until all have one, so no node can be
                // released and made again within a round. They sleep on the latch rather than
                // spin: eight spinning threads on two cores took most of the case's time.
                acquired.arrive_and_wait();
                if (ReleaseNamedSingleton(nodes[t])) ++lastReleases;
            });
        }
        while (ready.load() < kThreads) std::this_thread::yield();
        go = true;
        for (std::thread& t : threads) t.join();

        ASSERT_EQ(created.load(), 1) << "round " << round;
        for (int t = 0; t < kThreads; ++t) ASSERT_EQ(nodes[t], &blocks[0].mNode) << "round " << round;
        ASSERT_EQ(lastReleases.load(), 1) << "round " << round;
        ASSERT_EQ(AcquireNamedSingleton(id, nullptr), nullptr) << "round " << round;
    }
}
