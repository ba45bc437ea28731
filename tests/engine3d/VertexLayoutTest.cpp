/*
 * Pins down the numbers that vertex data and format codes depend on: byte offsets and scales of
 * each tested layout, colour byte orders, format conversions and the bits of a packed blend
 * parameter. Most expectations are literal values in tables, which a loop compares with what the
 * engine computes. No fixture is used, and the one piece of shared state is the engine-wide vertex
 * colour format, which the test that changes it puts back.
 */
#include "engine3d/video/EngineFormats.h"
#include "engine3d/video/VertexLayout.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zazi::Engine3D;

namespace {

// One row of the layout table. An element the layout lacks still has an offset, namely where the
// next element starts: a missing second texture coordinate set repeats the first set's offset, and
// missing tangents and binormals give the stride.
struct LayoutCase {
    int32_t mVertexType;
    int32_t mComponentType;
    uint32_t mStride;
    uint32_t mComponentSize;
    uint32_t mNormal;
    uint32_t mColor;
    uint32_t mTCoords;
    uint32_t mTCoords2;
    uint32_t mTangent;
    uint32_t mBinormal;
    // Factor between a stored integer and its real value: 1 for float and fixed components, 256 or
    // 16 for short or byte texture coordinates.
    uint32_t mTCoordsScale;
    uint32_t mNormalScale;
    bool mHasNormal;
    bool mHasTCoords2;
    bool mHasTangents;
};

TEST(VertexLayoutTest, StandardLayoutsPlaceEveryElement) {
    // Offsets are running sums in which the colour takes 4 bytes whatever the component type.
    // Tangents with short components: position 0 to 6, normal to 12, colour to 16, texture
    // coordinates to 20, tangent to 26, binormal to 32, which is the stride. The 2D layout has two
    // position components and no normal, so its colour starts at 8.
    const LayoutCase cases[] = {
        {kVertexStandard, kComponentFloat, 36, 4, 12, 24, 28, 28, 36, 36, 1, 1, true, false, false},
        {kVertex2TCoords, kComponentFloat, 44, 4, 12, 24, 28, 36, 44, 44, 1, 1, true, true, false},
        {kVertexTangents, kComponentFloat, 60, 4, 12, 24, 28, 28, 36, 48, 1, 1, true, false, true},
        {kVertex2D, kComponentFloat, 20, 4, 8, 8, 12, 12, 20, 20, 1, 1, false, false, false},
        {kVertexStandard, kComponentFixed, 36, 4, 12, 24, 28, 28, 36, 36, 1, 1, true, false, false},
        {kVertexStandard, kComponentShort, 20, 2, 6, 12, 16, 16, 20, 20, 256, 32767, true, false, false},
        {kVertexStandard, kComponentByte, 12, 1, 3, 6, 10, 10, 12, 12, 16, 127, true, false, false},
        {kVertexTangents, kComponentShort, 32, 2, 6, 12, 16, 16, 20, 26, 256, 32767, true, false, true},
        {kVertex2TCoords, kComponentByte, 14, 1, 3, 6, 10, 12, 14, 14, 16, 127, true, true, false},
    };
    for (const LayoutCase& c : cases) {
        const SVertexLayout layout(c.mVertexType, c.mComponentType, kColorBGRA);
        // Names the failing row, since the checks below share their line numbers across rows.
        SCOPED_TRACE(testing::Message() << "type " << c.mVertexType << " components " << c.mComponentType);
        EXPECT_EQ(layout.Stride, c.mStride);
        EXPECT_EQ(layout.ComponentSize, c.mComponentSize);
        EXPECT_EQ(layout.PositionOffset, 0u);
        EXPECT_EQ(layout.NormalOffset, c.mNormal);
        EXPECT_EQ(layout.ColorOffset, c.mColor);
        EXPECT_EQ(layout.TCoordsOffset, c.mTCoords);
        EXPECT_EQ(layout.TCoords2Offset, c.mTCoords2);
        EXPECT_EQ(layout.TangentOffset, c.mTangent);
        EXPECT_EQ(layout.BinormalOffset, c.mBinormal);
        EXPECT_EQ(layout.TCoordsScale, c.mTCoordsScale);
        EXPECT_EQ(layout.NormalScale, c.mNormalScale);
        EXPECT_EQ(layout.HasNormal, c.mHasNormal);
        EXPECT_TRUE(layout.HasColor);
        EXPECT_TRUE(layout.HasTCoords);
        EXPECT_EQ(layout.HasTCoords2, c.mHasTCoords2);
        EXPECT_EQ(layout.HasTangents, c.mHasTangents);
        EXPECT_EQ(layout.HasBinormals, c.mHasTangents);
        EXPECT_EQ(layout.ColorFormat, kColorBGRA);
        EXPECT_EQ(layout.VertexType, c.mVertexType);
        EXPECT_EQ(layout.ComponentType, c.mComponentType);
    }
}

TEST(VertexLayoutTest, ColourByteOrders) {
    // Alpha 128, red 255, green 64, blue 32.
    const uint32_t color = 0x80FF4020u;
    struct OrderCase {
        int32_t mFormat;
        uint8_t mBytes[4];
    };
    const OrderCase cases[] = {
        {kColorRGBA, {255, 64, 32, 128}},
        {kColorBGRA, {32, 64, 255, 128}},
        {kColorARGB, {128, 255, 64, 32}},
        {kColorABGR, {128, 32, 64, 255}},
    };
    for (const OrderCase& c : cases) {
        uint8_t bytes[4] = {};
        writeVertexColor(color, bytes, c.mFormat);
        EXPECT_EQ(bytes[0], c.mBytes[0]) << "format " << c.mFormat;
        EXPECT_EQ(bytes[1], c.mBytes[1]) << "format " << c.mFormat;
        EXPECT_EQ(bytes[2], c.mBytes[2]) << "format " << c.mFormat;
        EXPECT_EQ(bytes[3], c.mBytes[3]) << "format " << c.mFormat;
        // Reads the expected bytes, not the written ones, so matching mistakes in writer and
        // reader cannot cancel out.
        EXPECT_EQ(readVertexColor(c.mBytes, c.mFormat), color) << "format " << c.mFormat;
        EXPECT_EQ(readVertexColor(bytes, c.mFormat), color) << "format " << c.mFormat;
    }
    uint8_t untouched[4] = {1, 2, 3, 4};
    // A format outside the four above has to leave the destination bytes as they were.
    writeVertexColor(color, untouched, 4);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[3], 4);
}

