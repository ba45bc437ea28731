/*
 * Turns ETC1, S3TC, ATC and PVRTC data into plain pixels on the CPU. ETC1, S3TC and ATC go block
 * by block in row order and clip the last blocks to the picture; S3TC and ATC share one loop,
 * DecodeBlocks(), and differ only in the palette function given to it. PVRTC goes pixel by pixel,
 * since each pixel blends the colours of four neighbouring blocks stored in twiddled order. The
 * level-size functions tell how many input bytes a picture takes. No state is kept between calls,
 * and the caller provides an output buffer large enough for the whole picture.
 */
#include "palo/renderer/CompressedTextureDecoders.h"

#include <algorithm>
#include <cstring>

namespace palo2d {

namespace {

// PKM headers hold their numbers with the high byte first, while the S3TC, ATC and PVRTC words
// below have the low byte first. Assembling them from bytes also avoids any need for alignment.
inline uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Clamps before narrowing, as a plain cast would wrap: 255 + 8 would become 7.
inline uint8_t ClampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// ---- ETC1 ----

constexpr int kEtc1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// One 8-byte block into 4x4 RGB triples, pixel (x, y) at (y * 4 + x) * 3.
void DecodeEtc1Block(const uint8_t* block, uint8_t* rgb) {
    // The block is read with its high byte first: the upper word has the colours, tables and
    // flags, the lower word two index bits per pixel.
    const uint32_t high = uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    const uint32_t low = uint32_t(block[4]) << 24 | uint32_t(block[5]) << 16 | uint32_t(block[6]) << 8 | block[7];
    const bool diff = (high & 2) != 0;
    const bool flip = (high & 1) != 0;
    int base[2][3];
    // Differential mode: each channel has a 5-bit first colour and a signed 3-bit step to the
    // second. For red these are bits 27 to 31 and 24 to 26.
    if (diff) {
        for (int c = 0; c < 3; ++c) {
            const int shift = 27 - c * 8;
            const int first = static_cast<int>(high >> shift) & 31;
            int delta = static_cast<int>(high >> (shift - 3)) & 7;
            // Three-bit two's complement: 4 to 7 stand for -4 to -1.
            if (delta >= 4) delta -= 8;
            const int second = (first + delta) & 31;
            // Five bits are widened by repeating the top ones: 16 becomes 128 | 4 = 132, and 31
            // becomes 255.
            base[0][c] = first << 3 | first >> 2;
            base[1][c] = second << 3 | second >> 2;
        }
    } else {
        // Individual mode: two independent 4-bit colours, each widened by doubling the digit, so
        // 10 becomes 170.
        for (int c = 0; c < 3; ++c) {
            const int shift = 28 - c * 8;
            const int first = static_cast<int>(high >> shift) & 15;
            const int second = static_cast<int>(high >> (shift - 4)) & 15;
            base[0][c] = first << 4 | first;
            base[1][c] = second << 4 | second;
        }
    }
    // Each half of the block has its own row of the modifier table.
    const int table[2] = {static_cast<int>(high >> 5) & 7, static_cast<int>(high >> 2) & 7};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // The flip bit splits the block into an upper and a lower half; without it the halves
            // are left and right.
            const int sub = flip ? (y >= 2) : (x >= 2);
            // Pixels are numbered down the columns, so (1, 0) is bit 4. The low index bits fill
            // the lower 16 bits of the word and the high ones the upper 16.
            const int bit = x * 4 + y;
            const int lsb = static_cast<int>(low >> bit) & 1;
            const int msb = static_cast<int>(low >> (bit + 16)) & 1;
            int modifier = kEtc1Modifiers[table[sub]][lsb];
            // The low bit picks the size and the high bit the sign. With table 0 the indices 0, 1,
            // 2, 3 mean +2, +8, -2, -8.
            if (msb) modifier = -modifier;
            uint8_t* out = rgb + (y * 4 + x) * 3;
            for (int c = 0; c < 3; ++c) out[c] = ClampByte(base[sub][c] + modifier);
        }
    }
}

// ---- S3TC and ATC ----

struct Rgba {
    int r, g, b, a;
};

