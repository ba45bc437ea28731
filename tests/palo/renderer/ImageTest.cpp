// Image decoding: files written by the tests (PNG and JPEG through Debian's encoders, the
// other containers by hand) decode into the expected pixels and formats, with the GPU's
// compressed formats forced on and off; files that do not fit their headers fail and leave
// the image empty.
#include "TextureFixtures.h"
#include "support/PlzContainers.h"
#include "support/TestFiles.h"
#include "graphics/KeptPictures.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace PaloRendererTests {
namespace {

using palo2d::Image;
using PF = palo2d::Texture2D::PixelFormat;
using TestSupport::ImageBytes;

// Builds small files in memory, decodes them with Image and compares type, format, size and pixels
// with values worked out by hand. DecodeImage hands back an image the test must release, or null
// when the file is refused, and Decoded wraps that for the plain cases. The compressed containers
// are decoded in software until Probe(kAllCompressed) makes the GPU accept their formats, after
// which the same file keeps its blocks, so the order of the halves within a test matters. The last
// two tests switch on the keeping of decoded pictures and check whose memory an image reads and
// writes.
class ImageTest : public TextureRecordingTest {};

// Decodes, checks the format and size, and answers the pixels (empty on failure).
std::vector<uint8_t> Decoded(const ImageBytes& file, PF format, int width, int height, const char* what) {
    Image* image = DecodeImage(file);
    EXPECT_NE(image, nullptr) << what;
    // The check above does not stop the function, so a null image has to be turned away before it
    // is used. A caller sees an empty vector, which then fails its own comparison.
    if (!image) return {};
    EXPECT_EQ(image->getRenderFormat(), format) << what;
    EXPECT_EQ(image->getWidth(), width) << what;
    EXPECT_EQ(image->getHeight(), height) << what;
    // The pixels are copied out before the image that owns them is released.
    std::vector<uint8_t> pixels = PixelsOf(*image);
    image->release();
    return pixels;
}

TEST_F(ImageTest, PngColourTypesBecomeTheirPixelFormats) {
    // RGB with alpha is premultiplied by the (a + 1) >> 8 rule.
    {
        // With alpha 128 the factor is 129: 255 * 129 = 32895, shifted right by 8 gives 128, and
        // 128 * 129 = 16512 gives 64. Alpha itself is left as it is.
        Image* image = DecodeImage(TestSupport::PngFile(1, 1, {255, 128, 0, 128}));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(PixelsOf(*image), (std::vector<uint8_t>{128, 64, 0, 128}));
        image->release();
    }
    TestSupport::PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    EXPECT_EQ(Decoded(TestSupport::PngFile(2, 1, {0, 200}, grey), PF::I8, 2, 1, "grey"),
              (std::vector<uint8_t>{0, 200}));
    // The tRNS chunk makes the grey value 0 transparent, so a second channel appears: 0 becomes
    // (0, 0) and 200 becomes (200, 255).
    grey.greyTransparent = true;
    EXPECT_EQ(Decoded(TestSupport::PngFile(2, 1, {0, 200}, grey), PF::AI88, 2, 1, "grey with tRNS"),
              (std::vector<uint8_t>{0, 0, 200, 255}));
    TestSupport::PngOptions rgb;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    EXPECT_EQ(Decoded(TestSupport::PngFile(1, 1, {1, 2, 3}, rgb), PF::RGB888, 1, 1, "rgb"),
              (std::vector<uint8_t>{1, 2, 3}));
    rgb.interlaced = true;
    // Interlacing works in squares of 8 x 8, so a side of 9 takes in pixels beyond the first
    // square. The byte pattern would show a pixel put in the wrong place.
    std::vector<uint8_t> big(9 * 9 * 3);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(Decoded(TestSupport::PngFile(9, 9, big, rgb), PF::RGB888, 9, 9, "interlaced"), big);
    TestSupport::PngOptions sixteen;
    sixteen.colorType = PNG_COLOR_TYPE_RGB;
    sixteen.bitDepth = 16;
    // Samples of 16 bits are stored high byte first, and the high byte is what remains: 0x1234
    // becomes 0x12.
    EXPECT_EQ(Decoded(TestSupport::PngFile(1, 1, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, sixteen), PF::RGB888, 1, 1,
                      "16-bit"),
              (std::vector<uint8_t>{0x12, 0x56, 0x9A}));
    TestSupport::PngOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 2;
    palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // Two bits a pixel, highest first: 00, 01, 10 select entries 0, 1 and 2, and the last two bits
    // only fill up the byte.
    EXPECT_EQ(Decoded(TestSupport::PngFile(3, 1, {0b00011000}, palette), PF::RGB888, 3, 1, "palette"),
              (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    TestSupport::PngOptions bits;
    bits.colorType = PNG_COLOR_TYPE_GRAY;
    bits.bitDepth = 1;
    // One bit of grey is spread over the whole range, so a set bit gives 255 and not 1.
    EXPECT_EQ(Decoded(TestSupport::PngFile(3, 1, {0b10100000}, bits), PF::I8, 3, 1, "1-bit grey"),
              (std::vector<uint8_t>{255, 0, 255}));
}

TEST_F(ImageTest, JpegIsGreyOrRgb) {
    const std::vector<uint8_t> grey(8 * 8, 90);
    const std::vector<uint8_t> greyPixels = Decoded(TestSupport::JpegFile(8, 8, 1, grey), PF::I8, 8, 8, "grey");
    ASSERT_EQ(greyPixels.size(), 64u);
    // JPEG loses a little even on a flat colour, hence the tolerance. Index 27 is row 3, column 3
    // of the 8 x 8 picture.
    EXPECT_NEAR(greyPixels[27], 90, 2);
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 60});
    const std::vector<uint8_t> rgbPixels = Decoded(TestSupport::JpegFile(16, 8, 3, rgb), PF::RGB888, 16, 8, "rgb");
    ASSERT_EQ(rgbPixels.size(), 16u * 8 * 3);
    // Index 30 is the red of pixel 10 in the first row, and its green and blue follow.
    EXPECT_NEAR(rgbPixels[30], 200, 6);
    EXPECT_NEAR(rgbPixels[31], 40, 6);
    EXPECT_NEAR(rgbPixels[32], 60, 6);
}

TEST_F(ImageTest, WrappedFilesDecodeLikeThePlainOne) {
    const ImageBytes png = TestSupport::PngFile(1, 1, {255, 128, 0, 128});
    const std::string plain(png.begin(), png.end());
    // The wrapping is undone before the kind is detected, so the file type reported is that of the
    // PNG inside.
    for (const std::string& wrapped : {TestSupport::PlzContainer(plain, TestSupport::PlzOptions{}),
                                       TestSupport::GzipCompress(plain)}) {
        Image* image = DecodeImage(ImageBytes(wrapped.begin(), wrapped.end()));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(PixelsOf(*image), (std::vector<uint8_t>{128, 64, 0, 128}));
        image->release();
    }
}

TEST_F(ImageTest, RecognisedButUnsupportedKindsFail) {
    const ImageBytes tiff = {'I', 'I', 0x2A, 0x00, 8, 0, 0, 0, 0, 0};
    ImageBytes webp = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '};
    // Detection has to know these two by their first bytes, so that the failures below come from
    // having no decoder and not from an unknown file.
    EXPECT_EQ(Image::detectFormat(tiff.data(), 10), Image::Format::TIFF);
    EXPECT_EQ(Image::detectFormat(webp.data(), 16), Image::Format::WEBP);
    EXPECT_EQ(DecodeImage(tiff), nullptr);
    EXPECT_EQ(DecodeImage(webp), nullptr);
    EXPECT_EQ(DecodeImage(ImageBytes(40, 'x')), nullptr) << "tried as TGA of type 'x'";
}

TEST_F(ImageTest, TgaTypesDepthsAndRowOrder) {
    // Stored bottom row first unless the descriptor's bit 5 says top first; BGR becomes RGB.
    const ImageBytes twoRows = {1, 2, 3, 255, 4, 5, 6, 128};
    // The flag before the payload is the row order. With it false the rows come out as they are
    // stored, and with it true they are swapped.
    EXPECT_EQ(Decoded(TestSupport::TgaFile(2, 32, 1, 2, false, twoRows), PF::RGBA8888, 1, 2, "bottom first"),
              (std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 128}));
    EXPECT_EQ(Decoded(TestSupport::TgaFile(2, 32, 1, 2, true, twoRows), PF::RGBA8888, 1, 2, "top first"),
              (std::vector<uint8_t>{6, 5, 4, 128, 3, 2, 1, 255}));
    // Run-length: three copies of one pixel, then one literal.
    const ImageBytes packets = {0x82, 10, 20, 30, 0x00, 40, 50, 60};
    // The high bit of a packet's first byte marks a run and the low seven bits hold the count less
    // one. 0x82 is thus a run of 3, and 0x00 a literal packet of 1, which together fill the 2 x 2
    // picture.
    EXPECT_EQ(Decoded(TestSupport::TgaFile(10, 24, 2, 2, false, packets), PF::RGB888, 2, 2, "rle"),
              (std::vector<uint8_t>{30, 20, 10, 30, 20, 10, 30, 20, 10, 60, 50, 40}));
    EXPECT_EQ(Decoded(TestSupport::TgaFile(3, 8, 2, 1, false, {7, 9}), PF::I8, 2, 1, "grey"),
              (std::vector<uint8_t>{7, 9}));
    EXPECT_EQ(DecodeImage(TestSupport::TgaFile(1, 8, 2, 1, false, {7, 9})), nullptr) << "indexed colour";
    // Four by four pixels of four bytes need 64 bytes, and the payload holds 8.
    EXPECT_EQ(DecodeImage(TestSupport::TgaFile(2, 32, 4, 4, false, twoRows)), nullptr) << "short data";
    EXPECT_EQ(DecodeImage(TestSupport::TgaFile(2, 32, -4, 4, false, ImageBytes(64))), nullptr) << "negative width";
    // Run-length packets past the pixels or the input stop there.
    Image* endless = DecodeImage(TestSupport::TgaFile(10, 24, 1, 1, false, {0xFF, 1, 2, 3, 0x7F, 1}));
    // 0xFF asks for 128 copies where the picture has one pixel. The first copy fills it, and the
    // cut-off packet after it adds nothing.
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(PixelsOf(*endless), (std::vector<uint8_t>{3, 2, 1}));
    endless->release();
}

