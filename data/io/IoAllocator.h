#pragma once
// The stream library's allocation: the allocator it uses when none is given, and the scheme of
// objects that carry their allocator in a header in front of them.
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IO {

// The default allocator, fetched once and returned unchanged afterwards; never null.
Zazi::Allocator::ICoreAllocator* GetIoAllocator();

} // namespace Zazi::IO

namespace Zazi::Allocator {

// Objects of this family lie kHeaderSize bytes into a block whose first word is the allocator
// that made it; deleting one returns the whole block to that allocator.
class ZaziIOZoneObject {
public:
    static constexpr std::size_t kHeaderSize = 16;

    // From the stream library's allocator; null when it is out, and then no constructor runs.
    static void* operator new(std::size_t size, const char* allocationTag, uint32_t flags) noexcept;
    static void operator delete(void* object) noexcept;
    // Only reached when a constructor fails half-way.
    static void operator delete(void* object, const char* allocationTag, uint32_t flags) noexcept;

    // A header-carrying block for an object of objectSize bytes from the given allocator; returns
    // where the object is to be built (with ::new), or null.
    static void* AllocateIn(ICoreAllocator* allocator, std::size_t objectSize, std::size_t alignment,
                            const char* allocationTag, uint32_t flags);

protected:
    ZaziIOZoneObject() = default;
    ~ZaziIOZoneObject() = default;
};

} // namespace Zazi::Allocator
