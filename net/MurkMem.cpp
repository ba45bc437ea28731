/*
 * Passes the network library's allocations and releases to a pair of replaceable hooks, which
 * start out as the default allocator's. The hooks are atomics loaded afresh on each call, so a
 * block is released by whichever hook is set at that moment, not by the one that was set when it
 * was made.
 */
#include "net/MurkMem.h"

#include "runtime/ICoreAllocator.h"

#include <atomic>
#include <cstdint>

namespace Zazi::Net {
namespace {

void* MurkDefaultAlloc(size_t size, uint32_t, int32_t, void*) {
    // The default allocator takes 32-bit sizes: 4294967296 would be cut to 0, so it is refused
    // with null.
    if (size > UINT32_MAX) return nullptr;
    return Zazi::Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), "MurkMemAlloc", 0);
}

void MurkDefaultFree(void* block, uint32_t, int32_t, void*) {
    if (block != nullptr) Zazi::Allocator::GetDefaultAllocator()->Free(block, 0);
}

// Read by every thread that runs library code.
std::atomic<MurkAllocHook> gMurkAllocHook{MurkDefaultAlloc};
std::atomic<MurkFreeHook> gMurkFreeHook{MurkDefaultFree};

} // namespace

void* MurkMemAlloc(size_t size, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData) {
    return gMurkAllocHook.load(std::memory_order_acquire)(size, moduleTag, memoryGroup, groupUserData);
}

void MurkMemFree(void* block, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData) {
    gMurkFreeHook.load(std::memory_order_acquire)(block, moduleTag, memoryGroup, groupUserData);
}

void SetMurkMemHooks(MurkAllocHook allocHook, MurkFreeHook freeHook) {
    // A lone custom hook would mix two allocators, so one null resets both.
    if (allocHook == nullptr || freeHook == nullptr) {
        allocHook = MurkDefaultAlloc;
        freeHook = MurkDefaultFree;
    }
    gMurkAllocHook.store(allocHook, std::memory_order_release);
    gMurkFreeHook.store(freeHook, std::memory_order_release);
}

} // namespace Zazi::Net