// A 16-bit pixel is stored as a little-endian word of 1-5-5-5 bits (attribute, red, green,
// blue); the image hands GL 5-5-5-1 words (red, green, blue, alpha).
TEST_F(ImageTest, SixteenBitTgaColoursBecomeRgb5A1Words) {
    struct Case {
        const char* label;
        uint16_t stored;
        int alphaBits;
        uint16_t expected;
    };
    // The five-bit fields move up by one bit and the attribute bit goes to the bottom as alpha.
    // 0xC104 is attribute 1, red 16, green 8, blue 4, which gives 16 << 11 | 8 << 6 | 4 << 1 | 1 =
    // 0x8209. When the header counts no alpha bits, alpha is set whatever the attribute bit says.
    const Case cases[] = {
        {"red", 0xFC00, 1, 0xF801},
        {"green", 0x83E0, 1, 0x07C1},
        {"blue", 0x801F, 1, 0x003F},
        {"white", 0xFFFF, 1, 0xFFFF},
        {"half red, quarter green, eighth blue", 0xC104, 1, 0x8209},
        {"attribute bit clear where it counts: transparent", 0x7C00, 1, 0xF800},
        {"no alpha bit counted: opaque whatever the attribute bit", 0x7C00, 0, 0xF801},
    };
    for (const Case& c : cases) {
        TestSupport::TgaExtras extras;
        extras.alphaBits = c.alphaBits;
        // Both the stored word and the expected one are laid out low byte first.
        const ImageBytes pixel = {static_cast<uint8_t>(c.stored), static_cast<uint8_t>(c.stored >> 8)};
        const std::vector<uint8_t> expected = {static_cast<uint8_t>(c.expected), static_cast<uint8_t>(c.expected >> 8)};
        EXPECT_EQ(Decoded(TestSupport::TgaFile(2, 16, 1, 1, false, pixel, extras), PF::RGB5A1, 1, 1, c.label), expected)
            << c.label;
        // Run-length packets carry the same words.
        ImageBytes packet = {0x81};
        packet.insert(packet.end(), pixel.begin(), pixel.end());
        EXPECT_EQ(Decoded(TestSupport::TgaFile(10, 16, 2, 1, false, packet, extras), PF::RGB5A1, 2, 1, c.label),
                  (std::vector<uint8_t>{expected[0], expected[1], expected[0], expected[1]}))
            << c.label << " (run-length)";
    }
}

