#include "runtime/DefaultAllocator.h"

#include "runtime/AppAllocator.h"
#include "runtime/CoreAllocatorGeneral.h"
#include "runtime/GeneralAllocator.h"
#include "runtime/HeapRegistry.h"
#include "runtime/ICoreAllocator.h"

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace Zazi::Allocator {

namespace {

using DefaultHeapType = Brasq::GeneralAllocatorT<GeneralAllocator>;

// Static storage with no constructor or destructor of its own: the heap must exist before any
// static initialiser allocates and must outlive every static destructor that frees.
alignas(DefaultHeapType) unsigned char sDefaultHeapStorage[sizeof(DefaultHeapType)];
std::atomic<bool> sCreating{false};

#ifdef VUDUDA_SYSTEM_HEAP
// Sanitizer and valgrind builds: components and containers allocate from the C library so the
// tools see every block. An offset the C library cannot honour falls back to the default heap,
// which Free recognises by address.
class CoreAllocatorMalloc final : public ICoreAllocator {
public:
    void* Alloc(uint32_t size, const char*, uint32_t) override { return std::malloc(size); }
    void* Alloc(uint32_t size, const char*, uint32_t flags, uint32_t alignment, uint32_t alignmentOffset) override {
        if (alignment == 0) alignment = 1;
        if (alignment & (alignment - 1)) return nullptr;
        if (alignmentOffset % alignment != 0) return GetDefaultHeap()->MallocAligned(size, alignment, alignmentOffset, flags);
        if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
        void* block = nullptr;
        return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
    }
    void Free(void* block, uint32_t) override { FreeToOwner(block); }
    void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags) override {
        return Alloc(size, debugParams.mName, flags);
    }
    void* AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags, uint32_t alignment,
                     uint32_t alignmentOffset) override {
        return Alloc(size, debugParams.mName, flags, alignment, alignmentOffset);
    }
};
using DefaultAdapterType = CoreAllocatorMalloc;
#else
using DefaultAdapterType = CoreAllocatorGeneral;
#endif

alignas(DefaultAdapterType) unsigned char sAdapterStorage[sizeof(DefaultAdapterType)];

} // namespace

// Constant-initialised: it must read null before any static initialiser runs.
std::atomic<GeneralAllocator*> DefaultAllocatorDetail::gDefaultHeap{nullptr};

bool CreateDefaultAllocator() {
    if (DefaultAllocatorDetail::gDefaultHeap.load(std::memory_order_acquire)) return true;
    // The first call normally comes from a static initialiser on the main thread, but a library
    // that starts threads during static initialisation must not build the heap twice.
    while (sCreating.exchange(true, std::memory_order_acquire)) sched_yield();
    if (!DefaultAllocatorDetail::gDefaultHeap.load(std::memory_order_relaxed)) {
        auto* heap = new (sDefaultHeapStorage) DefaultHeapType();
        heap->SetName("Default");
        const uint32_t size = GetMainHeapSize();
        heap->SetOption(GeneralAllocator::kOptionCoreIncrementSize, size);
        heap->AddCore(nullptr, size, GeneralAllocator::kCoreTypeMMap);
        DefaultAllocatorDetail::gDefaultHeap.store(heap, std::memory_order_release);
    }
    sCreating.store(false, std::memory_order_release);
    return true;
}

GeneralAllocator* DefaultAllocatorDetail::CreateAndGetDefaultHeap() {
    CreateDefaultAllocator();
    return DefaultAllocatorDetail::gDefaultHeap.load(std::memory_order_acquire);
}

void FreeToOwner(void* block) {
    if (!block) return;
    if (GeneralAllocator* heap = HeapRegistry::FindOwner(block)) {
        heap->Free(block);
    } else {
        std::free(block);
    }
}

size_t ReleaseFreeMemory() {
#ifdef VUDUDA_SYSTEM_HEAP
    return 0;
#else
    return GetDefaultHeap()->ReleaseFreePages();
#endif
}

bool UsesSystemHeap() {
#ifdef VUDUDA_SYSTEM_HEAP
    return true;
#else
    return false;
#endif
}

ICoreAllocator* GetDefaultAllocator() {
    // Built once under the static-initialisation guard and never destroyed, so that containers
    // torn down late at exit still have an allocator to free through.
#ifdef VUDUDA_SYSTEM_HEAP
    static ICoreAllocator* const sAdapter = new (sAdapterStorage) DefaultAdapterType();
#else
    static ICoreAllocator* const sAdapter = new (sAdapterStorage) DefaultAdapterType(GetDefaultHeap(), false);
#endif
    return sAdapter;
}

} // namespace Zazi::Allocator

namespace {

// In the system-heap build the named forms go through the standard operators, so objects
// made with them may die through a plain delete without the sanitizer seeing a mismatch.
void* NamedAllocate(std::size_t size, int flags, bool array) {
#ifdef VUDUDA_SYSTEM_HEAP
    (void)flags;
    return array ? ::operator new[](size, std::nothrow) : ::operator new(size, std::nothrow);
#else
    (void)array;
    return Zazi::Allocator::GetDefaultHeap()->Malloc(size, static_cast<uint32_t>(flags));
#endif
}

void* NamedAllocateAligned(std::size_t size, std::size_t alignment, std::size_t alignmentOffset, int flags) {
#ifdef VUDUDA_SYSTEM_HEAP
    // The C library cannot place a block at an offset from an alignment, and delete will hand
    // whatever comes back to free: such requests fail here.
    (void)flags;
    if (alignment == 0) alignment = 1;
    if ((alignment & (alignment - 1)) || alignmentOffset % alignment != 0) return nullptr;
    if (alignment <= alignof(std::max_align_t)) return ::operator new[](size, std::nothrow);
    return ::operator new[](size, std::align_val_t(alignment), std::nothrow);
#else
    return Zazi::Allocator::GetDefaultHeap()->MallocAligned(size, alignment, alignmentOffset,
                                                           static_cast<uint32_t>(flags));
#endif
}

} // namespace

void* operator new(std::size_t size, const char*, int flags, unsigned, const char*, int) noexcept {
    return NamedAllocate(size, flags, false);
}

void* operator new[](std::size_t size, const char*, int flags, unsigned, const char*, int) noexcept {
    return NamedAllocate(size, flags, true);
}

void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset, const char*, int flags,
                     unsigned, const char*, int) noexcept {
    return NamedAllocateAligned(size, alignment, alignmentOffset, flags);
}

void operator delete(void* block, const char*, int, unsigned, const char*, int) noexcept {
#ifdef VUDUDA_SYSTEM_HEAP
    ::operator delete(block);
#else
    Zazi::Allocator::FreeToOwner(block);
#endif
}

void operator delete[](void* block, const char*, int, unsigned, const char*, int) noexcept {
#ifdef VUDUDA_SYSTEM_HEAP
    ::operator delete[](block);
#else
    Zazi::Allocator::FreeToOwner(block);
#endif
}

void operator delete[](void* block, std::size_t alignment, std::size_t, const char*, int, unsigned, const char*, int) noexcept {
#ifdef VUDUDA_SYSTEM_HEAP
    if (alignment <= alignof(std::max_align_t)) ::operator delete[](block);
    else ::operator delete[](block, std::align_val_t(alignment));
#else
    (void)alignment;
    Zazi::Allocator::FreeToOwner(block);
#endif
}
