/*
 * Tracks a file's layout as one used end plus an ordered map of the holes below it, working on
 * numbers alone without touching a file. Reserve and Allocate turn free space into used space by
 * cutting a hole or moving the end up, and Free turns it back. To rebuild an existing layout,
 * Reset comes first, then Reserve for each taken range, and only then Allocate, which would
 * otherwise hand out space that is already taken. Nothing here takes a lock.
 */
#include "data/resources/PFFreeSpaceMap.h"

#include <iterator>

namespace Zazi::ResourceMan {

PFFreeSpaceMap::PFFreeSpaceMap(Allocator::ICoreAllocator* allocator)
    : mUsedEnd(0),
      mLimit(kLimit),
      mHoles(kelvstl::allocator<std::pair<const uint32_t, uint32_t>>(allocator, "ResourceMan/DBPF/FreeSpace")) {}

void PFFreeSpaceMap::Reset(uint32_t usedEnd) {
    mHoles.clear();
    mUsedEnd = usedEnd;
}

bool PFFreeSpaceMap::Reserve(uint32_t offset, uint32_t size) {
    // Summed in 64 bits, since a 32-bit sum could wrap and pass the limit check.
    const uint64_t end = static_cast<uint64_t>(offset) + size;
    if (end > mLimit) return false;
    if (size == 0) return true;
    if (offset >= mUsedEnd) {
        if (offset > mUsedEnd) mHoles.emplace(mUsedEnd, offset - mUsedEnd);
        mUsedEnd = static_cast<uint32_t>(end);
        return true;
    }
    // Below the used end the range must lie wholly in one hole.
    auto hole = mHoles.upper_bound(offset);
    if (hole == mHoles.begin()) return false;
    hole = std::prev(hole);
    const uint32_t holeStart = hole->first;
    const uint64_t holeEnd = static_cast<uint64_t>(holeStart) + hole->second;
    if (end > holeEnd) return false;
    // The hole goes before its remains are added, because emplace would not overwrite an entry
    // with the same start. Reserving 30 at 120 in a hole 100..200 leaves 100..120 and 150..200.
    mHoles.erase(hole);
    if (offset > holeStart) mHoles.emplace(holeStart, offset - holeStart);
    if (end < holeEnd) mHoles.emplace(static_cast<uint32_t>(end), static_cast<uint32_t>(holeEnd - end));
    return true;
}

bool PFFreeSpaceMap::Allocate(uint32_t size, uint32_t* offset) {
    if (!offset) return false;
    auto best = mHoles.end();
    for (auto it = mHoles.begin(); it != mHoles.end(); ++it) {
        if (it->second < size) continue;
        // Reset accepts any end, so a hole freed later can reach past the limit.
        if (static_cast<uint64_t>(it->first) + size > mLimit) continue;
        if (it->second == size) {
            best = it;
            break;
        }
        if (best == mHoles.end() || it->second < best->second) best = it;
    }
    if (best != mHoles.end()) {
        const uint32_t start = best->first;
        const uint32_t remaining = best->second - size;
        mHoles.erase(best);
        if (remaining != 0) mHoles.emplace(start + size, remaining);
        *offset = start;
        return true;
    }
    if (static_cast<uint64_t>(mUsedEnd) + size > mLimit) return false;
    *offset = mUsedEnd;
    mUsedEnd += size;
    return true;
}

void PFFreeSpaceMap::Free(uint32_t offset, uint32_t size, bool keepEnd) {
    if (size == 0 || offset >= mUsedEnd) return;
    uint64_t end = static_cast<uint64_t>(offset) + size;
    if (end > mUsedEnd) end = mUsedEnd;
    // A range that overlaps a hole was never in use; taking it again would corrupt the map.
    auto next = mHoles.lower_bound(offset);
    if (next != mHoles.end() && next->first < end) return;
    // Ending exactly at the offset is no overlap; such a hole is merged below. Both overlap tests
    // run before the map is changed.
    if (next != mHoles.begin()) {
        auto previous = std::prev(next);
        if (static_cast<uint64_t>(previous->first) + previous->second > offset) return;
    }

    uint32_t start = offset;
    if (next != mHoles.begin()) {
        auto previous = std::prev(next);
        if (static_cast<uint64_t>(previous->first) + previous->second == offset) {
            start = previous->first;
            mHoles.erase(previous);
        }
    }
    if (next != mHoles.end() && next->first == end) {
        end += next->second;
        mHoles.erase(next);
    }
    // With a hole 100..150 and a used end of 300, freeing 150..300 gives 100..300, so the end
    // drops to 100 and no hole is stored. With keepEnd the hole 100..300 stays.
    if (end == mUsedEnd && !keepEnd) {
        mUsedEnd = start;
        return;
    }
    mHoles.emplace(start, static_cast<uint32_t>(end - start));
}

uint64_t PFFreeSpaceMap::GetTotalFree() const {
    uint64_t total = 0;
    for (const auto& [offset, size] : mHoles) total += size;
    return total;
}

} // namespace Zazi::ResourceMan