TEST_F(ImageTest, TgaPixelsStartAfterTheIdFieldAndTheColourMap) {
    const ImageBytes pixels = {1, 2, 3, 255, 4, 5, 6, 128};
    const std::vector<uint8_t> expected = {3, 2, 1, 255, 6, 5, 4, 128};
    struct Case {
        const char* label;
        int type;
        ImageBytes payload;
        TestSupport::TgaExtras extras;
    };
    TestSupport::TgaExtras named;
    named.idField = ImageBytes{'v', 'u', 'd', 'u', 'd', 'a', '/', 'i', 'd'};
    TestSupport::TgaExtras mapped = named;
    // This header has both parts, so the pixels start after the nine ID bytes and then the three
    // map entries. The picture is true colour, so the map is passed over and not used.
    mapped.colourMapEntries = 3;
    TestSupport::TgaExtras longest;
    // The length of the ID field is a single byte in the header, so 255 is the most it can say.
    longest.idField = ImageBytes(255, 'i');
    // 0x01 opens a literal packet of two pixels, the eight bytes behind it.
    const ImageBytes packets = {0x01, 1, 2, 3, 255, 4, 5, 6, 128};
    const Case cases[] = {
        {"an ID field", 2, pixels, named},
        {"an ID field of the greatest length", 2, pixels, longest},
        {"an ID field and a colour map", 2, pixels, mapped},
        {"run-length packets after an ID field", 10, packets, named},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decoded(TestSupport::TgaFile(c.type, 32, 2, 1, false, c.payload, c.extras), PF::RGBA8888, 2, 1,
                          c.label),
                  expected)
            << c.label;
    }
    // An ID field that runs past the file is refused, not read as pixels.
    ImageBytes cut = TestSupport::TgaFile(2, 32, 2, 1, false, pixels, named);
    // The header takes 18 bytes and announces an ID field of nine, of which four are left.
    cut.resize(18 + 4);
    EXPECT_EQ(DecodeImage(cut), nullptr);
}

