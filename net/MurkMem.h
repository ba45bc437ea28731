#pragma once
// The two memory hooks through which the network library allocates and releases everything.
// The library passes its module tag and memory group with every call; the application's hooks
// (by default the process-wide default allocator) may use or ignore them.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "net/NetCore.h"

namespace Zazi::Net {

// Module tags.
inline constexpr uint32_t kMemTagSsl = FourCc("pssl");
inline constexpr uint32_t kMemTagHttp = FourCc("phtp");
inline constexpr uint32_t kMemTagCertFetch = FourCc("mcrt");
inline constexpr uint32_t kMemTagSocket = FourCc("msoc");
inline constexpr uint32_t kMemTagStartUp = FourCc("ncon");
inline constexpr uint32_t kMemTagUdp = FourCc("pudp");
inline constexpr uint32_t kMemTagUpnp = FourCc("pupp");

using MurkAllocHook = void* (*)(size_t size, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData);
using MurkFreeHook = void (*)(void* block, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData);

// A block of at least size bytes, or null.
void* MurkMemAlloc(size_t size, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData);
void MurkMemFree(void* block, uint32_t moduleTag, int32_t memoryGroup, void* groupUserData);

// Replaces the hooks (null for either restores the default allocator's). Set them before the
// library starts: a block must be released by the hooks that allocated it.
void SetMurkMemHooks(MurkAllocHook allocHook, MurkFreeHook freeHook);

// Constructs a T in a block of the hooks; null when the block cannot be had.
template <typename T, typename... Args>
T* MurkNew(uint32_t moduleTag, const NetMemGroup& group, Args&&... args) {
    void* block = MurkMemAlloc(sizeof(T), moduleTag, group.mId, group.mUserData);
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void MurkDelete(T* object, uint32_t moduleTag, NetMemGroup group) {
    if (object == nullptr) return;
    object->~T();
    MurkMemFree(object, moduleTag, group.mId, group.mUserData);
}

} // namespace Zazi::Net