// The block's pixels that lie inside the picture: a picture whose side is not a multiple of 4
// leaves the last blocks of that side partly unused.
void WriteBlock(uint8_t* output, uint32_t width, uint32_t height, uint32_t bx, uint32_t by, const Rgba* palette,
                uint32_t indices, const int* alpha) {
    for (int i = 0; i < 16; ++i) {
        const size_t x = size_t(bx) * 4 + i % 4, y = size_t(by) * 4 + i / 4;
        // Output rows are packed at width * 4 bytes, so a pixel past the right edge would land in
        // the next row, and one past the bottom beyond the buffer.
        if (x >= width || y >= height) continue;
        // Indices run along the rows from the lowest bits, two per pixel: pixel (1, 2) is i = 9
        // and uses bits 18 and 19.
        const Rgba& colour = palette[(indices >> (2 * i)) & 3];
        uint8_t* out = output + (y * width + x) * 4;
        out[0] = static_cast<uint8_t>(colour.r);
        out[1] = static_cast<uint8_t>(colour.g);
        out[2] = static_cast<uint8_t>(colour.b);
        out[3] = static_cast<uint8_t>(alpha ? alpha[i] : colour.a);
    }
}

// Alpha of the 16 pixels of a DXT3/DXT5-style block from its first 8 bytes; false when the
// kind has no alpha block.
bool DecodeAlphaBlock(const uint8_t* block, int kind, int* alpha) {
    if (kind == 3) {
        // Four bits per pixel, low half of each byte first. Multiplying by 17 spreads 0 to 15 over
        // the full byte range: 8 gives 136 and 15 gives 255.
        for (int i = 0; i < 16; ++i) alpha[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
        return true;
    }
    if (kind == 5) {
        const int a0 = block[0], a1 = block[1];
        int table[8] = {a0, a1};
        if (a0 >= a1) {
            // Six steps between the two ends: with 70 and 0, entry 2 is 6 * 70 / 7 = 60 and entry
            // 7 is 10.
            for (int k = 1; k <= 6; ++k) table[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        } else {
            // With the smaller end first there are four steps, and the last two entries are fixed
            // to clear and opaque. For 0 and 50 the steps are 10, 20, 30 and 40.
            for (int k = 1; k <= 4; ++k) table[k + 1] = ((5 - k) * a0 + k * a1) / 5;
            table[6] = 0;
            table[7] = 255;
        }
        // The 16 three-bit indices fill 48 bits, and some cross a byte border, so the six bytes
        // are joined before they are split.
        uint64_t bits = 0;
        for (int b = 0; b < 6; ++b) bits |= uint64_t(block[2 + b]) << (8 * b);
        for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
        return true;
    }
    return false;
}

// The 0 for an unknown kind makes DecodeBlocks() return without output and s3tcLevelSize() answer
// 0.
size_t BlockBytes(int kind) { return kind == 1 ? 8 : kind == 3 || kind == 5 ? 16 : 0; }

// Input shorter than the picture needs ends the work at the last whole block; the remaining output
// is not written and the caller is not told.
template <typename Palette>
void DecodeBlocks(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height,
                  int kind, Palette makePalette) {
    const size_t blockBytes = BlockBytes(kind);
    if (blockBytes == 0) return;
    // Kinds 3 and 5 take alpha from their alpha block, so the 0 in their palette is never written
    // out.
    const int baseAlpha = kind == 1 ? 255 : 0;
    size_t offset = 0;
    // Every row holds as many blocks as cover its width, the last one partly outside.
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx, offset += blockBytes) {
            if (offset + blockBytes > inputLength) return;
            const uint8_t* block = input + offset;
            int alpha[16];
            const bool hasAlpha = DecodeAlphaBlock(block, kind, alpha);
            // In 16-byte blocks the colour half follows the 8 alpha bytes.
            const uint8_t* colour = hasAlpha ? block + 8 : block;
            Rgba palette[4];
            makePalette(ReadLe16(colour), ReadLe16(colour + 2), baseAlpha, kind, palette);
            WriteBlock(output, width, height, bx, by, palette, ReadLe32(colour + 4), hasAlpha ? alpha : nullptr);
        }
    }
}