// The header check answers for the decoder before the pixels are read (a texture loaded at the
// draw trusts it): every header the decoder refuses, it refuses, and for every picture the
// decoder reads it gives the decoder's size and format.
TEST_F(ImageTest, ThePngHeaderCheckAgreesWithTheDecoder) {
    // PNG keeps its numbers with the high byte first, both the chunk lengths and the check sums.
    const auto be32 = [](const ImageBytes& bytes, size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    // A picture the encoder wrote, with IHDR's fields at 24..28 changed and its CRC made again
    // (or, with crc set, left broken).
    const auto patched = [&](ImageBytes bytes, int at, uint8_t value, bool mendCrc) {
        bytes[size_t(at)] = value;
        // The check sum covers the chunk's type and its 13 data bytes, 17 in all, from offset 12,
        // after the 8-byte signature and the 4-byte length. It is stored right behind them at 29.
        // With mendCrc false the old sum is kept with its lowest bit turned over, which is sure to
        // be wrong.
        const uint32_t crc = mendCrc ? uint32_t(crc32(crc32(0L, nullptr, 0), bytes.data() + 12, 17)) : be32(bytes, 29) ^ 1u;
        for (int i = 0; i < 4; ++i) bytes[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    const std::vector<uint8_t> rgb(37 * 23 * 3, 90);
    TestSupport::PngOptions rgbOptions;
    rgbOptions.colorType = PNG_COLOR_TYPE_RGB;
    // Width and height differ, so a header check that swapped them would be noticed.
    const ImageBytes base = TestSupport::PngFile(37, 23, rgb, rgbOptions);
    TestSupport::PngOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    const ImageBytes paletted = TestSupport::PngFile(4, 1, {0, 1, 0, 1}, palette);
    TestSupport::PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.greyTransparent = true;
    ImageBytes greyBrokenTrns = TestSupport::PngFile(2, 1, {0, 200}, grey);
    // Walks the chunks from behind the signature. A chunk takes 12 bytes besides its data: length,
    // type and check sum, so the next one starts at 12 + length.
    for (size_t at = 8; at + 8 < greyBrokenTrns.size();) {
        const uint32_t length = be32(greyBrokenTrns, at);
        // The first byte of the check sum lies right after the data, at 8 + length from the
        // chunk's start. The picture must still decode, and the header check must then name the
        // format the decoder really gives.
        if (std::memcmp(greyBrokenTrns.data() + at + 4, "tRNS", 4) == 0) greyBrokenTrns[at + 8 + length] ^= 0xFF;
        at += 12 + length;
    }
    ImageBytes withoutPalette = paletted;
    for (size_t at = 8; at + 8 < withoutPalette.size();) {
        const uint32_t length = be32(withoutPalette, at);
        if (std::memcmp(withoutPalette.data() + at + 4, "PLTE", 4) == 0) {
            // The chunk goes as a whole, length and check sum included, so the rest of the file
            // stays well formed. The positions behind it have moved, which is why the walk stops
            // here.
            withoutPalette.erase(withoutPalette.begin() + std::ptrdiff_t(at), withoutPalette.begin() + std::ptrdiff_t(at + 12 + length));
            break;
        }
        at += 12 + length;
    }
    struct Row {
        const char* mName;
        ImageBytes mBytes;
        bool mDecodes;
    };
    // Offset 24 is the bit depth, 25 the colour type, 26 the compression, 27 the filter method and
    // 28 the interlacing. Rows that need both depth and colour type patch twice, and the second
    // pass makes the check sum good for both. The broken CRC row writes back the depth of 8 the
    // file already has, so the sum is all that is wrong.
    const Row rows[] = {
        {"as written", base, true},
        {"palette", paletted, true},
        {"grey with a broken tRNS", greyBrokenTrns, true},
        {"RGB at depth 1", patched(base, 24, 1, true), false},
        {"RGB at depth 4", patched(base, 24, 4, true), false},
        {"depth 3", patched(base, 24, 3, true), false},
        {"depth 32", patched(base, 24, 32, true), false},
        {"palette at depth 16", patched(paletted, 24, 16, true), false},
        {"grey and alpha at depth 2", patched(patched(base, 24, 2, true), 25, PNG_COLOR_TYPE_GRAY_ALPHA, true), false},
        {"RGBA at depth 4", patched(patched(base, 24, 4, true), 25, PNG_COLOR_TYPE_RGB_ALPHA, true), false},
        {"colour type 1", patched(base, 25, 1, true), false},
        {"colour type 7", patched(base, 25, 7, true), false},
        {"compression 1", patched(base, 26, 1, true), false},
        {"filter method 1", patched(base, 27, 1, true), false},
        {"interlace 2", patched(base, 28, 2, true), false},
        {"interlace 255", patched(base, 28, 255, true), false},
        {"a broken IHDR CRC", patched(base, 24, 8, false), false},
        {"a palette picture without its palette", withoutPalette, false},
    };
    for (const Row& row : rows) {
        Image::PngHeader header;
        const bool said = Image::readPngHeader(row.mBytes.data(), ssize_t(row.mBytes.size()), header);
        Image* image = DecodeImage(row.mBytes);
        EXPECT_EQ(image != nullptr, row.mDecodes) << row.mName;
        // The two answers are compared with each other as well as with the table, since agreement
        // is the rule that a caller of readPngHeader leans on.
        EXPECT_EQ(said, image != nullptr) << row.mName;
        if (image && said) {
            EXPECT_EQ(header.width, image->getWidth()) << row.mName;
            EXPECT_EQ(header.height, image->getHeight()) << row.mName;
            EXPECT_EQ(header.format, image->getRenderFormat()) << row.mName;
        }
        if (image) image->release();
    }
}

TEST_F(ImageTest, ARefusedPngIsReportedInTheEngineLogOnly) {
    ImageBytes broken = TestSupport::PngFile(2, 2, std::vector<uint8_t>(16, 200));
    // Damage to the check sum of the first chunk is enough for the whole file to be refused.
    broken[29] ^= 0xFF;  // the header chunk's check sum
    TestSupport::StderrCapture capture;
    Image* image = DecodeImage(broken);
    // The captured text is taken right after the decoding, before a failing check could add its
    // own output to it.
    const std::string written = capture.Take();
    EXPECT_EQ(image, nullptr);
    if (image) image->release();
    EXPECT_EQ(written.find("libpng error"), std::string::npos) << written;
    EXPECT_NE(written.find("Image: PNG data refused: "), std::string::npos) << written;
}

TEST_F(ImageTest, PvrVersion2WalksItsPayload) {
    // Room for two levels of four bytes a pixel: 64 bytes for 4 x 4 and 16 for 2 x 2. The bytes
    // count upwards, so the first byte of the second level must read 64.
    ImageBytes payload(4 * 4 * 4 + 2 * 2 * 4);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
    Image* image = DecodeImage(TestSupport::PvrV2File(0x12, 4, 4, payload));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(image->getNumberOfMipmaps(), 2);
    EXPECT_EQ(image->getMipmaps()[0].len, 64);
    EXPECT_EQ(image->getMipmaps()[1].len, 16);
    EXPECT_EQ(image->getMipmaps()[1].address[0], 64);
    image->release();

    // A data length beyond the file is cut to the bytes there are.
    Image* cut = DecodeImage(TestSupport::PvrV2File(0x12, 4, 4, payload, 1 << 30));
    // The header claims 1 << 30 bytes, and the length answered is the 80 that are there. This is a
    // cut and not a refusal, because both levels are still whole.
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getDataLen(), 80);
    cut->release();
    EXPECT_EQ(DecodeImage(TestSupport::PvrV2File(0x14, 4, 4, payload)), nullptr) << "format byte without a row";
    // The first level would need 4 * 4100 * 4 = 65600 bytes, and the payload has 80.
    EXPECT_EQ(DecodeImage(TestSupport::PvrV2File(0x12, 4, 4100, payload)), nullptr) << "a first level short of its pixels";
}

TEST_F(ImageTest, PvrtcIsDecodedOnlyWithoutGpuSupport) {
    const uint64_t pvrtc4 = 3;  // PVRTC 4 bpp RGBA
    // At 4 bits a pixel an 8 x 8 picture takes 32 bytes. Decoded it takes 256, which tells the two
    // paths apart below.
    const ImageBytes blocks(32, 0xFF);
    Image* soft = DecodeImage(TestSupport::PvrV3File(pvrtc4, 8, 8, 1, blocks));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(soft->isUnpacked());
    EXPECT_EQ(soft->getDataLen(), 8 * 8 * 4);
    soft->release();

    // From here on the compressed formats are taken by the GPU, for the rest of this test.
    Probe(kAllCompressed);
    // The last argument is the header's flags. Its bit 1 says the colours are already multiplied
    // by alpha.
    Image* gpu = DecodeImage(TestSupport::PvrV3File(pvrtc4, 8, 8, 1, blocks, 2));
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->getRenderFormat(), PF::PVRTC4A);
    EXPECT_FALSE(gpu->isUnpacked());
    EXPECT_TRUE(gpu->hasPremultipliedAlpha()) << "flags bit 1";
    EXPECT_EQ(gpu->getDataLen(), 32);
    gpu->release();

    Image* plain = DecodeImage(TestSupport::PvrV3File(TestSupport::PvrV3Letters("rgba", 0x08080808), 2, 2, 1,
                                                      ImageBytes(16, 1)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRenderFormat(), PF::RGBA8888);
    plain->release();
    // The channel widths are the same as in the picture above and only the order of the letters
    // differs, so the order is part of what is looked up.
    EXPECT_EQ(DecodeImage(TestSupport::PvrV3File(TestSupport::PvrV3Letters("argb", 0x08080808), 2, 2, 1,
                                                 ImageBytes(16, 1))),
              nullptr)
        << "a pixel format without a row";
    EXPECT_EQ(DecodeImage(TestSupport::PvrV3File(pvrtc4, 8, 8, 17, blocks)), nullptr) << "17 levels";
    ImageBytes cut = TestSupport::PvrV3File(pvrtc4, 8, 8, 1, blocks, 0, ImageBytes(64));
    // The header of this container is 52 bytes long, so 8 of the 64 metadata bytes remain and the
    // pixel data is gone.
    cut.resize(60);
    EXPECT_EQ(DecodeImage(cut), nullptr) << "metadata longer than the file";
}

// One block of 8 bytes stands for 4 x 4 pixels. The test decodes it in software and then expects
// the same bytes back from the GPU path.
const ImageBytes kEtcBlock = {0x80, 0x40, 0x20, 0x00, 0x00, 0x10, 0x00, 0x01};

TEST_F(ImageTest, PkmIsKeptForTheGpuOrDecoded) {
    const ImageBytes pkm = TestSupport::PkmFile(4, 4, kEtcBlock);
    Image* soft = DecodeImage(pkm);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getFileType(), Image::Format::ETC);
    EXPECT_EQ(soft->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(PixelsOf(*soft)[0], 144);
    soft->release();
    Probe(kAllCompressed);
    Image* gpu = DecodeImage(pkm);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->getRenderFormat(), PF::ETC);
    // Nothing is unpacked here: the image holds the block byte for byte, without the container's
    // header.
    EXPECT_EQ(PixelsOf(*gpu), kEtcBlock);
    gpu->release();
    // An 8 x 8 picture takes four blocks, and the file has one.
    EXPECT_EQ(DecodeImage(TestSupport::PkmFile(8, 8, kEtcBlock)), nullptr) << "blocks shorter than the picture";
}

// The value 0x55 is the two-bit index 1 four times over, one byte for a row of four pixels.
ImageBytes DxtBlock() {
    // DXT1: blue and red, every pixel red (index 1).
    return {0x1F, 0x00, 0x00, 0xF8, 0x55, 0x55, 0x55, 0x55};
}

TEST_F(ImageTest, DdsLevelsAreDecodedInSoftwareOrKeptCompressed) {
    ImageBytes payload;
    // Four blocks for the 8 x 8 level and one each for 4 x 4 and 2 x 2, since a level smaller than
    // a block still takes a whole one.
    for (int i = 0; i < 4 + 1 + 1; ++i) {
        const ImageBytes block = DxtBlock();
        payload.insert(payload.end(), block.begin(), block.end());
    }
    const ImageBytes dds = TestSupport::DdsFile("DXT1", 8, 8, 3, payload);
    Image* soft = DecodeImage(dds);
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(soft->getNumberOfMipmaps(), 3);
    EXPECT_EQ(soft->getMipmaps()[0].len, 8 * 8 * 4);
    EXPECT_EQ(std::vector<uint8_t>(soft->getMipmaps()[0].address, soft->getMipmaps()[0].address + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(soft->getMipmaps()[2].len, 2 * 2 * 4);
    // Bytes 12 to 15 are the last of the four pixels, so the row length of the small level has to
    // be right for this one to be red.
    EXPECT_EQ(std::vector<uint8_t>(soft->getMipmaps()[2].address + 12, soft->getMipmaps()[2].address + 16),
              (std::vector<uint8_t>{255, 0, 0, 255}))
        << "a 2 x 2 level is the corner of its block";
    soft->release();

    Probe(kAllCompressed);
    Image* gpu = DecodeImage(dds);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->getRenderFormat(), PF::S3TC_DXT1);
    EXPECT_EQ(gpu->getMipmaps()[1].len, 8);
    // The second level starts behind the four blocks of the first, 4 * 8 = 32 bytes on.
    EXPECT_EQ(gpu->getMipmaps()[1].address, gpu->getPixels() + 32);
    gpu->release();

    // A fourth level, 1 x 1, would need a seventh block, and the payload ends after six.
    EXPECT_EQ(DecodeImage(TestSupport::DdsFile("DXT1", 8, 8, 4, payload)), nullptr) << "a level past the file";
    EXPECT_EQ(DecodeImage(TestSupport::DdsFile("DXT1", 8, 8, 17, payload)), nullptr) << "17 levels";
    EXPECT_EQ(DecodeImage(TestSupport::DdsFile("DXT2", 8, 8, 1, payload)), nullptr) << "no such code";
}

TEST_F(ImageTest, KtxLevelsCarryTheirSizes) {
    const ImageBytes level = DxtBlock();
    // A file that announces no levels is accepted and gives an image without mipmaps.
    Image* none = DecodeImage(TestSupport::KtxFile(0x8C92, 4, 4, {}, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getNumberOfMipmaps(), 0);
    none->release();

    // The eight extra bytes are key-value data between the header and the first level, which the
    // reader has to step over.
    Image* soft = DecodeImage(TestSupport::KtxFile(0x8C92, 4, 4, {level}, 1, ImageBytes(8)));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getFileType(), Image::Format::ATITC);
    EXPECT_EQ(soft->getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(soft->getNumberOfMipmaps(), 1);
    // The 8-byte block unpacks to 4 * 4 pixels of four bytes.
    EXPECT_EQ(soft->getMipmaps()[0].len, 64);
    soft->release();

    Probe(kAllCompressed);
    Image* gpu = DecodeImage(TestSupport::KtxFile(0x8C92, 4, 4, {level}, 1));
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->getRenderFormat(), PF::ATC_RGB);
    EXPECT_EQ(PixelsOf(*gpu), level);
    gpu->release();
    // The picture asks for four blocks, 32 bytes, and the one level holds 8.
    EXPECT_EQ(DecodeImage(TestSupport::KtxFile(0x8C92, 8, 8, {level}, 1)), nullptr) << "a level past the file";
    ImageBytes cut = TestSupport::KtxFile(0x8C92, 4, 4, {level}, 1, ImageBytes(1000));
    // The header takes 64 bytes, so 36 of the 1000 key-value bytes are left and no level follows.
    cut.resize(100);
    EXPECT_EQ(DecodeImage(cut), nullptr) << "key-value bytes past the file";
}

TEST_F(ImageTest, AFailedDecodingLeavesTheImageEmpty) {
    auto* image = new Image;
    const ImageBytes good = TestSupport::PngFile(1, 1, {1, 2, 3, 4});
    // The image first holds a good picture, so the empty fields checked below show that the
    // failure cleared it and not merely that nothing was ever set.
    ASSERT_TRUE(image->initWithImageData(good.data(), static_cast<ssize_t>(good.size())));
    ImageBytes truncated = TestSupport::PngFile(4, 4, std::vector<uint8_t>(64, 9));
    // Twenty bytes take away the 12-byte end chunk and the last 8 bytes of the chunk before it.
    truncated.resize(truncated.size() - 20);
    EXPECT_FALSE(image->initWithImageData(truncated.data(), static_cast<ssize_t>(truncated.size())));
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getDataLen(), 0);
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getRenderFormat(), PF::NONE);
    const uint8_t raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two by two pixels of four bytes need 16 bytes. The call after it asks for 2 x 1, which fits
    // the 8 exactly.
    EXPECT_FALSE(image->initWithRawData(raw, 8, 2, 2, 8)) << "fewer bytes than the pixels";
    EXPECT_TRUE(image->initWithRawData(raw, 8, 2, 1, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    image->release();
}

// Kept pictures stand only for the very bytes they were decoded from: each decoding answers what
// decoding its own file answers with nothing kept, and no image's writes reach the kept pixels.
TEST_F(ImageTest, KeptPicturesAnswerOnlyTheirOwnBytes) {
    // The switch outlasts a test, so the destructor turns it off even when a failed ASSERT leaves
    // the function early.
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    };
    TestSupport::PngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    // Alpha is 255, so multiplying changes nothing: 100 * 256 >> 8 is 100 again, and the expected
    // pixels are those written here.
    const ImageBytes first = TestSupport::PngFile(1, 1, {100, 20, 30, 255});
    // Of the same length, one byte of colour apart.
    const ImageBytes twin = TestSupport::PngFile(1, 1, {101, 20, 30, 255});
    // Equal lengths matter: a picture looked up by its size alone would answer the wrong colour
    // for the twin.
    ASSERT_EQ(first.size(), twin.size());
    ASSERT_NE(first, twin);
    // This file begins with the same bytes as the first, so a lookup that looked at the beginning
    // only would let it through.
    ImageBytes truncated = first;
    truncated.resize(truncated.size() - 20);
    struct Case {
        const char* mWhat;
        ImageBytes mFile;
        PF mFormat;
        int mWidth;
        std::vector<uint8_t> mPixels;  // empty: the decoding fails
        bool mPremultiplied;
    };
    // The order is the test. A repeat finds a picture already kept, the twin and the cut file come
    // while the first is kept, and the last row shows that neither of them disturbed it.
    const std::vector<Case> cases = {
        {"first", first, PF::RGBA8888, 1, {100, 20, 30, 255}, true},
        {"first again", first, PF::RGBA8888, 1, {100, 20, 30, 255}, true},
        {"its twin", twin, PF::RGBA8888, 1, {101, 20, 30, 255}, true},
        {"grey", TestSupport::PngFile(2, 1, {0, 200}, grey), PF::I8, 2, {0, 200}, false},
        {"grey again", TestSupport::PngFile(2, 1, {0, 200}, grey), PF::I8, 2, {0, 200}, false},
        {"first cut short", truncated, PF::NONE, 0, {}, false},
        {"first once more", first, PF::RGBA8888, 1, {100, 20, 30, 255}, true},
    };
    KeepingOn keeping;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Image* image = DecodeImage(c.mFile);
        // A file that fails alone must fail here too, even though a picture from nearly the same
        // bytes is kept.
        if (c.mPixels.empty()) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), c.mFormat);
        EXPECT_EQ(image->getWidth(), c.mWidth);
        EXPECT_EQ(image->getHeight(), 1);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.mPremultiplied);
        EXPECT_EQ(PixelsOf(*image), c.mPixels);
        // What an image's user writes into its pixels stays its own.
        image->getData()[0] = 99;
        // Had the write above reached the kept pixels, the next row with the same file would read
        // 99 in its first byte.
        image->release();
    }
}

