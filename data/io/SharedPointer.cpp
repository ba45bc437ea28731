/*
 * Allocates one data block or takes over an existing one, and at the last release frees it, when
 * owned, through the stored allocator.
 */
#include "data/io/SharedPointer.h"

#include "runtime/ICoreAllocator.h"

namespace Zazi::IO {

SharedPointer::SharedPointer(uint32_t size, Zazi::Allocator::ICoreAllocator* allocator, const char* allocationTag)
    : mAllocator(allocator ? allocator : GetIoAllocator()),
      mData(mAllocator->Alloc(size, allocationTag ? allocationTag : "ZaziIO/ZaziStreamMemory/data", 0)),
      mRefCount(0),
      mFreeData(true) {}

SharedPointer::SharedPointer(void* data, Zazi::Allocator::ICoreAllocator* allocator, bool freeData)
    : mAllocator(allocator), mData(data), mRefCount(0), mFreeData(freeData) {}

SharedPointer::~SharedPointer() {}

int32_t SharedPointer::Release() {
    // Counts 0 and 1 both fall through, so an object whose count was never raised goes at its
    // first Release.
    if (mRefCount >= 2) return --mRefCount;
    if (mFreeData && mData) mAllocator->Free(mData, 0);
    delete this;
    return 0;
}

} // namespace Zazi::IO
