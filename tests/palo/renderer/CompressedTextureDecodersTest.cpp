// The software decoders of the compressed texture formats, on blocks built by hand.
#include "palo/renderer/CompressedTextureDecoders.h"
#include "support/ImageFileWriters.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;

Pixel PixelAt(const Bytes& rgba, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void Append16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Append32(Bytes& out, uint32_t value) {
    Append16(out, static_cast<uint16_t>(value));
    Append16(out, static_cast<uint16_t>(value >> 16));
}

TEST(PkmHeaderTest, AcceptsOnlyPaddingOfAtMostThree) {
    struct Case {
        const char* what;
        TestSupport::ImageBytes header;
        size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"padded to blocks", TestSupport::PkmFile(6, 5, {}), 16, true},
        {"padded by 3", TestSupport::PkmFile(5, 5, {}, 3), 16, true},
        {"padded by 4", TestSupport::PkmFile(4, 4, {}, 4), 16, false},
        {"format 1", TestSupport::PkmFile(4, 4, {}, -1, 1), 16, false},
        {"shorter than the header", TestSupport::PkmFile(4, 4, {}), 15, false},
    };
    for (const Case& c : cases) EXPECT_EQ(palo2d::etc1PkmIsValid(c.header.data(), c.length), c.valid) << c.what;
}

// An individual-mode block: left half (136, 68, 34), right half black, table 0 (2, 8); pixel
// (0, 0) takes +8 and pixel (1, 0) takes -2, the rest +2.
const Bytes kEtcIndividual = {0x80, 0x40, 0x20, 0x00, 0x00, 0x10, 0x00, 0x01};
// A differential block: red 16 and 16 - 1 in five bits, everything else 0, all +2.
const Bytes kEtcDifferential = {0x87, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};