// Weights add up to 3, and times 21 shifted by 6 stands for a division by 3 that comes out
// slightly low: 248 and 0 with weights 2 and 1 give 496 * 21 >> 6 = 162.
Rgba Mix(const Rgba& p0, const Rgba& p1, int w0, int w1, int alpha) {
    return {(w0 * p0.r + w1 * p1.r) * 21 >> 6, (w0 * p0.g + w1 * p1.g) * 21 >> 6, (w0 * p0.b + w1 * p1.b) * 21 >> 6,
            alpha};
}

// A 5- or 6-bit channel widened to a byte: its top bits repeat in the low ones, so that the
// largest value becomes 255 and not 248 or 252.
int Widen5(int value) { return value << 3 | value >> 2; }
int Widen6(int value) { return value << 2 | value >> 4; }

// Two thirds of the way from one colour to the other, to the nearest step.
Rgba S3tcThird(const Rgba& near, const Rgba& far, int alpha) {
    // The added 1 rounds to nearest: for 255 and 0 the result is 170, and with the ends exchanged
    // 85.
    return {(2 * near.r + far.r + 1) / 3, (2 * near.g + far.g + 1) / 3, (2 * near.b + far.b + 1) / 3, alpha};
}

void S3tcPalette(uint16_t c0, uint16_t c1, int baseAlpha, int kind, Rgba* palette) {
    auto expand = [baseAlpha](uint16_t c) {
        return Rgba{Widen5((c >> 11) & 31), Widen6((c >> 5) & 63), Widen5(c & 31), baseAlpha};
    };
    palette[0] = expand(c0);
    palette[1] = expand(c1);
    // For kind 1 the order of the raw 16-bit values selects the mode: the larger first gives two
    // blends at thirds, otherwise one halfway colour and a transparent black. Kinds 3 and 5 use
    // thirds whatever the order.
    if (c0 > c1 || kind == 3 || kind == 5) {
        palette[2] = S3tcThird(palette[0], palette[1], baseAlpha);
        palette[3] = S3tcThird(palette[1], palette[0], baseAlpha);
    } else {
        palette[2] = {(palette[0].r + palette[1].r) >> 1, (palette[0].g + palette[1].g) >> 1,
                      (palette[0].b + palette[1].b) >> 1, baseAlpha};
        palette[3] = {0, 0, 0, 0};
    }
}

void AtcPalette(uint16_t c0, uint16_t c1, int baseAlpha, int /*kind*/, Rgba* palette) {
    const Rgba colour0{(c0 & 31) << 3, (((c0 >> 4) & 63) << 2) | ((c0 >> 8) & 3), ((c0 >> 10) & 31) << 3, baseAlpha};
    const Rgba colour1{(c1 & 31) << 3, (((c1 >> 5) & 63) << 2) | ((c1 >> 9) & 3), ((c1 >> 11) & 31) << 3, baseAlpha};
    // The top bit of the first colour selects the mode. When set, index 0 is black, one entry is a
    // difference and the two ends sit at 2 and 3; when clear, the ends are at 0 and 3 with two
    // blends between.
    if (c0 & 0x8000) {
        palette[0] = {0, 0, 0, 0};
        // The difference is per channel on the expanded bytes, wrapping inside a byte.
        palette[1] = {(colour0.r - colour1.r / 4) & 0xFE, (colour0.g - colour1.g / 4) & 0xFF,
                      (colour0.b - colour1.b / 4) & 0xFF, baseAlpha};
        palette[2] = colour0;
        palette[3] = colour1;
    } else {
        palette[0] = colour0;
        palette[1] = Mix(colour0, colour1, 2, 1, baseAlpha);
        palette[2] = Mix(colour0, colour1, 1, 2, baseAlpha);
        palette[3] = colour1;
    }
}

// ---- PVRTC ----

// The Morton (twiddled) position of block (x, y) in a grid of blocksX x blocksY (powers of two
// are not required: the bits beyond the smaller side go on top unchanged).
size_t TwiddleIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
    // Bits are interleaved only as far as the smaller side reaches, y in the lower bit of each
    // pair. On a 4 by 2 grid, (3, 1) gives 3 from the first pair, and the rest 3 / 2 = 1 is placed
    // at bit 2, making 7, the last block.
    const uint32_t smaller = std::min(blocksX, blocksY);
    size_t index = 0;
    int shift = 0;
    uint32_t bit = 1;
    for (; bit < smaller; bit <<= 1, shift += 2) {
        if (y & bit) index |= size_t(1) << shift;
        if (x & bit) index |= size_t(1) << (shift + 1);
    }
    const uint32_t rest = blocksX > blocksY ? x / bit : y / bit;
    return index | size_t(rest) << shift;
}

