#include "host/DrawingHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <sys/mman.h>

namespace Zazi::Brasq {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

// The largest block the heap serves itself: a 2048 x 2048 texture of four bytes a texel is 16 MB.
constexpr size_t kLargestHeapBlock = size_t{32} << 20;
// The stretch marked for large pages: a board's atlases, its fonts' pages and the renderer's
// own buffers with room to spare.
constexpr size_t kReserveBlock = size_t{16} << 20;
constexpr int kReserveBlocks = 8;
constexpr size_t kLargePage = size_t{2} << 20;
// The heap's own bookkeeping between two blocks.
constexpr size_t kBlockSlack = 4096;
// About what the launch takes from the heap before the board shows (its atlases, the renderer's
// compiled shaders and buffers): memory it would touch anyway.
constexpr size_t kResidentAhead = size_t{64} << 20;
// The C library's own thresholds before it moves them: a block from 128 KB has a mapping of its
// own, and a free top from 128 KB goes back.
constexpr int kLibraryThreshold = 128 * 1024;

enum class HeapState { kPlain, kPrepared, kGivenBack };
HeapState gHeapState = HeapState::kPlain;

} // namespace

bool PrepareDrawingHeap() {
    if constexpr (kSanitizerHeap) return false;
    if (gHeapState == HeapState::kPrepared) return true;
    if (gHeapState == HeapState::kGivenBack) return false;
    // The threshold is fixed from here on (the C library would otherwise move it with each freed
    // mapping), and the heap keeps its freed top up to the reserve rather than giving it back at
    // once, or the reserve would be gone at the first free.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) != 1 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kReserveBlock * (kReserveBlocks + 1))) != 1) {
        return false;
    }
    void* blocks[kReserveBlocks] = {};
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (void*& block : blocks) {
        block = std::malloc(kReserveBlock);
        if (!block) break;
        const auto at = reinterpret_cast<uintptr_t>(block);
        if (at < low) low = at;
        if (at + kReserveBlock > high) high = at + kReserveBlock;
    }
    // The main heap grows in one piece, so the blocks lie end to end. Should they not (the heap
    // could not grow in place), the span between them may hold other mappings: nothing is advised.
    const bool inOnePiece = high != 0 && high - low <= kReserveBlocks * (kReserveBlock + kBlockSlack);
    const uintptr_t start = (low + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = high & ~(kLargePage - 1);
    const bool advised = inOnePiece && end > start &&
                         ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    for (void* block : blocks) std::free(block);
    // The stretch used first is made resident now on a thread of its own, while this one loads
    // the window system and the drawing library: the first touch of fresh memory is the costly
    // part of a texture, and by the board's it is paid. The contents are not changed, so the
    // heap may already be handing out this memory meanwhile; a thread that cannot start only
    // leaves the cost where it was.
    if (advised) {
        const size_t length = std::min(kResidentAhead, end - start);
        try {
            std::thread([start, length] {
                ::madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
            }).detach();
        } catch (const std::system_error&) {
        }
    }
    gHeapState = HeapState::kPrepared;
    return true;
}

bool GiveBackDrawingHeap() {
    if (gHeapState != HeapState::kPrepared) return false;
    gHeapState = HeapState::kGivenBack;
    mallopt(M_MMAP_THRESHOLD, kLibraryThreshold);
    mallopt(M_TRIM_THRESHOLD, kLibraryThreshold);
    // The free stretches inside the heap too, not only its top: a texture freed below a live
    // block would otherwise stay resident.
    ::malloc_trim(0);
    return true;
}

} // namespace Zazi::Brasq
