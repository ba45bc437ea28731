#pragma once
// The allocator interface through which every component allocates. Each request names a
// tag (may be null) and flags that the heap interprets; aligned requests add an alignment
// and an offset so that (address + offset) is a multiple of the alignment.
#include <cstdint>

namespace Zazi::Allocator {

// Extra information a debug allocation carries; only the name is used by the heap adapters.
struct DebugParams {
    const char* mName = nullptr;
    const char* mFile = nullptr;
    int32_t mLine = 0;
};

class ICoreAllocator {
public:
    virtual ~ICoreAllocator() = default;
    virtual void* Alloc(uint32_t size, const char* name, uint32_t flags) = 0;
    virtual void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment,
                        uint32_t alignmentOffset) = 0;
    virtual void Free(void* block, uint32_t size = 0) = 0;
    virtual void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags) = 0;
    virtual void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags,
                             uint32_t alignment, uint32_t alignmentOffset) = 0;
};

// The interface over the process-wide "Default" heap.
ICoreAllocator* GetDefaultAllocator();

} // namespace Zazi::Allocator