// Colours A and B of a block in 5-5-5-4 precision (red, green, blue 5 bits, alpha 4 bits).
void PvrtcColours(uint32_t colourWord, Rgba& a, Rgba& b) {
    // Bit 0 is masked off because it is the mode flag that pvrtcDecompress() reads separately.
    const uint32_t first = colourWord & 0xFFFE;
    // Bit 15 marks an opaque colour with alpha 15. Otherwise three alpha bits are doubled, so the
    // highest translucent alpha is 14, and the narrower channels are widened to five bits. The
    // second colour below works the same way, but has one more blue bit.
    if (first & 0x8000) {
        const int blue = (first >> 1) & 15;
        a = {int(first >> 10) & 31, int(first >> 5) & 31, blue << 1 | blue >> 3, 15};
    } else {
        const int red = (first >> 8) & 15, green = (first >> 4) & 15, blue = (first >> 1) & 7;
        a = {red << 1 | red >> 3, green << 1 | green >> 3, blue << 2 | blue >> 1, int((first >> 12) & 7) << 1};
    }
    const uint32_t second = colourWord >> 16;
    if (second & 0x8000) {
        b = {int(second >> 10) & 31, int(second >> 5) & 31, int(second) & 31, 15};
    } else {
        const int red = (second >> 8) & 15, green = (second >> 4) & 15, blue = second & 15;
        b = {red << 1 | red >> 3, green << 1 | green >> 3, blue << 1 | blue >> 3, int((second >> 12) & 7) << 1};
    }
}

// Modulation weight (of 8) of pixel (x, y) inside its block, and whether it punches alpha.
constexpr int kPvrtcWeights[4] = {0, 3, 5, 8};
constexpr int kPvrtcPunchWeights[4] = {0, 4, 4, 8};

// The weight is the share of colour B: 0 gives pure A and 8 pure B. The modulation word has 32
// bits, two for each of 16 pixels or one for each of 32.
int PvrtcWeight(uint32_t modulation, bool modeFlag, bool twoBitMode, int x, int y, bool& punch) {
    punch = false;
    if (!twoBitMode) {
        const int value = (modulation >> (2 * (y * 4 + x))) & 3;
        if (!modeFlag) return kPvrtcWeights[value];
        // Index 2 mixes half and half like index 1, but also tells the caller to clear the pixel's
        // alpha.
        if (value == 2) punch = true;
        return kPvrtcPunchWeights[value];
    }
    if (!modeFlag) return (modulation >> (y * 8 + x)) & 1 ? 8 : 0;
    // Two bits for every other pixel in a checkerboard; the pixels between take the mean of
    // their stored neighbours inside the block.
    auto stored = [modulation](int sx, int sy) {
        // Only pixels with an even x + y have a slot, so halving the position numbers them without
        // gaps: (0, 0) is slot 0 and (1, 1) is 9 / 2 = 4.
        const int slot = (sy * 8 + sx) / 2;
        return kPvrtcWeights[(modulation >> (2 * slot)) & 3];
    };
    if ((x + y) % 2 == 0) return stored(x, y);
    int sum = 0, count = 0;
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        // Neighbours in other blocks are left out, so a corner pixel such as (7, 0) averages two
        // values and an inner one four.
        if (nx < 0 || nx >= 8 || ny < 0 || ny >= 4) continue;
        sum += stored(nx, ny);
        ++count;
    }
    // Half the count is added to round to nearest: 3 and 8 give (11 + 1) / 2 = 6.
    return count ? (sum + count / 2) / count : 0;
}

} // namespace

