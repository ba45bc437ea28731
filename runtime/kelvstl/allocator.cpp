/*
 * Forwards the container library's default allocator request to Zazi::Allocator's own.
 */
#include "runtime/kelvstl/allocator.h"

namespace kelvstl {

Zazi::Allocator::ICoreAllocator* GetDefaultAllocator() { return Zazi::Allocator::GetDefaultAllocator(); }

} // namespace kelvstl
