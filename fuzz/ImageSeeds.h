/*
 * Builds small starting inputs in memory and passes each to a callback with its target's name and
 * its own. Write drives it all: the image target gets whole files, plain or wrapped, while most of
 * the block inputs are a short header from Blocks followed by bare blocks. Several buffers are
 * built once and reused further down, so changing one alters seeds of more than one target.
 */
#pragma once
// Seeds of the image decoders' fuzz targets, made with the tests' image writers (PNG and JPEG
// through Debian's encoders, the containers and blocks laid out by hand).
#include "tests/support/ImageFileWriters.h"
#include "tests/support/PlzContainers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ImageSeeds {

using Put = std::function<void(const std::string& target, const std::string& name, const std::string& bytes)>;

// Copying by range takes the length from the vector, so zero bytes inside a file survive.
inline std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// width and height (as the block targets read them: value + 1), a mode, then the blocks.
inline std::string Blocks(uint8_t width, uint8_t height, uint8_t mode, const std::vector<uint8_t>& blocks) {
    // Sizes are stored less one: 6 x 5 in mode 0 starts with the bytes 5, 4, 0. A width of 0 wraps
    // to 255, which reads back as 256.
    std::string out = {static_cast<char>(width - 1), static_cast<char>(height - 1), static_cast<char>(mode)};
    return out + Text(blocks);
}

