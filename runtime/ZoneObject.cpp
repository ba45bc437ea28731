/*
 * Puts a 16-byte header before each object and stores the allocator's pointer in it. Operator new
 * writes the pointer, and operator delete reads it back through GetAllocator to free the block
 * where it came from.
 */
#include "runtime/ZoneObject.h"

#include "runtime/ICoreAllocator.h"

#include <cstring>

namespace Zazi::Allocator {

void* ZoneObject::operator new(std::size_t size, uint32_t alignment, ICoreAllocator* allocator, const char* name,
                               uint32_t flags) noexcept {
    if (!allocator) allocator = GetDefaultAllocator();
    // The interface takes 32-bit sizes: a larger object must fail, not wrap.
    if (size > UINT32_MAX - kHeaderSize) return nullptr;
    void* block = allocator->Alloc(static_cast<uint32_t>(size + kHeaderSize), name, flags, alignment ? alignment : 4,
                                   static_cast<uint32_t>(kHeaderSize));
    if (!block) return nullptr;
    std::memcpy(block, &allocator, sizeof(allocator));
    return static_cast<char*>(block) + kHeaderSize;
}

void ZoneObject::operator delete(void* object) noexcept {
    if (!object) return;
    void* block = static_cast<char*>(object) - kHeaderSize;
    GetAllocator(object)->Free(block, 0);
}

void ZoneObject::operator delete(void* object, uint32_t, ICoreAllocator*, const char*, uint32_t) noexcept {
    operator delete(object);
}

// The object must be non-null and exactly the address operator new returned, as the header is
// found by stepping back from it.
ICoreAllocator* ZoneObject::GetAllocator(const void* object) {
    ICoreAllocator* allocator = nullptr;
    std::memcpy(&allocator, static_cast<const char*>(object) - kHeaderSize, sizeof(allocator));
    return allocator;
}

} // namespace Zazi::Allocator
