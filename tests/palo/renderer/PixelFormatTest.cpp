// The pixel-format table, the process-wide default format and the conversions between the
// uncompressed formats, exact to the bit.
#include "palo/renderer/PLTexture2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using palo2d::Texture2D;
using PF = Texture2D::PixelFormat;

// Pins the table's exact size, so adding or removing a format means updating the count here. Only
// eight of the twenty entries are then compared field by field.
TEST(PixelFormatTableTest, DescribesEveryFormatButNoneAndAuto) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    EXPECT_EQ(table.count(PF::NONE), 0u);
    EXPECT_EQ(table.count(PF::AUTO), 0u);
    EXPECT_EQ(table.size(), 20u);
    struct Row {
        PF format;
        uint32_t internalFormat, type;
        int bpp;
        bool compressed, alpha;
    };
    // The four compressed rows expect the same 0xFFFFFFFF as their type, while bpp still differs
    // between them: 2, 4, 8 and 8.
    const Row rows[] = {
        {PF::BGRA8888, 0x80E1, 0x1401, 32, false, true}, {PF::RGB565, 0x1907, 0x8363, 16, false, false},
        {PF::AI88, 0x190A, 0x1401, 16, false, true},     {PF::RGB5A1, 0x1908, 0x8034, 16, false, true},
        {PF::PVRTC2A, 0x8C03, 0xFFFFFFFF, 2, true, true}, {PF::ETC, 0x8D64, 0xFFFFFFFF, 4, true, false},
        {PF::S3TC_DXT5, 0x83F3, 0xFFFFFFFF, 8, true, false}, {PF::ATC_INTERPOLATED_ALPHA, 0x87EE, 0xFFFFFFFF, 8, true, false},
    };
    for (const Row& row : rows) {
        // at() throws for a format without an entry, so a missing row fails the test instead of
        // being compared with a default-made one.
        const auto& info = table.at(row.format);
        EXPECT_EQ(info.internalFormat, row.internalFormat) << static_cast<int>(row.format);
        EXPECT_EQ(info.type, row.type) << static_cast<int>(row.format);
        EXPECT_EQ(info.bpp, row.bpp) << static_cast<int>(row.format);
        EXPECT_EQ(info.compressed, row.compressed) << static_cast<int>(row.format);
        EXPECT_EQ(info.alpha, row.alpha) << static_cast<int>(row.format);
    }
    // AUTO has no entry, yet asking for its size is allowed and answers 0.
    EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(PF::AUTO), 0);
}

// The default format is shared by the whole process, so the test sets AUTO before it starts and
// again at the end; otherwise the last setting, RGBA8888, would carry over into later tests.
TEST(PixelFormatTableTest, TheSettingForPngImagesChoosesTheDefaultFormat) {
    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
    // A name that matches no format leaves AUTO in place.
    Texture2D::setDefaultAlphaPixelFormatFromSetting("rgba9999");
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::AUTO);
    Texture2D::setDefaultAlphaPixelFormatFromSetting("rgba4444");
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGBA4444);
    Texture2D::setDefaultAlphaPixelFormatFromSetting("rgba5551");
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGB5A1);
    Texture2D::setDefaultAlphaPixelFormatFromSetting("rgba8888");
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGBA8888);
    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
}

