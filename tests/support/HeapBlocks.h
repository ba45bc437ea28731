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

inline bool Holds(const void* block, size_t size, uint8_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != seed) return false;
    }
    return true;
}

} // namespace TestSupport