// Accepts a header only if the magic and a zero type field match, and each padded side exceeds the
// real one by 0 to 3 pixels.
bool etc1PkmIsValid(const uint8_t* header, size_t length) {
    if (!header || length < kPkmHeaderSize || std::memcmp(header, "PKM 10", 6) != 0) return false;
    if (ReadBe16(header + 6) != 0) return false;
    const int paddedWidth = ReadBe16(header + 8), paddedHeight = ReadBe16(header + 10);
    const int width = ReadBe16(header + 12), height = ReadBe16(header + 14);
    return paddedWidth >= width && paddedWidth - width <= 3 && paddedHeight >= height && paddedHeight - height <= 3;
}

// Answers the real width, not the padded one. Neither this nor the height call checks the pointer,
// so call etc1PkmIsValid() first.
uint16_t etc1PkmGetWidth(const uint8_t* header) { return ReadBe16(header + 12); }
uint16_t etc1PkmGetHeight(const uint8_t* header) { return ReadBe16(header + 14); }

// Sides are rounded up to whole blocks: 5 by 5 takes 2 * 2 * 8 = 32 bytes.
size_t etc1LevelSize(uint32_t width, uint32_t height) { return size_t((width + 3) / 4) * ((height + 3) / 4) * 8; }

// Writes RGB888 for a pixelSize of 3 and RGB565 for 2; others answer -1. The stride is the byte
// length of an output row and may include padding. Input that ends early also answers 0, with the
// rest of the output unwritten.
int etc1DecodeImage(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height,
                    uint32_t pixelSize, uint32_t stride) {
    if (pixelSize != 2 && pixelSize != 3) return -1;
    const uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    size_t offset = 0;
    uint8_t rgb[16 * 3];
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx, offset += 8) {
            if (offset + 8 > inputLength) return 0;
            DecodeEtc1Block(input + offset, rgb);
            // Clips the last column of blocks: a width of 6 leaves 2 columns in the second block.
            const uint32_t columns = std::min<uint32_t>(4, width - bx * 4);
            const uint32_t rows = std::min<uint32_t>(4, height - by * 4);
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* row = output + size_t(by * 4 + y) * stride + size_t(bx) * 4 * pixelSize;
                for (uint32_t x = 0; x < columns; ++x) {
                    const uint8_t* p = rgb + (y * 4 + x) * 3;
                    if (pixelSize == 3) {
                        std::memcpy(row + x * 3, p, 3);
                    } else {
                        // The low byte comes first: it has the lower three of the six green bits
                        // above five bits of blue, and the next byte has red with the upper three
                        // green bits.
                        row[x * 2] = static_cast<uint8_t>((((p[1] >> 2) << 5) | (p[2] >> 3)) & 0xFF);
                        row[x * 2 + 1] = static_cast<uint8_t>((p[0] & 0xF8) | (p[1] >> 5));
                    }
                }
            }
        }
    }
    return 0;
}

// At least two blocks are counted in each direction, so a 4 by 4 picture still takes 32 bytes.
size_t pvrtcLevelSize(uint32_t width, uint32_t height, bool twoBitMode) {
    const size_t blocksX = std::max<uint32_t>(twoBitMode ? width / 8 : width / 4, 2);
    const size_t blocksY = std::max<uint32_t>(height / 4, 2);
    return blocksX * blocksY * 8;
}

