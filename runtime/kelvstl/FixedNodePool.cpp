#include "runtime/kelvstl/FixedNodePool.h"

#include <cstdint>
#include <cstring>

namespace kelvstl {

namespace {

size_t RoundUp(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

} // namespace

void FixedNodePool::Init(void* memory, size_t memorySize, size_t nodeSize, size_t alignment) {
    if (!memory) return;
    if (alignment == 0) alignment = 1;

    // Each node stores the free-list link, and every node must keep the alignment, not just
    // the first one, so the size is a whole number of alignment units.
    if (nodeSize < sizeof(void*)) nodeSize = sizeof(void*);
    nodeSize = RoundUp(nodeSize, alignment);

    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t end = start + memorySize;
    const uintptr_t first = RoundUp(start, alignment);
    const size_t usable = first < end ? end - first : 0;

    mHead = nullptr;
    mNext = reinterpret_cast<char*>(first);
    mEnd = mNext + usable / nodeSize * nodeSize;
    mNodeSize = nodeSize;
}

void* FixedNodePool::Allocate() {
    if (mHead) {
        void* node = mHead;
        // The link may sit at any alignment the caller chose; copy rather than dereference.
        std::memcpy(&mHead, node, sizeof(mHead));
        return node;
    }
    if (mNext != mEnd) {
        void* node = mNext;
        mNext += mNodeSize;
        return node;
    }
    return nullptr;
}

void FixedNodePool::Deallocate(void* node) {
    if (!node) return;
    std::memcpy(node, &mHead, sizeof(mHead));
    mHead = node;
}

} // namespace kelvstl
