// ETC1 blocks of a PKM file or a PVR level, decoded into an output of exactly the picture's
// size (3 or 2 bytes a pixel, by the mode's low bit), and the PKM header test.
#include "fuzz/CompressedBlocksFuzzInput.h"
#include "palo/renderer/CompressedTextureDecoders.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    palo2d::etc1PkmIsValid(data, size);
    CompressedBlocksInput input;
    if (!ReadCompressedBlocksInput(data, size, input)) return 0;
    const uint32_t pixelSize = input.mode & 1 ? 2 : 3;
    std::vector<uint8_t> out(size_t(input.width) * input.height * pixelSize);
    palo2d::etc1DecodeImage(input.blocks, input.length, out.data(), input.width, input.height, pixelSize,
                            input.width * pixelSize);
    return 0;
}