TEST(Etc1DecoderTest, DecodesIndividualAndDifferentialBlocks) {
    Bytes rgb(4 * 4 * 3);
    ASSERT_EQ(palo2d::etc1DecodeImage(kEtcIndividual.data(), 8, rgb.data(), 4, 4, 3, 12), 0);
    auto at = [&rgb](int x, int y) { return Bytes(rgb.begin() + (y * 4 + x) * 3, rgb.begin() + (y * 4 + x) * 3 + 3); };
    EXPECT_EQ(at(0, 0), (Bytes{144, 76, 42}));
    EXPECT_EQ(at(1, 0), (Bytes{134, 66, 32}));
    EXPECT_EQ(at(0, 3), (Bytes{138, 70, 36}));
    EXPECT_EQ(at(3, 3), (Bytes{2, 2, 2}));

    // The flip bit splits the block into top and bottom halves instead.
    Bytes flipped = kEtcIndividual;
    flipped[3] |= 1;
    ASSERT_EQ(palo2d::etc1DecodeImage(flipped.data(), 8, rgb.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(at(3, 1), (Bytes{138, 70, 36}));
    EXPECT_EQ(at(0, 3), (Bytes{2, 2, 2}));

    ASSERT_EQ(palo2d::etc1DecodeImage(kEtcDifferential.data(), 8, rgb.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(at(1, 2), (Bytes{134, 2, 2}));
    EXPECT_EQ(at(2, 2), (Bytes{125, 2, 2}));

    // The same pixel as little-endian RGB565.
    Bytes rgb565(4 * 4 * 2);
    ASSERT_EQ(palo2d::etc1DecodeImage(kEtcDifferential.data(), 8, rgb565.data(), 4, 4, 2, 8), 0);
    EXPECT_EQ(rgb565[0], ((2 >> 2) << 5 | 2 >> 3) & 0xFF);
    EXPECT_EQ(rgb565[1], (134 & 0xF8) | 2 >> 5);
}

TEST(Etc1DecoderTest, WritesOnlyThePixelsOfTheImage) {
    Bytes blocks;
    for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), kEtcIndividual.begin(), kEtcIndividual.end());
    // 6 x 5 pixels read 2 x 2 blocks; the bytes after the image stay as they were.
    Bytes out(6 * 5 * 3 + 16, 0xEE);
    ASSERT_EQ(palo2d::etc1DecodeImage(blocks.data(), blocks.size(), out.data(), 6, 5, 3, 18), 0);
    EXPECT_EQ(out[(4 * 6 + 4) * 3], 144) << "pixel (4, 4) is pixel (0, 0) of the last block";
    for (size_t i = 6 * 5 * 3; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << i;

    Bytes untouched(16 * 3, 0xEE);
    EXPECT_EQ(palo2d::etc1DecodeImage(kEtcIndividual.data(), 8, untouched.data(), 4, 4, 4, 16), -1);
    EXPECT_EQ(untouched, Bytes(16 * 3, 0xEE));

    // Input for one block of the four: only that block is written.
    Bytes partial(8 * 8 * 3, 0xEE);
    ASSERT_EQ(palo2d::etc1DecodeImage(kEtcIndividual.data(), 8, partial.data(), 8, 8, 3, 24), 0);
    EXPECT_EQ(partial[0], 144);
    EXPECT_EQ(partial[(7 * 8 + 7) * 3], 0xEE);
}

// DXT1 colours: c0 = blue (0x001F) is below c1 = red (0xF800); pixels 0..3 take indices 0..3,
// the rest 3.
Bytes ColourBlock() {
    Bytes block;
    Append16(block, 0x001F);
    Append16(block, 0xF800);
    Append32(block, 0xFFFFFFE4u);
    return block;
}

TEST(S3tcDecoderTest, Dxt1BelowTheSecondColourHasATransparentFourthEntry) {
    Bytes out(16 * 4, 0xEE);
    palo2d::s3tcDecode(ColourBlock().data(), 8, out.data(), 4, 4, 1);
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(out, 4, 1, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(out, 4, 2, 0), (Pixel{127, 0, 127, 255}));
    EXPECT_EQ(PixelAt(out, 4, 3, 0), (Pixel{0, 0, 0, 0}));
}

TEST(S3tcDecoderTest, Dxt3InterpolatesAndTakesExplicitAlpha) {
    Bytes block(8, 0);
    block[1] = 0xF0;  // pixel 3: alpha 15 -> 255
    const Bytes colour = ColourBlock();
    block.insert(block.end(), colour.begin(), colour.end());
    Bytes out(16 * 4, 0);
    palo2d::s3tcDecode(block.data(), block.size(), out.data(), 4, 4, 3);
    // Two thirds of the way from blue to red and back: 85 and 170 of 255.
    EXPECT_EQ(PixelAt(out, 4, 2, 0), (Pixel{85, 0, 170, 0}));
    EXPECT_EQ(PixelAt(out, 4, 3, 0), (Pixel{170, 0, 85, 255}));
}

TEST(S3tcDecoderTest, Dxt5AlphaTables) {
    struct Case {
        uint8_t a0, a1;
        int index;
        int alpha;
    };
    const Case cases[] = {{100, 100, 7, 100}, {100, 100, 2, 100}, {0, 255, 6, 0}, {0, 255, 7, 255},
                          {0, 255, 2, 51},    {210, 0, 2, 180},   {210, 0, 7, 30}};
    for (const Case& c : cases) {
        Bytes block = {c.a0, c.a1};
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i) bits |= uint64_t(c.index) << (3 * i);
        for (int b = 0; b < 6; ++b) block.push_back(static_cast<uint8_t>(bits >> (8 * b)));
        const Bytes colour = ColourBlock();
        block.insert(block.end(), colour.begin(), colour.end());
        Bytes out(16 * 4, 0);
        palo2d::s3tcDecode(block.data(), block.size(), out.data(), 4, 4, 5);
        EXPECT_EQ(PixelAt(out, 4, 2, 3)[3], c.alpha) << int(c.a0) << "/" << int(c.a1) << " index " << c.index;
    }
}

// A DXT1 block of one colour (every pixel index 0 of a four-colour palette).
Bytes SolidDxt1Block(uint16_t colour) {
    Bytes block;
    Append16(block, colour);
    Append16(block, 0x0000);
    Append32(block, 0);
    return block;
}

// The 5-6-5 endpoints widen to bytes by repeating their top bits, as value * 255 / 31 (or 63)
// rounds.
TEST(S3tcDecoderTest, EndpointChannelsWidenToTheFullByteRange) {
    struct Case {
        uint16_t colour;
        Pixel expected;
    };
    const Case cases[] = {
        {0xFFFF, {255, 255, 255, 255}}, {0xF800, {255, 0, 0, 255}},    {0x07E0, {0, 255, 0, 255}},
        {0x001F, {0, 0, 255, 255}},     {0x8410, {132, 130, 132, 255}}, {0x0841, {8, 8, 8, 255}},
        {0x7BEF, {123, 125, 123, 255}},
    };
    for (const Case& c : cases) {
        Bytes out(16 * 4, 0);
        palo2d::s3tcDecode(SolidDxt1Block(c.colour).data(), 8, out.data(), 4, 4, 1);
        EXPECT_EQ(PixelAt(out, 4, 3, 3), c.expected) << std::hex << c.colour;
    }
}

// Blocks cover the picture row by row, (width + 3) / 4 to a row; the pixels of the last blocks
// that lie outside the picture are not written.
TEST(S3tcDecoderTest, Dxt1PicturesOfAnySizeTakeTheirBlocksRowByRow) {
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
        grey{132, 130, 132, 255}, dark{8, 8, 8, 255};
    struct Probe {
        int x, y;
        Pixel expected;
    };
    struct Case {
        const char* label;
        int width, height;
        Bytes blocks;
        std::vector<Probe> probes;
    };
    Bytes sixBlocks;
    for (uint16_t colour : {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0x0841}) {
        const Bytes block = SolidDxt1Block(colour);
        sixBlocks.insert(sixBlocks.end(), block.begin(), block.end());
    }
    // Red and blue endpoints (red above blue: four colours); pixels (0, 0), (1, 0), (0, 1) and
    // (1, 1) take indices 0, 1, 2 and 3.
    Bytes corner;
    Append16(corner, 0xF800);
    Append16(corner, 0x001F);
    Append32(corner, 0u | 1u << 2 | 2u << 8 | 3u << 10);
    const Case cases[] = {
        {"10 x 6: three blocks to a row, two rows",
         10,
         6,
         sixBlocks,
         {{0, 0, red},
          {7, 2, green},
          {8, 0, blue},
          {9, 3, blue},
          {0, 4, white},
          {3, 5, white},
          {4, 4, grey},
          {8, 4, dark},
          {9, 5, dark}}},
        {"2 x 2: the corner of one block", 2, 2, corner, {{0, 0, red}, {1, 0, blue}, {0, 1, {170, 0, 85, 255}}, {1, 1, {85, 0, 170, 255}}}},
        {"1 x 1", 1, 1, corner, {{0, 0, red}}},
        {"5 x 1: two blocks, one row", 5, 1, Bytes(sixBlocks.begin(), sixBlocks.begin() + 16), {{3, 0, red}, {4, 0, green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One spare pixel on each side of the picture shows any write outside it.
        Bytes out(static_cast<size_t>(c.width * c.height + 2) * 4, 0xEE);
        palo2d::s3tcDecode(c.blocks.data(), c.blocks.size(), out.data() + 4, c.width, c.height, 1);
        EXPECT_EQ(PixelAt(out, 1, 0, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE})) << "before the picture";
        EXPECT_EQ(PixelAt(out, 1, 0, c.width * c.height + 1), (Pixel{0xEE, 0xEE, 0xEE, 0xEE})) << "after the picture";
        const Bytes picture(out.begin() + 4, out.end() - 4);
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(PixelAt(picture, c.width, probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
        }
        EXPECT_EQ(palo2d::s3tcLevelSize(c.width, c.height, 1), c.blocks.size());
    }
}

TEST(S3tcDecoderTest, WritesOnlyWholeBlocksThatTheInputHolds) {
    // 8 x 4 pixels need two blocks; the input holds one.
    Bytes out(8 * 4 * 4, 0xEE);
    palo2d::s3tcDecode(ColourBlock().data(), 8, out.data(), 8, 4, 1);
    EXPECT_EQ(PixelAt(out, 8, 0, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(out, 8, 4, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));

    Bytes unknown(16 * 4, 0xEE);
    palo2d::s3tcDecode(ColourBlock().data(), 8, unknown.data(), 4, 4, 2);
    EXPECT_EQ(unknown, Bytes(64, 0xEE));
}

TEST(AtcDecoderTest, ModeFlagSetStartsThePaletteWithTransparentBlack) {
    Bytes block;
    Append16(block, 0x801F);                       // mode flag, first channel 31
    Append16(block, 0x0000);
    Append32(block, 0x00000000u | 2u << 2);        // pixel 1 takes entry 2, the rest entry 0
    Bytes out(16 * 4, 0xEE);
    palo2d::atitcDecode(block.data(), block.size(), out.data(), 4, 4, 1);
    EXPECT_EQ(PixelAt(out, 4, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(out, 4, 1, 0), (Pixel{248, 4, 0, 255}));

    // Without the flag the palette runs from colour 0 to colour 1.
    Bytes plain;
    Append16(plain, 0x001F);
    Append16(plain, 0x001F);  // 5-6-5 with its first byte from the low bits
    Append32(plain, 0xFFFFFFFFu);
    palo2d::atitcDecode(plain.data(), plain.size(), out.data(), 4, 4, 1);
    EXPECT_EQ(PixelAt(out, 4, 3, 3), (Pixel{248, 0, 0, 255}));
}

// PVRTC blocks of one colour word and one modulation word each.
Bytes PvrtcBlocks(int count, uint32_t modulation, uint32_t colours) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Append32(out, modulation);
        Append32(out, colours);
    }
    return out;
}

TEST(PvrtcDecoderTest, BlendsTheTwoColoursByTheModulation) {
    // Colour A opaque black, colour B opaque white.
    const uint32_t blackWhite = 0xFFFF8000u;
    Bytes out(8 * 8 * 4, 0);
    EXPECT_EQ(palo2d::pvrtcDecompress(PvrtcBlocks(4, 0xFFFFFFFFu, blackWhite).data(), 32, 8, 8, out.data(), false),
              32);
    EXPECT_EQ(PixelAt(out, 8, 5, 6), (Pixel{255, 255, 255, 255}));
    palo2d::pvrtcDecompress(PvrtcBlocks(4, 0, blackWhite).data(), 32, 8, 8, out.data(), false);
    EXPECT_EQ(PixelAt(out, 8, 5, 6), (Pixel{0, 0, 0, 255}));

    // The same colour in both: every pixel shows it, whatever the modulation.
    palo2d::pvrtcDecompress(PvrtcBlocks(4, 0x1B1B1B1Bu, 0xFC00FC00u).data(), 32, 8, 8, out.data(), false);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(out, 8, x, y), (Pixel{255, 0, 0, 255})) << x << "," << y;
    }

    // Punch-through: the mode bit with modulation 2 everywhere clears alpha.
    palo2d::pvrtcDecompress(PvrtcBlocks(4, 0xAAAAAAAAu, 0xFC00FC01u).data(), 32, 8, 8, out.data(), false);
    EXPECT_EQ(PixelAt(out, 8, 3, 3)[3], 0);

    // Two bits per pixel: blocks of 8 x 4, one bit each without the mode flag.
    Bytes wide(16 * 8 * 4, 0);
    palo2d::pvrtcDecompress(PvrtcBlocks(4, 0xFFFFFFFFu, blackWhite).data(), 32, 16, 8, wide.data(), true);
    EXPECT_EQ(PixelAt(wide, 16, 9, 5), (Pixel{255, 255, 255, 255}));
}

TEST(PvrtcDecoderTest, InputShorterThanTheBlockGridDecodesNothing) {
    Bytes out(8 * 8 * 4, 0xEE);
    palo2d::pvrtcDecompress(PvrtcBlocks(3, 0xFFFFFFFFu, 0xFFFF8000u).data(), 24, 8, 8, out.data(), false);
    EXPECT_EQ(out, Bytes(8 * 8 * 4, 0xEE));
    // A grid of 3 x 2 blocks has no twiddled order: nothing is read past the six blocks.
    Bytes odd(12 * 8 * 4, 0xEE);
    palo2d::pvrtcDecompress(PvrtcBlocks(6, 0xFFFFFFFFu, 0xFFFF8000u).data(), 48, 12, 8, odd.data(), false);
    EXPECT_EQ(odd, Bytes(12 * 8 * 4, 0xEE));
}

} // namespace
