// Global allocation operators: every new and delete of the program goes through the in-house
// heaps. A pointer no live heap owns (from malloc, strdup, a C library) goes to free.
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <cstdlib>
#include <new>

namespace {

using Zazi::Allocator::GeneralAllocator;

inline void* Allocate(std::size_t size) noexcept { return Zazi::Allocator::GetDefaultHeap()->Malloc(size, 0); }

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    return Zazi::Allocator::GetDefaultHeap()->MallocAligned(size, static_cast<std::size_t>(alignment), 0, 0);
}

// The throwing forms keep the language's promise: the compiler constructs into whatever they
// return without a null check, so running out of memory must not come back as null.
inline void* Checked(void* block) {
    if (!block) throw std::bad_alloc();
    return block;
}

} // namespace

void* operator new(std::size_t size) { return Checked(Allocate(size)); }
void* operator new[](std::size_t size) { return Checked(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment) { return Checked(AllocateAligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Checked(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete[](void* block) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete(void* block, std::size_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete[](void* block, std::size_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete(void* block, std::align_val_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Zazi::Allocator::FreeToOwner(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Zazi::Allocator::FreeToOwner(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Zazi::Allocator::FreeToOwner(block);
}