// The 16-bit results are compared as bytes, low byte first: 0xCB26 becomes {0x26, 0xCB}.
std::vector<uint8_t> Le16(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

// One source pixel and the bytes it must become. Packing keeps the top bits of each channel: for
// RGB565, 200, 100, 50 give 200>>3 = 25, 100>>2 = 25 and 50>>3 = 6, which pack to 0xCB26. In
// RGB5A1 the alpha keeps only its top bit, so 129 gives 1 and 20 gives 0; a source without alpha
// counts as opaque. A8 takes the alpha where the source has one, but from RGB888 it takes the
// intensity, 124.
struct Conversion {
    PF from;
    std::vector<uint8_t> source;
    PF to;
    std::vector<uint8_t> expected;
};

// One pixel of each source: RGBA (200, 100, 50, 129) has intensity 124; grey 77; grey 77 with
// alpha 20; RGB (200, 100, 50).
const Conversion kConversions[] = {
    {PF::RGBA8888, {200, 100, 50, 129}, PF::RGB888, {200, 100, 50}},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::RGB565, Le16(0xCB26)},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::A8, {129}},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::I8, {124}},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::AI88, {124, 129}},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::RGBA4444, Le16(0xC638)},
    {PF::RGBA8888, {200, 100, 50, 129}, PF::RGB5A1, Le16(0xCB0D)},
    {PF::I8, {77}, PF::RGBA8888, {77, 77, 77, 255}},
    {PF::I8, {77}, PF::RGB888, {77, 77, 77}},
    {PF::I8, {77}, PF::RGB565, Le16(0x4A69)},
    {PF::I8, {77}, PF::AI88, {77, 255}},
    {PF::I8, {77}, PF::RGBA4444, Le16(0x444F)},
    {PF::I8, {77}, PF::RGB5A1, Le16(0x4A53)},
    {PF::AI88, {77, 20}, PF::RGBA8888, {77, 77, 77, 20}},
    {PF::AI88, {77, 20}, PF::RGB888, {77, 77, 77}},
    {PF::AI88, {77, 20}, PF::RGB565, Le16(0x4A69)},
    {PF::AI88, {77, 20}, PF::A8, {20}},
    {PF::AI88, {77, 20}, PF::I8, {77}},
    {PF::AI88, {77, 20}, PF::RGBA4444, Le16(0x4441)},
    {PF::AI88, {77, 20}, PF::RGB5A1, Le16(0x4A52)},
    {PF::RGB888, {200, 100, 50}, PF::RGBA8888, {200, 100, 50, 255}},
    {PF::RGB888, {200, 100, 50}, PF::RGB565, Le16(0xCB26)},
    {PF::RGB888, {200, 100, 50}, PF::A8, {124}},
    {PF::RGB888, {200, 100, 50}, PF::I8, {124}},
    {PF::RGB888, {200, 100, 50}, PF::AI88, {124, 255}},
    {PF::RGB888, {200, 100, 50}, PF::RGBA4444, Le16(0xC63F)},
    {PF::RGB888, {200, 100, 50}, PF::RGB5A1, Le16(0xCB0D)},
};

TEST(PixelFormatConversionTest, EachPairGivesTheExactBits) {
    for (const Conversion& row : kConversions) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        // The return value names the format the output is really in, which equals the requested
        // one only when a conversion took place.
        const PF result = Texture2D::convertDataToFormat(row.source.data(), static_cast<ssize_t>(row.source.size()),
                                                         row.from, row.to, &out, &outLen);
        const std::string what = std::to_string(static_cast<int>(row.from)) + " -> " +
                                 std::to_string(static_cast<int>(row.to));
        EXPECT_EQ(result, row.to) << what;
        // Stops here on a wrong length, because the next check reads outLen bytes from out.
        ASSERT_EQ(outLen, static_cast<ssize_t>(row.expected.size())) << what;
        EXPECT_EQ(std::vector<uint8_t>(out, out + outLen), row.expected) << what;
        // The converter may hand back the source pointer itself, which the row's vector owns; any
        // other result is a new[] array that the caller must free.
        if (out != row.source.data()) delete[] out;
    }
}

TEST(PixelFormatConversionTest, PairsOutsideTheTablesKeepTheData) {
    const uint8_t pixels[4] = {1, 2, 3, 4};
    // Covers sources that are not converted here (RGB565, ETC), targets a convertible source lacks
    // (I8 to A8, though AI88 to A8 exists), a format to itself, and AUTO.
    const std::pair<PF, PF> kept[] = {{PF::RGB565, PF::RGBA8888}, {PF::I8, PF::A8},
                                      {PF::RGBA8888, PF::BGRA8888}, {PF::RGBA8888, PF::RGBA8888},
                                      {PF::RGBA8888, PF::AUTO}, {PF::ETC, PF::RGBA8888}};
    for (const auto& [from, to] : kept) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        // The source format comes back, so a caller has to go by the result and not by what it
        // asked for. The output is the input pointer with its length unchanged, hence nothing is
        // freed.
        EXPECT_EQ(Texture2D::convertDataToFormat(pixels, 4, from, to, &out, &outLen), from);
        EXPECT_EQ(out, pixels);
        EXPECT_EQ(outLen, 4);
    }
}

// Seven bytes hold two whole RGB888 pixels and one byte over. The output is 2 * 4 = 8 bytes, and
// the trailing 70 is dropped rather than read as the start of a third pixel.
TEST(PixelFormatConversionTest, APartialSourcePixelIsNotConverted) {
    const uint8_t pixels[7] = {10, 20, 30, 40, 50, 60, 70};
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    ASSERT_EQ(Texture2D::convertDataToFormat(pixels, 7, PF::RGB888, PF::RGBA8888, &out, &outLen), PF::RGBA8888);
    EXPECT_EQ(std::vector<uint8_t>(out, out + outLen), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    // A real conversion allocates its output, so no check against the source pointer is needed
    // before freeing.
    delete[] out;
}

} // namespace
