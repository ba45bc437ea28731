// RefPack decompression of packed records: the bound from the header, the check, and the
// decompression into a block of exactly the declared size.
#include "data/resources/CompressionRefpack.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using Zazi::ResourceMan::CompressionRefpack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CompressionRefpack codec;
    const int32_t length = static_cast<int32_t>(size);
    codec.IsValid(data, length);
    const int32_t declared = codec.Decompress(data, length, nullptr, 0);
    // Larger outputs say nothing new and only slow the search down.
    if (declared <= 0 || declared > (1 << 20)) return 0;
    std::vector<uint8_t> out(static_cast<size_t>(declared));
    codec.Decompress(data, length, out.data(), declared);
    // A destination too small by one must be refused, never overrun.
    if (declared > 1) {
        std::vector<uint8_t> shorter(static_cast<size_t>(declared - 1));
        codec.Decompress(data, length, shorter.data(), declared - 1);
    }
    return 0;
}
