#pragma once
// Sizes and fill patterns the heap's suites share: a block is filled with one byte and later
// checked to still hold it, which shows a block handed out twice or overwritten by the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TestSupport {

inline constexpr size_t kKiB = 1024;
inline constexpr size_t kMiB = 1024 * kKiB;

inline void Fill(void* block, size_t size, uint8_t seed) { std::memset(block, seed, size); }

// Compared a page at a time against a page of the seed: the thread sanitizer's unoptimised test
// code paid a checked read and a call per byte, most of the heap's threaded cases' time.
inline bool Holds(const void* block, size_t size, uint8_t seed) {
    uint8_t page[4096];
    std::memset(page, seed, sizeof(page));
    const auto* bytes = static_cast<const uint8_t*>(block);
    for (size_t done = 0; done < size; done += sizeof(page)) {
        const size_t take = size - done < sizeof(page) ? size - done : sizeof(page);
        if (std::memcmp(bytes + done, page, take) != 0) return false;
    }
    return true;
}

} // namespace TestSupport
