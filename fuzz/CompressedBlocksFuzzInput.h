#pragma once
// The shared input layout of the compressed-texture decoder targets: byte 0 the width and
// byte 1 the height (1 to 64 pixels each), byte 2 a mode, then the blocks.
#include <cstddef>
#include <cstdint>

struct CompressedBlocksInput {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t mode = 0;
    const uint8_t* blocks = nullptr;
    size_t length = 0;
};

inline bool ReadCompressedBlocksInput(const uint8_t* data, size_t size, CompressedBlocksInput& input) {
    if (size < 3) return false;
    input.width = data[0] % 64 + 1;
    input.height = data[1] % 64 + 1;
    input.mode = data[2];
    input.blocks = data + 3;
    input.length = size - 3;
    return true;
}
