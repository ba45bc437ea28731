#pragma once
// The free space of a packed resource file: the end of the used space and the holes below it,
// as ranges keyed by offset. Allocation takes the best-fitting hole, else space at the end.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class PFFreeSpaceMap {
public:
    // Offsets and sizes stay below this, so that the top bit of a stored size is free for a flag.
    static constexpr uint32_t kLimit = 0x7FFFFFFFu;

    explicit PFFreeSpaceMap(Allocator::ICoreAllocator* allocator = nullptr);

    // Forgets every hole and sets the used end.
    void Reset(uint32_t usedEnd);
    uint32_t GetUsedEnd() const { return mUsedEnd; }

    // Marks [offset, offset + size) as used. A range past the used end must start at or after
    // it (the gap becomes a hole); one below must lie inside a hole. False otherwise.
    bool Reserve(uint32_t offset, uint32_t size);
    // The smallest hole that fits (lowest offset among equals), else space at the used end.
    // False when that would pass the limit.
    bool Allocate(uint32_t size, uint32_t* offset);
    // Returns a range, merging it with neighbouring holes. A hole that then reaches the used end
    // moves the end back unless keepEnd is set. Ranges that are not in use are ignored.
    void Free(uint32_t offset, uint32_t size, bool keepEnd);

    uint64_t GetTotalFree() const;
    uint32_t GetHoleCount() const { return static_cast<uint32_t>(mHoles.size()); }

private:
    uint32_t mUsedEnd;
    uint32_t mLimit;
    kelvstl::map<uint32_t, uint32_t> mHoles;  // offset -> size
};

} // namespace Zazi::ResourceMan
