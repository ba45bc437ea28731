#pragma once
// Base for objects that remember the allocator they came from: the interface pointer sits in
// the 16 bytes before the object, so a plain delete returns the block to the right heap.
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {

class ICoreAllocator;

class ZoneObject {
public:
    // A null allocator means the default one; alignment 0 means 4. Null when the allocator is
    // out, and then no constructor runs.
    static void* operator new(std::size_t size, uint32_t alignment, ICoreAllocator* allocator, const char* name,
                              uint32_t flags) noexcept;
    static void operator delete(void* object) noexcept;
    // Used only when a constructor fails half-way.
    static void operator delete(void* object, uint32_t alignment, ICoreAllocator* allocator, const char* name,
                                uint32_t flags) noexcept;

    // The allocator an object of this family was made with.
    static ICoreAllocator* GetAllocator(const void* object);

    static constexpr std::size_t kHeaderSize = 16;
};

} // namespace Zazi::Allocator
