#pragma once
// Game-core objects live on the application allocator: a class that derives from CoreObject
// is created and destroyed there by plain new and delete. The allocation form is nothrow, so
// a new-expression yields null when memory runs out instead of constructing at address 0.
#include <cstddef>
#include <cstdint>

namespace Zazi::RivoriCore {

// Raw blocks from the application allocator (no tag, flags 0); freed with size 0.
void* AllocCoreBlock(std::size_t size, uint32_t alignment = 8) noexcept;
void FreeCoreBlock(void* block) noexcept;

class CoreObject {
public:
    static void* operator new(std::size_t size) noexcept { return AllocCoreBlock(size); }
    static void* operator new[](std::size_t size) noexcept { return AllocCoreBlock(size); }
    static void operator delete(void* block) noexcept { FreeCoreBlock(block); }
    static void operator delete[](void* block) noexcept { FreeCoreBlock(block); }
    // Placement forms stay usable for objects built inside a larger block.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};

// Hands an owned object over: the one held before is destroyed unless it is the same object.
template <class T>
void ReplaceOwned(T*& slot, T* object) {
    if (object != slot) delete slot;
    slot = object;
}

} // namespace Zazi::RivoriCore
