/*
 * Passes the certificate code's memory requests on to the process-wide default allocator.
 */
#include "net/crypto/CertMemory.h"

#include "runtime/ICoreAllocator.h"

namespace CertMemory {

void* Alloc(size_t size) {
    // The allocator is given a 32-bit size; without the upper limit the cast would cut a larger
    // request down to a block that is too small.
    if (size == 0 || size > UINT32_MAX) return nullptr;
    return Zazi::Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), "MurkMemAlloc", 0);
}

// Null is accepted here, so the result of a failed Alloc may be passed back without a test.
void Free(void* block) {
    if (block != nullptr) Zazi::Allocator::GetDefaultAllocator()->Free(block, 0);
}

} // namespace CertMemory
