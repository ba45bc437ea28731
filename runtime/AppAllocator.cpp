/*
 * Binds the runtime to the default allocator and fixes the heap size at 16,777,216.
 */
#include "runtime/AppAllocator.h"

#include "runtime/ICoreAllocator.h"

Zazi::Allocator::ICoreAllocator* GetAppAllocator() { return Zazi::Allocator::GetDefaultAllocator(); }

uint32_t GetMainHeapSize() { return 0x1000000; }
