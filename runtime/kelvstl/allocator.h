/*
 * Lets standard containers draw their memory from an ICoreAllocator. Each instance holds an
 * allocator pointer, a name and flags; allocate passes all three on, while deallocate needs only
 * the pointer and the size. Copies and rebound instances share the same allocator, which has to
 * outlive the containers using it.
 */
#pragma once
// Adapter from the standard allocator model to ICoreAllocator. It carries the tag name and
// flags every request is made with, so heap statistics can tell containers apart.
#include "runtime/ICoreAllocator.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace kelvstl {

// The container library's process-wide allocator: the default heap's interface.
Zazi::Allocator::ICoreAllocator* GetDefaultAllocator();

template <typename T>
class allocator {
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    allocator() noexcept : mAllocator(GetDefaultAllocator()) {}
    explicit allocator(const char* name, uint32_t flags = 0) noexcept
        : mAllocator(GetDefaultAllocator()), mName(name), mFlags(flags) {}
    explicit allocator(Zazi::Allocator::ICoreAllocator* coreAllocator, const char* name = "kelvstl",
                       uint32_t flags = 0) noexcept
        : mAllocator(coreAllocator ? coreAllocator : GetDefaultAllocator()), mName(name), mFlags(flags) {}
    // Containers use this to get an allocator for their internal node types; the name and flags
    // travel along.
    template <typename U>
    allocator(const allocator<U>& other) noexcept
        : mAllocator(other.get_allocator()), mName(other.get_name()), mFlags(other.get_flags()) {}

    T* allocate(size_type n) {
        // Keeps the byte count within 32 bits: for an 8-byte T the limit is 536870911 elements, or
        // 4294967288 bytes.
        if (n > static_cast<size_type>(0xFFFFFFFFu) / sizeof(T)) throw std::bad_array_new_length();
        const auto bytes = static_cast<uint32_t>(n * sizeof(T));
        void* p = alignof(T) > 16 ? mAllocator->Alloc(bytes, mName, mFlags, alignof(T), 0)
                                  : mAllocator->Alloc(bytes, mName, mFlags);
        // Containers do not test for null, so a failed request has to become an exception.
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    // The count must be the one given to allocate, whose check ensures that this product fits.
    void deallocate(T* p, size_type n) noexcept {
        mAllocator->Free(p, static_cast<uint32_t>(n * sizeof(T)));
    }

    Zazi::Allocator::ICoreAllocator* get_allocator() const noexcept { return mAllocator; }
    const char* get_name() const noexcept { return mName; }
    // The pointer is stored, not the text, so the string must outlive this allocator and its
    // copies.
    void set_name(const char* name) noexcept { mName = name; }
    uint32_t get_flags() const noexcept { return mFlags; }

    template <typename U>
    bool operator==(const allocator<U>& other) const noexcept {
        // Name and flags are ignored, since a block can be freed through another instance whenever
        // both use the same ICoreAllocator.
        return mAllocator == other.get_allocator();
    }

private:
    Zazi::Allocator::ICoreAllocator* mAllocator;
    const char* mName = "kelvstl";
    uint32_t mFlags = 0;
};

} // namespace kelvstl
