/*
 * Computes a CRC a byte at a time through a 256-entry table built at compile time.
 */
#include "runtime/Crc32.h"

#include <array>

namespace Zazi::StdC {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

} // namespace

uint32_t Crc32(const void* data, size_t length, uint32_t initialValue, bool invertResult) {
    uint32_t value = initialValue;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The value's top byte, mixed with the next input byte, picks the entry. A length of 0 leaves
    // the initial value, inverted if asked.
    for (size_t i = 0; i < length; ++i) value = kCrcTable[(bytes[i] ^ (value >> 24)) & 0xFF] ^ (value << 8);
    return invertResult ? ~value : value;
}

} // namespace Zazi::StdC
