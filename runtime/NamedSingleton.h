#pragma once
// Process-wide registry of singletons keyed by 32-bit ids, so that every module of the
// process reaches the same instance of a shared service. The registry only links nodes and
// counts references; what a node's payload holds is its owner's business.
#include "runtime/AtomicInt.h"

#include <cstdint>

namespace Zazi::StdC {

struct NamedSingletonNode {
    NamedSingletonNode* mNext;
    NamedSingletonNode* mPrevious;
    uint32_t mId;
    Thread::AtomicInt32 mRefCount;
    // The payload follows; its size is up to the creator.

    template <typename T>
    T* GetPayload() {
        static_assert(alignof(T) <= alignof(NamedSingletonNode), "payload would be misaligned");
        return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + sizeof(NamedSingletonNode));
    }
};

// A node with its payload right behind it, the usual storage a create function hands out.
template <typename T>
struct NamedSingletonBlock {
    NamedSingletonNode mNode;
    T mPayload;
};

// Returns the storage for a new node; runs under the registry lock, so it must not block on
// other locks. The registry fills in the id and the count.
using NamedSingletonCreateFunc = NamedSingletonNode* (*)();

// Finds the node for id, creating it with create when absent (create may be null). A node
// found or created gains a reference; null when absent and nothing was created.
NamedSingletonNode* AcquireNamedSingleton(uint32_t id, NamedSingletonCreateFunc create);

// Drops a reference taken by AcquireNamedSingleton. True when that was the node's last one:
// the node is unlinked and the caller disposes of what its payload holds.
bool ReleaseNamedSingleton(NamedSingletonNode* node);

} // namespace Zazi::StdC
