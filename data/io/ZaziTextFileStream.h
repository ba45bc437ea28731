#pragma once
// A file stream that, at its last release, returns itself to the allocator it was made from.
#include "data/io/FileStream.h"

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IO {

class ZaziTextFileStream : public FileStream {
public:
    ZaziTextFileStream() = default;
    explicit ZaziTextFileStream(const char16_t* path) : FileStream(path) {}
    ~ZaziTextFileStream() override;

    // Below 2: with an owning allocator the stream destroys itself and frees its memory there;
    // without one it is left to whoever made it. Returns 0 in both cases.
    int32_t Release() override;

    // The allocator the object's memory came from; set by its maker after construction.
    void SetOwnerAllocator(Zazi::Allocator::ICoreAllocator* allocator) { mOwnerAllocator = allocator; }
    Zazi::Allocator::ICoreAllocator* GetOwnerAllocator() const { return mOwnerAllocator; }

protected:
    Zazi::Allocator::ICoreAllocator* mOwnerAllocator = nullptr;
};

} // namespace Zazi::IO
