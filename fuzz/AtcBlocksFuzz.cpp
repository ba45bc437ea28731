// ATC colour-only, explicit-alpha and interpolated-alpha blocks (kinds 1, 3, 5 by the mode)
// into exactly width x height pixels.
#include "fuzz/CompressedBlocksFuzzInput.h"
#include "palo/renderer/CompressedTextureDecoders.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompressedBlocksInput input;
    if (!ReadCompressedBlocksInput(data, size, input)) return 0;
    static const int kKinds[4] = {1, 3, 5, 4};
    std::vector<uint8_t> out(size_t(input.width) * input.height * 4);
    palo2d::atitcDecode(input.blocks, input.length, out.data(), input.width, input.height, kKinds[input.mode % 4]);
    return 0;
}
