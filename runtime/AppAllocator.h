#pragma once
// What the application gives the core runtime: its allocator and the size of the default heap.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

// The allocator through which game objects are created: the default allocator.
Zazi::Allocator::ICoreAllocator* GetAppAllocator();

// Size of the default heap's first core block and of each later one.
uint32_t GetMainHeapSize();
