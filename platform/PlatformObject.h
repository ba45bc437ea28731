#pragma once
// Platform objects live on a named allocator and go back to the same one: construct in a
// block from it, destroy and free through it.
#include "runtime/ICoreAllocator.h"

#include <new>
#include <utility>

namespace Zazi::Brasq {

// Null when the allocator is out of memory.
template <typename T, typename... Args>
T* CreateObject(Allocator::ICoreAllocator* allocator, const char* tag, Args&&... args) {
    void* block = allocator->Alloc(sizeof(T), tag, 1, alignof(T) < 4 ? 4 : alignof(T), 0);
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// The pointer must be the object's own address (its primary base or the class itself).
template <typename T>
void DestroyObject(Allocator::ICoreAllocator* allocator, T* object) {
    if (!object) return;
    object->~T();
    allocator->Free(object);
}

} // namespace Zazi::Brasq
