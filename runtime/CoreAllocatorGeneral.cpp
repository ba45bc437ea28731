/*
 * Forwards requests to one GeneralAllocator, which must be non-null before any allocation or free;
 * the destructor alone accepts null. Name tags are dropped on the way, and the debug variants
 * reduce to the plain Alloc overloads.
 */
#include "runtime/CoreAllocatorGeneral.h"

#include "runtime/GeneralAllocator.h"

namespace Zazi::Allocator {

CoreAllocatorGeneral::CoreAllocatorGeneral(GeneralAllocator* allocator, bool ownsAllocator,
                                           ReleaseCallback releaseCallback, uint32_t userData)
    : mAllocator(allocator), mOwnsAllocator(ownsAllocator), mReleaseCallback(releaseCallback), mUserData(userData) {}

// An allocator that is not owned is left untouched. For an owned one the callback replaces delete,
// so it has to dispose of the allocator itself.
CoreAllocatorGeneral::~CoreAllocatorGeneral() {
    if (!mOwnsAllocator || !mAllocator) return;
    if (mReleaseCallback) {
        mReleaseCallback(this, mAllocator, mUserData);
    } else {
        delete mAllocator;
    }
}

void* CoreAllocatorGeneral::Alloc(uint32_t size, const char*, uint32_t flags) { return mAllocator->Malloc(size, flags); }

void* CoreAllocatorGeneral::Alloc(uint32_t size, const char*, uint32_t flags, uint32_t alignment,
                                  uint32_t alignmentOffset) {
    // MallocAligned takes the flags last, unlike Alloc.
    return mAllocator->MallocAligned(size, alignment, alignmentOffset, flags);
}

// The size is ignored; the block pointer alone identifies what to free.
void CoreAllocatorGeneral::Free(void* block, uint32_t) { mAllocator->Free(block); }

void* CoreAllocatorGeneral::AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags) {
    return Alloc(size, debugParams.mName, flags);
}

void* CoreAllocatorGeneral::AllocDebug(uint32_t size, const DebugParams& debugParams, uint32_t flags,
                                       uint32_t alignment, uint32_t alignmentOffset) {
    return Alloc(size, debugParams.mName, flags, alignment, alignmentOffset);
}

} // namespace Zazi::Allocator
