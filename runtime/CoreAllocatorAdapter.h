#pragma once
// A small allocator object for the runtime's own containers: it remembers which
// ICoreAllocator serves them and the tag name and flags every request carries, so that
// heap statistics can tell the containers of one owner apart.
#include "runtime/ICoreAllocator.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {

class CoreAllocatorAdapter {
public:
    // A null interface means the default heap's.
    explicit CoreAllocatorAdapter(ICoreAllocator* allocator = nullptr, const char* name = nullptr,
                                  uint32_t flags = 0) noexcept
        : mAllocator(allocator ? allocator : GetDefaultAllocator()), mFlags(flags), mName(name) {}

    // Null when the heap cannot serve the request or the size does not fit the interface.
    void* Allocate(std::size_t size) const noexcept {
        if (size > UINT32_MAX) return nullptr;
        return mAllocator->Alloc(static_cast<uint32_t>(size), mName, mFlags);
    }
    void* Allocate(std::size_t size, uint32_t alignment, uint32_t alignmentOffset) const noexcept {
        if (size > UINT32_MAX) return nullptr;
        return mAllocator->Alloc(static_cast<uint32_t>(size), mName, mFlags, alignment, alignmentOffset);
    }
    void Deallocate(void* block, std::size_t size) const noexcept {
        if (block) mAllocator->Free(block, size > UINT32_MAX ? 0 : static_cast<uint32_t>(size));
    }

    ICoreAllocator* GetAllocator() const noexcept { return mAllocator; }
    void SetAllocator(ICoreAllocator* allocator) noexcept {
        mAllocator = allocator ? allocator : GetDefaultAllocator();
    }
    const char* GetName() const noexcept { return mName; }
    void SetName(const char* name) noexcept { mName = name; }
    uint32_t GetFlags() const noexcept { return mFlags; }
    void SetFlags(uint32_t flags) noexcept { mFlags = flags; }

    bool operator==(const CoreAllocatorAdapter& other) const noexcept {
        return mAllocator == other.mAllocator;
    }

private:
    ICoreAllocator* mAllocator;
    uint32_t mFlags;
    const char* mName;
};

} // namespace Zazi::Allocator