// An empty callback throws at the first put. The strings are temporaries that die after each call,
// so the callback must copy what it keeps.
inline void Write(const Put& put) {
    using namespace TestSupport;
    std::vector<uint8_t> rgba(8 * 8 * 4);
    // The cast wraps modulo 256, and as 13 is odd the 256 bytes take every value once.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 13);
    const std::vector<uint8_t> png = PngFile(8, 8, rgba);
    put("image", "seed-png-rgba", Text(png));
    PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.greyTransparent = true;
    put("image", "seed-png-grey-trns", Text(PngFile(4, 2, {0, 1, 2, 3, 4, 5, 6, 7}, grey)));
    PngOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 4;
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    palette.interlaced = true;
    // Four bits a pixel packs a row of four into two bytes, and each index is 0 or 1, within the
    // two palette entries.
    put("image", "seed-png-palette-interlaced", Text(PngFile(4, 4, {0x01, 0x10, 0x11, 0x00, 0x01, 0x10, 0x11, 0x00}, palette)));
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 5);
    put("image", "seed-jpeg-rgb", Text(JpegFile(16, 8, 3, rgb, 80)));
    put("image", "seed-jpeg-grey", Text(JpegFile(8, 8, 1, std::vector<uint8_t>(64, 90))));
    put("image", "seed-tga-flipped", Text(TgaFile(2, 32, 2, 2, true, std::vector<uint8_t>(16, 7))));
    // The first packet repeats one pixel three times and the second holds one raw pixel, filling 2
    // x 2.
    put("image", "seed-tga-rle", Text(TgaFile(10, 24, 2, 2, false, {0x82, 10, 20, 30, 0x00, 40, 50, 60})));
    put("image", "seed-tga-grey", Text(TgaFile(3, 8, 2, 1, false, {7, 9})));
    // At four bytes a pixel, 80 bytes are a 4 x 4 level (64) and a 2 x 2 level (16).
    put("image", "seed-pvr2-rgba-levels", Text(PvrV2File(0x12, 4, 4, std::vector<uint8_t>(80, 3))));
    put("image", "seed-pvr2-pvrtc4", Text(PvrV2File(0x19, 8, 8, std::vector<uint8_t>(32, 0xA5))));
    put("image", "seed-pvr3-pvrtc2", Text(PvrV3File(1, 16, 8, 1, std::vector<uint8_t>(32, 0x5A))));
    const std::vector<uint8_t> etc = {0x80, 0x40, 0x20, 0x00, 0x00, 0x10, 0x00, 0x01};
    put("image", "seed-pvr3-etc", Text(PvrV3File(6, 4, 4, 1, etc, 0, {1, 2, 3, 4})));
    put("image", "seed-pkm", Text(PkmFile(4, 4, etc)));
    std::vector<uint8_t> dxt;
    // Six blocks cover three levels of 8 x 8: four blocks, then one each for 4 x 4 and 2 x 2.
    for (int i = 0; i < 6; ++i) dxt.insert(dxt.end(), {0x1F, 0x00, 0x00, 0xF8, 0x55, 0x55, 0x55, 0x55});
    put("image", "seed-dds-dxt1", Text(DdsFile("DXT1", 8, 8, 3, dxt)));
    std::vector<uint8_t> dxt5(16 * 4);
    for (size_t i = 0; i < dxt5.size(); ++i) dxt5[i] = static_cast<uint8_t>(i * 29);
    put("image", "seed-dds-dxt5", Text(DdsFile("DXT5", 8, 8, 1, dxt5)));
    put("image", "seed-ktx-atc", Text(KtxFile(0x8C92, 4, 4, {{0x1F, 0x80, 0x00, 0xF8, 0x55, 0x55, 0x55, 0x55}}, 1, {0, 0, 0, 0})));
    put("image", "seed-ktx-atc-alpha", Text(KtxFile(0x87EE, 4, 4, {dxt5}, 1)));
    const std::string plain = Text(png);
    put("image", "seed-plz-png", PlzContainer(plain, PlzOptions{}));
    put("image", "seed-gzip-png", GzipCompress(plain));

    put("etc1_blocks", "seed-header", Text(PkmFile(6, 5, {})));
    // Partial blocks round up: 6 x 5 needs 2 x 2 blocks of 8 bytes, the 32 given.
    put("etc1_blocks", "seed-6x5", Blocks(6, 5, 0, {0x80, 0x40, 0x20, 0x00, 0x00, 0x10, 0x00, 0x01, 0x87, 0x00, 0x00, 0x02,
                                                    0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x7B, 0x9A, 0xBC, 0xDE, 0xF0,
                                                    0x55, 0x66, 0x77, 0x8F, 0x01, 0x02, 0x03, 0x04}));
    put("etc1_blocks", "seed-565", Blocks(4, 4, 1, etc));
    std::vector<uint8_t> pvrtc;
    for (int i = 0; i < 8; ++i) pvrtc.insert(pvrtc.end(), {0xE4, 0x1B, 0xAA, 0x55, 0x01, 0x80, 0xFF, 0xFF});
    put("pvrtc_blocks", "seed-4bpp", Blocks(8, 8, 0, pvrtc));
    put("pvrtc_blocks", "seed-2bpp", Blocks(16, 8, 1, pvrtc));
    put("pvrtc_blocks", "seed-odd", Blocks(5, 3, 0, pvrtc));
    put("s3tc_blocks", "seed-dxt1", Blocks(8, 4, 0, dxt));
    put("s3tc_blocks", "seed-dxt3", Blocks(4, 8, 1, dxt5));
    put("s3tc_blocks", "seed-dxt5", Blocks(8, 8, 2, dxt5));
    put("atc_blocks", "seed-rgb", Blocks(8, 4, 0, {0x1F, 0x80, 0x00, 0xF8, 0x55, 0x55, 0x55, 0x55, 0x1F, 0x00, 0x00,
                                                   0xF8, 0xFF, 0x00, 0xFF, 0x00}));
    put("atc_blocks", "seed-explicit", Blocks(4, 4, 1, dxt5));
    put("atc_blocks", "seed-interpolated", Blocks(8, 8, 2, dxt5));

    // 16 x 12 pixels, the frame the whole image, opaque runs along the top row and left column.
    std::string border = {15, 11, 0, 0, 16, 12, 0};
    std::vector<uint8_t> pixels(16 * 12 * 4, 0);
    // Offset 3 of a pixel is its alpha, so only columns 5 to 9 become opaque; the rest stays zero.
    for (int x = 5; x < 10; ++x) pixels[static_cast<size_t>(x) * 4 + 3] = 255;
    for (int y = 3; y < 7; ++y) pixels[static_cast<size_t>(y) * 16 * 4 + 3] = 255;
    put("nine_patch", "seed-whole", border + Text(pixels));
    // The first seed already holds its own copy of the header, so it can be edited in place. The
    // frame now starts at 2 and is 8 wide, ending at 10 of 16.
    border[6] = 1;
    border[2] = 2;
    border[4] = 8;
    put("nine_patch", "seed-rotated-frame", border + Text(pixels));
}

} // namespace ImageSeeds
