#pragma once
// The process-wide "Default" heap and the named allocation forms the container layer uses.
#include <atomic>
#include <cstddef>

namespace Zazi::Allocator {

class GeneralAllocator;

namespace DefaultAllocatorDetail {
// Published once the default heap exists; every global allocation reads it.
extern std::atomic<GeneralAllocator*> gDefaultHeap;
GeneralAllocator* CreateAndGetDefaultHeap();
} // namespace DefaultAllocatorDetail

// Builds the default heap in static storage the first time; true once it exists.
bool CreateDefaultAllocator();
// The default heap, built on first use.
inline GeneralAllocator* GetDefaultHeap() {
    if (GeneralAllocator* heap = DefaultAllocatorDetail::gDefaultHeap.load(std::memory_order_acquire)) [[likely]] {
        return heap;
    }
    return DefaultAllocatorDetail::CreateAndGetDefaultHeap();
}
// True when this build routes the global operators and the default allocator to the C library
// (sanitizer builds) instead of the in-house heap. A function, not a macro, so that code built
// once for every configuration can ask.
bool UsesSystemHeap();
// Returns a block to whichever live heap owns it, or to the C library when none does.
void FreeToOwner(void* block);
// Hands the pages of the default heap's large free blocks back to the system (see
// GeneralAllocator::ReleaseFreePages): for the end of a load, which frees what it decoded and
// read. Answers the bytes handed back; 0 on the C library's heap.
size_t ReleaseFreeMemory();

} // namespace Zazi::Allocator

// Named forms. Declared noexcept so that a new-expression yields null when the heap is out
// instead of constructing at address 0. The name, debug flags, file and line are not used.
void* operator new(std::size_t size, const char* name, int flags, unsigned debugFlags, const char* file,
                   int line) noexcept;
void* operator new[](std::size_t size, const char* name, int flags, unsigned debugFlags, const char* file,
                     int line) noexcept;
void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset, const char* name, int flags,
                     unsigned debugFlags, const char* file, int line) noexcept;
void operator delete(void* block, const char* name, int flags, unsigned debugFlags, const char* file,
                     int line) noexcept;
void operator delete[](void* block, const char* name, int flags, unsigned debugFlags, const char* file,
                       int line) noexcept;
void operator delete[](void* block, std::size_t alignment, std::size_t alignmentOffset, const char* name, int flags,
                       unsigned debugFlags, const char* file, int line) noexcept;
