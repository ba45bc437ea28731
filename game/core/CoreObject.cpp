#include "game/core/CoreObject.h"

#include "runtime/AppAllocator.h"
#include "runtime/ICoreAllocator.h"

namespace Zazi::RivoriCore {

void* AllocCoreBlock(std::size_t size, uint32_t alignment) noexcept {
    // The allocator speaks 32-bit sizes; a larger request cannot be a real object.
    if (size > 0xFFFFFFF0u) return nullptr;
    if (size == 0) size = 1;
    return GetAppAllocator()->Alloc(static_cast<uint32_t>(size), nullptr, 0, alignment, 0);
}

void FreeCoreBlock(void* block) noexcept {
    if (block) GetAppAllocator()->Free(block, 0);
}

} // namespace Zazi::RivoriCore
