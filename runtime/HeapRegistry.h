#pragma once
// Which live heap owns an address. The global operator delete asks this for every pointer,
// so the common answer is two loads: a page map over the address space tells, per 4 KiB page,
// which heap mapped it. Blocks a caller lent to a heap rarely fill whole pages (and may sit
// inside another heap's block), so their pages only carry a mark that sends the question to a
// short table of those blocks.
#include <cstddef>

namespace Zazi::Allocator {

class GeneralAllocator;

class HeapRegistry {
public:
    static constexpr int kSlotCount = 128;

    // A slot number for the heap (1 to kSlotCount - 1), or 0 when every slot is taken.
    static int AddHeap(GeneralAllocator* heap);
    static void RemoveHeap(int slot);

    // Whole pages the heap mapped itself. False when the page map cannot cover them.
    static bool AddSystemRange(int slot, const void* start, size_t length);
    static void RemoveSystemRange(int slot, const void* start, size_t length);
    // Memory of any alignment lent to the heap by a caller.
    static bool AddCallerRange(int slot, const void* start, size_t length);
    static void RemoveCallerRange(int slot, const void* start, size_t length);

    // The heap whose memory holds the address, the innermost one when blocks nest; null when
    // no live heap owns it.
    static GeneralAllocator* FindOwner(const void* address);
};

} // namespace Zazi::Allocator
