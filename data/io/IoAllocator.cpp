#include "data/io/IoAllocator.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/ZoneObject.h"

#include <atomic>
#include <cstring>

namespace Zazi::IO {

Zazi::Allocator::ICoreAllocator* GetIoAllocator() {
    // Racing first calls all store the same default allocator, so no lock is needed.
    static std::atomic<Zazi::Allocator::ICoreAllocator*> sAllocator{nullptr};
    Zazi::Allocator::ICoreAllocator* allocator = sAllocator.load(std::memory_order_acquire);
    if (!allocator) {
        allocator = Zazi::Allocator::GetDefaultAllocator();
        sAllocator.store(allocator, std::memory_order_release);
    }
    return allocator;
}

} // namespace Zazi::IO

namespace Zazi::Allocator {

static_assert(ZaziIOZoneObject::kHeaderSize == ZoneObject::kHeaderSize, "one header layout for both zone schemes");

void* ZaziIOZoneObject::AllocateIn(ICoreAllocator* allocator, std::size_t objectSize, std::size_t alignment,
                                   const char* allocationTag, uint32_t flags) {
    if (!allocator) allocator = IO::GetIoAllocator();
    // The allocator takes 32-bit sizes: a larger request must fail, not wrap.
    if (objectSize > UINT32_MAX - kHeaderSize) return nullptr;
    // The header keeps the object at the block's alignment; 4 is the least, pointers ask for more.
    const uint32_t align = alignment > 4 ? static_cast<uint32_t>(alignment) : 4u;
    void* block = allocator->Alloc(static_cast<uint32_t>(objectSize + kHeaderSize), allocationTag, flags, align,
                                   static_cast<uint32_t>(kHeaderSize));
    if (!block) return nullptr;
    std::memcpy(block, &allocator, sizeof(allocator));
    return static_cast<char*>(block) + kHeaderSize;
}

void* ZaziIOZoneObject::operator new(std::size_t size, const char* allocationTag, uint32_t flags) noexcept {
    return AllocateIn(IO::GetIoAllocator(), size, alignof(void*), allocationTag, flags);
}

void ZaziIOZoneObject::operator delete(void* object) noexcept {
    if (!object) return;
    ICoreAllocator* allocator = nullptr;
    char* block = static_cast<char*>(object) - kHeaderSize;
    std::memcpy(&allocator, block, sizeof(allocator));
    allocator->Free(block, 0);
}

void ZaziIOZoneObject::operator delete(void* object, const char*, uint32_t) noexcept { operator delete(object); }

} // namespace Zazi::Allocator
