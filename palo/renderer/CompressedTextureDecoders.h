#pragma once
// Software decoders of the compressed texture formats, for a GPU that cannot sample them:
// ETC1 (with the PKM header test), PVRTC version 1, S3TC (DXT1, DXT3, DXT5) and ATC. Each works
// on whole blocks, writes into the caller's buffer and allocates nothing. Each takes the length
// of its input and decodes only the blocks that lie wholly inside it: the rest of the output
// stays as the caller left it. A side that is not a multiple of the block's side still takes a
// whole block at its end, of which only the pixels inside the picture are written.
#include <cstddef>
#include <cstdint>

namespace palo2d {

constexpr size_t kPkmHeaderSize = 16;

// The 16-byte PKM header: magic "PKM 10", format 0, padded sizes at least the real ones and at
// most 3 above them. False for an input shorter than the header.
bool etc1PkmIsValid(const uint8_t* header, size_t length);
uint16_t etc1PkmGetWidth(const uint8_t* header);
uint16_t etc1PkmGetHeight(const uint8_t* header);

// ETC1 blocks in row-major order into width x height pixels of pixelSize bytes (3: RGB888,
// 2: little-endian RGB565), rows stride bytes apart. -1 (nothing written) for another
// pixelSize.
int etc1DecodeImage(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height,
                    uint32_t pixelSize, uint32_t stride);

// Width x height RGBA8888 pixels from PVRTC version 1 data (4 bpp, or 2 bpp when twoBitMode).
// Answers width x height / 2. Data shorter than the block grid, or a grid whose sides are not
// powers of two, decodes nothing.
int pvrtcDecompress(const uint8_t* input, size_t inputLength, uint32_t width, uint32_t height, uint8_t* output,
                    bool twoBitMode);

// S3TC kinds 1 (DXT1), 3 (DXT3), 5 (DXT5) into width x height RGBA8888 pixels; another kind
// writes nothing. The blocks are read row by row, (width + 3) / 4 to a row; the caller zeroes
// the output first.
void s3tcDecode(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height, int kind);

// ATC kinds 1 (colour only), 3 (explicit alpha), 5 (interpolated alpha), as s3tcDecode.
void atitcDecode(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height, int kind);

// Bytes that the decoders above read for a level of that size: the length a container must
// hold for it. Zero for an unknown kind.
size_t s3tcLevelSize(uint32_t width, uint32_t height, int kind);
size_t etc1LevelSize(uint32_t width, uint32_t height);
size_t pvrtcLevelSize(uint32_t width, uint32_t height, bool twoBitMode);

} // namespace palo2d
