/*
 * Maps an address to the heap that owns it, through a two-level table with one byte for each 4 KiB
 * page. The byte holds the slot of the heap that mapped the page, plus a mark when memory handed
 * in by a caller touches it. Unmarked pages are looked up without a lock; marked ones need a
 * search of the range list under the writer lock. A heap takes its slot from AddHeap first and
 * passes it to the range calls, where slot 0 stands for unregistered.
 */
#include "runtime/HeapRegistry.h"

#include <sched.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace Zazi::Allocator {

namespace {

// User space on x86-64 and arm64 Linux stays below 2^47 unless a mapping asks for more.
constexpr unsigned kAddressBits = 47;
constexpr unsigned kPageShift = 12;
constexpr unsigned kLeafShift = 30; // one leaf of the page map covers 1 GiB
// 2^17 root pointers, each to a leaf of 2^18 one-byte entries: 17 + 18 + 12 bits make up the 47 of
// an address.
constexpr size_t kRootCount = size_t(1) << (kAddressBits - kLeafShift);
constexpr size_t kLeafEntries = size_t(1) << (kLeafShift - kPageShift);
constexpr int kSlotCount = HeapRegistry::kSlotCount;
// Bit 7 is the mark and the low seven bits the slot, so slots must stay below 128. A page mapped
// by slot 3 that a caller range also touches reads 0x83.
constexpr uint8_t kCallerMark = 0x80;
constexpr uint8_t kSlotMask = 0x7f;

// Everything here is constant-initialised: heaps register during static initialisation.
std::atomic<uint8_t*> sRoot[kRootCount];
// Slot 0 is never handed out, which lets a zero byte in a fresh leaf mean "no heap".
std::atomic<GeneralAllocator*> sHeaps[kSlotCount];
std::atomic<bool> sWriterBusy{false};

// Half-open, [mStart, mEnd). Ranges may nest or share a page, which one byte per page cannot
// express.
struct CallerRange {
    uintptr_t mStart;
    uintptr_t mEnd;
    int mSlot;
};
CallerRange* sRanges = nullptr;
size_t sRangeCount = 0;
size_t sRangeCapacity = 0;

// Writers are rare (core blocks and direct mappings come and go) and never call out while
// holding this, so a spin lock that yields is enough and needs no constructor.
class WriterLock {
public:
    WriterLock() {
        while (sWriterBusy.exchange(true, std::memory_order_acquire)) sched_yield();
    }
    ~WriterLock() { sWriterBusy.store(false, std::memory_order_release); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
};

// Tables come straight from mmap because operator new leads back into the heaps: one that
// registered memory meanwhile would spin on the writer lock its own thread holds.
void* MapZeroed(size_t length) {
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool InRange(uintptr_t start, size_t length) {
    // Compares the length with the room left below 2^47, as start + length could wrap.
    return length != 0 && (start >> kAddressBits) == 0 && length <= (uintptr_t(1) << kAddressBits) - start;
}

std::atomic_ref<uint8_t> Entry(uint8_t* leaf, uintptr_t page) {
    return std::atomic_ref<uint8_t>(leaf[page & (kLeafEntries - 1)]);
}

// Makes sure every leaf under [first page, last page] exists. Called with the writer lock.
bool EnsureLeaves(uintptr_t firstPage, uintptr_t lastPage) {
    constexpr unsigned kShift = kLeafShift - kPageShift;
    for (uintptr_t root = firstPage >> kShift; root <= lastPage >> kShift; ++root) {
        if (sRoot[root].load(std::memory_order_relaxed)) continue;
        auto* leaf = static_cast<uint8_t*>(MapZeroed(kLeafEntries));
        if (!leaf) return false;
        // Published only once zeroed and never unmapped, so a reader without the lock can keep
        // using the leaf it loaded.
        sRoot[root].store(leaf, std::memory_order_release);
    }
    return true;
}

uint8_t* LeafOf(uintptr_t page) {
    return sRoot[page >> (kLeafShift - kPageShift)].load(std::memory_order_acquire);
}

bool AnyRangeTouches(uintptr_t page) {
    const uintptr_t start = page << kPageShift;
    const uintptr_t end = start + (uintptr_t(1) << kPageShift);
    for (size_t i = 0; i < sRangeCount; ++i) {
        if (sRanges[i].mStart < end && sRanges[i].mEnd > start) return true;
    }
    return false;
}

// The smallest range around the address wins, so a heap nested in another's block is found before
// the outer one. An address on a marked page but outside every range falls back to the page's own
// slot. The lock is needed because the array can move.
GeneralAllocator* FindInRanges(uintptr_t address, int systemSlot) {
    WriterLock lock;
    const CallerRange* best = nullptr;
    for (size_t i = 0; i < sRangeCount; ++i) {
        const CallerRange& range = sRanges[i];
        if (address < range.mStart || address >= range.mEnd) continue;
        if (!best || range.mEnd - range.mStart < best->mEnd - best->mStart) best = &range;
    }
    const int slot = best ? best->mSlot : systemSlot;
    return slot ? sHeaps[slot].load(std::memory_order_acquire) : nullptr;
}

} // namespace

int HeapRegistry::AddHeap(GeneralAllocator* heap) {
    for (int slot = 1; slot < kSlotCount; ++slot) {
        GeneralAllocator* expected = nullptr;
        if (sHeaps[slot].compare_exchange_strong(expected, heap, std::memory_order_acq_rel)) return slot;
    }
    return 0;
}

// The slot can be reused at once, so the heap's ranges must be gone by then, or their bytes would
// name the next heap to take it.
void HeapRegistry::RemoveHeap(int slot) {
    if (slot > 0 && slot < kSlotCount) sHeaps[slot].store(nullptr, std::memory_order_release);
}

bool HeapRegistry::AddSystemRange(int slot, const void* start, size_t length) {
    if (slot <= 0) return true; // an unregistered heap still works; delete just cannot find it
    const auto address = reinterpret_cast<uintptr_t>(start);
    if (!InRange(address, length)) return false;
    const uintptr_t first = address >> kPageShift;
    // Inclusive: 0x20 bytes at 0x1ff0 cover pages 1 and 2.
    const uintptr_t last = (address + length - 1) >> kPageShift;
    WriterLock lock;
    // All leaves exist before any byte changes, so a failure here leaves the ownership bytes as
    // they were.
    if (!EnsureLeaves(first, last)) return false;
    for (uintptr_t page = first; page <= last; ++page) {
        auto entry = Entry(LeafOf(page), page);
        entry.store(static_cast<uint8_t>((entry.load(std::memory_order_relaxed) & kCallerMark) | slot),
                    std::memory_order_release);
    }
    return true;
}

// Must run before the memory is unmapped: the system could give the addresses to another heap,
// whose fresh entries this would then clear.
void HeapRegistry::RemoveSystemRange(int slot, const void* start, size_t length) {
    const auto address = reinterpret_cast<uintptr_t>(start);
    if (slot <= 0 || !InRange(address, length)) return;
    const uintptr_t first = address >> kPageShift;
    const uintptr_t last = (address + length - 1) >> kPageShift;
    WriterLock lock;
    for (uintptr_t page = first; page <= last; ++page) {
        uint8_t* leaf = LeafOf(page);
        if (!leaf) continue;
        auto entry = Entry(leaf, page);
        entry.store(static_cast<uint8_t>(entry.load(std::memory_order_relaxed) & kCallerMark),
                    std::memory_order_release);
    }
}

bool HeapRegistry::AddCallerRange(int slot, const void* start, size_t length) {
    if (slot <= 0) return true;
    const auto address = reinterpret_cast<uintptr_t>(start);
    if (!InRange(address, length)) return false;
    const uintptr_t first = address >> kPageShift;
    const uintptr_t last = (address + length - 1) >> kPageShift;
    WriterLock lock;
    if (!EnsureLeaves(first, last)) return false;
    if (sRangeCount == sRangeCapacity) {
        const size_t capacity = sRangeCapacity ? sRangeCapacity * 2 : 256;
        auto* ranges = static_cast<CallerRange*>(MapZeroed(capacity * sizeof(CallerRange)));
        if (!ranges) return false;
        if (sRanges) {
            std::memcpy(ranges, sRanges, sRangeCount * sizeof(CallerRange));
            munmap(sRanges, sRangeCapacity * sizeof(CallerRange));
        }
        sRanges = ranges;
        sRangeCapacity = capacity;
    }
    sRanges[sRangeCount++] = CallerRange{address, address + length, slot};
    for (uintptr_t page = first; page <= last; ++page) {
        Entry(LeafOf(page), page).fetch_or(kCallerMark, std::memory_order_release);
    }
    return true;
}

void HeapRegistry::RemoveCallerRange(int slot, const void* start, size_t length) {
    const auto address = reinterpret_cast<uintptr_t>(start);
    if (slot <= 0 || !InRange(address, length)) return;
    WriterLock lock;
    for (size_t i = 0; i < sRangeCount; ++i) {
        if (sRanges[i].mStart == address && sRanges[i].mEnd == address + length && sRanges[i].mSlot == slot) {
            // Order carries no meaning, so the last entry fills the gap.
            sRanges[i] = sRanges[--sRangeCount];
            break;
        }
    }
    const uintptr_t first = address >> kPageShift;
    const uintptr_t last = (address + length - 1) >> kPageShift;
    for (uintptr_t page = first; page <= last; ++page) {
        uint8_t* leaf = LeafOf(page);
        // Checked after the range has left the list, or it would keep its own mark alive. A
        // neighbour ending on the same page still keeps it.
        if (!leaf || AnyRangeTouches(page)) continue;
        Entry(leaf, page).fetch_and(kSlotMask, std::memory_order_release);
    }
}

GeneralAllocator* HeapRegistry::FindOwner(const void* address) {
    const auto value = reinterpret_cast<uintptr_t>(address);
    // A higher address would index past the root table.
    if (value >> kAddressBits) return nullptr;
    const uintptr_t page = value >> kPageShift;
    uint8_t* leaf = LeafOf(page);
    if (!leaf) return nullptr;
    const uint8_t entry = Entry(leaf, page).load(std::memory_order_acquire);
    if (entry == 0) return nullptr;
    if (!(entry & kCallerMark)) return sHeaps[entry].load(std::memory_order_acquire);
    return FindInRanges(value, entry & kSlotMask);
}

} // namespace Zazi::Allocator
