#pragma once
// Table-driven CRC-32 over stored data: polynomial 0x04C11DB7, most significant bit first.
// The caller picks the initial value; 0xFFFFFFFF with inversion is the CRC-32/BZIP2 variant.
#include <cstddef>
#include <cstdint>

namespace Zazi::StdC {

uint32_t Crc32(const void* data, size_t length, uint32_t initialValue, bool invertResult);

} // namespace Zazi::StdC