TEST(VertexLayoutTest, EngineWideColourFormatFeedsStandardLayouts) {
    const int32_t before = GetVertexColorFormat();
    // Relies on the default, so a test that changes this engine-wide value must restore it. EXPECT
    // does not stop the test, so the restore below runs even after a mismatch.
    EXPECT_EQ(before, kColorBGRA);
    SetVertexColorFormat(kColorRGBA);
    EXPECT_EQ(GetVertexColorFormat(), kColorRGBA);
    SetVertexColorFormat(before);
}

TEST(EngineFormatsTest, ColourFormatsDifferFromTheStockOnesAboveThree) {
    EXPECT_EQ(GetColorFormatBits(kCF_R8G8B8A8), 32u);
    EXPECT_EQ(GetColorFormatBits(kCF_PVRTC_RGBA2), 2u);
    EXPECT_EQ(GetColorFormatBits(kCF_ATC_RGBA_INTERPOLATED), 8u);
    EXPECT_EQ(GetColorFormatBits(kCF_Unknown), 0u);
    EXPECT_EQ(GetColorFormatBits(kCF_24Bit), 24u);
    // A number without a format reports 0 bits, just as the unknown format does.
    EXPECT_EQ(GetColorFormatBits(18), 0u);
    // Stock 4 is a float format and stock 11 is "unknown"; neither may leak through as ours.
    EXPECT_EQ(FromStockColorFormat(irr::video::ECF_R16F), kCF_R16F);
    EXPECT_EQ(FromStockColorFormat(irr::video::ECF_UNKNOWN), kCF_Unknown);
    // Engine formats that have no stock counterpart become unknown, while shared ones such as
    // A8R8G8B8 keep their meaning.
    EXPECT_EQ(ToStockColorFormat(kCF_R8G8B8A8), irr::video::ECF_UNKNOWN);
    EXPECT_EQ(ToStockColorFormat(kCF_PVRTC_RGBA4), irr::video::ECF_UNKNOWN);
    EXPECT_EQ(ToStockColorFormat(kCF_A8R8G8B8), irr::video::ECF_A8R8G8B8);
    EXPECT_EQ(ToStockColorFormat(kCF_A32B32G32R32F), irr::video::ECF_A32B32G32R32F);
}

TEST(EngineFormatsTest, BlendParameterBitLayout) {
    BlendParameter blend;
    blend.mSource = 6;       // source alpha
    blend.mDestination = 7;  // one minus source alpha
    blend.mModulate = 2;
    blend.mAlphaSource = 3;
    blend.mAlphaTest = true;
    blend.mWhiteVertices = true;
    const float packed = PackBlendParameter(blend);
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the numeric value instead.
    std::memcpy(&bits, &packed, sizeof(bits));
    // Source takes bits 0 to 3, destination 4 to 7, modulate 8 to 10, alpha source 11 and 12, then
    // one bit for each flag. The values above give 0x7A76.
    EXPECT_EQ(bits, 0x6u | (0x7u << 4) | (0x2u << 8) | (0x3u << 11) | (1u << 13) | (1u << 14));
    const BlendParameter back = UnpackBlendParameter(packed);
    EXPECT_EQ(back.mSource, 6u);
    EXPECT_EQ(back.mDestination, 7u);
    EXPECT_EQ(back.mModulate, 2u);
    EXPECT_EQ(back.mAlphaSource, 3u);
    EXPECT_TRUE(back.mAlphaTest);
    EXPECT_TRUE(back.mWhiteVertices);
    // A default parameter must come back with the white vertex flag clear.
    EXPECT_FALSE(UnpackBlendParameter(PackBlendParameter(BlendParameter{})).mWhiteVertices);
    EXPECT_EQ(kFeaturePVRTCTextures, 32);
    EXPECT_EQ(kFeatureATCTextures, 33);
}

} // namespace