// A kept picture is lent, not copied, to each image decoded from its bytes: the window tests
// decode the same pictures at every launch, and a copy each time was fresh memory faulted in.
// Writing is what takes an image its own copy, and releasing a lent image leaves the kept pixels.
TEST_F(ImageTest, KeptPicturesAreLentUntilWrittenTo) {
    struct KeepingOn {
        KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(true); }
        ~KeepingOn() { Zazi::Graphics::SetKeepsDecodedPictures(false); }
    };
    const ImageBytes file = TestSupport::PngFile(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    const std::vector<uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 255};
    KeepingOn keeping;
    // The first decoding fills the store, and the two after it are answered from there.
    Image* decoded = DecodeImage(file);
    ASSERT_NE(decoded, nullptr);
    Image* second = DecodeImage(file);
    Image* third = DecodeImage(file);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(second->getPixels(), decoded->getPixels()) << "the first decoding keeps a copy of its own pixels";
    EXPECT_EQ(second->getPixels(), third->getPixels()) << "both read the one kept picture";
    EXPECT_EQ(PixelsOf(*second), pixels);

    // Asking for writable pixels is what makes the copy, before anything is written. getPixels
    // only reads, so it leaves an image on the shared pixels.
    unsigned char* written = second->getData();
    ASSERT_NE(written, nullptr);
    EXPECT_NE(written, third->getPixels());
    // From now on the image reads from its own copy too, so a pointer taken from getPixels before
    // getData no longer stands for its pixels.
    EXPECT_EQ(second->getPixels(), written);
    written[0] = 99;
    EXPECT_EQ(PixelsOf(*third), pixels);

    // The address is kept for comparison only. It is not read through after the images are gone.
    const unsigned char* lent = third->getPixels();
    third->release();
    second->release();
    decoded->release();
    // No image is left from before, so pixels at the same address must belong to the store itself.
    Image* again = DecodeImage(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixels(), lent) << "a released image leaves the kept picture in place";
    EXPECT_EQ(PixelsOf(*again), pixels);
    again->release();
}

} // namespace
} // namespace PaloRendererTests

