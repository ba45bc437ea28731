#include "data/io/ZaziTextFileStream.h"

#include "runtime/ICoreAllocator.h"

namespace Zazi::IO {

ZaziTextFileStream::~ZaziTextFileStream() = default;

int32_t ZaziTextFileStream::Release() {
    if (mRefCount >= 2) return --mRefCount;
    mRefCount = 0;
    Zazi::Allocator::ICoreAllocator* owner = mOwnerAllocator;
    if (owner) {
        // The memory came from the owner, not from the global new, so destroy in place and give
        // the block back there.
        this->~ZaziTextFileStream();
        owner->Free(this, 0);
    }
    return 0;
}

} // namespace Zazi::IO