// The returned number depends only on the picture's size and is the same when the input is
// refused, so it does not show whether pixels were written.
int pvrtcDecompress(const uint8_t* input, size_t inputLength, uint32_t width, uint32_t height, uint8_t* output,
                    bool twoBitMode) {
    const int blockWidth = twoBitMode ? 8 : 4, blockHeight = 4;
    const uint32_t blocksX = std::max<uint32_t>(width / blockWidth, 2);
    const uint32_t blocksY = std::max<uint32_t>(height / 4, 2);
    const int answer = static_cast<int>(width * height / 2);
    if (!input || inputLength < size_t(blocksX) * blocksY * 8) return answer;
    // The twiddled order is defined on grids whose sides are powers of two; on any other grid
    // a block's position would fall outside the data.
    if ((blocksX & (blocksX - 1)) != 0 || (blocksY & (blocksY - 1)) != 0) return answer;
    auto block = [&](int bx, int by) {
        // Wraps block positions in both directions; the inner addition is needed because % keeps
        // the sign in C++, so -1 becomes the last block.
        const uint32_t x = static_cast<uint32_t>((bx % int(blocksX) + int(blocksX)) % int(blocksX));
        const uint32_t y = static_cast<uint32_t>((by % int(blocksY) + int(blocksY)) % int(blocksY));
        return input + TwiddleIndex(x, y, blocksX, blocksY) * 8;
    };
    const int area = blockWidth * blockHeight;
    for (uint32_t py = 0; py < height; ++py) {
        for (uint32_t px = 0; px < width; ++px) {
            // The block colours sit at the blocks' centres and spread bilinearly to the pixels
            // between them, wrapping at the edges.
            const int sx = int(px) - blockWidth / 2, sy = int(py) - blockHeight / 2;
            // Pixels left of the first centre would be rounded towards 0 by the division, so -1 is
            // given directly. For px = 0 and 4-pixel blocks, sx is -2 and fx becomes 2, halfway
            // between the last block and the first.
            const int bx0 = sx >= 0 ? sx / blockWidth : -1, by0 = sy >= 0 ? sy / blockHeight : -1;
            const int fx = sx - bx0 * blockWidth, fy = sy - by0 * blockHeight;
            // The four weights add up to the block's area, 16 or 32, which the final division
            // takes out again.
            const int weights[4] = {(blockWidth - fx) * (blockHeight - fy), fx * (blockHeight - fy),
                                    (blockWidth - fx) * fy, fx * fy};
            const uint8_t* corners[4] = {block(bx0, by0), block(bx0 + 1, by0), block(bx0, by0 + 1),
                                         block(bx0 + 1, by0 + 1)};
            int sumA[4] = {}, sumB[4] = {};
            for (int k = 0; k < 4; ++k) {
                Rgba a, b;
                PvrtcColours(ReadLe32(corners[k] + 4), a, b);
                sumA[0] += weights[k] * a.r, sumA[1] += weights[k] * a.g, sumA[2] += weights[k] * a.b;
                sumA[3] += weights[k] * a.a;
                sumB[0] += weights[k] * b.r, sumB[1] += weights[k] * b.g, sumB[2] += weights[k] * b.b;
                sumB[3] += weights[k] * b.a;
            }
            // Only the colours are blended across blocks; the modulation bits and the mode flag
            // come from the pixel's own block.
            const uint8_t* own = block(int(px) / blockWidth, int(py) / blockHeight);
            bool punch = false;
            const int weight = PvrtcWeight(ReadLe32(own), (ReadLe32(own + 4) & 1) != 0, twoBitMode,
                                           int(px) % blockWidth, int(py) % blockHeight, punch);
            uint8_t* out = output + (size_t(py) * width + px) * 4;
            for (int c = 0; c < 4; ++c) {
                // Interpolated in 5-bit (4-bit alpha) steps, then scaled to a byte.
                const int top = c == 3 ? 15 : 31;
                const int mixed = sumA[c] * (8 - weight) + sumB[c] * weight;
                // The divisor is the largest possible sum and half of it is added for rounding.
                // With 4-pixel blocks, red 31 throughout and weight 0, mixed is 496 * 8 = 3968,
                // and the result is 255.
                out[c] = static_cast<uint8_t>((int64_t(mixed) * 255 + int64_t(top) * area * 4) / (int64_t(top) * area * 8));
            }
            // Done after the loop, which would otherwise overwrite the cleared alpha.
            if (punch) out[3] = 0;
        }
    }
    return answer;
}

// A 5 by 5 picture has four blocks: 32 bytes for kind 1 and 64 for kinds 3 and 5.
size_t s3tcLevelSize(uint32_t width, uint32_t height, int kind) {
    return size_t((width + 3) / 4) * ((height + 3) / 4) * BlockBytes(kind);
}

// Output is tightly packed RGBA, four bytes per pixel.
void s3tcDecode(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height, int kind) {
    DecodeBlocks(input, inputLength, output, width, height, kind, S3tcPalette);
}

void atitcDecode(const uint8_t* input, size_t inputLength, uint8_t* output, uint32_t width, uint32_t height,
                 int kind) {
    DecodeBlocks(input, inputLength, output, width, height, kind, AtcPalette);
}

} // namespace palo2d
