#pragma once
// A pool of equal-sized nodes carved from one caller-provided block, for containers with a
// fixed capacity. Free nodes are chained through their first bytes; untouched nodes are
// handed out in address order from the rest of the block.
#include <cstddef>

namespace kelvstl {

class FixedNodePool {
public:
    FixedNodePool() = default;
    FixedNodePool(const FixedNodePool&) = delete;
    FixedNodePool& operator=(const FixedNodePool&) = delete;

    // Carves memory into nodes of nodeSize with the given alignment (0 counts as 1). Nothing
    // changes when memory is null. Every node can hold at least the free-list link.
    void Init(void* memory, size_t memorySize, size_t nodeSize, size_t alignment);

    // Null when every node is in use.
    void* Allocate();
    // Takes back a node obtained from Allocate of this pool.
    void Deallocate(void* node);

    size_t GetNodeSize() const { return mNodeSize; }

private:
    void* mHead = nullptr; // free list
    char* mNext = nullptr; // next never-used node
    char* mEnd = nullptr;  // end of the whole nodes
    size_t mNodeSize = 0;
};

} // namespace kelvstl
