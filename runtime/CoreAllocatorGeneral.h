#pragma once
// The allocator interface over one GeneralAllocator. Names are not passed on: the heap keeps
// no per-tag statistics.
#include "runtime/ICoreAllocator.h"

namespace Zazi::Allocator {

class GeneralAllocator;

class CoreAllocatorGeneral : public ICoreAllocator {
public:
    // How an owned heap is destroyed when the adapter goes; null means its deleting destructor.
    using ReleaseCallback = void (*)(CoreAllocatorGeneral* adapter, GeneralAllocator* allocator, uint32_t userData);

    explicit CoreAllocatorGeneral(GeneralAllocator* allocator = nullptr, bool ownsAllocator = false,
                                  ReleaseCallback releaseCallback = nullptr, uint32_t userData = 0);
    ~CoreAllocatorGeneral() override;
    CoreAllocatorGeneral(const CoreAllocatorGeneral&) = delete;
    CoreAllocatorGeneral& operator=(const CoreAllocatorGeneral&) = delete;

    void* Alloc(uint32_t size, const char* name, uint32_t flags) override;
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment,
                uint32_t alignmentOffset) override;
    void Free(void* block, uint32_t size = 0) override;
    void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags) override;
    void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags, uint32_t alignment,
                     uint32_t alignmentOffset) override;

    GeneralAllocator* GetAllocator() const { return mAllocator; }

private:
    GeneralAllocator* mAllocator;
    bool mOwnsAllocator;
    ReleaseCallback mReleaseCallback;
    uint32_t mUserData;
};

} // namespace Zazi::Allocator
