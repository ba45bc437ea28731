// PVRTC 4 bpp and 2 bpp blocks (by the mode's low bit) into exactly width x height pixels.
#include "fuzz/CompressedBlocksFuzzInput.h"
#include "palo/renderer/CompressedTextureDecoders.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompressedBlocksInput input;
    if (!ReadCompressedBlocksInput(data, size, input)) return 0;
    std::vector<uint8_t> out(size_t(input.width) * input.height * 4);
    palo2d::pvrtcDecompress(input.blocks, input.length, input.width, input.height, out.data(), input.mode & 1);
    return 0;
}
