#include "runtime/kelvstl/FixedNodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using kelvstl::FixedNodePool;

namespace {

// Hands out every node, checking each lies inside the block and keeps the alignment.
std::set<char*> Drain(FixedNodePool& pool, const char* begin, const char* end, size_t alignment) {
    std::set<char*> nodes;
    while (char* node = static_cast<char*>(pool.Allocate())) {
        EXPECT_GE(node, begin);
        EXPECT_LE(node + pool.GetNodeSize(), end);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % alignment, 0u);
        EXPECT_TRUE(nodes.insert(node).second) << "node handed out twice";
        if (nodes.size() > 4096) break;
    }
    return nodes;
}

} // namespace

TEST(FixedNodePool, CarvesWholeAlignedNodes) {
    struct Case {
        size_t offset, size, nodeSize, alignment, expectedNodeSize, expectedCount;
    };
    const Case cases[] = {
        {0, 100, 16, 16, 16, 6},          // 96 bytes of whole nodes, 4 left over
        {3, 100, 16, 16, 16, 5},          // start aligned up by 13 bytes
        {0, 100, 1, 0, sizeof(void*), 100 / sizeof(void*)}, // tiny node holds the link
        {1, 64, 12, 8, 16, 3},            // a size off the alignment would misalign node 2
        {5, 8, 16, 16, 16, 0},            // alignment eats the whole block
    };
    alignas(64) static char block[256];
    for (const Case& c : cases) {
        FixedNodePool pool;
        char* begin = block + c.offset;
        pool.Init(begin, c.size, c.nodeSize, c.alignment);
        EXPECT_EQ(pool.GetNodeSize(), c.expectedNodeSize);
        EXPECT_EQ(Drain(pool, begin, begin + c.size, c.alignment ? c.alignment : 1).size(), c.expectedCount)
            << c.offset << " " << c.size << " " << c.nodeSize;
    }
}

TEST(FixedNodePool, FreedNodesAreReused) {
    alignas(16) static char block[4 * 24];
    FixedNodePool pool;
    pool.Init(block, sizeof(block), 24, 8);
    std::set<char*> all = Drain(pool, block, block + sizeof(block), 8);
    ASSERT_EQ(all.size(), 4u);
    char* first = *all.begin();
    char* last = *all.rbegin();
    pool.Deallocate(first);
    pool.Deallocate(last);
    EXPECT_EQ(pool.Allocate(), last); // most recently freed first
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.Allocate(), nullptr);
}

TEST(FixedNodePool, InitWithoutMemoryKeepsPool) {
    alignas(16) static char block[64];
    FixedNodePool pool;
    pool.Init(block, sizeof(block), 16, 16);
    pool.Init(nullptr, 1024, 32, 32);
    EXPECT_EQ(pool.GetNodeSize(), 16u);
    EXPECT_EQ(Drain(pool, block, block + sizeof(block), 16).size(), 4u);
}
